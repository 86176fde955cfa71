/*
 * Checks how the language of the program's texts is chosen and how texts are then looked up in it.
 * LanguageOfEnvironment gets its variables through a callback, so each case runs on a map of its
 * own and leaves the process environment alone. The translation tests switch the current language
 * with a ScopedTextLanguage inside a block and compare results while that object lives. The last
 * test walks the English catalogue itself, so new entries are covered without a new case.
 */
#include "data/text_language.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "data/text_catalogue.h"

namespace kraneol {
namespace {

struct EnvironmentCase {
    // Becomes the suffix of the test's name in the suite below, so it must be unique there and
    // made of letters, digits or underscores; a blank or a hyphen is rejected by GoogleTest.
    const char* what;
    std::map<std::string, std::string> variables;
    TextLanguage expected;
};

class LanguageOfEnvironmentTest : public ::testing::TestWithParam<EnvironmentCase> {};

TEST_P(LanguageOfEnvironmentTest, FirstSetVariableDecides) {
    const auto& variables = GetParam().variables;
    // Returns nullptr for a variable the case does not set, as getenv does. The pointer for a set
    // variable points into the map of the parameter, which outlives the call.
    const auto lookUp = [&](const char* name) -> const char* {
        const auto found = variables.find(name);
        return found == variables.end() ? nullptr : found->second.c_str();
    };
    EXPECT_EQ(LanguageOfEnvironment(lookUp), GetParam().expected);
}

constexpr auto kRu = TextLanguage::Russian;
constexpr auto kEn = TextLanguage::English;

// Each neighbouring pair is set to opposite languages, which fixes the order LANGUAGE, LC_ALL,
// LC_MESSAGES, LANG. With LC_ALL "C" and LANG "en_US.UTF-8" the result is Russian: "C" counts as a
// decision and the search does not go on to LANG. "rw_RW" guards against matching on the first
// letter alone.
INSTANTIATE_TEST_SUITE_P(
    Locales, LanguageOfEnvironmentTest,
    ::testing::Values(
        EnvironmentCase{"NothingSet", {}, kRu},
        EnvironmentCase{"RussianLang", {{"LANG", "ru_RU.UTF-8"}}, kRu},
        EnvironmentCase{"BareRussian", {{"LANG", "ru"}}, kRu},
        EnvironmentCase{"RussianOfUkraine", {{"LANG", "ru_UA.KOI8-U"}}, kRu},
        EnvironmentCase{"CLocale", {{"LANG", "C"}}, kRu},
        EnvironmentCase{"CUtf8", {{"LANG", "C.UTF-8"}}, kRu},
        EnvironmentCase{"Posix", {{"LANG", "POSIX"}}, kRu},
        EnvironmentCase{"EnglishLang", {{"LANG", "en_US.UTF-8"}}, kEn},
        EnvironmentCase{"GermanLang", {{"LANG", "de_DE.UTF-8"}}, kEn},
        EnvironmentCase{"NotRussianThoughStartingRu", {{"LANG", "rw_RW"}}, kEn},
        EnvironmentCase{"EmptyLanguageIsSkipped", {{"LANGUAGE", ""}, {"LANG", "en_GB"}}, kEn},
        EnvironmentCase{
            "LanguageBeforeLcAll", {{"LANGUAGE", "en"}, {"LC_ALL", "ru_RU.UTF-8"}}, kEn},
        EnvironmentCase{"LanguageListTakesItsFirst", {{"LANGUAGE", "ru:en"}}, kRu},
        EnvironmentCase{"LcAllBeforeLcMessages",
                        {{"LC_ALL", "ru_RU.UTF-8"}, {"LC_MESSAGES", "en_US.UTF-8"}},
                        kRu},
        EnvironmentCase{
            "LcMessagesBeforeLang", {{"LC_MESSAGES", "en_US.UTF-8"}, {"LANG", "ru_RU.UTF-8"}}, kEn},
        EnvironmentCase{"CLcAllOverEnglishLang", {{"LC_ALL", "C"}, {"LANG", "en_US.UTF-8"}}, kRu}),
    [](const auto& info) { return std::string(info.param.what); });

TEST(LanguageOfOptionTest, KnowsRuAndEnOnly) {
    EXPECT_EQ(LanguageOfOption("ru"), TextLanguage::Russian);
    EXPECT_EQ(LanguageOfOption("en"), TextLanguage::English);
    // The option is matched exactly: "EN" fails on case, and "ru_RU" is refused here although LANG
    // accepts a region after the language.
    for (const char* wrong : {"", "EN", "english", "de", "ru_RU"})
        EXPECT_EQ(LanguageOfOption(wrong), std::nullopt) << wrong;
}

TEST(FilledTextTest, ReplacesNumberedPlaceholdersInAnyOrder) {
    EXPECT_EQ(FilledText("%2 then %1", {"a", "b"}), "b then a");
    // A "%" not followed by a digit is plain text, so the one after "100" and the one after "%1"
    // both stay.
    EXPECT_EQ(FilledText("100% sure, %1%", {"x"}), "100% sure, x%");
    // A placeholder without its argument stays, and an argument's own "%1" is not filled again.
    EXPECT_EQ(FilledText("%1 %3", {"%1"}), "%1 %3");
}

TEST(TranslatedTest, RussianGivesTheSourceItselfAndEnglishItsEntry) {
    const char* source = "Часы";
    {
        const ScopedTextLanguage russian(TextLanguage::Russian);
        // Both sides are const char*, so this compares addresses: in Russian the caller gets its
        // own pointer back, not a copy. The "NoSuchContext" check below asks the same of a failed
        // look-up.
        EXPECT_EQ(Translated("Report", source), source);
    }
    {
        const ScopedTextLanguage english(TextLanguage::English);
        EXPECT_STREQ(Translated("Report", source), "Hours");
        // Another context, or a text the catalogue lacks, stays as it is.
        EXPECT_EQ(Translated("NoSuchContext", source), source);
        // Two separate literals need not share an address, so the contents are compared here.
        EXPECT_STREQ(Translated("Report", "нет такого текста"), "нет такого текста");
    }
    // Both scopes have closed, so the English one must have left nothing behind for later tests.
    EXPECT_EQ(CurrentTextLanguage(), TextLanguage::Russian);
}

TEST(TranslatedTest, EveryCatalogueEntryIsFoundUnderItsContext) {
    // The catalogue must be ordered as the look-up expects: a misordered table loses entries.
    const ScopedTextLanguage english(TextLanguage::English);
    // With an empty catalogue the loop would run zero times and the test would pass without
    // checking anything.
    ASSERT_GT(kEnglishCatalogueSize, 0u);
    for (std::size_t i = 0; i < kEnglishCatalogueSize; ++i) {
        const CatalogueEntry& entry = kEnglishCatalogue[i];
        // Also fails when two entries share context and source but differ in translation, since
        // one look-up can return just one of them.
        EXPECT_STREQ(Translated(entry.context, entry.source), entry.translation)
            << entry.context << " / " << entry.source;
    }
}

}  // namespace
}  // namespace kraneol
