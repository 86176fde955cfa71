/*
 * Ties together the map, the tables of lines and crossings, the profile and the levelling report
 * of one survey. SetData takes the data, builds the map and the line index from it and hands the
 * views pointers to these members, so ClearData detaches the views before it frees them. A choice
 * in a table goes through ChooseLine or ChooseCrossing, which set the profile and the overlay and,
 * for a crossing or a double-clicked line, move the map. LeaveOut changes nothing here: it emits a
 * request to level again, and SetData, given the same survey, restores the place and the choice.
 */
#include "survey_map_window.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDockWidget>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSettings>
#include <QSignalBlocker>
#include <QSortFilterProxyModel>
#include <QTableView>
#include <QToolBar>
#include <QVBoxLayout>
#include <cmath>
#include <exception>
#include <limits>

#include "command_progress.h"
#include "crossover/line_data.h"
#include "data/hour_count.h"
#include "dialogs.h"
#include "error_box.h"
#include "field_channel_box.h"
#include "levelling/leave_out_crossings.h"
#include "levelling/survey_session.h"
#include "line_profile_view.h"
#include "map_overlay.h"
#include "program_settings.h"
#include "survey_crossings_model.h"
#include "survey_lines_model.h"
#include "survey_map_view.h"
#include "survey_value_text.h"
#include "variation_plot_window.h"
#include "window_font.h"
#include "window_placement.h"

