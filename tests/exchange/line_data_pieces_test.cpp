// The reading of a file's rest in pieces on every core: whatever the cut, the same points, lines,
// names, days and repeats as line by line, and the same first fault.
#include "exchange/line_data_pieces.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "exchange/line_data_reader.h"
#include "same_crossings.h"
#include "test_support.h"

namespace kraneol {
namespace {

using test::ErrorMessageOf;
using test::FixturePath;
using test::OnThreads;
using test::TempDir;
using test::WriteFileBytes;

// Compares two readings member by member. The ASSERT on each size stands before its loop because
// the loop indexes both sides with one k, and unequal sizes would carry it past the end of the
// shorter side. A failed ASSERT leaves this helper only; the caller goes on with its own checks.
void ExpectSameData(const LineData& got, const LineData& expected) {
    ASSERT_EQ(got.points.size(), expected.points.size());
    // The bytes are compared rather than the numbers: a gap is held as NaN, which is unequal even
    // to itself, and a difference in the last bit or in the sign of a zero has to show. Padding
    // would be compared too, so the check relies on LinePoint having none.
    for (std::size_t k = 0; k < got.points.size(); ++k)
        EXPECT_EQ(std::memcmp(&got.points[k], &expected.points[k], sizeof(LinePoint)), 0) << k;
    ASSERT_EQ(got.lines.size(), expected.lines.size());
    for (std::size_t k = 0; k < got.lines.size(); ++k) {
        EXPECT_EQ(got.lines[k].number, expected.lines[k].number) << k;
        EXPECT_EQ(got.lines[k].control, expected.lines[k].control) << k;
        EXPECT_EQ(got.lines[k].begin, expected.lines[k].begin) << k;
        EXPECT_EQ(got.lines[k].end, expected.lines[k].end) << k;
    }
    EXPECT_EQ(got.names, expected.names);
    EXPECT_EQ(got.timed, expected.timed);
    EXPECT_EQ(got.firstDay, expected.firstDay);
    ASSERT_EQ(got.repeats.size(), expected.repeats.size());
    for (std::size_t k = 0; k < got.repeats.size(); ++k) {
        EXPECT_EQ(got.repeats[k].row, expected.repeats[k].row);
        EXPECT_EQ(got.repeats[k].count, expected.repeats[k].count);
        EXPECT_EQ(got.repeats[k].of, expected.repeats[k].of);
    }
    EXPECT_EQ(got.repeatedBlocks, expected.repeatedBlocks);
    EXPECT_EQ(got.firstRepeatedLine, expected.firstRepeatedLine);
    EXPECT_EQ(got.breaks, expected.breaks);
    EXPECT_EQ(got.coordinateSystem, expected.coordinateSystem);
}

// Pieces of these many bytes: one line or less, a few lines, many.
constexpr std::size_t kPieceBytes[] = {1, 7, 40, 300};

// Differs from the line-by-line call only in the ReadingInPieces argument and the 8 threads, so a
// difference in the result comes from the cutting. The description is filled for the caller, who
// tells from its pieces count whether the file was really read in pieces.
LineData ReadInPieces(const std::filesystem::path& path, const LineDataOptions& options,
                      std::size_t pieceBytes, LineDataDescription& description,
                      Progress& progress = Progress::None()) {
    return OnThreads(8, [&] {
        return ReadLineData(path, options, progress, description,
                            ReadingInPieces{pieceBytes, 0, true});
    });
}

// One survey text and the options to read it with. No expected result is stored, since the test
// takes it from the line-by-line reading of the same text.
struct PiecesCase {
    const char* name;
    const char* file;
    std::string text;
    LineDataOptions options;
    // Every cut is read in pieces; false where a block passed over may hold the start of a piece,
    // which is read again line by line.
    bool alwaysInPieces = true;
};

// GoogleTest finds this overload by the argument's namespace and prints the case's name on a
// failure instead of a dump of its bytes.
void PrintTo(const PiecesCase& c, std::ostream* out) { *out << c.name; }

// Each pair gives the role of a column first and then the name the file has for it, as in
// {"field", "RAWMAG"}.
LineDataOptions Columns(std::vector<std::pair<std::string, std::string>> columns) {
    LineDataOptions options;
    options.columns = std::move(columns);
    return options;
}

// Every value follows from the counter, so k = 9 gives "9 2.5 36009 50027.25". Equal counters give
// equal rows, and the cases build their repeats on that: Rows(3, 1) after Rows(0, 4) doubles the
// last row.
std::string Rows(int first, int count, const char* lineBreak = "\n") {
    std::string text;
    for (int k = first; k < first + count; ++k) {
        text += std::to_string(k) + " " + std::to_string(k % 7) + ".5 " +
                std::to_string(36000 + k) + " " + std::to_string(50000 + k * 3) + ".25" + lineBreak;
    }
    return text;
}

const PiecesCase kCases[] = {
    {"XyzBlocksCommentsAndBlankLines",
     "a.xyz",
     "/ X Y TIME FIELD\nLine 1\n" + Rows(0, 9) + "\n/ a remark\nTie 901\n" + Rows(20, 8) +
         "  \nLine 2\n" + Rows(40, 11) + "Line 1\n" + Rows(60, 3),
     {}},
    {"XyzGapsAndTheLastLineWithoutABreak",
     "a.xyz",
     "Line 1\n1 2 3 4\n* 2 3 4\n1 * 3 4\n1 2 * 4\n1 2 3 *\n" + Rows(5, 6) + "Tie 9\n7 7 7 7",
     {}},
    {"XyzBlocksPassedOver",
     "a.xyz",
     "/ X Y TIME FIELD\nLine 1\n" + Rows(0, 6) + "Test 5\n" + Rows(10, 6) + "Line 2\n" +
         Rows(20, 6) + "Base 1\nRandom 2\n" + Rows(30, 3) + "Tie 3\n" + Rows(40, 5),
     {},
     false},
    {"XyzLineColumn", "a.xyz",
     "/ LINE X Y TIME FIELD\nL1 1 1 10 5\nL1 2 2 11 5\nL1 3 3 12 5\nL2 4 4 13 5\nL2 5 5 14 5\n"
     "L2 6 6 15 5\nL1 7 7 16 5\nL3 8 8 17 5\nL3 9 9 18 5\n",
     Columns({{"x", "X"}})},
    {"XyzNamedLines",
     "a.xyz",
     "Line L1010.1\n" + Rows(0, 5) + "Tie T9010\n" + Rows(10, 5) + "Line L1020.1\n" + Rows(20, 5) +
         "Line L1010.1\n" + Rows(30, 5),
     {}},
    {"XyzNamesThatClash",
     "a.xyz",
     "Line L1010.0\n" + Rows(0, 5) + "Line L1010.1\n" + Rows(10, 5) + "Tie T9\n" + Rows(20, 5),
     {}},
    {"XyzDatedAcrossMidnight",
     "a.xyz",
     "/ X Y TIME FIELD DATE\nLine 1\n1 1 23:58:00 4 20260101\n2 2 23:59:00 4 20260101\n"
     "3 3 00:00:30 4 20260102\n4 4 00:01:00 4 20260102\nTie 9\n5 5 00:02:00 4 20260102\n"
     "6 6 23:00:00 4 20251231\n7 7 23:30:00 4 *\n8 8 23:40:00 4 20251231\n",
     {}},
    {"XyzDecimalHoursDecidedByTheLastPiece",
     "a.xyz",
     "Line 1\n1 1 10.5 4\n2 2 11 4\n3 3 12.25 4\n4 4 13 4\n5 5 14 4\n6 6 15 4\nTie 9\n"
     "7 7 16 4\n8 8 17 4\n9 9 49 4\n",
     {}},
    {"XyzDecimalHours",
     "a.xyz",
     "Line 1\n1 1 10.5 4\n2 2 11 4\n3 3 12.25 4\n4 4 13 4\n5 5 14 4\n6 6 15 4\nTie 9\n"
     "7 7 16 4\n8 8 17 4\n9 9 47.5 4\n",
     {}},
    {"XyzCrLf", "a.xyz", "Line 1\r\n" + Rows(0, 8, "\r\n") + "Tie 9\r\n" + Rows(10, 8, "\r\n"), {}},
    {"XyzLoneCr", "a.xyz", "Line 1\r" + Rows(0, 8, "\r") + "\rTie 9\r" + Rows(10, 8, "\r"), {}},
    {"XyzRepeatedRowsAndBlocks",
     "a.xyz",
     "Line 1\n" + Rows(0, 4) + Rows(3, 1) + Rows(3, 1) + Rows(4, 3) + "Tie 9\n" + Rows(20, 5) +
         "Line 1\n" + Rows(0, 4) + "Line 2\n" + Rows(30, 4),
     {}},
    {"XyzJumpsBreakTracks",
     "a.xyz",
     "Line 1\n1 0 1 1\n2 0 2 1\n3 0 3 1\n4 0 4 1\n900 0 5 1\n901 0 6 1\n902 0 7 1\nTie 9\n"
     "0 0 8 1\n0 1 9 1\n0 2 10 1\n",
     {}},
    {"CsvControlColumn",
     "a.csv",
     "line,x,y,time,field,control\n7,1,1,10,5,0\n7,2,2,11,5,0\n7,3,3,12,5,0\n9,4,4,13,5,1\n"
     "9,5,5,14,5,1\n9,6,6,15,5,1\n8,7,7,16,5,no\n8,8,8,17,5,n\n",
     {}},
    {"CsvUntimedNamedLines", "a.csv",
     "line,x,y,field\nA,1,1,5\nA,2,2,6\nB,3,3,7\nB,4,4,8\nB,5,5,9\nC,6,6,1\nA,7,7,2\n",
     [] {
         // A function called on the spot sets the one member, since a table entry has to be an
         // expression. The pattern fits line B and neither A nor C.
         LineDataOptions options;
         options.tiePatterns = {"B*"};
         return options;
     }()},
};

// The parameterised test runs under the suite name Layouts/LineDataPieces, so the plain TESTs
// further down can share the name LineDataPieces without mixing two fixtures in one suite.
class LineDataPieces : public ::testing::TestWithParam<PiecesCase> {};

TEST_P(LineDataPieces, GiveWhatTheLineByLineReadingGives) {
    const PiecesCase& c = GetParam();
    TempDir dir;
    WriteFileBytes(dir / c.file, c.text);
    LineDataDescription lineByLine;
    const LineData expected = ReadLineData(dir / c.file, c.options, Progress::None(), lineByLine);
    // Makes sure the reference was not itself read in pieces; otherwise the comparison below would
    // set one cut against another.
    EXPECT_EQ(lineByLine.pieces, 0u);
    // A row from Rows(0, 9) takes 21 bytes, so pieces of 1 and 7 bytes start inside rows, 40 bytes
    // hold about two rows and 300 about fourteen.
    for (const std::size_t bytes : kPieceBytes) {
        SCOPED_TRACE(bytes);
        // A new description for each cut, so that the counts checked below belong to this reading
        // alone.
        LineDataDescription description;
        const LineData got = ReadInPieces(dir / c.file, c.options, bytes, description);
        ExpectSameData(got, expected);
        EXPECT_EQ(description.format, lineByLine.format);
        EXPECT_EQ(description.columns, lineByLine.columns);
        EXPECT_EQ(description.skippedBlocks, lineByLine.skippedBlocks);
        // Equal data would not show that the reader had fallen back to reading line by line, so
        // the count is checked apart. The case with passed-over blocks is exempt because some cuts
        // may fall inside such a block.
        if (c.alwaysInPieces) {
            EXPECT_GT(description.pieces, 0u);
        }
    }
}

// The names of the cases become parts of test names, so they have to be unique and made of letters
// and digits.
INSTANTIATE_TEST_SUITE_P(Layouts, LineDataPieces, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The published surveys, as they come.
TEST(LineDataPieces, PublishedSurveysReadTheSame) {
    const std::pair<const char*, LineDataOptions> surveys[] = {
        {"gdf2/Example_Mag_HillValley_1985.dfn", Columns({{"field", "RAWMAG"}})},
        {"gdf2/Example_AeroMag_MuppetTown_2009.dat", {}},
        {"xyz/Flt1003_sample.xyz",
         Columns({{"x", "UTM-X"}, {"y", "UTM-Y"}, {"time", "TIME"}, {"field", "COMPMAG1"}})},
    };
    for (const auto& [name, options] : surveys) {
        SCOPED_TRACE(name);
        LineDataDescription lineByLine;
        const LineData expected =
            ReadLineData(FixturePath(name), options, Progress::None(), lineByLine);
        // Cuts of about a line and of many (a cut of a byte is a piece a byte: slow where a
        // read costs much, under Wine).
        for (const std::size_t bytes : {std::size_t{300}, std::size_t{20000}}) {
            LineDataDescription description;
            ExpectSameData(ReadInPieces(FixturePath(name), options, bytes, description), expected);
            // Without this the comparison would also hold for a survey that was never cut, and the
            // test would say nothing about reading in pieces.
            EXPECT_GT(description.pieces, 0u);
        }
    }
}

// A fault anywhere in the rest, or one that only the order of the pieces shows, names the
// line a line-by-line reading names.
TEST(LineDataPieces, NameTheFirstFaultOfTheFile) {
    const std::pair<const char*, std::string> faulty[] = {
        {"a.xyz", "Line 1\n" + Rows(0, 9) + "1 2 3 x\n" + Rows(10, 5) + "1 2 y 4\n"},
        {"a.xyz", "Line 1\n" + Rows(0, 9) + "Tie\n" + Rows(10, 5)},
        {"a.xyz", "/ X Y TIME FIELD\nLine 1\n" + Rows(0, 9) + "1 2 3\n"},
        {"a.xyz", "Line 1\n1 2 10:00:00 4\n" + Rows(0, 4)},
        {"a.xyz", "/ LINE X Y TIME FIELD\nA 1 1 1 1\nA 2 2 2 2\nLine B\n3 3 3 3\nB\x01 4 4 4 4\n"},
        // The mark changes where a piece starts: only the pieces taken in order tell.
        {"a.csv",
         "line,x,y,time,field,control\nA,1,1,1,1,1\nA,2,2,2,2,1\nA,3,3,3,3,1\nA,4,4,4,4,0\n"},
        {"a.csv", "line,x,y,time,field\nA,1,1,1,1\nA,2,2,2,2\n,3,3,3,3\n"},
        {"a.xyz", "/ X Y TIME FIELD DATE\nLine 1\n1 1 1 1 20260101\n2 2 2 2 20261301\n"},
    };
    for (const auto& [name, text] : faulty) {
        SCOPED_TRACE(text);
        TempDir dir;
        WriteFileBytes(dir / name, text);
        const std::string expected = ErrorMessageOf([&] { ReadLineData(dir / name); });
        // A text that no longer fails would give no message in either reading, and the comparisons
        // below would agree on nothing; this stops the case there.
        ASSERT_NE(expected, "");
        for (const std::size_t bytes : kPieceBytes) {
            LineDataDescription description;
            EXPECT_EQ(ErrorMessageOf([&] { ReadInPieces(dir / name, {}, bytes, description); }),
                      expected)
                << bytes;
        }
    }
}

// A block passed over whose rows hold the start of a piece reads the file again line by line,
// with the same result.
TEST(LineDataPieces, ABlockPassedOverAcrossPiecesIsReadLineByLine) {
    TempDir dir;
    WriteFileBytes(dir / "a.xyz", "Line 1\n" + Rows(0, 4) + "Test 1\n1 2 x 4\n" + Rows(10, 40) +
                                      "Line 2\n" + Rows(60, 4));
    LineDataDescription lineByLine;
    const LineData expected = ReadLineData(dir / "a.xyz", {}, Progress::None(), lineByLine);
    // The row "1 2 x 4" would be a fault in a Line block. Under Test it is passed over with its
    // block, so the reading succeeds and counts one skipped block.
    EXPECT_EQ(lineByLine.skippedBlocks, 1u);
    LineDataDescription description;
    ExpectSameData(ReadInPieces(dir / "a.xyz", {}, 20, description), expected);
    // The 40 rows of 22 bytes in the passed-over block make 880 bytes, so with cuts of 20 bytes
    // many pieces start inside it. A count of 0 shows the fallback, and the skipped block is still
    // counted once, not once for each attempt.
    EXPECT_EQ(description.pieces, 0u);
    EXPECT_EQ(description.skippedBlocks, 1u);
}

// A stop asked for while the pieces are read ends the reading.
TEST(LineDataPieces, AStopEndsTheReading) {
    class StopInTheRest : public Progress {
    public:
        void Step(std::size_t done, std::size_t) override {
            // Throwing from Step is how a stop is asked for. The first steps are let through so
            // that the exception comes while the reading is under way.
            if (done > 100) throw CommandCancelled();
        }
    } stop;
    TempDir dir;
    WriteFileBytes(dir / "a.xyz", "Line 1\n" + Rows(0, 2000));
    LineDataDescription description;
    // The exception has to come out of the threaded reading with its own type; one turned into an
    // ordinary reading error would fail here.
    EXPECT_THROW(ReadInPieces(dir / "a.xyz", {}, 64, description, stop), CommandCancelled);
}

}  // namespace
}  // namespace kraneol
