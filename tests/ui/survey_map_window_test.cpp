// "Карта съёмки": the map window over the session's line survey, its zoom, pan and fit, what
// hovering a crossing tells, its panels after a levelling, the field under its tracks and its
// "Сохранить...".
#include "survey_map_window.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QWheelEvent>

#include "dbf/dbf.h"
#include "field_channel_box.h"
#include "levelling/survey_session.h"
#include "qt_printers.h"
#include "survey_map_view.h"
#include "window_fixture.h"

namespace kraneol::test {
namespace {

class SurveyMapWindowTest : public WindowTest {
protected:
    void SetUp() override { OpenWindow(0); }

    void FindCrossings() {
        dialogs_.files = {FixturePath("linedata/survey.xyz")};
        window_->FindCrossings();
        ASSERT_TRUE(dialogs_.Errors().empty());
        dialogs_.boxes.clear();
    }

    SurveyMapWindow& Map() { return window_->MapWindow(); }
    SurveyMapView& View() { return *Map().mapView; }

    // Where crossing `index` is drawn in the view's first panel (or second: `panel`).
    QPointF PixelOf(std::size_t index, std::size_t panel = 0) {
        const SurveyMap map(*Map().Data());
        const MapLayout layout = map.Layout(QRectF(View().rect()), View().Panels());
        const MapCrossing& c = Map().Data()->crossings[index];
        return MapPixel(layout.panels.at(panel), View().View(), c.x, c.y);
    }