namespace kraneol {
namespace {

// The settings' keys of the workspace.
const QString kGeometryKey = QStringLiteral("workspace/geometry");
const QString kStateKey = QStringLiteral("workspace/state");
const QString kAfterAloneKey = QStringLiteral("workspace/afterAlone");
const QString kProfileAxisKey = QStringLiteral("workspace/profileAxis");
// Centred on a crossing, a profile shows this share of its line's length or time.
constexpr double kCrossingSpan = 0.1;
// Zoomed to a line, the map leaves this share of the line's size about it.
constexpr double kLineMargin = 0.1;
// Bumped when the panes change, so that a layout of other panes is not put back.
constexpr int kLayoutVersion = 1;

// The table shows the proxy, so its row numbers are those of the sorted order and need mapToSource
// before they index the survey's data.
QTableView* NewTable(QWidget* parent, const QString& name, QSortFilterProxyModel* order) {
    auto* table = new QTableView(parent);
    table->setObjectName(name);
    table->setModel(order);
    table->setSortingEnabled(true);
    // Turning sorting on sorts by the header's current column at once; column -1 puts the rows
    // back into the model's own order until the user clicks a header.
    table->sortByColumn(-1, Qt::AscendingOrder);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->verticalHeader()->setDefaultSectionSize(table->fontMetrics().height() + 4);
    table->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    return table;
}

QSortFilterProxyModel* NewOrder(QObject* parent, QAbstractItemModel* model, int sortRole) {
    auto* order = new QSortFilterProxyModel(parent);
    order->setSourceModel(model);
    order->setSortRole(sortRole);
    return order;
}

QDockWidget* AddDock(QMainWindow& window, const QString& title, const QString& name,
                     QWidget* content, Qt::DockWidgetArea area) {
    auto* dock = new QDockWidget(title, &window);
    // saveState and restoreState know a dock by its object name: a renamed dock loses its saved
    // place.
    dock->setObjectName(name);
    dock->setWidget(content);
    window.addDockWidget(area, dock);
    return dock;
}

}  // namespace

QString SurveyMapWindow::NoSurveyText() {
    return tr("Карты нет: сначала найдите пересечения в данных галсов (\"Найти пересечения...\")");
}

// All seven texts go into one arg call, which fills the places in a single pass; with chained
// calls a "%2" inside a line's name would be taken for a place.
QString SurveyMapWindow::CrossingText(const MapCrossing& c, bool levelled, NumberFormat format,
                                      const LineNames& names) {
    QString text = tr("Контрольный галс %1, галс %2; время %3 и %4; отсчёты %5 и %6 нТл; "
                      "невязка до выравнивания %7 нТл")
                       .arg(ShownLineName(names, c.controlLine), ShownLineName(names, c.surveyLine),
                            ClockText(c.controlTime), ClockText(c.surveyTime),
                            ValueText(c.controlReading, format), ValueText(c.surveyReading, format),
                            ValueText(c.before, format));
    if (levelled) text += tr(", после %1 нТл").arg(ValueText(c.after, format));
    return text;
}

// Builds the toolbar, the map and the report first, then the other panes, and puts the saved
// layout back last, since restoring needs the docks and the toolbar to exist under their names.
SurveyMapWindow::SurveyMapWindow(Dialogs& dialogs, SurveySession& session, QWidget* parent)
    : QMainWindow(parent, Qt::Window), dialogs_(dialogs), session_(session) {
    setObjectName(QStringLiteral("surveyMapWindow"));
    setWindowTitle(SurveyMapTitle());
    setFont(WindowFont());
    setAttribute(Qt::WA_QuitOnClose, false);
    setDockNestingEnabled(true);

    auto* centre = new QWidget(this);
    mapView = new SurveyMapView(centre);

    fitButton = new QPushButton(tr("Вся съёмка"), this);
    fitButton->setObjectName(QStringLiteral("fitButton"));
    fitButton->setToolTip(tr("Показывает всю съёмку (Home)"));
    fitButton->setShortcut(Qt::Key_Home);
    fitButton->setAutoDefault(false);
    connect(fitButton, &QPushButton::clicked, mapView, &SurveyMapView::FitWhole);

    afterAloneCheck = new QCheckBox(tr("Только после выравнивания"), this);
    afterAloneCheck->setObjectName(QStringLiteral("afterAloneCheck"));
    connect(afterAloneCheck, &QCheckBox::toggled, this, [this] { mapView->SetPanels(Panels()); });

    fieldChannelBox = MakeFieldChannelBox(this);
    ListFieldChannels(*fieldChannelBox, session_);
    // Connected after the list is filled, so that filling it does not start ShowField.
    connect(fieldChannelBox, &QComboBox::currentIndexChanged, this, &SurveyMapWindow::ShowField);

    saveButton = new QPushButton(tr("Сохранить..."), this);
    saveButton->setObjectName(QStringLiteral("saveButton"));
    saveButton->setToolTip(tr("Сохраняет карту всей съёмки в файл PNG или SVG"));
    saveButton->setAutoDefault(false);
    connect(saveButton, &QPushButton::clicked, this, &SurveyMapWindow::SavePicture);

    hoverLabel = new QLabel(centre);
    hoverLabel->setObjectName(QStringLiteral("hoverLabel"));
    hoverLabel->setWordWrap(true);
    hoverLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    connect(mapView, &SurveyMapView::CrossingHovered, this, &SurveyMapWindow::ShowCrossing);

    mapToolBar = addToolBar(tr("Карта"));
    mapToolBar->setObjectName(QStringLiteral("mapToolBar"));
    mapToolBar->addWidget(fitButton);
    mapToolBar->addWidget(afterAloneCheck);
    mapToolBar->addWidget(fieldChannelBox);
    mapToolBar->addWidget(saveButton);

    auto* layout = new QVBoxLayout(centre);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(mapView, 1);
    layout->addWidget(hoverLabel);
    setCentralWidget(centre);

    // Fixed pitch, so that the columns of the report's tables line up.
    reportView = new QPlainTextEdit(this);
    reportView->setObjectName(QStringLiteral("reportView"));
    reportView->setReadOnly(true);
    reportView->setLineWrapMode(QPlainTextEdit::NoWrap);
    reportView->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    reportDock = AddDock(*this, tr("Отчёт выравнивания"), QStringLiteral("reportDock"), reportView,
                         Qt::BottomDockWidgetArea);
    CreatePanes();

    PlaceWindow(*this, QSize(1200, 760), std::nullopt);
    RestoreLayout(*ProgramSettings());
}

void SurveyMapWindow::CreatePanes() {
    mapOverlay = new MapOverlay(*mapView);
    // Lets eventFilter see the mouse moves over the map, which the view receives without a pressed
    // button because it tracks the mouse.
    mapView->installEventFilter(this);

    linesModel = new SurveyLinesModel(this);
    linesOrder = NewOrder(this, linesModel, SurveyLinesModel::kSortRole);
    linesTable = NewTable(this, QStringLiteral("linesTable"), linesOrder);
    linesDock = AddDock(*this, tr("Линии"), QStringLiteral("linesDock"), linesTable,
                        Qt::LeftDockWidgetArea);
    // A row made current by click or by key shows the line's profile and leaves the map where it
    // is; the double click below also zooms the map to the line.
    connect(linesTable->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& row) { ChooseLineRow(row, false); });
    connect(linesTable, &QTableView::doubleClicked, this,
            [this](const QModelIndex& row) { ChooseLineRow(row, true); });

