/*
 * Draws a picture that is computed once, when the data arrives, and only rendered on later paints.
 * SetData builds the plot from the borrowed data and sets the minimum size that lets a surrounding
 * scroll area scroll; paintEvent then renders that plot.
 */
#include "variation_plot_view.h"

#include <QPaintEvent>
#include <QPainter>

#include "plot/variation_plot.h"
#include "plot/variation_plot_data.h"

namespace kraneol {

VariationPlotView::VariationPlotView(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("plotView"));
    // Qt does not clear the background before a paint any more, so paintEvent has to cover its
    // area itself, even without a plot.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

VariationPlotView::~VariationPlotView() = default;

void VariationPlotView::SetData(const VariationPlotData* data) {
    plot_.reset();
    data_ = data;
    if (data_ != nullptr) {
        plot_ = std::make_unique<VariationPlot>(*data_);
        setMinimumSize(kVariationPlotMinimumWidth, VariationPlotSize(*data_).height());
    } else {
        setMinimumSize(0, 0);
    }
    updateGeometry();
    update();
}

QSize VariationPlotView::sizeHint() const {
    return data_ != nullptr ? VariationPlotSize(*data_) : QSize(kVariationPlotMinimumWidth, 400);
}

void VariationPlotView::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    // Only the part in sight of the scroll area is drawn.
    painter.setClipRect(event->rect());
    if (plot_ == nullptr) {
        painter.fillRect(rect(), palette().window());
        return;
    }
    plot_->Render(painter, QRectF(rect()));
}

}  // namespace kraneol
