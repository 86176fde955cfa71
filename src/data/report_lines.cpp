/*
 * Keeps a text as one buffer of line bytes without breaks, plus an array of offsets that finds a
 * line by index without a scan. The offsets number one more than the lines: the first is 0 and the
 * last is the buffer's size, and loading, adding and splicing all keep this. An edit goes through
 * Replace, which rebuilds the touched lines as one string and cuts it again, to SpliceLines, which
 * patches buffer and offsets together.
 */
#include "report_lines.h"

#include <algorithm>
#include <utility>

namespace kraneol {
namespace {

// `text` cut at its line breaks (CR LF, a lone CR, a lone LF): one piece more than breaks.
std::vector<std::string_view> SplitAtBreaks(std::string_view text) {
    // The rest after the last break is taken even when empty, so there is at least one piece:
    // "a\r\nb\n" gives "a", "b" and "". The pieces are views and live no longer than the bytes
    // behind `text`.
    std::vector<std::string_view> pieces;
    std::size_t start = 0;
    std::size_t i = 0;
    while (i < text.size()) {
        const char ch = text[i];
        if (ch != '\r' && ch != '\n') {
            ++i;
            continue;
        }
        pieces.push_back(text.substr(start, i - start));
        ++i;
        if (ch == '\r' && i < text.size() && text[i] == '\n') ++i;
        start = i;
    }
    pieces.push_back(text.substr(start));
    return pieces;
}

}  // namespace

void ReportLines::Clear() {
    bytes_ = std::string();
    starts_ = {0};
    lastUnterminated_ = false;
    ++revision_;
}

void ReportLines::Add(std::string_view line) {
    bytes_.append(line);
    starts_.push_back(bytes_.size());
    // If the line before lacked its break, it gains one here, since another line now follows it.
    lastUnterminated_ = false;
    ++revision_;
}

ReportLines& ReportLines::operator=(const ReportLines& other) {
    if (this == &other) return *this;
    ReportLines copy(other);
    return *this = std::move(copy);
}

ReportLines& ReportLines::operator=(ReportLines&& other) noexcept {
    // Revisions 7 here and 3 in `other` give 8, which is new to a view that saw either.
    const std::size_t next = std::max(revision_, other.revision_) + 1;
    bytes_ = std::move(other.bytes_);
    starts_ = std::move(other.starts_);
    lastUnterminated_ = other.lastUnterminated_;
    revision_ = next;
    return *this;
}

void ReportLines::Restore(ReportLines&& earlier) { *this = std::move(earlier); }

std::string ReportLines::Text() const {
    std::string text;
    text.reserve(TextSize());
    const std::size_t count = Count();
    for (std::size_t i = 0; i < count; ++i) {
        text += Line(i);
        if (i + 1 < count || !lastUnterminated_) text += "\r\n";
    }
    return text;
}

std::size_t ReportLines::TextSize() const {
    // Two bytes a break: "a" and "b" without a final break take 2 + 4 - 2 = 4 bytes, as "a\r\nb"
    // does.
    std::size_t size = bytes_.size() + 2 * Count();
    if (lastUnterminated_) size -= 2;
    return size;
}

void ReportLines::SetText(std::string_view text) { TakeText(std::string(text)); }

void ReportLines::TakeText(std::string&& text, Progress& progress) {
    // The lines are counted first, so that the starts take exactly the memory they need; then
    // the breaks are squeezed out of the text in place. Both passes go in pieces of a megabyte,
    // a step of the progress each.
    constexpr std::size_t kPiece = std::size_t{1} << 20;
    const std::size_t passes = 2 * text.size();
    std::size_t lines = 0;
    for (std::size_t piece = 0; piece < text.size(); piece += kPiece) {
        progress.Step(piece, passes);
        const std::size_t end = std::min(piece + kPiece, text.size());
        for (std::size_t i = piece; i < end; ++i) {
            const char ch = text[i];
            // A CR directly before an LF is left for the LF to count. The look ahead goes past the
            // end of the piece, so a pair split between two pieces still counts once.
            if (ch == '\n' || (ch == '\r' && !(i + 1 < text.size() && text[i + 1] == '\n')))
                ++lines;
        }
    }
    const bool unterminated = !text.empty() && text.back() != '\n' && text.back() != '\r';
    if (unterminated) ++lines;

    std::vector<std::uint64_t> starts;
    starts.reserve(lines + 1);
    starts.push_back(0);
    std::size_t out = 0;
    std::size_t i = 0;
    std::size_t nextStep = 0;
    while (i < text.size()) {
        if (i >= nextStep) {
            progress.Step(text.size() + i, passes);
            nextStep = i + kPiece;
        }
        const char ch = text[i];
        if (ch == '\r' || ch == '\n') {
            starts.push_back(out);
            ++i;
            if (ch == '\r' && i < text.size() && text[i] == '\n') ++i;
        } else {
            // `out` never passes `i`, so the squeeze overwrites only bytes already read.
            text[out++] = ch;
            ++i;
        }
    }
    if (unterminated) starts.push_back(out);
    text.resize(out);

    // The members change only from here on, so leaving through a progress step above keeps the old
    // lines whole.
    bytes_ = std::move(text);
    starts_ = std::move(starts);
    lastUnterminated_ = unterminated;
    ++revision_;
}

std::string ReportLines::TextBetween(TextPlace from, TextPlace to) const {
    if (Count() == 0) return {};
    if (from.line == to.line)
        return std::string(Line(from.line).substr(from.column, to.column - from.column));
    std::string text(Line(from.line).substr(from.column));
    for (std::size_t i = from.line + 1; i < to.line; ++i) {
        text += '\n';
        text += Line(i);
    }
    text += '\n';
    text += Line(to.line).substr(0, to.column);
    return text;
}

TextPlace ReportLines::Replace(TextPlace from, TextPlace to, std::string_view text) {
    if (from == to && text.empty()) return from;
    const std::string_view first = Count() == 0 ? std::string_view() : Line(from.line);
    const std::string_view last = Count() == 0 ? std::string_view() : Line(to.line);
    std::string joined;
    joined.reserve(from.column + text.size() + last.size() - to.column);
    joined.append(first.substr(0, from.column));
    joined.append(text);
    const std::size_t tail = last.size() - to.column;
    joined.append(last.substr(to.column));
    // `joined` is a copy, so the pieces stay valid while SpliceLines changes the buffer that
    // `first` and `last` view. Replacing (0,1) to (1,2) in "abc", "def" with "X\nY" joins "aX\nYf"
    // and cuts it into "aX" and "Yf"; `tail` is 1, so the place returned is (1,1), just before the
    // "f".
    const std::vector<std::string_view> pieces = SplitAtBreaks(joined);
    SpliceLines(from.line, Count() == 0 ? 0 : to.line + 1, pieces);
    // A text without its final break whose last line was emptied ends with a break now.
    if (lastUnterminated_ && Line(Count() - 1).empty()) {
        // The emptied line starts and ends at the same offset, so dropping the last entry removes
        // it without touching the bytes.
        starts_.pop_back();
        lastUnterminated_ = false;
    }
    return {from.line + pieces.size() - 1, pieces.back().size() - tail};
}

void ReportLines::SpliceLines(std::size_t first, std::size_t end,
                              const std::vector<std::string_view>& pieces) {
    // The start of line `first` stays and the `end - first` entries after it are exchanged for the
    // ends of the pieces. With starts 0, 3, 6, 8, putting "aX" and "Yf" in place of lines [0, 2)
    // gives 0, 2, 4, and the last entry moves by 4 - 6 to 6.
    const std::uint64_t begin = starts_[first];
    const std::uint64_t removed = starts_[end] - begin;
    std::string inserted;
    std::vector<std::uint64_t> ends;
    ends.reserve(pieces.size());
    for (const std::string_view piece : pieces) {
        inserted += piece;
        ends.push_back(begin + inserted.size());
    }
    bytes_.replace(static_cast<std::size_t>(begin), static_cast<std::size_t>(removed), inserted);
    // The starts of the lines after the edit move by what the edit added or took away; unsigned
    // arithmetic wraps to the same result when it took away.
    const std::uint64_t shift = inserted.size() - removed;
    auto after = starts_.erase(starts_.begin() + static_cast<std::ptrdiff_t>(first) + 1,
                               starts_.begin() + static_cast<std::ptrdiff_t>(end) + 1);
    after =
        starts_.insert(after, ends.begin(), ends.end()) + static_cast<std::ptrdiff_t>(ends.size());
    std::for_each(after, starts_.end(), [shift](std::uint64_t& start) { start += shift; });
    ++revision_;
}

}  // namespace kraneol
