#include "main_window.h"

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

#include "about_window.h"
#include "checks/control_line_report.h"
#include "checks/crossing_differences.h"
#include "correction/variation_correction.h"
#include "crossings_grid.h"
#include "data/failure.h"
#include "dbf/dbf.h"
#include "dialogs.h"
#include "error_box.h"
#include "exchange/find_crossing_lines.h"
#include "exchange/write_crossing_lines.h"
#include "exchange/open_crossing_lines.h"
#include "exchange/save_report.h"
#include "hour_lists_window.h"
#include "menu_bar_keys.h"
#include "plot/variation_plot_data.h"
#include "report_area.h"
#include "report_viewer.h"
#include "variation_plot_window.h"
#include "window_font.h"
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
    return text + 2 * frame + kTextMargins;
}

}  // namespace

MainWindow::MainWindow(const std::filesystem::path& databaseDirectory, Dialogs& dialogs,
                       QWidget* parent)
    : QMainWindow(parent),
      dialogs_(dialogs),
      session_(databaseDirectory),
      notifier_(dialogs, [this] { crossingsGrid->ShowTableRecord(); }) {
    setObjectName(QStringLiteral("mainWindow"));
    setWindowTitle(QStringLiteral("Кранеоль"));
    setFont(WindowFont());
    session_.tables.SetNumberFormat(LocaleNumberFormat());
    CreateControls();
    CreateMenu();
    new MenuBarKeys(*this);
    reportArea_ = std::make_unique<ReportArea>(*reportEditor, *reportViewer, session_.report);
    PlaceWindow(*this, QSize(608, 504), std::nullopt);

    OpenTables();
    hourListsWindow_ = std::make_unique<HourListsWindow>(session_.hours);
    aboutWindow_ = std::make_unique<AboutWindow>();
    plotWindow_ = std::make_unique<VariationPlotWindow>(dialogs_);
}

MainWindow::~MainWindow() {
    // The grid reads crossings and the report area writes the report lines: both go before the
    // members.
    delete takeCentralWidget();
}

void MainWindow::CreateControls() {
    auto* client = new QWidget(this);
    client->setObjectName(QStringLiteral("ClientArea"));
    setCentralWidget(client);

    crossingsGrid = Place(new CrossingsGrid(session_.tables.crossings, client), "crossingsGrid", 0,
                          32, 597, 197);
    navigator = Place(new RecordNavigator(client), "navigator", 4, 4, 240, 25);
    differencesButton =
        MakeButton(client, "differencesButton", QStringLiteral("РазностьМПЗ"),
                   QStringLiteral("Вычисляет разницу между значениями МП"), 248, 81);
    reportButton =
        MakeButton(client, "reportButton", QStringLiteral("Отчет"),
                   QStringLiteral("Выводит отчет в Тектовое поле по галсам и считает сумму "
                                  "разностей должна равна 0 "),
                   332, 33);
    CreateReportArea(client);
    saveButton = MakeButton(client, "saveButton", QStringLiteral("Save..."),
                            QStringLiteral("Сохраняет нижнее поле в текстовой файл"), 368, 41);
    correctionButton =
        MakeButton(client, "correctionButton", QStringLiteral("Расчет"),
                   QStringLiteral("Расставляет поправки во временные интервалы Расчет сред "
                                  "знач в интервале дисперсий исправляет поправками "
                                  "значениями и расчитывает точности на галсе до и после"),
                   508, 45);
    CreateRegionVariationEntry(client);
    hourListsButton = Place(new QToolButton(client), "hourListsButton", 576, 4, 23, 22);
    hourListsButton->setText(QStringLiteral("..."));
    hourListsButton->setFocusPolicy(Qt::NoFocus);

    SetTabOrder();
    crossingsGrid->setFocus();
    ConnectControls();
}

void MainWindow::CreateReportArea(QWidget* client) {
    reportEditor = Place(new QPlainTextEdit(client), "reportEditor", 4, 232, 593, 209);
    reportEditor->setLineWrapMode(QPlainTextEdit::NoWrap);
    reportEditor->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    reportEditor->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    reportEditor->setTabChangesFocus(true);
    // Takes reportEditor's place while a long report is shown.
    reportViewer = Place(new ReportViewer(client), "reportViewer", 4, 232, 593, 209);
    reportViewer->hide();
}

