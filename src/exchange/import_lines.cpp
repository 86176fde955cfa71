#include "import_lines.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "data/float_checks.h"
#include "data/number_text.h"

namespace kraneol {
namespace {

constexpr std::size_t kCrossingFields = 7;

// One crossing line converted, ready to be written. The map sheet points into the report line.
struct CrossingLine {
    std::string_view planshet;
    std::int32_t kg;
    std::int32_t gals;
    std::int32_t timekg;
    double tkg;
    std::int32_t timeg;
    double tg;
};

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
           std::to_string(kCrossingFields) + ": '" + std::string(line) + "'";
}

// Converts the fields in the order they are written: map sheet, control line, survey line, hour
// and reading on the control line, hour and reading on the crossing line. A reading is rounded
// to 64 bits as the field will hold it.
CrossingLine ConvertLine(const std::array<std::string_view, kCrossingFields>& t) {
    CrossingLine crossing{};
    crossing.planshet = t[0];
    crossing.kg = ParseInteger(t[1]);
    crossing.gals = ParseInteger(t[2]);
    crossing.timekg = ParseInteger(t[3]);
    crossing.tkg = StoreDouble(ParseNumber(t[4]));
    crossing.timeg = ParseInteger(t[5]);
    crossing.tg = StoreDouble(ParseNumber(t[6]));
    return crossing;
}

}  // namespace

void WriteCrossingLines(const ReportLines& report, SurveyTables& tables) {
    // Every line is converted before the table is touched: one bad line must not cost the
    // survey the crossings it already holds.
    std::vector<CrossingLine> crossings;
    crossings.reserve(report.Count());
    std::array<std::string_view, kCrossingFields> fields;
    for (std::size_t i = 0; i < report.Count(); ++i) {
        const std::string& line = report.Get(i);
        if (IsBlankLine(line)) continue;
        const std::size_t count = SplitFields(line, fields);
        if (count < kCrossingFields) throw ImportLineError(FieldCountMessage(i, count, line), i);
        try {
            crossings.push_back(ConvertLine(fields));
        } catch (const Error& e) {
            throw ImportLineError(e.what(), i);
        }
    }

    Table& table = tables.Table1;
    table.EmptyAndReopen();
    for (const CrossingLine& crossing : crossings) {
        table.Append();
        tables.Table1PLANSHET.SetText(crossing.planshet);
        tables.Table1KG.SetNumber(crossing.kg);
        tables.Table1GALS.SetNumber(crossing.gals);
        tables.Table1TIMEKG.SetNumber(crossing.timekg);
        tables.Table1TKG.SetNumber(crossing.tkg);
        tables.Table1TIMEG.SetNumber(crossing.timeg);
        tables.Table1TG.SetNumber(crossing.tg);
        table.Post();
    }
}

}  // namespace kraneol
