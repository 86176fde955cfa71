// libFuzzer target: the table engine on arbitrary file bytes. The input is written as Cross.dbf
// in a directory of this process, opened, read field by field, written to, read again, closed.
// Every failure must be a kraneol::Error; anything else (another exception, a crash, a sanitizer
// report, a leak, a hang) is a fault of the engine.
//
// The year byte of the header date (byte 1), which no reader checks, picks the variations, so
// that any table file is a seed as it is: bits 0-3 the .cpg file beside the table; bits 4-5 the
// fields the program binds (when the file lacks them, its own number and text fields are bound
// next); bit 6 alone a Refresh after the writes, bit 7 alone emptying at the end, both a Refresh
// after another program cut the file to half its length.

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "dbf/dbf.h"

namespace {

using kraneol::Error;
using kraneol::FieldKind;
using kraneol::FieldSpec;
using kraneol::Table;

std::filesystem::path gDirectory;

constexpr const char* kTableFile = "Cross.dbf";

// The fields Kraneol binds in its crossings table, Cross.dbf.
std::vector<FieldSpec> CrossingsLayout() {
    std::vector<FieldSpec> fields;
    for (const char* name : {"NUMBER", "KG", "GALS", "TIMEKG", "TKG", "TIMEG", "TG", "TKGTG",
                             "TGTKG", "SQUARE", "ROOT"})
        fields.push_back({name, FieldKind::Number, 0});
    fields.insert(fields.begin() + 1, FieldSpec{"PLANSHET", FieldKind::Text, 25});
    fields.push_back({"DIFFERENT", FieldKind::Text, 20});
    return fields;
}

void RemoveDirectory() {
    std::error_code ignored;
    std::filesystem::remove_all(gDirectory, ignored);
}

void WriteFile(const std::filesystem::path& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) std::abort();  // the harness itself cannot work
}

// Contents of the .cpg file for bits 0-3 of the option byte; nullptr: no file.
const char* CpgContents(unsigned choice) {
    static const char* const kContents[16] = {
        nullptr,   nullptr,     nullptr, nullptr, nullptr,
        nullptr,   nullptr,     nullptr, "1251",  "UTF-8",
        "866\r\n", "ANSI 1252", "88591", "",      "NO-SUCH-CODE-PAGE",
        "OEM 437",
    };
    return kContents[choice & 0x0F];
}

// The file's own field list as a reader would see it, without any checking: names up to the
// first NUL of the 11 bytes, C fields bound as text (`textWidth` 0: the field's length), the
// others as numbers (`bindableOnly`: only N, F, B and I; else every one, a type mismatch being one
// of the paths).
std::vector<FieldSpec> OwnFields(std::string_view file, int textWidth, bool bindableOnly) {
    std::vector<FieldSpec> fields;
    for (std::size_t at = 32; at + 32 <= file.size() && file[at] != '\x0D' && fields.size() < 64;
         at += 32) {
        const std::string name(file.data() + at, strnlen(file.data() + at, 11));
        const char type = file[at + 11];
        const int length = static_cast<unsigned char>(file[at + 16]);
        if (type == 'C')
            fields.push_back(
                {name, FieldKind::Text, textWidth > 0 ? textWidth : std::max(length, 1)});
        else if (!bindableOnly || std::strchr("NFBI", type) != nullptr)
            fields.push_back({name, FieldKind::Number, 0});
    }
    return fields;
}

std::vector<FieldSpec> Layout(unsigned choice, std::string_view file) {
    switch (choice & 3) {
        case 0:
            return CrossingsLayout();
        case 1:
            return {{"NAME", FieldKind::Text, 10}, {"VALUE", FieldKind::Number, 0}};
        case 2:
            return OwnFields(file, 0, false);
        default:
            return OwnFields(file, 3, true);
    }
}

template <typename Operation>
void Try(Operation&& operation) {
    try {
        operation();
    } catch (const Error&) {
    }
}

[[noreturn]] void Broken(const char* what) {
    std::fprintf(stderr, "table_fuzzer: %s\n", what);
    std::abort();
}

