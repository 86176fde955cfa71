// The ASEG-GDF2 definition reader: the ASEG's example files as published, each variant of the DEFN
// lines that files in the field write, the faults it refuses, and the split of data records.
#include "exchange/aseg_gdf2_definition.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dbf/dbf.h"
#include "test_support.h"

namespace kraneol {
namespace {

using test::ErrorMessageOf;
using test::FixturePath;
using test::ReadFileBytes;

// The fixture's own name is handed on as the label the reader puts in front of its error messages,
// so a fault in a fixture tells which one it came from.
Gdf2Definition Fixture(const std::string& name) {
    return ReadGdf2Definition(ReadFileBytes(FixturePath("gdf2/" + name)), name);
}

// Keeps the order of the definition, so one comparison checks which channels were read and in what
// sequence. The sequence matters because offsets are summed along it.
std::vector<std::string> Names(const Gdf2Definition& definition) {
    std::vector<std::string> names;
    for (const Gdf2Channel& channel : definition.channels) names.push_back(channel.name);
    return names;
}

TEST(Gdf2Definition, ReadsTheAerialMagneticExampleAsPublished) {
    const Gdf2Definition definition = Fixture("Example_AeroMag_MuppetTown_2009.dfn");
    EXPECT_EQ(Names(definition),
              (std::vector<std::string>{"BGS_JOB", "LINE", "FLIGHT", "DATE", "FIDUCIAL", "EAST_MGA",
                                        "NORTH_MGA", "GDA94LAT", "GDA94LON", "MAGUNCMP", "MAGCOMP",
                                        "DIURNAL", "IGRF", "MAG_LEV", "RAD_ALT", "GPS_HT", "DEM"}));
    // Asked for in lower case although the file declares EAST_MGA: the lookup must not depend on
    // case. The pointer is asserted first because the checks below read through it.
    const Gdf2Channel* east = definition.Channel("east_mga");
    ASSERT_NE(east, nullptr);
    EXPECT_EQ(east->kind, 'F');
    EXPECT_EQ(east->width, 11u);
    EXPECT_EQ(east->decimals, 2);
    // The sum of the widths of the five channels before it, BGS_JOB to FIDUCIAL: 5 + 8 + 4 + 8 +
    // 12 = 37, counted from zero.
    EXPECT_EQ(east->offset, 5u + 8 + 4 + 8 + 12);
    ASSERT_TRUE(east->null.has_value());
    EXPECT_EQ(*east->null, -99999.0);
    EXPECT_EQ(east->unit, "METRES");
    EXPECT_EQ(east->longName, "Easting");
    EXPECT_EQ(definition.Channel("LINE")->kind, 'A');
    // A channel without a NULL attribute holds no value at all, which keeps "none declared" apart
    // from a declared null of zero.
    EXPECT_FALSE(definition.Channel("LINE")->null.has_value());
    // All 17 widths: 37 up to EAST_MGA, then 11 + 11 + 12 + 13, five magnetic channels of 10 and
    // three heights of 8, which makes 158.
    EXPECT_EQ(definition.recordWidth, 5u + 8 + 4 + 8 + 12 + 11 + 11 + 12 + 13 + 10 * 5 + 8 * 3);
    EXPECT_EQ(definition.otherRecordTypes, std::vector<std::string>{"COMM"});
    // Empty even though the data lines say RT=DATA: naming the type in the line's head is not
    // enough. It is set when a data line also declares an RT field, as the test of the leading
    // data type below does, because only then do the records begin with the word.
    EXPECT_TRUE(definition.dataRecordType.empty());
}

TEST(Gdf2Definition, ReadsARepeatedNumberAsTwoChannelsInTheirOrder) {
    const Gdf2Definition definition = Fixture("Example_Mag_HillValley_1985.dfn");
    // Channels are told apart by their place in the file and not by their DEFN number; a reader
    // that keyed them on the number would come out one short here.
    ASSERT_EQ(definition.channels.size(), 18u);
    EXPECT_EQ(definition.channels[0].name, "LINE");
    EXPECT_EQ(definition.channels[1].name, "DATE");
    EXPECT_EQ(definition.channels[1].offset, 10u);
    EXPECT_EQ(definition.Channel("TIME")->unit, "hours");
    EXPECT_EQ(definition.Channel("TIME")->decimals, 5);
    EXPECT_EQ(*definition.Channel("FIDUCIAL")->null, -9999999.0);
}

// One definition text and what must be read from it. Apart from the number of channels, the
// expected fields describe the last channel only, so a case with several lines puts the one under
// test last.
struct VariantCase {
    const char* name;
    const char* text;
    std::size_t channels;  // data channels read
    const char* lastName;  // the last channel's name
    char kind;
    std::size_t width;
    // -1 where the format has no decimals part, as in I4 or A8.
    int decimals;
    // The repeat before the format letter: 30 for 30F12.2, and 1 where none is written.
    std::size_t count;
    const char* unit;
    bool hasNull;
    // Compared only when hasNull is set; the 0 in the other cases is filler.
    double null;
};

// Some cases pin rules that are easy to lose. UNITS counts as UNIT, and blanks around names, keys
// and values are dropped. Text after a comma that is no key=value pair does not become part of the
// unit, so "UNIT=nT, levelled total field" gives nT. Whatever follows END DEFN is not read, which
// is why Y is missing from EndOnItsOwnLine. Fields of COMM and PROJ lines are not counted as data
// channels.
const VariantCase kVariants[] = {
    {"NumberWithOneBlank", "DEFN 1 ST=RECD,RT=;X:F10.2\n", 1, "X", 'F', 10, 2, 1, "", false, 0},
    {"NumberWithTwoBlanks", "DEFN  0 ST=RECD,RT=;X:F10.2\n", 1, "X", 'F', 10, 2, 1, "", false, 0},
    {"NumberJoined", "DEFN001ST=RECD,RT=;X:F10.2\n", 1, "X", 'F', 10, 2, 1, "", false, 0},
    {"NumberRepeated", "DEFN1 ST=RECD,RT=;A:I6\nDEFN1 ST=RECD,RT=;B:I4\n", 2, "B", 'I', 4, -1, 1,
     "", false, 0},
    {"RecordSpelledOut", "DEFN 1 ST=RECORD,RT=DATA;X:F10.2\n", 1, "X", 'F', 10, 2, 1, "", false, 0},
    {"LowerCaseFormat", "DEFN 1 ST=RECD,RT=;FID:f12.1\n", 1, "FID", 'F', 12, 1, 1, "", false, 0},
    {"Exponent", "DEFN 1 ST=RECD,RT=;V:E15.6\n", 1, "V", 'E', 15, 6, 1, "", false, 0},
    {"Text", "DEFN 1 ST=RECD,RT=;NAME:A8\n", 1, "NAME", 'A', 8, -1, 1, "", false, 0},
    {"Array", "DEFN 1 ST=RECD,RT=;EM:30F12.2:UNIT=pV\n", 1, "EM", 'F', 12, 2, 30, "pV", false, 0},
    {"AttributesMixed", "DEFN 1 ST=RECD,RT=;M:F10.3:UNIT=nT,NULL=-9999.000:NAME=mag\n", 1, "M", 'F',
     10, 3, 1, "nT", true, -9999.0},
    {"AttributesWithBlanks", "DEFN 1 ST=RECD,RT=; M : F10.3 : UNITS = m , NULL = -99\n", 1, "M",
     'F', 10, 3, 1, "m", true, -99.0},
    {"FreeTextAfterAKey", "DEFN 1 ST=RECD,RT=;M:F10.3:UNIT=nT, levelled total field\n", 1, "M", 'F',
     10, 3, 1, "nT", false, 0},
    {"EndOnItsOwnLine",
     "DEFN 1 ST=RECD,RT=;X:F10.2\nDEFN 2 ST=RECD,RT=;END DEFN\nDEFN 3 "
     "ST=RECD,RT=;Y:F10.2\n",
     1, "X", 'F', 10, 2, 1, "", false, 0},
    {"EndAfterTheLastChannel", "DEFN 1 ST=RECD,RT=;X:F10.2\nDEFN 2 ST=RECD,RT=;Y:F9.1;END DEFN\n",
     2, "Y", 'F', 9, 1, 1, "", false, 0},
    {"CommentAndProjectionRecordsNotData",
     "DEFN ST=RECD,RT=COMM;RT:A4;COMMENTS:A76\nDEFN 1 ST=RECD,RT=PROJ;RT:A4;NAME:A40\nDEFN 2 "
     "ST=RECD,RT=;X:F10.2\r\n",
     1, "X", 'F', 10, 2, 1, "", false, 0},
    {"NotDefnLinesPassedOver", "\n  some header\nDEFN 1 ST=RECD,RT=;X:D20.10\n", 1, "X", 'D', 20,
     10, 1, "", false, 0},
};

class Gdf2Variants : public testing::TestWithParam<VariantCase> {};

TEST_P(Gdf2Variants, ReadsTheChannel) {
    const VariantCase& c = GetParam();
    const Gdf2Definition definition = ReadGdf2Definition(c.text, "a.dfn");
    // Has to stop the test on a mismatch, since back() on an empty vector is undefined.
    ASSERT_EQ(definition.channels.size(), c.channels);
    const Gdf2Channel& last = definition.channels.back();
    EXPECT_EQ(last.name, c.lastName);
    EXPECT_EQ(last.kind, c.kind);
    EXPECT_EQ(last.width, c.width);
    EXPECT_EQ(last.decimals, c.decimals);
    EXPECT_EQ(last.count, c.count);
    EXPECT_EQ(last.unit, c.unit);
    EXPECT_EQ(last.null.has_value(), c.hasNull);
    if (c.hasNull) {
        EXPECT_EQ(*last.null, c.null);
    }
    // Channels must lie end to end, an array taking its width times its count. For NumberRepeated,
    // A:I6 is at 0, B:I4 at 6 and the record is 10 wide; for Array, 30F12.2 alone makes a record
    // of 360.
    std::size_t width = 0;
    for (const Gdf2Channel& channel : definition.channels) {
        EXPECT_EQ(channel.offset, width);
        width += channel.width * channel.count;
    }
    EXPECT_EQ(definition.recordWidth, width);
}

// The case name becomes part of the test's name, and GoogleTest accepts only unique names of
// letters and digits there, so a new case needs a name without blanks or dashes.
INSTANTIATE_TEST_SUITE_P(Files, Gdf2Variants, testing::ValuesIn(kVariants),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Gdf2Definition, TellsTheOtherRecordTypesAndALeadingDataType) {
    const Gdf2Definition definition = ReadGdf2Definition(
        "DEFN ST=RECD,RT=COMM;RT:A4;COMMENTS:A76\n"
        "DEFN 1 ST=RECD,RT=DATA;RT:A4\nDEFN 2 ST=RECD,RT=DATA;X:F10.2\n",
        "a.dfn");
    // Taken from the RT:A4 field in the first DATA line together with that line's RT=DATA.
    EXPECT_EQ(definition.dataRecordType, "DATA");
    EXPECT_TRUE(definition.IsOtherRecord("COMM survey flown in 1985"));
    // Leading blanks and case are ignored when the first word is compared with the other record
    // types.
    EXPECT_TRUE(definition.IsOtherRecord("  comm lower case"));
    EXPECT_FALSE(definition.IsOtherRecord("DATA    12.5"));
    // A record that starts with a number carries no type word and must pass as data, even in a
    // definition whose data type is named.
    EXPECT_FALSE(definition.IsOtherRecord("   540024.19"));
}

struct FaultCase {
    const char* name;
    const char* text;
    const char* message;
};

const FaultCase kFaults[] = {
    {"NoSemicolon", "DEFN 1 ST=RECD,RT= X:F10.2\n",
     "a.dfn, line 1: a DEFN line without \";\" before its channel"},
    {"NoFormat", "\nDEFN 1 ST=RECD,RT=;X\n", "a.dfn, line 2: channel 'X' without a format"},
    {"NoName", "DEFN 1 ST=RECD,RT=;:F10.2\n", "a.dfn, line 1: a channel without a name"},
    {"UnknownLetter", "DEFN 1 ST=RECD,RT=;X:Q10\n",
     "a.dfn, line 1: format 'Q10' is not of A, I, F, E or D"},
    {"NoWidth", "DEFN 1 ST=RECD,RT=;X:F\n", "a.dfn, line 1: format 'F' without a width"},
    {"ZeroWidth", "DEFN 1 ST=RECD,RT=;X:F0.2\n", "a.dfn, line 1: format 'F0.2' without a width"},
    {"BadDecimals", "DEFN 1 ST=RECD,RT=;X:F10.x\n",
     "a.dfn, line 1: format 'F10.x' with unreadable decimals"},
    {"TrailingText", "DEFN 1 ST=RECD,RT=;X:F10.2x\n",
     "a.dfn, line 1: format 'F10.2x' is not a format such as F10.2"},
    {"HugeWidth", "DEFN 1 ST=RECD,RT=;X:F99999999999999999999\n",
     "a.dfn, line 1: format 'F99999999999999999999' without a width"},
    {"WiderThanARecord", "DEFN 1 ST=RECD,RT=;X:4000000F1000\n",
     "a.dfn, line 1: format '4000000F1000' is wider than a record can be"},
    {"RecordTooWide", "DEFN 1 ST=RECD,RT=;X:1000F1000\nDEFN 2 ST=RECD,RT=;Y:1000F1000\n",
     "a.dfn, line 2: the record is wider than a record can be"},
    {"NullNotANumber", "DEFN 1 ST=RECD,RT=;X:F10.2:NULL=none\n",
     "a.dfn, line 1: NULL value 'none' of channel X is not a number"},
    {"NoDataChannel", "DEFN ST=RECD,RT=COMM;RT:A4;COMMENTS:A76\nDEFN 1 ST=RECD,RT=;END DEFN\n",
     "a.dfn: no data channel"},
    {"Empty", "", "a.dfn: no data channel"},
};

class Gdf2Faults : public testing::TestWithParam<FaultCase> {};

TEST_P(Gdf2Faults, RefusesWithTheLine) {
    EXPECT_EQ(ErrorMessageOf([&] { ReadGdf2Definition(GetParam().text, "a.dfn"); }),
              GetParam().message);
}

INSTANTIATE_TEST_SUITE_P(Files, Gdf2Faults, testing::ValuesIn(kFaults),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Gdf2Definition, AppendsAChannelAfterTheLastKeepingEveryOtherByte) {
    const std::string dfn = ReadFileBytes(FixturePath("gdf2/Example_AeroMag_MuppetTown_2009.dfn"));
    // The new line takes the number after the last channel's, 18 after 17, and the END DEFN line
    // moves from 18 to 19 to make room.
    const std::string appended =
        AppendGdf2Channel(dfn, "LEVELLED:F12.3:UNIT=nT,NULL=-99999.000,NAME=levelled");
    // Must match the fixture byte for byte, bare line feed included; a checkout that converts line
    // ends would make the search below miss it.
    const std::string lastChannel =
        "DEFN 17 ST=RECORD,RT=DATA;DEM:f8.2:UNIT=METRES,NULL=-999.00,NAME=dtm\n";
    // The first byte after the last channel's line. Everything before it must come through
    // unchanged.
    const std::size_t at = dfn.find(lastChannel) + lastChannel.size();
    EXPECT_EQ(appended,
              dfn.substr(0, at) +
                  "DEFN 18 ST=RECORD,RT=DATA;LEVELLED:F12.3:UNIT=nT,NULL=-99999.000,NAME=levelled\n"
                  "DEFN 19 ST=RECD,RT=;END DEFN");  // as published, without a line break after it
    const Gdf2Definition before = ReadGdf2Definition(dfn, "a.dfn");
    const Gdf2Definition after = ReadGdf2Definition(appended, "a.dfn");
    ASSERT_EQ(after.channels.size(), before.channels.size() + 1);
    EXPECT_EQ(after.channels.back().name, "LEVELLED");
    // The new channel begins where the old record ended, so existing columns keep their offsets
    // and the record grows by just the 12 of F12.3.
    EXPECT_EQ(after.channels.back().offset, before.recordWidth);
    EXPECT_EQ(after.recordWidth, before.recordWidth + 12);
}

struct AppendCase {
    const char* name;
    const char* text;
    const char* appended;
};

// The new line copies the head of the last channel's line, not that of the END line:
// ST=RECORD,RT=DATA in the first case, with zero padding (009, 010, 011) and CRLF kept. An END
// DEFN behind the last channel moves behind the new one, as a channel after it would not be read.
// Unnumbered lines stay unnumbered. With repeated numbers the END line follows the new line, 1, 2,
// 3, rather than adding one to its own. A text without a final line break gets one before the new
// line and none after.
const AppendCase kAppends[] = {
    {"JoinedNumbersKeepTheirWidth",
     "DEFN   ST=RECORD,RT=COMM;RT:A4;COMMENTS:A80\r\nDEFN009ST=RECORD,RT=DATA;M:f11.3\r\n"
     "DEFN010ST=RECD,RT=;END DEFN\r\n",
     "DEFN   ST=RECORD,RT=COMM;RT:A4;COMMENTS:A80\r\nDEFN009ST=RECORD,RT=DATA;M:f11.3\r\n"
     "DEFN010ST=RECORD,RT=DATA;L:F9.2\r\nDEFN011ST=RECD,RT=;END DEFN\r\n"},
    {"EndAfterTheLastChannelMoves",
     "DEFN 1 ST=RECD,RT=;X:F10.2\nDEFN 2 ST=RECD,RT=;M:F9.1;END DEFN\n",
     "DEFN 1 ST=RECD,RT=;X:F10.2\nDEFN 2 ST=RECD,RT=;M:F9.1\nDEFN 3 ST=RECD,RT=;L:F9.2;END DEFN\n"},
    {"NoEndNoFinalBreak", "DEFN 1 ST=RECD,RT=;X:F10.2",
     "DEFN 1 ST=RECD,RT=;X:F10.2\nDEFN 2 ST=RECD,RT=;L:F9.2"},
    {"UnnumberedLines", "DEFN ST=RECD,RT=;X:F10.2\nDEFN ST=RECD,RT=;END DEFN\n",
     "DEFN ST=RECD,RT=;X:F10.2\nDEFN ST=RECD,RT=;L:F9.2\nDEFN ST=RECD,RT=;END DEFN\n"},
    {"RepeatedNumbersAfterTheEndLeftAlone",
     "DEFN1 ST=RECD,RT=;X:F10.2\nDEFN1 ST=RECD,RT=;END DEFN\nfree text\n",
     "DEFN1 ST=RECD,RT=;X:F10.2\nDEFN2 ST=RECD,RT=;L:F9.2\nDEFN3 ST=RECD,RT=;END DEFN\nfree "
     "text\n"},
};

class Gdf2Appends : public testing::TestWithParam<AppendCase> {};

TEST_P(Gdf2Appends, WritesTheNewLineAsTheLastChannelsIs) {
    const std::string appended = AppendGdf2Channel(GetParam().text, "L:F9.2");
    EXPECT_EQ(appended, GetParam().appended);
    // Reads the result back, which fails if the new line lands behind END DEFN, whatever the
    // expected text says.
    EXPECT_EQ(ReadGdf2Definition(appended, "a.dfn").channels.back().name, "L");
}

INSTANTIATE_TEST_SUITE_P(Files, Gdf2Appends, testing::ValuesIn(kAppends),
                         [](const auto& info) { return std::string(info.param.name); });

// The values of `record` by channel name.
std::vector<std::string> Split(const Gdf2Definition& definition, std::string_view record) {
    // Views are copied into strings before returning, because callers pass temporaries such as a
    // substr that is gone once their statement ends.
    std::vector<std::string_view> values;
    SplitGdf2Record(record, definition, values);
    // One value per channel holds for short records too, and an array channel counts as one value.
    EXPECT_EQ(values.size(), definition.channels.size());
    return std::vector<std::string>(values.begin(), values.end());
}

TEST(Gdf2Record, SplitsThePublishedRecordsByTheirWidths) {
    const Gdf2Definition definition = Fixture("Example_AeroMag_MuppetTown_2009.dfn");
    const std::string records =
        ReadFileBytes(FixturePath("gdf2/Example_AeroMag_MuppetTown_2009.dat"));
    const std::vector<std::string> first = Split(definition, records.substr(0, records.find('\n')));
    // The field is 5 wide and comes back without its padding blank.
    EXPECT_EQ(first[0], "0954");
    EXPECT_EQ(first[1], "10010");
    EXPECT_EQ(first[2], "1");
    EXPECT_EQ(first[3], "20091202");
    EXPECT_EQ(first[4], "8085.5");
    EXPECT_EQ(first[5], "540024.19");
    EXPECT_EQ(first[6], "6201024.00");
    EXPECT_EQ(first[8], "147.4351044");
    EXPECT_EQ(first[10], "58268.254");
    EXPECT_EQ(first[16], "265.71");

    // The last record of the file is cut short after its first channel, without a line break.
    const std::string last = records.substr(records.rfind('\n') + 1);
    // Guards the fixture: an editor that adds a final line break would leave this empty, and the
    // check of a cut record would then test nothing.
    ASSERT_EQ(last, "0954 ");
    const std::vector<std::string> cut = Split(definition, last);
    EXPECT_EQ(cut[0], "0954");
    // Channels past the end of the record come back empty instead of being dropped or refused.
    for (std::size_t i = 1; i < cut.size(); ++i) EXPECT_EQ(cut[i], "") << i;
}

TEST(Gdf2Record, SplitsTabsAndLeavesAnUndeclaredTrailingColumn) {
    const Gdf2Definition definition = ReadGdf2Definition(
        "DEFN 1 ST=RECD,RT=;LINE:A6\nDEFN 2 ST=RECD,RT=;X:F8.1\nDEFN 3 ST=RECD,RT=;EM:3F6.1\n"
        "DEFN 4 ST=RECD,RT=;M:F8.1\n",
        "a.dfn");
    // With tabs the declared widths do not apply and columns are counted instead. EM has a count
    // of 3, so it takes three columns and keeps the tabs between them in its one value. The
    // seventh column, 99, belongs to no channel and is left out, as is the carriage return.
    EXPECT_EQ(Split(definition, "L10\t12.5\t1.0\t2.0\t3.0\t-7.25\t99\r"),
              (std::vector<std::string>{"L10", "12.5", "1.0\t2.0\t3.0", "-7.25"}));
    EXPECT_EQ(Split(definition, "L10\t12.5"), (std::vector<std::string>{"L10", "12.5", "", ""}));
    // The same definition split by width: LINE at 0, X at 6, EM at 14 for 18 characters, M at 32,
    // and the record ends at 40, just where "extra" begins. Only the outer blanks of a value are
    // removed; those between the elements of EM stay.
    EXPECT_EQ(Split(definition, "L10     12.5   1.0   2.0   3.0   -7.25  extra"),
              (std::vector<std::string>{"L10", "12.5", "1.0   2.0   3.0", "-7.25"}));
}

}  // namespace
}  // namespace kraneol
