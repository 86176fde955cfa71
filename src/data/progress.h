#pragma once

#include <cstddef>

#include "dbf/dbf.h"

namespace kraneol {

// Where a long command tells how far it has come and learns that the user wants it stopped. A
// command calls Step at record boundaries only, where it holds no pending record of its own, so
// that a stop leaves it as a failure there would: what it wrote stands.
class Progress {
public:
    virtual ~Progress() = default;
    // `done` of `total` records of the command are done. Raises CommandCancelled when the user
    // asked to stop.
    virtual void Step(std::size_t done, std::size_t total) = 0;
    // The command's work comes in `stages` stages and what Step counts from now on is stage
    // `stage` (from 1) of them. A command of one stage never calls it.
    virtual void Stage(std::size_t stage, std::size_t stages) {
        (void)stage;
        (void)stages;
    }

    // Reports nowhere and never stops: for callers that show no progress (the batch front end).
    static Progress& None();
};

// The error that ends a command the user stopped. The window shows no box for it.
class CommandCancelled : public Error {
public:
    CommandCancelled() : Error("Operation aborted") {}
};

// A command made of stages (passes over its records, or a reading, a search and a writing):
// what is reported here covers `count` stages starting at stage `first` (0-based) of the
// command's `stages`, and goes to `whole` as that stage, its records counted within it ("этап 2
// из 4", 1 000 000 records). A part that has stages of its own (Stage on this object) spreads them
// over its `count` stages.
class PassProgress : public Progress {
public:
    PassProgress(Progress& whole, std::size_t first, std::size_t count, std::size_t stages)
        : whole_(whole), first_(first), count_(count), stages_(stages) {}
    void Step(std::size_t done, std::size_t total) override;
    void Stage(std::size_t stage, std::size_t stages) override;

private:
    Progress& whole_;
    std::size_t first_;
    std::size_t count_;
    std::size_t stages_;
    std::size_t within_ = 0;  // the stage of this part's own, counted from 0
};

}  // namespace kraneol
