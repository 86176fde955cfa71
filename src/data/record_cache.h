#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "os_file.h"

namespace kraneol {

// The records of a table file held in a few blocks of consecutive records, read and written a
// block at a time: the file is read in large pieces, changed records are written back when
// their block leaves the cache or on Flush, and appended records go out a block at a time.
// Every record below Count() is either in a cached block or in the file.
class RecordCache {
public:
    // `records` records of `recordLength` bytes start at `dataOffset` in `file`.
    RecordCache(OsFile& file, std::uint64_t dataOffset, std::size_t recordLength,
                std::size_t records);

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
    void MarkDirty(Block& block, std::size_t inBlock);

    OsFile& file_;
    std::uint64_t dataOffset_;
    std::size_t recordLength_;
    std::size_t recordsPerBlock_;
    std::size_t count_;
    std::vector<Block> blocks_;
    Block* last_ = nullptr;
    std::uint64_t clock_ = 0;
    bool written_ = false;
};

}  // namespace kraneol
