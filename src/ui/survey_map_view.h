#pragma once

#include <QPointF>
#include <QWidget>
#include <cstddef>
#include <optional>

#include "plot/survey_map.h"

namespace kraneol {

// Draws a survey map over its whole area and lets the user move about it: the wheel zooms about
// the pointer, dragging with the left button pans, FitWhole shows the whole survey. Hovering a
// crossing tells it through CrossingHovered. Draws nothing without a map; with a field
// (SetField), the field under the map's tracks.
class SurveyMapView : public QWidget {
    Q_OBJECT
public:
    explicit SurveyMapView(QWidget* parent = nullptr);

    // `map` must outlive the view or be replaced first; nullptr for none. Shows the whole survey.
    void SetMap(const SurveyMap* map, MapPanels panels);
    void SetPanels(MapPanels panels);
    // `field` must outlive the view or be replaced first; nullptr for none. The view stays.
    void SetField(const MapField* field);
    const MapField* Field() const { return field_; }
    MapPanels Panels() const { return panels_; }

    const MapView& View() const { return view_; }
    void FitWhole();
    // Zooms by `factor` (above 1: in) keeping the survey point under `pixel` where it is.
    void ZoomAt(const QPointF& pixel, double factor);
    // Moves the map by `pixels` on the screen.
    void PanBy(const QPointF& pixels);
    // The crossing drawn at `pixel`, or none.
    std::optional<std::size_t> CrossingAt(const QPointF& pixel) const;

    QSize sizeHint() const override { return {1100, 620}; }

signals:
    // The crossing under the pointer changed: its index in the map's data, or none.
    void CrossingHovered(std::optional<std::size_t> crossing);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void Hover(std::optional<std::size_t> crossing);

    const SurveyMap* map_ = nullptr;
    const MapField* field_ = nullptr;
    MapPanels panels_ = MapPanels::BeforeAlone;
    MapView view_;
    bool fitted_ = true;  // showing the whole survey: a resize fits it again
    std::optional<QPointF> dragFrom_;
    std::optional<std::size_t> hovered_;
};

}  // namespace kraneol
