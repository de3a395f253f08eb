// Settings kept in a test's own folder: the application's QSettings (language, remembered
// dialog fields) are then read and written there, never in the user's.
#pragma once

#include <QSettings>
#include <QString>

namespace fixtures {

inline void KeepSettingsIn(const QString& folder) {
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, folder);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, folder);
}

}  // namespace fixtures
