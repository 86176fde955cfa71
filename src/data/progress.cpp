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
    const std::size_t perPass = count_ == 0 ? total : total / count_;
    whole_.Step(first_ * perPass + done, passes_ * perPass);
}

}  // namespace kraneol
