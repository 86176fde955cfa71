#pragma once

#include <optional>
#include <string>
#include <vector>

#include "report_lines.h"

namespace kraneol {

// The undo and redo history of edits made in place to ReportLines, as a plain text editor keeps
// it. Texts are in the lines' own edit form (UTF-8, every break a line feed: see
// ReportLines::Replace).
class ReportEditHistory {
public:
    // One change as the lines took it: the text removed at `from` and the text put there.
    // `typed` marks a character typed with nothing selected, which later typing may join.
    struct Change {
        TextPlace from;
        std::string removed;
        std::string inserted;
        bool typed = false;
    };

    void Clear();
    // Keeps `change`, already made to the lines, for undo, and forgets what could be redone.
    // Typing that goes on from where the last typing ended, on the same line, joins that change,
    // so that one undo takes back the whole run of typing.
    void Record(Change change);

    bool CanUndo() const { return !undo_.empty(); }
    bool CanRedo() const { return !redo_.empty(); }
    // Takes back the last change kept on `lines`, which must hold the text as that change left
    // it; returns the place just after the text put back, or nothing when there is no change to
    // take back.
    std::optional<TextPlace> Undo(ReportLines& lines);
    // Makes the last change taken back again; the same for redo.
    std::optional<TextPlace> Redo(ReportLines& lines);

private:
    std::vector<Change> undo_;
    std::vector<Change> redo_;
};

// The place just after `text` (breaks are line feeds) put at `from`.
TextPlace EndOf(TextPlace from, const std::string& text);

}  // namespace kraneol
