#pragma once

#include <QImage>
#include <QSize>
#include <QString>
#include <filesystem>
#include <functional>
#include <vector>

#include "data/output_target.h"
#include "data/text_language.h"
#include "variation_plot_data.h"

class QPainter;
class QRectF;

namespace kraneol {

// Draws a picture into the given area of the painter.
using PictureRenderer = std::function<void(QPainter& painter, const QRectF& area)>;

// Writes the picture that `render` draws to `path`: a PNG image (on white) when the name ends in
// ".png", an SVG drawing titled `title` when it ends in ".svg" (any letter case), either of
// `size` pixels. Needs a QGuiApplication. The picture is written beside the file and renamed over
// it, so that a failure leaves the file that was there. Raises kraneol::Error with
// kNotAPictureName for any other name (nothing is written), "Cannot create file <full name>" when
// the file cannot be made (a file a program holds open, such as a table, included), "Cannot create
// file <full name>: it is <kept file>, <what>" when it is one of `kept` (CheckOutputTarget), and
// "Stream write error" when writing it fails (with the file's name and "the disk is full" when it
// is).
void SavePicture(const std::filesystem::path& path, QSize size, const QString& title,
                 const PictureRenderer& render, const std::vector<KeptFile>& kept = {});

// The variation picture drawn on a white image of VariationPlotSize(data). Needs a
// QGuiApplication (for the fonts).
QImage VariationPlotImage(const VariationPlotData& data);

// Writes the variation picture to `path` at VariationPlotSize(data), as SavePicture.
void SaveVariationPlot(const VariationPlotData& data, const std::filesystem::path& path,
                       const std::vector<KeptFile>& kept = {});

inline constexpr const char* kNotAPictureName =
    KRANEOL_TEXT("Message", "Рисунок сохраняется только в файл PNG или SVG (.png, .svg): ");

}  // namespace kraneol
