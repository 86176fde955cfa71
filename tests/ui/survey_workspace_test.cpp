// The survey workspace ("Карта съёмки"): its panes, what they show of the session's survey and
// levelling, how choosing in one shows the same line or crossing in the others, and what it keeps
// in the settings.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDockWidget>
#include <QFontInfo>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QSettings>
#include <QSortFilterProxyModel>
#include <QTableView>
#include <cmath>

#include "batch/batch_program.h"
#include "exchange/left_out_crossings.h"
#include "levelling/corrections_table.h"
#include "line_profile_view.h"
#include "map_overlay.h"
#include "survey_crossings_model.h"
#include "survey_lines_model.h"
#include "survey_map_view.h"
#include "survey_map_window.h"
#include "survey_value_text.h"
#include "window_fixture.h"

namespace kraneol::test {
namespace {

// Drives the survey workspace of a main window and checks that its panes agree with the session
// and with each other. SetUp finds the crossings of a survey file and opens the workspace. A test
// then levels the survey if it needs to, chooses a line or crossing in one pane, and reads the
// tables, map overlay, profile and report. Line and crossing numbers used here are indexes into
// the session's data and match the rows of the source models. The table views are sorted through
// proxies, so a view row has to go through mapToSource before it is used as an index.
class SurveyWorkspaceTest : public WindowTest {
protected:
    // The crossings have to be found before the map is shown, because without a line survey the
    // workspace does not open. The boxes are cleared so that a later check of Errors() sees just
    // what the test itself caused.
    void SetUp() override {
        OpenWindow(0);
        dialogs_.files = {FixturePath("linedata/survey.xyz")};
        window_->FindCrossings();
        ASSERT_TRUE(dialogs_.Errors().empty());
        dialogs_.boxes.clear();
        window_->ShowSurveyMap();
        ASSERT_TRUE(Workspace().isVisible());
    }

    // Queues the answer to the levelling dialog first, then runs the command that asks for it. The
    // assignment replaces the queue, so a choice left from an earlier call cannot be taken
    // instead.
    void Level(LevellingMethod method = LevellingMethod::Network,
               LevellingModel model = LevellingModel::Constant) {
        dialogs_.levellings = {LevellingChoice{{method, model, {}, {}, {}}, false}};
        window_->LevelSurvey();
        ASSERT_TRUE(dialogs_.Errors().empty());
    }

    SurveyMapWindow& Workspace() { return window_->MapWindow(); }
    const SurveySession& Session() { return window_->CurrentSession(); }
    // Dereferences the workspace's index, so a survey has to be shown, as SetUp leaves it.
    const SurveyLineIndex& Lines() { return *Workspace().Lines(); }

    // Reads the source model and not the table view, so `row` is the index of the line however the
    // table is sorted.
    QString LineCell(int row, SurveyLinesModel::Column column) {
        return Workspace().linesModel->index(row, column).data().toString();
    }
    QString CrossingCell(int row, SurveyCrossingsModel::Column column) {
        return Workspace().crossingsModel->index(row, column).data().toString();
    }

