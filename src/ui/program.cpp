// SPDX-License-Identifier: GPL-3.0-or-later
// The program: the forms are created in order (the main window loads its
// settings while it is built, the winding-parameters dialog copies the
// hidden fields from it), the event loop shows the main window, and at the
// end the forms are destroyed without saving.
#include "main_window.h"

#include "pages.h"

#include "about.h"
#include "command_line.h"
#include "param.h"
#include "platform.h"
#include "qt_translations.h"
#include "version.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QTimer>

#include <cstdlib>
#include <cstring>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

namespace {

// Without a display Qt would end the program with an abort (and a core
// file); the window cannot open, so say so in one line and fail plainly.
[[noreturn]] void NoDisplay(const std::string& why) {
    std::cerr << "tarvelo: no display (DISPLAY or WAYLAND_DISPLAY) " << why
              << "; tarvelo-calc computes the same pages without one" << std::endl;
    std::_Exit(1);
}

bool Set(const char* variable) {
    const char* value = std::getenv(variable);
    return value && *value;
}

// A platform chosen on the command line or in QT_QPA_PLATFORM (offscreen,
// vnc...) may need no display.
bool PlatformChosen(int argc, char* argv[]) {
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "-platform") == 0 || std::strcmp(argv[i], "--platform") == 0)
            return true;
    return Set("QT_QPA_PLATFORM");
}

// While the application connects to the display, Qt's messages are held: a
// platform that cannot start ends in NoDisplay, naming the first of them, and
// those of one that did start are passed on as they came.
struct HeldMessage {
    QtMsgType type;
    QByteArray category;
    QString text;
};
QtMessageHandler g_qtHandler = nullptr;
std::vector<HeldMessage> g_held;

void HoldMessage(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (type == QtFatalMsg) {
        const QString first = g_held.empty() ? text : g_held.front().text;
        NoDisplay("could be opened (" + first.section(QLatin1Char('\n'), 0, 0).toStdString() + ")");
    }
    g_held.push_back({type, context.category, text});
}

} // namespace

int main(int argc, char* argv[]) {
    // --help and --version answer without a display.
    if (tarvelo::AnswerCommandLine(argc, argv, std::cout))
        return 0;
    // Under a file size limit (ulimit -f) a write beyond it would end the
    // program, and every edit of the session with it; ignored, the write
    // fails and the save reports it like a full disk.
    platform::SurviveFileSizeLimit();
    if (platform::DisplayNamedByEnvironment() && !PlatformChosen(argc, argv) && !Set("DISPLAY") &&
        !Set("WAYLAND_DISPLAY"))
        NoDisplay("is set");
    g_qtHandler = qInstallMessageHandler(HoldMessage);
    QApplication app(argc, argv);
    qInstallMessageHandler(g_qtHandler);
    for (const HeldMessage& m : g_held)
        g_qtHandler(m.type, QMessageLogContext(nullptr, 0, nullptr, m.category.constData()),
                    m.text);
    g_held.clear();
    // What Qt leaves of the command line names the settings file to open.
    std::string settingsFile;
    if (!tarvelo::SettingsFileArgument(argc, argv, settingsFile, std::cerr))
        return 64;
    // Qt names files in UTF-8 whatever the locale: a name that is no UTF-8
    // text (one made under a Windows-1251 locale) would be read as another
    // name, so the named file would never be read and closing would make a
    // third one. It is refused instead.
    if (const QByteArray bytes(settingsFile.c_str());
        !settingsFile.empty() && QFile::encodeName(QFile::decodeName(bytes)) != bytes) {
        std::cerr << "tarvelo: cannot open '" << settingsFile
                  << "': the name is not UTF-8 text, and Tarvelo names files in UTF-8 only\n";
        return 64;
    }
    tarvelo::InstallQtTranslations(app);
    // The window class (WM_CLASS) and the desktop entry launchers match the
    // window to; the accessibility bus names the program after it too.
    QGuiApplication::setApplicationName(QStringLiteral("tarvelo"));
    QGuiApplication::setApplicationVersion(QStringLiteral(TARVELO_VERSION));
    QGuiApplication::setDesktopFileName(QStringLiteral(TARVELO_APP_ID));

    auto mainForm = std::make_unique<TMainForm>(); // sets MainForm, then runs FormCreate
    // A file named on the command line is opened as "Открыть" opens it,
    // before the winding-parameters dialog copies the two hidden fields.
    if (!settingsFile.empty())
        tarvelo::Guarded([&] {
            mainForm->openSettingsFile(
                QFileInfo(QFile::decodeName(settingsFile.c_str())).absoluteFilePath());
        });
    // The dialog's OK recalculates pages; an error there is shown, not thrown
    // through the dialog's button.
    auto guarded = [](TMainForm::Handler handler) {
        return
            [handler](QObject* sender) { tarvelo::Guarded([&] { (MainForm->*handler)(sender); }); };
    };
    auto paramForm = std::make_unique<TParamForm>(
        mainForm.get(), mainForm->findChild<QLineEdit*>(QStringLiteral("IsoEdit")),
        mainForm->findChild<QLineEdit*>(QStringLiteral("PlotnEdit")),
        guarded(&TMainForm::CalcOptRazmF), guarded(&TMainForm::CalcIndF),
        [](char32_t key) { return MainForm->CheckKey(key); });
    ParamForm = paramForm.get();
    auto aboutForm = std::make_unique<TAboutForm>(mainForm.get());
    AboutForm = aboutForm.get();

    // Developer aid for the start-up benchmark: end as soon as the first
    // "Витки" results are written.
    if (qEnvironmentVariableIsSet("TARVELO_EXIT_AFTER_START")) {
        const std::string lastTurnsLabel(calc::FindPage("turns")->results.back().name);
        mainForm->onCaptionWritten = [lastTurnsLabel](std::string_view label, const std::string&) {
            if (label == lastTurnsLabel)
                QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
        };
    }

    mainForm->show();
    const int result = app.exec();

    AboutForm = nullptr;
    ParamForm = nullptr;
    aboutForm.reset();
    paramForm.reset();
    mainForm.reset();
    return result;
}
