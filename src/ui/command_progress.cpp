#include "command_progress.h"

#include <QApplication>
#include <utility>

namespace kraneol {
namespace {

// The clock is read once in this many records: a record takes about a microsecond, so the
// checks stay far finer than the box's updates and cost nothing worth measuring.
constexpr std::size_t kRecordsPerClockRead = 64;

}  // namespace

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
        if (now < timing_.openAfter.count()) return;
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
