#include "levelling_report.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>

#include "cross_validation.h"
#include "data/report_columns.h"
#include "data/text_language.h"

namespace kraneol {
namespace {

std::int32_t CrossingCount(std::size_t count) {
    if (count > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max()))
        throw Error("Too many crossings: " + std::to_string(count));
    return static_cast<std::int32_t>(count);
}

struct Column {
    const char* heading;
    std::size_t width;
};
constexpr Column kColumns[] = {{KRANEOL_TEXT("Report", "метод"), 8},
                               {KRANEOL_TEXT("Report", "модель"), 11},
                               {"N", 7},
                               {KRANEOL_TEXT("Report", "выровн."), 8},
                               {KRANEOL_TEXT("Report", "удерж."), 7},
                               {KRANEOL_TEXT("Report", "без пер."), 9},
                               {KRANEOL_TEXT("Report", "до"), 8},
                               {KRANEOL_TEXT("Report", "сист. до"), 16},
                               {KRANEOL_TEXT("Report", "N после"), 8},
                               {KRANEOL_TEXT("Report", "после"), 8},
                               {KRANEOL_TEXT("Report", "сист. после"), 16},
                               {KRANEOL_TEXT("Report", "макс |e'|"), 10},
                               {KRANEOL_TEXT("Report", "вне допуска"), 12}};
constexpr std::size_t kColumnCount = sizeof kColumns / sizeof kColumns[0];
// compare's own columns after those.
constexpr Column kHeldOutColumns[] = {{KRANEOL_TEXT("Report", "проверка"), 9},
                                      {KRANEOL_TEXT("Report", "разброс"), 8}};

std::string TableLine(const std::array<std::string, kColumnCount>& texts) {
    std::string line;
    for (std::size_t i = 0; i < kColumnCount; ++i) AppendRight(line, texts[i], kColumns[i].width);
    return line;
}

void AppendHeldOut(std::string& line, const std::array<std::string, 2>& texts) {
    for (std::size_t i = 0; i < 2; ++i) AppendRight(line, texts[i], kHeldOutColumns[i].width);
}

std::string Figure(double value, NumberFormat format) { return FixedText(value, 15, 2, format); }

std::string FigureRow(const LevellingFigures& f, NumberFormat format) {
    const auto check = [&](const AccuracyMeasure& m) {
        return Figure(m.meanDifference, format) + " <= " + Figure(m.quarterMeanMagnitude, format);
    };
    return TableLine(
        {std::string(MethodName(f.method)), std::string(ModelName(f.model)),
         std::to_string(f.crossings), std::to_string(f.levelled), std::to_string(f.held),
         std::to_string(f.left), Figure(f.before.accuracy, format), check(f.before),
         std::to_string(f.crossingsAfter), Figure(f.after.accuracy, format), check(f.after),
         Figure(f.largestAfter, format), std::to_string(f.beyondTolerance)});
}

}  // namespace

Verdict BestLevelling(const std::vector<LevellingFigures>& rows) {
    Verdict verdict;
    bool measured = false;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (!std::isfinite(rows[i].heldOut)) continue;
        if (!measured || rows[i].heldOut < rows[verdict.lowest].heldOut) verdict.lowest = i;
        measured = true;
    }
    if (!measured) {
        for (std::size_t i = 1; i < rows.size(); ++i)
            if (rows[i].after.accuracy < rows[verdict.lowest].after.accuracy) verdict.lowest = i;
        verdict.best = verdict.lowest;
        return verdict;
    }
    const LevellingFigures& lowest = rows[verdict.lowest];
    const double bound =
        lowest.heldOut + (std::isfinite(lowest.heldOutSpread) ? lowest.heldOutSpread : 0);
    verdict.best = verdict.lowest;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const LevellingFigures& row = rows[i];
        if (!std::isfinite(row.heldOut) || row.heldOut > bound) continue;
        const LevellingFigures& best = rows[verdict.best];
        if (row.parameters < best.parameters ||
            (row.parameters == best.parameters && row.heldOut < best.heldOut))
            verdict.best = i;
    }
    verdict.tie = verdict.best != verdict.lowest;
    return verdict;
}

LevellingFigures FiguresOf(const LevellingNetwork& network, const Levelling& levelling,
                           const std::vector<double>& after, long double tolerance) {
    LevellingFigures figures{};
    figures.method = levelling.method;
    figures.model = levelling.model;
    figures.crossings = network.ties.size();
    const bool perLine = MethodRow(levelling.method).perLine;
    for (const LineCorrection& correction : levelling.lines) {
        if (correction.crossings == 0 && perLine)
            ++figures.left;
        else if (correction.levelled)
            ++figures.levelled;
        else
            ++figures.held;
    }
    DifferenceSums before;
    for (const MisTie& tie : network.ties) before.AddCrossing(tie.Error());
    figures.before = MeasureAccuracy(before, CrossingCount(figures.crossings));

    DifferenceSums sums;
    for (const double residual : after) {
        sums.AddCrossing(residual);
        figures.largestAfter = std::max(figures.largestAfter, std::fabs(residual));
        if (std::fabs(static_cast<long double>(residual)) > tolerance) ++figures.beyondTolerance;
    }
    for (std::size_t line = 0; line < levelling.lines.size(); ++line)
        if (levelling.lines[line].notes != 0)
            figures.notedLines.push_back({LineName(network.names, network.lines[line].number),
                                          network.lines[line].control,
                                          levelling.lines[line].notes});
    figures.crossingsAfter = after.size();
    figures.after = MeasureAccuracy(sums, CrossingCount(figures.crossingsAfter));
    return figures;
}

