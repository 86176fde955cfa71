/*
 * Parses the DEFN lines of a .dfn text into channels with their places in a data record, cuts data
 * records by those places, and adds a channel to an existing .dfn text. ReadGdf2Definition feeds
 * the lines in order to DefinitionReader, which sums the widths of the data channels into offsets
 * and stops at END DEFN. SplitGdf2Record then needs that finished definition to find the values in
 * a record. AppendGdf2Channel works on the text instead, so that what it does not change is copied
 * as written. Its line scan has its own helpers, whose idea of a data line has to agree with the
 * reader's.
 */
#include "aseg_gdf2_definition.h"

#include <algorithm>
#include <charconv>
#include <limits>

#include "dbf/dbf.h"

namespace kraneol {
namespace {

// A data record longer than this is not a survey's: a width of this size in a .dfn is a fault.
constexpr std::size_t kLargestRecordWidth = std::size_t{1} << 20;

// The '\r' counts as a blank so that lines cut at '\n' from a CRLF text lose it in Trim.
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

std::string_view Trim(std::string_view text) {
    while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
    return text;
}

// Changes ASCII letters only, whatever the locale; other bytes, negative char values included,
// pass through unchanged.
char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

std::string UpperText(std::string_view text) {
    std::string upper(text);
    std::transform(upper.begin(), upper.end(), upper.begin(), Upper);
    return upper;
}

// A test of the prefix, not of a whole word: "DEFN017" starts with "DEFN". Only the text is
// folded, so `word` must be given in upper case.
bool StartsWithWord(std::string_view text, std::string_view word) {
    if (text.size() < word.size()) return false;
    for (std::size_t i = 0; i < word.size(); ++i) {
        if (Upper(text[i]) != word[i]) return false;
    }
    return true;
}

// "END DEFN" with any blanks between and any letter case.
bool IsEndOfDefinition(std::string_view part) {
    part = Trim(part);
    if (!StartsWithWord(part, "END")) return false;
    return StartsWithWord(Trim(part.substr(3)), "DEFN");
}

// Splits at every one of `separators`.
std::vector<std::string_view> SplitAt(std::string_view text, std::string_view separators) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    // Runs one step past the last character so that the final piece is pushed too. Empty pieces
    // are kept: "a;;b" gives three parts and an empty text gives one, so callers have to skip the
    // empty ones.
    for (std::size_t i = 0; i <= text.size(); ++i) {
        if (i == text.size() || separators.find(text[i]) != std::string_view::npos) {
            parts.push_back(text.substr(start, i - start));
            start = i + 1;
        }
    }
    return parts;
}

// Collects a definition line by line: call Line for the lines in file order until it returns
// false, then Finish once. The order matters because a channel's offset is the sum of the data
// widths before it.
class DefinitionReader {
public:
    explicit DefinitionReader(const std::string& fileName) : fileName_(fileName) {}

    // Reads one line; false once the definition has ended.
    bool Line(std::string_view line, std::size_t number) {
        number_ = number;
        line = Trim(line);
        if (!StartsWithWord(line, "DEFN")) return true;
        std::string_view rest = line.substr(4);
        // The DEFN number is skipped unread, with the blanks around it: "DEFN 17 ST=RECD" and
        // "DEFN017 ST=RECD" both leave "ST=RECD".
        while (!rest.empty() &&
               (IsBlank(rest.front()) || (rest.front() >= '0' && rest.front() <= '9')))
            rest.remove_prefix(1);
        // Tested before the semicolon is looked for, since a plain "DEFN 18 END DEFN" has none and
        // would fail below.
        if (IsEndOfDefinition(rest)) return false;
        const std::size_t semicolon = rest.find(';');
        if (semicolon == std::string_view::npos)
            Fail("a DEFN line without \";\" before its channel");
        const std::string recordType = RecordType(rest.substr(0, semicolon));
        const bool data = recordType.empty() || recordType == "DATA";
        if (!data && std::find(other_.begin(), other_.end(), recordType) == other_.end())
            other_.push_back(recordType);
        for (const std::string_view part : SplitAt(rest.substr(semicolon + 1), ";")) {
            // An end in the middle of a line still keeps the channels before it, which have been
            // added by then.
            if (IsEndOfDefinition(part)) return false;
            if (Trim(part).empty()) continue;
            // Channels of other record types are parsed as well, so a malformed one fails, but
            // they are then dropped: adding them would shift the offsets of the data channels.
            Gdf2Channel channel = Channel(part);
            if (!data) continue;
            // The type is kept only if the first data channel is itself named RT and the line
            // gives RT=DATA; an empty RT= leaves dataRecordType_ empty.
            if (UpperText(channel.name) == "RT" && channels_.empty() && !recordType.empty())
                dataRecordType_ = recordType;
            AddData(std::move(channel));
        }
        return true;
    }

