// What a failing disk or a crash leaves behind: every command that writes runs once for each of
// its file operations in turn with that operation failing (a bad write, a full disk from there on,
// a bad read) or the process stopped there (before the write, or in the middle of it), until the
// command completes. After each run: no abort, the failure reported, every table a valid dBASE
// file that dbfread reads as the engine does, and the tables in a state the command allows.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "batch/batch_runner.h"
#include "data/survey_tables.h"
#include "dbf/dbf.h"
#include "test_support.h"

namespace kraneol {
namespace {

namespace fs = std::filesystem;
using test::TempDir;

constexpr const char* kTableNames[] = {kCrossingsFile, kHourTableFile, kCorrectedFile,
                                       kPreviousCrossingsFile};

// A small survey of `count` crossings, hours all over the day, readings near 50,000 nT that
// differ by `shift` + a few nT at each crossing.
std::string Survey(int count, int shift) {
    std::ostringstream text;
    for (int i = 0; i < count; ++i) {
        const int controlHour = (i * 5) % 24;
        const int crossingHour = (i * 7 + 3) % 24;
        text << "100-03-" << 1 + i % 3 << ' ' << 1 + i / 6 << ' ' << 10 + i << ' ' << controlHour
             << ' ' << 50000 + i * 3 << ".5 " << crossingHour << ' '
             << 50000 + i * 3 + shift + (i * 7) % 11 - 5 << ".25\n";
    }
    return text.str();
}

// The tables as the engine reads them, in dump_tables.py's form.
std::string EngineDump(const fs::path& directory) {
    const std::vector<FieldSpec>* layouts[] = {&CrossingsLayout(), &HourTableLayout(),
                                               &CorrectedLayout(), &CrossingsLayout()};
    std::string dump;
    for (std::size_t t = 0; t < 4; ++t) {
        // The table kept by the last replacement may be absent; the three others may not.
        if (t == 3 && !fs::exists(directory / kTableNames[t])) {
            dump += "== " + std::string(kTableNames[t]) + " absent\n";
            continue;
        }
        Table table(kTableNames[t], *layouts[t], directory);
        std::string rows;
        int count = 0;
        try {
            table.Open();
            for (table.First(); !table.Eof(); table.Next()) {
                bool first = true;
                for (const auto& field : table.Fields()) {
                    if (!first) rows += '|';
                    first = false;
                    if (field->IsNull()) continue;
                    if (field->Kind() == FieldKind::Number) {
                        char text[64];
                        std::snprintf(text, sizeof text, "%.17g", field->AsNumber());
                        rows += text;
                    } else {
                        rows += field->AsText();
                    }
                }
                rows += '\n';
                ++count;
            }
        } catch (const Error& e) {
            dump += "== " + std::string(kTableNames[t]) + " INVALID engine: " + e.what() + "\n";
            continue;
        }
        dump += "== " + std::string(kTableNames[t]) + " " + std::to_string(count) + "\n" + rows;
    }
    return dump;
}

std::string DbfreadDump(const fs::path& directory) {
    const std::string command =
        "/usr/bin/python3 '" KRANEOL_DUMP_TABLES "' '" + directory.string() + "' 2>&1";
    return test::RunCommand(command).out;
}

bool DbfreadAvailable() {
    return std::system("/usr/bin/python3 -c 'import dbfread' >/dev/null 2>&1") == 0;
}

// The block of one table in a dump, its rows one a line.
std::vector<std::string> TableRows(const std::string& dump, const std::string& name) {
    std::vector<std::string> rows;
    std::istringstream lines(dump);
    std::string line;
    bool inside = false;
    while (std::getline(lines, line)) {
        if (line.starts_with("== ")) {
            inside = line.starts_with("== " + name + " ");
            continue;
        }
        if (inside) rows.push_back(line);
    }
    return rows;
}

int RunIn(const fs::path& directory, const std::vector<std::string>& commands, std::string& err) {
    std::vector<std::string> args = {"--db", directory.string()};
    args.insert(args.end(), commands.begin(), commands.end());
    std::ostringstream out;
    std::ostringstream errors;
    const int status = RunBatch(args, out, errors);
    err = errors.str();
    return status;
}

void CopyDirectory(const fs::path& from, const fs::path& to) {
    fs::remove_all(to);
    fs::copy(from, to, fs::copy_options::recursive);
}

struct Outcome {
    bool completed = false;  // the fault was never reached
    int status = 0;
    std::string err;
};

// Runs `commands` on `directory` with the fault armed at `nth`: in this process for the failing
// kinds, in a child process for the stopping ones. `noExchange`: a system that cannot exchange
// two names in one step.
Outcome RunWithFault(const fs::path& directory, const std::vector<std::string>& commands,
                     FileFaults::Kind kind, std::uint64_t nth, bool noExchange = false) {
    Outcome outcome;
    const bool stops =
        kind == FileFaults::Kind::StopBeforeWrite || kind == FileFaults::Kind::StopInWrite;
    if (!stops) {
        if (noExchange) FileFaults::RefuseExchange();
        FileFaults::Arm(kind, nth);
        outcome.status = RunIn(directory, commands, outcome.err);
        const std::uint64_t seen =
            kind == FileFaults::Kind::FailRead ? FileFaults::Reads() : FileFaults::Writes();
        FileFaults::Disarm();
        outcome.completed = seen < nth;
        return outcome;
    }
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child == 0) {
        if (noExchange) FileFaults::RefuseExchange();
        FileFaults::Arm(kind, nth);
        std::string err;
        const int status = RunIn(directory, commands, err);
        std::_Exit(status);
    }
    int wait = 0;
    waitpid(child, &wait, 0);
    outcome.status = WIFEXITED(wait) ? WEXITSTATUS(wait) : 128 + WTERMSIG(wait);
    outcome.completed = outcome.status != FileFaults::kStopStatus;
    return outcome;
}

// The tables (dumps) and the saved report before a command, after it ran without a fault, and
// now, after it ran with one.
struct States {
    std::string before, after, now;
    std::string reportBefore, reportAfter, reportNow;
};

// What a command may leave behind.
using StateCheck = std::function<void(const States&)>;

// Cross.dbf and Cross.bak as before the command, or as after it: the new table with the old
// Cross.dbf kept. Never the new table beside the table kept before, which would lose the old one.
void OldOrNewCrossings(const States& s) {
    const auto rows = TableRows(s.now, kCrossingsFile);
    const auto kept = TableRows(s.now, kPreviousCrossingsFile);
    const bool old = rows == TableRows(s.before, kCrossingsFile) &&
                     kept == TableRows(s.before, kPreviousCrossingsFile);
    const bool replaced =
        rows == TableRows(s.after, kCrossingsFile) && kept == TableRows(s.before, kCrossingsFile);
    EXPECT_TRUE(old || replaced) << s.now;
    EXPECT_EQ(TableRows(s.after, kPreviousCrossingsFile), TableRows(s.before, kCrossingsFile));
}

// "restore" swaps Cross.dbf and Cross.bak: both as before, or both swapped; never one table
// twice nor a name without its table.
void SwappedOrNot(const States& s) {
    const auto before = TableRows(s.before, kCrossingsFile);
    const auto keptBefore = TableRows(s.before, kPreviousCrossingsFile);
    const auto rows = TableRows(s.now, kCrossingsFile);
    const bool keptAbsent = s.now.find("== Cross.bak absent") != std::string::npos;
    const auto kept = TableRows(s.now, kPreviousCrossingsFile);
    const bool unchanged = rows == before && kept == keptBefore && !keptAbsent;
    const bool swapped = rows == keptBefore && kept == before && !keptAbsent;
    EXPECT_TRUE(unchanged || swapped) << s.now;
    EXPECT_EQ(TableRows(s.after, kCrossingsFile), keptBefore);
    EXPECT_EQ(TableRows(s.after, kPreviousCrossingsFile), before);
}

// Records updated in place: the first k as after the command, the rest as before.
void UpdatedPrefix(const States& s) {
    const auto old = TableRows(s.before, kCrossingsFile);
    const auto done = TableRows(s.after, kCrossingsFile);
    const auto rows = TableRows(s.now, kCrossingsFile);
    ASSERT_EQ(rows.size(), old.size()) << s.now;
    std::size_t k = 0;
    while (k < rows.size() && rows[k] == done[k]) ++k;
    for (std::size_t i = k; i < rows.size(); ++i) EXPECT_EQ(rows[i], old[i]) << "record " << i;
}

// The output tables: the old rows, or a first part of the new ones.
void OldOrNewOutputPrefix(const States& s) {
    EXPECT_EQ(TableRows(s.now, kCrossingsFile), TableRows(s.before, kCrossingsFile));
    for (const char* name : {kHourTableFile, kCorrectedFile}) {
        const auto rows = TableRows(s.now, name);
        const auto done = TableRows(s.after, name);
        const bool prefix =
            rows.size() <= done.size() && std::equal(rows.begin(), rows.end(), done.begin());
        EXPECT_TRUE(rows == TableRows(s.before, name) || prefix) << name << "\n" << s.now;
    }
}

void OldOrNewReport(const States& s) {
    EXPECT_EQ(s.now, s.before);
    EXPECT_TRUE(s.reportNow == s.reportBefore || s.reportNow == s.reportAfter) << s.reportNow;
}

constexpr const char* kOldReport = "the report saved before\r\n";

std::string ReadIfThere(const fs::path& path) {
    return fs::exists(path) ? test::ReadFileBytes(path) : "(none)";
}

bool LeftoverNewFiles(const fs::path& directory) {
    for (const auto& entry : fs::directory_iterator(directory))
        if (entry.path().string().find(".kraneol-new") != std::string::npos) return true;
    return false;
}

struct CommandCase {
    const char* name;
    bool differenced;  // start from the survey with its differences computed
    std::vector<std::string> commands;
    StateCheck check;
    bool noExchange = false;  // as on a system that cannot exchange two names at once
};

class StorageFaultTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!DbfreadAvailable()) GTEST_SKIP() << "/usr/bin/python3 with dbfread is not available";
        test::WriteFileBytes(work / "first.txt", Survey(20, 4));
        test::WriteFileBytes(work / "second.txt", Survey(20, -6));
        test::WriteFileBytes(work / "third.txt", Survey(12, 9));
        // The output tables hold an earlier run; the crossings a survey without differences.
        std::string err;
        ASSERT_EQ(RunIn(plain,
                        {"open", (work / "first.txt").string(), "write", "differences", "correct",
                         "open", (work / "second.txt").string(), "write"},
                        err),
                  0)
            << err;
        CopyDirectory(plain, differenced);
        ASSERT_EQ(RunIn(differenced, {"differences"}, err), 0) << err;
        for (const fs::path& base : {plain, differenced})
            test::WriteFileBytes(base / "report.txt", kOldReport);
    }

    void RunEveryFault(const CommandCase& c, FileFaults::Kind kind, const char* kindName);

    TempDir work;
    fs::path plain = work.path() / "plain";
    fs::path differenced = work.path() / "differenced";
    fs::path db = work.path() / "db";
    int runs = 0;
};

