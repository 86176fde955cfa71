// Every command that writes a file the user names refuses the survey's own files, by name or
// through any link: the line data, the four tables (Cross.bak included) and the command's other
// output. The message names both files, and the kept file stays byte for byte.
#include <gtest/gtest.h>

#include <string>

#include "batch_program.h"

namespace kraneol {
namespace {

using test::BatchResult;
using test::FixturePath;
using test::Quoted;
using test::ReadFileBytes;

// How the test arrives at the name it hands to the command: the kept file's own path, or a link to
// it made in the scratch folder just before the run.
enum class Reach { Name, Symbolic, Hard };

struct TargetCase {
    const char* name;
    // The commands after "cross LINES"; TARGET stands for the name given.
    const char* commands;
    // The kept file, in the scratch folder: "lines.xyz", "db/Cross.bak", ...
    const char* kept;
    // The phrase that ends the expected message, after the kept file's path; it is compared word
    // for word.
    const char* what;
    Reach reach;
    const char* linkName;  // the name a link gets (a picture's must end in .png)
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// TargetCase; a failing case is then shown by its name instead of as raw bytes.
void PrintTo(const TargetCase& c, std::ostream* out) { *out << c.name; }

constexpr const char* kLineData = "the survey's line data";
// Shared by Cross.bak, time.DBF and Cross_1.dbf, so only the path in the message tells which table
// was hit.
constexpr const char* kTable = "one of the program's tables";

using LevelOutputs = test::BatchProgramTest;

// WithParamInterface adds GetParam alone. TestWithParam would bring in a second ::testing::Test
// base beside the one BatchProgramTest already has.
class OutputTargetCommand : public test::BatchProgramTest,
                            public ::testing::WithParamInterface<TargetCase> {};

TEST_P(OutputTargetCommand, IsRefusedNamingBothFilesAndTheKeptFileStays) {
    const TargetCase& c = GetParam();
    // The survey is copied because some cases aim the output at the line data itself: a refusal
    // that fails then spoils the copy and not the fixture.
    test::WriteFileBytes(Scratch("lines.xyz"), ReadFileBytes(FixturePath("linedata/survey.xyz")));
    const std::string lines = Quoted(PathText(Scratch("lines.xyz")));
    // Two writes: Cross.bak holds the first.
    ASSERT_EQ(Run("cross " + lines + " write write").status, 0);
    const std::filesystem::path kept = Scratch(c.kept);
    const std::string keptBytes = ReadFileBytes(kept);
    // With an empty kept file the byte comparison at the end would prove little.
    ASSERT_FALSE(keptBytes.empty());
    std::filesystem::path target = kept;
    if (c.reach == Reach::Symbolic) {
        target = Scratch(c.linkName);
        std::filesystem::create_symlink(kept, target);
    } else if (c.reach == Reach::Hard) {
        // A hard link is an equal name of the same file, with no path to follow back. Resolving
        // links cannot reveal it; the file's identity has to be compared, and the message must
        // still give the kept name.
        target = Scratch(c.linkName);
        std::filesystem::create_hard_link(kept, target);
    }
    std::string commands = c.commands;
    // 6 is the length of "TARGET": in "save TARGET" it is found at 5 and the quoted path takes its
    // place. Every case needs the word, since replace throws out_of_range when find gives npos.
    commands.replace(commands.find("TARGET"), 6, Quoted(PathText(target)));
    const BatchResult run = Run("cross " + lines + " " + commands);
    EXPECT_EQ(run.status, 1);
    // Searched for rather than compared whole, so that other messages of the run may stand around
    // it. The target appears as it was typed, not as the file its link leads to.
    EXPECT_NE(run.err.find("Cannot create file " + PathText(target) + ": it is " + PathText(kept) +
                           ", " + c.what + ".\n"),
              std::string::npos)
        << run.err;
    EXPECT_EQ(ReadFileBytes(kept), keptBytes);
    // The walk is recursive because kept tables lie in db, below the scratch folder, and a new
    // file begun beside one would be left there.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(Scratch("")))
        EXPECT_EQ(entry.path().string().find("kraneol-new"), std::string::npos) << entry.path();
}

// The map and plot cases use links only, as a picture's name must end in .png and no kept file's
// does. GoogleTest numbers the cases by position, so one inserted in the middle renames those
// after it.
INSTANTIATE_TEST_SUITE_P(
    Writers, OutputTargetCommand,
    ::testing::Values(
        TargetCase{"corrections over the line data", "level network --corrections TARGET",
                   "lines.xyz", kLineData, Reach::Name, nullptr},
        TargetCase{"corrections through a link to the line data",
                   "level network --corrections TARGET", "lines.xyz", kLineData, Reach::Symbolic,
                   "c.csv"},
        TargetCase{"corrections over Cross.bak", "level network --corrections TARGET",
                   "db/Cross.bak", kTable, Reach::Name, nullptr},
        TargetCase{"corrections through a hard link to time.DBF",
                   "level network --corrections TARGET", "db/time.DBF", kTable, Reach::Hard,
                   "c.csv"},
        TargetCase{"levelled data over the line data", "level network --out TARGET", "lines.xyz",
                   kLineData, Reach::Name, nullptr},
        TargetCase{"levelled data through a hard link to the line data",
                   "level network --out TARGET", "lines.xyz", kLineData, Reach::Hard, "l.xyz"},
        TargetCase{"levelled data through a link to Cross.bak", "level network --out TARGET",
                   "db/Cross.bak", kTable, Reach::Symbolic, "l.xyz"},
        TargetCase{"levelled data through a hard link to Cross.bak", "level network --out TARGET",
                   "db/Cross.bak", kTable, Reach::Hard, "l.xyz"},
        TargetCase{"save over the line data", "save TARGET", "lines.xyz", kLineData, Reach::Name,
                   nullptr},
        TargetCase{"save through a link to the line data", "save TARGET", "lines.xyz", kLineData,
                   Reach::Symbolic, "r.txt"},
        TargetCase{"save over Cross.bak", "save TARGET", "db/Cross.bak", kTable, Reach::Name,
                   nullptr},
        TargetCase{"save through a hard link to Cross.bak", "save TARGET", "db/Cross.bak", kTable,
                   Reach::Hard, "r.txt"},
        TargetCase{"save through a link to Cross_1.dbf", "save TARGET", "db/Cross_1.dbf", kTable,
                   Reach::Symbolic, "r.txt"},
        TargetCase{"map through a link to Cross.bak", "map TARGET", "db/Cross.bak", kTable,
                   Reach::Symbolic, "m.png"},
        TargetCase{"map through a hard link to Cross.bak", "map TARGET", "db/Cross.bak", kTable,
                   Reach::Hard, "m.png"},
        TargetCase{"map through a hard link to the line data", "map TARGET", "lines.xyz", kLineData,
                   Reach::Hard, "m.png"},
        TargetCase{"plot through a hard link to Cross.bak", "differences correct plot TARGET",
                   "db/Cross.bak", kTable, Reach::Hard, "p.png"}));

// The two outputs of one level are two files: one name for both, or a link from one to the
// other, is refused before either is written.
TEST_F(LevelOutputs, OneFileForBothIsRefused) {
    const std::string survey = Quoted(PathText(FixturePath("linedata/survey.xyz")));
    // Nothing exists under this name yet, so the clash has to be found from the names alone, with
    // no file to identify.
    const std::string both = PathText(Scratch("both.csv"));
    BatchResult run = Run("cross " + survey + " level network --out " + Quoted(both) +
                          " --corrections " + Quoted(both));
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "Cannot create file " + both + ": it is " + both +
                           ", the other output of the command.\n");
    // The refusal comes before the first output is opened, so not even an empty file appears.
    EXPECT_FALSE(std::filesystem::exists(both));

    // Here the file exists beforehand, and its known text shows whether --out was written before
    // --corrections was refused.
    test::WriteFileBytes(Scratch("levelled.xyz"), "old levelled");
    std::filesystem::create_symlink(Scratch("levelled.xyz"), Scratch("link.csv"));
    run = Run("cross " + survey + " level network --out " +
              Quoted(PathText(Scratch("levelled.xyz"))) + " --corrections " +
              Quoted(PathText(Scratch("link.csv"))));
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("the other output of the command"), std::string::npos) << run.err;
    EXPECT_EQ(ReadFileBytes(Scratch("levelled.xyz")), "old levelled");
}

}  // namespace
}  // namespace kraneol
