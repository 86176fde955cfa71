#include "form1.h"

#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <exception>
#include <optional>
#include <string>
#include <vector>

#include "checks/control_line_report.h"
#include "checks/crossing_differences.h"
#include "correction/variation_correction.h"
#include "crossings_grid.h"
#include "data/failure.h"
#include "data/number_text.h"
#include "dialogs.h"
#include "error_box.h"
#include "exchange/import_lines.h"
#include "exchange/load_text.h"
#include "exchange/save_report.h"
#include "form2.h"
#include "form3.h"
#include "form_font.h"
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

}  // namespace

TForm1::TForm1(const std::filesystem::path& databaseDirectory, Dialogs& dialogs, QWidget* parent)
    : QMainWindow(parent), dialogs_(dialogs), tables_(databaseDirectory), notifier_(dialogs) {
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Кранеоль"));
    setFont(FormFont());
    CreateControls();
    CreateMenu();
    reportArea_ = std::make_unique<ReportArea>(*Memo1, *Memo1View, report_);
    PlaceWindow(*this, QSize(608, 504), std::nullopt);

    FormCreate();
    form2_ = std::make_unique<TForm2>();
    form3_ = std::make_unique<TForm3>();
    plotWindow_ = std::make_unique<VariationPlotWindow>(dialogs_);
}

TForm1::~TForm1() {
    // The grid reads Table1 and the report area writes report_: both go before the members.
    delete takeCentralWidget();
}

void TForm1::CreateControls() {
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
    Label1 = Place(new QLabel(QStringLiteral("Вариция района"), client), "Label1", 424, 4, 43, 26);
    Label1->setWordWrap(true);
    Label1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    SpeedButton1 = Place(new QToolButton(client), "SpeedButton1", 576, 4, 23, 22);
    SpeedButton1->setText(QStringLiteral("..."));
    SpeedButton1->setFocusPolicy(Qt::NoFocus);

    QWidget::setTabOrder(DBGrid1, DBNavigator1->Button(NavigatorButton::First));
    QWidget::setTabOrder(DBNavigator1->Button(NavigatorButton::Refresh), Button1);
    QWidget::setTabOrder(Button1, Button2);
    QWidget::setTabOrder(Button2, Memo1);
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
}

QStringList TForm1::OpenFilters() { return {QStringLiteral("Текст (*.txt)")}; }

QStringList TForm1::SaveFilters() {
    return {QStringLiteral("Текст (*.txt)"), QStringLiteral("Word (*.doc)"),
            QStringLiteral("All (*.*)")};
}

void TForm1::RunCommand(const std::function<void()>& command) {
    // A cell still being typed into belongs to the table before the command sees it.
    DBGrid1->CommitEditor();
    reportArea_->TakeFromWidget();

    std::vector<std::string> failures;
    std::optional<std::size_t> failedLine;
    try {
        command();
    } catch (const ImportLineError& error) {
        failures.emplace_back(error.what());
        failedLine = error.line();
    } catch (const std::exception& error) {
        failures.emplace_back(error.what());
    }
    try {
        // A failed command leaves no half-filled record behind for a later move to post.
        if (!failures.empty()) tables_.DropPending();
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
    if (failedLine) reportArea_->PutCursorOnLine(*failedLine);
}

void TForm1::ShowFailure(std::string_view message) { ShowErrorBox(dialogs_, message); }

void TForm1::RefreshViews() {
    reportArea_->PutOnWidget();
    DBGrid1->ResetToTable();
    UpdateNavigator();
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
            const std::string message = error.what();
            // Shown once the grid's own handling of the move is over.
            QMetaObject::invokeMethod(
                this, [this, message] { ShowFailure(message); }, Qt::QueuedConnection);
        }
    }
    UpdateNavigator();
}

void TForm1::NavigatorClick(NavigatorButton button) {
    if (!NavigatorButtonEnabled(tables_.Table1, button)) return;
    if (button == NavigatorButton::Cancel || button == NavigatorButton::Refresh) {
        DBGrid1->RevertEditor();
    } else {
        DBGrid1->CommitEditor();
    }
    if (button == NavigatorButton::Delete &&
        !dialogs_.Confirm(QStringLiteral("Confirm"), QStringLiteral("Delete record?"))) {
        return;
    }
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

void TForm1::ShowWindow(QWidget& window) {
    window.show();
    window.raise();
    window.activateWindow();
}

void TForm1::Button1Click() {
    RunCommand([this] { CrossingDifferences(tables_, Edit1->text().toStdString(), notifier_); });
}

void TForm1::Button2Click() {
    RunCommand([this] { ControlLineReport(tables_, report_); });
}

void TForm1::Button3Click() {
    RunCommand([this] {
        if (const auto path = dialogs_.GetSaveFileName(SaveFilters())) SaveReport(report_, *path);
    });
}

void TForm1::Button6Click() {
    // The plot shows the last run that completed: a run that fails leaves nothing to show.
    plotWindow_->SetData(std::nullopt);
    RunCommand([this] {
        CorrectionRun run;
        VariationCorrection(tables_, form2_->Hours(), report_, Edit1->text().toStdString(), &run);
        plotWindow_->SetData(CollectVariationPlotData(run, tables_));
    });
}

void TForm1::SpeedButton1Click() { ShowWindow(*form2_); }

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

void TForm1::N5Click() {
    RunCommand([this] {
        if (const auto path = dialogs_.GetOpenFileName(OpenFilters())) {
            LoadCrossingLines(*path, report_);
        }
    });
}

void TForm1::N6Click() {
    RunCommand([this] { WriteCrossingLines(report_, tables_); });
}

void TForm1::FormCreate() {
    RunCommand([this] { tables_.OpenAll(); });
}

void TForm1::FormClose() {
    RunCommand([this] { tables_.CloseAll(); });
}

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
        DBGrid1->viewport()->update();
    }
    QMainWindow::changeEvent(event);
}

}  // namespace kraneol