    // Moves the collected members out, so the reader is spent afterwards. A text that ended
    // without END DEFN is accepted as long as it declared a data channel.
    Gdf2Definition Finish() {
        if (channels_.empty()) throw Error(fileName_ + ": no data channel");
        Gdf2Definition definition;
        definition.channels = std::move(channels_);
        definition.recordWidth = width_;
        definition.otherRecordTypes = std::move(other_);
        definition.dataRecordType = std::move(dataRecordType_);
        return definition;
    }

private:
    [[noreturn]] void Fail(const std::string& what) const {
        throw Error(fileName_ + ", line " + std::to_string(number_) + ": " + what);
    }

    // The value of RT= in "ST=RECD,RT=DATA", upper case; empty for "RT=" or none.
    std::string RecordType(std::string_view spec) const {
        for (std::string_view item : SplitAt(spec, ",")) {
            item = Trim(item);
            if (!StartsWithWord(item, "RT")) continue;
            item = Trim(item.substr(2));
            // This also weeds out longer keys that merely begin with RT: "RTX=1" leaves "X=1",
            // which does not start with '='. The first real RT= decides.
            if (item.empty() || item.front() != '=') continue;
            return UpperText(Trim(item.substr(1)));
        }
        return {};
    }

    // Takes "DEM:f8.2:UNIT=m,NAME=Height" apart into the name DEM, the format f8.2 and two
    // attributes. Name and format are required, attributes are not.
    Gdf2Channel Channel(std::string_view declaration) const {
        const std::size_t colon = declaration.find(':');
        if (colon == std::string_view::npos)
            Fail("channel '" + QuotedExcerpt(Trim(declaration)) + "' without a format");
        Gdf2Channel channel;
        channel.name = std::string(Trim(declaration.substr(0, colon)));
        if (channel.name.empty()) Fail("a channel without a name");
        std::string_view rest = Trim(declaration.substr(colon + 1));
        // Without a separator find_first_of returns npos, which min turns into the length, so the
        // format is then all of the rest.
        const std::size_t formatEnd = std::min(rest.find_first_of(":, \t"), rest.size());
        Format(rest.substr(0, formatEnd), channel);
        rest = rest.substr(formatEnd);
        for (std::string_view attribute : SplitAt(rest, ":,")) Attribute(Trim(attribute), channel);
        return channel;
    }

    // Reads [count]letter width[.decimals] from left to right, each step starting where the last
    // one stopped. "3F10.2" gives count 3, kind F, width 10 and decimals 2, and takes 30
    // characters of the record.
    void Format(std::string_view format, Gdf2Channel& channel) const {
        const std::string quoted = "'" + QuotedExcerpt(format) + "'";
        const char* p = format.data();
        const char* end = p + format.size();
        std::size_t count = 1;
        if (p != end && *p >= '0' && *p <= '9') {
            const auto [next, ec] = std::from_chars(p, end, count);
            if (ec != std::errc() || count == 0)
                Fail("format " + quoted + " of an unreadable count");
            p = next;
        }
        if (p == end) Fail("format " + quoted + " without a letter (A, I, F, E or D)");
        channel.kind = Upper(*p++);
        if (std::string_view("AIFED").find(channel.kind) == std::string_view::npos)
            Fail("format " + quoted + " is not of A, I, F, E or D");
        const auto [afterWidth, widthError] = std::from_chars(p, end, channel.width);
        if (widthError != std::errc() || channel.width == 0)
            Fail("format " + quoted + " without a width");
        p = afterWidth;
        if (p != end && *p == '.') {
            const auto [afterDecimals, decimalsError] =
                std::from_chars(p + 1, end, channel.decimals);
            if (decimalsError != std::errc() || channel.decimals < 0)
                Fail("format " + quoted + " with unreadable decimals");
            p = afterDecimals;
        }
        if (p != end) Fail("format " + quoted + " is not a format such as F10.2");
        channel.count = count;
        // Dividing instead of multiplying keeps a huge count from overflowing the product. With
        // width 10 the largest count accepted is 104857. The width is known not to be zero here.
        if (channel.width > kLargestRecordWidth || count > kLargestRecordWidth / channel.width)
            Fail("format " + quoted + " is wider than a record can be");
    }

