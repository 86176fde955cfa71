#pragma once

#include <QString>
#include <memory>
#include <vector>

#include "data/progress.h"
#include "plot/map_field.h"

class QComboBox;
class QWidget;

namespace kraneol {

class SurveySession;

// What the survey map shows under its tracks: no field, the grid of one of the session's
// channels, or the levelled field less the field as read.
enum class MapFieldChannel { None, Before, After, Micro, Difference };

// The choices `session` has, in this order: none always; before once it has a survey; after and
// the difference once it has a levelling of that survey; micro-levelled once it has a "level
// micro" of it.
std::vector<MapFieldChannel> MapFieldChannels(const SurveySession& session);

// The text of `channel` in the choice, also the field's caption in the map's legend.
QString MapFieldChannelText(MapFieldChannel channel);

// The choice of the field under the survey map, for a window to host beside its map (object
// name "fieldChannelBox"); it lists no channel until ListFieldChannels.
QComboBox* MakeFieldChannelBox(QWidget* parent);
// Lists in `box` the choices of `session`, keeping the one chosen while it is still one of them
// (none otherwise), without signalling a change.
void ListFieldChannels(QComboBox& box, const SurveySession& session);
MapFieldChannel ChosenFieldChannel(const QComboBox& box);

// The field of `channel` for the map (null for None), from the session's grids, which are made
// and kept in the session first where it keeps none (SessionGrid, told to `progress`): before
// alone and the difference under every panel; after and micro-levelled under the panel after the
// levelling, the field as read under the one before, on one colour scale. Raises kraneol::Error
// as SessionGrid does, CommandCancelled when stopped.
std::unique_ptr<MapField> MakeMapField(SurveySession& session, MapFieldChannel channel,
                                       Progress& progress);

}  // namespace kraneol
