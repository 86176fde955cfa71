#include "write_crossing_lines.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "crossing_line_text.h"
#include "dbf/dbf.h"
#include "replaced_text_file.h"

namespace kraneol {
namespace {

constexpr std::size_t kCrossingFields = 7;
constexpr std::size_t kNumberFields = kCrossingFields - 1;

// One crossing line converted, ready to be written: the map sheet, which points into the report
// line, and the numbers of KG, GALS, TIMEKG, TKG, TIMEG and TG, in the order they are set.
struct CrossingLine {
    std::size_t line;  // 0-based index in the report
    std::string_view planshet;
    std::array<double, kNumberFields> numbers;
};

std::array<Field*, kNumberFields> NumberFields(SurveyTables& t) {
    return {&t.crossing.kg,  &t.crossing.gals,  &t.crossing.timekg,
            &t.crossing.tkg, &t.crossing.timeg, &t.crossing.tg};
}

bool IsBlankLine(std::string_view line) {
    return line.find_first_not_of(' ') == std::string_view::npos;
}

// The fields of a line: each blank ends a field, so two blanks in a row make an empty field and
// a blank at the start leaves the first field empty; only the space separates (a tab belongs to
// its field). Fills the first seven fields and returns how many fields the line holds, not
// counting the empty one a trailing blank would open.
std::size_t SplitFields(std::string_view line,
                        std::array<std::string_view, kCrossingFields>& fields) {
    std::size_t count = 0;
    std::size_t start = 0;
    for (;;) {
        const std::size_t blank = line.find(' ', start);
        const std::size_t end = blank == std::string_view::npos ? line.size() : blank;
        if (count < kCrossingFields) fields[count] = line.substr(start, end - start);
        ++count;
        if (blank == std::string_view::npos) break;
        start = blank + 1;
    }
    if (line.ends_with(' ')) --count;
    return count;
}

std::string FieldCountMessage(std::size_t lineIndex, std::size_t count, std::string_view line) {
    return "Line " + std::to_string(lineIndex + 1) + " has " + std::to_string(count) +
           (count == 1 ? " field" : " fields") + "; a crossing line needs " +
           std::to_string(kCrossingFields) + ": '" + QuotedExcerpt(line) + "'";
}

// Converts the fields in the order they are written: map sheet, control line, survey line, hour
// and reading on the control line, hour and reading on the crossing line. A reading is rounded
// to 64 bits as the field will hold it.
CrossingLine ConvertLine(std::size_t line, const std::array<std::string_view, kCrossingFields>& t,
                         NumberFormat format) {
    if (t[3] == kNoHour || t[5] == kNoHour)
        throw Error("Line " + std::to_string(line + 1) +
                    " has no hour: its crossings were found in line data without a time "
                    "channel, and the table keeps the whole hour of each reading (name the time "
                    "channel with --columns time=NAME, or read a file that has one)");
    CrossingLine crossing{line, t[0], {}};
    crossing.numbers[0] = ParseInteger(t[1]);
    crossing.numbers[1] = ParseInteger(t[2]);
    crossing.numbers[2] = ParseInteger(t[3]);
    crossing.numbers[3] = StoreDouble(ParseNumber(t[4], format));
    crossing.numbers[4] = ParseInteger(t[5]);
    crossing.numbers[5] = StoreDouble(ParseNumber(t[6], format));
    return crossing;
}

// A number that converted may still not fit its field in the file (a reading of eleven digits in
// a field of ten before the point); that is found out here, before the table is emptied, by
// setting each field's smallest and largest value on a scratch record that is then dropped. A
// number field that holds both extremes holds every value between them. Skipped while the table
// is closed (a failed emptying), which only the emptying itself can mend.
void CheckFieldsHoldTheNumbers(const std::vector<CrossingLine>& crossings, SurveyTables& tables) {
    Table& table = tables.crossings;
    if (crossings.empty() || !table.Active()) return;
    std::array<std::size_t, kNumberFields> smallest{};
    std::array<std::size_t, kNumberFields> largest{};
    for (std::size_t i = 1; i < crossings.size(); ++i) {
        for (std::size_t k = 0; k < kNumberFields; ++k) {
            const double value = crossings[i].numbers[k];
            if (value < crossings[smallest[k]].numbers[k]) smallest[k] = i;
            if (value > crossings[largest[k]].numbers[k]) largest[k] = i;
        }
    }
    const auto fields = NumberFields(tables);
    table.Append();
    for (std::size_t k = 0; k < kNumberFields; ++k) {
        for (const std::size_t i : {smallest[k], largest[k]}) {
            try {
                fields[k]->SetNumber(crossings[i].numbers[k]);
            } catch (const Error& e) {
                table.Cancel();
                throw ImportLineError(e.what(), crossings[i].line);
            }
        }
    }
    table.Cancel();
}

// Of `names`, those of the lines that `crossings` name as KG or GALS.
LineNames NamesOfCrossings(const std::vector<CrossingLine>& crossings, const LineNames& names) {
    if (names.Empty()) return {};
    std::unordered_set<double> numbers;
    for (const CrossingLine& crossing : crossings) {
        numbers.insert(crossing.numbers[0]);
        numbers.insert(crossing.numbers[1]);
    }
    std::vector<LineNames::Entry> named;
    for (const LineNames::Entry& entry : names.Entries())
        if (numbers.count(entry.first) != 0) named.push_back(entry);
    return LineNames(std::move(named));
}

void ReplaceLineNamesFile(const std::filesystem::path& path, const LineNames& names) {
    if (names.Empty()) {
        std::error_code error;
        std::filesystem::remove(path, error);
        if (error) throw Error("Cannot remove file " + PathText(path));
        return;
    }
    ReplacedTextFile file(path);
    file.Append(LineNamesFileText(names));
    file.Commit();
}

}  // namespace

void WriteCrossingLines(const ReportLines& report, SurveyTables& tables, Progress& progress,
                        const LineNames& names) {
    // Every line is converted before the table is touched: one bad line must not cost the
    // survey the crossings it already holds.
    std::vector<CrossingLine> crossings;
    crossings.reserve(report.Count());
    std::array<std::string_view, kCrossingFields> fields;
    PassProgress converting(progress, 0, 1, 2);
    for (std::size_t i = 0; i < report.Count(); ++i) {
        converting.Step(i, report.Count());
        const std::string_view line = report.Line(i);
        if (IsBlankLine(line)) continue;
        const std::size_t count = SplitFields(line, fields);
        if (count < kCrossingFields) throw ImportLineError(FieldCountMessage(i, count, line), i);
        try {
            crossings.push_back(ConvertLine(i, fields, tables.Format()));
        } catch (const Error& e) {
            throw ImportLineError(e.what(), i);
        }
    }

    CheckFieldsHoldTheNumbers(crossings, tables);

    Table& table = tables.crossings;
    const auto numberFields = NumberFields(tables);
    // The new crossings go to a table beside the old one, which is put in its place once they
    // are all written: a full disk, a crash or a stop midway leaves the old survey.
    table.BeginReplacement("write table");
    PassProgress writing(progress, 1, 1, 2);
    for (std::size_t k = 0; k < crossings.size(); ++k) {
        const CrossingLine& crossing = crossings[k];
        writing.Step(k, crossings.size());
        table.Append();
        tables.crossing.planshet.SetText(crossing.planshet);
        for (std::size_t k = 0; k < kNumberFields; ++k)
            numberFields[k]->SetNumber(crossing.numbers[k]);
        table.Post();
    }
    table.CommitReplacement();
    ReplaceLineNamesFile(table.Directory() / kLineNamesFile, NamesOfCrossings(crossings, names));
}

}  // namespace kraneol
