#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "code_page.h"
#include "dbf_header.h"
#include "file_replacement.h"
#include "os_file.h"
#include "record_cache.h"
#include "table.h"

namespace kraneol {

// The file behind an open table: its header, code page, the columns bound to the table's field
// objects, its records through a block cache, and which records are marked deleted. Records are
// addressed by physical position (deleted ones included); the visible positions the cursor
// shows are mapped onto them only when asked, and only deleted records cost memory.
class TableFile {
public:
    static constexpr std::size_t kNone = static_cast<std::size_t>(-1);

    // Opens `path` holding a shared lock, taken before the header is read, and binds `fields` by
    // name. Fails with kraneol::Error naming the file, a missing field ("Field '%s' not found")
    // or a type mismatch. `tablePath`, when given, is the table's own name for a file that is
    // still to be put in its place: the code page file beside it counts.
    TableFile(const std::filesystem::path& path, const std::vector<FieldSpec>& fields,
              const std::filesystem::path& tablePath = {});
    ~TableFile();
    TableFile(const TableFile&) = delete;
    TableFile& operator=(const TableFile&) = delete;

    // Starts replacing the closed table file at `path` with an empty table of the same header:
    // holds the old file against every other handle and writes the new file beside it
    // (`replacement` then names it). Fails with "Cannot empty table <path>: <reason>", leaving
    // the old file as it was.
    static void BeginEmptyReplacement(const std::filesystem::path& path,
                                      FileReplacement& replacement,
                                      std::string_view action = "empty table");
    // Writes a new empty table file.
    static void CreateFile(const std::filesystem::path& path, const DbfHeader& header);

    bool ReadOnly() const { return file_.ReadOnly(); }
    const CodePage& Codes() const { return *codePage_; }
    // The file column bound to field object `index`.
    const DbfColumn& Column(int index) const {
        return header_.columns[bound_[static_cast<std::size_t>(index)]];
    }
    const std::string& BlankRecord() const { return blank_; }
    std::size_t RecordLength() const { return header_.recordLength; }

    std::size_t PhysicalCount() const { return cache_->Count(); }
    const char* Record(std::size_t physical) { return cache_->Record(physical); }
    bool IsDeleted(std::size_t physical) { return cache_->Record(physical)[0] == '*'; }
    void WriteRecord(std::size_t physical, const std::string& bytes);
    // The bytes of record `physical` for changing it in place.
    char* RecordForWrite(std::size_t physical);
    // Returns the new record's physical position.
    std::size_t AppendRecord(const std::string& bytes);
    // A blank record at the end, to be filled in place: its bytes, which stay valid until the
    // next record is read or written; `physical` is set to its position.
    char* AppendBlankRecord(std::size_t& physical);
    void MarkDeleted(std::size_t physical);

    // The first record not marked deleted at or after `from`, or kNone.
    std::size_t NextVisible(std::size_t from);
    // The last record not marked deleted at or before `from`, or kNone.
    std::size_t PriorVisible(std::size_t from);
    std::size_t VisibleCount();
    std::size_t VisibleToPhysical(std::size_t row);
    std::size_t PhysicalToVisible(std::size_t physical);

    // The values of number fields read while the table holds them (HeldNumbers): by field object
    // and physical record, each a value, kBlank or kUnread. Reading a column's first value makes
    // room for all of its records.
    static constexpr std::uint64_t kUnreadBits = 0x7FF8000000000001;
    static constexpr std::uint64_t kBlankBits = 0x7FF8000000000002;
    static bool IsUnread(double held) { return std::bit_cast<std::uint64_t>(held) == kUnreadBits; }
    static bool IsBlank(double held) { return std::bit_cast<std::uint64_t>(held) == kBlankBits; }
    double& HeldNumber(int index, std::size_t physical) {
        const auto field = static_cast<std::size_t>(index);
        if (field < held_.size() && physical < held_[field].size()) return held_[field][physical];
        return MakeRoomToHold(field, physical);
    }
    // The same without making room: kUnread for a column not held.
    double HeldNumberOrUnread(int index, std::size_t physical) const {
        const auto field = static_cast<std::size_t>(index);
        if (field < held_.size() && physical < held_[field].size()) return held_[field][physical];
        return std::bit_cast<double>(kUnreadBits);
    }
    void ForgetNumbers() { held_.clear(); }

    // Makes the file a complete table: changed and appended records, record count, date.
    void Flush();
    // The file now has the table's own name (a replacement was put in place).
    void Renamed(const std::filesystem::path& path) { path_ = path; }
    // Flushes, then reads the header and records afresh from the file.
    void Reload();

private:
    void LoadRecords();
    void WriteCount(std::size_t count);
    const std::vector<std::size_t>& Deleted();
    double& MakeRoomToHold(std::size_t field, std::size_t physical);

    std::filesystem::path path_;
    OsFile file_;
    DbfHeader header_;
    const CodePage* codePage_ = nullptr;
    std::vector<std::size_t> bound_;  // field object -> column
    std::string blank_;
    std::unique_ptr<RecordCache> cache_;
    std::optional<std::vector<std::size_t>> deleted_;  // sorted physical positions, once known
    std::vector<std::vector<double>> held_;            // see HeldNumber
    bool changed_ = false;  // records changed since the header was last written
};

}  // namespace kraneol
