/*
 * Builds the main window with its fixed-place controls and menus, and turns each click into work
 * on one shared session that holds the tables, the report lines, the survey and the region
 * variation. Most actions pass through RunCommand, which first moves what the user typed from the
 * widgets into the session, runs the work there, then refreshes the views and shows a failure. The
 * navigator and the grid work on the crossings table directly instead and flush it themselves. The
 * survey map is collected from the session on demand, so the commands that can change the survey
 * end by updating or clearing it.
 */
#include "main_window.h"

#include <QCloseEvent>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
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

#include "about_window.h"
#include "checks/control_line_report.h"
#include "checks/crossing_differences.h"
#include "correction/variation_correction.h"
#include "crossings_grid.h"
#include "data/command_run.h"
#include "data/text_language.h"
#include "dbf/dbf.h"
#include "dialogs.h"
#include "error_box.h"
#include "exchange/find_crossing_lines.h"
#include "exchange/line_data_format.h"
#include "exchange/line_data_summary.h"
#include "exchange/open_crossing_lines.h"
#include "exchange/save_report.h"
#include "exchange/session_kept_files.h"
#include "exchange/write_crossing_lines.h"
#include "hour_lists_window.h"
#include "levelling/levelling_run.h"
#include "menu_bar_keys.h"
#include "plot/survey_map_data.h"
#include "plot/variation_plot_data.h"
#include "report_area.h"
#include "report_viewer.h"
#include "survey_map_window.h"
#include "variation_plot_window.h"
#include "window_font.h"
#include "window_placement.h"

namespace kraneol {
namespace {

// Gives `widget` its object name, by which tests find it, and its place in the window.
template <typename W>
W* NamedAt(W* widget, const char* name, int left, int top, int width, int height) {
    // The place is in the parent's coordinates and no layout manages it, so widening one widget
    // means checking its neighbours by hand.
    widget->setObjectName(QString::fromLatin1(name));
    widget->setGeometry(left, top, width, height);
    return widget;
}

// The room a translated caption keeps from each side of its button (pixels), and the smallest
// size its font is made to keep it (points).
constexpr int kCaptionMargin = 3;
constexpr qreal kSmallestCaptionPoints = 6;

// The buttons keep the places laid out for their Russian captions, which keep the window's font
// as they were laid out with it. A translated caption that does not leave kCaptionMargin on each
// side is drawn in a smaller size of the button's font, in half points, until it does.
void FitCaption(QPushButton& button) {
    if (CurrentTextLanguage() == TextLanguage::Russian) return;
    QFont font = button.font();
    // Captures the font by reference, so each call measures the size the loop has reached. A
    // button 33 pixels wide has 33 - 2 * 3 = 27 pixels for its text.
    const auto fits = [&] {
        return QFontMetrics(font).horizontalAdvance(button.text()) + 2 * kCaptionMargin <=
               button.width();
    };
    // The next size is tested before it is set, so the font never goes below the limit: from 7
    // points it goes to 6.5, then 6, and stops because 5.5 is too small, even if the caption is
    // still too wide. A font sized in pixels reports -1 points and is left as it is.
    while (!fits() && font.pointSizeF() - 0.5 >= kSmallestCaptionPoints)
        font.setPointSizeF(font.pointSizeF() - 0.5);
    // Setting a font, even an equal one, would fix it on the button, so a caption that already
    // fits goes on inheriting the window's font.
    if (font != button.font()) button.setFont(font);
}

// Makes one button of the top row; they share the top and height, so only the left edge and the
// width are passed.
QPushButton* MakeButton(QWidget* parent, const char* name, const QString& caption,
                        const QString& hint, int left, int width) {
    auto* button = NamedAt(new QPushButton(caption, parent), name, left, 4, width, 25);
    // Must come after NamedAt has set the geometry, since the fit is measured against the button's
    // width.
    FitCaption(*button);
    button->setToolTip(hint);
    button->setAutoDefault(false);
    return button;
}

// The question of "Вернуть прежнюю таблицу", with the records of both tables.
QString RestoreQuestion(const PreviousTableCounts& counts) {
    // The default locale writes the counts, with its own digit grouping.
    const QLocale locale;
    // The count of the current table may be absent; the question then says that the table cannot
    // be read, and can still be asked.
    const QString current =
        counts.crossings ? MainWindow::tr("записей: %1").arg(locale.toString(*counts.crossings))
                         : MainWindow::tr("не читается");
    // Both values go in with one arg call, which replaces %1 and %2 in a single pass, so text
    // already put in is not searched for placeholders.
    return MainWindow::tr(
               "Вернуть прежнюю таблицу?\n"
               "Cross.bak (записей: %1) станет Cross.dbf,\n"
               "Cross.dbf (%2) станет Cross.bak.")
        .arg(locale.toString(counts.previous), current);
}

// The width at which `entry` shows `characters` digits whole: the text, its margins and frame.
int EntryWidth(const QLineEdit& entry, int characters) {
    // Measured with zeros in the entry's current font, so the result holds only until the font
    // changes. With digits 7 pixels wide and a frame of 2, six characters need 42 + 2 * 2 + 5 = 51
    // pixels.
    const int text = entry.fontMetrics().horizontalAdvance(QString(characters, QLatin1Char('0')));
    const int frame = entry.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, &entry);
    constexpr int kTextMargins = 2 * 2 + 1;  // the line edit's own margins and its cursor
    return text + 2 * frame + kTextMargins;
}

}  // namespace

