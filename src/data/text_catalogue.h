#pragma once

#include <cstddef>

namespace kraneol {

// One entry of a translation catalogue: the Russian `source` of `context` and its translation.
struct CatalogueEntry {
    const char* context;
    const char* source;
    const char* translation;
};

// The English catalogue, made at build time from translations/kraneol_en.ts: every finished
// entry, ordered by context and then by source, byte by byte.
extern const CatalogueEntry kEnglishCatalogue[];
extern const std::size_t kEnglishCatalogueSize;

}  // namespace kraneol
