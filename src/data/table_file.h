#pragma once

#include <cstddef>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "code_page.h"
#include "dbf_header.h"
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

    // Opens `path` holding a shared lock, and binds `fields` by name. Fails with kraneol::Error
    // naming the file, a missing field ("Field '%s' not found") or a type mismatch.
    TableFile(const std::filesystem::path& path, const std::vector<FieldSpec>& fields);
    ~TableFile();
    TableFile(const TableFile&) = delete;
    TableFile& operator=(const TableFile&) = delete;

    // Removes every record of the closed table file at `path`, keeping its header. Fails when
    // another handle holds the file open.
    static void EmptyFile(const std::filesystem::path& path);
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
    // Returns the new record's physical position.
    std::size_t AppendRecord(const std::string& bytes);
    void MarkDeleted(std::size_t physical);

    // The first record not marked deleted at or after `from`, or kNone.
    std::size_t NextVisible(std::size_t from);
    // The last record not marked deleted at or before `from`, or kNone.
    std::size_t PriorVisible(std::size_t from);
    std::size_t VisibleCount();
    std::size_t VisibleToPhysical(std::size_t row);
    std::size_t PhysicalToVisible(std::size_t physical);

    // Makes the file a complete table: changed and appended records, record count, date.
    void Flush();
    // Flushes, then reads the header and records afresh from the file.
    void Reload();

private:
    void LoadRecords();
    const std::vector<std::size_t>& Deleted();

    std::filesystem::path path_;
    OsFile file_;
    DbfHeader header_;
    const CodePage* codePage_ = nullptr;
    std::vector<std::size_t> bound_;  // field object -> column
    std::string blank_;
    std::unique_ptr<RecordCache> cache_;
    std::optional<std::vector<std::size_t>> deleted_;  // sorted physical positions, once known
    bool changed_ = false;  // records changed since the header was last written
};

}  // namespace kraneol
