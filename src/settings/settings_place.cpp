// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings_place.h"

#include "save_ini.h"

#include <QDir>
#include <QFileInfo>

namespace tarvelo {

QString UserConfigFolder(const QString& xdgConfigHome, const QString& home) {
    // A relative XDG_CONFIG_HOME is not valid and is ignored.
    if (!xdgConfigHome.isEmpty() && QDir::isAbsolutePath(xdgConfigHome))
        return QDir::cleanPath(xdgConfigHome);
    return QDir::cleanPath(home + QStringLiteral("/.config"));
}

#ifdef _WIN32
// Windows keeps a program's settings under %APPDATA%, in a folder named
// after the program as it is written.
QString UserConfigFolder() {
    const QString appData = QDir::fromNativeSeparators(qEnvironmentVariable("APPDATA"));
    if (!appData.isEmpty() && QDir::isAbsolutePath(appData))
        return QDir::cleanPath(appData);
    return QDir::cleanPath(QDir::homePath() + QStringLiteral("/AppData/Roaming"));
}
const QLatin1String kUserSettingsFile("/Tarvelo/tarvelo.ini");
#else
QString UserConfigFolder() {
    return UserConfigFolder(qEnvironmentVariable("XDG_CONFIG_HOME"), QDir::homePath());
}
const QLatin1String kUserSettingsFile("/tarvelo/tarvelo.ini");
#endif

SettingsPlace StartSettingsPlace(const QString& programPath, const QString& installedMark,
                                 const QString& userConfigFolder) {
    const SettingsPlace user{userConfigFolder + kUserSettingsFile, true};
    const QFileInfo program(programPath);
    const QString folder = program.absolutePath();
    if (QFileInfo(folder + QLatin1Char('/') + installedMark).isFile())
        return user;
    // The file beside the program is replaced through a temporary file in
    // the same folder, so the folder itself must be writable.
    if (!QFileInfo(folder).isWritable())
        return user;
    return {WithIniExtension(program.absoluteFilePath()), false};
}

bool MakeFolderFor(const QString& file) {
    const QString folder = QFileInfo(file).absolutePath();
    if (QFileInfo(folder).isDir())
        return true;
    const QString parent = QFileInfo(folder).absolutePath();
    if (parent != folder && !MakeFolderFor(folder))
        return false;
    return QDir().mkdir(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner) ||
           QFileInfo(folder).isDir();
}

} // namespace tarvelo
