#include "plot_file.h"

#include <QBuffer>
#include <QByteArray>
#include <QPainter>
#include <QSvgGenerator>
#include <algorithm>
#include <cctype>
#include <string>
#include <system_error>
#include <vector>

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

QImage PictureImage(QSize size, const PictureRenderer& render) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    render(painter, QRectF(image.rect()));
    painter.end();
    return image;
}

QByteArray PngBytes(QSize size, const PictureRenderer& render) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    PictureImage(size, render).save(&buffer, "PNG");
    return bytes;
}

QByteArray SvgBytes(QSize size, const QString& title, const PictureRenderer& render) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QSvgGenerator svg;
    svg.setOutputDevice(&buffer);
    svg.setSize(size);
    svg.setResolution(96);  // so that its physical size is that of the PNG on a usual screen
    svg.setViewBox(QRect(QPoint(0, 0), size));
    svg.setTitle(title);
    QPainter painter(&svg);
    render(painter, QRectF(QPointF(0, 0), size));
    painter.end();
    return bytes;
}

}  // namespace

QImage VariationPlotImage(const VariationPlotData& data) {
    return PictureImage(VariationPlotSize(data), [&](QPainter& painter, const QRectF& area) {
        RenderVariationPlot(painter, area, data);
    });
}

void SaveVariationPlot(const VariationPlotData& data, const std::filesystem::path& path,
                       const std::vector<KeptFile>& kept) {
    SavePicture(
        path, VariationPlotSize(data), VariationPlotTitle(),
        [&](QPainter& painter, const QRectF& area) { RenderVariationPlot(painter, area, data); },
        kept);
}

void SavePicture(const std::filesystem::path& path, QSize size, const QString& title,
                 const PictureRenderer& render, const std::vector<KeptFile>& kept) {
    const std::string extension = LowerExtension(path);
    if (extension != ".png" && extension != ".svg")
        throw Error(Translated("Message", kNotAPictureName) + PathText(path));
    CheckOutputTarget(path, kept);
    // Drawn in memory first, so that a file that cannot be made is told as such, not as a
    // picture that failed.
    const QByteArray bytes =
        extension == ".png" ? PngBytes(size, render) : SvgBytes(size, title, render);
    // Written beside the file and renamed over it, as a report is saved: a full disk leaves the
    // old picture, and a file some program holds open (the tables) is refused.
    FileReplacement replacement(path, FileReplacement::NewFile::Private);
    OsFile* file = &CreateBesideUserFile(replacement, path);
    try {
        file->WriteAt(0, bytes.constData(), static_cast<std::size_t>(bytes.size()));
        replacement.Commit();
    } catch (const DiskFullError&) {
        throw Error(StreamWriteErrorText(path, true));
    } catch (const Error&) {
        throw Error(StreamWriteErrorText(path, false));
    }
}

}  // namespace kraneol
