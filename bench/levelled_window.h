#pragma once

#include <QApplication>

#include "instant_dialogs.h"
#include "main_window.h"
#include "stage_time.h"

namespace kraneol::bench {

// The level box's answer of the window benchmarks: network, constant, no files.
inline LevellingChoice NetworkConstantLevelling() {
    return LevellingChoice{{LevellingMethod::Network, LevellingModel::Constant, {}, {}, {}}, false};
}

struct CrossAndLevelTimes {
    StageTime cross;
    StageTime level;
};

// Shows `window`, then runs "Найти пересечения..." and "Выровнять съёмку..." through its handlers,
// their boxes answered by `dialogs`; raises the first error box shown.
inline CrossAndLevelTimes CrossAndLevel(MainWindow& window, const InstantDialogs& dialogs) {
    window.show();
    QApplication::processEvents();
    Stopwatch cross;
    window.FindCrossings();
    dialogs.RaiseError();
    const StageTime crossTime = Seconds(cross);
    Stopwatch level;
    window.LevelSurvey();
    dialogs.RaiseError();
    return {crossTime, Seconds(level)};
}

}  // namespace kraneol::bench
