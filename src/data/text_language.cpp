/*
 * Holds the process-wide language and looks up, fills in and selects texts by it. A front end can
 * derive the language from an option or the environment and store it with SetTextLanguage;
 * Translated reads it afresh on each call, so a change affects later lookups only.
 */
#include "text_language.h"

#include <algorithm>
#include <atomic>
#include <cstring>

#include "text_catalogue.h"

namespace kraneol {
namespace {

std::atomic<TextLanguage> currentLanguage{TextLanguage::Russian};

// Must order entries exactly as the catalogue is sorted, context first, or the binary search in
// Translated misses entries.
bool Before(const CatalogueEntry& entry, const char* context, const char* source) {
    const int byContext = std::strcmp(entry.context, context);
    return byContext != 0 ? byContext < 0 : std::strcmp(entry.source, source) < 0;
}

// A locale name or a language of LANGUAGE's list that keeps the texts Russian.
bool KeepsRussian(std::string_view name) {
    // Cuts the list first, then the locale's suffixes: "ru_RU.UTF-8:en" becomes "ru_RU.UTF-8",
    // then "ru".
    name = name.substr(0, name.find(':'));
    const std::string_view language = name.substr(0, name.find_first_of("_.@"));
    return language == "ru" || language == "C" || language == "POSIX";
}

}  // namespace

TextLanguage CurrentTextLanguage() { return currentLanguage.load(); }

void SetTextLanguage(TextLanguage language) { currentLanguage.store(language); }

const char* Translated(const char* context, const char* source) {
    if (CurrentTextLanguage() == TextLanguage::Russian) return source;
    const CatalogueEntry* end = kEnglishCatalogue + kEnglishCatalogueSize;
    const CatalogueEntry* found = std::partition_point(
        kEnglishCatalogue, end,
        [&](const CatalogueEntry& entry) { return Before(entry, context, source); });
    // The search yields the first entry not before the key, which may be the end or a different
    // text, so both strings are compared again.
    if (found != end && std::strcmp(found->context, context) == 0 &&
        std::strcmp(found->source, source) == 0)
        return found->translation;
    return source;
}

std::string FilledText(std::string_view text, std::initializer_list<std::string_view> arguments) {
    std::string filled;
    filled.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 1 < text.size() && text[i + 1] >= '1' && text[i + 1] <= '9') {
            const auto index = static_cast<std::size_t>(text[i + 1] - '1');
            // A marker without an argument stays in the text as written. Inserted arguments are
            // not scanned again, and only one digit is read: "%12" is "%1" followed by "2".
            if (index < arguments.size()) {
                filled += *(arguments.begin() + index);
                ++i;
                continue;
            }
        }
        filled += text[i];
    }
    return filled;
}

std::optional<TextLanguage> LanguageOfOption(std::string_view value) {
    if (value == "ru") return TextLanguage::Russian;
    if (value == "en") return TextLanguage::English;
    return std::nullopt;
}

TextLanguage LanguageOfEnvironment(const std::function<const char*(const char* name)>& variable) {
    for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = variable(name);
        if (value == nullptr || *value == '\0') continue;
        // The first non-empty variable settles it: LANGUAGE "en" gives English even if LANG is
        // "ru_RU.UTF-8".
        return KeepsRussian(value) ? TextLanguage::Russian : TextLanguage::English;
    }
    return TextLanguage::Russian;
}

}  // namespace kraneol
