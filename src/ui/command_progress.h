#pragma once

#include <QElapsedTimer>
#include <QString>
#include <chrono>
#include <cstddef>
#include <memory>

#include "data/progress.h"
#include "dialogs.h"

namespace kraneol {

// The progress of one command in the window. The command runs on the one user-interface thread;
// this is where it lets the window breathe: from its first record on the cursor is busy, once it
// has run for `openAfter` the progress box stands over the window, and every `updateEvery` the
// box shows the count, the window repaints and "Отмена" is looked at. A press of "Отмена" stops
// the command at its next record boundary (CommandCancelled).
class CommandProgress : public Progress {
public:
    struct Timing {
        std::chrono::milliseconds openAfter{500};
        std::chrono::milliseconds updateEvery{100};
    };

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
};

}  // namespace kraneol
