/*
 * Keeps the changes on two stacks: undo and redo take the top change of one, apply it to the lines
 * and push it on the other, while recording a new change empties the redo stack. A change stores
 * no end place, so the range to replace is measured from the text that must stand there now.
 */
#include "report_edit_history.h"

#include <algorithm>
#include <cstddef>
#include <utility>

namespace kraneol {

TextPlace EndOf(TextPlace from, const std::string& text) {
    const std::size_t lastBreak = text.rfind('\n');
    if (lastBreak == std::string::npos) return {from.line, from.column + text.size()};
    const auto breaks = static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
    return {from.line + breaks, text.size() - lastBreak - 1};
}

void ReportEditHistory::Clear() {
    undo_.clear();
    redo_.clear();
}

void ReportEditHistory::Record(Change change) {
    redo_.clear();
    if (change.typed && !undo_.empty() && undo_.back().typed &&
        EndOf(undo_.back().from, undo_.back().inserted) == change.from &&
        change.inserted.find('\n') == std::string::npos) {
        // Only the inserted text is joined, so a typed change must have removed nothing. A typed
        // break starts a new change, which typing after it can still join.
        undo_.back().inserted += change.inserted;
        return;
    }
    undo_.push_back(std::move(change));
}

namespace {

// Puts back what `change` removed (undo) or what it inserted (redo); returns the end of it.
TextPlace Apply(ReportLines& lines, const ReportEditHistory::Change& change, bool undo) {
    const std::string& present = undo ? change.inserted : change.removed;
    const std::string& wanted = undo ? change.removed : change.inserted;
    return lines.Replace(change.from, EndOf(change.from, present), wanted);
}

}  // namespace

std::optional<TextPlace> ReportEditHistory::Undo(ReportLines& lines) {
    if (undo_.empty()) return std::nullopt;
    Change change = std::move(undo_.back());
    undo_.pop_back();
    const TextPlace end = Apply(lines, change, true);
    redo_.push_back(std::move(change));
    return end;
}

std::optional<TextPlace> ReportEditHistory::Redo(ReportLines& lines) {
    if (redo_.empty()) return std::nullopt;
    Change change = std::move(redo_.back());
    redo_.pop_back();
    const TextPlace end = Apply(lines, change, false);
    // A change made again is not joined by later typing.
    change.typed = false;
    undo_.push_back(std::move(change));
    return end;
}

}  // namespace kraneol
