/*
 * Checks that an output is refused when its name leads to a kept file, by whatever route, and
 * accepted otherwise. Each case runs in a fresh directory holding kept.txt and an empty folder
 * sub; its function makes the target name there, and CheckOutputTarget gets that name with a list
 * of two kept files. The error text is then compared whole, an empty one standing for acceptance.
 * A separate test pins down the files that DatabaseFiles lists for a set of survey tables.
 */
#include "data/output_target.h"

#include <gtest/gtest.h>

#include "dbf/dbf.h"
#include "test_support.h"

namespace kraneol {
namespace {

using test::TempDir;

// How the name an output is given reaches the kept file kept.txt (or not).
struct TargetCase {
    const char* name;
    // Makes the name in `dir`; returns it.
    std::filesystem::path (*make)(const std::filesystem::path& dir);
    const char* refusedAs;  // the kept file it leads to; null when it is free
};

// GoogleTest finds this by argument-dependent lookup and shows the name with a failing case. The
// names hold blanks, so they could not serve as test names, and the cases are numbered instead.
void PrintTo(const TargetCase& c, std::ostream* out) { *out << c.name; }

class OutputTarget : public ::testing::TestWithParam<TargetCase> {};

TEST_P(OutputTarget, RefusesEveryWayToTheKeptFileAndNoOther) {
    const TargetCase& c = GetParam();
    TempDir dir;
    test::WriteFileBytes(dir / "kept.txt", "kept");
    std::filesystem::create_directory(dir / "sub");
    const std::filesystem::path target = c.make(dir.path());
    // absent.dbf is listed but never created, so the cases that lead to it cannot be settled by
    // comparing two existing files.
    const std::vector<KeptFile> kept = {{dir / "absent.dbf", "one of the program's tables"},
                                        {dir / "kept.txt", "the survey's line data"}};
    const std::string message = test::ErrorMessageOf([&] { CheckOutputTarget(target, kept); });
    if (c.refusedAs == nullptr) {
        EXPECT_EQ(message, "");
        return;
    }
    // Both files named: the one asked for and the one it would replace.
    const std::string what = std::string(c.refusedAs) == "kept.txt" ? "the survey's line data"
                                                                    : "one of the program's tables";
    // absolute() follows no links, so for a link the message starts with the link's own path, such
    // as link.png, and then gives the path of the kept file it reaches.
    EXPECT_EQ(message, "Cannot create file " + std::filesystem::absolute(target).string() +
                           ": it is " + (dir / c.refusedAs).string() + ", " + what);
    // The refusal has to come before anything is opened for writing, or the kept bytes would be
    // gone by now.
    EXPECT_EQ(test::ReadFileBytes(dir / "kept.txt"), "kept");
}

INSTANTIATE_TEST_SUITE_P(
    Names, OutputTarget,
    ::testing::Values(
        TargetCase{"the same name", [](const std::filesystem::path& d) { return d / "kept.txt"; },
                   "kept.txt"},
        TargetCase{"through dot-dot",
                   [](const std::filesystem::path& d) { return d / "sub" / ".." / "kept.txt"; },
                   "kept.txt"},
        TargetCase{"a symbolic link",
                   [](const std::filesystem::path& d) {
                       std::filesystem::create_symlink(d / "kept.txt", d / "link.png");
                       return d / "link.png";
                   },
                   "kept.txt"},
        TargetCase{"a chain of relative links",
                   [](const std::filesystem::path& d) {
                       // A relative link is resolved from the folder that holds it, not from the
                       // current one: second leads to sub/first, and that leads from sub up to
                       // kept.txt.
                       std::filesystem::create_symlink("../kept.txt", d / "sub" / "first");
                       std::filesystem::create_symlink("sub/first", d / "second");
                       return d / "second";
                   },
                   "kept.txt"},
        TargetCase{"a hard link",
                   [](const std::filesystem::path& d) {
                       // There is no link to follow here: both names belong equally to one file,
                       // so comparing resolved paths would not show the match.
                       std::filesystem::create_hard_link(d / "kept.txt", d / "hard.csv");
                       return d / "hard.csv";
                   },
                   "kept.txt"},
        TargetCase{"a link to a kept file that is not there yet",
                   [](const std::filesystem::path& d) {
                       std::filesystem::create_symlink(d / "absent.dbf", d / "dangling");
                       return d / "dangling";
                   },
                   "absent.dbf"},
        TargetCase{"the name of a kept file that is not there yet",
                   [](const std::filesystem::path& d) { return d / "sub" / ".." / "absent.dbf"; },
                   "absent.dbf"},
        TargetCase{"a copy",
                   [](const std::filesystem::path& d) {
                       // The bytes are equal but the file is another one, so replacing it harms
                       // nothing kept.
                       std::filesystem::copy_file(d / "kept.txt", d / "copy.txt");
                       return d / "copy.txt";
                   },
                   nullptr},
        TargetCase{"a new name", [](const std::filesystem::path& d) { return d / "new.txt"; },
                   nullptr},
        TargetCase{"a link to a new name",
                   [](const std::filesystem::path& d) {
                       // A dangling link alone is no reason to refuse; what counts is whether the
                       // name it leads to is on the list.
                       std::filesystem::create_symlink(d / "new.txt", d / "to-new");
                       return d / "to-new";
                   },
                   nullptr}));

TEST(DatabaseFiles, AreTheFourTablesCrossBakAndTheLineNamesIncluded) {
    TempDir dir;
    SurveyTables tables(dir.path());
    std::vector<std::string> names;
    for (const KeptFile& file : DatabaseFiles(tables)) {
        EXPECT_EQ(file.path.parent_path(), dir.path());
        names.push_back(file.path.filename().string());
    }
    // The vectors are compared element by element, so the order and the letter case of the names
    // are fixed too.
    EXPECT_EQ(names, (std::vector<std::string>{"Cross.dbf", "Cross.bak", "time.DBF", "Cross_1.dbf",
                                               "Cross_names.txt"}));
}

}  // namespace
}  // namespace kraneol
