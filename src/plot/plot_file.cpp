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

void SaveVariationPlot(const VariationPlotData& data, const std::filesystem::path& path,
                       const std::vector<std::filesystem::path>& ownTables) {
    const std::string extension = LowerExtension(path);
    if (extension != ".png" && extension != ".svg")
        throw Error(Translated("Message", kNotAPictureName) + PathText(path));
    for (const std::filesystem::path& table : ownTables) {
        std::error_code ec;
        // Through a symbolic or a hard link alike: the same file.
        if (std::filesystem::equivalent(path, table, ec))
            throw Error("Cannot create file " + FullFileName(path) +
                        ": it is one of the program's tables");
    }
    // Drawn in memory first, so that a file that cannot be made is told as such, not as a
    // picture that failed.
    const QByteArray bytes = extension == ".png" ? PngBytes(data) : SvgBytes(data);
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
