#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The header of a dBASE table file: dBASE III and IV and the FoxPro dialects (whose header
// length also covers the 263-byte backlink after the field list).
namespace kraneol {

// One field of the file.
struct DbfColumn {
    std::string name;  // as the file spells it
    char type = 'C';   // C, N, F, B, I, D, L, M, ...
    int length = 0;    // bytes in the record
    int decimals = 0;
    int offset = 0;  // from the start of the record, whose byte 0 is the deletion flag
};

struct DbfHeader {
    static constexpr std::size_t kPrefixSize = 32;  // fixed part before the field list
    static constexpr std::size_t kDescriptorSize = 32;
    static constexpr char kTerminator = 0x0D;
    static constexpr char kEndOfFile = 0x1A;

    std::string bytes;  // the whole header as in the file, written back with count and date set
    std::uint8_t version = 0x03;
    std::uint32_t recordCount = 0;
    std::uint16_t headerLength = 0;
    std::uint16_t recordLength = 0;
    std::uint8_t languageDriver = 0;
    std::vector<DbfColumn> columns;

    // The header length that the fixed part of a header gives, or 0 when `prefix` (at least
    // kPrefixSize bytes) does not start a dBASE table this engine reads.
    static std::uint16_t HeaderLengthOf(std::string_view prefix);
    // Reads a whole header (`bytes` of HeaderLengthOf's length). A header that does not
    // describe its own fields consistently raises kraneol::Error with the reason ("field 'X' has
    // the unknown type 'Q'"), which the caller puts after the name of the file.
    static DbfHeader Parse(std::string bytes);
    // The header of a new empty dBASE III table with these columns (offsets are recomputed).
    static DbfHeader Build(std::vector<DbfColumn> columns, std::uint8_t languageDriver);

    // Sets the record count and the date of the last update (today) in `bytes`.
    void Stamp(std::uint32_t count);
    // A record with the deletion flag clear and every field blank.
    std::string BlankRecord() const;
};

// The type names of field objects and file fields as the type-mismatch message shows them.
const char* DbfTypeName(char type);

// Whether two field names are the same in any letter case.
bool SameFieldName(std::string_view a, std::string_view b);

}  // namespace kraneol
