#pragma once

#include <QString>
#include <QWidget>
#include <cstddef>
#include <optional>
#include <vector>

#include "dbf/dbf.h"
#include "line_profile.h"

namespace kraneol {

// Draws the profiles of one or two lines, one band each over the other: the field as read,
// levelled and micro-levelled (where the sources have them) above, the correction below, each
// crossing marked with its mis-tie before and after. The wheel zooms along the axis about the
// pointer, dragging pans, a double click shows the whole line again. The pointer's place is told
// through PointerAt; SetMarker shows a point from elsewhere (the map).
class LineProfileView : public QWidget {
    Q_OBJECT
public:
    struct Band {
        QString title;
        LineProfile profile;
        ProfileScale scale;  // the field's; the correction's takes its axis
    };

    explicit LineProfileView(QWidget* parent = nullptr);

    // `sources` must outlive the view or be replaced first. Each profile is shown whole.
    void SetProfiles(std::vector<Band> bands, const ProfileSources& sources);
    void Clear();
    const std::vector<Band>& Bands() const { return bands_; }

    // The mis-tie (nT) at which a crossing's mark takes the full colour, as on the map.
    void SetColourLimit(double limit) { colourLimit_ = limit; }
    // The decimal separator of the numbers it writes, as the reports have it.
    void SetFormat(NumberFormat format) { format_ = format; }
    void SetAxis(ProfileAxis axis);
    ProfileAxis Axis() const { return axis_; }
    // Shows `width` of band `band`'s axis about `along`.
    void CentreOn(std::size_t band, double along, double width);
    void FitWhole();
    // The survey point marked (a point of a band's line), or none.
    void SetMarker(std::optional<std::size_t> point);
    std::optional<std::size_t> Marker() const { return marker_; }
    // The band drawn at `pixelY`, or none.
    std::optional<std::size_t> BandAt(double pixelY) const;
    // Where the band's field and correction are drawn in the view as it is now.
    QRectF FieldPlot(std::size_t band) const;
    QRectF CorrectionPlot(std::size_t band) const;

    QSize sizeHint() const override { return {700, 260}; }

signals:
    // The survey point under the pointer (of the band's line nearest it along the axis), or none.
    void PointerAt(std::optional<std::size_t> point);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    QRectF BandRect(std::size_t band) const;
    void Layout();
    void DrawBand(QPainter& painter, const Band& band) const;

    std::vector<Band> bands_;
    ProfileSources sources_;
    ProfileAxis axis_ = ProfileAxis::Distance;
    double colourLimit_ = 10;
    NumberFormat format_;
    std::optional<std::size_t> marker_;
    std::optional<QPointF> dragFrom_;
    std::optional<std::size_t> dragBand_;
};

}  // namespace kraneol
