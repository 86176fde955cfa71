/*
 * Turns the grid channels a session offers into choices for a combo box, and the chosen one into
 * the field drawn under the survey map. Each item carries its MapFieldChannel as an int in the
 * item data, and this value rather than the row links listing, reading back and restoring a
 * choice. The box holds a snapshot of the session, so ListFieldChannels has to run again once the
 * session's channels change.
 */
#include "field_channel_box.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QSignalBlocker>
#include <algorithm>

#include "grid/survey_grid.h"
#include "levelling/survey_session.h"

namespace kraneol {

std::vector<MapFieldChannel> MapFieldChannels(const SurveySession& session) {
    // None goes in unconditionally, so the list is never empty and ListFieldChannels has a row 0
    // to fall back on.
    std::vector<MapFieldChannel> channels{MapFieldChannel::None};
    for (const GridChannel channel : SessionGridChannels(session)) {
        switch (channel) {
            case GridChannel::Field:
                channels.push_back(MapFieldChannel::Before);
                break;
            case GridChannel::Levelled:
                channels.push_back(MapFieldChannel::After);
                channels.push_back(MapFieldChannel::Difference);
                break;
            case GridChannel::Micro:
                channels.push_back(MapFieldChannel::Micro);
                break;
        }
    }
    // Enumerator order is display order. Channels coming as Field, Levelled, Micro are pushed as
    // None, Before, After, Difference, Micro; sorting moves Micro ahead of Difference.
    std::sort(channels.begin(), channels.end());
    return channels;
}

QString MapFieldChannelText(MapFieldChannel channel) {
    // In the order of MapFieldChannel.
    static const char* const kTexts[] = {
        QT_TRANSLATE_NOOP("FieldChannelBox", "Без поля"),
        QT_TRANSLATE_NOOP("FieldChannelBox", "Поле до выравнивания"),
        QT_TRANSLATE_NOOP("FieldChannelBox", "Поле после выравнивания"),
        QT_TRANSLATE_NOOP("FieldChannelBox", "Поле после микровыравнивания"),
        QT_TRANSLATE_NOOP("FieldChannelBox", "Разность: после минус до выравнивания"),
    };
    // The enumerator's value is the index (Difference is 4, the fifth text), so a change to the
    // enum needs the same change in kTexts.
    return QCoreApplication::translate("FieldChannelBox", kTexts[static_cast<int>(channel)]);
}

QComboBox* MakeFieldChannelBox(QWidget* parent) {
    auto* box = new QComboBox(parent);
    box->setObjectName(QStringLiteral("fieldChannelBox"));
    box->setToolTip(QCoreApplication::translate(
        "FieldChannelBox", "Поле съёмки под галсами: сетка отсчетов до или после выравнивания"));
    box->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    return box;
}

void ListFieldChannels(QComboBox& box, const SurveySession& session) {
    // Read before clear(), which drops the current item.
    const MapFieldChannel chosen = ChosenFieldChannel(box);
    // Blocks signals until the function returns, even when the choice falls back to None, so a
    // caller that depends on the choice must read it afterwards.
    const QSignalBlocker quiet(box);
    box.clear();
    for (const MapFieldChannel channel : MapFieldChannels(session))
        box.addItem(MapFieldChannelText(channel), static_cast<int>(channel));
    const int index = box.findData(static_cast<int>(chosen));
    // findData gives -1 for a choice no longer listed; max turns that into row 0, which is None.
    box.setCurrentIndex(std::max(index, 0));
}

MapFieldChannel ChosenFieldChannel(const QComboBox& box) {
    const QVariant data = box.currentData();
    // A box without a current item, such as one not yet filled, gives an invalid QVariant and
    // counts as None.
    return data.isValid() ? static_cast<MapFieldChannel>(data.toInt()) : MapFieldChannel::None;
}

std::unique_ptr<MapField> MakeMapField(SurveySession& session, MapFieldChannel channel,
                                       Progress& progress) {
    const QString caption = MapFieldChannelText(channel);
    if (channel == MapFieldChannel::None) return nullptr;
    if (channel == MapFieldChannel::Before)
        return std::make_unique<MapField>(SessionGrid(session, GridChannel::Field, progress),
                                          FieldColourScale::Kind::Equalised, caption);
    // The field as read and the levelled or micro-levelled one, of one geometry, each a stage.
    PassProgress first(progress, 0, 1, 2);
    // Held by reference, so this grid must stay in place while the second SessionGrid call runs.
    const Grid& before = SessionGrid(session, GridChannel::Field, first);
    PassProgress second(progress, 1, 1, 2);
    // Difference takes the Levelled grid too; only Micro selects the micro-levelled one.
    const Grid& after = SessionGrid(
        session, channel == MapFieldChannel::Micro ? GridChannel::Micro : GridChannel::Levelled,
        second);
    if (channel == MapFieldChannel::Difference)
        return std::make_unique<MapField>(GridDifference(after, before),
                                          FieldColourScale::Kind::Difference, caption);
    // Under the panel before the levelling the field as read, under the one after the chosen.
    return std::make_unique<MapField>(before, after, FieldColourScale::Kind::Equalised, caption);
}

}  // namespace kraneol
