#pragma once

#include <QPointF>
#include <QWidget>
#include <cstddef>
#include <optional>
#include <vector>

#include "plot/survey_map.h"

namespace kraneol {

class SurveyMapView;

// What the workspace marks over the map, drawn on top of the view in each of its panels: the
// chosen line's track, the chosen crossing, a point (the profile's pointer) and the crossings
// left out of the levelling. Lets every mouse event through to the view.
class MapOverlay : public QWidget {
    Q_OBJECT
public:
    explicit MapOverlay(SurveyMapView& view);

    // `map` must outlive the overlay or be replaced first; nullptr clears every mark.
    void SetMap(const SurveyMap* map);
    // The runs (indices into the survey's lines) of the chosen line; empty for none.
    void SetLine(std::vector<std::size_t> runs);
    const std::vector<std::size_t>& Line() const { return runs_; }
    void SetCrossing(std::optional<std::size_t> crossing);
    std::optional<std::size_t> Crossing() const { return crossing_; }
    void SetPoint(std::optional<std::size_t> point);
    std::optional<std::size_t> Point() const { return point_; }
    void SetLeftOut(std::vector<QPointF> places);
    const std::vector<QPointF>& LeftOut() const { return leftOut_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    SurveyMapView& view_;
    const SurveyMap* map_ = nullptr;
    std::vector<std::size_t> runs_;
    std::optional<std::size_t> crossing_;
    std::optional<std::size_t> point_;
    std::vector<QPointF> leftOut_;
};

}  // namespace kraneol
