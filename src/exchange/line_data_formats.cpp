/*
 * Keeps the one ordered list of line data layouts and answers from it which layout a file has, by
 * name or by first line, and what choosers and usage text show.
 */
#include <string>
#include <vector>

#include "line_data_format.h"

namespace kraneol {

// Each layout's unit gives its one instance.
const LineDataFormat& XyzLineDataFormat();
const LineDataFormat& CsvLineDataFormat();
const LineDataFormat& Gdf2LineDataFormat();

const std::vector<const LineDataFormat*>& LineDataFormats() {
    // Built on the first call and kept, so the pointers handed out stay comparable; the order also
    // decides which layout wins when several would accept a file.
    static const std::vector<const LineDataFormat*> formats = {
        &XyzLineDataFormat(),
        &CsvLineDataFormat(),
        &Gdf2LineDataFormat(),
    };
    return formats;
}

const LineDataFormat* FormatOfFileName(const std::filesystem::path& path) {
    for (const LineDataFormat* format : LineDataFormats())
        if (format->RecognisesFile(path)) return format;
    return nullptr;
}

const LineDataFormat* RecognisedFormat(std::string_view first) {
    for (const LineDataFormat* format : LineDataFormats())
        if (format->Recognises(first)) return format;
    return nullptr;
}

std::string LineDataFilePatterns(bool alsoOthers) {
    std::string own;
    std::string others;
    for (const LineDataFormat* format : LineDataFormats()) {
        const std::vector<std::string> suffixes = format->Suffixes();
        for (std::size_t k = 0; k < suffixes.size(); ++k) {
            // The first suffix is the layout's own, so {"xyz", "txt"} adds "*.xyz" to `own` and
            // "*.txt" to `others`.
            std::string& patterns = k == 0 ? own : others;
            patterns += (patterns.empty() ? "*." : " *.") + suffixes[k];
        }
    }
    // Without this return, an empty `others` would leave a trailing blank.
    if (!alsoOthers || others.empty()) return own;
    return own + " " + others;
}

std::string LineDataFormatsDescription() {
    const auto& formats = LineDataFormats();
    std::string text;
    for (std::size_t k = 0; k < formats.size(); ++k) {
        // With three layouts, k = 1 puts ", " and k = 2 puts " or ", giving "A, B or C".
        if (k > 0) text += k + 1 == formats.size() ? " or " : ", ";
        text += formats[k]->Description();
    }
    return text;
}

}  // namespace kraneol
