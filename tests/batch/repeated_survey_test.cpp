// kraneol-batch on a survey written twice, row for row, in every line's block (as one published
// area is): the repeats are read once and told, the crossings are those of the survey written
// once, and the levelled output keeps every row of the file; a copy that differs breaks the track
// at its jump back instead, unless --max-segment decides.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "batch_program.h"

namespace kraneol {
namespace {

using test::BatchResult;
using test::FixturePath;
using test::Quoted;
using test::ReadFileBytes;
using test::WriteFileBytes;

using BatchRepeated = test::BatchProgramTest;

std::string ExampleSurvey() { return PathText(FixturePath("../../examples/lines.xyz")); }

// `xyz` with the rows of each block written again after them; `shift`, when not empty, is
// appended to each copied reading's text (so that the copy is no repeat).
std::string EachBlockTwice(const std::string& xyz, const std::string& shift = "") {
    std::istringstream lines(xyz);
    std::string text;
    std::string rows;
    const auto endBlock = [&] {
        std::istringstream copied(rows);
        for (std::string row; std::getline(copied, row);) text += row + shift + "\n";
        rows.clear();
    };
    for (std::string line; std::getline(lines, line);) {
        if (line.empty() || line[0] == '/' || line.rfind("Line", 0) == 0 ||
            line.rfind("Tie", 0) == 0) {
            endBlock();
            text += line + "\n";
            continue;
        }
        text += line + "\n";
        rows += line + "\n";
    }
    endBlock();
    return text;
}

class BatchRepeatedSurvey : public BatchRepeated {
protected:
    void SetUp() override {
        BatchRepeated::SetUp();
        WriteFileBytes(Scratch("twice.xyz"), EachBlockTwice(ReadFileBytes(ExampleSurvey())));
    }
    std::string Twice() { return Quoted(PathText(Scratch("twice.xyz"))); }
};

TEST_F(BatchRepeatedSurvey, CrossingsAreThoseOfTheSurveyWrittenOnce) {
    const BatchResult once = Run("cross " + Quoted(ExampleSurvey()) + " --sheet S");
    ASSERT_EQ(once.status, 0) << once.err;
    const BatchResult twice = Run("cross " + Twice() + " --sheet S");
    EXPECT_EQ(twice.status, 0) << twice.err;
    EXPECT_EQ(twice.out, once.out);
    EXPECT_EQ(twice.err,
              "twice.xyz: 6600 rows repeat rows before them and are read once (132 repeated "
              "blocks, the first in line 1)\n");
}

TEST_F(BatchRepeatedSurvey, TheLevelledOutputKeepsEveryRowOfTheFile) {
    const BatchResult once =
        Run("cross " + Quoted(ExampleSurvey()) + " level network --model drift --out " +
            Quoted(PathText(Scratch("once_levelled.xyz"))));
    ASSERT_EQ(once.status, 0) << once.err;
    const BatchResult twice = Run("cross " + Twice() + " level network --model drift --out " +
                                  Quoted(PathText(Scratch("twice_levelled.xyz"))));
    ASSERT_EQ(twice.status, 0) << twice.err;
    // Each copied row gets the levelled reading of the row it repeats: the file written twice,
    // levelled, is the levelled file written twice.
    EXPECT_EQ(ReadFileBytes(Scratch("twice_levelled.xyz")),
              EachBlockTwice(ReadFileBytes(Scratch("once_levelled.xyz"))));
    std::size_t rows = 0;
    for (const auto& words : test::WordsOfLines(ReadFileBytes(Scratch("twice_levelled.xyz"))))
        rows += words.size() == 5 ? 1 : 0;  // X Y TIME FIELD LEVELLED
    EXPECT_EQ(rows, 2u * 6600u);
}

TEST_F(BatchRepeatedSurvey, LinesTellsTheRepeats) {
    const BatchResult run = Run("lines " + Twice());
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("\nточек 6600, пропусков 0\nповторных строк 6600 (прочитаны один "
                           "раз), повторных блоков 132, первый в линии 1, разрывов трасс 0\n"),
              std::string::npos)
        << run.out;
}

// Four survey lines north-south, points 100 m apart over 10 km, and three tie lines east-west
// over 5.2 km, each block written twice, the copy 50 m further east: no repeat, and each line
// jumps back to its start, 52 or 100 steps away, aslant.
std::string ShiftedCopies() {
    std::string text = "/ X Y TIME FIELD\n";
    struct Row {
        int x;
        int y;
        int time;
    };
    const auto block = [&text](const std::string& head, const std::vector<Row>& rows) {
        text += head + "\n";
        for (const int shift : {0, 50})
            for (const Row& row : rows)
                text += std::to_string(row.x + shift) + " " + std::to_string(row.y) + " " +
                        std::to_string(row.time) + " 50000\n";
    };
    for (int line = 1; line <= 4; ++line) {
        std::vector<Row> rows;
        for (int k = 0; k <= 100; ++k) rows.push_back({1000 * line, 100 * k, 36000 + 10 * k});
        block("Line " + std::to_string(line), rows);
    }
    for (int tie = 1; tie <= 3; ++tie) {
        std::vector<Row> rows;
        for (int k = -1; k <= 51; ++k) rows.push_back({100 * k, 2500 * tie, 40000 + 10 * k});
        block("Tie " + std::to_string(900 + tie), rows);
    }
    return text;
}

std::size_t CountLines(const std::string& text) {
    return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
}

// The track breaks at the jump back, so that each copy gives the crossings of its own and none
// comes of the jump.
TEST_F(BatchRepeated, AJumpBackBreaksTheTrackUnlessAMaximumSegmentIsGiven) {
    WriteFileBytes(Scratch("shifted.xyz"), ShiftedCopies());
    const std::string shifted = Quoted(PathText(Scratch("shifted.xyz")));
    const BatchResult lines = Run("lines " + shifted);
    EXPECT_EQ(lines.status, 0) << lines.err;
    EXPECT_NE(lines.out.find("\nповторных строк 0 (прочитаны один раз), разрывов трасс 7\n"),
              std::string::npos)
        << lines.out;
    const BatchResult broken = Run("cross " + shifted);
    EXPECT_EQ(broken.status, 0) << broken.err;
    EXPECT_EQ(broken.err,
              "shifted.xyz: 7 tracks broken where a step is longer than 50 times the median step "
              "of its line (--max-segment decides instead)\n");
    // 4 lines by 3 ties: the tracks of each line cross each tie at two places (the tie's copy
    // runs along its own track, and a crossing at one place counts once): 24.
    EXPECT_EQ(CountLines(broken.out), 24u) << broken.out;
    // A maximum segment given decides alone: the jumps are segments within it and cross lines.
    const BatchResult unbroken = Run("lines " + shifted + " --max-segment 1e9");
    EXPECT_NE(unbroken.out.find("разрывов трасс 0\n"), std::string::npos) << unbroken.out;
    const BatchResult jumping = Run("cross " + shifted + " --max-segment 1e9");
    EXPECT_EQ(jumping.status, 0) << jumping.err;
    EXPECT_GT(CountLines(jumping.out), 24u);
}

}  // namespace
}  // namespace kraneol