void MainWindow::CreateRegionVariationEntry(QWidget* client) {
    regionVariationEntry =
        Place(new QLineEdit(QStringLiteral("18"), client), "regionVariationEntry", 476, 4, 25, 21);
    // The entry shows six characters ("1000.5") at the window's font, wider than the layout's 25
    // pixels when need be, with "Расчет" moved right to make room (the "..." button stays).
    regionVariationEntry->resize(
        std::max(regionVariationEntry->width(), EntryWidth(*regionVariationEntry, 6)),
        regionVariationEntry->height());
    correctionButton->move(
        std::max(correctionButton->x(), regionVariationEntry->geometry().right() + 4),
        correctionButton->y());
    regionVariationLabel = Place(new QLabel(QStringLiteral("Вариция района"), client),
                                 "regionVariationLabel", 424, 4, 43, 26);
    regionVariationLabel->setWordWrap(true);
    regionVariationLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
}

void MainWindow::SetTabOrder() {
    QWidget::setTabOrder(crossingsGrid, navigator->Button(NavigatorButton::First));
    QWidget::setTabOrder(navigator->Button(NavigatorButton::Refresh), differencesButton);
    QWidget::setTabOrder(differencesButton, reportButton);
    QWidget::setTabOrder(reportButton, reportEditor);
    QWidget::setTabOrder(reportEditor, reportViewer);
    QWidget::setTabOrder(reportViewer, saveButton);
    QWidget::setTabOrder(saveButton, correctionButton);
    QWidget::setTabOrder(correctionButton, regionVariationEntry);
}

void MainWindow::ConnectControls() {
    connect(differencesButton, &QPushButton::clicked, this, &MainWindow::ComputeDifferences);
    connect(reportButton, &QPushButton::clicked, this, &MainWindow::ReportByControlLine);
    connect(saveButton, &QPushButton::clicked, this, &MainWindow::SaveReportAs);
    connect(correctionButton, &QPushButton::clicked, this, &MainWindow::ComputeCorrection);
    connect(hourListsButton, &QToolButton::clicked, this, &MainWindow::ShowHourLists);
    connect(navigator, &RecordNavigator::Clicked, this, &MainWindow::PressNavigatorButton);
    connect(crossingsGrid, &CrossingsGrid::NavigatorKey, this, &MainWindow::PressNavigatorButton);
    connect(crossingsGrid, &CrossingsGrid::RecordChanged, this, &MainWindow::GridRecordChanged);
    connect(crossingsGrid, &CrossingsGrid::Failed, this,
            [this](const QString& message) { ShowFailure(message.toStdString()); });
}

void MainWindow::CreateMenu() {
    QMenuBar* bar = menuBar();
    mainMenu = bar->addMenu(QStringLiteral("Меню"));
    mainMenu->setObjectName(QStringLiteral("mainMenu"));
    clearAction = mainMenu->addAction(QStringLiteral("Очистить таблицу"), this,
                                      &MainWindow::ClearCrossingsTable);
    clearAction->setObjectName(QStringLiteral("clearAction"));
    aboutAction = mainMenu->addAction(QStringLiteral("О программе"), this, &MainWindow::ShowAbout);
    aboutAction->setObjectName(QStringLiteral("aboutAction"));
    plotAction = mainMenu->addAction(QStringLiteral("График вариации"), this,
                                     &MainWindow::ShowVariationPlot);
    plotAction->setObjectName(QStringLiteral("plotAction"));
    fileMenu = bar->addMenu(QStringLiteral("Файл"));
    fileMenu->setObjectName(QStringLiteral("fileMenu"));
    openAction =
        fileMenu->addAction(QStringLiteral("Открыть..."), this, &MainWindow::OpenCrossingLines);
    openAction->setObjectName(QStringLiteral("openAction"));
    writeAction =
        fileMenu->addAction(QStringLiteral("Записать в БД"), this, &MainWindow::WriteToDatabase);
    writeAction->setObjectName(QStringLiteral("writeAction"));
    findCrossingsAction = fileMenu->addAction(QStringLiteral("Найти пересечения..."), this,
                                              &MainWindow::FindCrossings);
    findCrossingsAction->setObjectName(QStringLiteral("findCrossingsAction"));
}

