#pragma once

#include <QFont>
#include <QString>

namespace kraneol {

// The sans-serif font of the pictures, sized in pixels so that a picture looks the same whatever
// the screen's or the file's resolution.
inline QFont PlotFont(int pixelSize, bool bold = false) {
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    return font;
}

}  // namespace kraneol
