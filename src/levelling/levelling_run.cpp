#include "levelling_run.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <system_error>

#include "checks/tolerance.h"
#include "data/report_columns.h"
#include "data/text_language.h"
#include "dbf/dbf.h"
#include "exchange/crossing_line_text.h"
#include "exchange/session_kept_files.h"
#include "levelled_line_data.h"
#include "replaced_text_file.h"

namespace kraneol {
namespace {

constexpr double kNoValue = std::numeric_limits<double>::quiet_NaN();

// What a levelling works on: the session's line data and crossings, or the crossings table.
struct LevellingSource {
    const LineSurvey* survey = nullptr;
    std::vector<double> times;  // of the survey's points, counted on along each line
    LineDataNetwork lines;      // with the crossings table alone, only `lines.network`
};

LevellingSource SourceOf(Session& session) {
    LevellingSource source;
    source.survey = session.lineSurvey.get();
    if (source.survey != nullptr) {
        source.times = TimesAlongLines(source.survey->data);
        source.lines =
            NetworkOfLineData(source.survey->data, source.times, source.survey->crossings);
    } else {
        source.lines.network = NetworkOfCrossingsTable(session.tables);
    }
    return source;
}

std::int32_t CrossingCount(std::size_t count) {
    if (count > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max()))
        throw Error("Too many crossings: " + std::to_string(count));
    return static_cast<std::int32_t>(count);
}

// The before and after figures of a levelling; `levelled` holds the levelled readings of the
// survey's points when there is line data; `found`, when given, receives the crossings found
// anew on them.
LevellingFigures FiguresOf(const LevellingSource& source, const Levelling& levelling,
                           const std::vector<double>& levelled, long double tolerance,
                           std::vector<Crossing>* found = nullptr) {
    const LevellingNetwork& network = source.lines.network;
    LevellingFigures figures{levelling.method, levelling.model};
    figures.crossings = network.ties.size();
    for (std::size_t line = 0; line < network.lines.size(); ++line) {
        const LineCorrection& correction = levelling.lines[line];
        if (correction.crossings == 0 && levelling.method != LevellingMethod::Hourly)
            ++figures.left;
        else if (correction.levelled)
            ++figures.levelled;
        else
            ++figures.held;
    }
    DifferenceSums before;
    for (const MisTie& tie : network.ties) before.AddCrossing(tie.Error());
    figures.before = MeasureAccuracy(before, CrossingCount(figures.crossings));

    DifferenceSums after;
    const auto addAfter = [&](double residual) {
        after.AddCrossing(residual);
        figures.largestAfter = std::max(figures.largestAfter, std::fabs(residual));
        if (std::fabs(static_cast<long double>(residual)) > tolerance) ++figures.beyondTolerance;
        ++figures.crossingsAfter;
    };
    if (source.survey != nullptr) {
        std::vector<Crossing> crossings = LevelledCrossings(*source.survey, levelled);
        for (const Crossing& crossing : crossings)
            addAfter(crossing.control.reading - crossing.survey.reading);
        if (figures.crossingsAfter == 0)
            throw Error(Translated("Message",
                                   "В выровненных данных линий не осталось пересечений: в их "
                                   "времени пропуски"));
        if (found != nullptr) *found = std::move(crossings);
    } else {
        for (const MisTie& tie : network.ties) addAfter(levelling.Residual(network, tie));
    }
    figures.after = MeasureAccuracy(after, CrossingCount(figures.crossingsAfter));
    return figures;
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

std::string TableLine(const std::array<std::string, kColumnCount>& texts) {
    std::string line;
    for (std::size_t i = 0; i < kColumnCount; ++i) AppendRight(line, texts[i], kColumns[i].width);
    return line;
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

void ReportFigures(const std::vector<LevellingFigures>& rows, const LevellingSource& source,
                   bool comparing, Session& session) {
    const NumberFormat format = session.tables.Format();
    ReportLines report;
    report.Add(
        source.survey != nullptr
            ? Translated("Report", "Выравнивание съёмки по линиям ") +
                  PathText(source.survey->file.filename())
            : std::string(Translated("Report", "Выравнивание съёмки по таблице пересечений")));
    std::array<std::string, kColumnCount> headings;
    for (std::size_t i = 0; i < kColumnCount; ++i)
        headings[i] = Translated("Report", kColumns[i].heading);
    report.Add(TableLine(headings));
    for (const LevellingFigures& row : rows) report.Add(FigureRow(row, format));
    report.Add(
        Translated("Report",
                   "Точность: корень из суммы квадратов разностей на пересечениях, "
                   "деленной на 2N; допуск ") +
        Figure(static_cast<double>(CrossingTolerance(session.regionVariation, format)), format));
    if (comparing) {
        const auto best = std::min_element(
            rows.begin(), rows.end(), [](const LevellingFigures& a, const LevellingFigures& b) {
                return a.after.accuracy < b.after.accuracy;
            });
        report.Add(FilledText(Translated("Report", "Лучше всех: %1 %2, точность после %3"),
                              {MethodName(best->method), ModelName(best->model),
                               Figure(best->after.accuracy, format)}));
    }
    session.report = std::move(report);
}

std::string CorrectionsTable(const LevellingSource& source, const Levelling& levelling) {
    const LevellingNetwork& network = source.lines.network;
    std::string text =
        "line,kind,method,model,constant,drift,crossings,rms_residual,reference_time\r\n";
    const bool perLine = levelling.method != LevellingMethod::Hourly;
    for (std::size_t line = 0; line < network.lines.size(); ++line) {
        const LineCorrection& c = levelling.lines[line];
        text += std::to_string(network.lines[line].number);
        text += network.lines[line].control ? ",control," : ",survey,";
        text += std::string(MethodName(levelling.method)) + "," +
                std::string(ModelName(levelling.model)) + ",";
        if (perLine) text += ShortestNumberText(c.constant);
        text += ",";
        if (perLine) text += ShortestNumberText(c.drift);
        text += "," + std::to_string(c.crossings) + ",";
        if (c.crossings > 0) text += ShortestNumberText(c.rmsResidual);
        text += "," + ShortestNumberText(network.lines[line].referenceTime) + "\r\n";
    }
    return text;
}

// Refuses an output that is a file of the session or the other output.
void CheckLevellingOutputs(const Session& session, const LevellingRequest& request) {
    const std::filesystem::path* outputs[] = {&request.levelledFile, &request.correctionsFile};
    for (int k = 0; k < 2; ++k) {
        if (outputs[k]->empty()) continue;
        std::vector<KeptFile> kept = SessionKeptFiles(session);
        kept.push_back({*outputs[1 - k], "the other output of the command"});
        CheckOutputTarget(*outputs[k], kept);
    }
}

}  // namespace

const std::vector<Crossing>* LastLevelledCrossings(const Session& session) {
    const LevelledSurvey* levelled = session.levelledSurvey.get();
    if (levelled == nullptr || session.lineSurvey == nullptr) return nullptr;
    return levelled->survey.lock() == session.lineSurvey ? &levelled->crossings : nullptr;
}

std::vector<double> LevelledReadings(const LineSurvey& survey, const LineDataNetwork& lines,
                                     const std::vector<double>& times, const Levelling& levelling) {
    const LineData& data = survey.data;
    std::vector<double> levelled(data.points.size(), kNoValue);
    const bool byTime = levelling.model != LevellingModel::Constant;
    for (std::size_t run = 0; run < data.lines.size(); ++run) {
        const std::size_t line = lines.lineOfRun[run];
        const bool needsTime = byTime && !(levelling.model == LevellingModel::Drift &&
                                           levelling.lines[line].drift == 0);
        for (std::size_t p = data.lines[run].begin; p < data.lines[run].end; ++p) {
            const LinePoint& point = data.points[p];
            if (!std::isfinite(point.reading)) continue;
            if (needsTime && !std::isfinite(times[p])) continue;
            const int hour = std::isfinite(point.time) ? HourOfDay(point.time) : -1;
            levelled[p] =
                point.reading - levelling.CorrectionAt(lines.network, line, times[p], hour);
        }
    }
    return levelled;
}

std::vector<Crossing> LevelledCrossings(const LineSurvey& survey,
                                        const std::vector<double>& levelled) {
    LineData data;
    data.lines = survey.data.lines;
    data.points = survey.data.points;
    for (std::size_t p = 0; p < data.points.size(); ++p) data.points[p].reading = levelled[p];
    return FindCrossings(data, survey.crossing).crossings;
}

void LevelSurvey(Session& session, const CorrectionRun* lastRun, const LevellingRequest& request,
                 Progress& progress) {
    const long double tolerance =
        CrossingTolerance(session.regionVariation, session.tables.Format());
    const LevellingSource source = SourceOf(session);
    if (!request.levelledFile.empty()) {
        if (source.survey == nullptr)
            throw Error(Translated("Message",
                                   "Для выровненных данных линий нужны данные линий съёмки: "
                                   "сначала найдите в них пересечения (\"Найти пересечения...\", "
                                   "cross)"));
    }
    CheckLevellingOutputs(session, request);
    const Levelling levelling =
        LevelNetwork(source.lines.network, request.method, request.model, lastRun);
    progress.Step(0, 1);
    std::vector<double> levelled;
    if (source.survey != nullptr)
        levelled = LevelledReadings(*source.survey, source.lines, source.times, levelling);
    std::vector<Crossing> after;
    const LevellingFigures figures = FiguresOf(source, levelling, levelled, tolerance, &after);

    std::optional<ReplacedTextFile> corrections;
    if (!request.correctionsFile.empty()) {
        corrections.emplace(request.correctionsFile);
        corrections->Append(CorrectionsTable(source, levelling));
    }
    if (!request.levelledFile.empty()) {
        // Both files go in place as a pair: both old or both new.
        ReplacedTextFile* pairedWith = corrections ? &*corrections : nullptr;
        WriteLevelledLineData(source.survey->file, source.survey->lineData, levelled,
                              request.levelledFile, progress, pairedWith);
    } else if (corrections) {
        corrections->Commit();
    }
    ReportFigures({figures}, source, false, session);
    if (source.survey != nullptr)
        session.levelledSurvey = std::make_shared<const LevelledSurvey>(
            LevelledSurvey{session.lineSurvey, std::move(after)});
}

void CompareLevellings(Session& session, const CorrectionRun* lastRun, Progress& progress) {
    const long double tolerance =
        CrossingTolerance(session.regionVariation, session.tables.Format());
    const LevellingSource source = SourceOf(session);
    std::vector<LevellingFigures> rows;
    std::size_t done = 0;
    constexpr std::size_t kRuns = 6;
    for (const LevellingMethod method :
         {LevellingMethod::Hourly, LevellingMethod::Lines, LevellingMethod::Network}) {
        if (method == LevellingMethod::Hourly && lastRun == nullptr) {
            done += 2;
            continue;
        }
        for (const LevellingModel model : ModelsOf(method)) {
            progress.Step(done++, kRuns);
            const Levelling levelling = LevelNetwork(source.lines.network, method, model, lastRun);
            std::vector<double> levelled;
            if (source.survey != nullptr)
                levelled = LevelledReadings(*source.survey, source.lines, source.times, levelling);
            rows.push_back(FiguresOf(source, levelling, levelled, tolerance));
        }
    }
    ReportFigures(rows, source, true, session);
    if (lastRun == nullptr)
        session.report.Add(
            Translated("Report", "hourly: нет завершенного \"Расчет\" в этом сеансе"));
}

}  // namespace kraneol
