// SPDX-License-Identifier: GPL-3.0-or-later
#include "modal_answers.h"

#include <QDialog>
#include <QMessageBox>
#include <QUrl>

namespace tarvelo {

Modals& ModalAnswers() {
    static Modals answers;
    return answers;
}

Modals Modals::Refusing(std::function<void(const QString& window)> unexpected) {
    Modals m;
    m.messageBox = [unexpected](QMessageBox& box) {
        unexpected(QStringLiteral("message box: ") + box.text());
    };
    m.openFile = [unexpected](QWidget*, const QString&) {
        unexpected(QStringLiteral("open dialog"));
        return QString();
    };
    m.saveFile = [unexpected](QWidget*, const QString&) {
        unexpected(QStringLiteral("save dialog"));
        return QString();
    };
    m.print = [unexpected](QPrinter&, QWidget*) {
        unexpected(QStringLiteral("print dialog"));
        return false;
    };
    m.openUrl = [unexpected](const QUrl& url) {
        unexpected(QStringLiteral("open URL ") + url.toString());
    };
    m.dialog = [unexpected](QDialog& dialog) {
        unexpected(QStringLiteral("dialog ") + dialog.objectName());
        return int(QDialog::Rejected);
    };
    return m;
}

} // namespace tarvelo
