#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "dbf/dbf.h"
#include "test_support.h"

#ifndef _WIN32
#include <sys/wait.h>
#endif

// Running the kraneol-batch program itself, as a user or a script would. The test target defines
// KRANEOL_BATCH_EXE as the program's path.
namespace kraneol::test {

struct BatchResult {
    int status;  // exit status, -1 when the program did not exit normally
    std::string out;
    std::string err;
};

#ifdef _WIN32

// `text` quoted for cmd.exe and the program's command line (file names hold no '"').
inline std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

// Runs `command` (UTF-8) with cmd.exe and collects its stdout byte for byte.
inline BatchResult RunCommandLine(const std::string& command) {
    // cmd.exe /c drops the first and the last '"' of a line that holds more than two: the
    // outer pair keeps those of the command. The line goes to cmd.exe in UTF-16, so that any
    // file name reaches the program unchanged.
    const std::wstring line = PathFromText("\"" + command + "\"").native();
    BatchResult run{};
    FILE* pipe = _wpopen(line.c_str(), L"rb");
    if (pipe == nullptr) return {-1, "", "_wpopen failed"};
    char buffer[4096];
    for (std::size_t got; (got = fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        run.out.append(buffer, got);
    run.status = _pclose(pipe);
    return run;
}

#else

// `text` quoted for the POSIX shell.
inline std::string Quoted(const std::string& text) {
    std::string quoted = "'";
    for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

// Runs `command` with the shell and collects its stdout.
inline BatchResult RunCommandLine(const std::string& command) {
    BatchResult run{};
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return {-1, "", "popen failed"};
    char buffer[4096];
    for (std::size_t got; (got = fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        run.out.append(buffer, got);
    const int raw = pclose(pipe);
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return run;
}

#endif

// The stdout of a command line; `status` gets its exit status (-1 when it did not exit
// normally).
inline std::string CommandOutput(const std::string& command, int& status) {
    BatchResult run = RunCommandLine(command);
    status = run.status;
    return std::move(run.out);
}

#ifdef KRANEOL_EXAMPLES_DIR
// A file of examples/ (the test target defines KRANEOL_EXAMPLES_DIR).
inline std::filesystem::path ExampleFile(const std::string& name) {
    return std::filesystem::path(KRANEOL_EXAMPLES_DIR) / name;
}
#endif

// Runs kraneol-batch with `arguments` (quoted as the shell needs); its stderr passes through a
// file in `scratch`.
inline BatchResult RunProgram(const std::string& arguments, const TempDir& scratch) {
    const auto errFile = scratch / "stderr.txt";
    BatchResult run = RunCommandLine(Quoted(KRANEOL_BATCH_EXE) + " " + arguments + " 2>" +
                                     Quoted(PathText(errFile)));
    if (run.err.empty()) run.err = ReadFileBytes(errFile);
    return run;
}

// The big-endian 32-bit number at `at` of `bytes` (a PNG file's width at 16, its height at 20).
inline std::uint32_t BigEndian32(const std::string& bytes, std::size_t at) {
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < 4; ++i)
        value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
    return value;
}

// `text` with every "\n" made CR LF, as a saved report breaks its lines.
inline std::string WithCrLf(const std::string& text) {
    std::string converted;
    for (const char ch : text) {
        if (ch == '\n') converted += '\r';
        converted += ch;
    }
    return converted;
}

// A test that runs kraneol-batch on a database directory of its own, in the C locale, so that
// the decimal separator of the fixtures, ".", is the program's.
class BatchProgramTest : public ::testing::Test {
protected:
    void SetUp() override { SetEnvironment("LC_ALL", "C"); }

    BatchResult Run(const std::string& commands) {
        return RunProgram("--db " + Quoted(PathText(dir_ / "db")) + " " + commands, dir_);
    }
    std::filesystem::path Scratch(const std::string& name) const { return dir_ / name; }

private:
    TempDir dir_;
};

// A run of kraneol-batch that draws a picture with no display: the program must find its own way
// to draw without one.
class DrawingBatchProgramTest : public BatchProgramTest {
protected:
    void SetUp() override {
        BatchProgramTest::SetUp();
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
            SetEnvironment(name, std::nullopt);
    }
};

}  // namespace kraneol::test