// The order of the steps matters: the controls must exist before the report area that refers to
// them, and both before OpenTables, which runs as a command and refreshes the views. The notifier
// is given a lambda that reads crossingsGrid_ only when called, because the grid is not made yet
// at that point.
MainWindow::MainWindow(const std::filesystem::path& databaseDirectory, Dialogs& dialogs,
                       QWidget* parent)
    : QMainWindow(parent),
      dialogs_(dialogs),
      session_(databaseDirectory),
      notifier_(dialogs, [this] { crossingsGrid_->ShowTableRecord(); }) {
    setObjectName(QStringLiteral("mainWindow"));
    setWindowTitle(tr("Кранеоль"));
    // Set before the controls are made, because the captions and the variation entry are measured
    // in the font they inherit from the window.
    setFont(WindowFont());
    session_.tables.SetNumberFormat(LocaleNumberFormat());
    CreateControls();
    CreateMenu();
    new MenuBarKeys(*this);
    reportArea_ = std::make_unique<ReportArea>(*reportEditor_, *reportViewer_, session_.report);
    PlaceWindow(*this, QSize(608, 504), std::nullopt);

    // A failure to open is shown in an error box and construction goes on. The hour lists window
    // does not exist yet, which is why RefreshViews tests for it.
    OpenTables();
    hourListsWindow_ = std::make_unique<HourListsWindow>(session_.hours);
    aboutWindow_ = std::make_unique<AboutWindow>();
    plotWindow_ = std::make_unique<VariationPlotWindow>(dialogs_, session_);
    mapWindow_ = std::make_unique<SurveyMapWindow>(dialogs_, session_);
    // The map only asks for a levelling; the window runs it as a command of its own, then renews
    // the map.
    connect(mapWindow_.get(), &SurveyMapWindow::LevellingAsked, this,
            &MainWindow::LevelSurveyAgain);
}

// takeCentralWidget gives up the window's ownership, so deleting the client area here, with the
// grid and report widgets in it, does not lead to a second deletion by the base class.
MainWindow::~MainWindow() {
    // The grid reads crossings and the report area writes the report lines: both go before the
    // members.
    delete takeCentralWidget();
}

