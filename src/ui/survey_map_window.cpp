#include "survey_map_window.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <cmath>
#include <exception>

#include "crossover/line_data.h"
#include "data/hour_count.h"
#include "dialogs.h"
#include "error_box.h"
#include "levelling/survey_session.h"
#include "survey_map_view.h"
#include "variation_plot_window.h"
#include "window_font.h"
#include "window_placement.h"

namespace kraneol {
namespace {

// Seconds of the day (past midnight too) as hh:mm:ss of the day.
QString ClockText(double seconds) {
    if (!std::isfinite(seconds)) return QStringLiteral("—");
    const long long whole = std::llround(
        std::fmod(std::fmod(seconds, kSecondsPerDay) + kSecondsPerDay, kSecondsPerDay));
    const auto hour = static_cast<long long>(kSecondsPerHour);
    constexpr long long kMinute = 60;
    return QStringLiteral("%1:%2:%3")
        .arg(whole / hour % kHourCount, 2, 10, QLatin1Char('0'))
        .arg(whole % hour / kMinute, 2, 10, QLatin1Char('0'))
        .arg(whole % kMinute, 2, 10, QLatin1Char('0'));
}

// A reading or mis-tie with two decimals and the decimal separator the reports use.
QString Reading(double value, NumberFormat format) {
    if (!std::isfinite(value)) return QStringLiteral("—");
    QString text = QString::number(value + 0.0, 'f', 2);
    text.replace(QLatin1Char('.'), QLatin1Char(format.decimalSeparator));
    return text;
}

}  // namespace

QString SurveyMapWindow::NoSurveyText() {
    return tr("Карты нет: сначала найдите пересечения в данных галсов (\"Найти пересечения...\")");
}

QString SurveyMapWindow::CrossingText(const MapCrossing& c, bool levelled, NumberFormat format,
                                      const LineNames& names) {
    QString text = tr("Контрольный галс %1, галс %2; время %3 и %4; отсчёты %5 и %6 нТл; "
                      "невязка до выравнивания %7 нТл")
                       .arg(QString::fromStdString(LineName(names, c.controlLine)),
                            QString::fromStdString(LineName(names, c.surveyLine)))
                       .arg(ClockText(c.controlTime), ClockText(c.surveyTime),
                            Reading(c.controlReading, format), Reading(c.surveyReading, format),
                            Reading(c.before, format));
    if (levelled) text += tr(", после %1 нТл").arg(Reading(c.after, format));
    return text;
}

SurveyMapWindow::SurveyMapWindow(Dialogs& dialogs, const SurveySession& session, QWidget* parent)
    : QWidget(parent, Qt::Window), dialogs_(dialogs), session_(session) {
    setObjectName(QStringLiteral("surveyMapWindow"));
    setWindowTitle(SurveyMapTitle());
    setFont(WindowFont());
    setAttribute(Qt::WA_QuitOnClose, false);

    mapView = new SurveyMapView(this);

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

    hoverLabel = new QLabel(this);
    hoverLabel->setObjectName(QStringLiteral("hoverLabel"));
    hoverLabel->setWordWrap(true);
    hoverLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    connect(mapView, &SurveyMapView::CrossingHovered, this, &SurveyMapWindow::ShowCrossing);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(fitButton);
    buttons->addWidget(afterAloneCheck);
    buttons->addWidget(saveButton);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addLayout(buttons);
    layout->addWidget(mapView, 1);
    layout->addWidget(hoverLabel);

    PlaceWindow(*this, QSize(1200, 760), std::nullopt);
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
}

void SurveyMapWindow::ClearData() {
    mapView->SetMap(nullptr, MapPanels::BeforeAlone);
    map_.reset();
    data_.reset();
    hoverLabel->clear();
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
    const QString text = CrossingText(data_->crossings[*crossing], data_->levelled,
                                      session_.tables.Format(), data_->survey->data.names);
    hoverLabel->setText(text);
    mapView->setToolTip(text);
}

}  // namespace kraneol
