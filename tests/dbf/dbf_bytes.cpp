/*
 * Lays out a dBASE table in memory from the fields and records a test gives. Record() formats one
 * row, the caller puts it into records, and Bytes() writes the header and appends the rows
 * unchanged. The deltas alter the numbers stated in the header, not the layout, so a test can make
 * a header that disagrees with its data.
 */
#include "dbf_bytes.h"

#include <algorithm>
#include <cstring>

namespace kraneol::test {

int DbfBytes::RecordLength() const {
    // Starts at 1 for the deletion flag: fields of 10 and 5 bytes give 16.
    int length = 1;
    for (const auto& field : fields) length += field.length;
    return length;
}

std::string DbfBytes::Record(const std::vector<std::string>& values, bool deleted) const {
    std::string record(deleted ? "*" : " ");
    for (std::size_t i = 0; i < fields.size(); ++i) {
        const auto length = static_cast<std::size_t>(fields[i].length);
        std::string value = i < values.size() ? values[i] : std::string();
        if (value.size() < length) {
            const std::string pad(length - value.size(), ' ');
            value = fields[i].type == 'C' ? value + pad : pad + value;
        }
        // Longer values are cut, "12345" to "123" in a field of 3, so that later fields keep their
        // offsets.
        record += value.substr(0, length);
    }
    return record;
}

std::string DbfBytes::Bytes() const {
    // Two fields without backlink give 32 + 64 + 1 = 97.
    const int headerLength = 32 + 32 * static_cast<int>(fields.size()) + 1 + backlink;
    std::string bytes(static_cast<std::size_t>(headerLength), '\0');
    auto put16 = [&](std::size_t at, int v) {
        bytes[at] = static_cast<char>(v & 0xFF);
        bytes[at + 1] = static_cast<char>((v >> 8) & 0xFF);
    };
    bytes[0] = static_cast<char>(version);
    bytes[1] = 124;
    bytes[2] = 3;
    bytes[3] = 15;
    // No records with a delta of -1 wraps to 0xFFFFFFFF.
    const auto count =
        static_cast<std::uint32_t>(static_cast<int>(records.size()) + recordCountDelta);
    put16(4, static_cast<int>(count & 0xFFFF));
    put16(6, static_cast<int>(count >> 16));
    put16(8, headerLength + headerLengthDelta);
    put16(10, RecordLength() + recordLengthDelta);
    bytes[29] = static_cast<char>(languageDriver);
    std::size_t at = 32;
    for (const auto& field : fields) {
        // At most 10 bytes are copied, so byte 10 stays zero and ends the name.
        std::memcpy(bytes.data() + at, field.name.data(),
                    std::min<std::size_t>(field.name.size(), 10));
        bytes[at + 11] = field.type;
        bytes[at + 16] = static_cast<char>(field.length);
        bytes[at + 17] = static_cast<char>(field.decimals);
        at += 32;
    }
    bytes[at] = 0x0D;
    for (const auto& record : records) bytes += record;
    bytes += '\x1A';
    return bytes;
}

std::string LittleEndianDouble(double value) {
    unsigned char b[8];
    std::memcpy(b, &value, 8);  // the test machines are little-endian
    return std::string(reinterpret_cast<const char*>(b), 8);
}

std::string LittleEndianInt32(std::int32_t value) {
    unsigned char b[4];
    std::memcpy(b, &value, 4);
    return std::string(reinterpret_cast<const char*>(b), 4);
}

}  // namespace kraneol::test
