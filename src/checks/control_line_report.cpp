#include "control_line_report.h"

#include "dbf/dbf.h"

namespace kraneol {
namespace {

constexpr std::string_view kHeaderLead = "      Контрольный галс ";
constexpr std::string_view kHeaderSheet = "     Планшет ";
constexpr std::string_view kTotalLead = "Общая сумма разностей ";

// Appends `count` blanks and then `text` to `line`.
void AppendPiece(std::string& line, std::size_t count, const std::string& text) {
    line.append(count, ' ');
    line += text;
}

}  // namespace

void ControlLineReport(SurveyTables& tables, ReportLines& report, Progress& progress) {
    Table& table = tables.Table1;
    Field& kg = tables.Table1KG;

    report.Clear();
    double total = 0.0;
    std::string line;  // reused, so that a long listing does not allocate a buffer per line
    table.First();
    const auto records = static_cast<std::size_t>(table.RecordCount());
    std::size_t done = 0;
    while (!table.Eof()) {
        const double groupKey = kg.AsNumber();
        line.assign(kHeaderLead);
        line += kg.AsText();
        line += kHeaderSheet;
        line += tables.Table1PLANSHET.AsText();
        report.Add(line);

        while (kg.AsNumber() == groupKey && !table.Eof()) {
            progress.Step(done++, records);
            // Both differences of a record join the total at 80 bits; the total is rounded to
            // 64 bits once per record, after the second addition.
            long double sum = static_cast<long double>(total) + tables.Table1TKGTG.AsNumber();
            sum += tables.Table1TGTKG.AsNumber();
            total = StoreDouble(sum);

            line.clear();
            line += tables.Table1NUMBER.AsText();
            AppendPiece(line, 9, tables.Table1GALS.AsText());
            AppendPiece(line, 11, tables.Table1TIMEKG.AsText());
            AppendPiece(line, 9, tables.Table1TKG.AsText());
            AppendPiece(line, 12, tables.Table1TIMEG.AsText());
            AppendPiece(line, 10, tables.Table1TG.AsText());
            AppendPiece(line, 13, tables.Table1TKGTG.AsText());
            AppendPiece(line, 10, tables.Table1TGTKG.AsText());
            report.Add(line);

            table.Next();
        }
    }
    line.assign(kTotalLead);
    line += GeneralText(total);
    report.Add(line);
}

}  // namespace kraneol
