#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "number_text.h"

// A dBASE table with one current record, as the commands use it: open, close, empty, first,
// next, end test, edit, append, post, record count, and field objects bound by name.
//
// Every operation that fails raises kraneol::Error with the text the user sees. Every operation
// but Open, Close, Empty, DropPending and Flush (and the field objects' reads and writes) fails on
// a closed table with "Cannot perform this operation on a closed dataset". Records marked deleted
// in the file are invisible to every operation. Texts are UTF-8 in the program and in the table's
// code page (a .cpg file beside the table, else the header's language driver byte) in the file.
//
// While open, the table holds a shared advisory lock on its file and keeps a few megabytes of
// records in memory; Flush, Close and DropPending make the file whole again.
namespace kraneol {

class Table;
class TableFile;  // the file behind an open table (table_file.h)
class FileReplacement;

enum class FieldKind { Number, Text };

// What the program expects of one field. `width` is the number of characters a text field
// keeps; number fields ignore it.
struct FieldSpec {
    std::string name;
    FieldKind kind;
    int width = 0;
};

// A field object: the named field of the table's current record. It exists from the table's
// construction; opening binds it to the file's column of the same name.
class Field {
public:
    Field(Table& table, FieldSpec spec, int index)
        : table_(table), spec_(std::move(spec)), index_(index) {}
    Field(const Field&) = delete;
    Field& operator=(const Field&) = delete;

    const std::string& Name() const { return spec_.name; }
    FieldKind Kind() const { return spec_.kind; }
    const FieldSpec& Spec() const { return spec_; }

    // Whether the field is empty (blank) in the current record (always true when there is no
    // current record). Binary number fields are never empty, except a B field that holds no finite
    // value (garbage).
    bool IsNull() const;
    // Number field: its 64-bit value; an empty field gives 0.
    double AsNumber() const;
    // Number field: its value rounded to the nearest whole number, a half to the even one; an
    // empty field gives 0; a value outside the 64-bit range raises "Invalid floating point
    // operation".
    std::int64_t AsInteger() const;
    // Number field: GeneralText of its value, "" when empty. Text field: the stored text without
    // its trailing blanks. (A text field read as a number goes through ParseNumber and
    // StoreDouble: a value beyond the 64-bit range raises "Floating point overflow".)
    std::string AsText() const;

    // The setters need the record in edit or insert mode ("Dataset not in edit or insert mode").
    // Number field: the value, rounded at once to the file field's decimals (to nearest, ties to
    // even, on its exact binary value), or to a whole number for an I field; a value that does
    // not fit fails with "Value <v> does not fit field '<name>' (N 19.8)". Text field: its
    // GeneralText.
    void SetNumber(double value);
    // Text field: the text, cut to the field's width in characters (and to the file field's
    // size); a character the table's code page cannot hold is stored as "?". Number field: the
    // text typed into the grid; "" empties the field, any other text is read with ParseNumber
    // and fails with "'<text>' is not a valid floating point value for field '<name>'".
    void SetText(std::string_view text);
    // Empties the field (a binary number field becomes 0).
    void Clear();

    // Work on many records at once, on every core: a field's bytes formatted apart from any
    // record, then stored by Table::StoreFormatted.
    // The size of the file field in bytes (open table).
    std::size_t Width() const;
    // Number field: writes to `bytes` (Width() of them) what SetNumber would store for `value`
    // and returns the value the field then reads as; fails as SetNumber does. It changes nothing
    // and may run on several threads at once while the table is not changed.
    double FormatNumber(double value, char* bytes) const;
    // Text field: writes to `bytes` (Width() of them) what SetText would store for `text`, the
    // same way.
    void FormatText(std::string_view text, char* bytes) const;

private:
    friend class Table;
    Table& table_;
    FieldSpec spec_;
    int index_;  // position in the table's field objects
};

enum class TableState { Inactive, Browse, Edit, Insert };

// A number field that NumbersFrom reads and where its values go: a blank field gives `blank`.
struct NumberColumn {
    const Field* field;
    std::span<double> values;
    double blank = 0.0;
};

// A field's bytes formatted by Field::FormatNumber or Field::FormatText, and for a number
// field the value they read as.
struct FormattedField {
    const Field* field;
    const char* bytes;
    double readsAs = 0;
};

// While one lives, its table keeps the value of every number field it reads, so that a command
// that goes over the table more than once parses each field's text once: a value read again
// is the one read first, unless the record was written since. A field that is not a number
// is kept as nothing and fails every read as before. Holding ends with the last of them; it
// costs 8 bytes a record for each number field read.
class HeldNumbers {
public:
    explicit HeldNumbers(Table& table);
    ~HeldNumbers();
    HeldNumbers(const HeldNumbers&) = delete;
    HeldNumbers& operator=(const HeldNumbers&) = delete;

private:
    Table& table_;
};

class Table {
public:
    // `fileName` exactly as it is in the directory ("time.DBF"); `fields` the fields the program
    // binds. The directory may be set later, before Open.
    Table(std::string fileName, std::vector<FieldSpec> fields,
          std::filesystem::path directory = {});
    ~Table();
    Table(const Table&) = delete;
    Table& operator=(const Table&) = delete;

