/*
 * Pins the exact wording of error messages: when a closing full stop is added, how a long quoted
 * text is shortened, what becomes of a NUL byte, and how a clean-up failure joins the first
 * message. Each test feeds literal inputs to one function and compares the whole result.
 */
#include "data/failure.h"

#include <gtest/gtest.h>

#include <string>

#include "dbf/dbf.h"

namespace kraneol {
namespace {

struct TextCase {
    std::string input;
    std::string expected;
};

TEST(ErrorBoxText, AddsAFullStopOnlyAfterACharacterAboveTheFullStop) {
    // The last byte decides, and it has to compare as unsigned: the Cyrillic text ends in byte
    // 0xBD, which as a signed char would be negative, fall below '.' and get no full stop.
    const TextCase cases[] = {
        {"'12 ' is not a valid integer value", "'12 ' is not a valid integer value."},
        {"'' is not a valid floating point value", "'' is not a valid floating point value."},
        {"Floating point overflow", "Floating point overflow."},
        {"Table is not open.", "Table is not open."},  // ends in "." itself
        {"ends in a blank ", "ends in a blank "},
        {"ends in a dash -", "ends in a dash -"},     // '-' is 0x2D, below '.'
        {"ends in a comma,", "ends in a comma,"},     // ',' is 0x2C
        {"ends in a slash /", "ends in a slash /."},  // '/' is 0x2F, above '.'
        {"count 42", "count 42."},
        {"quoted 'x'", "quoted 'x'"},           // the apostrophe is 0x27, below '.'
        {"Файл не найден", "Файл не найден."},  // UTF-8 bytes are above '.'
        {"", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.input);
        EXPECT_EQ(ErrorBoxText(c.input), c.expected);
    }
}

TEST(QuotedExcerpt, CutsLongTextsToTwoHundredCharactersWithAnEllipsis) {
    // Two hundred letters but 400 bytes, so a limit counted in bytes would already cut this text
    // at its hundredth letter.
    const std::string cyrillic200 = [] {
        std::string text;
        for (int i = 0; i < 200; ++i) text += "ж";
        return text;
    }();
    const TextCase cases[] = {
        {"", ""},
        {"short", "short"},
        {std::string(200, 'x'), std::string(200, 'x')},
        {std::string(201, 'x'), std::string(200, 'x') + "…"},
        {std::string(100000000, 'y'), std::string(200, 'y') + "…"},
        // Characters, not bytes: 200 two-byte letters stay whole, the 201st is cut.
        {cyrillic200, cyrillic200},
        {cyrillic200 + "ж", cyrillic200 + "…"},
    };
    // The label takes at most 20 bytes of the input, which keeps the hundred-million-character
    // case out of it.
    for (const auto& c : cases)
        EXPECT_EQ(QuotedExcerpt(c.input), c.expected) << c.input.substr(0, 20);
}

TEST(Error, NulByteDoesNotCutTheMessage) {
    // The literal is split because "\034" would be read as one octal escape instead of a NUL
    // followed by "34".
    constexpr char kMessage[] =
        "'12\0"
        "34' is not a valid integer value";
    // The explicit length carries the inner NUL into the string; the -1 drops only the literal's
    // own terminator.
    const Error error(std::string(kMessage, sizeof kMessage - 1));
    // what() is read up to its first NUL, so the tail is seen only because U+2400 stands in for
    // the byte.
    EXPECT_EQ(std::string(error.what()), "'12\u240034' is not a valid integer value");
}

TEST(WithCleanUpFailure, AddsTheCleanUpFailureAfterTheFirstMessage) {
    EXPECT_EQ(WithCleanUpFailure("Cannot write a: disk full", "Cannot open table b: gone"),
              "Cannot write a: disk full. Cannot open table b: gone");
    // A message that already ends in a full stop gets just the blank.
    EXPECT_EQ(WithCleanUpFailure("Ends with a stop.", "then"), "Ends with a stop. then");
}

// A full disk, or the same failure again, is told once.
TEST(WithCleanUpFailure, TellsAFullDiskAndARepeatOnce) {
    // Two full-disk failures count as one even when they name different files, a and b. If only
    // one of the two is a full disk, both are told, in the order they happened.
    const struct {
        const char* message;
        const char* cleanUp;
        const char* shown;
    } cases[] = {
        {"Cannot write a: the disk is full", "Cannot write a: the disk is full",
         "Cannot write a: the disk is full"},
        {"Cannot write a: the disk is full", "Cannot write b: the disk is full",
         "Cannot write a: the disk is full"},
        {"Cannot write a: injected fault", "Cannot write a: injected fault",
         "Cannot write a: injected fault"},
        {"Cannot write a: the disk is full", "Cannot open table b: gone",
         "Cannot write a: the disk is full. Cannot open table b: gone"},
        {"Cannot open table b: gone", "Cannot write a: the disk is full",
         "Cannot open table b: gone. Cannot write a: the disk is full"},
    };
    for (const auto& c : cases) EXPECT_EQ(WithCleanUpFailure(c.message, c.cleanUp), c.shown);
}

}  // namespace
}  // namespace kraneol
