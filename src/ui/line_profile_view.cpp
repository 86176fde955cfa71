/*
 * Draws line profiles as bands stacked from top to bottom, each with a plot of the field above a
 * smaller one of the correction, and lets the mouse zoom, pan and point at samples. SetProfiles
 * hands over the bands and their sources, Layout gives each band's scale its pixels and FitWhole
 * its axis range. Mouse events change only those scales or the marker and ask for a repaint.
 * DrawBand works out the value ranges anew at every paint from what is in sight. The marker is a
 * survey point index, so one marker serves all bands.
 */
#include "line_profile_view.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

#include "plot/survey_map.h"
#include "survey_value_text.h"

namespace kraneol {
namespace {

constexpr double kZoomPerNotch = 1.25;
constexpr double kTitleHeight = 16;
constexpr double kMargin = 6;
constexpr double kLeftMargin = 64;
// The share of a band's plots that the field takes; the correction has the rest.
constexpr double kFieldShare = 0.7;

// The name is kept untranslated and goes through tr only when the legend is drawn, so it follows
// the language in use at that time.
struct SeriesStyle {
    ProfileSeries series;
    QColor colour;
    const char* name;
};

// The order matters twice: the legend lists the series this way, and a later curve is painted over
// an earlier one.
const std::vector<SeriesStyle>& FieldSeries() {
    static const std::vector<SeriesStyle> styles = {
        {ProfileSeries::Read, QColor(150, 150, 150),
         QT_TRANSLATE_NOOP("kraneol::LineProfileView", "как прочитано")},
        {ProfileSeries::Levelled, QColor(20, 80, 200),
         QT_TRANSLATE_NOOP("kraneol::LineProfileView", "выровнено")},
        {ProfileSeries::MicroLevelled, QColor(20, 150, 60),
         QT_TRANSLATE_NOOP("kraneol::LineProfileView", "микровыравнено")},
    };
    return styles;
}

const QColor kCorrectionColour(170, 40, 40);

// The curve of `series` in `scale`: one vertex per pixel column in sight (the column's first
// sample) with the column's spread drawn as a vertical stroke, broken at a value that is not
// finite.
QPainterPath Curve(const LineProfile& profile, const ProfileSources& sources, ProfileSeries series,
                   ProfileAxis axis, const ProfileScale& scale) {
    // Keeps the path small however many samples a line has. If the samples in pixel column 120
    // have the heights 40, 25 and 60, the curve gets one vertex at 40 and a vertical stroke from
    // 25 to 60 at 120.5, so spikes between the vertices still show.
    QPainterPath path;
    const std::vector<double>& along = profile.Along(axis);
    bool open = false;
    double column = -1;
    double least = 0;
    double greatest = 0;
    const auto flush = [&] {
        if (open && greatest > least) {
            // The stroke is a detour: the path goes back to the column's vertex afterwards, so the
            // next lineTo starts there and not at the end of the stroke.
            const QPointF at = path.currentPosition();
            path.moveTo(column + 0.5, least);
            path.lineTo(column + 0.5, greatest);
            path.moveTo(at);
        }
    };
    for (std::size_t s = 0; s < along.size(); ++s) {
        // A NaN place fails this test too. Such a sample is skipped without breaking the curve,
        // unlike a value that is not finite.
        if (!(along[s] >= scale.axisFrom && along[s] <= scale.axisTo)) continue;
        const double value = sources.Value(series, profile.points[s]);
        if (!std::isfinite(value)) {
            // The column gathered so far has to be written out before open is cleared, as flush
            // does nothing on a closed curve.
            flush();
            open = false;
            continue;
        }
        const double x = scale.PixelX(along[s]);
        const double y = scale.PixelY(value);
        const double here = std::floor(x);
        if (open && here == column) {
            least = std::min(least, y);
            greatest = std::max(greatest, y);
            continue;
        }
        flush();
        if (open)
            path.lineTo(x, y);
        else
            path.moveTo(x, y);
        open = true;
        column = here;
        least = greatest = y;
    }
    // The last column has no following sample to write it out.
    flush();
    return path;
}

}  // namespace

LineProfileView::LineProfileView(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("profileView"));
    // Qt does not clear the background under this attribute, so paintEvent has to fill the whole
    // widget itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Without tracking, Qt reports moves only while a button is held, and the marker would not
    // follow the pointer.
    setMouseTracking(true);
    setMinimumSize(300, 160);
}

