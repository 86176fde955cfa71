#include "command_progress.h"

#include <QApplication>
#include <algorithm>
#include <utility>

namespace kraneol {
namespace {

// The clock is read once in this many records: a record takes about a microsecond, so the
// checks stay far finer than the box's updates and cost nothing worth measuring.
constexpr std::size_t kRecordsPerClockRead = 64;

}  // namespace

bool CommandProgress::ProgressBoxOpens(const Timing& timing, ProgressSample first,
                                       ProgressSample now) {
    const qint64 openAfter = timing.openAfter.count();
    if (now.at < openAfter) return false;
    const double moved = now.fraction - first.fraction;
    if (first.fraction < 0 || now.fraction < 0 || !(moved > 0))
        return now.at >= kUnjudgedOpenFactor * openAfter;
    const double left = static_cast<double>(now.at - first.at) * (1 - now.fraction) / moved;
    return left >= static_cast<double>(openAfter);
}

CommandProgress::CommandProgress(Dialogs& dialogs, QString command, Timing timing)
    : dialogs_(dialogs), command_(std::move(command)), timing_(timing) {
    clock_.start();
}

CommandProgress::~CommandProgress() {
    box_.reset();
    if (busy_) QApplication::restoreOverrideCursor();
}

void CommandProgress::PauseBusyCursor() {
    if (busy_) QApplication::restoreOverrideCursor();
}

void CommandProgress::ResumeBusyCursor() {
    if (busy_) QApplication::setOverrideCursor(Qt::WaitCursor);
}

void CommandProgress::Step(std::size_t done, std::size_t total) {
    const bool fine = timing_.updateEvery.count() == 0;
    if (!fine && calls_++ % kRecordsPerClockRead != 0) return;
    if (!busy_) {
        // The first record: whatever the command asked before it (a file dialog) is answered.
        busy_ = true;
        QApplication::setOverrideCursor(Qt::WaitCursor);
        // The menu or dialog that started the command is closed: its place is painted again.
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
    const qint64 now = clock_.elapsed();
    if (!box_) {
        ProgressSample sample{now, -1};
        if (total > 0 && stages_ > 0)
            sample.fraction = std::min(
                1.0, (static_cast<double>(std::max<std::size_t>(stage_, 1) - 1) +
                      static_cast<double>(std::min(done, total)) / static_cast<double>(total)) /
                         static_cast<double>(stages_));
        // A count that starts again (a part of the command that counts its own records) is
        // judged from its new start.
        if (sample.fraction >= 0 && (first_.fraction < 0 || sample.fraction < first_.fraction))
            first_ = sample;
        if (!ProgressBoxOpens(timing_, first_, sample)) return;
        box_ = dialogs_.OpenProgress(command_);
    } else if (now - lastUpdate_ < timing_.updateEvery.count()) {
        return;
    }
    lastUpdate_ = now;
    Update(done, total);
}

void CommandProgress::Update(std::size_t done, std::size_t total) {
    box_->SetProgress(done, total, stage_, stages_);
    // The box is modal: only it takes input, the rest of the program only repaints.
    QApplication::processEvents();
    if (box_->CancelPressed()) throw CommandCancelled();
}

}  // namespace kraneol
