#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Builds the bytes of a dBASE file in a test, so that a case shows the very bytes it reads.
namespace kraneol::test {

struct DbfFieldBytes {
    std::string name;
    char type;
    int length;
    int decimals = 0;
};

struct DbfBytes {
    std::uint8_t version = 0x03;
    std::uint8_t languageDriver = 0xC9;
    std::vector<DbfFieldBytes> fields;
    std::vector<std::string> records;  // each with its deletion flag, recordLength bytes
    int backlink = 0;                  // bytes after the terminator (263 in Visual FoxPro)
    int recordCountDelta = 0;          // added to the true count in the header
    int headerLengthDelta = 0;
    int recordLengthDelta = 0;

    int RecordLength() const;
    // A record from the field texts: each padded with blanks to its field's length (numbers
    // right-aligned), or taken as it is when it already has that length.
    std::string Record(const std::vector<std::string>& values, bool deleted = false) const;
    std::string Bytes() const;
};

std::string LittleEndianDouble(double value);
std::string LittleEndianInt32(std::int32_t value);

}  // namespace kraneol::test
