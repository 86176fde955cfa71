#pragma once

#include <QWidget>

namespace kraneol {

struct VariationPlotData;

// Draws the variation picture of the data it is given over its whole area, at least as large as
// the picture needs; draws nothing without data.
class VariationPlotView : public QWidget {
    Q_OBJECT
public:
    explicit VariationPlotView(QWidget* parent = nullptr);

    // `data` must outlive the view or be replaced first; nullptr for none.
    void SetData(const VariationPlotData* data);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    const VariationPlotData* data_ = nullptr;
};

}  // namespace kraneol
