#pragma once

#include <QSettings>
#include <memory>

namespace kraneol {

// The program's settings, where the windows and the boxes keep their choices: of the default
// format, which is the platform's own unless the tests chose a file of their own.
inline std::unique_ptr<QSettings> ProgramSettings() {
    return std::make_unique<QSettings>(QSettings::defaultFormat(), QSettings::UserScope,
                                       QStringLiteral("Kelmaro"), QStringLiteral("Kraneol"));
}

}  // namespace kraneol
