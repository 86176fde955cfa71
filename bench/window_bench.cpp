#include "window_bench.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <chrono>
#include <stdexcept>
#include <string>

#include "data/survey_tables.h"
#include "dbf/dbf.h"
#include "dialogs.h"
#include "hour_lists_window.h"
#include "main_window.h"
#include "qt_dialogs.h"
#include "report_viewer.h"
#include "variation_plot_window.h"

namespace kraneol::bench {
namespace {

class InstantDialogs : public Dialogs {
public:
    InstantDialogs(std::filesystem::path open, std::filesystem::path save)
        : open_(std::move(open)), save_(std::move(save)) {}

    void ShowError(const QString&, const QString& text) override {
        if (error_.empty()) error_ = text.toStdString();
    }
    void ShowMessage(const QString&, const QString&) override { ++messages_; }
    // The user ticks the check box in the first box: the command goes on without boxes.
    bool ShowMessageWithCheckBox(const QString&, const QString&, const QString&) override {
        ++messages_;
        return true;
    }
    // The progress box that the desktop shows, never cancelled: what it costs belongs to the
    // window's time.
    std::unique_ptr<ProgressBox> OpenProgress(const QString& command) override {
        return desktop_.OpenProgress(command);
    }
    bool AskYesNo(const QString&, const QString&) override { return true; }
    bool Confirm(const QString&, const QString&) override { return true; }
    std::optional<std::filesystem::path> GetOpenFileName(const QStringList&) override {
        return open_;
    }
    std::optional<std::filesystem::path> GetSaveFileName(const QStringList&) override {
        return save_;
    }
    // The benchmark saves no picture.
    std::optional<std::filesystem::path> GetSavePictureName(const QStringList&) override {
        return std::nullopt;
    }
    std::optional<LevellingChoice> AskLevelling() override { return std::nullopt; }

    std::size_t Messages() const { return messages_; }
    // Raises the first error box shown, if any.
    void RaiseError() const {
        if (!error_.empty()) throw std::runtime_error("error box: " + error_);
    }

private:
    std::filesystem::path open_;
    std::filesystem::path save_;
    QtDialogs desktop_;
    std::string error_;
    std::size_t messages_ = 0;
};

}  // namespace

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
