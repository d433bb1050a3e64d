// The program: the forms are created in order (the main window loads its
// settings while it is built, the winding-parameters dialog copies the
// hidden fields from it), the event loop shows the main window, and at the
// end the forms are destroyed without saving.
#include "main_window.h"

#include "pages.h"

#include "about.h"
#include "command_line.h"
#include "param.h"
#include "qt_translations.h"
#include "version.h"

#include <QApplication>
#include <QLineEdit>
#include <QTimer>

#include <csignal>
#include <iostream>
#include <memory>

int main(int argc, char* argv[]) {
    // --help and --version answer without a display.
    if (tarvelo::AnswerCommandLine(argc, argv, std::cout))
        return 0;
    // Under a file size limit (ulimit -f) a write beyond it would end the
    // program, and every edit of the session with it; ignored, the write
    // fails and the save reports it like a full disk.
    std::signal(SIGXFSZ, SIG_IGN);
    QApplication app(argc, argv);
    tarvelo::InstallQtTranslations(app);
    // The window class (WM_CLASS) and the desktop entry launchers match the
    // window to; the accessibility bus names the program after it too.
    QGuiApplication::setApplicationName(QStringLiteral("tarvelo"));
    QGuiApplication::setApplicationVersion(QStringLiteral(TARVELO_VERSION));
    QGuiApplication::setDesktopFileName(QStringLiteral(TARVELO_APP_ID));

    auto mainForm = std::make_unique<TMainForm>(); // sets MainForm, then runs FormCreate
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
