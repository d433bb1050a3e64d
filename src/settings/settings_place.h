// SPDX-License-Identifier: GPL-3.0-or-later
// Which settings file the program reads at start and writes at closing.
//
// An installed program keeps it in the user's configuration folder,
// $XDG_CONFIG_HOME/tarvelo/tarvelo.ini (~/.config/tarvelo/tarvelo.ini when
// XDG_CONFIG_HOME is unset or not an absolute path). The program counts as
// installed when its desktop entry lies at `installedMark`, a path relative
// to the program's folder: ../share/applications/<id>.desktop beside bin/.
//
// A program anywhere else (its build tree, a folder it was copied into)
// keeps the file beside itself, its own path with ".ini" as extension, as
// long as the user can write that folder; otherwise it too uses the
// configuration folder.
//
// On Windows the configuration folder is %APPDATA% and the file
// %APPDATA%\Tarvelo\tarvelo.ini; the installer's mark is the uninstaller it
// writes beside the program.
#pragma once

#include <QString>

namespace tarvelo {

struct SettingsPlace {
    QString file;      // full path of the settings file
    bool inUserFolder; // whether it is the one in the configuration folder
};

// The user's configuration folder for the given $XDG_CONFIG_HOME and $HOME.
QString UserConfigFolder(const QString& xdgConfigHome, const QString& home);
// The same from this process's environment (on Windows: %APPDATA%).
QString UserConfigFolder();

SettingsPlace StartSettingsPlace(const QString& programPath, const QString& installedMark,
                                 const QString& userConfigFolder);

// Makes the folders on the way to `file` that do not exist yet, readable by
// the user alone. Returns whether the file's folder exists afterwards.
bool MakeFolderFor(const QString& file);

} // namespace tarvelo