void LineProfileView::SetProfiles(std::vector<Band> bands, const ProfileSources& sources) {
    bands_ = std::move(bands);
    // Only pointers are copied here. The survey data and vectors behind them must live until the
    // next SetProfiles or Clear, because every paint reads them.
    sources_ = sources;
    // The old marker is an index into the former survey's points and may mean another point in the
    // new one.
    marker_.reset();
    FitWhole();
}

void LineProfileView::Clear() {
    bands_.clear();
    sources_ = {};
    marker_.reset();
    update();
}

void LineProfileView::SetAxis(ProfileAxis axis) {
    axis_ = axis;
    // A range in distance means nothing in time, so the zoom is given up and the whole line shown.
    FitWhole();
}

QRectF LineProfileView::BandRect(std::size_t band) const {
    // Without bands the height is 0, which avoids a division by zero.
    const double height = bands_.empty() ? 0 : double(this->height()) / double(bands_.size());
    return QRectF(0, height * double(band), width(), height);
}

QRectF LineProfileView::FieldPlot(std::size_t band) const {
    const QRectF rect = BandRect(band);
    // Three margins are taken off: above the field, between the plots and below the correction. A
    // band 300 high leaves 300 - 16 - 18 = 266, of which the field gets 186.2 and the correction
    // 79.8. The lower bounds keep the plot's sizes above zero in a tiny window, since the scale
    // divides by its width.
    const double plots = std::max(rect.height() - kTitleHeight - 3 * kMargin, 2.0);
    return QRectF(kLeftMargin, rect.top() + kTitleHeight + kMargin,
                  std::max(rect.width() - kLeftMargin - kMargin, 2.0), plots * kFieldShare);
}

QRectF LineProfileView::CorrectionPlot(std::size_t band) const {
    const QRectF field = FieldPlot(band);
    const QRectF rect = BandRect(band);
    const double top = field.bottom() + kMargin;
    return QRectF(field.left(), top, field.width(), std::max(rect.bottom() - kMargin - top, 1.0));
}

std::optional<std::size_t> LineProfileView::BandAt(double pixelY) const {
    // The lower edge is left out, so a pixel on the border of two bands belongs to the lower one
    // only.
    for (std::size_t b = 0; b < bands_.size(); ++b)
        if (BandRect(b).top() <= pixelY && pixelY < BandRect(b).bottom()) return b;
    return std::nullopt;
}

void LineProfileView::Layout() {
    // Changes the pixels alone and leaves the axis range, so a zoom survives a resize.
    for (std::size_t b = 0; b < bands_.size(); ++b) bands_[b].scale.plot = FieldPlot(b);
}

void LineProfileView::FitWhole() {
    Layout();
    for (Band& band : bands_) {
        const auto [from, to] = AxisRange(band.profile, axis_);
        band.scale.axisFrom = from;
        band.scale.axisTo = to;
    }
    update();
}

void LineProfileView::CentreOn(std::size_t band, double along, double width) {
    if (band >= bands_.size()) return;
    bands_[band].scale.CentreOn(along, width);
    update();
}

void LineProfileView::SetMarker(std::optional<std::size_t> point) {
    // Moving the pointer within reach of the same sample repaints nothing.
    if (marker_ == point) return;
    marker_ = point;
    update();
}

