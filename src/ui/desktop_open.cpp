#include "desktop_open.h"

#include "modal_answers.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>

namespace tarvelo {

namespace {

const QLatin1String kHelpDocument("index.html");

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

QUrl HelpFileUrl() {
    return QUrl::fromLocalFile(QDir::current().absoluteFilePath("Kvelmo.chm"));
}

QString InstalledHelpDocument(const QString& programDir) {
    return QDir::cleanPath(programDir + QLatin1Char('/') +
                           QStringLiteral(TARVELO_HELP_FROM_PROGRAM) + QLatin1Char('/') +
                           kHelpDocument);
}

QString FindHelpDocument(const QString& programDir) {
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
    return {};
}

QString FindHelpDocument() {
    return FindHelpDocument(QCoreApplication::applicationDirPath());
}

} // namespace tarvelo
