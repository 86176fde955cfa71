/*
 * Draws the daily variation on one page: a chart of hourly mean differences and corrections, two
 * histograms of the crossing differences before and after correction, and a statistics table by
 * control line. VariationPlot counts the histogram bins once, when it is made; Render then stacks
 * the parts from top to bottom, handing each a rectangle. Heights are fixed and widths follow the
 * area, so VariationPlotSize has to add up the same heights that Render steps through. The drawing
 * functions share the painter's state: text is measured and drawn in the font set last, so the
 * order of the setFont calls matters.
 */
#include "variation_plot.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "checks/control_line_statistics_report.h"
#include "data/text_language.h"
#include "dbf/dbf.h"
#include "histogram_bins.h"
#include "plot_axis.h"
#include "plot_font.h"
#include "variation_plot_data.h"

namespace kraneol {
namespace {

// Heights of the parts, pixels.
constexpr double kMargin = 16;
constexpr double kTitleHeight = 28;
constexpr double kCurveHeight = 340;
constexpr double kGap = 18;
constexpr double kHistogramHeight = 270;
// The height of one table row; DrawTableHead and DrawTable step by it and TableHeight multiplies
// by it, so the three have to agree on the number of lines.
constexpr double kTableLine = 19;
// DrawTableHead moves down four of these lines (one for the title, two for the note and the gap,
// one for the groups) and DrawTable the fifth, after the headings. A line added there has to be
// added here, or the last rows fall outside the height VariationPlotSize gives.
constexpr int kTableHeadLines = 5;  // title, note, gap, groups, headings
constexpr int kPreferredWidth = 960;

const QColor kInk(40, 40, 40);
const QColor kGrid(225, 225, 225);
const QColor kFrame(150, 150, 150);
const QColor kMeanColour(31, 119, 180);
const QColor kSmoothedColour(214, 39, 40);
const QColor kRoundedColour(44, 150, 44);
const QColor kBeforeColour(255, 127, 14);
const QColor kAfterColour(31, 119, 180);

QString Text(const std::string& utf8) { return QString::fromStdString(utf8); }
QString Text(const char* utf8) { return QString::fromUtf8(utf8); }

// A number in the program's own text form, so that the decimal separator is the user's.
QString Number(double value, int decimals, NumberFormat format) {
    return Text(FixedText(value + 0.0, 15, decimals, format));  // + 0.0: no "-0"
}

// A tick label: counts of ten thousand and more in their short form, so that they stay clear of
// the axis title.
QString TickLabel(double value, int decimals, NumberFormat format) {
    // The limit is the one in CompactCount, which below 10000 would write a plain whole number and
    // lose the tick's decimals.
    return std::fabs(value) >= 10000 ? CompactCount(value) : Number(value, decimals, format);
}

// A chart's plotting rectangle with its two axes.
struct Chart {
    QRectF plot;
    PlotAxis x;
    PlotAxis y;
    NumberFormat format;  // of the tick labels

