/*
 * Runs the main window: builds its controls and menu, and carries their actions through to the
 * operations on the tables and the report text. Work on the data goes through RunCommand, which
 * first takes in what the user was typing, then runs the operation, cleans up, refreshes the views
 * and only then shows failures. Navigator buttons and the grid's equivalent keys go through
 * NavigatorClick instead, as they act on the current record while it may still be pending. The
 * grid refers to tables_.Table1 and the report area to report_, so construction and destruction
 * have to keep their order.
 */
#include "form1.h"

#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <algorithm>
#include <exception>
#include <optional>
#include <string>
#include <vector>

#include "checks/control_line_report.h"
#include "checks/crossing_differences.h"
#include "correction/variation_correction.h"
#include "crossings_grid.h"
#include "data/failure.h"
#include "dbf/dbf.h"
#include "dialogs.h"
#include "error_box.h"
#include "exchange/find_crossing_lines.h"
#include "exchange/import_lines.h"
#include "exchange/load_text.h"
#include "exchange/save_report.h"
#include "form2.h"
#include "form3.h"
#include "form_font.h"
#include "menu_bar_keys.h"
#include "plot/variation_plot_data.h"
#include "report_area.h"
#include "report_viewer.h"
#include "variation_plot_window.h"
#include "window_placement.h"

namespace kraneol {
namespace {

template <typename W>
W* Place(W* widget, const char* name, int left, int top, int width, int height) {
    widget->setObjectName(QString::fromLatin1(name));
    widget->setGeometry(left, top, width, height);
    return widget;
}

QPushButton* MakeButton(QWidget* parent, const char* name, const QString& caption,
                        const QString& hint, int left, int width) {
    auto* button = Place(new QPushButton(caption, parent), name, left, 4, width, 25);
    button->setToolTip(hint);
    button->setAutoDefault(false);
    return button;
}

// The width at which `entry` shows `characters` digits whole: the text, its margins and frame.
int EntryWidth(const QLineEdit& entry, int characters) {
    const int text = entry.fontMetrics().horizontalAdvance(QString(characters, QLatin1Char('0')));
    const int frame = entry.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, &entry);
    constexpr int kTextMargins = 2 * 2 + 1;  // the line edit's own margins and its cursor
    // With digits 7 pixels wide and a frame of 2, six characters need 42 + 4 + 5 = 51 pixels.
    return text + 2 * frame + kTextMargins;
}

}  // namespace

// The notifier's callback reads DBGrid1 only when a message arrives, so it can be set up before
// CreateControls has made the grid.
TForm1::TForm1(const std::filesystem::path& databaseDirectory, Dialogs& dialogs, QWidget* parent)
    : QMainWindow(parent),
      dialogs_(dialogs),
      tables_(databaseDirectory),
      notifier_(dialogs, [this] { DBGrid1->ShowTableRecord(); }) {
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Кранеоль"));
    setFont(FormFont());
    CreateControls();
    CreateMenu();
    new MenuBarKeys(*this);
    reportArea_ = std::make_unique<ReportArea>(*Memo1, *Memo1View, report_);
    PlaceWindow(*this, QSize(608, 504), std::nullopt);

    // Goes through RunCommand, so the grid, the navigator and the report area must exist by now.
    FormCreate();
    form2_ = std::make_unique<TForm2>();
    form3_ = std::make_unique<TForm3>();
    plotWindow_ = std::make_unique<VariationPlotWindow>(dialogs_);
}

// The QWidget base deletes child widgets only after this class's members are gone, which would
// leave the grid with a reference to a destroyed table. takeCentralWidget hands ownership to the
// caller, hence the delete.
TForm1::~TForm1() {
    // The grid reads Table1 and the report area writes report_: both go before the members.
    delete takeCentralWidget();
}

