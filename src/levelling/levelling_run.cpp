#include "levelling_run.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <string>

#include "checks/tolerance.h"
#include "corrections_table.h"
#include "cross_validation.h"
#include "data/full_file_name.h"
#include "data/output_target.h"
#include "data/text_language.h"
#include "dbf/dbf.h"
#include "exchange/crossing_line_text.h"
#include "exchange/line_data_writer.h"
#include "exchange/replaced_text_file.h"
#include "exchange/session_kept_files.h"
#include "levelling_report.h"

namespace kraneol {
namespace {

constexpr double kNoValue = std::numeric_limits<double>::quiet_NaN();

// What a levelling works on: the session's line data and crossings, or the crossings table.
struct LevellingSource {
    std::shared_ptr<const LineSurvey> survey;
    std::vector<double> times;  // of the survey's points, counted on along each line
    LineDataNetwork lines;      // with the crossings table alone, only `lines.network`
};

LevellingSource SourceOf(SurveySession& session) {
    LevellingSource source;
    source.survey = session.Survey();
    if (source.survey != nullptr) {
        source.times = TimesAlongLines(source.survey->data);
        source.lines =
            NetworkOfLineData(source.survey->data, source.times, source.survey->crossings);
    } else {
        source.lines.network = NetworkOfCrossingsTable(session.tables);
    }
    return source;
}

// One levelling of the source, with what the report and the session need of it.
struct LevellingOutcome {
    Levelling levelling;
    std::vector<double> corrections;  // of each point of the line data; empty without
    std::vector<double> levelled;     // the levelled readings; empty without line data
    std::vector<Crossing> crossingsAfter;
    LevellingFigures figures;
};

LevellingOutcome LevelSource(const LevellingSource& source, LevellingMethod method,
                             LevellingModel model, const CorrectionRun* lastRun,
                             long double tolerance, const LevellingOptions& options = {},
                             bool excludeBeyondTolerance = false) {
    const LevellingNetwork& network = source.lines.network;
    LevellingNetwork within;
    if (excludeBeyondTolerance) {
        within.lines = network.lines;
        for (const MisTie& tie : network.ties)
            if (std::fabs(static_cast<long double>(tie.Error())) <= tolerance)
                within.ties.push_back(tie);
    }
    const LevellingNetwork& fitted = excludeBeyondTolerance ? within : network;
    LevellingOutcome outcome{LevelNetwork(fitted, method, model, lastRun, options), {}, {}, {}, {}};
    std::vector<double> after;
    if (source.survey != nullptr) {
        outcome.corrections =
            PointCorrections(*source.survey, source.lines, source.times, outcome.levelling);
        outcome.levelled = LevelledReadings(*source.survey, outcome.corrections);
        outcome.crossingsAfter = LevelledCrossings(*source.survey, outcome.levelled);
        if (outcome.crossingsAfter.empty())
            throw Error(Translated("Message",
                                   "В выровненных данных линий не осталось пересечений: в их "
                                   "времени пропуски"));
        after.reserve(outcome.crossingsAfter.size());
        for (const Crossing& crossing : outcome.crossingsAfter)
            after.push_back(crossing.control.reading - crossing.survey.reading);
    } else {
        after.reserve(network.ties.size());
        for (const MisTie& tie : network.ties)
            after.push_back(outcome.levelling.Residual(network, tie));
    }
    outcome.figures = FiguresOf(network, outcome.levelling, after, tolerance);
    outcome.figures.excluded = network.ties.size() - fitted.ties.size();
    const std::vector<double>& weights = outcome.levelling.weights;
    outcome.figures.robust = !weights.empty();
    outcome.figures.robustSpread = outcome.levelling.robustSpread;
    for (std::size_t t = 0; t < weights.size(); ++t) {
        if (weights[t] >= 1) continue;
        const MisTie& tie = fitted.ties[t];
        outcome.figures.downWeighted.push_back(
            {LineName(network.names, fitted.lines[tie.controlLine].number),
             LineName(network.names, fitted.lines[tie.surveyLine].number), tie.x, tie.y,
             tie.Error(), weights[t]});
    }
    std::stable_sort(outcome.figures.downWeighted.begin(), outcome.figures.downWeighted.end(),
                     [](const auto& a, const auto& b) { return a.weight < b.weight; });
    return outcome;
}

// The values a levelling takes from the data: the 24 hourly corrections, or the model's terms for
// each line levelled.
std::size_t ParameterCount(const LevellingMethodRow& method, LevellingModel model,
                           const Levelling& levelling) {
    if (!method.perLine) return kHourCount;
    std::size_t levelled = 0;
    for (const LineCorrection& line : levelling.lines) levelled += line.levelled ? 1 : 0;
    return levelled * ModelRow(model).basis.size();
}

std::string ReportTitle(const LevellingSource& source) {
    return source.survey != nullptr
               ? Translated("Report", "Выравнивание съёмки по линиям ") +
                     PathText(source.survey->file.filename())
               : std::string(Translated("Report", "Выравнивание съёмки по таблице пересечений"));
}

// Refuses outputs that need line data the session has not, or that are a file of the session
// (by any file a layout makes of the name) or the other output.
void CheckLevellingOutputs(const SurveySession& session, const LevellingSource& source,
                           const LevellingRequest& request) {
    if (!request.levelledFile.empty() && source.survey == nullptr)
        throw Error(Translated("Message",
                               "Для выровненных данных линий нужны данные линий съёмки: "
                               "сначала найдите в них пересечения (\"Найти пересечения...\", "
                               "cross)"));
    // Every file each output makes: the levelled survey may be two (an ASEG-GDF2 .dat and .dfn).
    std::vector<std::filesystem::path> levelled;
    if (!request.levelledFile.empty())
        levelled = LineDataFilesWritten(source.survey->file, request.levelledFile);
    std::vector<std::filesystem::path> corrections;
    if (!request.correctionsFile.empty()) corrections.push_back(request.correctionsFile);
    const auto check = [&](const std::vector<std::filesystem::path>& outputs,
                           const std::vector<std::filesystem::path>& others) {
        for (const std::filesystem::path& output : outputs) {
            std::vector<KeptFile> kept = SessionKeptFiles(session);
            for (const std::filesystem::path& other : others)
                kept.push_back({other, "the other output of the command"});
            for (const std::filesystem::path& same : outputs)
                if (&same != &output) kept.push_back({same, "the other output of the command"});
            CheckOutputTarget(output, kept);
        }
    };
    check(levelled, corrections);
    check(corrections, levelled);
}

// The refusal of a model that needs a time on line data read without a time channel; nothing
// for the others, or for the crossings table, which keeps the hours.
std::optional<std::string> UntimedRefusal(const LevellingSource& source, LevellingModel model) {
    if (source.survey == nullptr || source.survey->data.timed || !ModelRow(model).needsTime)
        return std::nullopt;
    return FilledText(Translated("Message",
                                 "%1: в данных линий нет канала времени (time), а модели %2 "
                                 "нужно время каждого отсчёта; выровняйте моделью constant или "
                                 "укажите канал времени (--columns time=ИМЯ)"),
                      {PathText(source.survey->file.filename()), ModelName(model)});
}

}  // namespace

std::vector<double> PointCorrections(const LineSurvey& survey, const LineDataNetwork& lines,
                                     const std::vector<double>& times, const Levelling& levelling) {
    const LineData& data = survey.data;
    const auto correctionAt = ModelRow(levelling.model).correctionAt;
    std::vector<double> corrections(data.points.size(), kNoValue);
    for (std::size_t run = 0; run < data.lines.size(); ++run) {
        const std::size_t line = lines.lineOfRun[run];
        for (std::size_t p = data.lines[run].begin; p < data.lines[run].end; ++p) {
            const LinePoint& point = data.points[p];
            if (!std::isfinite(point.reading)) continue;
            const int hour = std::isfinite(point.time) ? HourOfDay(point.time) : -1;
            corrections[p] =
                correctionAt(levelling, lines.network, {line, times[p], hour, p, point.x, point.y});
        }
    }
    return corrections;
}

std::vector<double> LevelledReadings(const LineSurvey& survey,
                                     const std::vector<double>& corrections) {
    std::vector<double> levelled(corrections.size());
    for (std::size_t p = 0; p < corrections.size(); ++p)
        levelled[p] = survey.data.points[p].reading - corrections[p];
    return levelled;
}

std::vector<double> LevelledReadings(const LineSurvey& survey, const LineDataNetwork& lines,
                                     const std::vector<double>& times, const Levelling& levelling) {
    return LevelledReadings(survey, PointCorrections(survey, lines, times, levelling));
}

std::vector<Crossing> LevelledCrossings(const LineSurvey& survey,
                                        const std::vector<double>& levelled) {
    LineData data;
    data.lines = survey.data.lines;
    data.points = survey.data.points;
    for (std::size_t p = 0; p < data.points.size(); ++p) data.points[p].reading = levelled[p];
    return FindCrossings(data, survey.crossing).crossings;
}

void LevelSurvey(SurveySession& session, const LevellingRequest& request, Progress& progress) {
    const long double tolerance =
        CrossingTolerance(session.regionVariation, session.tables.Format());
    const LevellingSource source = SourceOf(session);
    if (const auto refusal = UntimedRefusal(source, request.model)) throw Error(*refusal);
    CheckLevellingOutputs(session, source, request);
    LevellingOutcome outcome =
        LevelSource(source, request.method, request.model, session.LastCorrection(), tolerance,
                    request.options, request.excludeBeyondTolerance);
    progress.Step(0, 1);

    std::optional<ReplacedTextFile> corrections;
    if (!request.correctionsFile.empty()) {
        corrections.emplace(request.correctionsFile);
        corrections->Append(CorrectionsTable(source.lines.network.lines, outcome.levelling,
                                             source.lines.network.names));
    }
    if (!request.levelledFile.empty()) {
        const std::vector<double>& levelled = outcome.levelled;
        // Both files go in place as a pair: both old or both new.
        WriteLineDataWithColumns(source.survey->file, source.survey->lineData, source.survey->data,
                                 {{"levelled", [&levelled](std::size_t p) { return levelled[p]; }}},
                                 request.levelledFile, progress,
                                 corrections ? &*corrections : nullptr);
    } else if (corrections) {
        corrections->Commit();
    }
    session.report = LevellingReport(ReportTitle(source), {outcome.figures}, false, tolerance,
                                     session.tables.Format());
    session.KeepLevelling({std::move(outcome.levelling), source.lines.network.lines, source.survey,
                           std::move(outcome.corrections), std::move(outcome.crossingsAfter)});
}

void CompareLevellings(SurveySession& session, Progress& progress) {
    const long double tolerance =
        CrossingTolerance(session.regionVariation, session.tables.Format());
    const LevellingSource source = SourceOf(session);
    const CorrectionRun* lastRun = session.LastCorrection();
    std::size_t runs = 0;
    for (const LevellingMethodRow& method : LevellingMethods()) runs += method.models.size();
    std::vector<LevellingFigures> rows;
    std::vector<std::string> refused;
    std::size_t done = 0;
    for (const LevellingMethodRow& method : LevellingMethods()) {
        if (!method.perLine && lastRun == nullptr) {
            done += method.models.size();
            continue;
        }
        for (const LevellingModel model : method.models) {
            progress.Step(done++, runs);
            if (const auto refusal = UntimedRefusal(source, model)) {
                const std::string line = std::string(method.word) + " " +
                                         std::string(ModelName(model)) + ": " + *refusal;
                refused.push_back(line);
                continue;
            }
            LevellingOutcome outcome =
                LevelSource(source, method.method, model, lastRun, tolerance);
            LevellingFigures& figures = outcome.figures;
            const HeldOutFigures heldOut =
                CrossValidate(source.lines.network, method.method, model, lastRun);
            figures.heldOut = heldOut.accuracy;
            figures.heldOutSpread = heldOut.spread;
            figures.heldOutFolds = heldOut.folds;
            figures.parameters = ParameterCount(method, model, outcome.levelling);
            rows.push_back(std::move(figures));
        }
    }
    session.report =
        LevellingReport(ReportTitle(source), rows, true, tolerance, session.tables.Format());
    if (lastRun == nullptr)
        session.report.Add(
            Translated("Report", "hourly: нет завершенного \"Расчет\" в этом сеансе"));
    for (const std::string& line : refused) session.report.Add(line);
}

}  // namespace kraneol
