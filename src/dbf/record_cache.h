#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "os_file.h"

namespace kraneol {

// The records of a table file held in a few blocks of consecutive records, read and written a
// block at a time: the file is read in large pieces, changed records are written back when
// their block leaves the cache or on Flush, and appended records go out a block at a time.
// Every record below Count() is either in a cached block or in the file.
//
// Appended records reach the file in order: a block that holds appended records is written only
// together with every changed block before it, so that the records in the file always form a
// complete run from the first, closed by the end marker; `countWritten` is then told how many
// there are, for the table's header to say so.
class RecordCache {
public:
    static constexpr char kEndMarker = 0x1A;  // the byte that ends the records of a dBASE file

    // `records` records of `recordLength` bytes start at `dataOffset` in `file`.
    RecordCache(OsFile& file, std::uint64_t dataOffset, std::size_t recordLength,
                std::size_t records, std::function<void(std::size_t)> countWritten);

    std::size_t Count() const { return count_; }
    // The bytes of record `index` (< Count()); valid until the next call on the cache.
    const char* Record(std::size_t index);
    // The same, for changing the record in place; the record will be written back.
    char* RecordForWrite(std::size_t index);
    // A new record at the end (its bytes undefined until the caller fills them).
    char* Append();
    // Writes back every changed record. Returns whether anything was written since the last
    // Flush.
    bool Flush();

private:
    struct Block {
        std::size_t number = SIZE_MAX;  // block index; SIZE_MAX when the slot is free
        std::vector<char> data;         // recordsPerBlock_ records
        std::size_t dirtyFrom = 0;      // changed records [dirtyFrom, dirtyTo) within the block
        std::size_t dirtyTo = 0;
        std::uint64_t lastUse = 0;
    };

    Block& Fetch(std::size_t blockNumber);
    void WriteBack(Block& block);
    // Writes every changed block in block order, then tells countWritten_ when records were
    // appended to the file.
    void WriteBackAll();
    void MarkDirty(Block& block, std::size_t inBlock);

    OsFile& file_;
    std::uint64_t dataOffset_;
    std::size_t recordLength_;
    std::size_t recordsPerBlock_;
    std::size_t count_;
    std::size_t countInFile_;  // complete records in the file
    std::function<void(std::size_t)> countWritten_;
    std::vector<Block> blocks_;
    Block* last_ = nullptr;
    std::uint64_t clock_ = 0;
    bool written_ = false;
};

}  // namespace kraneol
