#pragma once

#include <array>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "line_data_builder.h"
#include "line_data_reader.h"

namespace kraneol {

// A parser of one layout of line data, fed the file line by line (the builder knows the line's
// number); it raises the builder's error at the first fault.
class LineDataParser {
public:
    virtual ~LineDataParser() = default;
    virtual void Line(std::string_view text) = 0;
};

// The XYZ exchange layout: "/" comments, "Line NNN"/"Tie NNN" blocks, whitespace-separated rows.
std::unique_ptr<LineDataParser> MakeXyzParser(LineDataBuilder& builder,
                                              const LineDataOptions& options);
// CSV with a header row; the first line given is the header.
std::unique_ptr<LineDataParser> MakeCsvParser(LineDataBuilder& builder,
                                              const LineDataOptions& options);

// Whether a file whose first non-blank line (trimmed) is `first` is CSV rather than the XYZ
// layout.
bool StartsCsv(std::string_view first);

// The 0-based positions of x, y, time and field that an XYZ comment (the text after its "/")
// names, when it lists every column asked for by name; none otherwise, or when every column is
// asked for by position. Of the comments before the first row, the last that names them does.
std::optional<std::array<std::size_t, kPointValues>> XyzColumnsNamed(
    std::string_view comment, const LineDataOptions& options);

// The text of the option for `role`, or empty when not given.
std::string ColumnOption(const LineDataOptions& options, std::string_view role);

// Blanks (space, tab) off both ends.
std::string_view TrimBlanks(std::string_view text);

// Splits at every `separator` (',' for CSV) or, when `separator` is 0, at runs of blanks; stops
// after the first `most` columns (the rest of the text is not looked at).
void SplitColumns(std::string_view text, char separator, std::vector<std::string_view>& columns,
                  std::size_t most = static_cast<std::size_t>(-1));

}  // namespace kraneol