void TForm1::CreateControls() {
    // Parent of the grid, the buttons and the report widgets, so deleting this one widget in the
    // destructor removes them all.
    auto* client = new QWidget(this);
    client->setObjectName(QStringLiteral("ClientArea"));
    setCentralWidget(client);

    DBGrid1 = Place(new CrossingsGrid(tables_.Table1, client), "DBGrid1", 0, 32, 597, 197);
    DBNavigator1 = Place(new RecordNavigator(client), "DBNavigator1", 4, 4, 240, 25);
    Button1 = MakeButton(client, "Button1", QStringLiteral("РазностьМПЗ"),
                         QStringLiteral("Вычисляет разницу между значениями МП"), 248, 81);
    Button2 = MakeButton(client, "Button2", QStringLiteral("Отчет"),
                         QStringLiteral("Выводит отчет в Тектовое поле по галсам и считает сумму "
                                        "разностей должна равна 0 "),
                         332, 33);
    Memo1 = Place(new QPlainTextEdit(client), "Memo1", 4, 232, 593, 209);
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Tab moves on to the next control; otherwise it would type a tab character and the keyboard
    // could not leave the memo that way.
    Memo1->setTabChangesFocus(true);
    // Takes Memo1's place while a long report is shown.
    Memo1View = Place(new ReportViewer(client), "Memo1View", 4, 232, 593, 209);
    Memo1View->hide();
    Button3 = MakeButton(client, "Button3", QStringLiteral("Save..."),
                         QStringLiteral("Сохраняет нижнее поле в текстовой файл"), 368, 41);
    Button6 = MakeButton(client, "Button6", QStringLiteral("Расчет"),
                         QStringLiteral("Расставляет поправки во временные интервалы Расчет сред "
                                        "знач в интервале дисперсий исправляет поправками "
                                        "значениями и расчитывает точности на галсе до и после"),
                         508, 45);
    Edit1 = Place(new QLineEdit(QStringLiteral("18"), client), "Edit1", 476, 4, 25, 21);
    // The entry shows six characters ("1000.5") at the window's font, wider than the layout's 25
    // pixels when need be, with "Расчет" moved right to make room (the "..." button stays).
    Edit1->resize(std::max(Edit1->width(), EntryWidth(*Edit1, 6)), Edit1->height());
    // An entry widened to 51 pixels ends at pixel 526, so the button moves to 530 and ends at 574,
    // just before SpeedButton1 at 576. At the layout's 25 pixels the sum is 504 and the button
    // stays at 508.
    Button6->move(std::max(Button6->x(), Edit1->geometry().right() + 4), Button6->y());
    Label1 = Place(new QLabel(QStringLiteral("Вариция района"), client), "Label1", 424, 4, 43, 26);
    Label1->setWordWrap(true);
    Label1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    SpeedButton1 = Place(new QToolButton(client), "SpeedButton1", 576, 4, 23, 22);
    SpeedButton1->setText(QStringLiteral("..."));
    // Keeps the button out of the tab order set below.
    SpeedButton1->setFocusPolicy(Qt::NoFocus);

    // The chain enters the navigator at First and leaves it from Refresh; the order between those
    // two is not set here.
    QWidget::setTabOrder(DBGrid1, DBNavigator1->Button(NavigatorButton::First));
    QWidget::setTabOrder(DBNavigator1->Button(NavigatorButton::Refresh), Button1);
    QWidget::setTabOrder(Button1, Button2);
    QWidget::setTabOrder(Button2, Memo1);
    // Memo1View takes Memo1's place, and Tab passes over a hidden widget, so both can stand in the
    // chain.
    QWidget::setTabOrder(Memo1, Memo1View);
    QWidget::setTabOrder(Memo1View, Button3);
    QWidget::setTabOrder(Button3, Button6);
    QWidget::setTabOrder(Button6, Edit1);
    DBGrid1->setFocus();

    connect(Button1, &QPushButton::clicked, this, &TForm1::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TForm1::Button2Click);
    connect(Button3, &QPushButton::clicked, this, &TForm1::Button3Click);
    connect(Button6, &QPushButton::clicked, this, &TForm1::Button6Click);
    connect(SpeedButton1, &QToolButton::clicked, this, &TForm1::SpeedButton1Click);
    connect(DBNavigator1, &RecordNavigator::Clicked, this, &TForm1::NavigatorClick);
    // The grid's keys share the navigator's handler, so they get the same enabling test,
    // confirmation and refresh.
    connect(DBGrid1, &CrossingsGrid::NavigatorKey, this, &TForm1::NavigatorClick);
    connect(DBGrid1, &CrossingsGrid::RecordChanged, this, &TForm1::GridRecordChanged);
    connect(DBGrid1, &CrossingsGrid::Failed, this,
            [this](const QString& message) { ShowFailure(message.toStdString()); });
}