    auto* crossingsPane = new QWidget(this);
    crossingsModel = new SurveyCrossingsModel(this);
    crossingsOrder = NewOrder(this, crossingsModel, SurveyCrossingsModel::kSortRole);
    crossingsTable = NewTable(crossingsPane, QStringLiteral("crossingsTable"), crossingsOrder);
    connect(crossingsTable->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &SurveyMapWindow::ChooseCrossingRow);
    const auto button = [crossingsPane](const QString& text, const QString& name,
                                        const QString& tip) {
        auto* created = new QPushButton(text, crossingsPane);
        created->setObjectName(name);
        created->setToolTip(tip);
        created->setAutoDefault(false);
        return created;
    };
    leaveOutButton = button(tr("Исключить"), QStringLiteral("leaveOutButton"),
                            tr("Исключает выбранное пересечение и сразу выравнивает снова"));
    putBackButton = button(tr("Вернуть"), QStringLiteral("putBackButton"),
                           tr("Возвращает выбранное пересечение и сразу выравнивает снова"));
    saveLeftOutButton =
        button(tr("Сохранить исключённые..."), QStringLiteral("saveLeftOutButton"),
               tr("Записывает исключённые пересечения в файл CSV для kraneol-batch level "
                  "--exclude"));
    connect(leaveOutButton, &QPushButton::clicked, this, [this] {
        if (const auto crossing = ChosenCrossing()) LeaveOut(*crossing, true);
    });
    connect(putBackButton, &QPushButton::clicked, this, [this] {
        if (const auto crossing = ChosenCrossing()) LeaveOut(*crossing, false);
    });
    connect(saveLeftOutButton, &QPushButton::clicked, this, &SurveyMapWindow::SaveLeftOut);
    auto* crossingButtons = new QHBoxLayout;
    crossingButtons->addWidget(leaveOutButton);
    crossingButtons->addWidget(putBackButton);
    crossingButtons->addWidget(saveLeftOutButton);
    crossingButtons->addStretch();
    auto* crossingsLayout = new QVBoxLayout(crossingsPane);
    crossingsLayout->setContentsMargins(2, 2, 2, 2);
    crossingsLayout->addLayout(crossingButtons);
    crossingsLayout->addWidget(crossingsTable, 1);
    crossingsDock = AddDock(*this, tr("Пересечения"), QStringLiteral("crossingsDock"),
                            crossingsPane, Qt::LeftDockWidgetArea);
    // There are no data yet, so this turns the three buttons off until ShowModels or a choice of a
    // row calls it again.
    UpdateLeaveOutButtons();

    auto* profilePane = new QWidget(this);
    profileAxisBox = new QComboBox(profilePane);
    profileAxisBox->setObjectName(QStringLiteral("profileAxisBox"));
    profileAxisBox->addItem(tr("По расстоянию"), static_cast<int>(ProfileAxis::Distance));
    profileAxisBox->addItem(tr("По времени"), static_cast<int>(ProfileAxis::Time));
    profileView = new LineProfileView(profilePane);
    connect(profileAxisBox, &QComboBox::currentIndexChanged, this, [this] {
        profileView->SetAxis(static_cast<ProfileAxis>(profileAxisBox->currentData().toInt()));
    });
    connect(profileView, &LineProfileView::PointerAt, mapOverlay, &MapOverlay::SetPoint);
    auto* profileLayout = new QVBoxLayout(profilePane);
    profileLayout->setContentsMargins(2, 2, 2, 2);
    profileLayout->addWidget(profileAxisBox, 0, Qt::AlignLeft);
    profileLayout->addWidget(profileView, 1);
    profileDock = AddDock(*this, tr("Профиль"), QStringLiteral("profileDock"), profilePane,
                          Qt::BottomDockWidgetArea);
    tabifyDockWidget(profileDock, reportDock);
    profileDock->raise();
}

