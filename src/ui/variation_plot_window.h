#pragma once

#include <QWidget>
#include <optional>

#include "plot/variation_plot_data.h"

class QLabel;
class QPushButton;
class QScrollArea;

namespace kraneol {

class Dialogs;
class SurveySession;
class VariationPlotView;

// The "График вариации" window: the picture of the last completed "Расчет" (VariationPlotView in
// a scroll area) with its "Сохранить..." button, or, before any run and after a failed one, a
// label saying that there is nothing to show yet. Closing the window only hides it.
class VariationPlotWindow : public QWidget {
    Q_OBJECT
public:
    // `session` tells the files a picture may not replace.
    VariationPlotWindow(Dialogs& dialogs, const SurveySession& session, QWidget* parent = nullptr);
    ~VariationPlotWindow() override;

    QPushButton* saveButton;
    QLabel* emptyLabel;
    QScrollArea* plotArea;
    VariationPlotView* plotView;

    // The picture of a completed run, or none.
    void SetData(std::optional<VariationPlotData> data);
    const std::optional<VariationPlotData>& Data() const { return data_; }

    // "Сохранить...": asks for a PNG or SVG file name and writes the picture there; a failure
    // goes to the error box.
    void SavePicture();

    static QStringList PictureFilters();
    static QString NothingToShowText();

private:
    Dialogs& dialogs_;
    const SurveySession& session_;
    std::optional<VariationPlotData> data_;
};

}  // namespace kraneol
