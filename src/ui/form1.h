#pragma once

#include <QMainWindow>
#include <filesystem>
#include <functional>
#include <memory>
#include <string_view>

#include "command_progress.h"
#include "data/progress.h"
#include "data/report_lines.h"
#include "data/survey_tables.h"
#include "dialog_notifier.h"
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
class TForm2;
class TForm3;
class VariationPlotWindow;

// The main window. It owns the three tables, the report lines and the other windows, and
// starts every command from one of its handlers. Each handler runs its command through
// RunCommand, which turns a failure into the error box and brings the views up to date once the
// command has ended.
class TForm1 : public QMainWindow {
    Q_OBJECT
public:
    // Builds the window, the hour lists window, the About window and the variation plot window
    // (all hidden), and opens the
    // tables of `databaseDirectory` (a failure goes to the error box; the window still works).
    TForm1(const std::filesystem::path& databaseDirectory, Dialogs& dialogs,
           QWidget* parent = nullptr);
    ~TForm1() override;

    CrossingsGrid* DBGrid1;
    RecordNavigator* DBNavigator1;
    QPushButton* Button1;
    QPushButton* Button2;
    QPlainTextEdit* Memo1;
    ReportViewer* Memo1View;
    QPushButton* Button3;
    QPushButton* Button6;
    QLineEdit* Edit1;
    QLabel* Label1;
    QToolButton* SpeedButton1;
    QMenu* N1;
    QAction* N2;
    QAction* N3;
    QAction* N7;  // "График вариации", after "О программе"
    QMenu* N4;
    QAction* N5;
    QAction* N6;
    QAction* N8;  // "Найти пересечения...", after "Записать в БД"

    SurveyTables& Tables() { return tables_; }
    ReportLines& Report() { return report_; }
    TForm2& Form2() { return *form2_; }
    TForm3& Form3() { return *form3_; }
    VariationPlotWindow& PlotWindow() { return *plotWindow_; }

    // Runs one command named `name` (its caption, for the progress box): the text of an open
    // cell editor is stored into its field (when it is not a number, the command does not run),
    // the report lines are taken from the report area, a record the user left in edit or insert
    // mode in the grid is stored or dropped as the command's first move would, and the command
    // runs with the progress of the window. A kraneol::Error (or any std::exception) is shown in
    // the error box after the pending records the command left are dropped; a command the user
    // stopped ends the same way without a box. At the end the tables are made whole on disk and
    // the report area, the grid and the hour lists show what the command left. While a command
    // runs no other starts.
    void RunCommand(const QString& name, const std::function<void(Progress&)>& command);
    // A command that shows no progress.
    void RunCommand(const std::function<void()>& command);

    // When the progress box of a long command opens and how often it is updated.
    void SetProgressTiming(CommandProgress::Timing timing) { progressTiming_ = timing; }
    bool CommandRunning() const { return commandRunning_; }

    void Button1Click();
    void Button2Click();
    void Button3Click();
    void Button6Click();
    void SpeedButton1Click();
    void N2Click();
    void N3Click();
    void N7Click();
    void N5Click();
    void N6Click();
    void N8Click();
    void FormCreate();
    void FormClose();

    // A navigator button or its key in the grid: asks before Delete, applies the button to
    // Table1, shows a failure and brings the grid and the navigator up to date.
    void NavigatorClick(NavigatorButton button);

    // Filters of the open and save dialogs, and of the open dialog of line data.
    static QStringList OpenFilters();
    static QStringList LineDataFilters();
    static QStringList SaveFilters();

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void CreateControls();
    void CreateMenu();
    void ShowFailure(std::string_view message);
    void RefreshViews();
    void UpdateNavigator();
    void GridRecordChanged();
    static void ShowWindow(QWidget& window);
    void StoreUserEdit();

    Dialogs& dialogs_;
    SurveyTables tables_;
    ReportLines report_;
    DialogNotifier notifier_;
    CommandProgress::Timing progressTiming_;
    bool commandRunning_ = false;
    std::unique_ptr<ReportArea> reportArea_;
    std::unique_ptr<TForm2> form2_;
    std::unique_ptr<TForm3> form3_;
    std::unique_ptr<VariationPlotWindow> plotWindow_;
};

}  // namespace kraneol
