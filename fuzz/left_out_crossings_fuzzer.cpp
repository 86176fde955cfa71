// libFuzzer target: the reader of the list of crossings left out of a levelling, and its writer
// after it. The input is written as the list's CSV in a directory of this process and read
// (ReadLeftOutCrossings); a list that reads is written again (LeftOutCrossingsText), which must
// succeed and read back to the same entries. Every failure must
// be a kraneol::Error; anything else (another exception, a crash, a sanitizer report, a leak, a
// hang, memory out of proportion to the input) is a fault.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "dbf/dbf.h"
#include "exchange/left_out_crossings.h"

namespace {

std::filesystem::path gDirectory;

void RemoveDirectory() {
    std::error_code ignored;
    std::filesystem::remove_all(gDirectory, ignored);
}

void WriteFile(const std::filesystem::path& file, const char* data, std::size_t size) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(data, static_cast<std::streamsize>(size));
    if (!out) std::abort();  // the harness itself cannot work
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "kraneol-leftoutfuzz-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) std::abort();
    gDirectory = pattern;
    std::atexit(RemoveDirectory);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::filesystem::path file = gDirectory / "left out.csv";
    WriteFile(file, reinterpret_cast<const char*>(data), size);
    std::vector<kraneol::LeftOutCrossing> list;
    try {
        list = kraneol::ReadLeftOutCrossings(file);
    } catch (const kraneol::Error&) {
        return 0;
    }
    // Outside the try: what the reader took, the writer writes (a name read from a row holds no
    // line break, a position read is finite).
    const std::string text = kraneol::LeftOutCrossingsText(list);
    const std::filesystem::path again = gDirectory / "written again.csv";
    WriteFile(again, text.data(), text.size());
    if (kraneol::ReadLeftOutCrossings(again) != list) std::abort();
    return 0;
}