    void SetDirectory(std::filesystem::path directory);
    // How the field objects write numbers as text and read text as numbers ("." by default).
    void SetNumberFormat(NumberFormat format) { format_ = format; }
    NumberFormat Format() const { return format_; }
    const std::filesystem::path& Directory() const { return directory_; }
    std::filesystem::path FilePath() const { return directory_ / fileName_; }

    // Opens the file and binds the field objects; the first record is current, the end flag set
    // when there is none. Fails with "Cannot open table <path>: <reason>" when the file is
    // missing or not a readable dBASE table, with "Field '%s' not found" or "Type mismatch for
    // field '%s', expecting: %s actual: %s". A record count past the end of the file is not an
    // error: the records that are there are read. Opening an open table does nothing.
    void Open();
    // Closes the file; a pending record is dropped. Closing a closed table does nothing.
    void Close();
    // Removes every record, keeping the layout. Only while closed ("Cannot perform this
    // operation on an open dataset"); fails with "Cannot empty table <path>: it is open in
    // another program" when another handle (another Kraneol) holds the file. The empty table is
    // written beside the file and renamed over it, so the file is never half emptied.
    void Empty();
    // Close, Empty, Open, the file replaced as a whole (BeginReplacement, CommitReplacement).
    // When emptying fails the table stays closed.
    void EmptyAndReopen();

    // Replacing the whole content, so that the file under the table's name is the old table or
    // the new one, complete, whatever happens meanwhile. BeginReplacement closes the table, holds
    // its file against every other handle (failing as Empty does, the table then closed) and
    // opens the table on an empty table of the same layout beside it; the records appended then
    // go there. CommitReplacement syncs that file and renames it over the old one; when it
    // fails, the replacement is abandoned and the old table open again. A replacement that is not
    // committed is abandoned by DropPending and Close: the new file is removed and the old table
    // stays (DropPending opens it again).
    // `action` names it in its failures ("Cannot write table <path>: ...").
    void BeginReplacement(std::string_view action = "empty table");
    void CommitReplacement();
    bool Replacing() const { return replacement_ != nullptr; }

    // The file a replacement keeps the replaced table as, in the table's directory ("Cross.bak"),
    // instead of dropping it: Empty, EmptyAndReopen and CommitReplacement rename the old file to
    // that name (RenameOverKeepingOld), so that one slip can be undone. Empty: nothing is kept.
    void KeepReplacedAs(std::string keptFileName) { keptFileName_ = std::move(keptFileName); }
    // The visible records of the kept table, read as this table's layout: fails as Open does
    // ("Cannot open table <kept path>: no such file" when nothing was kept).
    int KeptRecordCount() const;
    // Swaps the table and the kept one: the kept table becomes the table, and the table the kept
    // one, so that a second swap undoes the first. The table is closed meanwhile and open
    // afterwards (a pending record is dropped). Fails before anything changes as Open does on the
    // kept table, or as Empty does when another program holds the table. Where no table file
    // is left (a replacement killed on a file system without hard links, between moving the
    // table aside and putting the new one in its place), the table moved aside takes its name
    // again, or failing that the kept one.
    void SwapWithKept();

    bool Active() const;
    TableState State() const { return state_; }

    // Moves. Each first stores a pending record if a field was set since it entered edit or
    // insert mode, and drops it otherwise.
    void First();
    void Next();   // from the last record sets the end flag; the last record stays current
    void Prior();  // from the first record sets the beginning flag
    void Last();   // the last record becomes current and the end flag is set
    // The record at 0-based position `index` (kept within the records) becomes current.
    void MoveTo(int index);
    bool Eof() const;
    bool Bof() const;
    // 0-based position of the current record; -1 when there is none (empty table) and
    // RecordCount() while a new record is being inserted.
    int RecNo() const;
    // Visible records, not counting the new record of insert mode.
    int RecordCount() const;

    // Edit mode on the current record; on an empty table, Append. Edit, Append and Delete fail
    // with "Cannot modify a read-only dataset" on a file that cannot be written.
    void Edit();
    void Append();  // new empty record at the end, in insert mode
    // Stores the record whether or not a field was set; fails with "Dataset not in edit or
    // insert mode" when browsing.
    void Post();
    // Drops the pending record; after an append the record current before it is current again.
    void Cancel();
    // Marks the current record '*' in the file; the next one becomes current, or the previous
    // one when it was the last. In insert mode it cancels; on an empty table it fails with
    // "Cannot perform this operation on an empty dataset".
    void Delete();
    // Drops a pending record and reads the file afresh (changes of other programs), keeping the
    // position. When the file can no longer be read the table is closed and the error raised.
    void Refresh();

    // The failure clean-up: a pending record is dropped, never posted, and the file made whole; a
    // replacement in progress is abandoned and the old table opened again.
    void DropPending();
    // Writes everything held in memory: afterwards the file is a complete dBASE table.
    void Flush();

