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
    // staged there; a copy of it elsewhere does not.
    const QString buildTree = QDir(QStringLiteral(TARVELO_BUILD_TREE)).canonicalPath();
    const QString program = QDir(programDir).canonicalPath();
    if (!buildTree.isEmpty() && !program.isEmpty() &&
        (program == buildTree || program.startsWith(buildTree + QLatin1Char('/')))) {
        const QString staged =
            QDir(QStringLiteral(TARVELO_BUILD_TREE_HELP)).filePath(kHelpDocument);
        if (QFileInfo(staged).isFile())
            return QDir::cleanPath(staged);
    }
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