void SurveyMapWindow::SaveLayout(QSettings& settings) const {
    settings.setValue(kGeometryKey, saveGeometry());
    settings.setValue(kStateKey, saveState(kLayoutVersion));
    settings.setValue(kAfterAloneKey, afterAloneCheck->isChecked());
    settings.setValue(kProfileAxisKey, profileAxisBox->currentIndex());
}

void SurveyMapWindow::RestoreLayout(QSettings& settings) {
    const QByteArray geometry = settings.value(kGeometryKey).toByteArray();
    if (!geometry.isEmpty()) restoreGeometry(geometry);
    const QByteArray state = settings.value(kStateKey).toByteArray();
    if (!state.isEmpty()) restoreState(state, kLayoutVersion);
    afterAloneCheck->setChecked(settings.value(kAfterAloneKey, false).toBool());
    const int axis = settings.value(kProfileAxisKey, 0).toInt();
    // A saved index outside the list is ignored; setting -1 would leave the box without a current
    // item and currentData() without an axis.
    if (axis >= 0 && axis < profileAxisBox->count()) profileAxisBox->setCurrentIndex(axis);
}

void SurveyMapWindow::closeEvent(QCloseEvent* event) {
    SaveLayout(*ProgramSettings());
    QMainWindow::closeEvent(event);
}

SurveyMapWindow::~SurveyMapWindow() {
    // The program ends with the workspace open: its layout is kept as a close keeps it.
    if (isVisible()) SaveLayout(*ProgramSettings());
    // The view, the overlay, the models and the profile point into map_, field_, data_ and
    // lines_.
    mapView->removeEventFilter(this);
    // The members are destroyed when this body ends, before the base class deletes the child
    // widgets, so the views would be left with pointers to freed data.
    mapView->SetField(nullptr);
    mapView->SetMap(nullptr, MapPanels::BeforeAlone);
    mapOverlay->SetMap(nullptr);
    linesModel->SetSurvey(nullptr, nullptr, {});
    crossingsModel->SetData(nullptr, nullptr, nullptr, {});
    profileView->Clear();
}

MapPanels SurveyMapWindow::Panels() const {
    return data_ ? PanelsOf(*data_, afterAloneCheck->isChecked()) : MapPanels::BeforeAlone;
}

// The order of steps matters: the choice and the view are read first, because ClearData resets
// them; the data are stored before the map and the index are built from them; the models follow
// the index they show; and the old place is restored at the end, when the tables have rows again.
void SurveyMapWindow::SetData(SurveyMapData data) {
    // The same survey again (after a levelling): the same place, line and crossing chosen.
    const bool same = data_ && data_->survey == data.survey;
    const std::optional<std::size_t> crossing = ChosenCrossing();
    const std::optional<std::size_t> line = chosenLine_;
    const MapView view = mapView->View();
    ClearData();
    data_ = std::move(data);
    map_ = std::make_unique<SurveyMap>(*data_);
    afterAloneCheck->setEnabled(data_->levelled);
    mapView->SetMap(map_.get(), Panels());
    mapOverlay->SetMap(map_.get());
    profileView->SetColourLimit(map_->ColourLimit());
    profileView->SetFormat(session_.tables.Format());
    std::vector<double> after;
    if (data_->levelled) {
        after.reserve(data_->crossings.size());
        for (const MapCrossing& crossing : data_->crossings) after.push_back(crossing.after);
    }
    lines_ = IndexSurveyLines(*data_->survey, after);
    ShowModels();
    ShowReport();
    ListFieldChannels(*fieldChannelBox, session_);
    ShowField();
    if (!same) return;
    // The view goes back first: choosing the crossing then centres the map on it at this scale.
    // The crossing goes before the line, as choosing one sets chosenLine_ to its control line as
    // well.
    ShowView(view);
    // Making the row current marks it in the table and reaches ChooseCrossing through
    // currentRowChanged. The crossing's number is a source row and is mapped to its place in the
    // sorted table.
    if (crossing)
        crossingsTable->setCurrentIndex(
            crossingsOrder->mapFromSource(crossingsModel->index(static_cast<int>(*crossing), 0)));
    else if (line)
        ChooseLine(*line);
}

