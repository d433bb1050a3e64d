// SPDX-License-Identifier: GPL-3.0-or-later
// Handing documents and links to the desktop: the help and the About box's
// links. Nothing is read back but whether the desktop took the target.
#pragma once

#include <QString>
#include <QUrl>

#include <chrono>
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
// with a failure status. An opener still running after OpenerWait() (one
// that hangs, or waits for the browser it started) makes `slow` run once;
// its failure, should it come later, still runs `failed`. Both run only
// while `context` exists. Asked through ModalAnswers().openUrl when it is
// set.
void OpenWithDesktop(const QUrl& url, QObject* context, std::function<void()> failed,
                     std::function<void()> slow = {});

// How long OpenWithDesktop waits for the desktop's opener before it runs
// `slow`: 15 seconds, which tests shorten.
std::chrono::milliseconds OpenerWait();
void SetOpenerWait(std::chrono::milliseconds wait);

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