// The band must be an element of bands_ itself, not a copy: its number is found from its address
// further down.
void LineProfileView::DrawBand(QPainter& painter, const Band& band) const {
    // A copy, because the value range is fitted for this paint only and the band is const.
    ProfileScale field = band.scale;
    std::vector<ProfileSeries> fieldSeries;
    for (const SeriesStyle& style : FieldSeries()) fieldSeries.push_back(style.series);
    // The field curves share one range, so their heights can be compared with each other.
    if (const auto range =
            ValueRange(band.profile, sources_, fieldSeries, axis_, field.axisFrom, field.axisTo)) {
        field.valueFrom = range->first;
        field.valueTo = range->second;
    }
    // Copied from the field so that both plots have the same axis range; with equal left edges and
    // widths, a place lies at the same x in both.
    ProfileScale correction = field;
    correction.plot = CorrectionPlot(std::size_t(&band - bands_.data()));
    if (const auto range = ValueRange(band.profile, sources_, {ProfileSeries::Correction}, axis_,
                                      field.axisFrom, field.axisTo)) {
        correction.valueFrom = range->first;
        correction.valueTo = range->second;
    }

    const QRectF title(field.plot.left(), field.plot.top() - kTitleHeight - kMargin / 2,
                       field.plot.width(), kTitleHeight);
    painter.setPen(Qt::black);
    QString legend = band.title;
    for (const SeriesStyle& style : FieldSeries())
        if (sources_.Has(style.series)) legend += QStringLiteral("   ") + tr(style.name);
    painter.drawText(title, Qt::AlignLeft | Qt::AlignVCenter, legend);

    for (const ProfileScale* scale : {&field, &correction}) {
        painter.setPen(QColor(200, 200, 200));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(scale->plot);
        painter.setPen(Qt::black);
        const QRectF labels(0, scale->plot.top(), kLeftMargin - 4, scale->plot.height());
        painter.drawText(labels, Qt::AlignRight | Qt::AlignTop,
                         ValueText(scale->valueTo, format_, 1));
        painter.drawText(labels, Qt::AlignRight | Qt::AlignBottom,
                         ValueText(scale->valueFrom, format_, 1));
    }
    if (sources_.Has(ProfileSeries::Correction)) {
        painter.setPen(kCorrectionColour);
        painter.drawText(correction.plot.adjusted(4, 0, 0, 0), Qt::AlignLeft | Qt::AlignTop,
                         tr("поправка"));
    }

    // The clip cuts off crossing labels that run past the right edge; restore lifts it before the
    // correction is drawn.
    painter.save();
    painter.setClipRect(field.plot);
    painter.setRenderHint(QPainter::Antialiasing, false);
    for (const SeriesStyle& style : FieldSeries()) {
        if (!sources_.Has(style.series)) continue;
        painter.setPen(QPen(style.colour, 1.2));
        painter.drawPath(Curve(band.profile, sources_, style.series, axis_, field));
    }
    // The crossings: a tick at each, and its mis-ties where there is room for them.
    double lastLabel = -1e300;  // where the last label ends
    for (const ProfileCrossing& mark : band.profile.crossings) {
        const double along = LineProfile::Along(mark, axis_);
        // Also skips a crossing whose place is NaN.
        if (!(along >= field.axisFrom && along <= field.axisTo)) continue;
        const double x = field.PixelX(along);
        painter.setPen(QPen(QColor(110, 110, 110), 1, Qt::DotLine));
        painter.drawLine(QPointF(x, field.plot.top()), QPointF(x, field.plot.bottom()));
        painter.setPen(Qt::NoPen);
        painter.setBrush(MisTieColour(mark.before, colourLimit_));
        painter.drawEllipse(QPointF(x, field.plot.bottom() - 5), 4, 4);
        // The second dot sits above the first and appears only once there is a mis-tie after
        // levelling.
        if (std::isfinite(mark.after)) {
            painter.setBrush(MisTieColour(mark.after, colourLimit_));
            painter.drawEllipse(QPointF(x, field.plot.bottom() - 14), 4, 4);
        }
        QString text = tr("до %1").arg(ValueText(mark.before, format_));
        if (std::isfinite(mark.after)) text += tr(" после %1").arg(ValueText(mark.after, format_));
        // A label that starts at 103 and is 90 wide sets lastLabel to 103 + 90 + 8 = 201. A
        // crossing at 150 then gets its tick and dots but no text, and one at 199 is labelled
        // again, as 202 is past 201.
        if (x + 3 > lastLabel) {
            painter.setPen(Qt::black);
            painter.drawText(QPointF(x + 3, field.plot.top() + 11), text);
            lastLabel = x + 3 + painter.fontMetrics().horizontalAdvance(text) + 8;
        }
    }
    painter.restore();

    if (sources_.Has(ProfileSeries::Correction)) {
        painter.save();
        painter.setClipRect(correction.plot);
        painter.setPen(QPen(kCorrectionColour, 1.2));
        painter.drawPath(
            Curve(band.profile, sources_, ProfileSeries::Correction, axis_, correction));
        painter.restore();
    }

    if (marker_) {
        // A band whose line does not hold the marked point draws no marker.
        if (const auto sample = band.profile.SampleOf(*marker_)) {
            const double along = band.profile.Along(axis_)[*sample];
            if (along >= field.axisFrom && along <= field.axisTo) {
                const double x = field.PixelX(along);
                painter.setPen(QPen(QColor(230, 120, 0), 1.5));
                painter.drawLine(QPointF(x, field.plot.top()),
                                 QPointF(x, correction.plot.bottom()));
            }
        }
    }
}