    // Linear from the axis to pixels, so `hi` must differ from `lo`. With the hour axis -0.5 to
    // 23.5 on a plot 856 pixels wide, hour 0 lies 0.5 / 24 * 856, about 18 pixels, from the left
    // edge. Values beyond the axis are not clamped and land outside the plot.
    double X(double v) const { return plot.left() + (v - x.lo) / (x.hi - x.lo) * plot.width(); }
    // Measured up from the bottom edge, because the painter's y grows downwards.
    double Y(double v) const { return plot.bottom() - (v - y.lo) / (y.hi - y.lo) * plot.height(); }
};

// Places one line of text so that the side or middle named by `align` falls on `anchor`; without a
// flag for a direction the anchor is the left or the top. The size comes from the painter's
// current font, so that has to be set before the call.
void DrawTextAt(QPainter& p, const QPointF& anchor, const QString& text, Qt::Alignment align) {
    const QFontMetricsF metrics(p.font());
    const double width = metrics.horizontalAdvance(text);
    const double height = metrics.height();
    double left = anchor.x();
    if (align & Qt::AlignHCenter) left -= width / 2;
    if (align & Qt::AlignRight) left -= width;
    double top = anchor.y();
    if (align & Qt::AlignVCenter) top -= height / 2;
    if (align & Qt::AlignBottom) top -= height;
    // The box already stands where the text goes, hence left and top here whatever `align` was.
    // The spare pixel leaves room for rounding in the measured width.
    p.drawText(QRectF(left, top, width + 1, height), Qt::AlignLeft | Qt::AlignTop, text);
}

// Horizontal grid lines with the y tick labels left of the plot, the frame, and the y title
// written upwards along the left edge of `outer`.
void DrawYAxis(QPainter& p, const Chart& c, const QRectF& outer, const QString& title) {
    // Needs the plot, the y axis and the format of `c` set. Callers draw the data after this, so
    // that the grid lies under it.
    p.setFont(PlotFont(12));
    for (const double tick : Ticks(c.y)) {
        const double y = c.Y(tick);
        p.setPen(QPen(tick == 0 ? kFrame : kGrid, 1));
        p.drawLine(QPointF(c.plot.left(), y), QPointF(c.plot.right(), y));
        p.setPen(kInk);
        DrawTextAt(p, QPointF(c.plot.left() - 5, y), TickLabel(tick, c.y.decimals, c.format),
                   Qt::AlignRight | Qt::AlignVCenter);
    }
    p.setPen(QPen(kFrame, 1));
    p.setBrush(Qt::NoBrush);
    p.drawRect(c.plot);

    // After the turn by -90 degrees the local x runs up the page and the local y to the right.
    // Centring on the origin therefore centres the title on the plot's height, and Qt::AlignTop
    // makes it grow rightwards from the left edge of `outer`. The restore undoes the turn for what
    // is drawn next.
    p.save();
    p.setFont(PlotFont(12));
    p.setPen(kInk);
    p.translate(outer.left() + 2, c.plot.center().y());
    p.rotate(-90);
    DrawTextAt(p, QPointF(0, 0), title, Qt::AlignHCenter | Qt::AlignTop);
    p.restore();
}

// One entry of a legend: its mark drawn by `mark` in a 24 × 14 box, then its text. Returns the
// x where the next entry starts.
template <typename Mark>
double LegendEntry(QPainter& p, double x, double y, const QString& text, Mark mark) {
    // `y` is the middle line of the entry, for the mark and the text alike. The save and restore
    // around `mark` keep its pen and brush from leaking into the text or the next entry.
    const QRectF box(x, y - 7, 24, 14);
    p.save();
    mark(box);
    p.restore();
    p.setPen(kInk);
    DrawTextAt(p, QPointF(box.right() + 6, y), text, Qt::AlignLeft | Qt::AlignVCenter);
    // Box, gap, text and the space before the next entry: a text 100 pixels wide in an entry at x
    // = 60 gives 60 + 24 + 6 + 100 + 22 = 212.
    return box.right() + 6 + QFontMetricsF(p.font()).horizontalAdvance(text) + 22;
}

// The radius grows with the square root of the hour's share of the largest count: 10 pixels for
// the largest, 6.25 for a quarter of it, and above 2.5 however few there are, so that a sparse
// hour stays visible. The maximum with 1 avoids a division by zero.
double MeanDotRadius(int count, int largest) {
    return 2.5 + 7.5 * std::sqrt(static_cast<double>(count) / std::max(largest, 1));
}

// The range of the hourly means and both corrections, with 0 in it.
std::pair<double, double> CurveRange(const CorrectionRun& run) {
    double lo = 0;
    double hi = 0;
    for (int h = 0; h < kHourCount; ++h) {
        // An hour without differences has no mean to show; DrawCurves skips the same hours. The
        // corrections below count for every hour, as they are drawn for every hour.
        if (run.hourCount[h] > 0) {
            lo = std::min(lo, run.hourMean[h]);
            hi = std::max(hi, run.hourMean[h]);
        }
        lo = std::min({lo, run.smoothedCorrection[h], run.roundedCorrection[h]});
        hi = std::max({hi, run.smoothedCorrection[h], run.roundedCorrection[h]});
    }
    return {lo, hi};
}

// The legend above the chart.
void DrawCurveLegend(QPainter& p, const QRectF& area) {
    p.setFont(PlotFont(12));
    const double legendY = area.top() + 9;
    double x = area.left() + 60;
    x = LegendEntry(
        p, x, legendY,
        Text(Translated("VariationPlot",
                        "средняя разность за час (площадь точки - число разностей)")),
        [&](const QRectF& box) {
            // The same pen and brush as the dots in DrawCurves; change both together. The radius
            // here is fixed, as the legend stands for no particular count.
            p.setPen(QPen(kMeanColour.darker(130), 1));
            p.setBrush(QColor(kMeanColour.red(), kMeanColour.green(), kMeanColour.blue(), 150));
            p.drawEllipse(box.center(), 5, 5);
        });
    x = LegendEntry(p, x, legendY, Text(Translated("VariationPlot", "сглаженная поправка")),
                    [&](const QRectF& box) {
                        p.setPen(QPen(kSmoothedColour, 2.5));
                        p.drawLine(QPointF(box.left(), box.center().y()),
                                   QPointF(box.right(), box.center().y()));
                    });
    LegendEntry(p, x, legendY, Text(Translated("VariationPlot", "округленная поправка")),
                [&](const QRectF& box) {
                    p.setPen(QPen(kRoundedColour, 2));
                    QPainterPath step;
                    step.moveTo(box.left(), box.bottom() - 3);
                    step.lineTo(box.center().x(), box.bottom() - 3);
                    step.lineTo(box.center().x(), box.top() + 3);
                    step.lineTo(box.right(), box.top() + 3);
                    p.drawPath(step);
                });
}

// The rounded corrections as steps, the smoothed ones as a line and the hourly means as dots,
// clipped to the plot.
void DrawCurves(QPainter& p, const Chart& c, const CorrectionRun& run) {
    p.save();
    // Intersecting keeps the clip the painter already had, so a partial repaint stays partial.
    p.setClipRect(c.plot, Qt::IntersectClip);
    QPainterPath steps;
    steps.moveTo(c.X(-0.5), c.Y(run.roundedCorrection[0]));
    for (int h = 0; h < kHourCount; ++h) {
        // Each hour's level runs from half an hour before it to half an hour after, hour 3 from
        // 2.5 to 3.5. This first point shares its x with the end of the previous hour, which makes
        // the upright of the step; for hour 0 it repeats the starting point.
        steps.lineTo(c.X(h - 0.5), c.Y(run.roundedCorrection[h]));
        steps.lineTo(c.X(h + 0.5), c.Y(run.roundedCorrection[h]));
    }
    p.setPen(QPen(kRoundedColour, 2));
    // Without this a brush left over from earlier drawing would fill the open paths, both this one
    // and the smoothed line below.
    p.setBrush(Qt::NoBrush);
    p.drawPath(steps);

    // The smoothed corrections on the 24-hour circle: the line leaves both edges half way
    // between hour 23 and hour 0.
    const double wrap = (run.smoothedCorrection[kHourCount - 1] + run.smoothedCorrection[0]) / 2;
    QPainterPath line;
    line.moveTo(c.X(-0.5), c.Y(wrap));
    for (int h = 0; h < kHourCount; ++h) line.lineTo(c.X(h), c.Y(run.smoothedCorrection[h]));
    line.lineTo(c.X(23.5), c.Y(wrap));
    p.setPen(QPen(kSmoothedColour, 2.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(line);

    // The dots are scaled to the busiest hour of this run, so their sizes cannot be compared
    // between two plots.
    int largest = 0;
    for (int h = 0; h < kHourCount; ++h)
        largest = std::max(largest, static_cast<int>(run.hourCount[h]));
    // Drawn last and partly transparent, so that the curves show through the dots.
    p.setPen(QPen(kMeanColour.darker(130), 1));
    p.setBrush(QColor(kMeanColour.red(), kMeanColour.green(), kMeanColour.blue(), 150));
    for (int h = 0; h < kHourCount; ++h) {
        if (run.hourCount[h] == 0) continue;
        const double r = MeanDotRadius(run.hourCount[h], largest);
        p.drawEllipse(QPointF(c.X(h), c.Y(run.hourMean[h])), r, r);
    }
    p.restore();
}

// Hours and counts under the chart; every second hour when they would crowd.
void DrawHourLabels(QPainter& p, const Chart& c, const CorrectionRun& run) {
    // The font the counts are drawn in below has to be set before they are measured.
    p.setFont(PlotFont(11));
    double widestCount = 0;
    for (int h = 0; h < kHourCount; ++h) {
        widestCount = std::max(
            widestCount, QFontMetricsF(p.font()).horizontalAdvance(CompactCount(run.hourCount[h])));
    }
    // Hours are thinned when their spacing is under 22 pixels or leaves the widest count less than
    // 6 pixels of air. At the preferred width an hour spans 856 / 24, about 35.7 pixels, so counts
    // up to some 29 pixels wide keep every hour; otherwise only the even ones are labelled.
    const bool everyHour = c.X(1) - c.X(0) >= std::max(22.0, widestCount + 6);
    const double hoursY = c.plot.bottom() + 3;
    // The hours, the counts and the axis title start 3, 20 and 37 pixels below the plot, inside
    // the 58 pixels DrawCurveChart leaves there.
    const double countsY = hoursY + 17;
    for (int h = 0; h < kHourCount; ++h) {
        if (!everyHour && h % 2 != 0) continue;
        p.setFont(PlotFont(12));
        p.setPen(kInk);
        DrawTextAt(p, QPointF(c.X(h), hoursY), QString::number(h), Qt::AlignHCenter | Qt::AlignTop);
        p.setFont(PlotFont(11));
        p.setPen(run.hourCount[h] > 0 ? kMeanColour.darker(140) : kFrame);
        DrawTextAt(p, QPointF(c.X(h), countsY), CompactCount(run.hourCount[h]),
                   Qt::AlignHCenter | Qt::AlignTop);
    }
    p.setFont(PlotFont(11));
    p.setPen(kMeanColour.darker(140));
    DrawTextAt(p, QPointF(c.plot.left() - 5, countsY), QStringLiteral("n"),
               Qt::AlignRight | Qt::AlignTop);
    p.setFont(PlotFont(12));
    p.setPen(kInk);
    DrawTextAt(p, QPointF(c.plot.center().x(), countsY + 17),
               Text(Translated("VariationPlot", "Час суток, ч (под часами - число разностей n)")),
               Qt::AlignHCenter | Qt::AlignTop);
}

void DrawCurveChart(QPainter& p, const QRectF& area, const CorrectionRun& run,
                    NumberFormat format) {
    const auto [lo, hi] = CurveRange(run);
    // Room above and below the curves: values from -10 to 40 get 4 on each side, and all zeros
    // still get 0.5, so that the axis never has zero length.
    const double pad = std::max((hi - lo) * 0.08, 0.5);
    DrawCurveLegend(p, area);

    Chart c;
    // The margins hold the y title and tick labels on the left, the legend above and the rows of
    // DrawHourLabels below; of the 340 pixels of height 256 are left for the plot.
    c.plot = QRectF(area.left() + 60, area.top() + 26, area.width() - 72, area.height() - 26 - 58);
    // Half an hour beyond hours 0 and 23 gives the first and last steps their full width.
    c.x = {-0.5, 23.5, 1, 0};
    c.y = NiceAxis(lo - pad, hi + pad, 6);
    c.format = format;
    p.fillRect(c.plot, Qt::white);
    p.setPen(QPen(kGrid, 1));
    for (int h = 0; h < kHourCount; ++h)
        p.drawLine(QPointF(c.X(h), c.plot.top()), QPointF(c.X(h), c.plot.bottom()));
    DrawYAxis(p, c, area, Text(Translated("VariationPlot", "Разность, поправка, нТл")));

    DrawCurves(p, c, run);
    DrawHourLabels(p, c, run);
}

void DrawHistogram(QPainter& p, const QRectF& area, const QString& title, double accuracy,
                   const HistogramBins& bins, const Histogram& h, const PlotAxis& countAxis,
                   const QColor& colour, NumberFormat format) {
    p.setFont(PlotFont(13, true));
    p.setPen(kInk);
    // The shift by 20 puts the titles about over the middle of the plot, whose left margin is
    // wider than its right one.
    DrawTextAt(p, QPointF(area.center().x() + 20, area.top()), title,
               Qt::AlignHCenter | Qt::AlignTop);
    p.setFont(PlotFont(12));
    DrawTextAt(p, QPointF(area.center().x() + 20, area.top() + 19),
               Text(Translated("VariationPlot", "точность измерений на галсе %1 нТл"))
                   .arg(Text(FixedText(accuracy, 5, 1, format))),
               Qt::AlignHCenter | Qt::AlignTop);

    Chart c;
    c.plot = QRectF(area.left() + 52, area.top() + 42, area.width() - 60, area.height() - 42 - 40);
    c.x = NiceAxis(bins.lo, bins.hi(), 6);
    // The ends go back to those of the bins, in case NiceAxis moved them, so that the bars fill
    // the plot from edge to edge.
    c.x.lo = bins.lo;
    c.x.hi = bins.hi();
    c.y = countAxis;
    c.format = format;
    p.fillRect(c.plot, Qt::white);
    DrawYAxis(p, c, area, Text(Translated("VariationPlot", "Число пересечений")));

    p.setPen(QPen(colour.darker(140), 1));
    p.setBrush(QColor(colour.red(), colour.green(), colour.blue(), 170));
    for (int i = 0; i < bins.count; ++i) {
        const int n = h.counts[static_cast<std::size_t>(i)];
        // An empty bin would still leave its outline as a line along the base.
        if (n == 0) continue;
        const double left = bins.lo + i * bins.width;
        // The first corner is the top left one, at the height of the count, and the second lies on
        // the zero of the count axis.
        p.drawRect(QRectF(QPointF(c.X(left), c.Y(n)), QPointF(c.X(left + bins.width), c.Y(0))));
    }
    // Nothing clips the drawing to the plot here, so the line marking zero relies on 0 lying
    // within the range of the bins.
    p.setPen(QPen(kInk, 1, Qt::DashLine));
    p.drawLine(QPointF(c.X(0), c.plot.top()), QPointF(c.X(0), c.plot.bottom()));

    p.setFont(PlotFont(12));
    p.setPen(kInk);
    // Worked out again because `c.x` had its ends replaced; the ticks are to follow the axis as
    // NiceAxis made it, and those beyond the bins are skipped below.
    const PlotAxis ticks = NiceAxis(bins.lo, bins.hi(), 6);
    for (const double tick : Ticks(ticks)) {
        // The small allowance keeps a tick at the very end of the range when rounding has put it
        // just past it.
        if (tick < bins.lo - 1e-9 || tick > bins.hi() + 1e-9) continue;
        p.setPen(QPen(kFrame, 1));
        p.drawLine(QPointF(c.X(tick), c.plot.bottom()), QPointF(c.X(tick), c.plot.bottom() + 4));
        p.setPen(kInk);
        DrawTextAt(p, QPointF(c.X(tick), c.plot.bottom() + 4), Number(tick, ticks.decimals, format),
                   Qt::AlignHCenter | Qt::AlignTop);
    }
    DrawTextAt(p, QPointF(c.plot.center().x(), c.plot.bottom() + 21),
               Text(Translated("VariationPlot", "Разность КГ - Г, нТл")),
               Qt::AlignHCenter | Qt::AlignTop);
    // Differences that fell in no bin are stated as a number, so that the bars do not pass for all
    // the crossings.
    if (h.outside > 0) {
        p.setFont(PlotFont(11));
        DrawTextAt(p, QPointF(c.plot.right() - 6, c.plot.top() + 4),
                   Text(Translated("VariationPlot", "за краями графика: %1")).arg(h.outside),
                   Qt::AlignRight | Qt::AlignTop);
    }
}

}  // namespace

// The bins shared by both histograms and the counts in them, kept so that redrawing does not go
// through the crossings again. One set of bins for before and after makes the two pictures
// comparable bar by bar.
struct VariationPlot::Histograms {
    explicit Histograms(const std::vector<CrossingDifference>& crossings)
        : bins(SharedBins(crossings)),
          before(CountInBins(bins, crossings, &CrossingDifference::before)),
          after(CountInBins(bins, crossings, &CrossingDifference::after)) {}

    // Has to stay declared before the counts: members are initialised in the order of declaration,
    // and both counts read `bins`.
    HistogramBins bins;
    Histogram before;
    Histogram after;
};

namespace {

void DrawHistograms(QPainter& p, const QRectF& area, const VariationPlotData& data,
                    const HistogramBins& bins, const Histogram& before, const Histogram& after) {
    // Starts at 1 so that the count axis has some length even when all bins are empty. The maximum
    // is taken over both histograms, as they share one axis and equal heights must mean equal
    // counts.
    int most = 1;
    for (int i = 0; i < bins.count; ++i) {
        most = std::max({most, before.counts[static_cast<std::size_t>(i)],
                         after.counts[static_cast<std::size_t>(i)]});
    }
    const PlotAxis countAxis = NiceAxis(0, most, 5, 1);
    // Two equal halves with 24 pixels between them: an area 928 pixels wide gives 452 each.
    const double half = (area.width() - 24) / 2;
    DrawHistogram(p, QRectF(area.left(), area.top(), half, area.height()),
                  Text(Translated("VariationPlot", "Разности до исправления")),
                  data.run.accuracyBefore, bins, before, countAxis, kBeforeColour, data.format);
    DrawHistogram(p, QRectF(area.left() + half + 24, area.top(), half, area.height()),
                  Text(Translated("VariationPlot", "Разности после исправления")),
                  data.run.accuracyAfter, bins, after, countAxis, kAfterColour, data.format);
}

// Where the statistics table's columns stand: at most 800 pixels wide, centred in the area.
struct TableColumns {
    double left = 0;
    double width = 0;
    // Column i lies between edges[i] and edges[i + 1], hence one more edge than columns.
    std::array<double, kStatisticsColumns + 1> edges{};
};

TableColumns TableColumnsIn(const QRectF& area) {
    // Relative widths, scaled by their sum. They add up to 8, so in a table 800 pixels wide the
    // first three columns take 110, 90 and 100 pixels. A column added without a share here would
    // get width 0.
    constexpr double shares[kStatisticsColumns] = {1.1, 0.9, 1, 1, 1, 1, 1, 1};
    double total = 0;
    for (const double s : shares) total += s;
    TableColumns t;
    t.width = std::min(area.width(), 800.0);
    t.left = area.left() + (area.width() - t.width) / 2;
    t.edges[0] = t.left;
    for (std::size_t i = 0; i < kStatisticsColumns; ++i)
        t.edges[i + 1] = t.edges[i] + t.width * shares[i] / total;
    return t;
}

// The table's title, its note and the titles of the two groups of columns; returns the top of
// the row of headings.
double DrawTableHead(QPainter& p, const QRectF& area, const TableColumns& t) {
    double y = area.top();
    p.setPen(kInk);
    p.setFont(PlotFont(13, true));
    DrawTextAt(p, QPointF(t.left, y), Text(Translated("Report", kStatisticsTitle)),
               Qt::AlignLeft | Qt::AlignTop);
    y += kTableLine;
    p.setFont(PlotFont(11));
    // The note may run past the table's right edge, but is cut with an ellipsis at the edge of the
    // area.
    const QString note = QFontMetricsF(p.font()).elidedText(
        Text(Translated("Report", kStatisticsNote)), Qt::ElideRight, area.right() - t.left);
    DrawTextAt(p, QPointF(t.left, y), note, Qt::AlignLeft | Qt::AlignTop);
    // One line for the note and one left empty above the group titles.
    y += kTableLine * 2;

    p.setFont(PlotFont(12, true));
    // A title centred over the three columns from `first`, with a line under it in the same pen.
    // In a table 800 pixels wide the group at column 2 spans 200 to 500: the line runs from 212 to
    // 496 and the title is centred on 354, the middle of that line.
    const auto groupTitle = [&](const char* text, std::size_t first, QColor colour) {
        p.setPen(colour.darker(130));
        DrawTextAt(p, QPointF((t.edges[first] + t.edges[first + 3]) / 2 + 4, y),
                   Text(Translated("Report", text)), Qt::AlignHCenter | Qt::AlignTop);
        p.drawLine(QPointF(t.edges[first] + 12, y + kTableLine - 2),
                   QPointF(t.edges[first + 3] - 4, y + kTableLine - 2));
    };
    // The columns 2 to 4 and 5 to 7 are fixed here and have to match the order of
    // StatisticsHeadings and StatisticsRowTexts.
    groupTitle(kBeforeCorrection, 2, kBeforeColour);
    groupTitle(kAfterCorrection, 5, kAfterColour);
    return y + kTableLine;
}

// One row of texts at `y`, right-aligned in their columns.
template <typename Texts>
void DrawTableRow(QPainter& p, const TableColumns& t, double y, const Texts& texts, bool shaded) {
    // The shading goes down first, as it would cover the texts. The font is the caller's.
    if (shaded) p.fillRect(QRectF(t.left, y, t.width, kTableLine), QColor(243, 243, 243));
    p.setPen(kInk);
    for (std::size_t i = 0; i < kStatisticsColumns; ++i) {
        DrawTextAt(p, QPointF(t.edges[i + 1] - 8, y + kTableLine / 2), Text(texts[i]),
                   Qt::AlignRight | Qt::AlignVCenter);
    }
}

void DrawTable(QPainter& p, const QRectF& area, const VariationPlotData& data) {
    const TableColumns t = TableColumnsIn(area);
    double y = DrawTableHead(p, area, t);
    // The headings come out bold because DrawTableHead leaves its bold font set; the plain one for
    // the rows is set only after them.
    DrawTableRow(p, t, y, StatisticsHeadings(), false);
    y += kTableLine;
    p.setPen(QPen(kFrame, 1));
    p.drawLine(QPointF(t.left, y), QPointF(t.left + t.width, y));
    p.setFont(PlotFont(12));
    bool shaded = false;
    // A survey of a million crossings has thousands of control lines: only the rows in the
    // painter's clip are laid out.
    const QRectF clip = p.hasClipping() ? p.clipBoundingRect() : QRectF();
    for (const ControlLineStatistics& line : data.byControlLine) {
        // Without clipping the rectangle is null and every row is drawn. With a clip from y = 600
        // to 700, the rows starting between 581 and 700 are, so that rows cut by its edges are
        // included.
        if (clip.isNull() || (y + kTableLine >= clip.top() && y <= clip.bottom()))
            DrawTableRow(p, t, y, StatisticsRowTexts(line, data.format), shaded);
        // Moved on for skipped rows too, like the shading: a row's place and background must not
        // depend on which part is being repainted.
        y += kTableLine;
        shaded = !shaded;
    }
    p.setPen(QPen(kFrame, 1));
    p.drawLine(QPointF(t.left, y), QPointF(t.left + t.width, y));
    p.setFont(PlotFont(12, true));
    DrawTableRow(p, t, y, StatisticsRowTexts(data.overall, data.format), false);
}

double TableHeight(const VariationPlotData& data) {
    // The head, one row for each control line and the overall row: ten control lines give 19 * (5
    // + 10 + 1) = 304 pixels.
    return kTableLine * (kTableHeadLines + static_cast<double>(data.byControlLine.size()) + 1);
}

}  // namespace

QString CompactCount(double count) {
    const double size = std::fabs(count);
    if (size < 10000) return QString::number(std::llround(count));
    // The limit lies below a million because 999500 would round to "1000k"; it becomes "1.0M"
    // instead, while 999499 is still "999k".
    if (size < 999500) return QString::number(std::llround(count / 1000)) + QLatin1Char('k');
    return QString::number(count / 1e6, 'f', 1) + QLatin1Char('M');
}

QString VariationPlotTitle() { return Text(Translated("VariationPlot", "График вариации")); }

QSize VariationPlotSize(const VariationPlotData& data) {
    // The same parts in the same order as in Render. With ten control lines, 706 pixels for
    // everything else and 304 for the table make 1010.
    const double height = kMargin + kTitleHeight + kCurveHeight + kGap + kHistogramHeight + kGap +
                          TableHeight(data) + kMargin;
    return {kPreferredWidth, static_cast<int>(std::ceil(height))};
}

void RenderVariationPlot(QPainter& painter, const QRectF& area, const VariationPlotData& data) {
    // Counts the histograms anew at each call; for repeated drawing keep a VariationPlot and call
    // its Render.
    VariationPlot(data).Render(painter, area);
}

// The bins are counted here once, so crossings changed afterwards do not show in the histograms.
VariationPlot::VariationPlot(const VariationPlotData& data)
    : data_(data), histograms_(std::make_unique<const Histograms>(data.crossings)) {}

// Defined here, where Histograms is a complete type, as the std::unique_ptr needs that to delete
// it.
VariationPlot::~VariationPlot() = default;

void VariationPlot::Render(QPainter& painter, const QRectF& area) const {
    const VariationPlotData& data = data_;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    painter.fillRect(area, Qt::white);
    // Within the clip the painter came with: a window paints only the part in sight.
    painter.setClipRect(area, Qt::IntersectClip);

    // From here `y` walks down the page: relative to the top of the area the title stands at 16,
    // the chart at 44, the histograms at 402 and the table at 690. An area lower than
    // VariationPlotSize asks for cuts off the bottom rather than shrinking the parts.
    const QRectF inner = area.adjusted(kMargin, kMargin, -kMargin, -kMargin);
    double y = inner.top();
    painter.setFont(PlotFont(15, true));
    painter.setPen(kInk);
    DrawTextAt(painter, QPointF(inner.center().x(), y),
               Text(Translated("VariationPlot",
                               "Суточная вариация: средние разности по часам и поправки")),
               Qt::AlignHCenter | Qt::AlignTop);
    y += kTitleHeight;
    DrawCurveChart(painter, QRectF(inner.left(), y, inner.width(), kCurveHeight), data.run,
                   data.format);
    y += kCurveHeight + kGap;
    DrawHistograms(painter, QRectF(inner.left(), y, inner.width(), kHistogramHeight), data,
                   histograms_->bins, histograms_->before, histograms_->after);
    y += kHistogramHeight + kGap;
    DrawTable(painter, QRectF(inner.left(), y, inner.width(), TableHeight(data)), data);
    painter.restore();
}

}  // namespace kraneol