QStringList MainWindow::OpenFilters() { return {QStringLiteral("Текст (*.txt)")}; }

QStringList MainWindow::LineDataFilters() {
    return {QStringLiteral("Данные галсов (*.xyz *.csv *.txt)"), QStringLiteral("All (*.*)")};
}

QStringList MainWindow::SaveFilters() {
    return {QStringLiteral("Текст (*.txt)"), QStringLiteral("Word (*.doc)"),
            QStringLiteral("All (*.*)")};
}

void MainWindow::RunCommand(const std::function<void()>& command) {
    RunCommand(QString(), [&command](Progress&) { command(); });
}

void MainWindow::RunCommand(const QString& name, const std::function<void(Progress&)>& command) {
    if (commandRunning_) return;
    // A cell still being typed into belongs to the table before the command sees it; a text
    // that is not a number has been told and stays in its editor.
    if (!crossingsGrid->CommitEditor()) return;
    commandRunning_ = true;
    reportArea_->TakeFromWidget();
    session_.regionVariation = regionVariationEntry->text().toStdString();

    std::vector<std::string> failures;
    std::optional<std::size_t> failedLine;
    bool cancelled = false;
    {
        CommandProgress progress(dialogs_, name, progressTiming_);
        notifier_.BeginCommand(&progress);
        try {
            StoreUserEdit();
            command(progress);
        } catch (const CommandCancelled&) {
            cancelled = true;
        } catch (const ImportLineError& error) {
            failures.emplace_back(error.what());
            failedLine = error.line();
        } catch (const std::exception& error) {
            failures.emplace_back(error.what());
        }
        notifier_.EndCommand();
    }
    try {
        // A failed command leaves no half-filled record behind for a later move to post. The
        // user's own edit was stored before the command began, so this drops only the
        // command's own.
        if (cancelled || !failures.empty()) session_.tables.DropPending();
        session_.tables.Flush();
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
    if (failedLine) reportArea_->PutCursorOnLine(*failedLine);
    commandRunning_ = false;
}

void MainWindow::StoreUserEdit() {
    Table& table = session_.tables.crossings;
    if (!table.Active()) return;
    const TableState state = table.State();
    // Staying on the record is a move: the record is stored if a field was set, else dropped.
    if (state == TableState::Edit || state == TableState::Insert) table.MoveTo(table.RecNo());
}

void MainWindow::ShowFailure(std::string_view message) { ShowErrorBox(dialogs_, message); }

void MainWindow::RefreshViews() {
    reportArea_->PutOnWidget();
    crossingsGrid->ResetToTable();
    UpdateNavigator();
    if (hourListsWindow_) hourListsWindow_->Refresh();
}

void MainWindow::UpdateNavigator() { navigator->UpdateButtons(session_.tables.crossings); }

void MainWindow::GridRecordChanged() {
    Table& table = session_.tables.crossings;
    // A record the grid stored on leaving its row goes to the file at once.
    if (table.Active() && table.State() == TableState::Browse) {
        try {
            table.Flush();
        } catch (const std::exception& error) {
            const std::string message = error.what();
            // Shown once the grid's own handling of the move is over.
            QMetaObject::invokeMethod(
                this, [this, message] { ShowFailure(message); }, Qt::QueuedConnection);
        }
    }
    UpdateNavigator();
}

void MainWindow::PressNavigatorButton(NavigatorButton button) {
    if (!NavigatorButtonEnabled(session_.tables.crossings, button)) return;
    if (button == NavigatorButton::Cancel || button == NavigatorButton::Refresh) {
        crossingsGrid->RevertEditor();
    } else {
        crossingsGrid->CommitEditor();
    }
    if (button == NavigatorButton::Delete &&
        !dialogs_.Confirm(QStringLiteral("Confirm"), QStringLiteral("Delete record?"))) {
        return;
    }
    std::string failure;
    try {
        ApplyNavigatorButton(session_.tables.crossings, button);
        session_.tables.crossings.Flush();
    } catch (const std::exception& error) {
        failure = error.what();
    }
    crossingsGrid->SyncToTable();
    UpdateNavigator();
    if (!failure.empty()) ShowFailure(failure);
}

void MainWindow::ShowWindow(QWidget& window) {
    window.show();
    window.raise();
    window.activateWindow();
}

void MainWindow::ComputeDifferences() {
    RunCommand(differencesButton->text(), [this](Progress& progress) {
        CrossingDifferences(session_.tables, session_.regionVariation, notifier_, progress);
    });
}

void MainWindow::ReportByControlLine() {
    RunCommand(reportButton->text(), [this](Progress& progress) {
        ControlLineReport(session_.tables, session_.report, progress);
    });
}

void MainWindow::SaveReportAs() {
    RunCommand(saveButton->text(), [this](Progress& progress) {
        if (const auto path = dialogs_.GetSaveFileName(SaveFilters())) {
            SaveReport(session_.report, *path, progress);
        }
    });
}

void MainWindow::ComputeCorrection() {
    // The plot shows the last run that completed: a run that fails leaves nothing to show.
    RunCommand(correctionButton->text(), [this](Progress& progress) {
        plotWindow_->SetData(std::nullopt);
        CorrectionRun run;
        VariationCorrection(session_.tables, session_.hours, session_.report,
                            session_.regionVariation, &run, progress);
        plotWindow_->SetData(CollectVariationPlotData(run, session_.tables));
    });
}

void MainWindow::ShowHourLists() { ShowWindow(*hourListsWindow_); }

void MainWindow::ClearCrossingsTable() {
    RunCommand([this] {
        if (dialogs_.AskYesNo(QStringLiteral("Information"),
                              QStringLiteral("Хотите очистить все записи?"))) {
            ClearCrossings(session_.tables);
        }
    });
}

void MainWindow::ShowAbout() { ShowWindow(*aboutWindow_); }

void MainWindow::ShowVariationPlot() { ShowWindow(*plotWindow_); }

void MainWindow::OpenCrossingLines() {
    RunCommand([this] {
        if (const auto path = dialogs_.GetOpenFileName(OpenFilters())) {
            kraneol::OpenCrossingLines(*path, session_.report);
        }
    });
}

void MainWindow::WriteToDatabase() {
    RunCommand(writeAction->text(), [this](Progress& progress) {
        WriteCrossingLines(session_.report, session_.tables, progress);
    });
}

CrossingLinesOptions MainWindow::SessionCrossingOptions() const {
    CrossingLinesOptions options;
    options.numberFormat = session_.tables.Format();
    return options;
}

void MainWindow::FindCrossings() {
    RunCommand([this] {
        if (const auto path = dialogs_.GetOpenFileName(LineDataFilters()))
            FindCrossingLines(*path, SessionCrossingOptions(), session_.report, notifier_);
    });
}

void MainWindow::OpenTables() {
    RunCommand([this] { session_.tables.OpenAll(); });
}

void MainWindow::CloseTables() {
    // A text that is not a number cannot be stored: it goes with the window, the tables close.
    if (!crossingsGrid->CommitEditor()) crossingsGrid->RevertEditor();
    RunCommand([this] { session_.tables.CloseAll(); });
}

void MainWindow::closeEvent(QCloseEvent* event) {
    CloseTables();
    // The other windows go with the main one.
    if (hourListsWindow_) hourListsWindow_->hide();
    if (aboutWindow_) aboutWindow_->hide();
    if (plotWindow_) plotWindow_->hide();
    event->accept();
}

void MainWindow::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LocaleChange) {
        session_.tables.SetNumberFormat(LocaleNumberFormat());
        crossingsGrid->viewport()->update();
    }
    QMainWindow::changeEvent(event);
}

}  // namespace kraneol