// Goes by way of the whole survey, because ZoomAt takes a factor and not a scale. If the whole
// survey has 10 units a pixel and `view` has 2, the factor is 5, and ZoomAt divides 10 by 5. The
// point is centred before the zoom, which keeps what lies under the panel's centre in place. A
// scale of zero or NaN is turned away, since it gives no usable factor.
void SurveyMapWindow::ShowView(const MapView& view) {
    if (!map_ || !(view.unitsPerPixel > 0)) return;
    mapView->FitWhole();
    const QRectF panel = MapLayoutNow().panels.front();
    const double factor = mapView->View().unitsPerPixel / view.unitsPerPixel;
    CentreMapOn(view.centreX, view.centreY);
    mapView->ZoomAt(panel.center(), factor);
}

// The session's last levelling may belong to another survey than the one shown; its indices of
// lines and crossings would then not fit data_, so null is returned, as it is without data.
const SurveyLevelling* SurveyMapWindow::Levelling() const {
    const SurveyLevelling* levelling = session_.LastLevelling();
    return data_ && levelling != nullptr && levelling->survey == data_->survey ? levelling
                                                                               : nullptr;
}

std::vector<std::size_t> SurveyMapWindow::LeftOut() const {
    const SurveyLevelling* levelling = Levelling();
    return levelling != nullptr ? levelling->leftOut : std::vector<std::size_t>{};
}

// Needs data_ and lines_ set. The mask turns the list of left-out crossings into one flag a
// crossing: {1, 3} of 5 gives 0 1 0 1 0. The models keep pointers to the members, which ClearData
// takes away before it empties them.
void SurveyMapWindow::ShowModels() {
    const SurveyLevelling* levelling = Levelling();
    leftOutMask_.assign(data_->crossings.size(), 0);
    std::vector<QPointF> places;
    for (const std::size_t c : LeftOut())
        if (c < leftOutMask_.size()) {
            leftOutMask_[c] = 1;
            places.emplace_back(data_->crossings[c].x, data_->crossings[c].y);
        }
    mapOverlay->SetLeftOut(std::move(places));
    linesModel->SetSurvey(&*lines_, levelling != nullptr ? &levelling->levelling : nullptr,
                          session_.tables.Format());
    crossingsModel->SetData(&*data_, levelling != nullptr ? &levelling->crossingWeights : nullptr,
                            &leftOutMask_, session_.tables.Format());
    UpdateLeaveOutButtons();
    linesTable->resizeColumnsToContents();
    crossingsTable->resizeColumnToContents(0);
}

void SurveyMapWindow::ShowReport() {
    reportView->setPlainText(session_.LastLevelling() != nullptr
                                 ? QString::fromStdString(session_.report.Text())
                                 : QString());
}

// Detaches before it frees: the map reads data_, the profile reads corrections_ and the crossings
// model reads leftOutMask_, so the views let go first, and data_ is freed after the map built on
// it. The model resets also drop the current rows, so no crossing is chosen afterwards.
void SurveyMapWindow::ClearData() {
    mapView->SetField(nullptr);
    field_.reset();
    mapView->SetMap(nullptr, MapPanels::BeforeAlone);
    mapOverlay->SetMap(nullptr);
    linesModel->SetSurvey(nullptr, nullptr, {});
    crossingsModel->SetData(nullptr, nullptr, nullptr, {});
    profileView->Clear();
    chosenLine_.reset();
    leftOutMask_.clear();
    corrections_.clear();
    lines_.reset();
    map_.reset();
    data_.reset();
    hoverLabel->clear();
    reportView->clear();
    ListFieldChannels(*fieldChannelBox, session_);
}

