#include "record_cache.h"

#include <algorithm>
#include <cstring>

namespace kraneol {
namespace {
constexpr std::size_t kBlockBytes = 256 * 1024;
constexpr std::size_t kBlockCount = 16;  // 4 MB of records at most
}  // namespace

RecordCache::RecordCache(OsFile& file, std::uint64_t dataOffset, std::size_t recordLength,
                         std::size_t records, std::function<void(std::size_t)> countWritten)
    : file_(file),
      dataOffset_(dataOffset),
      recordLength_(recordLength),
      recordsPerBlock_(std::max<std::size_t>(1, kBlockBytes / recordLength)),
      count_(records),
      countInFile_(records),
      countWritten_(std::move(countWritten)),
      blocks_(kBlockCount) {}

RecordCache::Block& RecordCache::Fetch(std::size_t blockNumber) {
    if (last_ != nullptr && last_->number == blockNumber) return *last_;
    Block* victim = &blocks_[0];
    for (auto& block : blocks_) {
        if (block.number == blockNumber) {
            block.lastUse = ++clock_;
            last_ = &block;
            return block;
        }
        if (block.lastUse < victim->lastUse) victim = &block;  // a free slot has lastUse 0
    }
    const bool holdsAppended = victim->number != SIZE_MAX && victim->dirtyTo > victim->dirtyFrom &&
                               (victim->number + 1) * recordsPerBlock_ > countInFile_;
    if (holdsAppended)
        WriteBackAll();
    else
        WriteBack(*victim);
    victim->number = SIZE_MAX;
    victim->lastUse = 0;
    if (last_ == victim) last_ = nullptr;
    victim->data.resize(recordsPerBlock_ * recordLength_);
    const std::size_t first = blockNumber * recordsPerBlock_;
    const std::size_t records = std::min(recordsPerBlock_, count_ - std::min(count_, first));
    const std::size_t want = records * recordLength_;
    const std::size_t got = file_.ReadAt(
        dataOffset_ + static_cast<std::uint64_t>(first) * recordLength_, victim->data.data(), want);
    // A file cut short behind our back reads as blank records.
    if (got < want) std::memset(victim->data.data() + got, ' ', want - got);
    victim->number = blockNumber;
    victim->lastUse = ++clock_;
    last_ = victim;
    return *victim;
}

void RecordCache::WriteBack(Block& block) {
    if (block.number == SIZE_MAX || block.dirtyTo <= block.dirtyFrom) return;
    const std::size_t first = block.number * recordsPerBlock_ + block.dirtyFrom;
    file_.WriteAt(dataOffset_ + static_cast<std::uint64_t>(first) * recordLength_,
                  block.data.data() + block.dirtyFrom * recordLength_,
                  (block.dirtyTo - block.dirtyFrom) * recordLength_);
    block.dirtyFrom = block.dirtyTo = 0;
    written_ = true;
}

void RecordCache::MarkDirty(Block& block, std::size_t inBlock) {
    if (block.dirtyTo <= block.dirtyFrom) {
        block.dirtyFrom = inBlock;
        block.dirtyTo = inBlock + 1;
    } else {
        block.dirtyFrom = std::min(block.dirtyFrom, inBlock);
        block.dirtyTo = std::max(block.dirtyTo, inBlock + 1);
    }
}

const char* RecordCache::Record(std::size_t index) {
    Block& block = Fetch(index / recordsPerBlock_);
    return block.data.data() + (index % recordsPerBlock_) * recordLength_;
}

char* RecordCache::RecordForWrite(std::size_t index) {
    Block& block = Fetch(index / recordsPerBlock_);
    const std::size_t inBlock = index % recordsPerBlock_;
    MarkDirty(block, inBlock);
    return block.data.data() + inBlock * recordLength_;
}

char* RecordCache::Append() {
    const std::size_t index = count_;
    Block& block = Fetch(index / recordsPerBlock_);
    ++count_;
    const std::size_t inBlock = index % recordsPerBlock_;
    MarkDirty(block, inBlock);
    return block.data.data() + inBlock * recordLength_;
}

void RecordCache::WriteBackAll() {
    std::vector<Block*> dirty;
    for (auto& block : blocks_)
        if (block.number != SIZE_MAX && block.dirtyTo > block.dirtyFrom) dirty.push_back(&block);
    std::sort(dirty.begin(), dirty.end(),
              [](const Block* a, const Block* b) { return a->number < b->number; });
    if (count_ <= countInFile_) {
        for (Block* block : dirty) WriteBack(*block);
        return;
    }
    // Appended records go out behind the end marker that closes the records already in the
    // file: the first new record's flag byte stays the marker until everything behind it, a new
    // marker included, is written, and then becomes the record's own in one byte. A reader that
    // reads up to the marker (dbfread) and one that reads the header's count (this engine, which
    // also reads complete records beyond the count, up to the marker) thus see the old records
    // or all the new ones, never a part of a record. (Every appended record is in a changed
    // block, since such a block leaves the cache only through here.)
    const std::size_t first = countInFile_;
    Block& firstBlock = Fetch(first / recordsPerBlock_);
    char* flag = firstBlock.data.data() + (first % recordsPerBlock_) * recordLength_;
    const char saved = *flag;
    *flag = kEndMarker;
    try {
        for (Block* block : dirty) WriteBack(*block);
        file_.WriteAt(dataOffset_ + static_cast<std::uint64_t>(count_) * recordLength_, &kEndMarker,
                      1);
    } catch (...) {
        *flag = saved;
        throw;
    }
    *flag = saved;
    file_.WriteAt(dataOffset_ + static_cast<std::uint64_t>(first) * recordLength_, &saved, 1);
    countInFile_ = count_;
    if (countWritten_) countWritten_(countInFile_);
}

bool RecordCache::Flush() {
    WriteBackAll();
    const bool written = written_;
    written_ = false;
    return written;
}

}  // namespace kraneol
