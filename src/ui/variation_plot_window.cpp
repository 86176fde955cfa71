#include "variation_plot_window.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>
#include <exception>

#include "dialogs.h"
#include "error_box.h"
#include "plot/plot_file.h"
#include "plot/variation_plot.h"
#include "variation_plot_view.h"
#include "window_font.h"
#include "window_placement.h"

namespace kraneol {

QStringList VariationPlotWindow::PictureFilters() {
    return {QStringLiteral("Рисунок PNG (*.png)"), QStringLiteral("Рисунок SVG (*.svg)")};
}

QString VariationPlotWindow::NothingToShowText() {
    return QStringLiteral("Графика пока нет: сначала выполните Расчет");
}

VariationPlotWindow::VariationPlotWindow(Dialogs& dialogs, QWidget* parent)
    : QWidget(parent, Qt::Window), dialogs_(dialogs) {
    setObjectName(QStringLiteral("VariationPlotWindow"));
    setWindowTitle(VariationPlotTitle());
    setFont(WindowFont());
    setAttribute(Qt::WA_QuitOnClose, false);

    saveButton = new QPushButton(QStringLiteral("Сохранить..."), this);
    saveButton->setObjectName(QStringLiteral("saveButton"));
    saveButton->setToolTip(QStringLiteral("Сохраняет график в файл PNG или SVG"));
    saveButton->setAutoDefault(false);
    connect(saveButton, &QPushButton::clicked, this, &VariationPlotWindow::SavePicture);

    EmptyLabel = new QLabel(NothingToShowText(), this);
    EmptyLabel->setObjectName(QStringLiteral("EmptyLabel"));
    EmptyLabel->setAlignment(Qt::AlignCenter);

    PlotView = new VariationPlotView;
    PlotArea = new QScrollArea(this);
    PlotArea->setObjectName(QStringLiteral("PlotArea"));
    PlotArea->setWidgetResizable(true);
    PlotArea->setWidget(PlotView);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(saveButton);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addLayout(buttons);
    layout->addWidget(EmptyLabel, 1);
    layout->addWidget(PlotArea, 1);

    SetData(std::nullopt);
    PlaceWindow(*this, QSize(1000, 760), std::nullopt);
}

VariationPlotWindow::~VariationPlotWindow() {
    // The view points into data_.
    PlotView->SetData(nullptr);
}

void VariationPlotWindow::SetData(std::optional<VariationPlotData> data) {
    PlotView->SetData(nullptr);
    data_ = std::move(data);
    PlotView->SetData(data_ ? &*data_ : nullptr);
    EmptyLabel->setVisible(!data_);
    PlotArea->setVisible(data_.has_value());
    saveButton->setEnabled(data_.has_value());
}

void VariationPlotWindow::SavePicture() {
    if (!data_) return;
    const auto path = dialogs_.GetSavePictureName(PictureFilters());
    if (!path) return;
    try {
        SaveVariationPlot(*data_, *path);
    } catch (const std::exception& error) {
        ShowErrorBox(dialogs_, error.what());
    }
}

}  // namespace kraneol
