#include "desktop_open.h"

#include <QDesktopServices>
#include <QDir>

namespace tarvelo {

namespace {

DesktopOpener& CurrentOpener() {
    static DesktopOpener opener;
    return opener;
}

} // namespace

void SetDesktopOpener(DesktopOpener opener) { CurrentOpener() = std::move(opener); }

void OpenWithDesktop(const QUrl& url) {
    // Nobody waits for an answer: a missing file, a desktop without a browser
    // or mail program, or a throwing opener all end here without a word.
    try {
        if (const DesktopOpener& opener = CurrentOpener())
            opener(url);
        else
            QDesktopServices::openUrl(url);
    } catch (...) {
    }
}

QUrl HelpFileUrl() { return QUrl::fromLocalFile(QDir::current().absoluteFilePath("Kvelmo.chm")); }

} // namespace tarvelo