void StorageFaultTest::RunEveryFault(const CommandCase& c, FileFaults::Kind kind,
                                     const char* kindName) {
    const fs::path& base = c.differenced ? differenced : plain;
    std::vector<std::string> commands;
    for (const std::string& command : c.commands)
        commands.push_back(command.starts_with("@")  ? (work / command.substr(1)).string()
                           : command == "report.txt" ? (db / "report.txt").string()
                                                     : command);
    CopyDirectory(base, db);
    States s;
    s.before = EngineDump(db);
    s.reportBefore = ReadIfThere(db / "report.txt");
    std::string err;
    ASSERT_EQ(RunIn(db, commands, err), 0) << err;
    s.after = EngineDump(db);
    s.reportAfter = ReadIfThere(db / "report.txt");

    for (std::uint64_t nth = 1;; ++nth) {
        SCOPED_TRACE(std::string(c.name) + " " + kindName + " at operation " + std::to_string(nth));
        ASSERT_LT(nth, 10000u) << "the command never completes";
        CopyDirectory(base, db);
        const Outcome outcome = RunWithFault(db, commands, kind, nth, c.noExchange);
        if (!outcome.completed &&
            (kind == FileFaults::Kind::StopBeforeWrite || kind == FileFaults::Kind::StopInWrite)) {
            // What the next start finds: it completes a replacement stopped between its steps,
            // and leaves no parked table behind.
            EnsureDatabaseDirectory(db);
            EXPECT_FALSE(fs::exists(db / (std::string(kPreviousCrossingsFile) + ".kraneol-new")));
        }
        s.now = EngineDump(db);
        s.reportNow = ReadIfThere(db / "report.txt");
        EXPECT_EQ(DbfreadDump(db), s.now);
        EXPECT_EQ(s.now.find("INVALID"), std::string::npos) << s.now;
        ++runs;
        if (outcome.completed) {
            std::printf("%-12s %-22s %4llu runs\n", c.name, kindName,
                        static_cast<unsigned long long>(nth - 1));
            EXPECT_EQ(outcome.status, 0) << outcome.err;
            EXPECT_EQ(s.now, s.after);
            EXPECT_FALSE(LeftoverNewFiles(db));
            break;
        }
        if (kind == FileFaults::Kind::FailWrite || kind == FileFaults::Kind::FailWritesFrom ||
            kind == FileFaults::Kind::FailRead) {
            EXPECT_EQ(outcome.status, 1);
            const std::string first = outcome.err.substr(0, outcome.err.find('\n'));
            EXPECT_TRUE(first.find("injected fault") != std::string::npos ||
                        first == "Stream write error.")
                << outcome.err;
            EXPECT_FALSE(LeftoverNewFiles(db));
        }
        c.check(s);
        if (::testing::Test::HasFailure()) return;
    }
}

