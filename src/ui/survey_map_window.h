#pragma once

#include <QWidget>
#include <cstddef>
#include <memory>
#include <optional>

#include "plot/survey_map.h"
#include "plot/survey_map_data.h"

class QCheckBox;
class QLabel;
class QPushButton;

namespace kraneol {

class Dialogs;
class SurveySession;
class SurveyMapView;

// The "Карта съёмки" window: the map of the session's line survey (SurveyMapView) with
// "Вся съёмка" (also the Home key), "Только после выравнивания" (after a levelling) and
// "Сохранить...", and under the map what the pointer is over. Closing the window only hides it.
class SurveyMapWindow : public QWidget {
    Q_OBJECT
public:
    // `session` tells the files a picture may not replace.
    SurveyMapWindow(Dialogs& dialogs, const SurveySession& session, QWidget* parent = nullptr);
    ~SurveyMapWindow() override;

    QPushButton* fitButton;
    QCheckBox* afterAloneCheck;
    QPushButton* saveButton;
    SurveyMapView* mapView;
    QLabel* hoverLabel;

    void SetData(SurveyMapData data);
    void ClearData();
    const std::optional<SurveyMapData>& Data() const { return data_; }

    // "Сохранить...": asks for a PNG or SVG file name and writes the whole survey there, at the
    // size kraneol-batch's map writes; a failure goes to the error box.
    void SavePicture();

    // What the window tells of a crossing: its lines, both times, both readings and its mis-tie
    // before and after the levelling (with one).
    // The line under the map for `crossing`, its lines by LineName of `names`, numbers with
    // `format`'s decimal separator as the reports have them.
    static QString CrossingText(const MapCrossing& crossing, bool levelled, NumberFormat format,
                                const LineNames& names = {});
    // The text of the box that "Карта съёмки" shows before any "Найти пересечения...".
    static QString NoSurveyText();

private:
    MapPanels Panels() const;
    void ShowCrossing(std::optional<std::size_t> crossing);

    Dialogs& dialogs_;
    const SurveySession& session_;
    std::optional<SurveyMapData> data_;
    std::unique_ptr<SurveyMap> map_;
};

}  // namespace kraneol
