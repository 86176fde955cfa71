/*
 * Helpers that tests share: scratch directories, whole-file reads and writes, environment
 * variables, shell commands, text splitting, and two ways to damage stored data. One way runs a
 * command in a forked child that stops at a chosen write; the other overwrites a number inside a
 * closed table's file, using the byte helpers. Failed file access throws, while the fork loop
 * reports through gtest and returns its count so far.
 */
#include "test_support.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>

#ifndef _WIN32
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace kraneol::test {

#ifndef _WIN32
// Runs the command again and again, with the stop one write later each time, until a run exits
// with 0. A command making three writes stops in runs 1 to 3 and finishes in run 4, so the result
// is 3 and `most` must be at least 4.
int StopBeforeEveryWrite(const std::function<void()>& prepare, const std::function<void()>& command,
                         const std::function<void()>& afterStop, std::uint64_t most) {
    int stops = 0;
    for (std::uint64_t nth = 1; nth <= most; ++nth) {
        SCOPED_TRACE(nth);
        prepare();
        // Output still buffered here would be copied into the child and could be printed twice.
        std::fflush(nullptr);
        const pid_t child = fork();
        if (child == 0) {
            FileFaults::Arm(FileFaults::Kind::StopBeforeWrite, nth);
            try {
                command();
            } catch (...) {
                std::_Exit(1);
            }
            // _Exit ends the child at once, without returning into the test runner or running exit
            // handlers that belong to the parent.
            std::_Exit(0);
        }
        int status = 0;
        waitpid(child, &status, 0);
        if (!WIFEXITED(status)) {
            ADD_FAILURE() << "the command did not exit";
            return stops;
        }
        if (WEXITSTATUS(status) == 0) return stops;
        if (WEXITSTATUS(status) != FileFaults::kStopStatus) {
            ADD_FAILURE() << "the command failed with status " << WEXITSTATUS(status);
            return stops;
        }
        ++stops;
        afterStop();
    }
    ADD_FAILURE() << "more than " << most << " runs";
    return stops;
}
#endif

TempDir::TempDir() {
    static std::atomic<unsigned> counter{0};
    std::random_device rd;
    const auto base = std::filesystem::temp_directory_path();
    for (int attempt = 0; attempt < 100; ++attempt) {
        // The counter separates directories of one process, the random number those of different
        // processes; a name already taken makes create_directory return false, and the next
        // attempt draws another.
        auto candidate =
            base / ("kraneol-test-" + std::to_string(rd()) + "-" + std::to_string(counter++));
        if (std::filesystem::create_directory(candidate)) {
            path_ = candidate;
            return;
        }
    }
    throw std::runtime_error("cannot create a temporary directory");
}

TempDir::~TempDir() {
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

std::string ReadFileBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path.string());
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

void WriteFileBytes(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) throw std::runtime_error("cannot write " + path.string());
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) throw std::runtime_error("cannot write " + path.string());
}

void SetEnvironment(const char* name, const std::optional<std::string>& value) {
#ifdef _WIN32
    _putenv_s(name, value ? value->c_str() : "");
#else
    if (value) {
        setenv(name, value->c_str(), 1);
    } else {
        unsetenv(name);
    }
#endif
}

std::optional<std::string> Environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::optional<std::string>(value) : std::nullopt;
}

std::filesystem::path FixturePath(const std::string& name) {
    return std::filesystem::path(KRANEOL_FIXTURES_DIR) / name;
}

CommandOutput RunCommand(const std::string& command) {
    CommandOutput result;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return result;
    char buffer[4096];
    std::size_t got = 0;
    while ((got = fread(buffer, 1, sizeof buffer, pipe)) > 0) result.out.append(buffer, got);
    result.succeeded = pclose(pipe) == 0;
    return result;
}

// A blank line gives an empty entry, so indexes still match line positions: "a  b", "", "c"
// becomes {a, b}, {}, {c}.
std::vector<std::vector<std::string>> WordsOfLines(const std::string& text) {
    std::vector<std::vector<std::string>> lines;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::vector<std::string> split;
        for (std::string word; words >> word;) split.push_back(word);
        lines.push_back(std::move(split));
    }
    return lines;
}

// Keeps letters and digits, as gtest parameter names need: "one far-out" becomes "onefarout".
// Descriptions differing just in punctuation or spaces collide.
std::string CaseName(const char* description) {
    std::string name;
    for (const char* p = description; *p != '\0'; ++p)
        if (std::isalnum(static_cast<unsigned char>(*p))) name += *p;
    return name;
}

// Finds the number as right-aligned text, so "12.5" is sought with 15 spaces before it. Both
// strings must fit in 19 characters, and the padded text must occur exactly once in the file.
void SpoilNumberField(Table& table, const std::string& value, const std::string& garbage) {
    constexpr std::size_t kWidth = 19;
    const std::string text = std::string(kWidth - value.size(), ' ') + value;
    table.Close();
    std::string bytes = ReadFileBytes(table.FilePath());
    const std::size_t at = bytes.find(text);
    if (at == std::string::npos || bytes.find(text, at + 1) != std::string::npos)
        throw std::runtime_error("no single field holds " + value);
    // The replacement has the same width, so the bytes after it keep their offsets.
    bytes.replace(at, kWidth, std::string(kWidth - garbage.size(), ' ') + garbage);
    WriteFileBytes(table.FilePath(), bytes);
    table.Open();
}

}  // namespace kraneol::test
