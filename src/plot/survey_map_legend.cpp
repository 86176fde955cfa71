/*
 * Paints the key beside the survey map from top to bottom: title, colour bar, then one row per
 * mark, each a drawn sample with its meaning to the right. A single running y, the centre line of
 * the current row, places both sample and text, so the rows must be drawn in order.
 */
#include "survey_map_legend.h"

#include <QPainter>

#include "data/text_language.h"
#include "plot_axis.h"
#include "plot_font.h"
#include "survey_map_style.h"

namespace kraneol {
namespace {

using namespace map_style;

// What a mark means, right of it at height `y`.
void DrawMarkText(QPainter& painter, const QRectF& area, const QRectF& bar, double y, double height,
                  bool wrap, const QString& text) {
    // The widest sample ends 20 pixels right of the bar's left edge, so starting at 26 leaves a
    // gap of 6.
    const double textLeft = bar.left() + 26;
    int flags = Qt::AlignLeft | Qt::AlignVCenter;
    if (wrap) flags |= Qt::TextWordWrap;
    painter.setPen(kInk);
    painter.drawText(QRectF(textLeft, y - height / 2, area.right() - kMargin - textLeft, height),
                     flags, text);
}

}  // namespace

// Leaves the painter's pen, font and antialiasing changed; a caller that needs its own must save
// them.
void DrawSurveyMapLegend(QPainter& painter, const QRectF& colourBar, const QRectF& area,
                         const DivergingScale& scale, double tolerance) {
    const QRectF& bar = colourBar;
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(kInk);
    painter.setFont(PlotFont(12, true));
    painter.drawText(QRectF(bar.left() - 14, bar.top() - 24, kLegendWidth, 18),
                     Qt::AlignLeft | Qt::AlignVCenter,
                     Text(Translated("SurveyMap", "Невязка, нТл")));
    DrawColourBar(painter, bar, scale, kInk, kFrame, kLegendWidth - bar.width() - 30);

    // What the marks mean.
    double y = bar.bottom() + 34;
    const double x = bar.left();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(QPen(Qt::black, kRingWidth));
    painter.drawEllipse(QPointF(x + 10, y), kRingRadius, kRingRadius);
    // This sets the pen to kInk, so each later sample must set its own pen first.
    DrawMarkText(painter, area, bar, y, 32, true,
                 Text(Translated("SurveyMap", "|невязка| > %1 нТл"))
                     .arg(Number(tolerance, DecimalsOf(tolerance))));
    // Row centres lie 34, 64 and 86 pixels below the bar; the last text box, 32 high, ends at 86 +
    // 16 = 102, within kLegendMarksHeight (104). Changing a step means checking that constant.
    y += 30;
    painter.setPen(QPen(kSurveyTrack, 1.0));
    painter.drawLine(QPointF(x, y), QPointF(x + 20, y));
    DrawMarkText(painter, area, bar, y, 16, false, Text(Translated("SurveyMap", "галс")));
    y += 22;
    painter.setPen(QPen(kControlTrack, 2.5));
    painter.drawLine(QPointF(x, y), QPointF(x + 20, y));
    DrawMarkText(painter, area, bar, y, 32, true,
                 Text(Translated("SurveyMap", "контрольный галс")));
}

}  // namespace kraneol
