// libFuzzer target: the line data readers and the crossing finder together, as "Найти
// пересечения..." runs them, and the writer of the line data after them. The input is written as
// a line data file in a directory of this process and turned into crossing lines
// (FindCrossingLines: the reader of either layout, the crossing search, the crossing lines'
// texts); line data that give crossings are then written again with a column added, which must
// succeed and read back to the same points (the writer takes the rows the reader took). Every
// failure must be a kraneol::Error; anything else (another exception, a crash, a sanitizer
// report, a leak, a hang, memory out of proportion to the input) is a fault.
//
// The input's length modulo 64 picks the options, so that any line data file is a seed as it
// is: bits 0-1 the form of the times (recognised, seconds, decimal hours, hh:mm:ss); bit 2 the
// columns x and y taken by position, swapped (2 and 1); bit 3 the lines 1 and 2 listed as control
// lines; bit 4 a longest segment of 50; bit 5 a map sheet of its own ("Лист-1"). The file is
// also read with its rest cut into pieces of 1 to 7 bytes (the length modulo 7): the same points
// and lines, or the same first fault, as line by line.

#include <unistd.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "data/notifier.h"
#include "data/report_lines.h"
#include "dbf/dbf.h"
#include "exchange/find_crossing_lines.h"
#include "exchange/line_data_pieces.h"
#include "exchange/line_data_reader.h"
#include "exchange/line_data_writer.h"

namespace {

std::filesystem::path gDirectory;

void RemoveDirectory() {
    std::error_code ignored;
    std::filesystem::remove_all(gDirectory, ignored);
}

class QuietNotifier : public kraneol::Notifier {
public:
    void Message(const std::string& text) override { last = text; }
    std::string last;
};

bool SameValue(double a, double b) { return a == b || (std::isnan(a) && std::isnan(b)); }

bool SamePoint(const kraneol::LinePoint& a, const kraneol::LinePoint& b) {
    return SameValue(a.x, b.x) && SameValue(a.y, b.y) && SameValue(a.time, b.time) &&
           SameValue(a.reading, b.reading);
}

// What a reading of `file` gives: its points and lines, or its failure's message.
struct Reading {
    kraneol::LineData data;
    std::string failure;
};

Reading ReadOnce(const std::filesystem::path& file, const kraneol::LineDataOptions& options,
                 const kraneol::ReadingInPieces& pieces) {
    Reading reading;
    kraneol::LineDataDescription description;
    try {
        reading.data =
            kraneol::ReadLineData(file, options, kraneol::Progress::None(), description, pieces);
    } catch (const kraneol::Error& error) {
        reading.failure = error.what();
    }
    return reading;
}

void CheckReadInPieces(const std::filesystem::path& file, const kraneol::LineDataOptions& options,
                       std::size_t size) {
    const Reading whole = ReadOnce(file, options, kraneol::ReadingInPieces{});
    const Reading pieces = ReadOnce(file, options, kraneol::ReadingInPieces{size % 7 + 1, 0, true});
    if (whole.failure != pieces.failure) std::abort();
    if (whole.data.points.size() != pieces.data.points.size() ||
        whole.data.lines.size() != pieces.data.lines.size() ||
        !(whole.data.names == pieces.data.names) || whole.data.firstDay != pieces.data.firstDay)
        std::abort();
    for (std::size_t p = 0; p < whole.data.points.size(); ++p)
        if (!SamePoint(whole.data.points[p], pieces.data.points[p])) std::abort();
    for (std::size_t k = 0; k < whole.data.lines.size(); ++k) {
        const kraneol::SurveyLine& a = whole.data.lines[k];
        const kraneol::SurveyLine& b = pieces.data.lines[k];
        if (a.number != b.number || a.control != b.control || a.begin != b.begin || a.end != b.end)
            std::abort();
    }
}

// The line data of `survey` written again with their readings as an added column: the copy must
// hold every point, the same points.
void CheckWrittenAgain(const kraneol::LineSurvey& survey) {
    const std::vector<kraneol::LinePoint>& points = survey.data.points;
    const std::filesystem::path copy = gDirectory / "written again.xyz";
    kraneol::WriteLineDataWithColumns(
        survey.file, survey.lineData, survey.data,
        {{"levelled", [&points](std::size_t p) { return points[p].reading; }}}, copy);
    const kraneol::LineData again = kraneol::ReadLineData(copy, survey.lineData);
    if (again.points.size() != points.size()) std::abort();
    for (std::size_t p = 0; p < points.size(); ++p)
        if (!SamePoint(again.points[p], points[p])) std::abort();
}

kraneol::CrossingLinesOptions OptionsFor(std::size_t size) {
    const unsigned choice = static_cast<unsigned>(size % 64);
    kraneol::CrossingLinesOptions options;
    constexpr kraneol::TimeForm kForms[] = {
        kraneol::TimeForm::Recognised, kraneol::TimeForm::SecondsOfDay,
        kraneol::TimeForm::DecimalHours, kraneol::TimeForm::Clock};
    options.lineData.time = kForms[choice & 3];
    if (choice & 4) options.lineData.columns = {{"x", "2"}, {"y", "1"}};
    if (choice & 8) {
        options.lineData.controlLines = {"1", "2"};
        options.lineData.tiePatterns = {"T*", "[!0-9]?*"};
    }
    if (choice & 16) options.crossing.maxSegmentLength = 50;
    if (choice & 32) options.sheet = "Лист-1";
    return options;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "kraneol-linefuzz-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) std::abort();
    gDirectory = pattern;
    std::atexit(RemoveDirectory);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::filesystem::path file = gDirectory / "line data.xyz";
    {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
        if (!out) std::abort();  // the harness itself cannot work
    }
    kraneol::ReportLines report;
    report.SetText("kept\r\n");
    QuietNotifier notifier;
    std::shared_ptr<const kraneol::LineSurvey> survey;
    try {
        kraneol::FindCrossingLines(file, OptionsFor(size), report, notifier, &survey);
        // Every crossing line is one the import reads: seven fields, no value that is not
        // finite.
        for (std::size_t i = 0; i < report.Count(); ++i) {
            const std::string_view line = report.Line(i);
            if (line.find("nan") != std::string_view::npos ||
                line.find("inf") != std::string_view::npos)
                std::abort();
        }
    } catch (const kraneol::Error&) {
        // A failure leaves the report area as it was.
        if (report.Text() != "kept\r\n") std::abort();
    }
    // Outside the try: the writer must not fail on what the reader took.
    if (survey) CheckWrittenAgain(*survey);
    CheckReadInPieces(file, OptionsFor(size).lineData, size);
    return 0;
}
