/*
 * Condenses levellings into rows of figures, picks the best row of a comparison and writes the
 * text of the report. FiguresOf turns one levelling and its residuals into a LevellingFigures, and
 * LevellingReport prints a list of those, either in detail or, when comparing, with the held-out
 * columns and the verdict of BestLevelling. The held-out figures, parameter counts, base record
 * and lists of crossings in a row are not set by FiguresOf; its caller has to add them before the
 * row is reported or judged. AddHourlyBesideBase is a separate table that sets the hourly
 * corrections against a base record.
 */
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

// Narrows a count to the 32-bit one passed to MeasureAccuracy, raising an Error rather than
// letting it wrap.
std::int32_t CrossingCount(std::size_t count) {
    if (count > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max()))
        throw Error("Too many crossings: " + std::to_string(count));
    return static_cast<std::int32_t>(count);
}

// The heading is the Russian source text; it is translated when the report is written, not here.
struct Column {
    const char* heading;
    std::size_t width;
};
// The order is that of the texts in FigureRow. The first two widths leave one blank before the
// longest names that the tables of methods and models allow: 7 + 1 and 10 + 1.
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

// The array takes its size from kColumns, but a list with too few texts still compiles and leaves
// the last ones empty, so a new column needs its text added in FigureRow as well.
std::string TableLine(const std::array<std::string, kColumnCount>& texts) {
    std::string line;
    for (std::size_t i = 0; i < kColumnCount; ++i) AppendRight(line, texts[i], kColumns[i].width);
    return line;
}

void AppendHeldOut(std::string& line, const std::array<std::string, 2>& texts) {
    for (std::size_t i = 0; i < 2; ++i) AppendRight(line, texts[i], kHeldOutColumns[i].width);
}

std::string Figure(double value, NumberFormat format) { return FixedText(value, 15, 2, format); }

// The check columns print both sides of the condition with "<=" between them whether or not it
// holds; the reader compares the two numbers.
std::string FigureRow(const LevellingFigures& f, NumberFormat format) {
    const auto check = [&](const AccuracyMeasure& m) {
        return Figure(m.meanDifference, format) + " <= " + Figure(m.quarterMeanMagnitude, format);
    };
    return TableLine({MethodLabel(f.method), ModelLabel(f.model), std::to_string(f.crossings),
                      std::to_string(f.levelled), std::to_string(f.held), std::to_string(f.left),
                      Figure(f.before.accuracy, format), check(f.before),
                      std::to_string(f.crossingsAfter), Figure(f.after.accuracy, format),
                      check(f.after), Figure(f.largestAfter, format),
                      std::to_string(f.beyondTolerance)});
}

// A time counted on past midnight as the clock of its day showed it, hh:mm:ss.
std::string ClockText(double seconds) {
    // std::fmod keeps the sign, so a negative time is lifted by a day. The seconds are cut, not
    // rounded: 90061.7 leaves 3661.7 and shows 01:01:01. The time must be finite, as NaN has no
    // conversion to int.
    const double day = std::fmod(seconds, kSecondsPerDay);
    const auto whole = static_cast<int>(std::floor(day < 0 ? day + kSecondsPerDay : day));
    std::string text;
    for (const int part : {whole / 3600 % 24, whole / 60 % 60, whole % 60}) {
        if (!text.empty()) text += ':';
        text += static_cast<char>('0' + part / 10);
        text += static_cast<char>('0' + part % 10);
    }
    return text;
}

// The gaps of a record listed at most; the rest are counted.
constexpr std::size_t kGapsListed = 10;