// Places are pixels within the client area, below the menu bar. The buttons of the top row follow
// each other with 3 pixels between: 248 + 81 = 329 and the report button starts at 332, 332 + 33 =
// 365 and the save button starts at 368.
void MainWindow::CreateControls() {
    auto* client = new QWidget(this);
    client->setObjectName(QStringLiteral("clientArea"));
    setCentralWidget(client);

    crossingsGrid_ = NamedAt(new CrossingsGrid(session_.tables.crossings, client), "crossingsGrid",
                             0, 32, 597, 197);
    navigator_ = NamedAt(new RecordNavigator(client), "navigator", 4, 4, 240, 25);
    differencesButton_ = MakeButton(client, "differencesButton", tr("РазностьМПЗ"),
                                    tr("Вычисляет разницу между значениями МП"), 248, 81);
    reportButton_ = MakeButton(client, "reportButton", tr("Отчет"),
                               tr("Выводит отчет в Тектовое поле по галсам и считает сумму "
                                  "разностей должна равна 0 "),
                               332, 33);
    CreateReportArea(client);
    saveButton_ = MakeButton(client, "saveButton", tr("Save..."),
                             tr("Сохраняет нижнее поле в текстовой файл"), 368, 41);
    correctionButton_ = MakeButton(client, "correctionButton", tr("Расчет"),
                                   tr("Расставляет поправки во временные интервалы Расчет сред "
                                      "знач в интервале дисперсий исправляет поправками "
                                      "значениями и расчитывает точности на галсе до и после"),
                                   508, 45);
    // Has to follow the making of correctionButton_, which it may move to the right.
    CreateRegionVariationEntry(client);
    hourListsButton_ = NamedAt(new QToolButton(client), "hourListsButton", 576, 4, 23, 22);
    hourListsButton_->setText(QStringLiteral("..."));
    // Takes no keyboard focus, so SetTabOrder leaves this button out.
    hourListsButton_->setFocusPolicy(Qt::NoFocus);

    // Needs every widget of the chain to exist already.
    SetTabOrder();
    crossingsGrid_->setFocus();
    // Connected last, so signals sent while the controls are being built do not reach slots that
    // use widgets not yet made.
    ConnectControls();
}

// Puts two widgets on the same rectangle, the editor and the viewer. The viewer starts hidden, and
// a change to the place or size of one has to be made to the other.
void MainWindow::CreateReportArea(QWidget* client) {
    reportEditor_ = NamedAt(new QPlainTextEdit(client), "reportEditor", 4, 232, 593, 209);
    reportEditor_->setLineWrapMode(QPlainTextEdit::NoWrap);
    reportEditor_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    reportEditor_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Without this the Tab key would type a tab into the report and the focus chain would stop
    // here.
    reportEditor_->setTabChangesFocus(true);
    // Takes reportEditor's place while a long report is shown.
    reportViewer_ = NamedAt(new ReportViewer(client), "reportViewer", 4, 232, 593, 209);
    reportViewer_->hide();
}

void MainWindow::CreateRegionVariationEntry(QWidget* client) {
    // 18 is only the starting text. RunCommand and ShowSurveyMap copy the entry's text to the
    // session as it stands, with no check here that it is a number.
    regionVariationEntry_ = NamedAt(new QLineEdit(QStringLiteral("18"), client),
                                    "regionVariationEntry", 476, 4, 25, 21);
    // The entry shows six characters ("1000.5") at the window's font, wider than the layout's 25
    // pixels when need be, with "Расчет" moved right to make room (the "..." button stays).
    regionVariationEntry_->resize(
        std::max(regionVariationEntry_->width(), EntryWidth(*regionVariationEntry_, 6)),
        regionVariationEntry_->height());
    // QRect::right() is left + width - 1. An entry 51 pixels wide ends at 526, so the button moves
    // from 508 to 530 and, being 45 wide, still ends before the "..." button at 576. At the
    // original 25 pixels the sum is 504 and the button stays.
    correctionButton_->move(
        std::max(correctionButton_->x(), regionVariationEntry_->geometry().right() + 4),
        correctionButton_->y());
    regionVariationLabel_ =
        NamedAt(new QLabel(tr("Вариция района"), client), "regionVariationLabel", 424, 4, 43, 26);
    // The label is only 43 pixels wide, so its two words need to break onto separate lines.
    regionVariationLabel_->setWordWrap(true);
    regionVariationLabel_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
}

// Links the widgets pair by pair, so each call relies on the one before it. The order inside the
// navigator, from First to Refresh, is not set here. Both report widgets are in the chain because
// Tab skips whichever is hidden.
void MainWindow::SetTabOrder() {
    QWidget::setTabOrder(crossingsGrid_, navigator_->Button(NavigatorButton::First));
    QWidget::setTabOrder(navigator_->Button(NavigatorButton::Refresh), differencesButton_);
    QWidget::setTabOrder(differencesButton_, reportButton_);
    QWidget::setTabOrder(reportButton_, reportEditor_);
    QWidget::setTabOrder(reportEditor_, reportViewer_);
    QWidget::setTabOrder(reportViewer_, saveButton_);
    QWidget::setTabOrder(saveButton_, correctionButton_);
    QWidget::setTabOrder(correctionButton_, regionVariationEntry_);
}

