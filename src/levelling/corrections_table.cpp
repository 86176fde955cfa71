/*
 * Writes the corrections of a levelling as CSV text, one row per line. Each row is assembled in
 * the order of the header, and a figure that does not apply leaves its field empty while its comma
 * is still written, so the columns stay aligned. A change to the header therefore needs the same
 * change in the row.
 */
#include "corrections_table.h"

#include <cmath>

#include "exchange/line_data_writer.h"

namespace kraneol {
namespace {

// A field of the table as CSV quotes it: in double quotes, its own doubled, when it holds a
// comma, a quote or a blank at an end.
std::string CsvField(const std::string& text) {
    // The line name A "1", B becomes "A ""1"", B", so its comma does not start a new column.
    const bool quoted = text.find_first_of(",\"") != std::string::npos ||
                        (!text.empty() && (text.front() == ' ' || text.back() == ' '));
    if (!quoted) return text;
    std::string field = "\"";
    for (const char c : text) field += c == '"' ? std::string("\"\"") : std::string(1, c);
    return field + "\"";
}

}  // namespace

std::string CorrectionsTable(const std::vector<LevellingLine>& lines, const Levelling& levelling,
                             const LineNames& names) {
    std::string text =
        "line,kind,method,model,constant,drift,crossings,rms_residual,reference_time,constant_se,"
        "drift_se,span_hours,note\r\n";
    // An unknown figure is held as a non-finite number and becomes an empty field.
    const auto number = [](double value) {
        return std::isfinite(value) ? ShortestNumberText(value) : std::string();
    };
    const bool perLine = MethodRow(levelling.method).PerLine();
    for (std::size_t line = 0; line < lines.size(); ++line) {
        // The two lists are matched by position, so levelling.lines must hold at least as many
        // entries as lines.
        const LineCorrection& c = levelling.lines[line];
        text += CsvField(LineName(names, lines[line].number));
        text += lines[line].control ? ",control," : ",survey,";
        text += std::string(MethodName(levelling.method)) + "," +
                std::string(ModelName(levelling.model)) + ",";
        if (perLine) text += ShortestNumberText(c.Constant());
        text += ",";
        if (perLine) text += ShortestNumberText(c.Drift());
        text += "," + std::to_string(c.crossings) + ",";
        if (c.crossings > 0) text += ShortestNumberText(c.rmsResidual);
        text += "," + ShortestNumberText(lines[line].referenceTime);
        text +=
            "," + number(c.constantSe) + "," + number(c.driftSe) + "," + number(c.spanHours) + ",";
        std::string notes;
        // The notes are bits of one mask, and their words come out in the order of LineNotes().
        for (const LineNoteRow& note : LineNotes())
            if ((c.notes & note.note) != 0)
                notes += (notes.empty() ? "" : ";") + std::string(note.word);
        text += notes + "\r\n";
    }
    return text;
}

}  // namespace kraneol
