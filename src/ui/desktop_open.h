// Handing documents and links to the desktop: the help and the About box's
// links. Nothing is read back but whether the desktop took the target.
#pragma once

#include <QString>
#include <QUrl>

#include <functional>

class QObject;

namespace tarvelo {

// Opens `url` with the user's default application. Never reports a failure
// to the user; returns whether the desktop took the URL. Asked through
// ModalAnswers().openUrl when it is set.
bool OpenWithDesktop(const QUrl& url);

// Opens `url` with the user's default application and runs `failed` when
// that does not work: at once when the desktop has no opener or will not
// take the URL, or later, once the desktop's opener (xdg-open) has ended
// with a failure status. `failed` runs only while `context` exists. Asked
// through ModalAnswers().openUrl when it is set.
void OpenWithDesktop(const QUrl& url, QObject* context, std::function<void()> failed);

// "Kvelmo.chm" in the current working directory, where the help command
// looks for it (not the program's folder).
QUrl HelpFileUrl();

// The help document, index.html of the help folder: beside an installed
// program under ../share/tarvelo/help, in the build tree for a program that
// runs from there, and else in the help folder of the prefix the program was
// built for (share/tarvelo/help there), so that a copy of an installed
// program finds the installed help. Empty when there is none.
QString FindHelpDocument();
QString FindHelpDocument(const QString& programDir);
// The same with `configuredHelpDir` for the prefix's help folder ("" for none).
QString FindHelpDocument(const QString& programDir, const QString& configuredHelpDir);
// Where an installed program in `programDir` keeps its help (for the message
// that says it is missing).
QString InstalledHelpDocument(const QString& programDir);

} // namespace tarvelo
