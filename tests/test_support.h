#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "dbf/dbf.h"

namespace kraneol::test {

// A fresh directory under the system's temporary folder, removed with everything in it when the
// object goes out of scope.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};

#ifndef _WIN32
// Runs `command` in a child process that stops (FileFaults::Kind::StopBeforeWrite, as a kill
// there would) before its first write, then before its second, and so on until a run finishes
// without a stop: `prepare` before each run, `afterStop` after each stop. Returns the count of
// stops; a run that ends otherwise than by a stop or finishing, or more than `most` runs, fails
// the test.
int StopBeforeEveryWrite(const std::function<void()>& prepare, const std::function<void()>& command,
                         const std::function<void()>& afterStop, std::uint64_t most = 100);
#endif

// Whole-file helpers; they throw std::runtime_error when the file cannot be read or written.
std::string ReadFileBytes(const std::filesystem::path& path);
void WriteFileBytes(const std::filesystem::path& path, const std::string& bytes);

// Sets the environment variable `name` to `value`, or removes it when there is no value.
void SetEnvironment(const char* name, const std::optional<std::string>& value);
// The value of the environment variable `name`, if it is set.
std::optional<std::string> Environment(const char* name);
// Runs `command` with the shell; its standard output, and whether it exited with status 0.
struct CommandOutput {
    std::string out;
    bool succeeded = false;
};
CommandOutput RunCommand(const std::string& command);

// Puts `garbage` in place of the number field of `table`'s file that holds `value` as this
// engine writes it (right-aligned in 19 characters with 8 decimals), as another program could;
// the table is closed meanwhile and open afterwards. Throws std::runtime_error when no field or
// more than one holds it.
void SpoilNumberField(Table& table, const std::string& value, const std::string& garbage);

// Each line of `text`, split into its words at runs of blanks; a blank line gives no word.
std::vector<std::vector<std::string>> WordsOfLines(const std::string& text);

// A name for a case of a parameterised test from its description: its letters and digits.
std::string CaseName(const char* description);

// A file of tests/fixtures.
std::filesystem::path FixturePath(const std::string& name);

// The message of the kraneol::Error that `operation` raises, or "" when it raises none.
template <typename Operation>
std::string ErrorMessageOf(Operation&& operation) {
    try {
        operation();
    } catch (const Error& error) {
        return error.what();
    }
    return "";
}

}  // namespace kraneol::test
