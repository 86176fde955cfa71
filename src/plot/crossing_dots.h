#pragma once

#include <QImage>
#include <QPointF>
#include <QRectF>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "colour_scale.h"
#include "map_view.h"
#include "survey_map_data.h"

class QPainter;

namespace kraneol {

// The images of the crossings' dots, one for each step of a colour scale, and of the ring around
// a crossing beyond the tolerance: each drawn when first needed.
class DotImages {
public:
    explicit DotImages(DivergingScale scale) : scale_(scale) {}

    const DivergingScale& Scale() const { return scale_; }
    const QImage& Dot(int step) const;
    const QImage& Ring() const;

private:
    DivergingScale scale_;
    mutable std::vector<QImage> dots_ = std::vector<QImage>(DivergingScale::kSteps);
    mutable QImage ring_;
};

// The crossings of one view of the map (before the levelling or after it: those with a mis-tie
// there) as dots coloured by their mis-tie, in the order they are drawn: by growing |mis-tie|, so
// that the largest are on top.
class CrossingDots {
public:
    CrossingDots(const std::vector<MapCrossing>& crossings, bool after);

    // Appends the |mis-tie| of each dot.
    void AddMagnitudes(std::vector<double>& magnitudes) const;

    // Draws the dots in sight in `panel` through `view`, ringed beyond `tolerance`; of the dots
    // that fall on one cell of a few pixels only the one on top.
    void Render(QPainter& painter, const QRectF& panel, const MapView& view,
                const DotImages& images, double tolerance) const;

    // The index in the data of the crossing drawn at `pixel` (the one on top), or none.
    std::optional<std::size_t> At(const QPointF& pixel, const QRectF& panel,
                                  const MapView& view) const;

private:
    struct Dot {
        double x;
        double y;
        double misTie;
        std::uint32_t crossing;  // its index in the data
    };
    // A dot that shows: its centre in the panel's pixels and its mis-tie.
    struct Shown {
        QPointF centre;
        double misTie;
    };
    // The dots that show in `panel`, from the top down.
    std::vector<Shown> Visible(const QRectF& panel, const MapView& view) const;

    std::vector<Dot> dots_;
};

}  // namespace kraneol
