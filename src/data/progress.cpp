/*
 * Supplies a progress sink that ignores every report, and places the stages of one part within
 * those of the whole command.
 */
#include "progress.h"

namespace kraneol {
namespace {

class NoProgress : public Progress {
public:
    void Step(std::size_t /*done*/, std::size_t /*total*/) override {}
};

}  // namespace

Progress& Progress::None() {
    static NoProgress none;
    return none;
}

void PassProgress::Step(std::size_t done, std::size_t total) {
    whole_.Stage(first_ + within_ + 1, stages_);
    whole_.Step(done, total);
}

void PassProgress::Stage(std::size_t stage, std::size_t stages) {
    // With count_ 2, stages 1 to 4 of 4 give 0, 0, 1, 1.
    within_ = stages == 0 || stage == 0 ? 0 : (stage - 1) * count_ / stages;
}

}  // namespace kraneol