// Needs a row with a base record and at least one time in it, since the first and last are read.
// The callers test `row.base` before calling.
void AddBaseRecordLines(ReportLines& report, const LevellingFigures& row, NumberFormat format) {
    const BaseStation& base = *row.base;
    const BaseRecord& record = base.Record();
    const std::string datum =
        base.DatumGiven() ? Translated("Report", "задан") : Translated("Report", "среднее записи");
    const std::size_t days = DaysSpanned(record);
    // The clock texts drop the day, so a record over several days also states how many; otherwise
    // its end could seem to come before its start.
    if (days > 1)
        report.Add(FilledText(
            Translated("Report",
                       "Запись базы %1: отсчетов %2, с %3 по %4, дней %5; уровень %6 (%7)"),
            {base.Source(), std::to_string(record.times.size()), ClockText(record.times.front()),
             ClockText(record.times.back()), std::to_string(days), Figure(base.Datum(), format),
             datum}));
    else
        report.Add(FilledText(
            Translated("Report", "Запись базы %1: отсчетов %2, с %3 по %4; уровень %5 (%6)"),
            {base.Source(), std::to_string(record.times.size()), ClockText(record.times.front()),
             ClockText(record.times.back()), Figure(base.Datum(), format), datum}));
    if (base.OfChannel()) {
        // A channel is taken at each reading itself: it has no stretch to interpolate across.
        report.Add(
            FilledText(Translated("Report", "Отсчетов без поправки (пропуск в канале базы): %1"),
                       {std::to_string(row.uncovered)}));
        return;
    }
    report.Add(FilledText(
        Translated("Report", "Пропусков записи базы длиннее %1 с: %2"),
        {FixedText(base.LongestGap(), 15, 0, format), std::to_string(base.Gaps().size())}));
    // With 13 gaps, ten are listed and the line after them says 3 more.
    for (std::size_t k = 0; k < base.Gaps().size() && k < kGapsListed; ++k)
        report.Add("  " + ClockText(base.Gaps()[k].from) + " - " + ClockText(base.Gaps()[k].to));
    if (base.Gaps().size() > kGapsListed)
        report.Add(FilledText(Translated("Report", "  и еще %1"),
                              {std::to_string(base.Gaps().size() - kGapsListed)}));
    report.Add(FilledText(
        Translated("Report", "Отсчетов без поправки (вне записи базы или в ее пропуске): %1"),
        {std::to_string(row.uncovered)}));
}

}  // namespace

// Chooses in three steps: the lowest held-out figure, then the fewest parameters among rows within
// its spread, then a simpler row if the chosen one has lines its crossings leave in doubt. The
// verdict keeps the row of each step so that the report can explain the choice. For an empty list
// the indices point at nothing, so the caller must check for rows first.
Verdict BestLevelling(const std::vector<LevellingFigures>& rows) {
    Verdict verdict;
    bool measured = false;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        // Rows without a held-out figure take no part once any row has one; on equal figures the
        // earlier row stays.
        if (!std::isfinite(rows[i].heldOut)) continue;
        if (!measured || rows[i].heldOut < rows[verdict.lowest].heldOut) verdict.lowest = i;
        measured = true;
    }
    // With nothing held out, the accuracy after levelling decides alone, and neither a tie nor a
    // doubt is looked for.
    if (!measured) {
        for (std::size_t i = 1; i < rows.size(); ++i)
            if (rows[i].after.accuracy < rows[verdict.lowest].after.accuracy) verdict.lowest = i;
        verdict.best = verdict.lowest;
        verdict.tied = verdict.best;
        return verdict;
    }
    // With a lowest figure of 2.00 and a spread of 0.15 the bound is 2.15, so a row at 2.10 with
    // fewer parameters is preferred. A spread that is not finite counts as 0, and then only rows
    // with an equal figure compete.
    const LevellingFigures& lowest = rows[verdict.lowest];
    const double bound =
        lowest.heldOut + (std::isfinite(lowest.heldOutSpread) ? lowest.heldOutSpread : 0);
    verdict.best = verdict.lowest;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const LevellingFigures& row = rows[i];
        if (!std::isfinite(row.heldOut) || row.heldOut > bound) continue;
        const LevellingFigures& best = rows[verdict.best];
        // Equal parameter counts are settled by the lower held-out figure, so a row replaces the
        // lowest one only by being simpler.
        if (row.parameters < best.parameters ||
            (row.parameters == best.parameters && row.heldOut < best.heldOut))
            verdict.best = i;
    }
    verdict.tie = verdict.best != verdict.lowest;
    // Kept apart from `best`, which the loop below may move on; the text about the tie must name
    // the row chosen here.
    verdict.tied = verdict.best;
    // Every step goes to a row with both fewer parameters and fewer doubtful lines, so the loop
    // ends. The margin is counted anew from the row now named, so after several steps the choice
    // may lie further from the lowest figure than one margin allows.
    for (;;) {
        const LevellingFigures& named = rows[verdict.best];
        const std::size_t doubtful = DoubtfulLines(named);
        if (doubtful == 0) break;
        const double margin = named.heldOut * (1 + kDoubtfulMargin) +
                              (std::isfinite(named.heldOutSpread) ? named.heldOutSpread : 0);
        std::optional<std::size_t> simpler;
        for (std::size_t i = 0; i < rows.size(); ++i) {
            const LevellingFigures& row = rows[i];
            if (!std::isfinite(row.heldOut) || row.heldOut > margin ||
                row.parameters >= named.parameters || DoubtfulLines(row) >= doubtful)
                continue;
            // Among the rows that qualify the lowest held-out figure wins, not the fewest
            // parameters.
            if (!simpler || row.heldOut < rows[*simpler].heldOut) simpler = i;
        }
        if (!simpler) break;
        // Only the first row given up is remembered; the report compares it with the final choice.
        if (!verdict.doubted) verdict.doubted = verdict.best;
        verdict.best = *simpler;
    }
    return verdict;
}

