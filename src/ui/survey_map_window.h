#pragma once

#include <QMainWindow>
#include <cstddef>
#include <memory>
#include <optional>

#include "plot/survey_map.h"
#include "plot/survey_map_data.h"

class QCheckBox;
class QDockWidget;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QSettings;
class QToolBar;

namespace kraneol {

class Dialogs;
class SurveySession;
class SurveyMapView;

// The "Карта съёмки" window, the survey's workspace: in the middle the map of the session's line
// survey (SurveyMapView) with what the pointer is over under it; a tool bar with "Вся съёмка"
// (also the Home key), "Только после выравнивания" (after a levelling) and "Сохранить..."; and
// docked panes around it, the report of the levelling among them. The panes' places, the
// window's size and the choices made in it are kept in the settings from one start to the next.
// Closing the window only hides it.
class SurveyMapWindow : public QMainWindow {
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
    QToolBar* mapToolBar;
    QDockWidget* reportDock;
    QPlainTextEdit* reportView;

    void SetData(SurveyMapData data);
    void ClearData();
    const std::optional<SurveyMapData>& Data() const { return data_; }

    // "Сохранить...": asks for a PNG or SVG file name and writes the whole survey there, at the
    // size kraneol-batch's map writes; a failure goes to the error box.
    void SavePicture();

    // The panes' places, the window's size and its choices: kept in `settings` and put back.
    void SaveLayout(QSettings& settings) const;
    void RestoreLayout(QSettings& settings);

    // What the window tells of a crossing: its lines, both times, both readings and its mis-tie
    // before and after the levelling (with one).
    // The line under the map for `crossing`, numbers with `format`'s decimal separator as the
    // reports have them.
    static QString CrossingText(const MapCrossing& crossing, bool levelled, NumberFormat format);
    // The text of the box that "Карта съёмки" shows before any "Найти пересечения...".
    static QString NoSurveyText();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    MapPanels Panels() const;
    void ShowReport();
    void ShowCrossing(std::optional<std::size_t> crossing);

    Dialogs& dialogs_;
    const SurveySession& session_;
    std::optional<SurveyMapData> data_;
    std::unique_ptr<SurveyMap> map_;
};

}  // namespace kraneol
