#include "survey_map_view.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QWheelEvent>
#include <cmath>

namespace kraneol {
namespace {

// Each notch of the wheel zooms by this much.
constexpr double kZoomPerNotch = 1.25;
// However far the user zooms, a pixel spans at least this share of the survey's size, and at
// most this many times it: the view stays where its sums are exact and the survey in reach.
constexpr double kDeepestZoom = 1e-7;
constexpr double kWidestZoom = 100;
// Nor does a pixel span less than this many of the survey's units: the axes and the scale bar
// label their steps with four decimals at most.
constexpr double kFinestUnitsPerPixel = 1e-5;

}  // namespace

SurveyMapView::SurveyMapView(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("mapView"));
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    setMinimumSize(400, 300);
}

void SurveyMapView::SetMap(const SurveyMap* map, MapPanels panels) {
    map_ = map;
    panels_ = panels;
    Hover(std::nullopt);  // what was under the pointer is of the map before
    FitWhole();
}

void SurveyMapView::SetPanels(MapPanels panels) {
    panels_ = panels;
    Hover(std::nullopt);
    if (fitted_)
        FitWhole();
    else
        update();
}

void SurveyMapView::SetField(const MapField* field) {
    field_ = field;
    update();
}

void SurveyMapView::FitWhole() {
    fitted_ = true;
    if (map_ != nullptr)
        view_ = map_->FitView(map_->Layout(QRectF(rect()), panels_).panels.front().size());
    update();
}

void SurveyMapView::ZoomAt(const QPointF& pixel, double factor) {
    if (map_ == nullptr || !(factor > 0)) return;
    const MapLayout layout = map_->Layout(QRectF(rect()), panels_);
    QRectF panel = layout.panels.front();
    for (const QRectF& p : layout.panels)
        if (p.contains(pixel)) panel = p;
    const QPointF anchor = MapPoint(panel, view_, pixel);
    const MapView whole = map_->FitView(panel.size());
    const double deepest = std::min(
        std::max(whole.unitsPerPixel * kDeepestZoom, kFinestUnitsPerPixel), whole.unitsPerPixel);
    const double unitsPerPixel =
        std::clamp(view_.unitsPerPixel / factor, deepest, whole.unitsPerPixel * kWidestZoom);
    view_.unitsPerPixel = unitsPerPixel;
    // The anchor back under the pixel.
    const QPointF moved = MapPoint(panel, view_, pixel);
    view_.centreX += anchor.x() - moved.x();
    view_.centreY += anchor.y() - moved.y();
    fitted_ = false;
    update();
}

void SurveyMapView::PanBy(const QPointF& pixels) {
    view_.centreX -= pixels.x() * view_.unitsPerPixel;
    view_.centreY += pixels.y() * view_.unitsPerPixel;
    fitted_ = false;
    update();
}

std::optional<std::size_t> SurveyMapView::CrossingAt(const QPointF& pixel) const {
    if (map_ == nullptr) return std::nullopt;
    return map_->CrossingAt(pixel, QRectF(rect()), panels_, view_);
}

void SurveyMapView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    if (map_ != nullptr) map_->Render(painter, QRectF(rect()), panels_, view_, field_);
}

void SurveyMapView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (fitted_) FitWhole();
}

void SurveyMapView::wheelEvent(QWheelEvent* event) {
    const double notches = event->angleDelta().y() / 120.0;
    if (notches != 0) ZoomAt(event->position(), std::pow(kZoomPerNotch, notches));
    event->accept();
}

void SurveyMapView::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) dragFrom_ = event->position();
    QWidget::mousePressEvent(event);
}

void SurveyMapView::mouseMoveEvent(QMouseEvent* event) {
    if (dragFrom_ && (event->buttons() & Qt::LeftButton)) {
        PanBy(event->position() - *dragFrom_);
        dragFrom_ = event->position();
        return;
    }
    Hover(CrossingAt(event->position()));
}

void SurveyMapView::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) dragFrom_.reset();
    QWidget::mouseReleaseEvent(event);
}

void SurveyMapView::leaveEvent(QEvent* event) {
    Hover(std::nullopt);
    QWidget::leaveEvent(event);
}

void SurveyMapView::Hover(std::optional<std::size_t> crossing) {
    if (crossing == hovered_) return;
    hovered_ = crossing;
    emit CrossingHovered(crossing);
}

}  // namespace kraneol
