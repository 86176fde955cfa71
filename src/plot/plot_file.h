#pragma once

#include <QImage>
#include <filesystem>
#include <vector>

#include "data/text_language.h"
#include "variation_plot_data.h"

namespace kraneol {

// The variation picture drawn on a white image of VariationPlotSize(data). Needs a
// QGuiApplication (for the fonts).
QImage VariationPlotImage(const VariationPlotData& data);

// Writes the variation picture to `path`: a PNG image when the name ends in ".png", an SVG
// drawing when it ends in ".svg" (any letter case), either at VariationPlotSize(data). Needs a
// QGuiApplication. The picture is written beside the file and renamed over it, so that a failure
// leaves the file that was there. Raises kraneol::Error with kNotAPictureName for any other name
// (nothing is written), "Cannot create file <full name>" when the file cannot be made (a file a
// program holds open, such as a table, included) or is one of `ownTables` through any link, and
// "Stream write error" when writing it fails (with the file's name and "the disk is full" when
// it is).
void SaveVariationPlot(const VariationPlotData& data, const std::filesystem::path& path,
                       const std::vector<std::filesystem::path>& ownTables = {});

inline constexpr const char* kNotAPictureName =
    KRANEOL_TEXT("Message", "Рисунок сохраняется только в файл PNG или SVG (.png, .svg): ");

}  // namespace kraneol
