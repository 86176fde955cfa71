#pragma once

#include <QMainWindow>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>

#include "command_progress.h"
#include "data/progress.h"
#include "dialog_notifier.h"
#include "exchange/find_crossing_lines.h"
#include "levelling/survey_session.h"
#include "record_navigator.h"

class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QToolButton;

namespace kraneol {

class CrossingsGrid;
class Dialogs;
class ReportArea;
class ReportViewer;
class HourListsWindow;
class AboutWindow;
class VariationPlotWindow;
class SurveyMapWindow;

// The main window. It holds the session (the tables, the report lines, the hour lists) and the
// other windows, and starts every command from one of its handlers. Each handler runs its command
// through RunCommand, which turns a failure into the error box and brings the views up to date once
// the command has ended.
class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    // Builds the window, the hour lists window, the About window, the variation plot window and
    // the survey map window (all hidden), and opens the
    // tables of `databaseDirectory` (a failure goes to the error box; the window still works).
    MainWindow(const std::filesystem::path& databaseDirectory, Dialogs& dialogs,
               QWidget* parent = nullptr);
    ~MainWindow() override;

    // The session the window shows and its commands change, and the other windows (the
    // benchmark opens them too).
    SurveySession& CurrentSession() { return session_; }
    HourListsWindow& ListsWindow() { return *hourListsWindow_; }
    AboutWindow& AboutBox() { return *aboutWindow_; }
    VariationPlotWindow& PlotWindow() { return *plotWindow_; }
    SurveyMapWindow& MapWindow() { return *mapWindow_; }

    // Runs one command named `name` (its caption, for the progress box): the text of an open
    // cell editor is stored into its field (when it is not a number, the command does not run),
    // the report lines are taken from the report area and the region variation from its entry,
    // and the command runs through the core's RunCommand (data/command_run.h) with the progress
    // of the window. Then the report area, the grid and the hour lists show what the command
    // left (after "Отмена", the report area what it held before), a failure goes to the error
    // box, and a failing line of the report area gets the cursor. While a command runs no other
    // starts.
    void RunCommand(const QString& name, const std::function<void(Progress&)>& command);
    // A command that shows no progress.
    void RunCommand(const std::function<void()>& command);

    // When the progress box of a long command opens and how often it is updated.
    void SetProgressTiming(CommandProgress::Timing timing) { progressTiming_ = timing; }
    bool CommandRunning() const { return commandRunning_; }

    void ComputeDifferences();
    void ReportByControlLine();
    void SaveReportAs();
    void ComputeCorrection();
    void ShowHourLists();
    void ClearCrossingsTable();
    void ShowAbout();
    void ShowVariationPlot();
    // "Карта съёмки": the map of the last "Найти пересечения..." and of its last levelling, in
    // its window; before any, a box that says so.
    void ShowSurveyMap();
    void OpenCrossingLines();
    void WriteToDatabase();
    void FindCrossings();
    void LevelSurvey();
    // The levelling again with `request`, as the survey workspace asks it (a crossing left out
    // or put back).
    void LevelSurveyAgain(const LevellingRequest& request);
    void RestorePreviousCrossings();
    void OpenTables();
    void CloseTables();

    // A navigator button or its key in the grid: asks before Delete, applies the button to
    // crossings, shows a failure and brings the grid and the navigator up to date.
    void PressNavigatorButton(NavigatorButton button);

    // Filters of the open and save dialogs, and of the open dialog of line data.
    static QStringList OpenFilters();
    static QStringList LineDataFilters();
    static QStringList SaveFilters();

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void CreateControls();
    void CreateReportArea(QWidget* client);
    void CreateRegionVariationEntry(QWidget* client);
    void SetTabOrder();
    void ConnectControls();
    void CreateMenu();
    void ShowFailure(std::string_view message);
    void RefreshViews();
    void UpdateNavigator();
    void GridRecordChanged();
    static void ShowWindow(QWidget& window);
    // After a command that may change the line survey or its levelling: the map window, when
    // shown, shows them; hidden, it lets go of the old survey.
    void UpdateSurveyMap();
    // What "Найти пересечения..." reads and writes with: the defaults, in the session's format.
    CrossingLinesOptions SessionCrossingOptions() const;
    // The box of what the line data of `survey` hold, as kraneol-batch lines tells it.
    void ShowLineDataSummary(const LineSurvey& survey);

    // The controls, each with its object name (the name of the member without its "_"), by which
    // tests find them.
    CrossingsGrid* crossingsGrid_;
    RecordNavigator* navigator_;
    QPushButton* differencesButton_;
    QPushButton* reportButton_;
    QPlainTextEdit* reportEditor_;
    ReportViewer* reportViewer_;
    QPushButton* saveButton_;
    QPushButton* correctionButton_;
    QLineEdit* regionVariationEntry_;
    QLabel* regionVariationLabel_;
    QToolButton* hourListsButton_;
    QMenu* mainMenu_;
    QAction* clearAction_;
    QAction* aboutAction_;
    QAction* plotAction_;  // "График вариации", after "О программе"
    QAction* mapAction_;   // "Карта съёмки", after "График вариации"
    QMenu* fileMenu_;
    QAction* openAction_;
    QAction* writeAction_;
    QAction* findCrossingsAction_;  // "Найти пересечения...", after "Записать в БД"
    QAction* levelAction_;  // "Выровнять съёмку...", after "Найти пересечения..."
    QAction* restoreAction_;  // "Вернуть прежнюю таблицу", last, after a separator

    Dialogs& dialogs_;
    SurveySession session_;
    DialogNotifier notifier_;
    CommandProgress::Timing progressTiming_;
    bool commandRunning_ = false;
    std::unique_ptr<ReportArea> reportArea_;
    std::unique_ptr<HourListsWindow> hourListsWindow_;
    std::unique_ptr<AboutWindow> aboutWindow_;
    std::unique_ptr<VariationPlotWindow> plotWindow_;
    std::unique_ptr<SurveyMapWindow> mapWindow_;
};

}  // namespace kraneol
