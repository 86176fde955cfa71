// kraneol-batch on line data without a time channel, in each layout: the crossings and the
// levelling that need no time are those of the same survey with its times; whatever needs an hour
// or a time along the line refuses and names the missing channel.
#include <gtest/gtest.h>

#include <cstdio>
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

using BatchUntimed = test::BatchProgramTest;

std::string TimedSurvey() { return PathText(FixturePath("linedata/survey.xyz")); }

std::vector<std::string> Words(const std::string& line) {
    const auto lines = test::WordsOfLines(line);
    return lines.empty() ? std::vector<std::string>{} : lines.front();
}

std::string Joined(const std::vector<std::string>& words, const std::string& between) {
    std::string text;
    for (const std::string& word : words) text += (text.empty() ? "" : between) + word;
    return text;
}

// The XYZ survey of the fixture with its TIME column left out, as XYZ, CSV and ASEG-GDF2.
struct UntimedFiles {
    std::string xyz;
    std::string csv;
    std::string dfn;
    std::string dat;
};

UntimedFiles WithoutTimes(const std::string& timed) {
    UntimedFiles files;
    files.csv = "line,control,x,y,field\n";
    files.dfn =
        "DEFN 1 ST=RECORD,RT=DATA;LINE:I6\n"
        "DEFN 2 ST=RECORD,RT=DATA;EASTING:F10.2\n"
        "DEFN 3 ST=RECORD,RT=DATA;NORTHING:F10.2\n"
        "DEFN 4 ST=RECORD,RT=DATA;MAG:F12.2:NULL=-99999.00\n"
        "DEFN 5 ST=RECD,RT=;END DEFN\n";
    std::istringstream lines(timed);
    std::string number;
    bool tie = false;
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("/ X Y TIME FIELD", 0) == 0) {
            files.xyz += "/ X Y FIELD\n";
            continue;
        }
        std::vector<std::string> words = Words(line);
        if (line.empty() || line[0] == '/' || words[0] == "Tie" || words[0] == "Line") {
            files.xyz += line + "\n";
            if (!words.empty() && line[0] != '/') {
                tie = words[0] == "Tie";
                number = words[1];
            }
            continue;
        }
        words.erase(words.begin() + 2);
        files.xyz += Joined(words, " ") + "\n";
        files.csv += number + (tie ? ",1," : ",0,") + Joined(words, ",") + "\n";
        char record[64];
        std::snprintf(record, sizeof record, "%6s%10s%10s%12s", number.c_str(), words[0].c_str(),
                      words[1].c_str(), words[2] == "*" ? "-99999.00" : words[2].c_str());
        files.dat += std::string(record) + "\n";
    }
    return files;
}

class BatchUntimedSurvey : public BatchUntimed {
protected:
    void SetUp() override {
        BatchUntimed::SetUp();
        const UntimedFiles files = WithoutTimes(ReadFileBytes(TimedSurvey()));
        WriteFileBytes(Scratch("untimed.xyz"), files.xyz);
        WriteFileBytes(Scratch("untimed.csv"), files.csv);
        WriteFileBytes(Scratch("untimed.dfn"), files.dfn);
        WriteFileBytes(Scratch("untimed.dat"), files.dat);
    }
    std::string File(const char* name) { return Quoted(PathText(Scratch(name))); }
    // The control lines of the fixture, which the GDF2 copy does not mark.
    static std::string Controls(const char* name) {
        return std::string(name).ends_with(".dfn") ? " --control 900,901" : "";
    }
};

// The crossing lines of the timed survey with "-" for each hour, the map sheet left out.
std::string WithoutHours(const std::string& crossingLines) {
    std::istringstream lines(crossingLines);
    std::string text;
    for (std::string line; std::getline(lines, line);) {
        std::vector<std::string> words = Words(line);
        words[3] = "-";
        words[5] = "-";
        words.erase(words.begin());
        text += Joined(words, " ") + "\n";
    }
    return text;
}

std::string WithoutSheets(const std::string& crossingLines) {
    std::istringstream lines(crossingLines);
    std::string text;
    for (std::string line; std::getline(lines, line);)
        text += line.substr(line.find(' ') + 1) + "\n";
    return text;
}

TEST_F(BatchUntimedSurvey, CrossingsAreThoseOfTheTimedSurveyWithoutHours) {
    const BatchResult timed = Run("cross " + Quoted(TimedSurvey()));
    ASSERT_EQ(timed.status, 0) << timed.err;
    ASSERT_FALSE(timed.out.empty());
    for (const char* name : {"untimed.xyz", "untimed.csv", "untimed.dfn"}) {
        SCOPED_TRACE(name);
        const BatchResult untimed = Run("cross " + File(name) + Controls(name));
        EXPECT_EQ(untimed.status, 0) << untimed.err;
        EXPECT_EQ(WithoutSheets(untimed.out), WithoutHours(timed.out));
    }
}