void MainWindow::ConnectControls() {
    connect(differencesButton_, &QPushButton::clicked, this, &MainWindow::ComputeDifferences);
    connect(reportButton_, &QPushButton::clicked, this, &MainWindow::ReportByControlLine);
    connect(saveButton_, &QPushButton::clicked, this, &MainWindow::SaveReportAs);
    connect(correctionButton_, &QPushButton::clicked, this, &MainWindow::ComputeCorrection);
    connect(hourListsButton_, &QToolButton::clicked, this, &MainWindow::ShowHourLists);
    connect(navigator_, &RecordNavigator::Clicked, this, &MainWindow::PressNavigatorButton);
    // The grid's keys go to the same slot as the navigator's clicks, so both get the same enabled
    // check, confirmation and flush.
    connect(crossingsGrid_, &CrossingsGrid::NavigatorKey, this, &MainWindow::PressNavigatorButton);
    connect(crossingsGrid_, &CrossingsGrid::RecordChanged, this, &MainWindow::GridRecordChanged);
    connect(crossingsGrid_, &CrossingsGrid::Failed, this,
            [this](const QString& message) { ShowFailure(message.toStdString()); });
}

// The texts given to several actions are also used later: their handlers pass them to RunCommand
// as the command's name, and the map's text becomes the title of its message. Changing a caption
// changes those too.
void MainWindow::CreateMenu() {
    QMenuBar* bar = menuBar();
    mainMenu_ = bar->addMenu(tr("Меню"));
    mainMenu_->setObjectName(QStringLiteral("mainMenu"));
    clearAction_ =
        mainMenu_->addAction(tr("Очистить таблицу"), this, &MainWindow::ClearCrossingsTable);
    clearAction_->setObjectName(QStringLiteral("clearAction"));
    aboutAction_ = mainMenu_->addAction(tr("О программе"), this, &MainWindow::ShowAbout);
    aboutAction_->setObjectName(QStringLiteral("aboutAction"));
    plotAction_ = mainMenu_->addAction(tr("График вариации"), this, &MainWindow::ShowVariationPlot);
    plotAction_->setObjectName(QStringLiteral("plotAction"));
    mapAction_ = mainMenu_->addAction(tr("Карта съёмки"), this, &MainWindow::ShowSurveyMap);
    mapAction_->setObjectName(QStringLiteral("mapAction"));
    fileMenu_ = bar->addMenu(tr("Файл"));
    fileMenu_->setObjectName(QStringLiteral("fileMenu"));
    openAction_ = fileMenu_->addAction(tr("Открыть..."), this, &MainWindow::OpenCrossingLines);
    openAction_->setObjectName(QStringLiteral("openAction"));
    writeAction_ = fileMenu_->addAction(tr("Записать в БД"), this, &MainWindow::WriteToDatabase);
    writeAction_->setObjectName(QStringLiteral("writeAction"));
    findCrossingsAction_ =
        fileMenu_->addAction(tr("Найти пересечения..."), this, &MainWindow::FindCrossings);
    findCrossingsAction_->setObjectName(QStringLiteral("findCrossingsAction"));
    levelAction_ = fileMenu_->addAction(tr("Выровнять съёмку..."), this, &MainWindow::LevelSurvey);
    levelAction_->setObjectName(QStringLiteral("levelAction"));
    fileMenu_->addSeparator();
    restoreAction_ = fileMenu_->addAction(tr("Вернуть прежнюю таблицу"), this,
                                          &MainWindow::RestorePreviousCrossings);
    restoreAction_->setObjectName(QStringLiteral("restoreAction"));
}

QStringList MainWindow::OpenFilters() { return {tr("Текст (*.txt)")}; }

// The patterns come from LineDataFilePatterns rather than being listed here, so the filter follows
// that function.
QStringList MainWindow::LineDataFilters() {
    return {tr("Данные галсов (%1)").arg(QString::fromStdString(LineDataFilePatterns(true))),
            tr("All (*.*)")};
}

QStringList MainWindow::SaveFilters() {
    return {tr("Текст (*.txt)"), tr("Word (*.doc)"), tr("All (*.*)")};
}

