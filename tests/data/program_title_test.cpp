#include "data/program_title.h"

#include <gtest/gtest.h>

#include <string>

namespace kraneol {
namespace {

struct TextCase {
    std::string input;
    std::string expected;
};

TEST(ProgramTitle, TakesTheFileNameUpToTheFirstDotWithLaterLettersLowered) {
    const TextCase cases[] = {
        {"/usr/bin/KRANEOL.exe", "Kraneol"},
        {"C:\\Program Files\\Kelmaro\\KRANEOL.EXE", "Kraneol"},
        {"D:/mixed\\dirs.d/MagCorr.v2.exe", "Magcorr"},  // the dot in a folder does not count
        {"/usr/local/bin/kraneol", "kraneol"},           // the first letter keeps its case
        {"./build/src/batch/kraneol-batch", "kraneol-batch"},
        {"ABC_DEF9", "Abc_def9"},
        {"/opt/Кранеол.exe", "Кранеол"},  // non-ASCII bytes are left whole
        {".hidden", ""},
        {"/usr/bin/", ""},
        {"", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.input);
        EXPECT_EQ(ProgramTitle(c.input), c.expected);
    }
}

}  // namespace
}  // namespace kraneol
