#include "table_file.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <sstream>

#include "dbf_value.h"
#include "error.h"
#include "path_text.h"

namespace kraneol {
namespace {

constexpr std::string_view kOpenTable = "open table";

// The .cpg file beside a table names its code page and takes precedence over the header.
std::optional<std::filesystem::path> CpgFileOf(const std::filesystem::path& path) {
    for (const char* extension : {".cpg", ".CPG", ".Cpg"}) {
        auto candidate = path;
        candidate.replace_extension(extension);
        std::error_code ignored;
        if (std::filesystem::is_regular_file(candidate, ignored)) return candidate;
    }
    return std::nullopt;
}

const CodePage& CodePageOf(const std::filesystem::path& path, std::uint8_t languageDriver) {
    if (const auto cpg = CpgFileOf(path)) {
        std::ifstream in(*cpg, std::ios::binary);
        std::string contents(std::istreambuf_iterator<char>(in), {});
        contents.resize(std::min<std::size_t>(contents.size(), 64));
        if (const auto name = CodePage::NameFromCpg(contents)) {
            try {
                return CodePage::Named(*name);
            } catch (const Error&) {
                FailOnFile(kOpenTable, path,
                           "unknown code page '" + *name + "' in " + PathText(*cpg));
            }
        }
    }
    return CodePage::ForLanguageDriver(languageDriver);
}

// Reads and checks the header of an open file. A file that is not a dBASE table raises
// "Cannot <action> <path>: <reason>".
DbfHeader ReadCheckedHeader(const OsFile& file, const std::filesystem::path& path,
                            std::string_view action) {
    std::string prefix(DbfHeader::kPrefixSize, '\0');
    if (file.ReadAt(0, prefix.data(), prefix.size()) < prefix.size())
        FailOnFile(action, path, "the file is too short to be a dBASE table");
    const std::uint16_t length = DbfHeader::HeaderLengthOf(prefix);
    if (length == 0) FailOnFile(action, path, "not a dBASE table");
    std::string bytes(length, '\0');
    bytes.resize(file.ReadAt(0, bytes.data(), bytes.size()));
    try {
        return DbfHeader::Parse(std::move(bytes));
    } catch (const Error& problem) {
        FailOnFile(action, path, problem.what());
    }
}

// Opens the file under a shared lock and reads its header. The lock comes first, so that the
// header read is the one of the table that is held: a table whose lock was taken after another
// program replaced it (renamed a new file over it) is opened again under its name.
DbfHeader OpenAndReadHeader(OsFile& file, const std::filesystem::path& path) {
    for (int attempt = 0;; ++attempt) {
        if (!file.Open(path, kOpenTable)) FailOnFile(kOpenTable, path, "no such file");
        if (!file.TryLockShared())
            FailOnFile(kOpenTable, path, "it is being emptied by another program");
        if (file.StillNamedBy(path) || attempt == 8) break;
    }
    return ReadCheckedHeader(file, path, kOpenTable);
}

}  // namespace

TableFile::TableFile(const std::filesystem::path& path, const std::vector<FieldSpec>& fields,
                     const std::filesystem::path& tablePath)
    : path_(path) {
    header_ = OpenAndReadHeader(file_, path_);
    // A new file that is to replace the table names the table in its failures (a full disk).
    if (!tablePath.empty()) file_.NameInMessages(tablePath);
    LoadRecords();
    codePage_ = &CodePageOf(tablePath.empty() ? path_ : tablePath, header_.languageDriver);
    for (const auto& spec : fields) {
        const auto found =
            std::find_if(header_.columns.begin(), header_.columns.end(),
                         [&](const DbfColumn& c) { return SameFieldName(c.name, spec.name); });
        if (found == header_.columns.end()) throw Error("Field '" + spec.name + "' not found");
        const bool fits =
            spec.kind == FieldKind::Number ? IsNumberType(found->type) : found->type == 'C';
        if (!fits)
            throw Error("Type mismatch for field '" + spec.name +
                        "', expecting: " + (spec.kind == FieldKind::Number ? "Float" : "String") +
                        " actual: " + DbfTypeName(found->type));
        bound_.push_back(static_cast<std::size_t>(found - header_.columns.begin()));
    }
}

TableFile::~TableFile() = default;

void TableFile::LoadRecords() {
    const std::uint64_t size = file_.Size();
    // A record count past the end of the file is not trusted: the records that are there are.
    const std::uint64_t available =
        size > header_.headerLength ? (size - header_.headerLength) / header_.recordLength : 0;
    auto records =
        static_cast<std::size_t>(std::min<std::uint64_t>(header_.recordCount, available));
    // Complete records behind the count, up to the end marker, are records too: a writer stopped
    // between its records and its header leaves them, and readers that read up to the marker
    // show them.
    for (std::uint64_t at = header_.headerLength + std::uint64_t{records} * header_.recordLength;
         records < available; at += header_.recordLength) {
        char flag = 0;
        if (file_.ReadAt(at, &flag, 1) != 1 || (flag != ' ' && flag != '*')) break;
        ++records;
    }
    blank_ = header_.BlankRecord();
    cache_ =
        std::make_unique<RecordCache>(file_, header_.headerLength, header_.recordLength, records,
                                      [this](std::size_t count) { WriteCount(count); });
    deleted_.reset();
    held_.clear();
    changed_ = false;
}

void TableFile::BeginEmptyReplacement(const std::filesystem::path& path,
                                      FileReplacement& replacement, std::string_view action) {
    if (!replacement.HoldTarget(action)) FailOnFile(action, path, "no such file");
    DbfHeader header = ReadCheckedHeader(replacement.Target(), path, action);
    header.Stamp(0);
    OsFile& file = replacement.CreateNew();
    file.WriteAt(0, header.bytes.data(), header.bytes.size());
    file.WriteAt(header.bytes.size(), &DbfHeader::kEndOfFile, 1);
}

void TableFile::CreateFile(const std::filesystem::path& path, const DbfHeader& header) {
    FileReplacement replacement(path);
    // An existing file is replaced; a missing one is simply created.
    replacement.HoldTarget("create table");
    OsFile& file = replacement.CreateNew();
    file.WriteAt(0, header.bytes.data(), header.bytes.size());
    file.WriteAt(header.bytes.size(), &DbfHeader::kEndOfFile, 1);
    replacement.Commit();
}

void TableFile::WriteRecord(std::size_t physical, const std::string& bytes) {
    std::copy(bytes.begin(), bytes.end(), cache_->RecordForWrite(physical));
    changed_ = true;
}

char* TableFile::RecordForWrite(std::size_t physical) {
    changed_ = true;
    return cache_->RecordForWrite(physical);
}

std::size_t TableFile::AppendRecord(const std::string& bytes) {
    std::copy(bytes.begin(), bytes.end(), cache_->Append());
    changed_ = true;
    return cache_->Count() - 1;
}

char* TableFile::AppendBlankRecord(std::size_t& physical) {
    char* record = cache_->Append();
    std::copy(blank_.begin(), blank_.end(), record);
    changed_ = true;
    physical = cache_->Count() - 1;
    return record;
}

void TableFile::MarkDeleted(std::size_t physical) {
    if (IsDeleted(physical)) return;
    cache_->RecordForWrite(physical)[0] = '*';
    changed_ = true;
    if (deleted_)
        deleted_->insert(std::lower_bound(deleted_->begin(), deleted_->end(), physical), physical);
}

std::size_t TableFile::NextVisible(std::size_t from) {
    if (deleted_) {
        // The deleted records known, the flags need not be read (nor their records fetched).
        std::size_t i = from;
        for (auto at = std::lower_bound(deleted_->begin(), deleted_->end(), from);
             at != deleted_->end() && *at == i; ++at)
            ++i;
        return i < cache_->Count() ? i : kNone;
    }
    for (std::size_t i = from; i < cache_->Count(); ++i)
        if (!IsDeleted(i)) return i;
    return kNone;
}

std::size_t TableFile::PriorVisible(std::size_t from) {
    if (cache_->Count() == 0) return kNone;
    for (std::size_t i = std::min(from, cache_->Count() - 1) + 1; i-- > 0;)
        if (!IsDeleted(i)) return i;
    return kNone;
}

const std::vector<std::size_t>& TableFile::Deleted() {
    if (!deleted_) {
        std::vector<std::size_t> deleted;
        for (std::size_t i = 0; i < cache_->Count(); ++i)
            if (IsDeleted(i)) deleted.push_back(i);
        deleted_ = std::move(deleted);
    }
    return *deleted_;
}

double& TableFile::MakeRoomToHold(std::size_t field, std::size_t physical) {
    if (held_.size() <= field) held_.resize(bound_.size());
    std::vector<double>& column = held_[field];
    if (column.size() <= physical)
        column.resize(std::max(physical + 1, cache_->Count()), std::bit_cast<double>(kUnreadBits));
    return column[physical];
}

std::size_t TableFile::VisibleCount() { return cache_->Count() - Deleted().size(); }

std::size_t TableFile::VisibleToPhysical(std::size_t row) {
    // Before the j-th deleted record lie deleted[j] - j visible ones.
    const auto& deleted = Deleted();
    std::size_t lo = 0;
    std::size_t hi = deleted.size();
    while (lo < hi) {
        const std::size_t mid = (lo + hi) / 2;
        if (deleted[mid] - mid <= row)
            lo = mid + 1;
        else
            hi = mid;
    }
    return row + lo;
}

std::size_t TableFile::PhysicalToVisible(std::size_t physical) {
    const auto& deleted = Deleted();
    return physical -
           static_cast<std::size_t>(std::lower_bound(deleted.begin(), deleted.end(), physical) -
                                    deleted.begin());
}

void TableFile::WriteCount(std::size_t count) {
    // The records and their end marker are in the file before the count that includes them: a
    // stop in between leaves the old count, with complete records behind it up to the marker,
    // which LoadRecords reads as dbfread does.
    header_.Stamp(static_cast<std::uint32_t>(count));
    file_.WriteAt(0, header_.bytes.data(), DbfHeader::kPrefixSize);
}

void TableFile::Flush() {
    const bool written = cache_->Flush();
    if (!written && !changed_) return;
    const std::size_t count = cache_->Count();
    header_.Stamp(static_cast<std::uint32_t>(count));
    file_.WriteAt(0, header_.bytes.data(), DbfHeader::kPrefixSize);
    const std::uint64_t end =
        header_.headerLength + static_cast<std::uint64_t>(count) * header_.recordLength;
    char marker = 0;
    if (file_.ReadAt(end, &marker, 1) == 0 || marker != DbfHeader::kEndOfFile)
        file_.WriteAt(end, &DbfHeader::kEndOfFile, 1);
    changed_ = false;
}

void TableFile::Reload() {
    Flush();
    constexpr std::string_view kReadTable = "read table";
    DbfHeader fresh = ReadCheckedHeader(file_, path_, kReadTable);
    // Another program may have restructured the file; the bindings hold only for the same
    // fields in the same places.
    const auto same = [](const DbfColumn& a, const DbfColumn& b) {
        return a.name == b.name && a.type == b.type && a.length == b.length &&
               a.decimals == b.decimals && a.offset == b.offset;
    };
    if (!std::equal(header_.columns.begin(), header_.columns.end(), fresh.columns.begin(),
                    fresh.columns.end(), same))
        FailOnFile(kReadTable, path_, "its fields have changed");
    header_ = std::move(fresh);
    LoadRecords();
}

}  // namespace kraneol
