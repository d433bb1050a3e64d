// SPDX-License-Identifier: GPL-3.0-or-later
// Qt's own texts (the edits' context menu, the file and print dialogs, the
// buttons of message boxes) in Russian, like the rest of the window.
#pragma once

#include <QLocale>
#include <QString>
#include <QtGlobal>

class QCoreApplication;
class QFileDialog;
class QTranslator;

namespace tarvelo {

// Installs Qt's Russian translation from Qt's translations folder, whatever
// the user's locale: the whole interface is Russian. It also gives the few
// texts of the file dialogs that Debian's translation lacks ("Папка" for a
// folder's type). Call before the first widget is built. Returns the
// installed translator, owned by `app`, or nullptr when the translation is
// not installed (Qt's texts then stay in English).
QTranslator* InstallQtTranslations(QCoreApplication& app);

// A file's size as the file dialogs show it: bytes with the plural the count
// takes ("1 байт", "2 байта", "717 байт"), larger sizes in binary units with
// two decimals ("1,50 КиБ"), numbers in `locale`'s form.
QString RussianFileSize(qint64 bytes, const QLocale& locale = QLocale::system());

// Makes Qt's own file dialog write the sizes as RussianFileSize does; Qt
// writes them from its locale data, which has a single word for every count
// ("717 байты") and Latin unit names. A desktop's own dialog is left alone.
void UseRussianFileSizes(QFileDialog& dialog);

} // namespace tarvelo
