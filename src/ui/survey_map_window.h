#pragma once

#include <QMainWindow>
#include <cstddef>
#include <memory>
#include <optional>

#include "exchange/left_out_crossings.h"
#include "levelling/levelling_run.h"
#include "levelling/survey_line_index.h"
#include "line_profile.h"
#include "plot/survey_map.h"
#include "plot/survey_map_data.h"

class QCheckBox;
class QComboBox;
class QDockWidget;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QModelIndex;
class QSettings;
class QSortFilterProxyModel;
class QTableView;
class QToolBar;

namespace kraneol {

class Dialogs;
class SurveySession;
class SurveyMapView;
class LineProfileView;
class MapOverlay;
class SurveyCrossingsModel;
class SurveyLinesModel;

// The "Карта съёмки" window, the survey's workspace: in the middle the map of the session's line
// survey (SurveyMapView) with what the pointer is over under it; a tool bar with "Вся съёмка"
// (also the Home key), "Только после выравнивания" (after a levelling) and "Сохранить..."; and
// docked panes around it: the lines, the crossings, the profile of the chosen line and the
// report of the levelling. Choosing a line in its table marks it on the map (a double click
// zooms to it) and shows its profile; choosing a crossing centres the map on it and shows both
// its lines' profiles there; the pointer over the profile marks its place on the map, and over
// the map the nearest point of the profiled lines. The panes' places, the
// window's size and the choices made in it are kept in the settings from one start to the next.
// The tool bar also holds the choice of the field under the tracks (MakeFieldChannelBox).
// Closing the window only hides it.
class SurveyMapWindow : public QMainWindow {
    Q_OBJECT
public:
    // `session` tells the files a picture may not replace, and keeps the grids of the fields
    // shown.
    SurveyMapWindow(Dialogs& dialogs, SurveySession& session, QWidget* parent = nullptr);
    ~SurveyMapWindow() override;

    QPushButton* fitButton;
    QCheckBox* afterAloneCheck;
    QComboBox* fieldChannelBox;
    QPushButton* saveButton;
    SurveyMapView* mapView;
    QLabel* hoverLabel;
    QToolBar* mapToolBar;
    QDockWidget* reportDock;
    QPlainTextEdit* reportView;
    MapOverlay* mapOverlay;
    QDockWidget* linesDock;
    QTableView* linesTable;
    SurveyLinesModel* linesModel;
    QSortFilterProxyModel* linesOrder;
    QDockWidget* crossingsDock;
    QTableView* crossingsTable;
    SurveyCrossingsModel* crossingsModel;
    QSortFilterProxyModel* crossingsOrder;
    QDockWidget* profileDock;
    QComboBox* profileAxisBox;
    LineProfileView* profileView;
    QPushButton* leaveOutButton;
    QPushButton* putBackButton;
    QPushButton* saveLeftOutButton;

    void SetData(SurveyMapData data);
    void ClearData();
    // The field under the map, or null.
    const MapField* Field() const { return field_.get(); }
    const std::optional<SurveyMapData>& Data() const { return data_; }
    // The index of the lines of the map's survey; none without a map.
    const std::optional<SurveyLineIndex>& Lines() const { return lines_; }

    // Line `line` of Lines() marked on the map and profiled; with `zoom`, the map shows it whole.
    void ChooseLine(std::size_t line, bool zoom = false);
    // Crossing `crossing` of the map's data centred on the map and both its lines profiled there.
    void ChooseCrossing(std::size_t crossing);
    // The crossings the last levelling of the map's survey left out by the user's list (indices
    // into the map's crossings, ascending); empty without one.
    std::vector<std::size_t> LeftOut() const;
    // Crossing `crossing` left out (or, `out` false, put back) and the levelling asked again at
    // once the same way (LevellingAsked); nothing without a levelling of the map's survey.
    void LeaveOut(std::size_t crossing, bool out);
    // "Сохранить исключённые...": asks for a file name and writes the crossings left out there as
    // `kraneol-batch level --exclude` reads them; a failure goes to the error box.
    void SaveLeftOut();

    // The line chosen last (by its own row or through a crossing's control line), or none.
    std::optional<std::size_t> ChosenLine() const { return chosenLine_; }

    // "Сохранить...": asks for a PNG or SVG file name and writes the whole survey there, at the
    // size kraneol-batch's map writes; a failure goes to the error box.
    void SavePicture();

    // The panes' places, the window's size and its choices: kept in `settings` and put back.
    void SaveLayout(QSettings& settings) const;
    void RestoreLayout(QSettings& settings);

    // What the window tells of a crossing: its lines, both times, both readings and its mis-tie
    // before and after the levelling (with one).
    // The line under the map for `crossing`, its lines by LineName of `names`, numbers with
    // `format`'s decimal separator as the reports have them.
    static QString CrossingText(const MapCrossing& crossing, bool levelled, NumberFormat format,
                                const LineNames& names = {});
    // The text of the box that "Карта съёмки" shows before any "Найти пересечения...".
    static QString NoSurveyText();

signals:
    // The levelling of the session asked again with `request` (the main window runs it).
    void LevellingAsked(const kraneol::LevellingRequest& request);

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    MapPanels Panels() const;
    void ShowReport();
    void CreatePanes();
    void ShowModels();
    ProfileSources Sources() const;
    void Profile(const std::vector<std::size_t>& lines);
    // How the map is laid out in the view as it is now; needs a map.
    MapLayout MapLayoutNow() const;
    void CentreMapOn(double x, double y);
    void ShowView(const MapView& view);
    void PointAtMap(const QPointF& pixel);
    void ChooseLineRow(const QModelIndex& row, bool zoom);
    void ChooseCrossingRow(const QModelIndex& row);
    const SurveyLevelling* Levelling() const;
    std::optional<std::size_t> ChosenCrossing() const;
    void UpdateLeaveOutButtons();
    void ShowCrossing(std::optional<std::size_t> crossing);
    // Puts the field chosen under the map, its grid made (under the progress box, "Отмена"
    // back to none) where the session keeps none; a failure goes to the error box.
    void ShowField();

    Dialogs& dialogs_;
    SurveySession& session_;
    std::optional<SurveyMapData> data_;
    std::unique_ptr<SurveyMap> map_;
    std::unique_ptr<MapField> field_;
    std::optional<SurveyLineIndex> lines_;
    std::optional<std::size_t> chosenLine_;
    std::vector<char> leftOutMask_;  // parallel to the map's crossings: left out by the list
    // What each point of the survey lost in the levelling shown, made when a profile first asks.
    mutable std::vector<double> corrections_;
};

// The list of the crossings `ties` (indices into `network`'s ties) as a levelling leaves them out:
// both lines' names and the crossing's place.
std::vector<LeftOutCrossing> LeftOutList(const LevellingNetwork& network,
                                         const std::vector<std::size_t>& ties);

}  // namespace kraneol
