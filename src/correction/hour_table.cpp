#include "hour_table.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <string>
#include <vector>

#include "data/record_batches.h"
#include "data/text_language.h"
#include "dbf/dbf.h"

namespace kraneol {
namespace {

using HourTexts = std::array<std::string, kHourCount>;
// Blanks between the texts of hour h and hour h + 1 of one line.
using HourGaps = std::array<int, kHourCount - 1>;

// Row lines: the items of the lists stand as they are, so their columns drift with the widths.
constexpr HourGaps kRowGaps = {8, 5, 7, 5, 5, 5, 5, 5, 5, 5, 3, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4};
// The means and corrections lines.
constexpr HourGaps kValueGaps = {7, 9, 9, 9, 9, 9, 9, 9, 9, 8, 8, 8,
                                 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8};

std::string HoursHeader() {
    std::string line = " 1     2";
    for (int k = 3; k <= kHourCount; ++k)
        line += std::string(k <= 10 ? 7 : 6, ' ') + std::to_string(k);
    return line;
}

// A blank, then the 24 texts in hour order with the given runs of blanks between them.
std::string JoinHourTexts(const HourTexts& texts, const HourGaps& gaps) {
    std::string line = " ";
    for (int h = 0; h < kHourCount; ++h) {
        if (h > 0) line.append(static_cast<std::size_t>(gaps[h - 1]), ' ');
        line += texts[h];
    }
    return line;
}

// Row `i` of the lists: the i-th item of each hour.
HourTexts RowOf(const HourLists& hours, std::size_t i) {
    HourTexts row;
    for (int h = 0; h < kHourCount; ++h) row[h] = hours.Get(h, i);
    return row;
}

void AppendHourRecord(SurveyTables& tables, const HourTexts& texts) {
    tables.hourTable.Append();
    for (int h = 0; h < kHourCount; ++h) tables.hourFields[h]->SetText(texts[h]);
    tables.hourTable.Post();
}

HourTexts WholeNumberTexts(const std::array<double, kHourCount>& values, NumberFormat format) {
    HourTexts texts;
    for (int h = 0; h < kHourCount; ++h) texts[h] = FixedText(values[h], 5, 0, format);
    return texts;
}

}  // namespace

void WriteHourTable(const CorrectionRun& run, HourLists& hours, ReportLines& report,
                    SurveyTables& tables) {
    std::size_t longest = hours.Count(0);
    for (int h = 1; h < kHourCount; ++h)
        if (hours.Count(h) > longest) longest = hours.Count(h);
    for (int h = 0; h < kHourCount; ++h)
        for (std::size_t c = hours.Count(h); c < longest; ++c) hours.Add(h, "-");

    report.Clear();
    report.Add(Translated("Report", "Часы"));
    report.Add(HoursHeader());
    report.Add(Translated("Report", "Разности"));
    // The rows a batch at a time: their lines and records formatted on every core, then added
    // and appended in order.
    std::vector<const Field*> fields(tables.hourFields.begin(), tables.hourFields.end());
    FormattedBatch records(std::move(fields));
    std::vector<std::string> lines;
    const std::size_t rows = hours.Count(0);
    for (std::size_t from = 0; from < rows; from += kRecordsOfABatch) {
        const std::size_t count = std::min(kRecordsOfABatch, rows - from);
        lines.resize(count);
        records.Format(count, [&](std::size_t k, const FormattedBatch::Record& record) {
            const HourTexts row = RowOf(hours, from + k);
            for (int h = 0; h < kHourCount; ++h) record.Text(static_cast<std::size_t>(h), row[h]);
            lines[k] = JoinHourTexts(row, kRowGaps);
            return true;
        });
        for (std::size_t k = 0; k < count; ++k) {
            if (records.Ready(k)) {
                report.Add(lines[k]);
                tables.hourTable.AppendFormatted(records.Fields(k));
            } else {
                const HourTexts row = RowOf(hours, from + k);
                report.Add(JoinHourTexts(row, kRowGaps));
                AppendHourRecord(tables, row);
            }
        }
    }

    const HourTexts means = WholeNumberTexts(run.hourMean, tables.Format());
    report.Add(Translated("Report", "Средние значения"));
    report.Add(JoinHourTexts(means, kValueGaps));
    AppendHourRecord(tables, means);

    const HourTexts corrections = WholeNumberTexts(run.smoothedCorrection, tables.Format());
    report.Add(Translated("Report", "Поправки сглаженные"));
    report.Add(JoinHourTexts(corrections, kValueGaps));
    AppendHourRecord(tables, corrections);

    report.Add(Translated("Report", "Общее количество записей ") + std::to_string(run.totalCount));
}

}  // namespace kraneol
