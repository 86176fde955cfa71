/*
 * Moves a cursor over the visible records of one table file and lets fields be read and changed at
 * it. In Browse a field reads the file's own record; in Edit and Insert it reads and writes a
 * pending copy, which Post stores and Cancel drops. StoreFormatted and AppendFormatted can place
 * ready-made field bytes without that copy. While a HeldNumbers object lives, parsed numbers are
 * kept beside the records, so code that changes a record's bytes has to update its held numbers
 * too. A replacement of the whole table uses the same cursor on a new file between
 * BeginReplacement and CommitReplacement, and a failed commit goes back to the old file.
 */
#include "table.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <stdexcept>

#include "dbf_header.h"
#include "dbf_value.h"
#include "error.h"
#include "file_replacement.h"
#include "float_checks.h"
#include "number_text.h"
#include "path_text.h"
#include "table_file.h"

namespace kraneol {
namespace {

constexpr const char* kClosedDataset = "Cannot perform this operation on a closed dataset";
constexpr const char* kNotEditing = "Dataset not in edit or insert mode";
constexpr const char* kEmptyDataset = "Cannot perform this operation on an empty dataset";
constexpr const char* kOpenDataset = "Cannot perform this operation on an open dataset";
constexpr std::string_view kSwapTable = "restore table";
constexpr const char* kReadOnly = "Cannot modify a read-only dataset";
// As the value of physical_ it means that the cursor stands on no record.
constexpr std::size_t kNone = TableFile::kNone;

}  // namespace

// ---- Field -------------------------------------------------------------------------------

bool Field::IsNull() const {
    // ReadHeld answers only while numbers are held and the file's column is a number column; an
    // empty `held` is then a blank field. Otherwise the record's bytes are looked at afresh.
    std::optional<double> held;
    if (table_.ReadHeld(index_, held)) return !held.has_value();
    const char* record = table_.CurrentRecord();
    if (record == nullptr) return true;
    return table_.IsNullIn(record, index_, Table::kCurrentRecord);
}

// Blank fields and a cursor on no record both read as 0; IsNull tells them from a stored zero.
double Field::AsNumber() const {
    std::optional<double> held;
    if (table_.ReadHeld(index_, held)) return held.value_or(0.0);
    const char* record = table_.CurrentRecord();
    return record == nullptr ? 0.0 : table_.NumberIn(record, index_, Table::kCurrentRecord);
}

std::int64_t Field::AsInteger() const { return RoundToInt64(AsNumber()); }

// A blank number gives an empty text, not "0".
std::string Field::AsText() const {
    std::optional<double> held;
    if (table_.ReadHeld(index_, held))
        return held ? GeneralText(*held, table_.format_) : std::string();
    const char* record = table_.CurrentRecord();
    return record == nullptr ? std::string() : table_.TextIn(record, index_, Table::kCurrentRecord);
}

// PendingRecord comes first so that a call outside Edit and Insert raises before a byte has
// changed.
void Field::SetNumber(double value) {
    char* record = table_.PendingRecord();
    const DbfColumn& column = table_.file_->Column(index_);
    if (spec_.kind == FieldKind::Text) {
        SetText(GeneralText(value, table_.format_));
        return;
    }
    // WriteNumber puts the digits into the pending record and returns the number they read back
    // as. That one is held, not `value`, so a held read agrees with a later read of the bytes,
    // rounding to the column's decimals included.
    table_.PendingNumberSet(
        index_, WriteNumber(value, column, spec_.name, record + column.offset, table_.format_));
    table_.pendingModified_ = true;
}

// A number field takes text by way of ParseNumber and SetNumber, so both setters write the same
// bytes for the same number; a text field is encoded straight into the pending record.
void Field::SetText(std::string_view text) {
    char* record = table_.PendingRecord();
    const DbfColumn& column = table_.file_->Column(index_);
    if (spec_.kind == FieldKind::Number) {
        // Empty text means "no value" for a number field and blanks it, instead of failing as an
        // unreadable number.
        if (text.empty()) {
            Clear();
            return;
        }
        long double value = 0;
        try {
            value = ParseNumber(text, table_.format_);
        } catch (const Error&) {
            // The parser's error knows only the text, so it is replaced by one that names the
            // field as well.
            throw Error("'" + QuotedExcerpt(text) +
                        "' is not a valid floating point value for field '" + spec_.name + "'");
        }
        // The negated test catches a NaN too, for which every comparison is false. It has to come
        // before the cast: where long double is wider than double, 1e400 is finite here but lies
        // outside the range of a double.
        if (!(std::fabs(value) <= std::numeric_limits<double>::max()))
            throw Error(DoesNotFitText(GeneralText(value, table_.format_), column, spec_.name));
        SetNumber(static_cast<double>(value));
        return;
    }
    FormatText(text, record + column.offset);
    table_.pendingModified_ = true;
}

void Field::Clear() {
    char* record = table_.PendingRecord();
    const DbfColumn& column = table_.file_->Column(index_);
    const std::string& blank = table_.file_->BlankRecord();
    // NaN marks the held number as unread, so the next held read parses the blank bytes instead of
    // returning the number from before.
    table_.PendingNumberSet(index_, std::numeric_limits<double>::quiet_NaN());
    std::copy_n(blank.begin() + column.offset, column.length, record + column.offset);
    table_.pendingModified_ = true;
}

// The length comes from the open file's column, not from the spec, and is the number of bytes that
// FormatText fills.
std::size_t Field::Width() const {
    table_.RequireActive();
    return static_cast<std::size_t>(table_.file_->Column(index_).length);
}

// Fills exactly column.length bytes at `bytes`, so the caller must provide Width() of them. The
// pending record is not touched unless `bytes` points into it, as SetText makes it do.
void Field::FormatText(std::string_view text, char* bytes) const {
    if (spec_.kind != FieldKind::Text)
        throw std::logic_error("FormatText on the number field " + spec_.name);
    table_.RequireActive();
    const DbfColumn& column = table_.file_->Column(index_);
    // A spec without a width takes the column's length as its limit.
    const auto width = static_cast<std::size_t>(spec_.width > 0 ? spec_.width : column.length);
    // A NUL is not stored: other dBASE readers end or strip a text at it.
    std::string withoutNul;
    // A copy is made only when there is a NUL to drop. It is declared outside this block because
    // `text` goes on as a view of it.
    if (text.find('\0') != std::string_view::npos) {
        for (const char ch : text)
            if (ch != '\0') withoutNul += ch;
        text = withoutNul;
    }
    const std::string encoded =
        table_.file_->Codes().Encode(text, width, static_cast<std::size_t>(column.length));
    std::copy(encoded.begin(), encoded.end(), bytes);
    // Padding to the full column leaves nothing of a longer earlier value behind. It relies on the
    // encoded text being no longer than column.length, the limit passed to Encode.
    std::fill(bytes + encoded.size(), bytes + column.length, ' ');
}

double Field::FormatNumber(double value, char* bytes) const {
    if (spec_.kind != FieldKind::Number)
        throw std::logic_error("FormatNumber on the text field " + spec_.name);
    table_.RequireActive();
    const DbfColumn& column = table_.file_->Column(index_);
    const double readsAs = WriteNumber(value, column, spec_.name, bytes, table_.format_);
    // NaN means that WriteNumber did not tell what the bytes read as, so they are read back here;
    // blank bytes count as 0.
    if (!std::isnan(readsAs)) return readsAs;
    return ReadNumber(bytes, column).value_or(0.0);
}

// ---- HeldNumbers -------------------------------------------------------------------------

HeldNumbers::HeldNumbers(Table& table) : table_(table) {
    // A record pending before holding began keeps nothing of an earlier hold.
    if (table_.holdingNumbers_++ == 0)
        table_.pendingNumbers_.assign(table_.fields_.size(),
                                      std::bit_cast<double>(TableFile::kUnreadBits));
}

// Holds may nest: the count falls to 0 with the last of them, and only then are the numbers
// forgotten. The table may have been closed meanwhile, hence the test of file_.
HeldNumbers::~HeldNumbers() {
    if (--table_.holdingNumbers_ == 0 && table_.file_) table_.file_->ForgetNumbers();
}

// ---- Table -------------------------------------------------------------------------------

Table::Table(std::string fileName, std::vector<FieldSpec> fields, std::filesystem::path directory)
    : fileName_(std::move(fileName)), directory_(std::move(directory)) {
    // The index is the field's place in the specs. It serves later both as the column index in the
    // file and as the index into pendingNumbers_, so the three must keep the same order.
    int index = 0;
    for (auto& spec : fields)
        fields_.push_back(std::make_unique<Field>(*this, std::move(spec), index++));
}

Table::~Table() {
    try {
        Close();
    } catch (...) {
        // A destructor cannot report; Close failing here means the disk refused the last write.
    }
}

void Table::SetDirectory(std::filesystem::path directory) { directory_ = std::move(directory); }

std::vector<FieldSpec> Table::Specs() const {
    std::vector<FieldSpec> specs;
    for (const auto& field : fields_) specs.push_back(field->Spec());
    return specs;
}

// On an open table this does nothing: the cursor and a pending edit stay as they are.
void Table::Open() {
    if (Active()) return;
    OpenOn(FilePath(), {});
}

// The file is opened before the state changes, so a failure leaves the table inactive. On success
// the cursor is on the first visible record with bof_ set; a table without one has bof_ and eof_
// both set.
void Table::OpenOn(const std::filesystem::path& path, const std::filesystem::path& tablePath) {
    file_ = std::make_unique<TableFile>(path, Specs(), tablePath);
    state_ = TableState::Browse;
    physical_ = file_->NextVisible(0);
    bof_ = true;
    eof_ = physical_ == kNone;
}

void Table::Close() {
    // Closing in the middle of a replacement gives it up; only CommitReplacement puts the new file
    // in the table's place.
    if (replacement_) {
        AbandonReplacement();
        return;
    }
    if (!Active()) return;
    // The file is released (and the pending record dropped) even when the last write fails.
    const std::unique_ptr<TableFile> file = std::move(file_);
    // The state is inactive before the flush, so when Flush raises the table is closed all the
    // same and a second Close does nothing.
    state_ = TableState::Inactive;
    pendingModified_ = false;
    file->Flush();
}

void Table::Empty() {
    if (Active()) throw Error(kOpenDataset);
    FileReplacement replacement(FilePath());
    // The name for the old file must be set before Commit, which does the renaming. Without a kept
    // name the old file is not asked to be kept.
    if (!keptFileName_.empty()) replacement.KeepReplacedAs(directory_ / keptFileName_);
    TableFile::BeginEmptyReplacement(FilePath(), replacement);
    replacement.Commit();
}

// Ends with the new empty table open, whereas Empty demands a closed table and leaves it closed.
void Table::EmptyAndReopen() {
    BeginReplacement();
    CommitReplacement();
}

// From here until the commit the cursor, the setters and Post work on the new empty file, while
// FilePath() still names the old table. Close drops a pending edit of the old table, so post it
// before calling this. A failure leaves the table closed.
void Table::BeginReplacement(std::string_view action) {
    Close();
    auto replacement = std::make_unique<FileReplacement>(FilePath());
    if (!keptFileName_.empty()) replacement->KeepReplacedAs(directory_ / keptFileName_);
    TableFile::BeginEmptyReplacement(FilePath(), *replacement, action);
    // The path is taken before the pointer is moved away. replacement_ is then set before OpenOn,
    // so that AbandonReplacement has it to drop when the new file cannot be opened.
    const std::filesystem::path newPath = replacement->NewPath();
    replacement_ = std::move(replacement);
    try {
        OpenOn(newPath, FilePath());
    } catch (...) {
        AbandonReplacement();
        throw;
    }
}

// Does nothing when no replacement was begun. The flush comes before the commit so that the new
// file holds all posted records when it takes the table's name.
void Table::CommitReplacement() {
    if (!replacement_) return;
    try {
        file_->Flush();
        replacement_->Commit();
    } catch (...) {
        AbandonReplacement();
        // The old table is still the table: it is shown again. The commit's failure is the one
        // to tell; an old table that cannot be opened again stays closed and says so at the next
        // operation.
        try {
            Open();
        } catch (...) {
        }
        // The inner handler has ended by now, so this raises the commit's failure again and not
        // one from Open.
        throw;
    }
    // With replacement_ gone, Close treats the file as the table itself and flushes it instead of
    // dropping it. The open file is kept and only told its new name, so the cursor stays where it
    // was.
    replacement_.reset();
    file_->Renamed(FilePath());
}

// Opens the kept file through a second Table with the same specs, so this table's cursor does not
// move. Raises when the kept file cannot be opened as such a table, which SwapWithKept uses as its
// check.
int Table::KeptRecordCount() const {
    Table kept(keptFileName_, Specs(), directory_);
    kept.Open();
    return kept.RecordCount();
}

void Table::SwapWithKept() {
    const std::filesystem::path keptPath = directory_ / keptFileName_;
    // A replacement stopped between its steps is completed first. No other program replaces the
    // table meanwhile: this one holds it open, or the start has completed it already and this
    // finds nothing to do. A table moved aside (a file system without hard links) only gets its
    // name back: that is the restore the user asked for.
    std::error_code error;
    // This has to be asked before the completion below, which may itself bring the name back;
    // afterwards the two cases could not be told apart.
    const bool missing = !std::filesystem::exists(FilePath(), error);
    CompleteKeptReplacement(FilePath(), keptPath);
    if (missing && std::filesystem::exists(FilePath(), error)) {
        Open();
        return;
    }
    // The kept table must be one this table can open: a swap never puts a stranger in its place.
    (void)KeptRecordCount();
    // Writes the last posted changes into the file that is about to become the kept one. It stands
    // outside the try block: when it fails, nothing has been swapped and the table stays closed.
    Close();
    try {
        FileReplacement replacement(FilePath());
        // The kept path is both the file committed from and the name for the replaced file, so the
        // two trade names.
        if (replacement.HoldTarget(kSwapTable)) replacement.KeepReplacedAs(keptPath);
        replacement.CommitFrom(keptPath);
    } catch (...) {
        // The swap did not happen, or only in part: the table is shown as its file now stands.
        try {
            Open();
        } catch (...) {
        }
        throw;
    }
    Open();
}

void Table::AbandonReplacement() noexcept {
    // The new file is dropped unwritten: nothing of it needs to reach the disk.
    file_.reset();
    state_ = TableState::Inactive;
    pendingModified_ = false;
    // Last, so that file_ has closed its handle on the new file before the replacement lets go of
    // that file.
    replacement_.reset();
}

bool Table::Active() const { return state_ != TableState::Inactive; }

void Table::RequireActive() const {
    if (!Active()) throw Error(kClosedDataset);
}

void Table::RequireWritable() const {
    RequireActive();
    if (file_->ReadOnly()) throw Error(std::string(kReadOnly) + ": " + PathText(FilePath()));
}

// The cursor moves call this before they leave a record. An untouched edit is cancelled, so an
// Append in which no field was set leaves no blank record. When Post raises, the move does not
// happen and the record is still pending.
void Table::StoreOrDropPending() {
    if (state_ != TableState::Edit && state_ != TableState::Insert) return;
    if (pendingModified_)
        Post();
    else
        Cancel();
}

void Table::First() {
    RequireActive();
    StoreOrDropPending();
    physical_ = file_->NextVisible(0);
    // bof_ is set although the cursor stands on a record.
    bof_ = true;
    eof_ = physical_ == kNone;
}

void Table::Next() {
    RequireActive();
    StoreOrDropPending();
    // When nothing follows, physical_ stays on the last record and only eof_ tells the end, so
    // fields still read that record. With three visible records, the third Next after First sets
    // eof_.
    const std::size_t next = physical_ == kNone ? kNone : file_->NextVisible(physical_ + 1);
    if (next == kNone) {
        eof_ = true;
        return;
    }
    physical_ = next;
    bof_ = eof_ = false;
}

void Table::Prior() {
    RequireActive();
    StoreOrDropPending();
    // Record 0 has none before it, and physical_ - 1 would wrap around to a huge index.
    const std::size_t prior =
        physical_ == kNone || physical_ == 0 ? kNone : file_->PriorVisible(physical_ - 1);
    if (prior == kNone) {
        bof_ = true;
        return;
    }
    physical_ = prior;
    bof_ = eof_ = false;
}

void Table::Last() {
    RequireActive();
    StoreOrDropPending();
    // An empty file is tested first since PhysicalCount() - 1 would wrap.
    physical_ =
        file_->PhysicalCount() == 0 ? kNone : file_->PriorVisible(file_->PhysicalCount() - 1);
    eof_ = true;
    bof_ = physical_ == kNone;
}

void Table::MoveTo(int index) {
    RequireActive();
    StoreOrDropPending();
    const std::size_t count = file_->VisibleCount();
    if (count == 0) {
        physical_ = kNone;
        bof_ = eof_ = true;
        return;
    }
    // An index out of range goes to the nearest row: with 5 visible records, -3 gives row 0 and 9
    // gives row 4.
    const std::size_t row = std::min(static_cast<std::size_t>(std::max(index, 0)), count - 1);
    physical_ = file_->VisibleToPhysical(row);
    bof_ = eof_ = false;
}

bool Table::Eof() const {
    RequireActive();
    return eof_;
}

bool Table::Bof() const {
    RequireActive();
    return bof_;
}

// Counts visible records from 0. A record being inserted counts as the row behind the last: with 5
// records it is row 5. -1 means no record.
int Table::RecNo() const {
    RequireActive();
    if (state_ == TableState::Insert) return RecordCount();
    if (physical_ == kNone) return -1;
    return static_cast<int>(file_->PhysicalToVisible(physical_));
}

int Table::RecordCount() const {
    RequireActive();
    return static_cast<int>(file_->VisibleCount());
}

void Table::Edit() {
    RequireWritable();
    if (state_ == TableState::Edit || state_ == TableState::Insert) return;
    // With no record to edit, Edit starts a new one instead, so the caller may find itself in
    // Insert.
    if (physical_ == kNone) {
        Append();
        return;
    }
    const char* record = file_->Record(physical_);
    // Setters change this copy; the file's record stays as it was until Post, which is why Cancel
    // has nothing to undo for an edit.
    pending_.assign(record, file_->RecordLength());
    // Numbers already parsed go along with the copy. Setting all of them also overwrites what an
    // earlier pending record left there.
    if (holdingNumbers_ > 0)
        for (std::size_t i = 0; i < fields_.size(); ++i)
            pendingNumbers_[i] = file_->HeldNumberOrUnread(static_cast<int>(i), physical_);
    pendingModified_ = false;
    state_ = TableState::Edit;
}

void Table::Append() {
    RequireWritable();
    StoreOrDropPending();
    // Taken after StoreOrDropPending, which may itself move the cursor by posting or cancelling an
    // insert.
    returnTo_ = physical_;
    pending_ = file_->BlankRecord();
    if (holdingNumbers_ > 0)
        pendingNumbers_.assign(fields_.size(), std::bit_cast<double>(TableFile::kUnreadBits));
    pendingModified_ = false;
    state_ = TableState::Insert;
    bof_ = eof_ = false;
}

// The state changes only after the file has taken the record: when the write raises, the record is
// still pending and can be posted again or cancelled.
void Table::Post() {
    RequireActive();
    if (state_ == TableState::Edit)
        file_->WriteRecord(physical_, pending_);
    else if (state_ == TableState::Insert)
        physical_ = file_->AppendRecord(pending_);
    else
        throw Error(kNotEditing);
    // Has to follow the write, because an appended record gets its physical index only there.
    if (holdingNumbers_ > 0) HoldPendingNumbers(physical_);
    state_ = TableState::Browse;
    pendingModified_ = false;
    bof_ = eof_ = false;
}

void Table::Cancel() {
    RequireActive();
    if (state_ == TableState::Insert) {
        // Back to the record that was current before Append; when that was none, both ends are
        // set.
        physical_ = returnTo_;
        bof_ = eof_ = physical_ == kNone;
    }
    if (state_ != TableState::Browse) state_ = TableState::Browse;
    pendingModified_ = false;
}

void Table::Delete() {
    RequireWritable();
    // A record being inserted is not in the file yet, so dropping it is all there is to do.
    if (state_ == TableState::Insert) {
        Cancel();
        return;
    }
    if (physical_ == kNone) throw Error(kEmptyDataset);
    state_ = TableState::Browse;
    pendingModified_ = false;
    file_->MarkDeleted(physical_);
    // The cursor goes to the next visible record, else to the one before, else to none. Deleting
    // the last of records 0, 1 and 2 puts it on 1.
    std::size_t next = file_->NextVisible(physical_ + 1);
    if (next == kNone && physical_ > 0) next = file_->PriorVisible(physical_ - 1);
    physical_ = next;
    bof_ = eof_ = physical_ == kNone;
}

// Drops a pending edit without storing it. When the file cannot be read again the table ends up
// closed.
void Table::Refresh() {
    RequireActive();
    Cancel();
    try {
        file_->Reload();
    } catch (...) {
        file_.reset();
        state_ = TableState::Inactive;
        throw;
    }
    if (physical_ != kNone) {
        // The search starts at the current record itself, so the cursor stays there while that
        // record is visible and otherwise takes a later one, then an earlier one.
        std::size_t at = file_->NextVisible(physical_);
        if (at == kNone) at = file_->PriorVisible(physical_);
        physical_ = at;
    }
    // Also finds a first record when the table had none before the reload.
    if (physical_ == kNone) physical_ = file_->NextVisible(0);
    if (physical_ == kNone) bof_ = eof_ = true;
}

void Table::DropPending() {
    // During a replacement everything written to the new file counts as pending, so all of it goes
    // and the old table is opened again.
    if (replacement_) {
        AbandonReplacement();
        Open();
        return;
    }
    if (!Active()) return;
    Cancel();
    file_->Flush();
}

void Table::Flush() {
    if (Active()) file_->Flush();
}

std::size_t Table::NumbersFrom(int row, const Field& field, std::span<double> values,
                               double blank) {
    const NumberColumn column{&field, values, blank};
    return NumbersFrom(row, std::span(&column, 1));
}

// Fills each column's values for consecutive visible records from `row` on and returns how many
// records were readable in all columns. It works in three steps: gather the texts, parse them in
// parallel, then hand the numbers out in order. It returns 0 outside Browse, where the pending
// record could differ from the file's.
std::size_t Table::NumbersFrom(int row, std::span<const NumberColumn> columns) {
    for (const NumberColumn& column : columns) RequireOwnField(*column.field, "NumbersFrom");
    RequireActive();
    if (state_ != TableState::Browse || row < 0 || columns.empty()) return 0;
    if (static_cast<std::size_t>(row) >= file_->VisibleCount()) return 0;
    // Fields that are no number fields of the file read nothing, nor do those after them.
    std::size_t limit = columns.front().values.size();
    // Counts the number columns at the front of the list and takes the shortest of their value
    // spans as the limit, so no span is overrun.
    std::size_t readable = 0;
    for (; readable < columns.size(); ++readable) {
        if (!IsNumberType(file_->Column(columns[readable].field->index_).type)) break;
        limit = std::min(limit, columns[readable].values.size());
    }
    if (readable == 0 || limit == 0) return 0;
    const std::size_t fields = readable;
    std::vector<const DbfColumn*> described(fields);
    std::vector<std::size_t> textAt(fields + 1, 0);  // a field's texts, one after another
    for (std::size_t j = 0; j < fields; ++j) {
        described[j] = &file_->Column(columns[j].field->index_);
        // With a limit of 100 and lengths 19 and 10, textAt is 0, 1900, 2900; record 3 of field 1
        // then starts at 1900 + 3 * 10 = 1930.
        textAt[j + 1] = textAt[j] + limit * static_cast<std::size_t>(described[j]->length);
    }
    const bool holding = holdingNumbers_ > 0;
    constexpr double kUnread = std::bit_cast<double>(TableFile::kUnreadBits);
    constexpr double kBlank = std::bit_cast<double>(TableFile::kBlankBits);
    // The records' fields gathered on this thread (their held values where kept), then read on
    // every core at once: kUnread where not a number. Field j of record k is read[j * limit + k].
    std::vector<std::size_t> physicals(limit);
    std::vector<double> read(fields * limit);
    std::vector<char> texts(textAt[fields]);
    std::size_t gathered = 0;
    // The deleted records are known by now (VisibleCount): a held value needs no record read.
    for (std::size_t physical = file_->VisibleToPhysical(static_cast<std::size_t>(row));
         physical != TableFile::kNone && gathered < limit;
         physical = file_->NextVisible(physical + 1)) {
        physicals[gathered] = physical;
        const char* record = nullptr;
        for (std::size_t j = 0; j < fields; ++j) {
            double& value = read[j * limit + gathered];
            value =
                holding ? file_->HeldNumberOrUnread(columns[j].field->index_, physical) : kUnread;
            if (!TableFile::IsUnread(value)) continue;
            // The record is fetched only once a field without a held value turns up, and its bytes
            // are copied out, so the parallel step needs no access to the file.
            if (record == nullptr) record = file_->Record(physical);
            const auto width = static_cast<std::size_t>(described[j]->length);
            std::memcpy(texts.data() + textAt[j] + gathered * width, record + described[j]->offset,
                        width);
        }
        ++gathered;
    }
    // Each call touches just its own cell of `read` and its own stretch of `texts`, so the threads
    // need no lock. No exception may leave the parallel loop, hence the catch of everything.
    const auto parse = [&](std::size_t j, std::size_t k) {
        double& value = read[j * limit + k];
        if (!TableFile::IsUnread(value)) return;
        const auto width = static_cast<std::size_t>(described[j]->length);
        try {
            const auto number = ReadNumber(texts.data() + textAt[j] + k * width, *described[j]);
            value = number ? *number : kBlank;
        } catch (...) {
            value = kUnread;  // read again by the record's own reading, which tells why
        }
    };
    // Item i is field i / gathered, record i % gathered: with 100 records, item 250 is field 2,
    // record 50. When nothing was gathered there are no items, so the division by 0 is not
    // reached.
    const std::size_t items = fields * gathered;
#ifdef _OPENMP
#pragma omp parallel for schedule(dynamic, 512) if (items >= 1024)
#endif
    for (std::size_t i = 0; i < items; ++i) parse(i / gathered, i % gathered);
    std::size_t count = gathered;
    for (std::size_t j = 0; j < columns.size(); ++j) {
        // A field that is not a number column was asked for, so no record is readable in full. The
        // columns before it have been filled by now, but the result tells the caller to use none
        // of it.
        if (j >= fields) return 0;
        const NumberColumn& column = columns[j];
        const double* fieldRead = read.data() + j * limit;
        for (std::size_t k = 0; k < count; ++k) {
            // An unreadable number ends the run for the columns that follow too. If field 1 fails
            // at record 4 of 10, the result is 4 although field 0 has all 10 values written, so
            // callers must not look beyond the returned count.
            if (TableFile::IsUnread(fieldRead[k])) {
                count = k;
                break;
            }
            // The blank mark itself is held, before the caller's own `blank` takes its place in
            // the values.
            if (holding) file_->HeldNumber(column.field->index_, physicals[k]) = fieldRead[k];
            column.values[k] = TableFile::IsBlank(fieldRead[k]) ? column.blank : fieldRead[k];
        }
    }
    return count;
}

// A field's index means a column of its own table only; used here it would address other bytes.
void Table::RequireOwnField(const Field& field, const char* caller) const {
    if (&field.table_ != this)
        throw std::logic_error(std::string(caller) + " with a field of another table");
}

void Table::StoreFormatted(std::span<const FormattedField> fields) {
    for (const FormattedField& formatted : fields)
        RequireOwnField(*formatted.field, "StoreFormatted");
    // In Browse the bytes go straight into the file's record, without a pending copy or a Post.
    // The ownership of all fields was checked above, so a wrong field raises before a byte has
    // changed.
    if (state_ == TableState::Browse && physical_ != kNone) {
        RequireWritable();
        char* record = file_->RecordForWrite(physical_);
        for (const FormattedField& formatted : fields) {
            const int index = formatted.field->index_;
            const DbfColumn& column = file_->Column(index);
            // `bytes` must hold the column's full length, as FormatText and FormatNumber fill it.
            std::memcpy(record + column.offset, formatted.bytes, column.length);
            // The held number must change together with the bytes, or a held read would still
            // return the old one; readsAs therefore has to be what the bytes read as.
            if (holdingNumbers_ > 0 && formatted.field->Kind() == FieldKind::Number)
                file_->HeldNumber(index, physical_) = formatted.readsAs;
        }
        bof_ = eof_ = false;
        return;
    }
    // Reached with an edit or insert under way, whose other changes are then posted along, or with
    // no current record, where Edit starts an insert. A closed table raises here.
    Edit();
    char* record = PendingRecord();
    for (const FormattedField& formatted : fields) {
        const int index = formatted.field->index_;
        const DbfColumn& column = file_->Column(index);
        std::memcpy(record + column.offset, formatted.bytes, column.length);
        if (formatted.field->Kind() == FieldKind::Number)
            PendingNumberSet(index, formatted.readsAs);
    }
    pendingModified_ = true;
    Post();
}

void Table::AppendFormatted(std::span<const FormattedField> fields) {
    for (const FormattedField& formatted : fields)
        RequireOwnField(*formatted.field, "AppendFormatted");
    RequireWritable();
    StoreOrDropPending();
    std::size_t physical = kNone;
    // The new record starts out blank, so fields not in the list stay blank. The call also sets
    // `physical` to the record's index.
    char* record = file_->AppendBlankRecord(physical);
    for (const FormattedField& formatted : fields) {
        const DbfColumn& column = file_->Column(formatted.field->index_);
        std::memcpy(record + column.offset, formatted.bytes, column.length);
    }
    physical_ = physical;
    state_ = TableState::Browse;
    pendingModified_ = false;
    bof_ = eof_ = false;
    if (holdingNumbers_ == 0) return;
    // As Post keeps them: the numbers set, and nothing held for the other fields.
    pendingNumbers_.assign(fields_.size(), std::bit_cast<double>(TableFile::kUnreadBits));
    for (const FormattedField& formatted : fields)
        if (formatted.field->Kind() == FieldKind::Number)
            PendingNumberSet(formatted.field->index_, formatted.readsAs);
    HoldPendingNumbers(physical_);
}

Field& Table::FieldByName(std::string_view name) {
    for (auto& field : fields_)
        if (SameFieldName(field->Name(), name)) return *field;
    throw Error("Field '" + std::string(name) + "' not found");
}

std::string Table::TextAt(int row, const Field& field) const {
    RequireActive();
    if (row < 0) return {};
    const auto at = static_cast<std::size_t>(row);
    const std::size_t count = file_->VisibleCount();
    // The row being edited or inserted shows its pending bytes. This comes before the range test
    // because an inserted record's row equals `count`.
    if (state_ != TableState::Browse && row == RecNo())
        return TextIn(pending_.data(), field.index_, row + 1);
    if (at >= count) return {};
    return TextIn(file_->Record(file_->VisibleToPhysical(at)), field.index_, row + 1);
}

void Table::CreateFile(const std::filesystem::path& path, const std::vector<FieldSpec>& fields) {
    std::vector<DbfColumn> columns;
    for (const auto& spec : fields) {
        if (spec.name.empty() || spec.name.size() > 10)
            throw Error("Cannot create table " + PathText(path) + ": bad field name '" + spec.name +
                        "'");
        DbfColumn column;
        column.name = spec.name;
        if (spec.kind == FieldKind::Number) {
            column.type = 'N';
            // 19 characters with 8 decimals leave 10 before the point, the sign included.
            column.length = 19;
            column.decimals = 8;
        } else {
            if (spec.width < 1 || spec.width > 254)
                throw Error("Cannot create table " + PathText(path) + ": bad width of field '" +
                            spec.name + "'");
            column.type = 'C';
            column.length = spec.width;
        }
        columns.push_back(std::move(column));
    }
    // All columns have passed their checks by now, so a bad field name or width raises before a
    // file is created or emptied.
    TableFile::CreateFile(path, DbfHeader::Build(std::move(columns), 0xC9));
}

// ---- reading a record --------------------------------------------------------------------

const char* Table::CurrentRecord() const {
    RequireActive();
    // Outside Browse there is a pending record even in an empty table; null is returned only in
    // Browse with no current record.
    if (state_ != TableState::Browse) return pending_.data();
    if (physical_ == kNone) return nullptr;
    return file_->Record(physical_);
}

// The setters get their bytes here, which is what keeps them from changing a record in Browse.
char* Table::PendingRecord() {
    RequireActive();
    if (state_ == TableState::Browse) throw Error(kNotEditing);
    return pending_.data();
}

std::optional<double> Table::NumberFieldIn(const char* record, int index, int recordNumber) const {
    const DbfColumn& column = file_->Column(index);
    try {
        return ReadNumber(record + column.offset, column);
    } catch (const Error& e) {
        // RecNo() is asked for only once a read has failed, since just the message needs it.
        // Messages count records from 1.
        const int number = recordNumber == kCurrentRecord ? RecNo() + 1 : recordNumber;
        throw Error(PathText(FilePath()) + ", record " + std::to_string(number) + ", field '" +
                    column.name + "': " + e.what());
    }
}

// Returns true when `value` is the answer, empty for a blank field, and false when the caller must
// read the record itself. A slot is unread, blank or a number; an unread one is parsed once here
// and then kept.
bool Table::ReadHeld(int index, std::optional<double>& value) const {
    if (holdingNumbers_ == 0) return false;
    RequireActive();
    if (!IsNumberType(file_->Column(index).type)) return false;
    double* held = nullptr;
    if (state_ != TableState::Browse) {
        held = &pendingNumbers_[static_cast<std::size_t>(index)];
    } else if (physical_ == kNone) {
        value.reset();
        return true;
    } else {
        // The slot's address is used again after CurrentRecord() has read the record below, so
        // reading a record must not move the slots.
        held = &file_->HeldNumber(index, physical_);
    }
    if (TableFile::IsUnread(*held)) {
        // A field that is not a number raises here and keeps nothing: the next read fails too.
        const auto read = NumberFieldIn(CurrentRecord(), index, kCurrentRecord);
        *held = read ? *read : std::bit_cast<double>(TableFile::kBlankBits);
    }
    if (TableFile::IsBlank(*held))
        value.reset();
    else
        value = *held;
    return true;
}

void Table::HoldPendingNumbers(std::size_t physical) {
    for (std::size_t i = 0; i < fields_.size(); ++i) {
        const int index = static_cast<int>(i);
        const double value = pendingNumbers_[i];
        // An unread value must still overwrite a number held for the record: after Clear on a
        // field held as 12.5, the old 12.5 would otherwise be read on. Only when both are unread
        // is there nothing to store.
        if (!TableFile::IsUnread(value) ||
            !TableFile::IsUnread(file_->HeldNumberOrUnread(index, physical)))
            file_->HeldNumber(index, physical) = value;
    }
}

void Table::PendingNumberSet(int index, double readsAs) {
    if (holdingNumbers_ == 0) return;
    // NaN from a caller means "not known" and is turned into the unread mark, so the next read
    // parses the bytes.
    pendingNumbers_[static_cast<std::size_t>(index)] =
        std::isnan(readsAs) ? std::bit_cast<double>(TableFile::kUnreadBits) : readsAs;
}

bool Table::IsNullIn(const char* record, int index, int recordNumber) const {
    const DbfColumn& column = file_->Column(index);
    // The type of the file's column decides here, not the kind in the spec. Telling whether a
    // number is blank means reading it, so bytes that are no number raise.
    if (IsNumberType(column.type)) return !NumberFieldIn(record, index, recordNumber).has_value();
    return TextBytes(record + column.offset, column).empty();
}

double Table::NumberIn(const char* record, int index, int recordNumber) const {
    const DbfColumn& column = file_->Column(index);
    if (IsNumberType(column.type)) return NumberFieldIn(record, index, recordNumber).value_or(0.0);
    const std::string text = TextIn(record, index, recordNumber);
    // A text column is read as a number through its decoded text; empty text counts as 0, as a
    // blank number does.
    return text.empty() ? 0.0 : StoreDouble(ParseNumber(text, format_));
}

std::string Table::TextIn(const char* record, int index, int recordNumber) const {
    const DbfColumn& column = file_->Column(index);
    if (IsNumberType(column.type)) {
        const auto value = NumberFieldIn(record, index, recordNumber);
        return value ? GeneralText(*value, format_) : std::string();
    }
    return file_->Codes().Decode(TextBytes(record + column.offset, column));
}

}  // namespace kraneol
