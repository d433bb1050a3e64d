// Handing documents and links to the desktop: the help file and the About
// box's links. Nothing is read back; a failure to open stays silent.
#pragma once

#include <QUrl>

#include <functional>

namespace tarvelo {

using DesktopOpener = std::function<void(const QUrl&)>;

// Replaces the opener (tests record the URLs instead of launching programs);
// an empty opener restores the default, QDesktopServices::openUrl.
void SetDesktopOpener(DesktopOpener opener);

// Opens `url` with the user's default application. Never reports a failure.
void OpenWithDesktop(const QUrl& url);

// "Kvelmo.chm" in the current working directory, where the help command
// looks for it (not the program's folder).
QUrl HelpFileUrl();

} // namespace tarvelo