// The old field comes off the view before it is freed, and the view gets the new one once it is
// complete. On a cancel or an error the map is left without a field and the list goes back to its
// first entry.
void SurveyMapWindow::ShowField() {
    mapView->SetField(nullptr);
    field_.reset();
    const MapFieldChannel channel = ChosenFieldChannel(*fieldChannelBox);
    if (!data_ || channel == MapFieldChannel::None) return;
    try {
        CommandProgress progress(dialogs_, fieldChannelBox->currentText(), {});
        field_ = MakeMapField(session_, channel, progress);
    } catch (const CommandCancelled&) {
        // Without the blocker, the change of index would call ShowField again from inside itself.
        const QSignalBlocker quiet(fieldChannelBox);
        fieldChannelBox->setCurrentIndex(0);
        return;
    } catch (const std::exception& error) {
        const QSignalBlocker quiet(fieldChannelBox);
        fieldChannelBox->setCurrentIndex(0);
        ShowErrorBox(dialogs_, error.what());
        return;
    }
    mapView->SetField(field_.get());
}

ProfileSources SurveyMapWindow::Sources() const {
    ProfileSources sources;
    if (!data_) return sources;
    sources.data = &data_->survey->data;
    if (const SurveyLevelling* levelling = Levelling()) {
        // The session keeps no correction a point: they are made once, when a profile first
        // asks, and dropped with the map's data.
        if (corrections_.empty()) corrections_ = PointCorrections(*levelling);
        // Both lists below go by point number, so one whose length differs from the points is left
        // out.
        if (corrections_.size() == sources.data->points.size()) sources.corrections = &corrections_;
    }
    const std::vector<double>* micro = session_.MicroLevelled();
    if (micro != nullptr && micro->size() == sources.data->points.size())
        sources.microLevelled = micro;
    return sources;
}

// One band a line, in the order given; the line numbers must be below LineCount(). A line can
// consist of several runs, and the overlay gets those of all the lines together: runs {2} and {5,
// 7} become {2, 5, 7}.
void SurveyMapWindow::Profile(const std::vector<std::size_t>& lines) {
    std::vector<LineProfileView::Band> bands;
    std::vector<std::size_t> runs;
    for (const std::size_t line : lines) {
        const LevellingLine& shown = lines_->lines.network.lines[line];
        bands.push_back({(shown.control ? tr("Контрольный галс %1") : tr("Галс %1"))
                             .arg(ShownLineName(lines_->lines.network.names, shown.number)),
                         ProfileOfLine(*data_->survey, *lines_, line, *data_),
                         {}});
        runs.insert(runs.end(), lines_->runsOfLine[line].begin(), lines_->runsOfLine[line].end());
    }
    profileView->SetProfiles(std::move(bands), Sources());
    mapOverlay->SetLine(std::move(runs));
}

// Shows the line alone: a crossing marked before is taken off the overlay. Without `zoom` the map
// does not move.
void SurveyMapWindow::ChooseLine(std::size_t line, bool zoom) {
    if (!lines_ || line >= lines_->LineCount()) return;
    chosenLine_ = line;
    mapOverlay->SetCrossing(std::nullopt);
    Profile({line});
    if (!zoom) return;
    const LineData& data = data_->survey->data;
    // The box starts inside out, left at plus and right at minus infinity, so the first finite
    // point sets all four sides, and a line without such points leaves left above right and the
    // map unmoved.
    double left = std::numeric_limits<double>::infinity();
    double right = -left;
    double bottom = left;
    double top = -left;
    for (const std::size_t run : lines_->runsOfLine[line])
        for (std::size_t p = data.lines[run].begin; p < data.lines[run].end; ++p) {
            const LinePoint& point = data.points[p];
            if (!std::isfinite(point.x) || !std::isfinite(point.y)) continue;
            left = std::min(left, point.x);
            right = std::max(right, point.x);
            bottom = std::min(bottom, point.y);
            top = std::max(top, point.y);
        }
    const bool any = left <= right;
    if (!any) return;
    mapView->FitWhole();
    const QRectF panel = MapLayoutNow().panels.front();
    const double upp = mapView->View().unitsPerPixel;
    // The line's size across the panel, its height counted in the panel's shape.
    const double across =
        std::max(right - left, (top - bottom) * panel.width() / std::max(panel.height(), 1.0));
    CentreMapOn((left + right) / 2, (bottom + top) / 2);
    if (across > 0)
        mapView->ZoomAt(panel.center(), panel.width() * upp / (across * (1 + 2 * kLineMargin)));
}

