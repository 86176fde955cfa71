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

    // Reports nowhere and never stops: for callers that show no progress (the batch front end).
    static Progress& None();
};

// The error that ends a command the user stopped. The window shows no box for it.
class CommandCancelled : public Error {
public:
    CommandCancelled() : Error("Operation aborted") {}
};

// A command made of equal passes over its records: what is reported here as `done` of `total`
// covers `count` passes starting at pass `first` (0-based) of the command's `passes`, and goes
// to `whole` as records of all the passes together, so that one bar runs once.
class PassProgress : public Progress {
public:
    PassProgress(Progress& whole, std::size_t first, std::size_t count, std::size_t passes)
        : whole_(whole), first_(first), count_(count), passes_(passes) {}
    void Step(std::size_t done, std::size_t total) override;

private:
    Progress& whole_;
    std::size_t first_;
    std::size_t count_;
    std::size_t passes_;
};

}  // namespace kraneol
