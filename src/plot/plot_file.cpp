#include "plot_file.h"

#include <QBuffer>
#include <QByteArray>
#include <QPainter>
#include <QSvgGenerator>
#include <algorithm>
#include <cctype>
#include <fstream>
#include <string>

#include "data/full_file_name.h"
#include "dbf/dbf.h"
#include "variation_plot.h"

namespace kraneol {
namespace {

std::string LowerExtension(const std::filesystem::path& path) {
    std::string extension = path.extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension;
}

QByteArray PngBytes(const VariationPlotData& data) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    VariationPlotImage(data).save(&buffer, "PNG");
    return bytes;
}

QByteArray SvgBytes(const VariationPlotData& data) {
    const QSize size = VariationPlotSize(data);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QSvgGenerator svg;
    svg.setOutputDevice(&buffer);
    svg.setSize(size);
    svg.setResolution(96);  // so that its physical size is that of the PNG on a usual screen
    svg.setViewBox(QRect(QPoint(0, 0), size));
    svg.setTitle(VariationPlotTitle());
    QPainter painter(&svg);
    RenderVariationPlot(painter, QRectF(QPointF(0, 0), size), data);
    painter.end();
    return bytes;
}

}  // namespace

QImage VariationPlotImage(const VariationPlotData& data) {
    QImage image(VariationPlotSize(data), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    RenderVariationPlot(painter, QRectF(image.rect()), data);
    painter.end();
    return image;
}

void SaveVariationPlot(const VariationPlotData& data, const std::filesystem::path& path) {
    const std::string extension = LowerExtension(path);
    if (extension != ".png" && extension != ".svg") throw Error(kNotAPictureName + PathText(path));
    // Drawn in memory first, so that a file that cannot be made is told as such, not as a
    // picture that failed.
    const QByteArray bytes = extension == ".png" ? PngBytes(data) : SvgBytes(data);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out.is_open()) throw Error("Cannot create file " + FullFileName(path));
    out.write(bytes.constData(), bytes.size());
    out.close();
    if (out.fail()) throw Error("Stream write error");
}

}  // namespace kraneol
