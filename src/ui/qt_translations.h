// Qt's own texts (the edits' context menu, the file and print dialogs, the
// buttons of message boxes) in Russian, like the rest of the window.
#pragma once

class QCoreApplication;
class QTranslator;

namespace tarvelo {

// Installs Qt's Russian translation from Qt's translations folder, whatever
// the user's locale: the whole interface is Russian. Call before the first
// widget is built. Returns the installed translator, owned by `app`, or
// nullptr when the translation is not installed (Qt's texts then stay in
// English).
QTranslator* InstallQtTranslations(QCoreApplication& app);

} // namespace tarvelo