void LineProfileView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    painter.setFont(font());
    for (const Band& band : bands_) DrawBand(painter, band);
}

void LineProfileView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The plots must follow the new size before the next paint, as the scales keep their own
    // rectangles.
    Layout();
}

void LineProfileView::wheelEvent(QWheelEvent* event) {
    // Qt counts 120 units for one notch of a common wheel, and finer devices send parts of it. Two
    // notches forward zoom by 1.25 * 1.25 = 1.5625, one backward by 0.8.
    const double notches = event->angleDelta().y() / 120.0;
    const auto band = BandAt(event->position().y());
    if (notches != 0 && band) {
        bands_[*band].scale.ZoomAt(event->position().x(), std::pow(kZoomPerNotch, notches));
        update();
    }
    event->accept();
}

void LineProfileView::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        dragFrom_ = event->position();
        // The band is fixed at the press, so a drag goes on panning it when the pointer strays
        // over another one.
        dragBand_ = BandAt(event->position().y());
    }
    QWidget::mousePressEvent(event);
}

void LineProfileView::mouseMoveEvent(QMouseEvent* event) {
    if (dragFrom_ && dragBand_ && (event->buttons() & Qt::LeftButton)) {
        // Pans by the step since the last move, so dragFrom_ has to be moved along below;
        // otherwise each event would add the whole way again.
        bands_[*dragBand_].scale.PanBy(event->position().x() - dragFrom_->x());
        dragFrom_ = event->position();
        update();
        return;
    }
    // Stays empty when the pointer is over no band or the profile has no sample with a place on
    // this axis; marker and listeners are then told so.
    std::optional<std::size_t> point;
    if (const auto band = BandAt(event->position().y())) {
        const Band& b = bands_[*band];
        if (const auto sample =
                b.profile.NearestSample(axis_, b.scale.AlongAt(event->position().x())))
            point = b.profile.points[*sample];
    }
    SetMarker(point);
    emit PointerAt(point);
}

void LineProfileView::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        dragFrom_.reset();
        dragBand_.reset();
    }
    QWidget::mouseReleaseEvent(event);
}

void LineProfileView::mouseDoubleClickEvent(QMouseEvent* event) {
    // The event is not handed to QWidget, whose default treats a double click as a press and would
    // start a drag.
    FitWhole();
    event->accept();
}

void LineProfileView::leaveEvent(QEvent* event) {
    // No further move arrives once the pointer has left, so the marker is removed here and
    // listeners are told that no point is meant.
    SetMarker(std::nullopt);
    emit PointerAt(std::nullopt);
    QWidget::leaveEvent(event);
}

}  // namespace kraneol
