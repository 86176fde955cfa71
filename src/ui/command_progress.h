#pragma once

#include <QElapsedTimer>
#include <QString>
#include <chrono>
#include <cstddef>
#include <memory>

#include "data/progress.h"
#include "dialogs.h"

namespace kraneol {

// How far a command has come at a moment: `at` milliseconds into it, `fraction` of its work
// done (0 to 1; negative when its counts tell none).
struct ProgressSample {
    qint64 at = 0;
    double fraction = -1;
};

// A command that tells no rate (no count has moved) gets its box once it has run this many times
// `openAfter`.
inline constexpr int kUnjudgedOpenFactor = 3;

// The progress of one command in the window. The command runs on the one user-interface thread;
// this is where it lets the window breathe: from its first record on the cursor is busy, once it
// has run for `openAfter` and looks to last (ProgressBoxOpens) the progress box stands over the
// window, and every `updateEvery` the box shows the count, the window repaints and "Отмена" is
// looked at. A press of "Отмена" stops the command at its next record boundary
// (CommandCancelled).
class CommandProgress : public Progress {
public:
    struct Timing {
        std::chrono::milliseconds openAfter{500};
        std::chrono::milliseconds updateEvery{100};
    };

    // Whether the box opens at `now`, the counts having first told `first`: never before
    // `openAfter`; after it, when the rate from `first` to `now` leaves at least `openAfter` of
    // work to come (a box that would be gone at once only flashes), and without a rate (no
    // fraction told, or none moved) once the command has run kUnjudgedOpenFactor x `openAfter`.
    static bool ProgressBoxOpens(const Timing& timing, ProgressSample first, ProgressSample now);

    CommandProgress(Dialogs& dialogs, QString command, Timing timing);
    ~CommandProgress() override;
    CommandProgress(const CommandProgress&) = delete;
    CommandProgress& operator=(const CommandProgress&) = delete;

    void Step(std::size_t done, std::size_t total) override;
    void Stage(std::size_t stage, std::size_t stages) override {
        stage_ = stage;
        stages_ = stages;
    }

    // While a box of the command asks the user something, the cursor is the ordinary one.
    void PauseBusyCursor();
    void ResumeBusyCursor();

private:
    void Update(std::size_t done, std::size_t total);

    Dialogs& dialogs_;
    QString command_;
    Timing timing_;
    QElapsedTimer clock_;
    std::unique_ptr<ProgressBox> box_;
    std::size_t calls_ = 0;
    qint64 lastUpdate_ = 0;
    bool busy_ = false;
    std::size_t stage_ = 1;
    std::size_t stages_ = 1;
    ProgressSample first_;  // the first sample with a fraction, or the last that went back
};

}  // namespace kraneol