const CommandCase kCommands[] = {
    {"import", false, {"open", "@third.txt", "write"}, OldOrNewCrossings},
    {"clear", false, {"clear"}, OldOrNewCrossings},
    {"restore", false, {"restore"}, SwappedOrNot},
    {"restore in steps", false, {"restore"}, SwappedOrNot, true},
    {"differences", false, {"differences"}, UpdatedPrefix},
    {"correct", true, {"correct"}, OldOrNewOutputPrefix},
    {"save", true, {"report", "save", "report.txt"}, OldOrNewReport},
};

struct FaultKind {
    FileFaults::Kind kind;
    const char* name;
};

const FaultKind kKinds[] = {
    {FileFaults::Kind::FailWrite, "a failing write"},
    {FileFaults::Kind::FailWritesFrom, "a full disk"},
    {FileFaults::Kind::FailRead, "a failing read"},
    {FileFaults::Kind::StopBeforeWrite, "a stop before a write"},
    {FileFaults::Kind::StopInWrite, "a stop in a write"},
};

// A full disk at any write of "correct" or "save" is told once, naming the file the user knows
// (the table or the report, never the new file beside it) and saying that the disk is full.
TEST_F(StorageFaultTest, FullDiskIsToldOnceWithTheRealFile) {
    const std::string report = (db / "report.txt").string();
    const std::string tables[] = {(db / kHourTableFile).string(), (db / kCorrectedFile).string()};
    struct Case {
        std::vector<std::string> commands;
        std::vector<std::string> messages;  // one of them, with its "."
    };
    const Case cases[] = {
        {{"correct"},
         {"Cannot write " + tables[0] + ": the disk is full.",
          "Cannot sync " + tables[0] + ": the disk is full.",
          "Cannot replace " + tables[0] + ": the disk is full.",
          "Cannot write " + tables[1] + ": the disk is full.",
          "Cannot sync " + tables[1] + ": the disk is full.",
          "Cannot replace " + tables[1] + ": the disk is full."}},
        {{"report", "save", report}, {"Stream write error: " + report + ": the disk is full."}},
    };
    for (const Case& c : cases) {
        for (std::uint64_t nth = 1;; ++nth) {
            SCOPED_TRACE(c.commands[0] + " with a full disk from write " + std::to_string(nth));
            ASSERT_LT(nth, 10000u);
            CopyDirectory(differenced, db);
            const Outcome outcome =
                RunWithFault(db, c.commands, FileFaults::Kind::DiskFullFrom, nth);
            if (outcome.completed) break;
            EXPECT_EQ(outcome.status, 1);
            // The one line of the failure (the tolerance boxes of "correct" come before it).
            std::string last = outcome.err;
            while (!last.empty() && last.back() == '\n') last.pop_back();
            last = last.substr(last.rfind('\n') == std::string::npos ? 0 : last.rfind('\n') + 1);
            EXPECT_NE(std::find(c.messages.begin(), c.messages.end(), last), c.messages.end())
                << outcome.err;
            EXPECT_EQ(outcome.err.find("the disk is full"), outcome.err.rfind("the disk is full"))
                << outcome.err;
            EXPECT_EQ(outcome.err.find("kraneol-new"), std::string::npos) << outcome.err;
            EXPECT_FALSE(LeftoverNewFiles(db));
        }
    }
}

TEST_F(StorageFaultTest, EveryCommandSurvivesAFaultAtEveryFileOperation) {
    for (const CommandCase& c : kCommands)
        for (const FaultKind& k : kKinds) {
            RunEveryFault(c, k.kind, k.name);
            if (HasFailure()) return;
        }
    std::printf("%d runs with a fault, each checked\n", runs);
}

}  // namespace
}  // namespace kraneol