    // The field object of that name, in any letter case; "Field '%s' not found".
    Field& FieldByName(std::string_view name);
    const std::vector<std::unique_ptr<Field>>& Fields() const { return fields_; }

    // Number field `field` of the visible records from position `row` on, as AsNumber reads them
    // (a blank field gives `blank`, 0 as for AsNumber or NaN to tell it), into `values` (at most
    // values.size() of them), read on every core without moving the cursor. It stops before the
    // first record whose field is not a number, on which AsNumber would fail, and returns how many
    // it read: 0 too for a field that is not a number field of the file, or unless the table is
    // browsing. A table holding numbers keeps them.
    std::size_t NumbersFrom(int row, const Field& field, std::span<double> values,
                            double blank = 0.0);
    // Several number fields of the same records at once, each as NumbersFrom reads it, in one
    // walk over the records and one read on every core: returns how many records every field
    // read, each field read no further than the fields before it (the count of the first field,
    // then of the second within those, and so on).
    std::size_t NumbersFrom(int row, std::span<const NumberColumn> columns);
    // Stores the current record with fields set to bytes formatted for them: the same as Edit,
    // SetNumber or SetText of each field and Post, without copying the record while browsing.
    void StoreFormatted(std::span<const FormattedField> fields);
    // Appends a record with fields set to bytes formatted for them, the others blank: the same as
    // Append, SetNumber or SetText of each field and Post, without the pending record.
    void AppendFormatted(std::span<const FormattedField> fields);

    // Field of the record at position `row` as text (Field::AsText rules) without moving the
    // cursor: for the grid. The pending record shows its pending values (the new record of insert
    // mode is row RecordCount()); a row outside the records gives "".
    std::string TextAt(int row, const Field& field) const;

    // Creates an empty table file in Kraneol's layout: dBASE III, LDID 0xC9 (cp1251), number
    // fields N(19,8), text fields C(width). Replaces an existing file.
    static void CreateFile(const std::filesystem::path& path, const std::vector<FieldSpec>& fields);

private:
    friend class Field;
    friend class HeldNumbers;
    void RequireActive() const;
    void RequireWritable() const;
    // Raises a logic_error naming `caller` unless `field` is one of this table's.
    void RequireOwnField(const Field& field, const char* caller) const;
    void StoreOrDropPending();
    void OpenOn(const std::filesystem::path& path, const std::filesystem::path& tablePath);
    void AbandonReplacement() noexcept;
    std::vector<FieldSpec> Specs() const;

    // The bytes of the current record (the pending one in edit or insert mode), nullptr when
    // there is none; raises on a closed table.
    const char* CurrentRecord() const;
    // The pending record, for a setter; raises when not in edit or insert mode.
    char* PendingRecord();
    // Whether the table holds the number field `index`; then `value` is its value in the current
    // record (nothing when blank or when there is no current record), read from the record only
    // the first time.
    bool ReadHeld(int index, std::optional<double>& value) const;
    // After a setter changed field `index` of the pending record: `readsAs` is the value the
    // field now reads as, NaN when it is to be read from the record.
    void PendingNumberSet(int index, double readsAs);
    // After record `physical` was written from the pending record: the values it held become
    // the record's held values, and a held column forgets the others.
    void HoldPendingNumbers(std::size_t physical);

    // The record number of messages about the current record.
    static constexpr int kCurrentRecord = 0;
    // A field of `record`, the table's record `recordNumber` (from 1; kCurrentRecord: RecNo() + 1,
    // worked out only for a message), which messages name.
    bool IsNullIn(const char* record, int index, int recordNumber) const;
    double NumberIn(const char* record, int index, int recordNumber) const;
    std::string TextIn(const char* record, int index, int recordNumber) const;
    // The value of a number field, nothing when it is blank; raises "<table>, record <n>, field
    // '<name>': '<text>' is not a number" for text that is neither.
    std::optional<double> NumberFieldIn(const char* record, int index, int recordNumber) const;

    std::string fileName_;
    std::filesystem::path directory_;
    NumberFormat format_;
    std::vector<std::unique_ptr<Field>> fields_;
    std::unique_ptr<TableFile> file_;
    std::unique_ptr<FileReplacement> replacement_;  // while the content is being replaced
    std::string keptFileName_;                      // see KeepReplacedAs
    TableState state_ = TableState::Inactive;
    std::size_t physical_ = static_cast<std::size_t>(-1);  // current record in the file, or none
    std::size_t returnTo_ = static_cast<std::size_t>(-1);  // current record before Append
    bool bof_ = true;
    bool eof_ = true;
    std::string pending_;           // the record in edit or insert mode, as its file bytes
    bool pendingModified_ = false;  // a field was set since edit or insert mode began
    int holdingNumbers_ = 0;        // HeldNumbers alive
    // While holding: the number fields of the pending record as TableFile::HeldNumber keeps them.
    mutable std::vector<double> pendingNumbers_;
};

}  // namespace kraneol