TEST_F(BatchUntimedSurvey, WritingTheCrossingsRefusesAndKeepsTheTable) {
    ASSERT_EQ(Run("cross " + Quoted(TimedSurvey()) + " write").status, 0);
    const std::string before = ReadFileBytes(Scratch("db/Cross.dbf"));
    const BatchResult run = Run("cross " + File("untimed.xyz") + " write");
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("has no hour: its crossings were found in line data without a time "
                           "channel"),
              std::string::npos)
        << run.err;
    EXPECT_EQ(ReadFileBytes(Scratch("db/Cross.dbf")), before);
}

TEST_F(BatchUntimedSurvey, ConstantLevellingEqualsThatOfTheTimedSurvey) {
    for (const char* method : {"network", "lines"}) {
        SCOPED_TRACE(method);
        const std::string level = std::string(" level ") + method + " --model constant --out ";
        const BatchResult timed = Run("cross " + Quoted(TimedSurvey()) + level +
                                      Quoted(PathText(Scratch("timed_levelled.xyz"))));
        ASSERT_EQ(timed.status, 0) << timed.err;
        const BatchResult untimed = Run("cross " + File("untimed.csv") + level +
                                        Quoted(PathText(Scratch("untimed_levelled.csv"))));
        EXPECT_EQ(untimed.status, 0) << untimed.err;
        // The reports differ only in the file's name in their title.
        EXPECT_EQ(untimed.out.substr(untimed.out.find('\n')),
                  timed.out.substr(timed.out.find('\n')));
        // The levelled readings are the last column of both.
        std::istringstream xyz(ReadFileBytes(Scratch("timed_levelled.xyz")));
        std::istringstream csv(ReadFileBytes(Scratch("untimed_levelled.csv")));
        std::vector<std::string> fromXyz;
        std::vector<std::string> fromCsv;
        for (std::string line; std::getline(xyz, line);)
            if (!line.empty() && line[0] != '/' && line.rfind("Tie", 0) != 0 &&
                line.rfind("Line", 0) != 0)
                fromXyz.push_back(Words(line).back());
        std::string header;
        std::getline(csv, header);
        for (std::string line; std::getline(csv, line);)
            // A gap is "*" in XYZ and nothing in CSV.
            fromCsv.push_back(line.ends_with(',') ? "*" : line.substr(line.rfind(',') + 1));
        EXPECT_EQ(fromCsv, fromXyz);
        EXPECT_FALSE(fromCsv.empty());
    }
}

TEST_F(BatchUntimedSurvey, WhatNeedsATimeRefusesNamingTheChannel) {
    const std::string refusal = "untimed.xyz: в данных линий нет канала времени (time)";
    for (const char* level : {"level network --model drift", "level lines --model drift"}) {
        SCOPED_TRACE(level);
        const BatchResult run = Run("cross " + File("untimed.xyz") + " " + level);
        EXPECT_EQ(run.status, 1);
        EXPECT_NE(run.err.find(refusal), std::string::npos) << run.err;
    }
    // The hourly corrections come from the crossings table, which keeps hours; applied to line
    // data without times they would need an hour of each reading.
    const BatchResult hourly =
        Run("cross " + Quoted(TimedSurvey()) + " write differences correct cross " +
            File("untimed.xyz") + " level hourly");
    EXPECT_EQ(hourly.status, 1);
    EXPECT_NE(hourly.err.find(refusal), std::string::npos) << hourly.err;
    // compare levels with what it can and says what it left out.
    const BatchResult compare = Run("cross " + File("untimed.xyz") + " compare");
    EXPECT_EQ(compare.status, 0) << compare.err;
    EXPECT_NE(compare.out.find("сеть дрейф: " + refusal), std::string::npos) << compare.out;
    EXPECT_NE(compare.out.find("    сеть постоянная"), std::string::npos) << compare.out;
}

TEST_F(BatchUntimedSurvey, LinesSaysThereIsNoTime) {
    const BatchResult run = Run("lines " + File("untimed.dfn"));
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("каналы: x EASTING, y NORTHING, время нет, поле MAG\n"),
              std::string::npos)
        << run.out;
    EXPECT_NE(run.out.find("\nвремени нет\n"), std::string::npos) << run.out;
    const BatchResult english = Run("--lang en lines " + File("untimed.dfn"));
    EXPECT_NE(english.out.find("\nno time\n"), std::string::npos) << english.out;
}

}  // namespace
}  // namespace kraneol