// The number indexes the network's ties and the map's crossings alike. Both lines become bands,
// control line first, and the map is centred at its present scale.
void SurveyMapWindow::ChooseCrossing(std::size_t crossing) {
    if (!lines_ || crossing >= lines_->lines.network.ties.size()) return;
    const MisTie& tie = lines_->lines.network.ties[crossing];
    chosenLine_ = tie.controlLine;
    Profile({tie.controlLine, tie.surveyLine});
    mapOverlay->SetCrossing(crossing);
    const MapCrossing& place = data_->crossings[crossing];
    CentreMapOn(place.x, place.y);
    const ProfileAxis axis = profileView->Axis();
    for (std::size_t band = 0; band < profileView->Bands().size(); ++band) {
        const LineProfile& profile = profileView->Bands()[band].profile;
        for (const ProfileCrossing& mark : profile.crossings)
            if (mark.crossing == crossing) {
                const auto [from, to] = AxisRange(profile, axis);
                profileView->CentreOn(band, LineProfile::Along(mark, axis),
                                      (to - from) * kCrossingSpan);
            }
    }
}

MapLayout SurveyMapWindow::MapLayoutNow() const {
    return map_->Layout(QRectF(mapView->rect()), mapView->Panels());
}

void SurveyMapWindow::CentreMapOn(double x, double y) {
    if (!map_) return;
    const QRectF panel = MapLayoutNow().panels.front();
    // Pans by the way from the point to the centre: a point drawn at (500, 250) in a panel centred
    // at (400, 300) moves by (-100, 50).
    mapView->PanBy(panel.center() - MapPixel(panel, mapView->View(), x, y));
}

void SurveyMapWindow::ChooseLineRow(const QModelIndex& row, bool zoom) {
    if (row.isValid())
        ChooseLine(static_cast<std::size_t>(linesOrder->mapToSource(row).row()), zoom);
}

void SurveyMapWindow::ChooseCrossingRow(const QModelIndex& row) {
    if (row.isValid())
        ChooseCrossing(static_cast<std::size_t>(crossingsOrder->mapToSource(row).row()));
    UpdateLeaveOutButtons();
}

std::optional<std::size_t> SurveyMapWindow::ChosenCrossing() const {
    const QModelIndex row = crossingsTable->currentIndex();
    if (!data_ || !row.isValid()) return std::nullopt;
    return static_cast<std::size_t>(crossingsOrder->mapToSource(row).row());
}

// A crossing is either out or in, so at most one of the first two buttons is on. They need a
// levelling of this survey, as its method and options are what LeaveOut asks for again; saving
// needs some crossing left out.
void SurveyMapWindow::UpdateLeaveOutButtons() {
    const auto crossing = ChosenCrossing();
    const bool levelled = Levelling() != nullptr;
    const bool out = crossing && *crossing < leftOutMask_.size() && leftOutMask_[*crossing] != 0;
    leaveOutButton->setEnabled(levelled && crossing && !out);
    putBackButton->setEnabled(levelled && out);
    saveLeftOutButton->setEnabled(levelled && !LeftOut().empty());
}

// Replaces tie numbers with line names and places, which describe a crossing without its number in
// this network. The numbers must be below the count of ties.
std::vector<LeftOutCrossing> LeftOutList(const LevellingNetwork& network,
                                         const std::vector<std::size_t>& ties) {
    std::vector<LeftOutCrossing> list;
    list.reserve(ties.size());
    for (const std::size_t t : ties) {
        const MisTie& tie = network.ties[t];
        list.push_back({LineName(network, network.lines[tie.controlLine]),
                        LineName(network, network.lines[tie.surveyLine]), tie.x, tie.y});
    }
    return list;
}

