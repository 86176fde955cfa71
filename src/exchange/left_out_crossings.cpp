/*
 * Converts the list of left-out crossings between CSV text and LeftOutCrossing records. Reading
 * goes line by line: the first row that is not blank must be the header, each later one becomes a
 * record, and the first fault ends the read with an Error naming file and line. Writing builds the
 * whole text in memory before the output file is opened. The quoting rule of the writer mirrors
 * what SplitRow trims, splits or refuses, so the two must change together.
 */
#include "left_out_crossings.h"

#include <array>
#include <cmath>
#include <optional>
#include <string_view>

#include "data/full_file_name.h"
#include "dbf/dbf.h"
#include "line_data_builder.h"
#include "line_data_parser.h"
#include "line_data_writer.h"
#include "replaced_text_file.h"
#include "text_line_source.h"

namespace kraneol {
namespace {

// The order is the field order of a row: the reader takes 0 and 1 as names and 2 and 3 as x and y
// by index.
constexpr std::array<std::string_view, 4> kColumns = {"control", "survey", "x", "y"};

// Splits a row into its fields: separated by commas, a field in quotes may hold commas and
// doubled quotes. Returns the fault, or nothing when the row is well formed.
std::optional<std::string> SplitRow(std::string_view row, std::vector<std::string>& fields) {
    fields.clear();
    std::size_t at = 0;
    // Each pass takes one field and stops at its comma or at the row's end. A comma at the very
    // end leads to one more pass, so "a,b," gives three fields, the last one empty.
    while (true) {
        std::string field;
        while (at < row.size() && (row[at] == ' ' || row[at] == '\t')) ++at;
        if (at < row.size() && row[at] == '"') {
            ++at;
            while (true) {
                if (at >= row.size())
                    return "a quote opened in field " + std::to_string(fields.size() + 1) +
                           " is not closed";
                if (row[at] == '"') {
                    // A doubled quote stands for one quote of the name, a single one closes the
                    // field: "a""b" in quotes reads as a"b.
                    if (at + 1 < row.size() && row[at + 1] == '"') {
                        field += '"';
                        at += 2;
                        continue;
                    }
                    ++at;
                    break;
                }
                field += row[at++];
            }
            while (at < row.size() && (row[at] == ' ' || row[at] == '\t')) ++at;
            if (at < row.size() && row[at] != ',')
                return "text after the closing quote of field " + std::to_string(fields.size() + 1);
        } else {
            const std::size_t comma = row.find(',', at);
            const std::size_t end = comma == std::string_view::npos ? row.size() : comma;
            const std::string_view text = TrimBlanks(row.substr(at, end - at));
            if (text.find('"') != std::string_view::npos)
                return "a quote inside field " + std::to_string(fields.size() + 1) +
                       " that does not start with one";
            field = text;
            at = end;
        }
        fields.push_back(std::move(field));
        if (at >= row.size()) return std::nullopt;
        ++at;  // the comma
    }
}

bool NeedsQuotes(std::string_view name) {
    return name.find_first_of(",\"") != std::string_view::npos ||
           (!name.empty() && (name.front() == ' ' || name.front() == '\t' || name.back() == ' ' ||
                              name.back() == '\t'));
}

// A line break is refused even though quotes could enclose it, because the reader splits each line
// on its own and would find the quote unclosed.
std::string FieldText(const std::string& name) {
    if (name.find_first_of("\r\n") != std::string::npos)
        throw Error("The line name '" + QuotedExcerpt(name) +
                    "' holds a line break: it cannot be written to a CSV row");
    if (!NeedsQuotes(name)) return name;
    std::string text = "\"";
    // The name L5,"A" becomes "L5,""A""" in the row.
    for (const char c : name) text += c == '"' ? std::string("\"\"") : std::string(1, c);
    return text + "\"";
}

std::string PositionText(double value) {
    if (!std::isfinite(value))
        throw Error("A left-out crossing has no position: it cannot be written");
    return ShortestNumberText(value);
}

}  // namespace

std::vector<LeftOutCrossing> ReadLeftOutCrossings(const std::filesystem::path& path) {
    TextLineSource source(path);
    const std::string name = PathText(path.filename());
    // Does not return: the code after each call relies on the check having passed.
    const auto fail = [&](const std::string& what) {
        throw Error(name + ", line " + std::to_string(source.LineNumber()) + ": " + what);
    };
    std::vector<LeftOutCrossing> crossings;
    std::vector<std::string> fields;
    bool headerRead = false;
    std::string_view line;
    while (source.Next(line)) {
        // Must come before the header check, where a leading mark would spoil the first column
        // name.
        line = WithoutByteOrderMark(line, source.LineNumber());
        if (TrimBlanks(line).empty()) continue;
        if (const auto fault = SplitRow(line, fields)) fail(*fault);
        if (!headerRead) {
            // The size is compared first so that the loop cannot index past the fields of a short
            // row.
            bool header = fields.size() == kColumns.size();
            for (std::size_t k = 0; header && k < kColumns.size(); ++k)
                header = SameColumnName(fields[k], kColumns[k]);
            if (!header)
                fail("'" + QuotedExcerpt(TrimBlanks(line)) +
                     "' is not the header control,survey,x,y");
            headerRead = true;
            continue;
        }
        // Too many fields are refused too, which catches a name with an unquoted comma:
        // L1,a,T1,10,20 has five.
        if (fields.size() != kColumns.size())
            fail("the row has " + std::to_string(fields.size()) + " fields; it needs 4: '" +
                 QuotedExcerpt(TrimBlanks(line)) + "'");
        LeftOutCrossing crossing;
        for (std::size_t k = 0; k < 2; ++k)
            if (fields[k].empty()) fail("the " + std::string(kColumns[k]) + " line has no name");
        crossing.control = fields[0];
        crossing.survey = fields[1];
        // ParseDecimal refuses empty text, trailing characters and values that are not finite, so
        // a stored position is a finite number.
        for (std::size_t k = 2; k < 4; ++k)
            if (!ParseDecimal(fields[k], k == 2 ? crossing.x : crossing.y))
                fail("'" + QuotedExcerpt(fields[k]) + "' is not a number (column " +
                     std::string(kColumns[k]) + ")");
        crossings.push_back(std::move(crossing));
    }
    // Reached also when the file holds only blank rows; a header with no rows after it gives an
    // empty list instead.
    if (!headerRead) throw Error(name + ": no header control,survey,x,y: the file is empty");
    return crossings;
}

std::string LeftOutCrossingsText(const std::vector<LeftOutCrossing>& crossings) {
    std::string text = "control,survey,x,y\r\n";
    for (const LeftOutCrossing& crossing : crossings)
        text += FieldText(crossing.control) + "," + FieldText(crossing.survey) + "," +
                PositionText(crossing.x) + "," + PositionText(crossing.y) + "\r\n";
    return text;
}

void WriteLeftOutCrossings(const std::vector<LeftOutCrossing>& crossings,
                           const std::filesystem::path& path, const std::vector<KeptFile>& kept) {
    CheckOutputTarget(path, kept);
    // Built before the file is opened, so a name or position that cannot be written raises its
    // Error before any output starts.
    const std::string text = LeftOutCrossingsText(crossings);
    ReplacedTextFile file(path, StreamWriteErrorText);
    file.Append(text);
    file.Commit();
}

}  // namespace kraneol
