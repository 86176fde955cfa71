#include "dbf_header.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <ctime>

#include "error.h"

namespace kraneol {
namespace {

std::uint16_t Read16(std::string_view b, std::size_t at) {
    return static_cast<std::uint16_t>(static_cast<unsigned char>(b[at]) |
                                      (static_cast<unsigned char>(b[at + 1]) << 8));
}

std::uint32_t Read32(std::string_view b, std::size_t at) {
    return static_cast<std::uint32_t>(Read16(b, at)) |
           (static_cast<std::uint32_t>(Read16(b, at + 2)) << 16);
}

void Write16(std::string& b, std::size_t at, std::uint32_t v) {
    b[at] = static_cast<char>(v & 0xFF);
    b[at + 1] = static_cast<char>((v >> 8) & 0xFF);
}

void Write32(std::string& b, std::size_t at, std::uint32_t v) {
    Write16(b, at, v & 0xFFFF);
    Write16(b, at + 2, v >> 16);
}

bool KnownVersion(std::uint8_t v) {
    switch (v) {
        case 0x03:  // dBASE III, IV, FoxPro without memo
        case 0x83:  // dBASE III with memo
        case 0x8B:  // dBASE IV with memo
        case 0xCB:  // dBASE IV SQL table with memo
        case 0x43:
        case 0x63:  // dBASE IV SQL
        case 0xF5:  // FoxPro 2 with memo
        case 0xFB:  // FoxBASE
        case 0x30:
        case 0x31:
        case 0x32:  // Visual FoxPro
            return true;
        default:
            return false;
    }
}

bool KnownType(char t) { return std::strchr("CNFBIDLMGPYTVWQ0", t) != nullptr && t != '\0'; }

// Binary fields are blank as zero bytes; the others as blanks.
bool BinaryBlank(const DbfColumn& c, std::uint8_t version) {
    switch (c.type) {
        case 'B':
            return c.length == 8;
        case 'I':
        case 'Y':
        case 'T':
        case '0':
            return true;
        case 'M':
        case 'G':
        case 'P':
            return c.length == 4 && (version == 0x30 || version == 0x31 || version == 0x32);
        default:
            return false;
    }
}

// One field descriptor of the field list; the field starts at `offset` in the record.
DbfColumn ReadDescriptor(std::string_view d, int offset) {
    DbfColumn column;
    column.name.assign(d.data(), strnlen(d.data(), 11));
    while (!column.name.empty() && column.name.back() == ' ') column.name.pop_back();
    column.type = d[11];
    column.length = static_cast<unsigned char>(d[16]);
    column.decimals = static_cast<unsigned char>(d[17]);
    if (column.type == 'C' && column.decimals != 0) {
        // FoxPro and Clipper keep text fields over 255 bytes with the high byte here.
        column.length += column.decimals * 256;
        column.decimals = 0;
    }
    if (!KnownType(column.type))
        throw Error("field '" + column.name + "' has the unknown type '" +
                    std::string(1, column.type) + "'");
    if (column.length == 0 || (column.type == 'B' && column.length != 8) ||
        (column.type == 'I' && column.length != 4))
        throw Error("field '" + column.name + "' has the impossible length " +
                    std::to_string(column.length));
    column.offset = offset;
    return column;
}

// Visual FoxPro keeps a backlink of this many bytes between the terminator and the records.
constexpr std::size_t kBacklinkSize = 263;

// Whether the header ends where its field list does: right after the terminator, or within less
// than a descriptor of it (a reader that counts the fields by the header's length finds the same
// ones), or after the backlink of Visual FoxPro. A longer header would hold bytes that other
// readers take for fields or records.
bool EndsWithItsFields(std::uint8_t version, std::size_t terminator, std::size_t headerLength) {
    const std::size_t extra = headerLength - (terminator + 1);
    const bool backlink = version == 0x30 || version == 0x31 || version == 0x32;
    return extra < DbfHeader::kDescriptorSize || (backlink && extra == kBacklinkSize);
}

// The field list after the fixed part of a header of `headerLength` bytes: descriptors up to
// the terminator, which must come after at least one field and where the header ends
// (EndsWithItsFields).
std::vector<DbfColumn> ReadFieldList(std::string_view raw, std::uint16_t headerLength) {
    std::vector<DbfColumn> columns;
    int offset = 1;  // byte 0 of a record is its deletion flag
    const auto version = static_cast<std::uint8_t>(raw[0]);
    for (std::size_t at = DbfHeader::kPrefixSize; at < headerLength;
         at += DbfHeader::kDescriptorSize) {
        if (raw[at] == DbfHeader::kTerminator) {
            if (columns.empty() || !EndsWithItsFields(version, at, headerLength)) break;
            return columns;
        }
        if (at + DbfHeader::kDescriptorSize > headerLength) break;
        columns.push_back(ReadDescriptor(raw.substr(at, DbfHeader::kDescriptorSize), offset));
        offset += columns.back().length;
    }
    throw Error("header length " + std::to_string(headerLength) + " does not match its fields");
}

}  // namespace

std::uint16_t DbfHeader::HeaderLengthOf(std::string_view prefix) {
    if (prefix.size() < kPrefixSize) return 0;
    if (!KnownVersion(static_cast<std::uint8_t>(prefix[0]))) return 0;
    const int month = static_cast<unsigned char>(prefix[2]);
    const int day = static_cast<unsigned char>(prefix[3]);
    if (month > 12 || day > 31) return 0;
    const std::uint16_t length = Read16(prefix, 8);
    return length < kPrefixSize + 1 ? 0 : length;
}

DbfHeader DbfHeader::Parse(std::string raw) {
    if (HeaderLengthOf(raw) == 0) throw Error("not a dBASE table");
    DbfHeader header;
    header.version = static_cast<std::uint8_t>(raw[0]);
    header.recordCount = Read32(raw, 4);
    header.headerLength = Read16(raw, 8);
    header.recordLength = Read16(raw, 10);
    header.languageDriver = static_cast<std::uint8_t>(raw[29]);
    if (raw.size() < header.headerLength) throw Error("the file is shorter than its header");
    header.columns = ReadFieldList(raw, header.headerLength);
    const DbfColumn& last = header.columns.back();
    const int fieldsEnd = last.offset + last.length;
    if (fieldsEnd != header.recordLength)
        throw Error("record length " + std::to_string(header.recordLength) +
                    " does not match its fields (" + std::to_string(fieldsEnd) + ")");
    header.bytes = std::move(raw);
    header.bytes.resize(header.headerLength);
    return header;
}

DbfHeader DbfHeader::Build(std::vector<DbfColumn> columns, std::uint8_t languageDriver) {
    DbfHeader header;
    header.version = 0x03;
    header.languageDriver = languageDriver;
    header.headerLength =
        static_cast<std::uint16_t>(kPrefixSize + kDescriptorSize * columns.size() + 1);
    header.bytes.assign(header.headerLength, '\0');
    header.bytes[0] = static_cast<char>(header.version);
    header.bytes[29] = static_cast<char>(languageDriver);
    int offset = 1;
    std::size_t at = kPrefixSize;
    for (auto& column : columns) {
        column.offset = offset;
        offset += column.length;
        std::memcpy(header.bytes.data() + at, column.name.data(),
                    std::min<std::size_t>(column.name.size(), 10));
        header.bytes[at + 11] = column.type;
        header.bytes[at + 16] = static_cast<char>(column.length);
        header.bytes[at + 17] = static_cast<char>(column.decimals);
        at += kDescriptorSize;
    }
    header.bytes[at] = kTerminator;
    header.recordLength = static_cast<std::uint16_t>(offset);
    Write16(header.bytes, 8, header.headerLength);
    Write16(header.bytes, 10, header.recordLength);
    header.columns = std::move(columns);
    header.Stamp(0);
    return header;
}

void DbfHeader::Stamp(std::uint32_t count) {
    recordCount = count;
    const std::time_t now = std::time(nullptr);
    std::tm local{};
#ifdef _WIN32
    localtime_s(&local, &now);
#else
    localtime_r(&now, &local);
#endif
    bytes[1] = static_cast<char>(local.tm_year & 0xFF);  // years since 1900
    bytes[2] = static_cast<char>(local.tm_mon + 1);
    bytes[3] = static_cast<char>(local.tm_mday);
    Write32(bytes, 4, count);
}

std::string DbfHeader::BlankRecord() const {
    std::string record(recordLength, ' ');
    for (const auto& column : columns)
        if (BinaryBlank(column, version))
            std::memset(record.data() + column.offset, 0, static_cast<std::size_t>(column.length));
    return record;
}

const char* DbfTypeName(char type) {
    switch (type) {
        case 'C':
        case 'V':
            return "String";
        case 'N':
        case 'F':
        case 'B':
            return "Float";
        case 'I':
            return "Integer";
        case 'D':
            return "Date";
        case 'L':
            return "Boolean";
        case 'M':
            return "Memo";
        case 'G':
            return "Graphic";
        case 'P':
        case 'W':
            return "Blob";
        case 'Y':
            return "Currency";
        case 'T':
            return "DateTime";
        default:
            return "Bytes";
    }
}

bool SameFieldName(std::string_view a, std::string_view b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::toupper(static_cast<unsigned char>(x)) ==
               std::toupper(static_cast<unsigned char>(y));
    });
}

}  // namespace kraneol
