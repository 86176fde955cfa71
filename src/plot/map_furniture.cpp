/*
 * Words the unit of a map's scale bar and draws the bar and the north arrow at fixed offsets from
 * the panel's corners. Both drawing functions leave their painter settings changed, so a caller
 * that needs the old ones must save them.
 */
#include "map_furniture.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPolygonF>
#include <algorithm>

#include "data/text_language.h"
#include "grid/length_unit.h"
#include "plot_axis.h"
#include "plot_font.h"
#include "survey_map_style.h"

namespace kraneol {

using namespace map_style;

QString ScaleUnit(const LineData& data) {
    const QString unit = QString::fromStdString(LengthUnit(data));
    if (data.coordinateSystem.empty()) return unit;
    return unit + QStringLiteral(", ") + QString::fromStdString(data.coordinateSystem);
}

void DrawScaleBar(QPainter& painter, const QRectF& panel, double unitsPerPixel,
                  const QString& unit) {
    // The round length is turned back into pixels, so the bar matches its label: 600 pixels at 2
    // units each ask for 240 units, and a step of 200 would draw 100 pixels.
    const double length = NiceStep(panel.width() / 5 * unitsPerPixel);
    const double pixels = length / unitsPerPixel;
    const QPointF start(panel.left() + 14, panel.bottom() - 16);
    const QString label = Number(length, DecimalsOf(length)) + QStringLiteral(" ") + unit;
    const double textWidth = QFontMetricsF(painter.font()).horizontalAdvance(label);
    // Sizes the ground and label for the longer of bar and text, within the 14-pixel margins; the
    // bar itself keeps its true length.
    const double width = std::min(std::max(pixels, textWidth), panel.width() - 28);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.fillRect(QRectF(start.x() - 4, start.y() - 20, width + 8, 28),
                     QColor(255, 255, 255, 210));
    painter.fillRect(QRectF(start.x(), start.y() - 3, pixels, 4), kInk);
    painter.setPen(kInk);
    painter.drawText(QRectF(start.x(), start.y() - 20, width, 16), Qt::AlignLeft | Qt::AlignBottom,
                     label);
}

void DrawNorthArrow(QPainter& painter, const QRectF& panel) {
    painter.setRenderHint(QPainter::Antialiasing, true);
    const QPointF tip(panel.right() - 20, panel.top() + 10);
    // The third point, 13 below the tip between corners at 18, notches the base.
    const QPolygonF arrow({tip, tip + QPointF(7, 18), tip + QPointF(0, 13), tip + QPointF(-7, 18)});
    painter.setBrush(kInk);
    // The outline and the letter take whatever pen the painter already has.
    painter.drawPolygon(arrow);
    painter.setFont(PlotFont(12, true));
    painter.drawText(QRectF(tip.x() - 10, tip.y() + 19, 20, 16), Qt::AlignCenter,
                     Text(Translated("SurveyMap", "С")));
}

}  // namespace kraneol
