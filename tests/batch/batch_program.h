#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "test_support.h"

// Running the kraneol-batch program itself, as a user or a script would. The test target defines
// KRANEOL_BATCH_EXE as the program's path.
namespace kraneol::test {

struct BatchRun {
    int status;  // exit status, -1 when the program did not exit normally
    std::string out;
    std::string err;
};

// `text` quoted for the POSIX shell.
inline std::string Quoted(const std::string& text) {
    std::string quoted = "'";
    for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

// Runs kraneol-batch with `arguments` (quoted as the shell needs); its stderr passes through a
// file in `scratch`.
inline BatchRun RunProgram(const std::string& arguments, const TempDir& scratch) {
    const auto errFile = scratch / "stderr.txt";
    const std::string command =
        Quoted(KRANEOL_BATCH_EXE) + " " + arguments + " 2>" + Quoted(errFile.string());
    BatchRun run{};
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return {-1, "", "popen failed"};
    char buffer[4096];
    std::size_t got = 0;
    while ((got = fread(buffer, 1, sizeof buffer, pipe)) > 0) run.out.append(buffer, got);
    const int raw = pclose(pipe);
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    run.err = ReadFileBytes(errFile);
    return run;
}

// The stdout of a shell command line; `status` gets its exit status (-1 when it did not exit
// normally).
inline std::string CommandOutput(const std::string& command, int& status) {
    std::string out;
    status = -1;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return out;
    char buffer[4096];
    for (std::size_t got; (got = fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        out.append(buffer, got);
    const int raw = pclose(pipe);
    status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return out;
}

#ifdef KRANEOL_EXAMPLES_DIR
// A file of examples/ (the test target defines KRANEOL_EXAMPLES_DIR).
inline std::filesystem::path ExampleFile(const std::string& name) {
    return std::filesystem::path(KRANEOL_EXAMPLES_DIR) / name;
}
#endif

// A test that runs kraneol-batch on a database directory of its own, in the C locale, so that
// the decimal separator of the fixtures, ".", is the program's.
class BatchProgramTest : public ::testing::Test {
protected:
    void SetUp() override { setenv("LC_ALL", "C", 1); }

    BatchRun Run(const std::string& commands) {
        return RunProgram("--db " + Quoted((dir_ / "db").string()) + " " + commands, dir_);
    }
    std::filesystem::path Scratch(const std::string& name) const { return dir_ / name; }

private:
    TempDir dir_;
};

}  // namespace kraneol::test