// For commands that report no progress: wraps them to fit the other overload and gives an empty
// name.
void MainWindow::RunCommand(const std::function<void()>& command) {
    RunCommand(QString(), [&command](Progress&) { command(); });
}

// Runs a command synchronously, from taking in the typed text to showing the failure, so callers
// may capture their locals by reference. A call made while another command is running is dropped,
// which can happen because dialogs opened by a command let further clicks through.
void MainWindow::RunCommand(const QString& name, const std::function<void(Progress&)>& command) {
    if (commandRunning_) return;
    // A cell still being typed into belongs to the table before the command sees it; a text
    // that is not a number has been told and stays in its editor.
    if (!crossingsGrid_->CommitEditor()) return;
    commandRunning_ = true;
    // The commands read the session, not the widgets, so an edited report and the region variation
    // have to be copied before the run.
    reportArea_->TakeFromWidget();
    session_.regionVariation = regionVariationEntry_->text().toStdString();

    CommandOutcome outcome;
    {
        // Lives only in this block, so it is gone before the views are refreshed and the error box
        // opens.
        CommandProgress progress(dialogs_, name, progressTiming_);
        notifier_.BeginCommand(&progress);
        // The namespace is needed because the member functions of the same name hide the free
        // function.
        outcome = kraneol::RunCommand(session_, progress, command);
        // The notifier holds a pointer to progress, so it has to be released before the block
        // ends.
        notifier_.EndCommand();
    }
    // What the command wrote stands on screen before its error box, as it would had the views
    // followed every line.
    RefreshViews();
    if (outcome.failure) ShowFailure(*outcome.failure);
    // Done after RefreshViews, which puts the report text on the widget; the line to go to is in
    // that text.
    if (outcome.failingLine) reportArea_->PutCursorOnLine(*outcome.failingLine);
    // Cleared last, so a command asked for while the error box is open is still dropped.
    commandRunning_ = false;
}

void MainWindow::ShowFailure(std::string_view message) { ShowErrorBox(dialogs_, message); }

// Brings the widgets in line with the session after a command, whether it succeeded or failed.
void MainWindow::RefreshViews() {
    reportArea_->PutOnWidget();
    crossingsGrid_->ResetToTable();
    UpdateNavigator();
    if (hourListsWindow_) hourListsWindow_->Refresh();
}

void MainWindow::UpdateNavigator() { navigator_->UpdateButtons(session_.tables.crossings); }

void MainWindow::GridRecordChanged() {
    // Only a table in the Browse state is flushed; a record still being edited or inserted is left
    // alone.
    Table& table = session_.tables.crossings;
    // A record the grid stored on leaving its row goes to the file at once.
    if (table.Active() && table.State() == TableState::Browse) {
        try {
            table.Flush();
        } catch (const std::exception& error) {
            // Copied out because the exception is gone by the time the queued call runs.
            const std::string message = error.what();
            // Shown once the grid's own handling of the move is over.
            QMetaObject::invokeMethod(
                this, [this, message] { ShowFailure(message); }, Qt::QueuedConnection);
        }
    }
    UpdateNavigator();
}

// Applies a navigator button to the crossings table without going through RunCommand, so it does
// its own commit, flush, refresh and failure message. The button's state is checked first because
// the grid's keys also arrive here.
void MainWindow::PressNavigatorButton(NavigatorButton button) {
    if (!NavigatorButtonEnabled(session_.tables.crossings, button)) return;
    // Cancel and Refresh discard what is being typed, so the text must not be stored first; the
    // other buttons act on the record with the text in it.
    if (button == NavigatorButton::Cancel || button == NavigatorButton::Refresh) {
        crossingsGrid_->RevertEditor();
    } else {
        crossingsGrid_->CommitEditor();
    }
    if (button == NavigatorButton::Delete &&
        !dialogs_.Confirm(tr("Confirm"), tr("Delete record?"))) {
        return;
    }
    // Kept until the grid and navigator have been synchronised, so the error box opens over the
    // table's actual state.
    std::string failure;
    try {
        ApplyNavigatorButton(session_.tables.crossings, button);
        // Writes the change to the file at once instead of waiting for the next command.
        session_.tables.crossings.Flush();
    } catch (const std::exception& error) {
        failure = error.what();
    }
    crossingsGrid_->SyncToTable();
    UpdateNavigator();
    if (!failure.empty()) ShowFailure(failure);
}