    void Attribute(std::string_view attribute, Gdf2Channel& channel) const {
        const std::size_t equals = attribute.find('=');
        if (equals == std::string_view::npos) return;  // free text
        const std::string key = UpperText(Trim(attribute.substr(0, equals)));
        const std::string_view value = Trim(attribute.substr(equals + 1));
        if (key == "NULL") {
            double null = 0;
            const auto [next, ec] =
                std::from_chars(value.data(), value.data() + value.size(), null);
            // The number must fill the whole value: "-9999" is taken, "-9999x" fails instead of
            // being read as -9999.
            if (ec != std::errc() || next != value.data() + value.size())
                Fail("NULL value '" + QuotedExcerpt(value) + "' of channel " + channel.name +
                     " is not a number");
            channel.null = null;
        } else if (key == "UNIT" || key == "UNITS") {
            channel.unit = std::string(value);
        } else if (key == "NAME") {
            channel.longName = std::string(value);
        }
    }

    void AddData(Gdf2Channel channel) {
        const std::size_t width = channel.width * channel.count;
        // Compared with the room left, so the sum cannot overflow; width_ does not exceed the
        // limit, so the subtraction cannot wrap. Channels of widths 8 and 10 get offsets 0 and 8
        // and leave width_ at 18.
        if (width > kLargestRecordWidth - width_) Fail("the record is wider than a record can be");
        channel.offset = width_;
        width_ += width;
        channels_.push_back(std::move(channel));
    }

    // A reference, so the string given to the constructor must outlive the reader.
    const std::string& fileName_;
    std::size_t number_ = 0;
    std::vector<Gdf2Channel> channels_;
    // Distinct types in upper case, as StartsWithWord needs them. An empty type counts as data and
    // is not stored here; it would match any record in IsOtherRecord.
    std::vector<std::string> other_;
    std::string dataRecordType_;
    std::size_t width_ = 0;
};

}  // namespace

// Letter case is ignored and the first of equal names wins. The pointer leads into `channels` and
// holds only while that vector is unchanged.
const Gdf2Channel* Gdf2Definition::Channel(std::string_view name) const {
    const std::string upper = UpperText(name);
    for (const Gdf2Channel& channel : channels) {
        if (UpperText(channel.name) == upper) return &channel;
    }
    return nullptr;
}

bool Gdf2Definition::IsOtherRecord(std::string_view record) const {
    record = Trim(record);
    for (const std::string& type : otherRecordTypes) {
        if (StartsWithWord(record, type)) return true;
    }
    return false;
}

Gdf2Definition ReadGdf2Definition(std::string_view text, const std::string& fileName) {
    DefinitionReader reader(fileName);
    std::size_t number = 0;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        // Counting starts at 1 for the error messages. Text after END DEFN is not looked at.
        if (!reader.Line(text.substr(start, end - start), ++number)) break;
        start = end + 1;
    }
    return reader.Finish();
}