ReportLines LevellingReport(const std::string& title, const std::vector<LevellingFigures>& rows,
                            bool comparing, long double tolerance, NumberFormat format) {
    ReportLines report;
    report.Add(title);
    std::array<std::string, kColumnCount> headings;
    for (std::size_t i = 0; i < kColumnCount; ++i)
        headings[i] = Translated("Report", kColumns[i].heading);
    std::string headingLine = TableLine(headings);
    if (comparing)
        AppendHeldOut(headingLine, {Translated("Report", kHeldOutColumns[0].heading),
                                    Translated("Report", kHeldOutColumns[1].heading)});
    report.Add(headingLine);
    for (const LevellingFigures& row : rows) {
        std::string line = FigureRow(row, format);
        if (comparing) {
            const auto text = [&](double value) {
                return std::isfinite(value) ? Figure(value, format) : std::string("-");
            };
            AppendHeldOut(line, {text(row.heldOut), text(row.heldOutSpread)});
        }
        report.Add(line);
    }
    report.Add(Translated("Report",
                          "Точность: корень из суммы квадратов разностей на пересечениях, "
                          "деленной на 2N; допуск ") +
               Figure(static_cast<double>(tolerance), format));
    if (!comparing) {
        for (const LevellingFigures& row : rows) {
            if (row.excluded > 0)
                report.Add(FilledText(
                    Translated("Report", "Вне допуска, не вошли в подбор: %1 пересечений"),
                    {std::to_string(row.excluded)}));
            if (!row.robust) continue;
            report.Add(
                FilledText(Translated("Report",
                                      "Устойчивый подбор (веса Хьюбера, порог 3 x 1.4826 x MAD = "
                                      "%1): пересечений с пониженным весом %2"),
                           {Figure(kRobustThreshold * row.robustSpread, format),
                            std::to_string(row.downWeighted.size())}));
            for (const LevellingFigures::DownWeighted& d : row.downWeighted) {
                const auto place = [&](double value) {
                    return std::isfinite(value) ? FixedText(value, 15, 2, format)
                                                : std::string("-");
                };
                report.Add(FilledText(
                    Translated("Report", "  КГ %1, Г %2, x %3, y %4, невязка %5, вес %6"),
                    {d.controlLine, d.surveyLine, place(d.x), place(d.y),
                     FixedText(d.misTie, 15, 2, format), FixedText(d.weight, 15, 3, format)}));
            }
        }
        for (const LevellingFigures& row : rows) {
            if (row.notedLines.empty()) continue;
            report.Add(Translated("Report", "Линии с примечанием:"));
            for (const LevellingFigures::NotedLine& line : row.notedLines) {
                std::string notes;
                for (const LineNoteRow& note : LineNotes())
                    if ((line.notes & note.note) != 0)
                        notes += (notes.empty() ? "" : "; ") +
                                 std::string(Translated("Levelling", note.text));
                report.Add("  " +
                           std::string(line.control ? Translated("Report", "контрольная")
                                                    : Translated("Report", "рядовая")) +
                           " " + line.name + ": " + notes);
            }
        }
    }
    if (comparing && !rows.empty()) {
        const Verdict verdict = BestLevelling(rows);
        const LevellingFigures& best = rows[verdict.best];
        if (best.heldOutFolds > 0)
            report.Add(FilledText(
                Translated("Report",
                           "Проверка: точность на пересечениях, не вошедших в подбор (%1 групп "
                           "пересечений, перемешанных с начальным числом %2); разброс: ее "
                           "стандартная ошибка по группам"),
                {std::to_string(best.heldOutFolds), std::to_string(kCrossValidationSeed)}));
        const bool hourly = std::any_of(rows.begin(), rows.end(), [](const LevellingFigures& row) {
            return !MethodRow(row.method).perLine && std::isfinite(row.heldOut);
        });
        if (hourly)
            report.Add(Translated("Report",
                                  "hourly: поправки последнего \"Расчет\" не подбираются заново "
                                  "по группам"));
        if (verdict.tie) {
            const LevellingFigures& lowest = rows[verdict.lowest];
            report.Add(FilledText(
                Translated("Report",
                           "Ничья: %1 %2 в пределах разброса от %3 %4, выбрана модель с меньшим "
                           "числом параметров"),
                {MethodName(best.method), ModelName(best.model), MethodName(lowest.method),
                 ModelName(lowest.model)}));
        }
        report.Add(FilledText(
            Translated("Report", "Лучше всех: %1 %2, точность после %3"),
            {MethodName(best.method), ModelName(best.model), Figure(best.after.accuracy, format)}));
    }
    return report;
}

}  // namespace kraneol