// Serves both a hidden window and one already open behind others: show alone would not bring the
// latter to the front.
void MainWindow::ShowWindow(QWidget& window) {
    window.show();
    window.raise();
    window.activateWindow();
}

void MainWindow::ComputeDifferences() {
    RunCommand(differencesButton_->text(), [this](Progress& progress) {
        CrossingDifferences(session_.tables, session_.regionVariation, notifier_, progress);
    });
}

void MainWindow::ReportByControlLine() {
    RunCommand(reportButton_->text(), [this](Progress& progress) {
        ControlLineReport(session_.tables, session_.report, progress);
    });
}

// The dialog opens inside the command, after the edited text has gone into the session, so the
// file gets the report as it stands on screen. If no name is chosen, nothing is saved and the
// command ends normally.
void MainWindow::SaveReportAs() {
    RunCommand(saveButton_->text(), [this](Progress& progress) {
        if (const auto path = dialogs_.GetSaveFileName(SaveFilters())) {
            SaveReport(session_.report, *path, SessionKeptFiles(session_), progress);
        }
    });
}

void MainWindow::ComputeCorrection() {
    // The plot shows the last run that completed: a run that fails leaves nothing to show.
    RunCommand(correctionButton_->text(), [this](Progress& progress) {
        plotWindow_->SetData(std::nullopt);
        const CorrectionRun& run = CorrectSession(session_, progress);
        // Collected within the same command, from the run and the tables as the correction has
        // left them.
        plotWindow_->SetData(CollectVariationPlotData(run, session_.tables));
    });
}

void MainWindow::ShowHourLists() { ShowWindow(*hourListsWindow_); }

// The question is asked inside the command, so an answer of no still ends in an ordinary refresh
// of the views, with the records kept.
void MainWindow::ClearCrossingsTable() {
    RunCommand([this] {
        if (dialogs_.AskYesNo(tr("Information"), tr("Хотите очистить все записи?"))) {
            ClearCrossings(session_.tables);
        }
    });
}

void MainWindow::ShowAbout() { ShowWindow(*aboutWindow_); }

void MainWindow::ShowVariationPlot() { ShowWindow(*plotWindow_); }

// Collects the map afresh from the session at each call, so the window does not show data from
// before the last change. Without a survey it shows a message and leaves the map window as it is.
void MainWindow::ShowSurveyMap() {
    if (!session_.Survey()) {
        dialogs_.ShowMessage(mapAction_->text(), SurveyMapWindow::NoSurveyText());
        return;
    }
    // This does not go through RunCommand, so the entry's text has to be copied to the session
    // here.
    session_.regionVariation = regionVariationEntry_->text().toStdString();
    try {
        SurveyMapData data =
            CollectSurveyMapData(session_.Survey(), session_.CrossingsAfterLevelling(), session_);
        // The levelling's name is added separately, as CollectSurveyMapData is not given it on its
        // own.
        data.levelledBy = session_.LevellingName();
        mapWindow_->SetData(std::move(data));
    } catch (const std::exception& error) {
        // No map of a survey that is no longer the session's.
        mapWindow_->ClearData();
        ShowFailure(error.what());
        return;
    }
    ShowWindow(*mapWindow_);
}

void MainWindow::OpenCrossingLines() {
    RunCommand(openAction_->text(), [this](Progress& progress) {
        if (const auto path = dialogs_.GetOpenFileName(OpenFilters())) {
            kraneol::OpenCrossingLines(*path, session_.report, progress);
        }
    });
}

// Works from the session's report lines, which RunCommand has just taken from the widget, so edits
// made by hand are written too.
void MainWindow::WriteToDatabase() {
    RunCommand(writeAction_->text(), [this](Progress& progress) {
        WriteCrossingLines(session_.report, session_.tables, progress, session_.SurveyLineNames());
    });
}

// Gives the lines found the number format of the tables; the other options keep their defaults.
CrossingLinesOptions MainWindow::SessionCrossingOptions() const {
    CrossingLinesOptions options;
    options.numberFormat = session_.tables.Format();
    return options;
}

