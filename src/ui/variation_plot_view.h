#pragma once

#include <QWidget>
#include <memory>

namespace kraneol {

class VariationPlot;
struct VariationPlotData;

// Draws the variation picture of the data it is given over its whole area, at least as large as
// the picture needs; draws nothing without data.
class VariationPlotView : public QWidget {
    Q_OBJECT
public:
    explicit VariationPlotView(QWidget* parent = nullptr);
    ~VariationPlotView() override;

    // `data` must outlive the view or be replaced first; nullptr for none.
    void SetData(const VariationPlotData* data);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    const VariationPlotData* data_ = nullptr;
    // The picture of data_, counted when the data is given (as "Расчет" ends), so that the
    // window opens and scrolls without counting.
    std::unique_ptr<VariationPlot> plot_;
};

}  // namespace kraneol
