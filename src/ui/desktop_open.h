// Handing documents and links to the desktop: the help and the About box's
// links. Nothing is read back but whether the desktop took the target.
#pragma once

#include <QString>
#include <QUrl>

namespace tarvelo {

// Opens `url` with the user's default application. Never reports a failure
// to the user; returns whether the desktop took the URL. Asked through
// ModalAnswers().openUrl when it is set.
bool OpenWithDesktop(const QUrl& url);

// "Kvelmo.chm" in the current working directory, where the help command
// looks for it (not the program's folder).
QUrl HelpFileUrl();

// The help document, index.html of the help folder: beside an installed
// program under ../share/tarvelo/help, and in the build tree for a program
// that runs from there. Empty when there is none.
QString FindHelpDocument();
QString FindHelpDocument(const QString& programDir);
// Where an installed program in `programDir` keeps its help (for the message
// that says it is missing).
QString InstalledHelpDocument(const QString& programDir);

} // namespace tarvelo
