#include "survey_map_window.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QDockWidget>
#include <QFontDatabase>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSettings>
#include <QToolBar>
#include <QVBoxLayout>
#include <cmath>
#include <exception>

#include "crossover/line_data.h"
#include "data/hour_count.h"
#include "dialogs.h"
#include "error_box.h"
#include "levelling/survey_session.h"
#include "survey_map_view.h"
#include "survey_value_text.h"
#include "variation_plot_window.h"
#include "window_font.h"
#include "window_placement.h"

namespace kraneol {
namespace {

// The settings' keys of the workspace.
const QString kGeometryKey = QStringLiteral("workspace/geometry");
const QString kStateKey = QStringLiteral("workspace/state");
const QString kAfterAloneKey = QStringLiteral("workspace/afterAlone");
// Bumped when the panes change, so that a layout of other panes is not put back.
constexpr int kLayoutVersion = 1;

QDockWidget* AddDock(QMainWindow& window, const QString& title, const QString& name,
                     QWidget* content, Qt::DockWidgetArea area) {
    auto* dock = new QDockWidget(title, &window);
    dock->setObjectName(name);
    dock->setWidget(content);
    window.addDockWidget(area, dock);
    return dock;
}

}  // namespace

QString SurveyMapWindow::NoSurveyText() {
    return tr("Карты нет: сначала найдите пересечения в данных галсов (\"Найти пересечения...\")");
}

QString SurveyMapWindow::CrossingText(const MapCrossing& c, bool levelled, NumberFormat format) {
    QString text =
        tr("Контрольный галс %1, галс %2; время %3 и %4; отсчёты %5 и %6 нТл; "
           "невязка до выравнивания %7 нТл")
            .arg(LineName(c.controlLine), LineName(c.surveyLine), ClockText(c.controlTime),
                 ClockText(c.surveyTime), ValueText(c.controlReading, format),
                 ValueText(c.surveyReading, format), ValueText(c.before, format));
    if (levelled) text += tr(", после %1 нТл").arg(ValueText(c.after, format));
    return text;
}

SurveyMapWindow::SurveyMapWindow(Dialogs& dialogs, const SurveySession& session, QWidget* parent)
    : QMainWindow(parent, Qt::Window), dialogs_(dialogs), session_(session) {
    setObjectName(QStringLiteral("surveyMapWindow"));
    setWindowTitle(SurveyMapTitle());
    setFont(WindowFont());
    setAttribute(Qt::WA_QuitOnClose, false);
    setDockNestingEnabled(true);

    auto* centre = new QWidget(this);
    mapView = new SurveyMapView(centre);

    fitButton = new QPushButton(tr("Вся съёмка"), this);
    fitButton->setObjectName(QStringLiteral("fitButton"));
    fitButton->setToolTip(tr("Показывает всю съёмку (Home)"));
    fitButton->setShortcut(Qt::Key_Home);
    fitButton->setAutoDefault(false);
    connect(fitButton, &QPushButton::clicked, mapView, &SurveyMapView::FitWhole);

    afterAloneCheck = new QCheckBox(tr("Только после выравнивания"), this);
    afterAloneCheck->setObjectName(QStringLiteral("afterAloneCheck"));
    connect(afterAloneCheck, &QCheckBox::toggled, this, [this] { mapView->SetPanels(Panels()); });

    saveButton = new QPushButton(tr("Сохранить..."), this);
    saveButton->setObjectName(QStringLiteral("saveButton"));
    saveButton->setToolTip(tr("Сохраняет карту всей съёмки в файл PNG или SVG"));
    saveButton->setAutoDefault(false);
    connect(saveButton, &QPushButton::clicked, this, &SurveyMapWindow::SavePicture);

    hoverLabel = new QLabel(centre);
    hoverLabel->setObjectName(QStringLiteral("hoverLabel"));
    hoverLabel->setWordWrap(true);
    hoverLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    connect(mapView, &SurveyMapView::CrossingHovered, this, &SurveyMapWindow::ShowCrossing);

    mapToolBar = addToolBar(tr("Карта"));
    mapToolBar->setObjectName(QStringLiteral("mapToolBar"));
    mapToolBar->addWidget(fitButton);
    mapToolBar->addWidget(afterAloneCheck);
    mapToolBar->addWidget(saveButton);

    auto* layout = new QVBoxLayout(centre);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(mapView, 1);
    layout->addWidget(hoverLabel);
    setCentralWidget(centre);

    // Fixed pitch, so that the columns of the report's tables line up.
    reportView = new QPlainTextEdit(this);
    reportView->setObjectName(QStringLiteral("reportView"));
    reportView->setReadOnly(true);
    reportView->setLineWrapMode(QPlainTextEdit::NoWrap);
    reportView->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    reportDock = AddDock(*this, tr("Отчёт выравнивания"), QStringLiteral("reportDock"), reportView,
                         Qt::BottomDockWidgetArea);

    PlaceWindow(*this, QSize(1200, 760), std::nullopt);
    QSettings settings(QStringLiteral("Kelmaro"), QStringLiteral("Kraneol"));
    RestoreLayout(settings);
}

void SurveyMapWindow::SaveLayout(QSettings& settings) const {
    settings.setValue(kGeometryKey, saveGeometry());
    settings.setValue(kStateKey, saveState(kLayoutVersion));
    settings.setValue(kAfterAloneKey, afterAloneCheck->isChecked());
}

void SurveyMapWindow::RestoreLayout(QSettings& settings) {
    const QByteArray geometry = settings.value(kGeometryKey).toByteArray();
    if (!geometry.isEmpty()) restoreGeometry(geometry);
    const QByteArray state = settings.value(kStateKey).toByteArray();
    if (!state.isEmpty()) restoreState(state, kLayoutVersion);
    afterAloneCheck->setChecked(settings.value(kAfterAloneKey, false).toBool());
}

void SurveyMapWindow::closeEvent(QCloseEvent* event) {
    QSettings settings(QStringLiteral("Kelmaro"), QStringLiteral("Kraneol"));
    SaveLayout(settings);
    QMainWindow::closeEvent(event);
}

SurveyMapWindow::~SurveyMapWindow() {
    // The view points into map_.
    mapView->SetMap(nullptr, MapPanels::BeforeAlone);
}

MapPanels SurveyMapWindow::Panels() const {
    return data_ ? PanelsOf(*data_, afterAloneCheck->isChecked()) : MapPanels::BeforeAlone;
}

void SurveyMapWindow::SetData(SurveyMapData data) {
    mapView->SetMap(nullptr, MapPanels::BeforeAlone);
    map_.reset();
    data_ = std::move(data);
    map_ = std::make_unique<SurveyMap>(*data_);
    afterAloneCheck->setEnabled(data_->levelled);
    mapView->SetMap(map_.get(), Panels());
    hoverLabel->clear();
    ShowReport();
}

void SurveyMapWindow::ShowReport() {
    reportView->setPlainText(session_.LastLevelling() != nullptr
                                 ? QString::fromStdString(session_.report.Text())
                                 : QString());
}

void SurveyMapWindow::ClearData() {
    mapView->SetMap(nullptr, MapPanels::BeforeAlone);
    map_.reset();
    data_.reset();
    hoverLabel->clear();
    reportView->clear();
}

void SurveyMapWindow::SavePicture() {
    if (!map_) return;
    const auto path = dialogs_.GetSavePictureName(VariationPlotWindow::PictureFilters());
    if (!path) return;
    try {
        SaveSurveyMap(*map_, Panels(), *path, SessionKeptFiles(session_));
    } catch (const std::exception& error) {
        ShowErrorBox(dialogs_, error.what());
    }
}

void SurveyMapWindow::ShowCrossing(std::optional<std::size_t> crossing) {
    if (!crossing || !data_) {
        hoverLabel->clear();
        mapView->setToolTip(QString());
        return;
    }
    const QString text =
        CrossingText(data_->crossings[*crossing], data_->levelled, session_.tables.Format());
    hoverLabel->setText(text);
    mapView->setToolTip(text);
}

}  // namespace kraneol
