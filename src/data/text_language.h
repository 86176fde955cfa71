#pragma once

#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

namespace kraneol {

// The language of what the program says: its windows, boxes and reports. Russian is the texts'
// own; English comes from translations/kraneol_en.ts. The dBASE files, their field names, the
// crossing lines that "Открыть..." and "Записать в БД" read and the decimal mark are the same in
// both.
enum class TextLanguage { Russian, English };

// The language of this process: Russian until a front end chooses another at its start.
TextLanguage CurrentTextLanguage();
void SetTextLanguage(TextLanguage language);

// Sets the language of the process for its lifetime and then puts back the one before.
class ScopedTextLanguage {
public:
    explicit ScopedTextLanguage(TextLanguage language) : before_(CurrentTextLanguage()) {
        SetTextLanguage(language);
    }
    ~ScopedTextLanguage() { SetTextLanguage(before_); }
    ScopedTextLanguage(const ScopedTextLanguage&) = delete;
    ScopedTextLanguage& operator=(const ScopedTextLanguage&) = delete;

private:
    TextLanguage before_;
};

// `source`, a Russian text of `context`, in the current language: `source` itself under Russian,
// its English entry under English (`source` itself when the catalogue has none). The texts are
// marked so that Qt's lupdate files them in the catalogue: a call with both texts literal, or a
// constant defined with KRANEOL_TEXT.
const char* Translated(const char* context, const char* source);

// Marks a constant's text as one of `context` for lupdate; the text stays as it is.
#define KRANEOL_TEXT(context, text) text

// `text` with "%1" .. "%9" replaced by the arguments in order, as QString::arg does, so that a
// translation may move the figures within its sentence.
std::string FilledText(std::string_view text, std::initializer_list<std::string_view> arguments);

// "ru" or "en", the value of the option --lang; none for any other.
std::optional<TextLanguage> LanguageOfOption(std::string_view value);

// The language the user's environment asks for. `variable` returns the value of an environment
// variable, or null when it is unset. The first of LANGUAGE, LC_ALL, LC_MESSAGES and LANG that is
// set and not empty decides (of LANGUAGE's list, its first entry): Russian for a Russian locale
// ("ru", "ru_RU.UTF-8") and for C and POSIX, English for any other; Russian when none is set.
TextLanguage LanguageOfEnvironment(const std::function<const char*(const char* name)>& variable);

}  // namespace kraneol
