// SPDX-License-Identifier: GPL-3.0-or-later
// The modal questions the program asks: its message boxes, the file dialogs
// of "Открыть" and "Сохранить как...", the print dialog and the desktop's
// opener of documents and links. Each is asked through ModalAnswers(); an
// empty member asks the user with the real window. Tests answer in advance by
// filling in members, and start every test from Modals::Refusing so that no
// answer outlives its test and an unexpected window fails instead of waiting.
#pragma once

#include <QString>

#include <functional>

class QDialog;
class QMessageBox;
class QPrinter;
class QUrl;
class QWidget;

namespace tarvelo {

struct Modals {
    // Shows the box modally (box.exec()).
    std::function<void(QMessageBox& box)> messageBox;
    // The chosen path, or an empty string when the user cancelled.
    std::function<QString(QWidget* parent, const QString& filter)> openFile;
    std::function<QString(QWidget* parent, const QString& filter)> saveFile;
    // Whether the user confirmed printing on `printer`.
    std::function<bool(QPrinter& printer, QWidget* parent)> print;
    // Opens a URL with the user's default application; throws when it cannot
    // (QDesktopServices::openUrl).
    std::function<void(const QUrl& url)> openUrl;
    // Shows one of the program's own dialogs (the solver's) modally, as
    // dialog.exec() would; returns QDialog::Accepted or Rejected.
    std::function<int(QDialog& dialog)> dialog;

    // Answers that tell `unexpected` which window came ("message box: TEXT",
    // "open dialog", "save dialog", "print dialog", "open URL", "dialog NAME") and cancel it.
    static Modals Refusing(std::function<void(const QString& window)> unexpected);
};

Modals& ModalAnswers();

} // namespace tarvelo
