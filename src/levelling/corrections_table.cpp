#include "corrections_table.h"

#include <cmath>

#include "exchange/line_data_writer.h"

namespace kraneol {

std::string CorrectionsTable(const std::vector<LevellingLine>& lines, const Levelling& levelling) {
    std::string text =
        "line,kind,method,model,constant,drift,crossings,rms_residual,reference_time,constant_se,"
        "drift_se,span_hours,note\r\n";
    const auto number = [](double value) {
        return std::isfinite(value) ? ShortestNumberText(value) : std::string();
    };
    const bool perLine = MethodRow(levelling.method).PerLine();
    for (std::size_t line = 0; line < lines.size(); ++line) {
        const LineCorrection& c = levelling.lines[line];
        text += std::to_string(lines[line].number);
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
        for (const LineNoteRow& note : LineNotes())
            if ((c.notes & note.note) != 0)
                notes += (notes.empty() ? "" : ";") + std::string(note.word);
        text += notes + "\r\n";
    }
    return text;
}

}  // namespace kraneol