namespace {

// The DEFN line's parts: the "DEFN" and its number as written, the number's value and digits,
// and the rest from the record's spec on.
struct DefnLine {
    std::string_view head;    // "DEFN 17 " or "DEFN017"
    std::string_view number;  // "17", "017" or empty
    std::string_view rest;    // "ST=RECD,RT=;DEM:f8.2:..."
};

std::optional<DefnLine> SplitDefnLine(std::string_view line) {
    std::size_t i = 0;
    while (i < line.size() && IsBlank(line[i])) ++i;
    if (!StartsWithWord(line.substr(i), "DEFN")) return std::nullopt;
    i += 4;
    while (i < line.size() && IsBlank(line[i])) ++i;
    const std::size_t digits = i;
    while (i < line.size() && line[i] >= '0' && line[i] <= '9') ++i;
    DefnLine parts;
    parts.number = line.substr(digits, i - digits);
    while (i < line.size() && IsBlank(line[i])) ++i;
    // The head keeps the indentation and the blanks after the number, so head and rest together
    // are the whole line, byte for byte.
    parts.head = line.substr(0, i);
    parts.rest = line.substr(i);
    return parts;
}

// Whether a DEFN line's text after its number declares nothing but the end ("ST=RECD,RT=;END
// DEFN").
bool OnlyEndsDefinition(std::string_view rest) {
    if (IsEndOfDefinition(rest)) return true;
    const std::size_t semicolon = rest.find(';');
    return semicolon != std::string_view::npos && IsEndOfDefinition(rest.substr(semicolon + 1));
}

std::optional<unsigned long> DefnNumber(std::string_view digits) {
    unsigned long number = 0;
    const auto [next, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
    // Values in the upper half of the range are refused, so that callers can add 1 or 2 without
    // overflow.
    if (digits.empty() || ec != std::errc() ||
        number >= std::numeric_limits<unsigned long>::max() / 2)
        return std::nullopt;
    return number;
}

// The head of `line` ("DEFN 17 ") with `number` written in the place and width of its own.
std::string Renumbered(const DefnLine& line, std::optional<unsigned long> number) {
    // Without a new number, or without one to replace, the head stays as written. Otherwise zeros
    // fill up to the old width: 18 in place of "017" becomes "018", while 100 in place of "99"
    // grows by a digit. The place is found by pointer difference, so both views must lie in the
    // same text.
    if (!number || line.number.empty()) return std::string(line.head);
    std::string digits = std::to_string(*number);
    if (digits.size() < line.number.size())
        digits.insert(0, line.number.size() - digits.size(), '0');
    const std::size_t at = static_cast<std::size_t>(line.number.data() - line.head.data());
    std::string head(line.head.substr(0, at));
    head += digits;
    head += line.head.substr(at + line.number.size());
    return head;
}

// Must stay in step with DefinitionReader::RecordType, or a new channel could be put behind a line
// that the reader does not count as data.
bool IsDataSpec(std::string_view spec) {
    // The record type as DefinitionReader reads it: data when empty or DATA.
    for (std::string_view item : SplitAt(spec, ",")) {
        item = Trim(item);
        if (!StartsWithWord(item, "RT")) continue;
        item = Trim(item.substr(2));
        if (item.empty() || item.front() != '=') continue;
        const std::string type = UpperText(Trim(item.substr(1)));
        return type.empty() || type == "DATA";
    }
    return true;
}

}  // namespace

// Puts the new DEFN line right behind the last data channel's, so the channel comes last in the
// record and the existing offsets stay valid. After "DEFN 2 ST=RECD,RT=;B:F8.2" the declaration
// "C:F10.2" becomes "DEFN 3 ST=RECD,RT=;C:F10.2". The declaration is inserted unchecked.
std::string AppendGdf2Channel(std::string_view text, std::string_view declaration) {
    // The last line that declares a data channel, and where it ends.
    std::size_t lastStart = std::string_view::npos;
    std::size_t lastEnd = 0;
    DefnLine last;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view line = text.substr(start, end - start);
        if (const std::optional<DefnLine> parts = SplitDefnLine(line)) {
            if (IsEndOfDefinition(parts->rest)) break;
            const std::size_t semicolon = parts->rest.find(';');
            if (semicolon != std::string_view::npos &&
                IsDataSpec(parts->rest.substr(0, semicolon))) {
                const std::string_view channels = parts->rest.substr(semicolon + 1);
                bool declares = false;
                bool ends = false;
                for (const std::string_view part : SplitAt(channels, ";")) {
                    if (IsEndOfDefinition(part)) {
                        ends = true;
                        break;
                    }
                    if (!Trim(part).empty()) declares = true;
                }
                // A data line that holds nothing but the end declares no channel and must not
                // become the place to insert behind. The line is recorded before the break below,
                // so channels in front of an end on the same line count.
                if (declares) {
                    lastStart = start;
                    lastEnd = end;
                    last = *parts;
                }
                if (ends) break;
            }
        }
        start = end + 1;
    }
    if (lastStart == std::string_view::npos) throw Error("a .dfn without a data channel");