void MainWindow::FindCrossings() {
    // Holding the old survey keeps it alive, so a new one cannot be placed at the same address and
    // the comparison of pointers below is reliable.
    const std::shared_ptr<const LineSurvey> before = session_.Survey();
    RunCommand(findCrossingsAction_->text(), [this](Progress& progress) {
        if (const auto path = dialogs_.GetOpenFileName(LineDataFilters()))
            FindSessionCrossingLines(session_, *path, SessionCrossingOptions(), notifier_,
                                     progress);
    });
    // Tests whether the session's survey has changed, not whether the command succeeded. After a
    // cancelled dialog the pointer is the same and no summary appears.
    if (const auto survey = session_.Survey(); survey != nullptr && survey != before)
        ShowLineDataSummary(*survey);
    UpdateSurveyMap();
}

void MainWindow::ShowLineDataSummary(const LineSurvey& survey) {
    QStringList lines;
    for (const std::string& line : LineDataSummary(PathText(survey.file.filename()), survey.data,
                                                   survey.description, session_.tables.Format()))
        lines.append(QString::fromStdString(line));
    dialogs_.ShowMessage(tr("Данные линий"), lines.join(QLatin1Char('\n')));
}

// Asks for the choice before the command starts, so cancelling touches neither the session nor the
// views. When all levellings are compared, only the base of the request is used.
void MainWindow::LevelSurvey() {
    const auto choice = dialogs_.AskLevelling();
    if (!choice) return;
    RunCommand(levelAction_->text(), [&](Progress& progress) {
        if (choice->compareAll)
            CompareLevellings(session_, progress, choice->request.base);
        else
            kraneol::LevelSurvey(session_, choice->request, progress);
    });
    UpdateSurveyMap();
}

// Takes a request that is already complete, from the map window, so no dialog is shown; otherwise
// it follows the same path as LevelSurvey.
void MainWindow::LevelSurveyAgain(const LevellingRequest& request) {
    RunCommand(levelAction_->text(),
               [&](Progress& progress) { kraneol::LevelSurvey(session_, request, progress); });
    UpdateSurveyMap();
}

// A visible map is collected again at once. A hidden one is only emptied, which spares the work
// and loses nothing, since ShowSurveyMap collects the data anew before showing it.
void MainWindow::UpdateSurveyMap() {
    if (mapWindow_->isVisible())
        ShowSurveyMap();
    else
        mapWindow_->ClearData();
}

void MainWindow::RestorePreviousCrossings() {
    RunCommand([this] {
        // Counted before asking because the question quotes both numbers. An exception here ends
        // the command before anything is asked or restored.
        const PreviousTableCounts counts = CountPreviousTable(session_.tables);
        if (dialogs_.AskQuestion(tr("Вернуть прежнюю таблицу"), RestoreQuestion(counts), tr("&Да"),
                                 tr("&Нет")))
            RestorePreviousTable(session_.tables);
    });
}

// Runs as a command, so the grid, navigator and report are refreshed once the tables are open.
void MainWindow::OpenTables() {
    RunCommand([this] { session_.tables.OpenAll(); });
}

void MainWindow::CloseTables() {
    // A text that is not a number cannot be stored: it goes with the window, the tables close.
    if (!crossingsGrid_->CommitEditor()) crossingsGrid_->RevertEditor();
    // RunCommand commits the editor again and gives up if that fails. The revert above is
    // therefore needed: without it, text that is not a number would keep the tables from being
    // closed.
    RunCommand([this] { session_.tables.CloseAll(); });
}

// Closes the tables first, while the grid and the dialogs can still be used, and then hides the
// secondary windows, which are separate and would otherwise stay on screen.
void MainWindow::closeEvent(QCloseEvent* event) {
    CloseTables();
    // The other windows go with the main one.
    if (hourListsWindow_) hourListsWindow_->hide();
    if (aboutWindow_) aboutWindow_->hide();
    if (plotWindow_) plotWindow_->hide();
    if (mapWindow_) mapWindow_->hide();
    event->accept();
}

// Follows a change of the system locale while the program runs: the tables take the new number
// format and the grid's cells are repainted with it. The report text is not rewritten here.
void MainWindow::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LocaleChange) {
        session_.tables.SetNumberFormat(LocaleNumberFormat());
        crossingsGrid_->viewport()->update();
    }
    // Every event goes on to the base class, including the locale change handled above.
    QMainWindow::changeEvent(event);
}

}  // namespace kraneol