void TForm1::CreateMenu() {
    QMenuBar* bar = menuBar();
    N1 = bar->addMenu(QStringLiteral("Меню"));
    N1->setObjectName(QStringLiteral("N1"));
    N2 = N1->addAction(QStringLiteral("Очистить таблицу"), this, &TForm1::N2Click);
    N2->setObjectName(QStringLiteral("N2"));
    N3 = N1->addAction(QStringLiteral("О программе"), this, &TForm1::N3Click);
    N3->setObjectName(QStringLiteral("N3"));
    N7 = N1->addAction(QStringLiteral("График вариации"), this, &TForm1::N7Click);
    N7->setObjectName(QStringLiteral("N7"));
    N4 = bar->addMenu(QStringLiteral("Файл"));
    N4->setObjectName(QStringLiteral("N4"));
    N5 = N4->addAction(QStringLiteral("Открыть..."), this, &TForm1::N5Click);
    N5->setObjectName(QStringLiteral("N5"));
    N6 = N4->addAction(QStringLiteral("Записать в БД"), this, &TForm1::N6Click);
    N6->setObjectName(QStringLiteral("N6"));
    N8 = N4->addAction(QStringLiteral("Найти пересечения..."), this, &TForm1::N8Click);
    N8->setObjectName(QStringLiteral("N8"));
}

QStringList TForm1::OpenFilters() { return {QStringLiteral("Текст (*.txt)")}; }

QStringList TForm1::LineDataFilters() {
    return {QStringLiteral("Данные галсов (*.xyz *.csv *.txt)"), QStringLiteral("All (*.*)")};
}

QStringList TForm1::SaveFilters() {
    return {QStringLiteral("Текст (*.txt)"), QStringLiteral("Word (*.doc)"),
            QStringLiteral("All (*.*)")};
}

// For commands that report no progress. Capturing by reference is enough, because the other
// overload runs the command before it returns.
void TForm1::RunCommand(const std::function<void()>& command) {
    RunCommand(QString(), [&command](Progress&) { command(); });
}

void TForm1::RunCommand(const QString& name, const std::function<void(Progress&)>& command) {
    // Dialogs and progress let events through, so a second command can be asked for while one
    // runs; it is dropped, not queued.
    if (commandRunning_) return;
    // A cell still being typed into belongs to the table before the command sees it; a text
    // that is not a number has been told and stays in its editor.
    if (!DBGrid1->CommitEditor()) return;
    commandRunning_ = true;
    // The counterpart of PutOnWidget in RefreshViews: report_ has to be up to date before the
    // command reads or replaces it.
    reportArea_->TakeFromWidget();

    std::vector<std::string> failures;
    std::optional<std::size_t> failedLine;
    bool cancelled = false;
    {
        CommandProgress progress(dialogs_, name, progressTiming_);
        notifier_.BeginCommand(&progress);
        try {
            // Inside the try, so that if the user's record cannot be stored the command does not
            // start and the error is shown like one of its own.
            StoreUserEdit();
            command(progress);
        } catch (const CommandCancelled&) {
            // Cancelling shows no error box, but the command's pending record is still dropped
            // below.
            cancelled = true;
        } catch (const ImportLineError& error) {
            failures.emplace_back(error.what());
            // The general handler below would lose the line number, so this one has to come first.
            failedLine = error.line();
        } catch (const std::exception& error) {
            failures.emplace_back(error.what());
        }
        // Must come before the block ends: the notifier keeps a plain pointer to progress, which
        // is destroyed there.
        notifier_.EndCommand();
    }
    try {
        // A failed command leaves no half-filled record behind for a later move to post. The
        // user's own edit was stored before the command began, so this drops only the
        // command's own.
        if (cancelled || !failures.empty()) tables_.DropPending();
        // Runs after a failure or a cancel too, so records stored before the interruption still
        // reach the file. It is skipped only if DropPending throws.
        tables_.Flush();
    } catch (const std::exception& error) {
        // A clean-up that fails after a failure is part of that failure's story: one box.
        if (failures.empty())
            failures.emplace_back(error.what());
        else
            failures.back() = WithCleanUpFailure(failures.back(), error.what());
    }
    // What the command wrote stands on screen before its error box, as it would had the views
    // followed every line.
    RefreshViews();
    for (const std::string& failure : failures) ShowFailure(failure);
    // Needs the report text on the widget, which RefreshViews has just seen to.
    if (failedLine) reportArea_->PutCursorOnLine(*failedLine);
    // Cleared only after the error boxes, so that events handled while one is open cannot start
    // another command.
    commandRunning_ = false;
}