// Counts lines, not notes: a line with two of the doubtful bits counts once, and a line with only
// other notes not at all.
std::size_t DoubtfulLines(const LevellingFigures& row) {
    return static_cast<std::size_t>(std::count_if(row.notedLines.begin(), row.notedLines.end(),
                                                  [](const LevellingFigures::NotedLine& line) {
                                                      return (line.notes & kDoubtfulNotes) != 0;
                                                  }));
}

// `after` holds the residuals to be measured and may differ in number from the network's ties,
// which is why the crossings before and after are counted separately. The levelling must belong to
// this network, as their lines are matched by index.
LevellingFigures FiguresOf(const LevellingNetwork& network, const Levelling& levelling,
                           const std::vector<double>& after, long double tolerance) {
    LevellingFigures figures{};
    figures.method = levelling.method;
    figures.model = levelling.model;
    figures.crossings = network.ties.size();
    const bool perLine = MethodRow(levelling.method).PerLine();
    for (const LineCorrection& correction : levelling.lines) {
        // Having no crossings is tested first, so a held line without any counts as left, not as
        // held. A method with one correction for all lines never counts a line as left.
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
        // A residual equal to the tolerance is within it.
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

// Writes the table first, then the definition of accuracy, then what depends on the mode:
// `comparing` adds the held-out columns, one base record and the verdict, and otherwise the
// excluded crossings, down-weighted crossings and noted lines of the rows follow.
ReportLines LevellingReport(const std::string& title, const std::vector<LevellingFigures>& rows,
                            bool comparing, long double tolerance, NumberFormat format) {
    ReportLines report;
    report.Add(title);
    std::array<std::string, kColumnCount> headings;
    for (std::size_t i = 0; i < kColumnCount; ++i)
        headings[i] = Translated("Report", kColumns[i].heading);
    std::string headingLine = TableLine(headings);
    // Heading and rows add these two columns under the same condition; changing one alone would
    // shift the table.
    if (comparing)
        AppendHeldOut(headingLine, {Translated("Report", kHeldOutColumns[0].heading),
                                    Translated("Report", kHeldOutColumns[1].heading)});
    report.Add(headingLine);
    for (const LevellingFigures& row : rows) {
        std::string line = FigureRow(row, format);
        if (comparing) {
            // A row that was not cross-validated shows "-" in place of NaN.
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
        // Crossings read from the crossings table have no place, so x and y come out as "-".
        const auto place = [&](double value) {
            return std::isfinite(value) ? FixedText(value, 15, 2, format) : std::string("-");
        };
        const auto listCrossings = [&](const std::vector<LeftOutCrossing>& crossings) {
            for (const LeftOutCrossing& c : crossings)
                report.Add(FilledText(Translated("Report", "  КГ %1, Г %2, x %3, y %4"),
                                      {c.control, c.survey, place(c.x), place(c.y)}));
        };
        for (const LevellingFigures& row : rows) {
            if (row.excluded > 0)
                report.Add(FilledText(
                    Translated("Report", "Вне допуска, не вошли в подбор: %1 пересечений"),
                    {std::to_string(row.excluded)}));
            if (!row.leftOut.empty()) {
                report.Add(FilledText(
                    Translated("Report", "Оставлены вне выравнивания по списку: %1 пересечений"),
                    {std::to_string(row.leftOut.size())}));
                listCrossings(row.leftOut);
            }
            if (!row.notMatched.empty()) {
                static_assert(kLeftOutDistance == 1, "the text says 1 m");
                report.Add(FilledText(
                    Translated("Report", "Строки списка без пересечения в пределах 1 м: %1"),
                    {std::to_string(row.notMatched.size())}));
                listCrossings(row.notMatched);
            }
            // Ends the work on a row without a robust fit, so lines meant for every row have to be
            // added above this.
            if (!row.robust) continue;
            // The limit shown is in nT: a spread of 1.50 gives 4.50, and a residual of 9 then has
            // the weight 4.5 / 9 = 0.500. The text spells out the 3 and the 1.4826, so it must
            // change together with the constants.
            report.Add(
                FilledText(Translated("Report",
                                      "Устойчивый подбор (веса Хьюбера, порог 3 x 1.4826 x MAD = "
                                      "%1): пересечений с пониженным весом %2"),
                           {Figure(kRobustThreshold * row.robustSpread, format),
                            std::to_string(row.downWeighted.size())}));
            for (const LevellingFigures::DownWeighted& d : row.downWeighted) {
                report.Add(FilledText(
                    Translated("Report", "  КГ %1, Г %2, x %3, y %4, невязка %5, вес %6"),
                    {d.controlLine, d.surveyLine, place(d.x), place(d.y),
                     FixedText(d.misTie, 15, 2, format), FixedText(d.weight, 15, 3, format)}));
            }
        }
        for (const LevellingFigures& row : rows)
            if (row.base != nullptr) AddBaseRecordLines(report, row, format);
        for (const LevellingFigures& row : rows) {
            if (row.notedLines.empty()) continue;
            report.Add(Translated("Report", "Линии с примечанием:"));
            for (const LevellingFigures::NotedLine& line : row.notedLines) {
                std::string notes;
                // Following the table of notes puts several notes of one line in the table's
                // order, joined by "; ". Their texts are translated in the context "Levelling",
                // unlike the rest of the report.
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
    // The first row with a base record speaks for the comparison, including its count of readings
    // without a correction; the break keeps the block from being repeated.
    if (comparing) {
        for (const LevellingFigures& row : rows) {
            if (row.base == nullptr) continue;
            AddBaseRecordLines(report, row, format);
            break;
        }
    }
    // The verdict's indices are valid only when there are rows.
    if (comparing && !rows.empty()) {
        const Verdict verdict = BestLevelling(rows);
        const LevellingFigures& best = rows[verdict.best];
        // The number of groups is read from the chosen row, so the explanation is left out when
        // that row was not cross-validated.
        if (best.heldOutFolds > 0)
            report.Add(FilledText(
                Translated("Report",
                           "Проверка: точность на пересечениях, не вошедших в подбор (%1 групп "
                           "пересечений, перемешанных с начальным числом %2); разброс: ее "
                           "стандартная ошибка по группам"),
                {std::to_string(best.heldOutFolds), std::to_string(kCrossValidationSeed)}));
        // The note on the hourly method appears only if such a row has a held-out figure in the
        // table to be explained.
        const bool hourly = std::any_of(rows.begin(), rows.end(), [](const LevellingFigures& row) {
            return MethodRow(row.method).input == LevellingInput::LastCorrection &&
                   std::isfinite(row.heldOut);
        });
        if (hourly)
            report.Add(FilledText(Translated("Report",
                                             "%1: поправки последнего \"Расчет\" не подбираются "
                                             "заново по группам"),
                                  {MethodLabel(LevellingMethod::Hourly)}));
        // Names `tied`, not `best`: when a doubt moved the choice further, the next message tells
        // of that step.
        if (verdict.tie) {
            const LevellingFigures& tied = rows[verdict.tied];
            const LevellingFigures& lowest = rows[verdict.lowest];
            report.Add(FilledText(
                Translated("Report",
                           "Ничья: %1 %2 в пределах разброса от %3 %4, выбрана модель с меньшим "
                           "числом параметров"),
                {MethodLabel(tied.method), ModelLabel(tied.model), MethodLabel(lowest.method),
                 ModelLabel(lowest.model)}));
        }
        // Sets the first row given up against the final one, with the doubtful lines of each. The
        // margin is printed as a percentage cut to a whole number.
        if (verdict.doubted) {
            const LevellingFigures& doubted = rows[*verdict.doubted];
            report.Add(FilledText(
                Translated("Report",
                           "Не определено пересечениями: у %1 %2 линий с примечанием %3, у %4 %5 "
                           "- %6; выбрана более простая модель (проверка в пределах %7% и "
                           "разброса)"),
                {MethodLabel(doubted.method), ModelLabel(doubted.model),
                 std::to_string(DoubtfulLines(doubted)), MethodLabel(best.method),
                 ModelLabel(best.model), std::to_string(DoubtfulLines(best)),
                 std::to_string(static_cast<int>(kDoubtfulMargin * 100))}));
        }
        // The figure given is the accuracy after levelling, although the choice may have been made
        // on the held-out one.
        report.Add(FilledText(Translated("Report", "Лучше всех: %1 %2, точность после %3"),
                              {MethodLabel(best.method), ModelLabel(best.model),
                               Figure(best.after.accuracy, format)}));
    }
    return report;
}

// Prints a row for each hour of the day, then the root mean square and the mean of the differences
// over the hours that have both values.
void AddHourlyBesideBase(ReportLines& report, const CorrectionRun& run, const BaseStation& base,
                         NumberFormat format) {
    const std::array<double, kHourCount> means = base.HourlyMeans();
    report.Add(Translated("Report", "Часовые поправки (сглаженные) и средние записи базы за час:"));
    std::string heading;
    AppendRight(heading, Translated("Report", "час"), 4);
    AppendRight(heading, MethodLabel(LevellingMethod::Hourly), 10);
    AppendRight(heading, Translated("Report", "база"), 10);
    AppendRight(heading, Translated("Report", "разность"), 10);
    report.Add(heading);
    double squares = 0;
    double sum = 0;
    std::size_t hours = 0;
    for (std::size_t h = 0; h < kHourCount; ++h) {
        // Hours wrap round the day, so hour 0 has 23 and 1 as neighbours. kHourCount is added
        // before the 1 is taken off because h is unsigned and 0 - 1 would wrap to a huge number.
        const std::size_t previous = (h + kHourCount - 1) % kHourCount;
        const std::size_t next = (h + 1) % kHourCount;
        // An hour without readings of its own still shows its smoothed correction if a
        // neighbouring hour has some; with none in all three it shows "-".
        const bool corrected = run.hourCount[previous] + run.hourCount[h] + run.hourCount[next] > 0;
        const bool recorded = std::isfinite(means[h]);
        std::string line;
        AppendRight(line, std::to_string(h), 4);
        AppendRight(line, corrected ? Figure(run.smoothedCorrection[h], format) : "-", 10);
        AppendRight(line, recorded ? Figure(means[h], format) : "-", 10);
        // Only hours with both values enter the sums, so a "-" on either side gives a "-" for the
        // difference and does not count as 0.
        if (corrected && recorded) {
            const double difference = run.smoothedCorrection[h] - means[h];
            AppendRight(line, Figure(difference, format), 10);
            squares += difference * difference;
            sum += difference;
            ++hours;
        } else {
            AppendRight(line, "-", 10);
        }
        report.Add(line);
    }
    // Returns before the divisions below, which would otherwise be by zero.
    if (hours == 0) {
        report.Add(Translated("Report", "Нет часов, где есть и часовая поправка, и запись базы"));
        return;
    }
    const auto count = static_cast<double>(hours);
    // The root mean square is taken about zero, so a constant offset between the two counts in
    // full: differences of 3 and -1 give sqrt(10 / 2) = 2.24 and a mean of 1.00.
    report.Add(FilledText(
        Translated("Report", "Разность часовых поправок и базы по %1 ч: ср. кв. %2, средняя %3"),
        {std::to_string(hours), Figure(std::sqrt(squares / count), format),
         Figure(sum / count, format)}));
}

}  // namespace kraneol