    std::string_view lastLine = text.substr(lastStart, lastEnd - lastStart);
    std::string_view lineBreak = "\n";
    // The new line takes over the line break of the line before it; the '\r' is cut off here
    // because it is written again with the break.
    if (!lastLine.empty() && lastLine.back() == '\r') {
        lastLine.remove_suffix(1);
        lineBreak = "\r\n";
    }
    // An "END DEFN" at the end of the last channel's line goes with the new last channel.
    std::string_view closing;
    const std::size_t ownStart = static_cast<std::size_t>(last.rest.data() - lastLine.data());
    const std::size_t semicolon = lastLine.find(';', ownStart);
    // Starts at the second semicolon, as the first one ends the record's spec. From
    // "...;B:F8.2;END DEFN" the closing ";END DEFN" is moved behind the new channel; left in
    // place, it would end the definition before it.
    for (std::size_t at = lastLine.find(';', semicolon + 1); at != std::string_view::npos;
         at = lastLine.find(';', at + 1)) {
        if (IsEndOfDefinition(lastLine.substr(at + 1))) {
            closing = lastLine.substr(at);
            lastLine = lastLine.substr(0, at);
            break;
        }
    }

    const std::optional<unsigned long> lastNumber = DefnNumber(last.number);
    std::string line = Renumbered(last, lastNumber ? std::optional(*lastNumber + 1) : std::nullopt);
    const std::string_view rest = last.rest;
    line += rest.substr(0, rest.find(';') + 1);
    line += declaration;
    line += closing;

    std::string result;
    result.reserve(text.size() + line.size() + 8);
    result += text.substr(0, lastStart);
    result += lastLine;
    result += lineBreak;
    result += line;
    // The last channel's line ended the text without a line break, so the result ends without one
    // too.
    if (lastEnd >= text.size()) return result;
    result += lineBreak;
    // A DEFN of its own that ends the definition takes the number after the new channel's, so
    // that the numbers still count up.
    std::size_t next = lastEnd + 1;
    std::size_t nextEnd = text.find('\n', next);
    if (nextEnd == std::string_view::npos) nextEnd = text.size();
    const std::optional<DefnLine> end = SplitDefnLine(text.substr(next, nextEnd - next));
    const std::optional<unsigned long> endNumber = end ? DefnNumber(end->number) : std::nullopt;
    // Renumbers only an end line that directly follows and would otherwise repeat or fall behind
    // the new number: with 17 last and 18 new, an end numbered 18 becomes 19, while one numbered
    // 900 is left alone.
    if (end && OnlyEndsDefinition(end->rest) && lastNumber && endNumber &&
        *endNumber <= *lastNumber + 1) {
        result += Renumbered(*end, *lastNumber + 2);
        result += end->rest;
        next = nextEnd;
    }
    result += text.substr(next);
    return result;
}

// Gives one value per channel, in the definition's order, with an empty one where the record is
// too short. The values are views into `record`, so its characters must outlive them.
void SplitGdf2Record(std::string_view record, const Gdf2Definition& definition,
                     std::vector<std::string_view>& values) {
    values.clear();
    while (!record.empty() && (record.back() == '\r' || record.back() == '\n'))
        record.remove_suffix(1);
    // A single tab anywhere switches the whole record from fixed offsets to separated columns.
    if (record.find('\t') == std::string_view::npos) {
        for (const Gdf2Channel& channel : definition.channels) {
            // Besides yielding the empty value, this keeps substr from throwing on an offset past
            // the end. A channel cut off partway gives what is there.
            if (channel.offset >= record.size()) {
                values.emplace_back();
                continue;
            }
            values.push_back(Trim(record.substr(channel.offset, channel.width * channel.count)));
        }
        return;
    }
    // Tab-separated: one column a value.
    std::vector<std::string_view> columns;
    std::size_t i = 0;
    while (i < record.size()) {
        while (i < record.size() && IsBlank(record[i])) ++i;
        const std::size_t start = i;
        while (i < record.size() && !IsBlank(record[i])) ++i;
        if (i > start) columns.push_back(record.substr(start, i - start));
    }
    std::size_t next = 0;
    for (const Gdf2Channel& channel : definition.channels) {
        if (next >= columns.size()) {
            values.emplace_back();
            continue;
        }
        // A channel with a count takes that many columns, or those that are left: with count 3,
        // next 4 and six columns it takes columns 4 and 5. Its value is one view from the first
        // column's start to the last one's end, separators included, which works because the
        // columns all lie in the same record.
        const std::size_t last = std::min(next + channel.count, columns.size()) - 1;
        const char* begin = columns[next].data();
        const char* end = columns[last].data() + columns[last].size();
        values.emplace_back(begin, static_cast<std::size_t>(end - begin));
        next = last + 1;
    }
}

}  // namespace kraneol
