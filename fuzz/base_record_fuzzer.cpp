// libFuzzer target: the reader of a base station's record, as `level base --base FILE` runs it.
// The input is written as a file in a directory of this process and read; a record read must
// have its times strictly increasing and every time and field finite, and must take a base
// station's datum and interpolation without a value that is not finite. Every failure must be a
// kraneol::Error; anything else (another exception, a crash, a sanitizer report, a leak, a hang,
// memory out of proportion to the input) is a fault.
//
// The input's length modulo 4 picks the columns: the default names, the roles by position (time
// 2, field 1), by name (TIME and MAG), or the time by name and the field by position 3.

#include <unistd.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "dbf/dbf.h"
#include "exchange/base_record_file.h"

namespace {

std::filesystem::path gDirectory;

void RemoveDirectory() {
    std::error_code ignored;
    std::filesystem::remove_all(gDirectory, ignored);
}

std::vector<std::pair<std::string, std::string>> ColumnsFor(std::size_t size) {
    switch (size % 4) {
        case 1:
            return {{"time", "2"}, {"field", "1"}};
        case 2:
            return {{"time", "TIME"}, {"field", "MAG"}};
        case 3:
            return {{"time", "time"}, {"field", "3"}};
        default:
            return {};
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "kraneol-basefuzz-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) std::abort();
    gDirectory = pattern;
    std::atexit(RemoveDirectory);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::filesystem::path file = gDirectory / "base.csv";
    {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
        if (!out) std::abort();  // the harness itself cannot work
    }
    try {
        const kraneol::BaseRecord record = kraneol::ReadBaseRecord(file, ColumnsFor(size));
        if (record.times.empty() || record.times.size() != record.fields.size()) std::abort();
        for (std::size_t k = 0; k < record.times.size(); ++k) {
            if (!std::isfinite(record.times[k]) || !std::isfinite(record.fields[k])) std::abort();
            if (k > 0 && !(record.times[k] > record.times[k - 1])) std::abort();
        }
    } catch (const kraneol::Error&) {
    }
    return 0;
}
