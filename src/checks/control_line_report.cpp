/*
 * Lists the crossings table as text in one forward pass: a heading opens each run of neighbouring
 * records with the same control line, one line per crossing follows, and a grand total closes the
 * report. The outer loop writes headings while the inner one advances the table, so both share its
 * current record and leave it past the end. An empty table gives only the total line, with 0.
 */
#include "control_line_report.h"

#include <string>

#include "data/table_line_names.h"
#include "data/text_language.h"
#include "dbf/dbf.h"

namespace kraneol {
namespace {

constexpr const char* kHeaderLead = KRANEOL_TEXT("Report", "      Контрольный галс ");
constexpr const char* kHeaderSheet = KRANEOL_TEXT("Report", "     Планшет ");
constexpr const char* kTotalLead = KRANEOL_TEXT("Report", "Общая сумма разностей ");

// Appends `count` blanks and then `text` to `line`.
void AppendPiece(std::string& line, std::size_t count, const std::string& text) {
    // The blanks are a fixed gap, not padding to a width, so a longer field shifts everything
    // after it.
    line.append(count, ' ');
    line += text;
}

}  // namespace

void ControlLineReport(SurveyTables& tables, ReportLines& report, Progress& progress) {
    Table& table = tables.crossings;
    Field& kg = tables.crossing.kg;

    report.Clear();
    const LineNames names = CrossingsTableLineNames(tables);
    const char* headerLead = Translated("Report", kHeaderLead);
    const char* headerSheet = Translated("Report", kHeaderSheet);
    double total = 0.0;
    std::string line;  // reused, so that a long listing does not allocate a buffer per line
    table.First();
    const auto records = static_cast<std::size_t>(table.RecordCount());
    std::size_t done = 0;
    while (!table.Eof()) {
        // Only neighbours are grouped: KG values 5, 5, 7, 5 give three headings, the last for 5
        // again. The sheet in a heading is that of the run's first record.
        const double groupKey = kg.AsNumber();
        line.assign(headerLead);
        line += LineFieldText(kg, names);
        line += headerSheet;
        line += tables.crossing.planshet.AsText();
        report.Add(line);

        while (kg.AsNumber() == groupKey && !table.Eof()) {
            progress.Step(done++, records);
            // Both differences of a record join the total at 80 bits; the total is rounded to
            // 64 bits once per record, after the second addition.
            long double sum = static_cast<long double>(total) + tables.crossing.tkgtg.AsNumber();
            // The two differences are added with their signs, so a record holding 3 and -3 leaves
            // the total unchanged.
            sum += tables.crossing.tgtkg.AsNumber();
            total = StoreDouble(sum);

            line.clear();
            line += tables.crossing.number.AsText();
            AppendPiece(line, 9, LineFieldText(tables.crossing.gals, names));
            AppendPiece(line, 11, tables.crossing.timekg.AsText());
            AppendPiece(line, 9, tables.crossing.tkg.AsText());
            AppendPiece(line, 12, tables.crossing.timeg.AsText());
            AppendPiece(line, 10, tables.crossing.tg.AsText());
            AppendPiece(line, 13, tables.crossing.tkgtg.AsText());
            AppendPiece(line, 10, tables.crossing.tgtkg.AsText());
            report.Add(line);

            table.Next();
        }
    }
    line.assign(Translated("Report", kTotalLead));
    line += GeneralText(total, tables.Format());
    report.Add(line);
}

}  // namespace kraneol
