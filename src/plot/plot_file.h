#pragma once

#include <QImage>
#include <filesystem>

#include "variation_plot_data.h"

namespace kraneol {

// The variation picture drawn on a white image of VariationPlotSize(data). Needs a
// QGuiApplication (for the fonts).
QImage VariationPlotImage(const VariationPlotData& data);

// Writes the variation picture to `path`: a PNG image when the name ends in ".png", an SVG
// drawing when it ends in ".svg" (any letter case), either at VariationPlotSize(data). Needs a
// QGuiApplication. Raises kraneol::Error with kNotAPictureName for any other name (nothing is
// written), "Cannot create file <full name>" when the file cannot be made and
// "Stream write error" when writing it fails.
void SaveVariationPlot(const VariationPlotData& data, const std::filesystem::path& path);

inline constexpr const char* kNotAPictureName =
    "Рисунок сохраняется только в файл PNG или SVG (.png, .svg): ";

}  // namespace kraneol
