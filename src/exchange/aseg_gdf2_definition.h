#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kraneol {

// One channel of an ASEG-GDF2 data record, as its DEFN line in the .dfn declares it.
struct Gdf2Channel {
    std::string name;            // the channel's name as written ("EAST_MGA")
    char kind = 'F';             // the format's letter, upper case: A (text), I, F, E or D
    std::size_t width = 0;       // characters of one value
    int decimals = -1;           // digits after the point, -1 when the format gives none
    std::size_t count = 1;       // values in the channel: 30 for "30F12.2", an array
    std::size_t offset = 0;      // column of its first character in a data record, from 0
    std::optional<double> null;  // the NULL value, a gap where a value equals it
    std::string unit;            // UNIT= or UNITS=, as written
    std::string longName;        // NAME=, as written
};

// What a .dfn declares: the channels of the data records in their order, and the record types
// whose records are not data.
struct Gdf2Definition {
    std::vector<Gdf2Channel> channels;
    std::size_t recordWidth = 0;  // the sum of the channels' widths
    // The record types of records that are not data (RT=COMM, RT=PROJ, ...): a record of the
    // .dat whose first characters are one of them is skipped. Upper case.
    std::vector<std::string> otherRecordTypes;
    // The record type that starts every data record ("DATA" when its DEFN lines declare a
    // leading RT channel), empty when data records carry none.
    std::string dataRecordType;

    // The channel named `name` (letter case of ASCII letters not minded), or none.
    const Gdf2Channel* Channel(std::string_view name) const;
    // Whether the record is of a type other than data (a comment, a projection).
    bool IsOtherRecord(std::string_view record) const;
};

// Reads the text of a .dfn. The variants that files in the field write are taken: "DEFN 1",
// "DEFN  0", "DEFN001" and a number repeated (the lines count in their order, not by number);
// "ST=RECD" and "ST=RECORD"; "RT=", "RT=DATA", "RT=COMM", "RT=PROJ"; "END DEFN" on a DEFN of
// its own or after the last channel; formats "I6", "F10.2", "f12.1", "E15.6", "A4", arrays
// "30F12.2"; attributes separated by "," or ":" mixed, blanks about them, "UNITS = m", free text
// after a key. Lines that are not DEFN lines (blank, a comment) are passed over. Raises
// kraneol::Error "<fileName>, line <n>: <what is wrong>" at a DEFN line it cannot read, and
// "<fileName>: no data channel" when no data record is declared.
Gdf2Definition ReadGdf2Definition(std::string_view text, const std::string& fileName);

// The text of a .dfn with one more data channel declared after the last: a DEFN line written as
// the last data channel's line is (its numbering, its record type, its line break), numbered one
// past it, declaring `declaration` ("LEVELLED:F12.3:UNIT=nT,NULL=-99999.000,NAME=levelled"). An
// "END DEFN" that closed the last channel's line moves to the new line; every other byte stays.
// `text` must be one that ReadGdf2Definition reads.
std::string AppendGdf2Channel(std::string_view text, std::string_view declaration);

// The values of one data record of the .dat: each scalar channel's text (blanks about it off),
// in the order of `definition.channels`, an array channel's text whole. A record is read by the
// channels' widths; a record that holds a tab is split at runs of blanks instead (one column a
// channel, an array's values counted one each). A record shorter than the declared width (the
// last of a file without its line break) gives empty texts for the channels it lacks; characters
// beyond the declared width (an undeclared trailing column) are not looked at.
void SplitGdf2Record(std::string_view record, const Gdf2Definition& definition,
                     std::vector<std::string_view>& values);

}  // namespace kraneol
