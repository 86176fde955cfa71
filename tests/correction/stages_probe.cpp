// stages_probe: runs the hourly statistics, the smoothing and the variance report on hour lists
// read from stdin and prints every per-run value in hexadecimal floating point, so that
// random_hour_lists.py can hold them to the exact model bit for bit.
//
// Input: blocks of 24 lines, line h holding the items of hour list h separated by blanks.
// Output per block: "ERROR <message>" or the 34 report lines, then for every hour a line
// "<hourMean> <hourVariance> <smoothedCorrection>", then "<Within> <Between> <Series>"; then a
// line "END".
#include <cstdio>
#include <iostream>
#include <sstream>
#include <string>

#include "correction/hourly_statistics.h"
#include "correction/smoothed_corrections.h"
#include "correction/variance_report.h"
#include "dbf/dbf.h"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

int main() {
    using namespace kraneol;
#ifdef _WIN32
    _setmode(_fileno(stdout), _O_BINARY);  // "\n" stays one byte, as the reader expects
#endif
    // Whole blocks through the pipes: a system call a character is slow under an emulator.
    std::ios::sync_with_stdio(false);
    static char outBuffer[1 << 16];
    std::setvbuf(stdout, outBuffer, _IOFBF, sizeof outBuffer);
    std::string line;
    for (;;) {
        HourLists hours;
        for (int h = 0; h < kHourCount; ++h) {
            if (!std::getline(std::cin, line)) return 0;
            std::istringstream items(line);
            std::string item;
            while (items >> item) hours.Add(h, item);
        }
        CorrectionRun run;
        ReportLines report;
        try {
            ComputeHourlyStatistics(hours, run, {});
            SmoothCorrections(run);
            ReportVariances(run, report, {});
            for (std::size_t i = 0; i < report.Count(); ++i)
                std::printf("%s\n", report.Get(i).c_str());
            for (int h = 0; h < kHourCount; ++h)
                std::printf("%a %a %a\n", run.hourMean[h], run.hourVariance[h],
                            run.smoothedCorrection[h]);
            std::printf("%a %a %a\n", run.withinGroupVariance, run.betweenGroupVariance,
                        run.seriesVariance);
        } catch (const Error& e) {
            std::printf("ERROR %s\n", e.what());
        }
        std::printf("END\n");
    }
}