// Whether `text` is well-formed UTF-8 (no overlong forms, surrogates or code points past
// U+10FFFF): the program's texts always are.
bool IsUtf8(std::string_view text) {
    for (std::size_t at = 0; at < text.size();) {
        const auto b0 = static_cast<unsigned char>(text[at]);
        std::size_t length = 1;
        unsigned long cp = b0;
        if (b0 >= 0xC2 && b0 <= 0xDF) {
            length = 2;
            cp = b0 & 0x1Fu;
        } else if (b0 >= 0xE0 && b0 <= 0xEF) {
            length = 3;
            cp = b0 & 0x0Fu;
        } else if (b0 >= 0xF0 && b0 <= 0xF4) {
            length = 4;
            cp = b0 & 0x07u;
        } else if (b0 >= 0x80) {
            return false;
        }
        if (text.size() - at < length) return false;
        for (std::size_t i = 1; i < length; ++i) {
            const auto b = static_cast<unsigned char>(text[at + i]);
            if ((b & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (b & 0x3Fu);
        }
        if ((length == 3 && cp < 0x800) || (length == 4 && cp < 0x10000) || cp > 0x10FFFF ||
            (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        at += length;
    }
    return true;
}

// Reads every field of every record and checks what the engine promises of the values: texts
// in UTF-8, numbers finite (garbage reads as blank or fails with an error).
void ReadAll(Table& table) {
    Try([&] {
        for (table.First(); !table.Eof(); table.Next()) {
            const int row = table.RecNo();
            if (row < 0 || row >= table.RecordCount()) Broken("current record out of range");
            for (const auto& field : table.Fields()) {
                (void)field->IsNull();
                if (!IsUtf8(field->AsText())) Broken("AsText is not UTF-8");
                Try([&] {
                    if (!std::isfinite(field->AsNumber())) Broken("AsNumber is not finite");
                });
                Try([&] { (void)field->AsInteger(); });
                if (!IsUtf8(table.TextAt(row, *field))) Broken("TextAt is not UTF-8");
            }
        }
    });
}

// Sets every field of the pending record; `round` varies the values.
void SetFields(Table& table, int round) {
    static const char* const kTexts[] = {
        "Лист М-37-120-А", "", "1.5", "-2E3", "garbage", "за пределом допуска и ещё длиннее"};
    static const double kNumbers[] = {0.0, -1.0 / 3.0, 48210.5, 1e300, -2147483648.5, 7};
    int i = round;
    for (const auto& field : table.Fields()) {
        ++i;
        Try([&] { field->SetText(kTexts[i % 6]); });
        Try([&] { field->SetNumber(kNumbers[(i + 1) % 6]); });
        if (i % 5 == 0) Try([&] { field->Clear(); });
    }
}

void Exercise(Table& table, const std::filesystem::path& path, std::string_view file,
              unsigned options) {
    ReadAll(table);
    Try([&] {
        table.Last();
        table.Prior();
        table.MoveTo(table.RecordCount() / 2);
        table.Edit();
        SetFields(table, 0);
        for (const auto& field : table.Fields()) (void)table.TextAt(table.RecNo(), *field);
        table.Post();
    });
    // Five new records: with the longest records (four to a block of the cache) they reach a
    // block of their own.
    for (int round = 1; round <= 5; ++round) {
        Try([&] {
            table.Append();
            SetFields(table, round);
            table.Post();
        });
    }
    Try([&] {
        table.Append();
        table.Next();  // nothing set: dropped
        table.Append();
        SetFields(table, 2);
        for (const auto& field : table.Fields()) (void)table.TextAt(table.RecNo(), *field);
        table.First();  // set: stored
        table.Append();
        table.Delete();  // cancels the new record
    });
    Try([&] {
        table.MoveTo(0);
        table.Delete();
        table.Last();
        table.Delete();
    });
    Try([&] { table.Flush(); });
    ReadAll(table);
    if (options & 0x40) {
        // Another program rewrites the file with its first half.
        if (options & 0x80) WriteFile(path, file.substr(0, file.size() / 2));
        Try([&] { table.Refresh(); });
        ReadAll(table);
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    std::string pattern = (std::filesystem::temp_directory_path() / "kraneol-fuzz-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) std::abort();
    gDirectory = pattern;
    std::atexit(RemoveDirectory);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view file(reinterpret_cast<const char*>(data), size);
    const unsigned options = size > 1 ? data[1] : 0;
    const auto tablePath = gDirectory / kTableFile;
    const auto cpgPath = gDirectory / "Cross.cpg";
    WriteFile(tablePath, file);
    std::error_code ignored;
    std::filesystem::remove(cpgPath, ignored);
    if (const char* cpg = CpgContents(options)) WriteFile(cpgPath, cpg);

    Table chosen(kTableFile, Layout(options >> 4, file), gDirectory);
    // When the file lacks the fields or is broken: what a program binding its own fields sees.
    Table own(kTableFile, OwnFields(file, 0, true), gDirectory);
    Table* table = &chosen;
    try {
        chosen.Open();
    } catch (const Error&) {
        table = &own;
        try {
            own.Open();
        } catch (const Error&) {
            return 0;
        }
    }
    Exercise(*table, tablePath, file, options);
    int count = -1;
    Try([&] { count = table->RecordCount(); });
    try {
        table->Close();
    } catch (const Error&) {
        return 0;
    }
    if ((options & 0xC0) == 0xC0) return 0;  // the file was cut behind the table's back
    // What the engine wrote is a whole table again, with every record it showed.
    try {
        table->Open();
    } catch (const Error& error) {
        std::fprintf(stderr, "%s\n", error.what());
        Broken("the table does not open again after its own writes");
    }
    if (count >= 0 && table->RecordCount() != count) Broken("records lost or gained on closing");
    ReadAll(*table);
    Try([&] { table->Close(); });
    if (options & 0x80) {
        Try([&] { table->EmptyAndReopen(); });
        ReadAll(*table);
        Try([&] { table->Close(); });
    }
    return 0;
}