// Works on a copy of the choice and leaves the mask alone, so the tables keep showing the
// levelling in force until a new one arrives.
void SurveyMapWindow::LeaveOut(std::size_t crossing, bool out) {
    const SurveyLevelling* levelling = Levelling();
    if (levelling == nullptr || !lines_ || crossing >= leftOutMask_.size()) return;
    std::vector<std::size_t> ties;
    // The crossing asked about takes `out`, the others keep their flags: with 1 and 3 left out,
    // leaving out 2 gives {1, 2, 3}, and putting back 1 gives {3}.
    for (std::size_t c = 0; c < leftOutMask_.size(); ++c)
        if (c == crossing ? out : leftOutMask_[c] != 0) ties.push_back(c);
    LevellingRequest request;
    request.method = levelling->levelling.method;
    request.model = levelling->levelling.model;
    request.options = levelling->options;
    request.excludeBeyondTolerance = levelling->excludeBeyondTolerance;
    request.leftOut = LeftOutList(lines_->lines.network, ties);
    // Comes last: a connected slot may level at once and replace the levelling and the data, after
    // which `levelling` may no longer be valid.
    emit LevellingAsked(request);
}

void SurveyMapWindow::SaveLeftOut() {
    if (!lines_ || LeftOut().empty()) return;
    const auto path = dialogs_.GetSaveFileName({tr("Таблица CSV (*.csv)")});
    if (!path) return;
    try {
        WriteLeftOutCrossings(LeftOutList(lines_->lines.network, LeftOut()), *path,
                              SessionKeptFiles(session_));
    } catch (const std::exception& error) {
        ShowErrorBox(dialogs_, error.what());
    }
}

// Looks for the sample nearest to the pointer among the lines in the profile and marks it in the
// profile and on the map. Outside the panels nothing matches, and the last mark stays.
void SurveyMapWindow::PointAtMap(const QPointF& pixel) {
    if (!map_ || profileView->Bands().empty()) return;
    for (const QRectF& panel : MapLayoutNow().panels) {
        if (!panel.contains(pixel)) continue;
        const QPointF at = MapPoint(panel, mapView->View(), pixel);
        std::optional<std::size_t> nearest;
        double best = std::numeric_limits<double>::infinity();
        for (const LineProfileView::Band& band : profileView->Bands()) {
            // The sample number counts within the band's profile; its `points` turn it into a
            // number in the survey's data: sample 3 of {40, 41, 42, 43} is point 43.
            const auto sample = band.profile.NearestSampleTo(data_->survey->data, at.x(), at.y());
            if (!sample) continue;
            const LinePoint& point = data_->survey->data.points[band.profile.points[*sample]];
            const double d = std::hypot(point.x - at.x(), point.y - at.y());
            if (d < best) {
                best = d;
                nearest = band.profile.points[*sample];
            }
        }
        profileView->SetMarker(nearest);
        mapOverlay->SetPoint(nearest);
        return;
    }
}

// Acts with no button held, so a drag that pans the map does not move the mark. The event is
// handed on, so the view still pans and reports its crossings.
bool SurveyMapWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == mapView && event->type() == QEvent::MouseMove &&
        static_cast<QMouseEvent*>(event)->buttons() == Qt::NoButton)
        PointAtMap(static_cast<QMouseEvent*>(event)->position());
    return QMainWindow::eventFilter(watched, event);
}

void SurveyMapWindow::SavePicture() {
    if (!map_) return;
    const auto path = dialogs_.GetSavePictureName(VariationPlotWindow::PictureFilters());
    if (!path) return;
    try {
        SaveSurveyMap(*map_, Panels(), *path, SessionKeptFiles(session_), {}, field_.get());
    } catch (const std::exception& error) {
        ShowErrorBox(dialogs_, error.what());
    }
}

// Without a crossing the label and the tooltip are both emptied, so the text of the last one does
// not linger.
void SurveyMapWindow::ShowCrossing(std::optional<std::size_t> crossing) {
    if (!crossing || !data_) {
        hoverLabel->clear();
        mapView->setToolTip(QString());
        return;
    }
    const QString text = CrossingText(data_->crossings[*crossing], data_->levelled,
                                      session_.tables.Format(), data_->survey->data.names);
    hoverLabel->setText(text);
    mapView->setToolTip(text);
}

}  // namespace kraneol