    // sendEvent delivers the move before it returns, so the effects of hovering can be checked on
    // the next line without running an event loop. `to` is in the widget's own coordinates, and no
    // button is down, so the move is a hover and not a drag.
    static void Move(QWidget& widget, QPointF to) {
        QMouseEvent move(QEvent::MouseMove, to, widget.mapToGlobal(to), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QCoreApplication::sendEvent(&widget, &move);
    }
};

TEST_F(SurveyWorkspaceTest, LinesTableIsTheSessionsLinesAndTheirLevelling) {
    SurveyLinesModel& model = *Workspace().linesModel;
    ASSERT_EQ(model.rowCount(), static_cast<int>(Lines().LineCount()));
    std::size_t points = 0;
    for (int row = 0; row < model.rowCount(); ++row) {
        const LevellingLine& line = Lines().lines.network.lines[static_cast<std::size_t>(row)];
        EXPECT_EQ(LineCell(row, SurveyLinesModel::Name), QString::number(line.number));
        EXPECT_EQ(LineCell(row, SurveyLinesModel::Kind),
                  line.control ? QString("контрольный") : QString("рядовой"));
        // The column has to add up to the survey's point count, which catches a line whose points
        // are lost or counted twice. A cell that is not a plain number converts to 0 and makes the
        // total too small.
        points += LineCell(row, SurveyLinesModel::Points).toULongLong();
        // Before a levelling: no figures of one.
        EXPECT_EQ(LineCell(row, SurveyLinesModel::Constant), QString("—"));
        EXPECT_EQ(LineCell(row, SurveyLinesModel::RmsAfter), QString("—"));
    }
    EXPECT_EQ(points, Session().Survey()->data.points.size());

    // The drift model gives the lines both a constant and a drift to compare. `model` was bound
    // before this call, so the levelling has to refill the same model object rather than put a new
    // one in its place.
    Level(LevellingMethod::Network, LevellingModel::Drift);
    const SurveyLevelling& levelling = *Session().LastLevelling();
    ASSERT_EQ(model.rowCount(), static_cast<int>(levelling.levelling.lines.size()));
    bool anyLevelled = false;
    for (int row = 0; row < model.rowCount(); ++row) {
        const auto r = static_cast<std::size_t>(row);
        const LineCorrection& fit = levelling.levelling.lines[r];
        EXPECT_EQ(Lines().lines.network.lines[r].number, levelling.lines[r].number);
        EXPECT_EQ(LineCell(row, SurveyLinesModel::Crossings),
                  QString::number(Lines().figures[r].crossings));
        EXPECT_EQ(LineCell(row, SurveyLinesModel::RmsBefore),
                  ValueText(Lines().figures[r].rmsBefore, {}));
        EXPECT_EQ(LineCell(row, SurveyLinesModel::RmsAfter),
                  ValueText(Lines().figures[r].rmsAfter, {}));
        EXPECT_EQ(LineCell(row, SurveyLinesModel::Note), SurveyLinesModel::NotesText(fit.notes));
        if (!fit.levelled) continue;
        anyLevelled = true;
        EXPECT_EQ(LineCell(row, SurveyLinesModel::Constant), ValueText(fit.Constant(), {}));
        EXPECT_EQ(LineCell(row, SurveyLinesModel::Drift), ValueText(fit.Drift(), {}, 3));
        EXPECT_EQ(LineCell(row, SurveyLinesModel::ConstantSe), ValueText(fit.constantSe, {}));
        // Sorting needs the unrounded number: as text "10.00" would come before "9.00". The
        // comparison is exact because the role hands over the fit's own double.
        EXPECT_EQ(Workspace()
                      .linesModel->index(row, SurveyLinesModel::Constant)
                      .data(SurveyLinesModel::kSortRole)
                      .toDouble(),
                  fit.Constant());
    }
    EXPECT_TRUE(anyLevelled);
    // The rms after are of the mis-ties after, as the map shows them.
    const std::size_t control = Lines().lines.network.ties[0].controlLine;
    // Works the rms out again from the map's crossings, independently of the index: the root of
    // the mean square. Mis-ties of 3 and 4 would give sqrt(25 / 2), about 3.54. The line is taken
    // from a tie, so it has at least one crossing to divide by.
    double sum = 0;
    for (const std::size_t c : Lines().crossingsOfLine[control])
        sum += std::pow(Workspace().Data()->crossings[c].after, 2);
    EXPECT_NEAR(Lines().figures[control].rmsAfter,
                std::sqrt(sum / double(Lines().crossingsOfLine[control].size())), 1e-9);
}

TEST_F(SurveyWorkspaceTest, CrossingsTableIsTheSurveysCrossingsWithTheirFit) {
    // Written out instead of calling Level, which leaves the last member of the request at its
    // default. With it set, crossings beyond the tolerance are kept out of the fit, and the
    // weights checked below depend on that.
    dialogs_.levellings = {LevellingChoice{
        {LevellingMethod::Network, LevellingModel::Constant, {}, {}, LevellingOptions{}, true},
        false}};
    window_->LevelSurvey();
    ASSERT_TRUE(dialogs_.Errors().empty());
    const SurveyLevelling& levelling = *Session().LastLevelling();
    const std::vector<Crossing>& crossings = Session().Survey()->crossings;
    SurveyCrossingsModel& model = *Workspace().crossingsModel;
    ASSERT_EQ(model.rowCount(), static_cast<int>(crossings.size()));
    ASSERT_EQ(levelling.crossingWeights.size(), crossings.size());
    const double tolerance = Workspace().Data()->tolerance;
    for (int row = 0; row < model.rowCount(); ++row) {
        const Crossing& c = crossings[static_cast<std::size_t>(row)];
        const MapCrossing& shown = Workspace().Data()->crossings[static_cast<std::size_t>(row)];
        EXPECT_EQ(CrossingCell(row, SurveyCrossingsModel::ControlLine),
                  QString::number(c.controlLine));
        EXPECT_EQ(CrossingCell(row, SurveyCrossingsModel::SurveyLine),
                  QString::number(c.surveyLine));
        EXPECT_EQ(CrossingCell(row, SurveyCrossingsModel::X), ValueText(c.x, {}));
        EXPECT_EQ(CrossingCell(row, SurveyCrossingsModel::ControlTime),
                  ClockText(c.control.time, 2));
        EXPECT_EQ(CrossingCell(row, SurveyCrossingsModel::SurveyReading),
                  ValueText(c.survey.reading, {}));
        // The mis-tie is control minus survey: readings of 105 on the control line and 102 on the
        // survey line give +3, and the other way round -3.
        EXPECT_EQ(CrossingCell(row, SurveyCrossingsModel::Before),
                  ValueText(c.control.reading - c.survey.reading, {}));
        EXPECT_EQ(CrossingCell(row, SurveyCrossingsModel::After), ValueText(shown.after, {}));
        // The size of the mis-tie counts, not its sign, and it is the one before the levelling.
        // The comparison is strict: with a tolerance of 2, a mis-tie of -2.5 is beyond it, while
        // one of exactly 2 is not and keeps weight 1.
        const bool beyond = std::fabs(shown.before) > tolerance;
        EXPECT_EQ(CrossingCell(row, SurveyCrossingsModel::BeyondTolerance).isEmpty(), !beyond);
        // Left out of the fit beyond the tolerance: weight 0; the others 1.
        EXPECT_EQ(CrossingCell(row, SurveyCrossingsModel::Weight),
                  ValueText(beyond ? 0.0 : 1.0, {}, 3));
    }
}

TEST_F(SurveyWorkspaceTest, ALineChosenInTheTableIsTheOneMarkedAndProfiled) {
    Level();
    QTableView& table = *Workspace().linesTable;
    // Sorted by the rms before, largest first: the first row is the worst line.
    table.sortByColumn(SurveyLinesModel::RmsBefore, Qt::DescendingOrder);
    // Finds the worst line from the figures, without the table's sorting, so that the two can be
    // compared. Of lines with equal rms the one with the lowest index stays.
    std::size_t worst = 0;
    for (std::size_t l = 0; l < Lines().LineCount(); ++l)
        if (Lines().figures[l].rmsBefore > Lines().figures[worst].rmsBefore) worst = l;
    table.setCurrentIndex(table.model()->index(0, 0));
    ASSERT_EQ(Workspace().ChosenLine(), std::optional<std::size_t>(worst));
    // The overlay marks runs, the stretches of points in the line data, since one line may be made
    // up of several of them.
    EXPECT_EQ(Workspace().mapOverlay->Line(), Lines().runsOfLine[worst]);
    ASSERT_EQ(Workspace().profileView->Bands().size(), 1u);
    EXPECT_EQ(Workspace().profileView->Bands()[0].profile.line, worst);
    EXPECT_EQ(Workspace().profileView->Bands()[0].profile.crossings.size(),
              Lines().crossingsOfLine[worst].size());

    // A double click zooms the map to the line: every point of it in the panel, the map closer.
    SurveyMapView& view = *Workspace().mapView;
    // Taken before the double click, for comparison. Fewer survey units per pixel mean a closer
    // map.
    const double whole = view.View().unitsPerPixel;
    const int last = table.model()->rowCount() - 1;
    const QModelIndex row = table.model()->index(last, 0);
    table.setCurrentIndex(row);
    // The signal is emitted directly, so the test does not depend on where the row is drawn in the
    // table.
    emit table.doubleClicked(row);
    const std::size_t line = *Workspace().ChosenLine();
    // The last row of the sorted table is not the last line of the survey: with the largest rms
    // first, it is a line at the other end of that order. Only the proxy can tell which.
    EXPECT_EQ(line, static_cast<std::size_t>(Workspace().linesOrder->mapToSource(row).row()));
    EXPECT_LT(view.View().unitsPerPixel, whole);
    const SurveyMap map(*Workspace().Data());
    // The panel is laid out again from the same rectangle and panel choice that the view uses, so
    // that MapPixel gives the places where the view draws. After the levelling, panel 0 is the one
    // before it.
    const QRectF panel = map.Layout(QRectF(view.rect()), view.Panels()).panels[0];
    const LineData& data = Session().Survey()->data;
    // Each run is a half-open range of point indexes: begin 10 and end 13 cover points 10, 11 and
    // 12.
    for (const std::size_t run : Lines().runsOfLine[line])
        for (std::size_t p = data.lines[run].begin; p < data.lines[run].end; ++p)
            EXPECT_TRUE(
                panel.contains(MapPixel(panel, view.View(), data.points[p].x, data.points[p].y)))
                << p;
}

TEST_F(SurveyWorkspaceTest, ACrossingChosenCentresTheMapAndProfilesBothLinesThere) {
    Level();
    QTableView& table = *Workspace().crossingsTable;
    table.setCurrentIndex(table.model()->index(2, 0));
    const auto crossing = static_cast<std::size_t>(
        Workspace().crossingsOrder->mapToSource(table.currentIndex()).row());
    const MapCrossing& c = Workspace().Data()->crossings[crossing];
    SurveyMapView& view = *Workspace().mapView;
    const SurveyMap map(*Workspace().Data());
    const QRectF panel = map.Layout(QRectF(view.rect()), view.Panels()).panels[0];
    const QPointF at = MapPixel(panel, view.View(), c.x, c.y);
    EXPECT_NEAR(at.x(), panel.center().x(), 1e-6);
    EXPECT_NEAR(at.y(), panel.center().y(), 1e-6);
    EXPECT_EQ(Workspace().mapOverlay->Crossing(), std::optional<std::size_t>(crossing));
    // Ties and crossings share one index, so the tie of the chosen crossing gives the indexes of
    // its two lines, while the crossing itself carries their numbers.
    const MisTie& tie = Lines().lines.network.ties[crossing];
    const auto& bands = Workspace().profileView->Bands();
    ASSERT_EQ(bands.size(), 2u);
    // The order of the bands is fixed: the control line first, the survey line second.
    EXPECT_EQ(bands[0].profile.line, tie.controlLine);
    EXPECT_EQ(bands[1].profile.line, tie.surveyLine);
    for (const auto& band : bands) {
        // The crossing in the middle of each profile.
        bool found = false;
        // A profile holds marks for the other crossings of its line too. `found` makes the test
        // fail if the chosen one is missing, where the loop alone would check nothing. An axis
        // from 100 to 300 has its middle at 200, and the mark has to lie at that distance.
        for (const ProfileCrossing& mark : band.profile.crossings)
            if (mark.crossing == crossing) {
                found = true;
                EXPECT_NEAR((band.scale.axisFrom + band.scale.axisTo) / 2, mark.distance, 1e-9);
            }
        EXPECT_TRUE(found);
    }
}

TEST_F(SurveyWorkspaceTest, PointerOnTheProfileMarksTheMapAndOnTheMapTheProfile) {
    Level();
    // ChooseLine takes an index, which is why the tie's line is passed and not a line number. One
    // chosen line gives one band, the one read below.
    Workspace().ChooseLine(Lines().lines.network.ties[0].surveyLine);
    LineProfileView& profile = *Workspace().profileView;
    profile.resize(600, 240);
    profile.FitWhole();
    const LineProfileView::Band& band = profile.Bands()[0];
    // Over the middle of the profile: the sample nearest there, marked on the map.
    const QRectF plot = profile.FieldPlot(0);
    const double x = plot.center().x();
    Move(profile, QPointF(x, plot.center().y()));
    // Follows the same path from the pointer to a point: pixel to position along the axis, then to
    // the nearest sample of the profile. `points` then turns the sample into an index into the
    // survey's points, which is what the overlay holds.
    const auto sample = band.profile.NearestSample(profile.Axis(), band.scale.AlongAt(x));
    ASSERT_TRUE(sample.has_value());
    EXPECT_EQ(Workspace().mapOverlay->Point(), band.profile.points[*sample]);

    // Over the map at a point of the line: that point on the profile and the map.
    SurveyMapView& view = *Workspace().mapView;
    // The last point lies at the end of the profile, away from the middle marked just before, so a
    // marker that did not move would be noticed.
    const std::size_t point = band.profile.points.back();
    const LinePoint& place = Session().Survey()->data.points[point];
    const SurveyMap map(*Workspace().Data());
    const QRectF panel = map.Layout(QRectF(view.rect()), view.Panels()).panels[0];
    Move(view, MapPixel(panel, view.View(), place.x, place.y));
    EXPECT_EQ(profile.Marker(), std::optional<std::size_t>(point));
    EXPECT_EQ(Workspace().mapOverlay->Point(), std::optional<std::size_t>(point));

    // Along the time the profile's samples are the same points.
    Workspace().profileAxisBox->setCurrentIndex(1);
    EXPECT_EQ(profile.Axis(), ProfileAxis::Time);
    // Grabbing makes the view paint itself, so drawing along the time axis is exercised as well.
    EXPECT_FALSE(profile.grab().toImage().isNull());
}

TEST_F(SurveyWorkspaceTest, ReportPaneShowsTheLevellingInAFixedPitchFont) {
    EXPECT_TRUE(Workspace().reportView->toPlainText().isEmpty());
    Level();
    const SurveySession& session = window_->CurrentSession();
    // The report's line breaks as the pane shows them.
    const QString report = QString::fromStdString(session.report.Text()).remove(QLatin1Char('\r'));
    EXPECT_EQ(Workspace().reportView->toPlainText(), report);
    EXPECT_TRUE(report.startsWith(QStringLiteral("Выравнивание съёмки по линиям survey.xyz")))
        << report.toStdString();
    // QFontInfo describes the font really in use. QFont itself would only repeat what was asked
    // for, even where the system had put a proportional font in its place.
    EXPECT_TRUE(QFontInfo(Workspace().reportView->font()).fixedPitch());
    EXPECT_TRUE(Workspace().reportView->isReadOnly());
    // The main window's report area keeps the window font.
    const auto* area = Find<QPlainTextEdit>(*window_, "reportEditor");
    ASSERT_NE(area, nullptr);
    EXPECT_EQ(area->font().family(), window_->font().family());
}

TEST_F(SurveyWorkspaceTest, PanesSizeAndChoicesAreKeptInTheSettings) {
    Level();
    TempDir temp;
    const QString file = QString::fromStdString((temp / "workspace.ini").string());
    Workspace().resize(900, 640);
    Workspace().reportDock->hide();
    Workspace().afterAloneCheck->setChecked(true);
    {
        // The block ends the life of this QSettings, which writes its values to the file before
        // the file is opened again below.
        QSettings settings(file, QSettings::IniFormat);
        Workspace().SaveLayout(settings);
    }
    // A second workspace on the same session. Its box has to start unchecked, or the check after
    // RestoreLayout would prove nothing.
    SurveyMapWindow again(dialogs_, window_->CurrentSession());
    EXPECT_FALSE(again.afterAloneCheck->isChecked());
    QSettings settings(file, QSettings::IniFormat);
    again.RestoreLayout(settings);
    // The window has to be shown before the dock is asked about: a child of a hidden window is
    // never visible, so the dock would seem hidden whatever had been restored.
    again.show();
    EXPECT_TRUE(again.afterAloneCheck->isChecked());
    EXPECT_EQ(again.size(), QSize(900, 640));
    EXPECT_FALSE(again.reportDock->isVisible());

    // A window with no settings keeps its defaults.
    QSettings none(QString::fromStdString((temp / "none.ini").string()), QSettings::IniFormat);
    // "none.ini" does not exist, so no value can be read from it and RestoreLayout has to leave
    // the defaults alone.
    SurveyMapWindow fresh(dialogs_, window_->CurrentSession());
    fresh.RestoreLayout(none);
    fresh.show();
    EXPECT_FALSE(fresh.afterAloneCheck->isChecked());
    EXPECT_TRUE(fresh.reportDock->isVisible());

    // Closed, or left open when the program ends, the workspace keeps its layout in the
    // program's settings, and the next one opens with it.
    Workspace().close();
    {
        // No RestoreLayout here: the constructor itself reads what closing the workspace saved.
        // The window is then destroyed at the end of the block while still shown, which stands for
        // a program that ends with the workspace open.
        SurveyMapWindow next(dialogs_, window_->CurrentSession());
        EXPECT_TRUE(next.afterAloneCheck->isChecked());
        next.afterAloneCheck->setChecked(false);
        next.show();
    }
    // A further window, used just to read the settings: unchecked now, so the destruction of
    // `next` saved its layout over the one kept at the close.
    EXPECT_FALSE(SurveyMapWindow(dialogs_, window_->CurrentSession()).afterAloneCheck->isChecked());
}

// A levelling by the base station's record, run again with a crossing left out, takes the same
// record: the workspace's request names no file of its own.
TEST_F(SurveyWorkspaceTest, ACrossingLeftOutOfABaseLevellingKeepsItsRecord) {
    TempDir scratch;
    WriteFileBytes(scratch / "base.csv", "time,field\n07:00:00,100\n18:00:00,110\n");
    // Built by hand because Level leaves the base part of the request empty, and this method needs
    // the file of the station's record.
    LevellingRequest request;
    request.method = LevellingMethod::Base;
    request.model = LevellingModel::Interpolated;
    request.base.file = scratch / "base.csv";
    request.base.longestGap = 86400;
    dialogs_.levellings = {LevellingChoice{request, false}};
    window_->LevelSurvey();
    ASSERT_TRUE(dialogs_.Errors().empty());
    SurveyMapWindow& workspace = Workspace();
    QTableView& table = *workspace.crossingsTable;
    table.setCurrentIndex(table.model()->index(1, 0));
    ASSERT_TRUE(workspace.leaveOutButton->isEnabled());
    workspace.leaveOutButton->click();
    ASSERT_TRUE(dialogs_.Errors().empty()) << dialogs_.Errors().front().text.toStdString();
    const SurveyLevelling& levelling = *Session().LastLevelling();
    EXPECT_EQ(levelling.levelling.method, LevellingMethod::Base);
    EXPECT_EQ(levelling.leftOut.size(), 1u);
    // One levelling choice was queued, for the first run. The run started by the button has to get
    // the record from the levelling before it, and the pointer shows that it is still there.
    ASSERT_NE(levelling.options.base, nullptr);
}

TEST_F(SurveyWorkspaceTest, ACrossingLeftOutLevelsAgainAsTheBatchDoesWithItsList) {
    Level(LevellingMethod::Network, LevellingModel::Drift);
    SurveyMapWindow& workspace = Workspace();
    // Before a crossing is chosen, and with none left out, nothing to do.
    EXPECT_FALSE(workspace.leaveOutButton->isEnabled());
    EXPECT_FALSE(workspace.putBackButton->isEnabled());
    EXPECT_FALSE(workspace.saveLeftOutButton->isEnabled());
    // Kept as text, by value, because each new levelling replaces the session's last one. It is
    // compared twice: it has to differ once the crossing is out and be the same again when it is
    // put back.
    const std::string before =
        CorrectionsTable(Session().LastLevelling()->lines, Session().LastLevelling()->levelling);

    QTableView& table = *workspace.crossingsTable;
    table.setCurrentIndex(table.model()->index(2, 0));
    // Row 2 of the view is turned into the crossing's own index before the button is clicked. The
    // new levelling changes values that the table may be sorted by, so the row could stand for
    // another crossing afterwards.
    const auto crossing =
        static_cast<std::size_t>(workspace.crossingsOrder->mapToSource(table.currentIndex()).row());
    ASSERT_TRUE(workspace.leaveOutButton->isEnabled());
    workspace.leaveOutButton->click();
    ASSERT_TRUE(dialogs_.Errors().empty());
    // Levelled again the same way, without it; the same crossing still chosen.
    const SurveyLevelling& levelling = *Session().LastLevelling();
    EXPECT_EQ(levelling.levelling.method, LevellingMethod::Network);
    EXPECT_EQ(levelling.levelling.model, LevellingModel::Drift);
    EXPECT_EQ(levelling.leftOut, std::vector<std::size_t>{crossing});
    EXPECT_EQ(levelling.crossingWeights[crossing], 0);
    EXPECT_EQ(workspace.LeftOut(), std::vector<std::size_t>{crossing});
    const std::string left = CorrectionsTable(levelling.lines, levelling.levelling);
    // Shows that this crossing matters to the result. Were the two tables equal, the comparison
    // with the batch program would pass even if it ignored the list.
    EXPECT_NE(left, before);
    ASSERT_TRUE(table.currentIndex().isValid());
    // The chosen crossing is compared by its source row, since its place in the sorted view may
    // have changed.
    EXPECT_EQ(workspace.crossingsOrder->mapToSource(table.currentIndex()).row(),
              static_cast<int>(crossing));
    EXPECT_EQ(CrossingCell(static_cast<int>(crossing), SurveyCrossingsModel::LeftOut),
              QString("исключено"));
    EXPECT_EQ(workspace.mapOverlay->Crossing(), std::optional<std::size_t>(crossing));
    ASSERT_EQ(workspace.profileView->Bands().size(), 2u);
    for (const auto& band : workspace.profileView->Bands())
        for (const ProfileCrossing& mark : band.profile.crossings)
            if (mark.crossing == crossing) {
                EXPECT_NEAR((band.scale.axisFrom + band.scale.axisTo) / 2, mark.distance, 1e-9);
            }
    EXPECT_EQ(CrossingCell(static_cast<int>(crossing), SurveyCrossingsModel::Weight),
              ValueText(0, {}, 3));
    const MapCrossing& place = workspace.Data()->crossings[crossing];
    ASSERT_EQ(workspace.mapOverlay->LeftOut().size(), 1u);
    // The overlay keeps the places in survey coordinates, not in pixels, so no panel or zoom
    // enters into the comparison.
    EXPECT_EQ(workspace.mapOverlay->LeftOut()[0], QPointF(place.x, place.y));
    EXPECT_NE(workspace.reportView->toPlainText().indexOf("Оставлены вне выравнивания по списку"),
              -1)
        << workspace.reportView->toPlainText().toStdString();
    // The chosen crossing is already out, so it can only be put back.
    EXPECT_FALSE(workspace.leaveOutButton->isEnabled());
    EXPECT_TRUE(workspace.putBackButton->isEnabled());

    // The list it writes makes kraneol-batch level the same survey to the same corrections.
    TempDir scratch;
    dialogs_.files = {scratch / "left.csv"};
    workspace.saveLeftOutButton->click();
    ASSERT_TRUE(dialogs_.Errors().empty());
    const std::vector<LeftOutCrossing> list = ReadLeftOutCrossings(scratch / "left.csv");
    ASSERT_EQ(list.size(), 1u);
    // The list names the lines by their numbers as text. Indexes would mean something only inside
    // this session, while the batch program reads the survey anew.
    EXPECT_EQ(list[0].control, std::to_string(place.controlLine));
    EXPECT_EQ(list[0].survey, std::to_string(place.surveyLine));
    // The batch run has a database of its own in the scratch directory and gets the same survey
    // file, method and model, so the list is what has to bring it to the same result.
    const BatchResult batch = RunProgram("--db " + Quoted(PathText(scratch / "db")) + " cross " +
                                             Quoted(PathText(FixturePath("linedata/survey.xyz"))) +
                                             " level network --model drift --corrections " +
                                             Quoted(PathText(scratch / "corrections.csv")) +
                                             " --exclude " + Quoted(PathText(scratch / "left.csv")),
                                         scratch);
    ASSERT_EQ(batch.status, 0) << batch.err;
    // Compared byte for byte, so the rounding, the order of the lines and the line ends have to
    // agree too, not just the values.
    EXPECT_EQ(ReadFileBytes(scratch / "corrections.csv"), left);

    // Put back: the levelling of all the crossings again.
    workspace.putBackButton->click();
    EXPECT_TRUE(Session().LastLevelling()->leftOut.empty());
    // The same text as at the start: the result depends on which crossings are in the fit and not
    // on the levellings run in between.
    EXPECT_EQ(
        CorrectionsTable(Session().LastLevelling()->lines, Session().LastLevelling()->levelling),
        before);
    EXPECT_TRUE(workspace.mapOverlay->LeftOut().empty());
    EXPECT_FALSE(workspace.saveLeftOutButton->isEnabled());
}

}  // namespace
}  // namespace kraneol::test