// Goes to the table directly, since CrossingsModel::MoveCursor does nothing when the row is
// already current. The grid learns of the change from RefreshViews at the end of the command.
void TForm1::StoreUserEdit() {
    Table& table = tables_.Table1;
    if (!table.Active()) return;
    const TableState state = table.State();
    // Staying on the record is a move: the record is stored if a field was set, else dropped.
    if (state == TableState::Edit || state == TableState::Insert) table.MoveTo(table.RecNo());
}

void TForm1::ShowFailure(std::string_view message) { ShowErrorBox(dialogs_, message); }

void TForm1::RefreshViews() {
    reportArea_->PutOnWidget();
    DBGrid1->ResetToTable();
    UpdateNavigator();
    // form2_ is still null when the constructor's FormCreate gets here.
    if (form2_) form2_->Refresh();
}

void TForm1::UpdateNavigator() { DBNavigator1->UpdateButtons(tables_.Table1); }

void TForm1::GridRecordChanged() {
    Table& table = tables_.Table1;
    // A record the grid stored on leaving its row goes to the file at once.
    if (table.Active() && table.State() == TableState::Browse) {
        try {
            table.Flush();
        } catch (const std::exception& error) {
            // Copied, because the queued call runs after the exception object is gone.
            const std::string message = error.what();
            // Shown once the grid's own handling of the move is over.
            QMetaObject::invokeMethod(
                this, [this, message] { ShowFailure(message); }, Qt::QueuedConnection);
        }
    }
    UpdateNavigator();
}

void TForm1::NavigatorClick(NavigatorButton button) {
    // The grid's keys arrive here without passing a button that could be disabled, so the table's
    // state is tested again.
    if (!NavigatorButtonEnabled(tables_.Table1, button)) return;
    // Cancel and Refresh discard the text being typed; the other buttons write it into its field
    // first, so that their operation includes it.
    if (button == NavigatorButton::Cancel || button == NavigatorButton::Refresh) {
        DBGrid1->RevertEditor();
    } else {
        DBGrid1->CommitEditor();
    }
    if (button == NavigatorButton::Delete &&
        !dialogs_.Confirm(QStringLiteral("Confirm"), QStringLiteral("Delete record?"))) {
        return;
    }
    // Held back until the grid and the buttons match the table again, so the box opens over an
    // up-to-date window.
    std::string failure;
    try {
        ApplyNavigatorButton(tables_.Table1, button);
        tables_.Table1.Flush();
    } catch (const std::exception& error) {
        failure = error.what();
    }
    DBGrid1->SyncToTable();
    UpdateNavigator();
    if (!failure.empty()) ShowFailure(failure);
}

// show() alone does nothing for a window already open behind another; raising and activating bring
// it to the front.
void TForm1::ShowWindow(QWidget& window) {
    window.show();
    window.raise();
    window.activateWindow();
}

