// SPDX-License-Identifier: GPL-3.0-or-later
#include "desktop_open.h"

#include "modal_answers.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>

namespace tarvelo {

namespace {

const QLatin1String kHelpDocument("index.html");

// The help staged in the build tree that holds `programDir`: share/tarvelo/help
// beside the CMakeCache.txt of the nearest folder above that has one.
QString BuildTreeHelpDocument(const QString& programDir) {
    QDir dir(programDir);
    if (programDir.isEmpty() || !dir.exists())
        return {};
    dir.setPath(dir.canonicalPath());
    do {
        if (QFileInfo(dir.filePath(QStringLiteral("CMakeCache.txt"))).isFile()) {
            const QString staged = dir.filePath(QStringLiteral(TARVELO_STAGED_HELP) +
                                                QLatin1Char('/') + kHelpDocument);
            return QFileInfo(staged).isFile() ? QDir::cleanPath(staged) : QString();
        }
    } while (dir.cdUp());
    return {};
}

std::chrono::milliseconds g_openerWait{15000};

} // namespace

bool OpenWithDesktop(const QUrl& url) {
    // Nobody is told: a missing file, a desktop without a browser or mail
    // program, or a throwing opener all end here without a word.
    try {
        if (const auto& opener = ModalAnswers().openUrl) {
            opener(url);
            return true;
        }
        return QDesktopServices::openUrl(url);
    } catch (...) {
        return false;
    }
}

std::chrono::milliseconds OpenerWait() {
    return g_openerWait;
}

void SetOpenerWait(std::chrono::milliseconds wait) {
    g_openerWait = wait;
}

void OpenWithDesktop(const QUrl& url, QObject* context, std::function<void()> failed,
                     std::function<void()> slow) {
    // Qt hands the URL to the opener and forgets it, so an opener that
    // starts and then fails (no application for the file's type, a broken
    // browser) would go unnoticed; xdg-open says so in its exit status.
    const QString xdgOpen = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (ModalAnswers().openUrl || xdgOpen.isEmpty()) {
        if (!OpenWithDesktop(url))
            failed();
        return;
    }
    // Owned by the application: one still running when the program ends
    // (a browser started in the foreground) is ended with it, the browser
    // it started goes on.
    auto* opener = new QProcess(QCoreApplication::instance());
    opener->setProgram(xdgOpen);
    opener->setArguments({QString::fromUtf8(url.toEncoded())});
    opener->setStandardInputFile(QProcess::nullDevice());
    opener->setProcessChannelMode(QProcess::ForwardedChannels);
    QObject::connect(opener, &QProcess::finished, context,
                     [opener, failed](int status, QProcess::ExitStatus exit) {
                         opener->deleteLater();
                         if (exit != QProcess::NormalExit || status != 0)
                             failed();
                     });
    QObject::connect(opener, &QProcess::errorOccurred, context,
                     [opener, failed](QProcess::ProcessError error) {
                         if (error != QProcess::FailedToStart)
                             return; // a crash also ends in finished
                         opener->deleteLater();
                         failed();
                     });
    // An opener may never end (a broken one, or one that runs the browser in
    // the foreground): the user hears of it after a while instead of never.
    // The timer goes with the opener.
    if (slow) {
        auto* wait = new QTimer(opener);
        wait->setSingleShot(true);
        QObject::connect(wait, &QTimer::timeout, context, [opener, slow] {
            if (opener->state() != QProcess::NotRunning)
                slow();
        });
        wait->start(g_openerWait);
    }
    opener->start();
}

QUrl HelpFileUrl() {
    return QUrl::fromLocalFile(QDir::current().absoluteFilePath("Kvelmo.chm"));
}

QString InstalledHelpDocument(const QString& programDir) {
    return QDir::cleanPath(programDir + QLatin1Char('/') +
                           QStringLiteral(TARVELO_HELP_FROM_PROGRAM) + QLatin1Char('/') +
                           kHelpDocument);
}

QString FindHelpDocument(const QString& programDir) {
    return FindHelpDocument(programDir, QStringLiteral(TARVELO_CONFIGURED_HELP));
}

QString FindHelpDocument(const QString& programDir, const QString& configuredHelpDir) {
    const QString installed = InstalledHelpDocument(programDir);
    if (QFileInfo(installed).isFile())
        return installed;
    // A program of the build tree (the program, the tests) reads the help
    // staged there; a copy of it elsewhere does not. The build tree is the
    // nearest folder above the program with CMake's cache in it, so that no
    // path of the build machine is compiled into the program.
    const QString staged = BuildTreeHelpDocument(programDir);
    if (!staged.isEmpty())
        return staged;
    if (!configuredHelpDir.isEmpty()) {
        const QString configured = QDir(configuredHelpDir).filePath(kHelpDocument);
        if (QFileInfo(configured).isFile())
            return QDir::cleanPath(configured);
    }
    return {};
}

QString FindHelpDocument() {
    return FindHelpDocument(QCoreApplication::applicationDirPath());
}

} // namespace tarvelo
