#include "window_font.h"

#include <QStringList>

namespace kraneol {

QFont WindowFont() {
    QFont font;
    // After the original, the fallbacks go by how close they come to its 13-pixel line and its
    // narrow letters: the list items are 13 pixels high and the captions fill their buttons.
    font.setFamilies({QStringLiteral("MS Sans Serif"), QStringLiteral("Microsoft Sans Serif"),
                      QStringLiteral("DejaVu Sans Condensed"), QStringLiteral("Tahoma"),
                      QStringLiteral("DejaVu Sans"), QStringLiteral("Arial"),
                      QStringLiteral("Liberation Sans")});
    font.setStyleHint(QFont::SansSerif);
    font.setPointSize(8);
    return font;
}

}  // namespace kraneol
