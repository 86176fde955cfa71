/*
 * Colours values on a scale symmetric about zero and draws the bar that explains it.
 * RobustColourLimit picks the scale's end from the data, DivergingColour blends the ramp's colours
 * for one value, and DivergingScale cuts the same range into numbered steps whose colours come
 * from DivergingColour again. DrawColourBar paints its rows with that function too, so the bar and
 * the marks agree.
 */
#include "colour_scale.h"

#include <QPainter>
#include <QString>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>

#include "plot_axis.h"
#include "plot_font.h"

namespace kraneol {
namespace {

// ColorBrewer RdBu, 11 classes, from its blue end to its red end.
constexpr std::array<std::array<int, 3>, 11> kRamp = {{{5, 48, 97},
                                                       {33, 102, 172},
                                                       {67, 147, 195},
                                                       {146, 197, 222},
                                                       {209, 229, 240},
                                                       {247, 247, 247},
                                                       {253, 219, 199},
                                                       {244, 165, 130},
                                                       {214, 96, 77},
                                                       {178, 24, 43},
                                                       {103, 0, 31}}};

double Percentile99(std::vector<double> magnitudes) {
    if (magnitudes.empty()) return 0;
    // The rank 0.99 * (n - 1) rounded up in whole numbers: 201 values give 19899 / 100 = 198 of 0
    // to 200. Up to 100 values it is the last one, the largest.
    const std::size_t k = ((magnitudes.size() - 1) * 99 + 99) / 100;
    std::nth_element(magnitudes.begin(), magnitudes.begin() + static_cast<std::ptrdiff_t>(k),
                     magnitudes.end());
    return magnitudes[k];
}

}  // namespace

QColor DivergingColour(double value, double limit) {
    double t = limit > 0 && std::isfinite(value) ? value / limit : 0;
    t = std::clamp(t, -1.0, 1.0);
    // From 0 to 10 along the ramp: a value of 0 falls on 5, the near white middle, and half the
    // limit on 7.5, midway between two reds.
    const double position = (t + 1) / 2 * static_cast<double>(kRamp.size() - 1);
    // At +limit the position is 10, which has no colour after it to blend with; i is held at 9 and
    // f becomes 1, which gives the last colour.
    const std::size_t i = std::min(static_cast<std::size_t>(position), kRamp.size() - 2);
    const double f = position - static_cast<double>(i);
    const auto channel = [&](int k) {
        return static_cast<int>(std::lround(kRamp[i][k] + f * (kRamp[i + 1][k] - kRamp[i][k])));
    };
    return QColor(channel(0), channel(1), channel(2));
}

double RobustColourLimit(std::vector<double> magnitudes) {
    const double largest = Percentile99(std::move(magnitudes));
    return largest > 0 && std::isfinite(largest) ? NiceAxis(0, largest, 4).hi : 1;
}

int DivergingScale::Step(double value) const {
    const double t = std::clamp(std::isfinite(value) ? value / limit_ : 0.0, -1.0, 1.0);
    // kSteps is even, so no step lies exactly at 0: a value of 0 gives 511.5, which rounds to 512.
    return static_cast<int>(std::lround((t + 1) / 2 * (kSteps - 1)));
}

double DivergingScale::StepValue(int step) const {
    // Undoes Step up to its rounding: step 0 gives -limit_ and step 1023 gives +limit_.
    return (2.0 * step / (kSteps - 1) - 1) * limit_;
}

void DrawColourBar(QPainter& painter, const QRectF& bar, const DivergingScale& scale,
                   const QColor& ink, const QColor& frame, double labelWidth) {
    const double limit = scale.Limit();
    const int rows = static_cast<int>(bar.height());
    for (int r = 0; r < rows; ++r) {
        // Falls from +limit in the first row to -limit in the last; std::max avoids a division by
        // zero when the bar is one row high.
        const double value = limit * (1 - 2.0 * r / std::max(rows - 1, 1));
        painter.fillRect(QRectF(bar.left(), bar.top() + r, bar.width(), 1),
                         DivergingColour(value, limit));
    }
    painter.setPen(frame);
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(bar.adjusted(-1, -1, 0, 0));
    painter.setPen(ink);
    painter.setFont(PlotFont(11));
    const int decimals = DecimalsOf(limit);
    const auto label = [&](double y, double value, const QString& prefix) {
        painter.drawLine(QPointF(bar.right(), y), QPointF(bar.right() + 4, y));
        painter.drawText(QRectF(bar.right() + 7, y - 8, labelWidth, 16),
                         Qt::AlignLeft | Qt::AlignVCenter,
                         prefix + QString::number(value + 0.0, 'f', decimals));  // + 0.0: no "-0"
    };
    label(bar.top(), limit, QStringLiteral("≥ +"));
    label(bar.center().y(), 0, QString());
    // The minus sign is in the prefix, so the limit is passed as a positive number; a negative one
    // would show two signs.
    label(bar.bottom(), limit, QStringLiteral("≤ −"));
}

}  // namespace kraneol
