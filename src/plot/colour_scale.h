#pragma once

#include <QColor>
#include <QRectF>
#include <vector>

class QPainter;

namespace kraneol {

// The colour of `value` on a diverging blue-white-red scale (ColorBrewer's RdBu, safe for
// colour-blind readers) from -limit (dark blue) through 0 (near white) to +limit (dark red);
// values beyond either end take its colour, a value that is not finite (or a limit not above 0)
// the middle's.
QColor DivergingColour(double value, double limit);

// The end of a scale symmetric about 0 for values of these magnitudes: about the largest (the
// 99th percentile, so that a few outliers do not wash out the rest), rounded up to a round value;
// 1 when there are none or the percentile is 0 or not finite.
double RobustColourLimit(std::vector<double> magnitudes);

// The diverging scale from -Limit to +Limit in kSteps colours, for pictures that draw many marks
// of a few colours (each step's mark drawn once, then copied).
class DivergingScale {
public:
    static constexpr int kSteps = 1024;

    explicit DivergingScale(double limit) : limit_(limit) {}

    double Limit() const { return limit_; }
    // The step of `value`: 0 at -Limit and below, kSteps - 1 at +Limit and above; the middle
    // step for a value that is not finite.
    int Step(double value) const;
    // The value a step stands for.
    double StepValue(int step) const;
    QColor StepColour(int step) const { return DivergingColour(StepValue(step), limit_); }

private:
    double limit_;
};

// Draws the scale as a colour bar filling `bar`, +Limit at its top and -Limit at its bottom, in a
// `frame` coloured frame, with ticks and labels in `ink` right of it ("≥ +limit", "0",
// "≤ −limit"), each label at most `labelWidth` pixels wide.
void DrawColourBar(QPainter& painter, const QRectF& bar, const DivergingScale& scale,
                   const QColor& ink, const QColor& frame, double labelWidth);

}  // namespace kraneol