    void MoveMouse(QPointF to) {
        QMouseEvent move(QEvent::MouseMove, to, View().mapToGlobal(to), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QCoreApplication::sendEvent(&View(), &move);
    }
};

TEST_F(SurveyMapWindowTest, WithoutALineSurveyTheMenuItemSaysSo) {
    QAction* action = Find<QAction>(*window_, "mapAction");
    ASSERT_NE(action, nullptr);
    EXPECT_EQ(action->text(), QString("Карта съёмки"));
    action->trigger();
    ASSERT_EQ(dialogs_.boxes.size(), 1u);
    EXPECT_EQ(dialogs_.boxes[0].kind, FakeDialogs::Kind::Message);
    EXPECT_EQ(dialogs_.boxes[0].title, QString("Карта съёмки"));
    EXPECT_EQ(dialogs_.boxes[0].text, SurveyMapWindow::NoSurveyText());
    EXPECT_FALSE(Map().isVisible());
}

TEST_F(SurveyMapWindowTest, MenuItemOpensTheMapAndTheViewZoomsPansAndFits) {
    FindCrossings();
    Find<QAction>(*window_, "mapAction")->trigger();
    EXPECT_TRUE(dialogs_.boxes.empty());
    ASSERT_TRUE(Map().isVisible());
    EXPECT_FALSE(Map().isModal());
    EXPECT_EQ(Map().windowTitle(), QString("Карта съёмки"));
    ASSERT_TRUE(Map().Data().has_value());
    EXPECT_EQ(Map().Data()->crossings.size(), window_->CurrentSession().Survey()->crossings.size());
    EXPECT_EQ(View().Panels(), MapPanels::BeforeAlone);
    EXPECT_FALSE(Map().afterAloneCheck->isEnabled());
    const QImage drawn = View().grab().toImage();
    EXPECT_FALSE(drawn.isNull());

    const MapView fitted = View().View();
    // The wheel zooms in about the pointer: the survey point under it stays there.
    const QPointF pointer = PixelOf(0) + QPointF(30, -20);
    const SurveyMap map(*Map().Data());
    const QRectF panel = map.Layout(QRectF(View().rect()), View().Panels()).panels[0];
    const QPointF under = MapPoint(panel, fitted, pointer);
    QWheelEvent wheel(pointer, View().mapToGlobal(pointer), QPoint(), QPoint(0, 240), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(&View(), &wheel);
    EXPECT_NEAR(View().View().unitsPerPixel, fitted.unitsPerPixel / (1.25 * 1.25), 1e-12);
    const QPointF still = MapPixel(panel, View().View(), under.x(), under.y());
    EXPECT_NEAR(still.x(), pointer.x(), 1e-6);
    EXPECT_NEAR(still.y(), pointer.y(), 1e-6);

    // Dragging pans: the map follows the pointer.
    const MapView zoomed = View().View();
    const QPointF from(200, 200);
    const QPointF to(260, 170);
    QMouseEvent press(QEvent::MouseButtonPress, from, View().mapToGlobal(from), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QMouseEvent move(QEvent::MouseMove, to, View().mapToGlobal(to), Qt::LeftButton, Qt::LeftButton,
                     Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, to, View().mapToGlobal(to), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&View(), &press);
    QCoreApplication::sendEvent(&View(), &move);
    QCoreApplication::sendEvent(&View(), &release);
    EXPECT_NEAR(View().View().centreX, zoomed.centreX - 60 * zoomed.unitsPerPixel, 1e-9);
    EXPECT_NEAR(View().View().centreY, zoomed.centreY - 30 * zoomed.unitsPerPixel, 1e-9);
    EXPECT_NE(View().grab().toImage(), drawn);

    // "Вся съёмка" shows the whole survey again.
    EXPECT_EQ(Map().fitButton->text(), QString("Вся съёмка"));
    Map().fitButton->click();
    EXPECT_DOUBLE_EQ(View().View().unitsPerPixel, fitted.unitsPerPixel);
    EXPECT_DOUBLE_EQ(View().View().centreX, fitted.centreX);
    EXPECT_DOUBLE_EQ(View().View().centreY, fitted.centreY);

    // However far the wheel turns, the view stays finite.
    for (const int delta : {120 * 400, -120 * 800}) {
        QWheelEvent far(pointer, View().mapToGlobal(pointer), QPoint(), QPoint(0, delta),
                        Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(&View(), &far);
        EXPECT_TRUE(std::isfinite(View().View().unitsPerPixel) && View().View().unitsPerPixel > 0);
        EXPECT_FALSE(View().grab().toImage().isNull());
    }
}

// Lines with names are told by them: the survey's ties renamed TL-900 and TL-901.
TEST_F(SurveyMapWindowTest, HoverTellsTheLinesByTheirNames) {
    TempDir dir;
    std::string survey = ReadFileBytes(FixturePath("linedata/survey.xyz"));
    for (const char* tie : {"Tie 900", "Tie 901"}) survey.replace(survey.find(tie), 4, "Tie TL-");
    WriteFileBytes(dir / "named.xyz", survey);
    dialogs_.files = {dir / "named.xyz"};
    window_->FindCrossings();
    ASSERT_TRUE(dialogs_.Errors().empty());
    window_->ShowSurveyMap();
    ASSERT_TRUE(Map().isVisible());
    const MapCrossing first = Map().Data()->crossings[0];
    MoveMouse(PixelOf(0) + QPointF(1, 1));
    const QString text = Map().hoverLabel->text();
    // TL-900 is not of the form T123: every line is numbered in its order, and line 1 is the
    // third; it is still told as 1.
    EXPECT_EQ(first.controlLine, 1);
    EXPECT_EQ(first.surveyLine, 3);
    EXPECT_TRUE(text.startsWith(QStringLiteral("Контрольный галс TL-900, галс 1;")))
        << text.toStdString();
}

TEST_F(SurveyMapWindowTest, HoverTellsTheCrossingAndAfterALevellingBothViews) {
    FindCrossings();
    window_->ShowSurveyMap();
    ASSERT_TRUE(Map().isVisible());
    const MapCrossing first = Map().Data()->crossings[0];
    MoveMouse(PixelOf(0) + QPointF(1, 1));
    const QString text = Map().hoverLabel->text();
    EXPECT_EQ(text, SurveyMapWindow::CrossingText(first, false, {}));
    EXPECT_TRUE(text.startsWith(QStringLiteral("Контрольный галс %1, галс %2")
                                    .arg(first.controlLine)
                                    .arg(first.surveyLine)))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QString::number(first.before, 'f', 2))) << text.toStdString();
    EXPECT_FALSE(text.contains("после")) << text.toStdString();
    // Off every crossing: nothing.
    MoveMouse(QPointF(2, 2));
    EXPECT_TRUE(Map().hoverLabel->text().isEmpty());

    // A levelling while the map is shown: before and after side by side.
    dialogs_.levellings = {
        LevellingChoice{{LevellingMethod::Network, LevellingModel::Constant, {}, {}, {}}, false}};
    window_->LevelSurvey();
    ASSERT_TRUE(dialogs_.Errors().empty());
    ASSERT_TRUE(Map().Data()->levelled);
    EXPECT_EQ(Map().Data()->levelledBy, "сеть постоянная");
    EXPECT_EQ(View().Panels(), MapPanels::BeforeAndAfter);
    EXPECT_TRUE(Map().afterAloneCheck->isEnabled());
    MoveMouse(PixelOf(0, 1) + QPointF(1, 1));
    const MapCrossing levelled = Map().Data()->crossings[0];
    EXPECT_TRUE(std::isfinite(levelled.after));
    EXPECT_EQ(Map().hoverLabel->text(), SurveyMapWindow::CrossingText(levelled, true, {}));
    // With the decimal comma of a Russian locale, as the reports write it.
    const QString comma = SurveyMapWindow::CrossingText(levelled, true, {','});
    EXPECT_TRUE(comma.contains(QString::number(levelled.after, 'f', 2).replace('.', ',')))
        << comma.toStdString();
    EXPECT_FALSE(comma.contains('.')) << comma.toStdString();
    EXPECT_TRUE(Map().hoverLabel->text().contains(", после "))
        << Map().hoverLabel->text().toStdString();

    Map().afterAloneCheck->setChecked(true);
    EXPECT_EQ(View().Panels(), MapPanels::AfterAlone);
    Map().afterAloneCheck->setChecked(false);
    EXPECT_EQ(View().Panels(), MapPanels::BeforeAndAfter);

    // A new "Найти пересечения..." replaces the survey: its map has no levelling.
    FindCrossings();
    EXPECT_FALSE(Map().Data()->levelled);
    EXPECT_EQ(View().Panels(), MapPanels::BeforeAlone);
}

// However far the wheel turns, a pixel keeps a span that the axes can label.
TEST_F(SurveyMapWindowTest, DeepestZoomKeepsLabelledSteps) {
    FindCrossings();
    window_->ShowSurveyMap();
    const QPointF pointer = PixelOf(0);
    QWheelEvent wheel(pointer, View().mapToGlobal(pointer), QPoint(), QPoint(0, 120 * 200),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(&View(), &wheel);
    EXPECT_GE(View().View().unitsPerPixel, 1e-5);
    EXPECT_LT(View().View().unitsPerPixel, 1.1e-5);
}

// When the map cannot be drawn again (the region variation is no number), the map of the survey
// the session no longer holds goes, and the error box says why.
TEST_F(SurveyMapWindowTest, FailureToDrawAgainDropsTheOldMap) {
    FindCrossings();
    window_->ShowSurveyMap();
    ASSERT_TRUE(Map().Data().has_value());
    Find<QLineEdit>(*window_, "regionVariationEntry")->setText("x");
    dialogs_.files = {FixturePath("linedata/survey.xyz")};
    window_->FindCrossings();
    EXPECT_EQ(dialogs_.Errors().size(), 1u);
    EXPECT_FALSE(Map().Data().has_value());
    EXPECT_TRUE(Map().hoverLabel->text().isEmpty());
}

// What the pointer was over is forgotten when the panels change under it.
TEST_F(SurveyMapWindowTest, HoverTextGoesWhenThePanelsChange) {
    FindCrossings();
    dialogs_.levellings = {
        LevellingChoice{{LevellingMethod::Network, LevellingModel::Constant, {}, {}, {}}, false}};
    window_->LevelSurvey();
    window_->ShowSurveyMap();
    ASSERT_EQ(View().Panels(), MapPanels::BeforeAndAfter);
    MoveMouse(PixelOf(0, 1) + QPointF(1, 1));
    ASSERT_FALSE(Map().hoverLabel->text().isEmpty());
    Map().afterAloneCheck->setChecked(true);
    EXPECT_TRUE(Map().hoverLabel->text().isEmpty());
    EXPECT_TRUE(View().toolTip().isEmpty());
}

// A hidden map window lets go of the line survey when a new "Найти пересечения..." replaces it,
// so that the old line data are freed; shown again, it shows the new one.
TEST_F(SurveyMapWindowTest, HiddenMapLetsGoOfAReplacedSurvey) {
    FindCrossings();
    window_->ShowSurveyMap();
    const std::weak_ptr<const LineSurvey> first = window_->CurrentSession().Survey();
    Map().close();
    EXPECT_FALSE(Map().isVisible());
    FindCrossings();
    EXPECT_FALSE(Map().Data().has_value());
    EXPECT_TRUE(first.expired());
    window_->ShowSurveyMap();
    ASSERT_TRUE(Map().Data().has_value());
    EXPECT_EQ(Map().Data()->survey, window_->CurrentSession().Survey());
}

QStringList ItemsOf(const QComboBox& box) {
    QStringList items;
    for (int k = 0; k < box.count(); ++k) items << box.itemText(k);
    return items;
}

TEST_F(SurveyMapWindowTest, TheFieldChoiceListsWhatTheSessionHasAndPutsTheFieldUnderTheTracks) {
    FindCrossings();
    window_->ShowSurveyMap();
    QComboBox* box = Find<QComboBox>(Map(), "fieldChannelBox");
    ASSERT_EQ(box, Map().fieldChannelBox);
    EXPECT_EQ(ItemsOf(*box), QStringList({"Без поля", "Поле до выравнивания"}));
    EXPECT_EQ(View().Field(), nullptr);

    box->setCurrentIndex(1);
    ASSERT_NE(View().Field(), nullptr);
    EXPECT_EQ(View().Field(), Map().Field());
    EXPECT_TRUE(dialogs_.Errors().empty());
    // The grid is the session's, kept for the next time.
    const Grid* kept = window_->CurrentSession().KeptGrid(GridChannel::Field);
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(View().Field()->Extent().width(),
              static_cast<double>(kept->geometry.columns) * kept->geometry.cell);
    // The view shows it: a node of the grid is drawn in a colour of the field, not the panel's
    // white.
    const QImage shown = View().grab().toImage();
    const SurveyMap map(*Map().Data());
    const QRectF panel =
        map.Layout(QRectF(View().rect()), View().Panels(), View().Field()).panels.front();
    std::size_t coloured = 0;
    std::size_t nodes = 0;
    for (std::size_t r = 0; r < kept->geometry.rows; r += 3)
        for (std::size_t c = 0; c < kept->geometry.columns; c += 3) {
            if (IsEmptyNode(kept->At(c, r))) continue;
            const QPoint pixel =
                MapPixel(panel, View().View(), kept->geometry.X(c), kept->geometry.Y(r)).toPoint();
            ++nodes;
            coloured += shown.pixelColor(pixel) != QColor(Qt::white) ? 1 : 0;
        }
    EXPECT_GT(nodes, 10u);
    EXPECT_EQ(coloured, nodes);

    // A levelling while the map is shown: after and the difference listed, the choice kept and
    // its field made again.
    dialogs_.levellings = {
        LevellingChoice{{LevellingMethod::Network, LevellingModel::Constant, {}, {}, {}}, false}};
    window_->LevelSurvey();
    ASSERT_TRUE(dialogs_.Errors().empty());
    EXPECT_EQ(ItemsOf(*box),
              QStringList({"Без поля", "Поле до выравнивания", "Поле после выравнивания",
                           "Разность: после минус до выравнивания"}));
    EXPECT_EQ(ChosenFieldChannel(*box), MapFieldChannel::Before);
    ASSERT_NE(View().Field(), nullptr);
    EXPECT_EQ(View().Field()->Image(false), View().Field()->Image(true));
    // After the levelling: the field as read under the panel before, the levelled one after.
    box->setCurrentIndex(2);
    ASSERT_NE(View().Field(), nullptr);
    EXPECT_EQ(View().Panels(), MapPanels::BeforeAndAfter);
    EXPECT_NE(View().Field()->Image(false), View().Field()->Image(true));
    EXPECT_EQ(window_->CurrentSession().KeptGrid(GridChannel::Field), kept);
    box->setCurrentIndex(3);
    ASSERT_NE(View().Field(), nullptr);
    EXPECT_EQ(View().Field()->Scale().ScaleKind(), FieldColourScale::Kind::Difference);
    EXPECT_NE(window_->CurrentSession().KeptGrid(GridChannel::Levelled), nullptr);

    // "Сохранить..." writes the field with the map.
    const auto withField = temp_ / "with.png";
    const auto without = temp_ / "without.png";
    dialogs_.files = {withField};
    Map().saveButton->click();
    box->setCurrentIndex(0);
    EXPECT_EQ(View().Field(), nullptr);
    dialogs_.files = {without};
    Map().saveButton->click();
    ASSERT_TRUE(dialogs_.Errors().empty());
    QImage a;
    QImage b;
    ASSERT_TRUE(a.load(QString::fromStdString(withField.string()), "PNG"));
    ASSERT_TRUE(b.load(QString::fromStdString(without.string()), "PNG"));
    EXPECT_EQ(a.size(), b.size());
    EXPECT_NE(a, b);

    // A new survey has no levelling: a difference chosen goes back to none.
    box->setCurrentIndex(3);
    FindCrossings();
    EXPECT_EQ(ItemsOf(*box), QStringList({"Без поля", "Поле до выравнивания"}));
    EXPECT_EQ(ChosenFieldChannel(*box), MapFieldChannel::None);
    EXPECT_EQ(View().Field(), nullptr);
}

TEST_F(SurveyMapWindowTest, SaveWritesPngOrSvgAndAFailureGoesToTheErrorBox) {
    FindCrossings();
    window_->ShowSurveyMap();
    const auto png = temp_ / "map.png";
    const auto svg = temp_ / "map.svg";
    dialogs_.files = {png, svg, temp_ / "no-such-folder" / "map.png", std::nullopt};
    for (int i = 0; i < 4; ++i) Map().saveButton->click();
    QImage image;
    ASSERT_TRUE(image.load(QString::fromStdString(png.string()), "PNG"));
    EXPECT_EQ(image.width(), 1200);
    EXPECT_NE(ReadFileBytes(svg).find("<svg"), std::string::npos);
    const auto asked = dialogs_.OfKind(FakeDialogs::Kind::SavePicture);
    ASSERT_EQ(asked.size(), 4u);
    EXPECT_EQ(asked[0].filters, QStringList({"Рисунок PNG (*.png)", "Рисунок SVG (*.svg)"}));
    ASSERT_EQ(dialogs_.Errors().size(), 1u);
    EXPECT_TRUE(dialogs_.Errors()[0].text.startsWith("Cannot create file"))
        << dialogs_.Errors()[0].text.toStdString();
    EXPECT_FALSE(std::filesystem::exists(temp_ / "no-such-folder"));
}

}  // namespace
}  // namespace kraneol::test
