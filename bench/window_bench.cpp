/*
 * Measures the main window's commands by calling its handlers directly while the dialogs answer by
 * themselves. Each handler is wrapped in a function that runs it, processes the pending events and
 * raises any dialog error, and the wrapped functions go into a CommandSuite that MeasureCommands
 * runs. Further rows are then timed on the same window, and they depend on the state left before
 * them: the report is made again before the keys are typed, and the correction before the two
 * other windows are shown.
 */
#include "window_bench.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <chrono>
#include <stdexcept>
#include <string>

#include "data/survey_tables.h"
#include "dbf/dbf.h"
#include "hour_lists_window.h"
#include "instant_dialogs.h"
#include "main_window.h"
#include "report_viewer.h"
#include "variation_plot_window.h"

namespace kraneol::bench {

std::vector<Measurement> RunWindowBench(const BenchInput& input, int argc, char** argv) {
    QApplication application(argc, argv);
    EnsureDatabaseDirectory(input.database);

    CommandSuite suite;
    suite.saved = input.database / "report.txt";
    InstantDialogs dialogs(input.survey, suite.saved);
    MainWindow window(input.database, dialogs);
    window.show();
    QApplication::processEvents();
    dialogs.RaiseError();

    // The handler pointer is captured by value because it is a parameter that ends with this call.
    // The window and the dialogs are captured by reference, so the returned functions must not
    // outlive them.
    const auto handler = [&](void (MainWindow::*click)()) {
        return [&window, &dialogs, click] {
            (window.*click)();
            QApplication::processEvents();
            dialogs.RaiseError();
        };
    };
    const auto open = handler(&MainWindow::OpenCrossingLines);
    const auto write = handler(&MainWindow::WriteToDatabase);
    suite.import = [open, write] {
        open();
        write();
    };
    suite.differences = handler(&MainWindow::ComputeDifferences);
    suite.report = handler(&MainWindow::ReportByControlLine);
    suite.correct = handler(&MainWindow::ComputeCorrection);
    suite.save = handler(&MainWindow::SaveReportAs);
    // These pointers lead into the window's own session, so the suite is usable only while the
    // window exists.
    suite.tables = &window.CurrentSession().tables;
    suite.reportLines = &window.CurrentSession().report;
    suite.messages = [&dialogs] { return dialogs.Messages(); };

    std::vector<Measurement> rows = MeasureCommands(input, suite);
    const CommandTimer timer(input.runs);

    // The same long commands with no progress box (it would open only after a day): what the box
    // and the repaints under it cost is the difference.
    window.SetProgressTiming({std::chrono::hours(24), std::chrono::hours(24)});
    for (const auto& [name, run] :
         {std::pair{"differences", suite.differences}, std::pair{"report", suite.report},
          std::pair{"correct", suite.correct}}) {
        rows.push_back(timer.Measure(std::string(name) + kNoBoxSuffix, run, [] { return ""; }));
    }
    // Puts a default timing back, so that the 24-hour delays do not reach the rows below.
    window.SetProgressTiming({});

    // The report of the last command ("Расчет" leaves a short one): a listing of every crossing.
    suite.report();
    const std::size_t lines = window.CurrentSession().report.Count();
    auto* viewer = window.findChild<ReportViewer*>(QStringLiteral("reportViewer"));
    auto* editor = window.findChild<QPlainTextEdit*>(QStringLiteral("reportEditor"));
    const auto typeKey = [viewer, editor] {
        QWidget* area =
            viewer->isVisible() ? static_cast<QWidget*>(viewer) : static_cast<QWidget*>(editor);
        QKeyEvent press(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
        QApplication::sendEvent(area->isVisible() ? area : editor, &press);
        QApplication::processEvents();
    };
    const auto lineNote = [lines] { return std::to_string(lines) + " lines"; };
    // A long report is edited in its viewer, in place: the first key costs what the next ones do.
    rows.push_back(CommandTimer(1).Measure("first key", typeKey, lineNote));
    rows.push_back(timer.Measure("next key", typeKey, lineNote));

    const auto openAndClose = [](QWidget& window) {
        return [&window] {
            window.show();
            QApplication::processEvents();
            window.hide();
            QApplication::processEvents();
        };
    };
    suite.correct();
    rows.push_back(
        timer.Measure("hour lists", openAndClose(window.ListsWindow()), [] { return ""; }));
    rows.push_back(
        timer.Measure("plot window", openAndClose(window.PlotWindow()), [] { return ""; }));
    return rows;
}

}  // namespace kraneol::bench
