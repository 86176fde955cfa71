/*
 * Shows a variation picture, or a label in its place, and saves the picture to a file. The window
 * owns the data in data_ and plotView only points to it, so the view is detached before that data
 * is replaced or destroyed. SetData switches label, picture area and save button together, and
 * SavePicture writes from the same data_.
 */
#include "variation_plot_window.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>
#include <exception>

#include "dialogs.h"
#include "error_box.h"
#include "levelling/survey_session.h"
#include "plot/plot_file.h"
#include "plot/variation_plot.h"
#include "variation_plot_view.h"
#include "window_font.h"
#include "window_placement.h"

namespace kraneol {

QStringList VariationPlotWindow::PictureFilters() {
    return {tr("Рисунок PNG (*.png)"), tr("Рисунок SVG (*.svg)")};
}

QString VariationPlotWindow::NothingToShowText() {
    return tr("Графика пока нет: сначала выполните Расчет");
}

VariationPlotWindow::VariationPlotWindow(Dialogs& dialogs, const SurveySession& session,
                                         QWidget* parent)
    : QWidget(parent, Qt::Window), dialogs_(dialogs), session_(session) {
    setObjectName(QStringLiteral("variationPlotWindow"));
    setWindowTitle(VariationPlotTitle());
    setFont(WindowFont());
    // Left open, this window does not keep the program running once the others are closed.
    setAttribute(Qt::WA_QuitOnClose, false);

    saveButton = new QPushButton(tr("Сохранить..."), this);
    saveButton->setObjectName(QStringLiteral("saveButton"));
    saveButton->setToolTip(tr("Сохраняет график в файл PNG или SVG"));
    saveButton->setAutoDefault(false);
    connect(saveButton, &QPushButton::clicked, this, &VariationPlotWindow::SavePicture);

    emptyLabel = new QLabel(NothingToShowText(), this);
    emptyLabel->setObjectName(QStringLiteral("emptyLabel"));
    emptyLabel->setAlignment(Qt::AlignCenter);

    // Needs no parent here: setWidget below gives it to the scroll area, which then deletes it.
    plotView = new VariationPlotView;
    plotArea = new QScrollArea(this);
    plotArea->setObjectName(QStringLiteral("plotArea"));
    plotArea->setWidgetResizable(true);
    plotArea->setWidget(plotView);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(saveButton);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addLayout(buttons);
    layout->addWidget(emptyLabel, 1);
    layout->addWidget(plotArea, 1);

    // Comes after the widgets are made, since SetData uses the view, label, area and button.
    SetData(std::nullopt);
    PlaceWindow(*this, QSize(1000, 760), std::nullopt);
}

// The QWidget destructor deletes the child widgets only after data_ is gone.
VariationPlotWindow::~VariationPlotWindow() {
    // The view points into data_.
    plotView->SetData(nullptr);
}

void VariationPlotWindow::SetData(std::optional<VariationPlotData> data) {
    // Detached first, because the assignment destroys or overwrites the value the view points to.
    plotView->SetData(nullptr);
    data_ = std::move(data);
    plotView->SetData(data_ ? &*data_ : nullptr);
    emptyLabel->setVisible(!data_);
    plotArea->setVisible(data_.has_value());
    saveButton->setEnabled(data_.has_value());
}

void VariationPlotWindow::SavePicture() {
    // The button is disabled without data, but this method is public and can be called directly.
    if (!data_) return;
    const auto path = dialogs_.GetSavePictureName(PictureFilters());
    if (!path) return;
    // Qt does not support exceptions leaving a slot, so a failed save ends here.
    try {
        SaveVariationPlot(*data_, *path, SessionKeptFiles(session_));
    } catch (const std::exception& error) {
        ShowErrorBox(dialogs_, error.what());
    }
}

}  // namespace kraneol
