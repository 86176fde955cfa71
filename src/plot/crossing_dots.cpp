#include "crossing_dots.h"

#include <QPaintEngine>
#include <QPainter>
#include <algorithm>
#include <cmath>

#include "survey_map_style.h"

namespace kraneol {
namespace {

using namespace map_style;

constexpr int kDotImageSize = 10;   // of a dot's image, pixels
constexpr int kRingImageSize = 20;  // of a ring's image
// Two crossings whose dots fall within one cell of this many pixels show as one: the one on top.
constexpr int kDotCell = 2;

// A thin rim a shade darker than the dot, so that a dot of a mis-tie near 0, near white, stands
// out from the white panel, while dense dots keep their colours.
QPen DotOutline(const QColor& fill) { return QPen(fill.darker(150), 0.8); }

QImage TransparentImage(int size) {
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

}  // namespace

const QImage& DotImages::Dot(int step) const {
    QImage& image = dots_[static_cast<std::size_t>(step)];
    if (image.isNull()) {
        image = TransparentImage(kDotImageSize);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing, true);
        const QColor fill = scale_.StepColour(step);
        painter.setPen(DotOutline(fill));
        painter.setBrush(fill);
        painter.drawEllipse(QPointF(kDotImageSize / 2.0, kDotImageSize / 2.0), kDotRadius,
                            kDotRadius);
    }
    return image;
}

const QImage& DotImages::Ring() const {
    if (ring_.isNull()) {
        ring_ = TransparentImage(kRingImageSize);
        QPainter painter(&ring_);
        painter.setRenderHint(QPainter::Antialiasing, true);
        painter.setPen(QPen(Qt::black, kRingWidth));
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(QPointF(kRingImageSize / 2.0, kRingImageSize / 2.0), kRingRadius,
                            kRingRadius);
    }
    return ring_;
}

CrossingDots::CrossingDots(const std::vector<MapCrossing>& crossings, bool after) {
    for (std::size_t i = 0; i < crossings.size(); ++i) {
        const MapCrossing& c = crossings[i];
        const double misTie = after ? c.after : c.before;
        if (std::isfinite(misTie))
            dots_.push_back({c.x, c.y, misTie, static_cast<std::uint32_t>(i)});
    }
    std::stable_sort(dots_.begin(), dots_.end(), [](const Dot& a, const Dot& b) {
        return std::fabs(a.misTie) < std::fabs(b.misTie);
    });
}

void CrossingDots::AddMagnitudes(std::vector<double>& magnitudes) const {
    for (const Dot& dot : dots_) magnitudes.push_back(std::fabs(dot.misTie));
}

std::vector<CrossingDots::Shown> CrossingDots::Visible(const QRectF& panel,
                                                       const MapView& view) const {
    // From the top down, the first crossing in each cell: the ones under it would not show.
    const QRectF reach = panel.adjusted(-kRingRadius, -kRingRadius, kRingRadius, kRingRadius);
    const auto columns = static_cast<std::size_t>(reach.width() / kDotCell) + 1;
    const auto rows = static_cast<std::size_t>(reach.height() / kDotCell) + 1;
    std::vector<bool> taken(columns * rows);
    std::vector<Shown> shown;
    const double perUnit = 1 / view.unitsPerPixel;
    const QPointF middle = panel.center();
    for (auto dot = dots_.rbegin(); dot != dots_.rend(); ++dot) {
        const QPointF pixel(middle.x() + (dot->x - view.centreX) * perUnit,
                            middle.y() - (dot->y - view.centreY) * perUnit);
        // A view of no finite scale places nothing.
        if (!std::isfinite(pixel.x()) || !std::isfinite(pixel.y()) || !reach.contains(pixel))
            continue;
        const auto column = static_cast<std::size_t>((pixel.x() - reach.left()) / kDotCell);
        const auto row = static_cast<std::size_t>((pixel.y() - reach.top()) / kDotCell);
        if (column >= columns || row >= rows) continue;
        const std::size_t cell = row * columns + column;
        if (taken[cell]) continue;
        taken[cell] = true;
        shown.push_back({pixel, dot->misTie});
    }
    return shown;
}

void CrossingDots::Render(QPainter& painter, const QRectF& panel, const MapView& view,
                          const DotImages& images, double tolerance) const {
    const std::vector<Shown> shown = Visible(panel, view);
    // On an image, each dot and ring is a copy of one drawn once: tens of thousands of them
    // take milliseconds. A drawing (SVG) gets true circles.
    const bool raster =
        painter.paintEngine() != nullptr && painter.paintEngine()->type() == QPaintEngine::Raster;
    const auto corner = [](QPointF centre, int size) {
        return QPoint(static_cast<int>(std::lround(centre.x())) - size / 2,
                      static_cast<int>(std::lround(centre.y())) - size / 2);
    };
    painter.setRenderHint(QPainter::Antialiasing, true);
    for (auto dot = shown.rbegin(); dot != shown.rend(); ++dot) {
        const int step = images.Scale().Step(dot->misTie);
        if (raster) {
            painter.drawImage(corner(dot->centre, kDotImageSize), images.Dot(step));
        } else {
            const QColor fill = images.Scale().StepColour(step);
            painter.setPen(DotOutline(fill));
            painter.setBrush(fill);
            painter.drawEllipse(dot->centre, kDotRadius, kDotRadius);
        }
    }
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(Qt::black, kRingWidth));
    for (const Shown& dot : shown) {
        if (!(std::fabs(dot.misTie) > tolerance)) continue;
        if (raster)
            painter.drawImage(corner(dot.centre, kRingImageSize), images.Ring());
        else
            painter.drawEllipse(dot.centre, kRingRadius, kRingRadius);
    }
}

std::optional<std::size_t> CrossingDots::At(const QPointF& pixel, const QRectF& panel,
                                            const MapView& view) const {
    // The last drawn of those under the pointer is the one on top.
    for (auto dot = dots_.rbegin(); dot != dots_.rend(); ++dot) {
        const QPointF d = MapPixel(panel, view, dot->x, dot->y) - pixel;
        if (QPointF::dotProduct(d, d) <= (kDotRadius + 1) * (kDotRadius + 1)) return dot->crossing;
    }
    return std::nullopt;
}

}  // namespace kraneol