void TForm1::Button1Click() {
    // The caption doubles as the command's name for the progress display. The entry's text is
    // passed unconverted, so an exception over it is handled by RunCommand like any other failure.
    RunCommand(Button1->text(), [this](Progress& progress) {
        CrossingDifferences(tables_, Edit1->text().toStdString(), notifier_, progress);
    });
}

void TForm1::Button2Click() {
    RunCommand(Button2->text(),
               [this](Progress& progress) { ControlLineReport(tables_, report_, progress); });
}

void TForm1::Button3Click() {
    RunCommand(Button3->text(), [this](Progress& progress) {
        // Cancelling the dialog still counts as a completed command: the user's edit has been
        // stored and the views are refreshed.
        if (const auto path = dialogs_.GetSaveFileName(SaveFilters())) {
            SaveReport(report_, *path, progress);
        }
    });
}

void TForm1::Button6Click() {
    // The plot shows the last run that completed: a run that fails leaves nothing to show.
    RunCommand(Button6->text(), [this](Progress& progress) {
        // Cleared inside the command, so a click that RunCommand turns away, because another
        // command is running or a cell's text does not convert, leaves the earlier plot in place.
        plotWindow_->SetData(std::nullopt);
        CorrectionRun run;
        VariationCorrection(tables_, form2_->Hours(), report_, Edit1->text().toStdString(), &run,
                            progress);
        plotWindow_->SetData(CollectVariationPlotData(run, tables_));
    });
}

// Only shows a window and touches neither tables nor report, so RunCommand is not needed; the same
// holds for N3Click and N7Click.
void TForm1::SpeedButton1Click() { ShowWindow(*form2_); }

// The question comes after RunCommand has dealt with the pending record, so answering No does not
// undo an edit stored that way.
void TForm1::N2Click() {
    RunCommand([this] {
        if (dialogs_.AskYesNo(QStringLiteral("Information"),
                              QStringLiteral("Хотите очистить все записи?"))) {
            ClearCrossings(tables_);
        }
    });
}

void TForm1::N3Click() { ShowWindow(*form3_); }

void TForm1::N7Click() { ShowWindow(*plotWindow_); }

// The file goes into the report text only. N6Click is the separate step that takes that text, with
// whatever the user changed in it, to the tables.
void TForm1::N5Click() {
    RunCommand([this] {
        if (const auto path = dialogs_.GetOpenFileName(OpenFilters())) {
            LoadCrossingLines(*path, report_);
        }
    });
}

void TForm1::N6Click() {
    RunCommand(N6->text(),
               [this](Progress& progress) { WriteCrossingLines(report_, tables_, progress); });
}

// Works on report_ like N5Click and is not given the tables.
void TForm1::N8Click() {
    RunCommand([this] {
        if (const auto path = dialogs_.GetOpenFileName(LineDataFilters()))
            FindCrossingLines(*path, {}, report_, notifier_);
    });
}

// A failure to open is shown in an error box and the window still comes up, so code that uses
// Table1 has to allow for it not being active.
void TForm1::FormCreate() {
    RunCommand([this] { tables_.OpenAll(); });
}

// RunCommand returns at once when the open editor cannot be committed, so without the revert
// CloseAll would not run.
void TForm1::FormClose() {
    // A text that is not a number cannot be stored: it goes with the window, the tables close.
    if (!DBGrid1->CommitEditor()) DBGrid1->RevertEditor();
    RunCommand([this] { tables_.CloseAll(); });
}

// By default Qt quits when the last visible window closes, so a secondary window left open would
// keep the program running. The null tests cover a close that arrives before the constructor has
// made those windows.
void TForm1::closeEvent(QCloseEvent* event) {
    FormClose();
    // The other windows go with the main one.
    if (form2_) form2_->hide();
    if (form3_) form3_->hide();
    if (plotWindow_) plotWindow_->hide();
    event->accept();
}

void TForm1::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LocaleChange) {
        SetDecimalSeparator(ReadLocaleDecimalSeparator());
        // The model keeps no cell texts, so a repaint is enough to read the visible cells again.
        DBGrid1->viewport()->update();
    }
    QMainWindow::changeEvent(event);
}

}  // namespace kraneol
