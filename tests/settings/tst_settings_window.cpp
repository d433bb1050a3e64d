// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's use of the settings file: start-up loading, the File
// menu's commands, closing, and a restart of the real program.
#include "main_window.h"
#include "pages.h"
#include "test_files.h"

#include "ini_file.h"
#include "pages.h"
#include "save_ini.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <memory>

using tarvelo::IniName;
using tarvelo::IniWriteError;
using tarvelo::SetIniName;

namespace {

// The file FormCreate loads: the program's path with ".ini".
QString besideProgram() {
    return QCoreApplication::applicationFilePath() + QStringLiteral(".ini");
}

QLineEdit* edit(const TMainForm& w, const char* name) {
    return w.findChild<QLineEdit*>(QString::fromLatin1(name));
}

const char* const kFormerLabels[] = {"WLabel", "ALabel", "LenLabel", "NLabel", "ReLabel", "DLabel"};

QStringList formerLabels(const TMainForm& w) {
    QStringList texts;
    for (const char* name : kFormerLabels)
        texts << w.findChild<QLabel*>(QString::fromLatin1(name))->text();
    return texts;
}

// Design-time inputs in the settings file's form, with bounds.
QByteArray settingsFile(const QMap<QByteArray, QByteArray>& changed = {}) {
    const char* const edits[][2] = {
        {"LInEdit", "5100"},     {"DiamInEdit", "1"}, {"AttInEdit", "1"},   {"REdit", "8"},
        {"IsoEdit", "0"},        {"PlotnEdit", "1"},  {"VitLEdit", "5100"}, {"VitAEdit", "18"},
        {"VitDiamEdit", "1"},    {"VitD2Edit", "36"}, {"AEdit", "18"},      {"TiEdit", "18"},
        {"D2Edit", "36"},        {"DiamEdit", "1"},   {"OdnVitEdit", "5"},  {"OdnDiamEdit", "4"},
        {"OdnLengthEdit", "10"},
    };
    QByteArray f = "[MainForm]\r\nTop=100\r\nLeft=100\r\nWidth=570\r\nHeight=402\r\n";
    for (const auto& e : edits)
        f += QByteArray("[") + e[0] + "]\r\nText=" + changed.value(e[0], e[1]) + "\r\n";
    return f;
}

// What a first save of the design-time inputs writes first, the window
// centred on a 1024 x 768 desktop. Pinned on purpose, not built from the page
// catalogue (tests/PINS.md): these are the file's exact bytes, which other
// copies of the program read; the pages added since follow them.
QByteArray designTimeListing() {
    const QByteArray want = "Caption=\xd7\xe5\xe3\xee \xe8\xe7\xe2\xee\xeb\xe8\xf2\xe5?\r\n";
    const QByteArray got = "Caption=\xd7\xf2\xee \xef\xee\xeb\xf3\xf7\xe8\xeb\xee\xf1\xfc:\r\n";
    return "[MainForm]\r\nTop=183\r\nLeft=227\r\nWidth=570\r\nHeight=402\r\n"
           "[GroupBox2]\r\n" +
           want +
           "[LInEdit]\r\nText=5100\r\n[DiamInEdit]\r\nText=1\r\n[AttInEdit]\r\nText=1\r\n"
           "[REdit]\r\nText=8\r\n[GroupBox1]\r\n" +
           got + "[IsoEdit]\r\nText=0\r\n[PlotnEdit]\r\nText=1\r\n[GroupBox3]\r\n" + want +
           "[VitLEdit]\r\nText=5100\r\n[VitAEdit]\r\nText=18\r\n[VitDiamEdit]\r\nText=1\r\n"
           "[VitD2Edit]\r\nText=36\r\n[GroupBox6]\r\n" +
           got + "[GroupBox4]\r\n" + want +
           "[AEdit]\r\nText=18\r\n[TiEdit]\r\nText=18\r\n[D2Edit]\r\nText=36\r\n"
           "[DiamEdit]\r\nText=1\r\n[GroupBox5]\r\n" +
           got + "[GroupBox9]\r\n" + want +
           "[OdnVitEdit]\r\nText=5\r\n[OdnDiamEdit]\r\nText=4\r\n[OdnLengthEdit]\r\nText=10\r\n"
           "[GroupBox10]\r\n" +
           got;
}

// What the same first save writes after those bytes: the sections of the
// pages laid out from their catalogue entries, in catalogue order (their
// group boxes' captions, their edits' start texts, their choices' first
// options), taken from the catalogue.
QByteArray generatedListing() {
    const QByteArray given = "Caption=\xd7\xf2\xee \xe4\xe0\xed\xee?\r\n";
    const QByteArray got = "Caption=\xd7\xf2\xee \xef\xee\xeb\xf3\xf7\xe8\xeb\xee\xf1\xfc:\r\n";
    auto bytes = [](std::string_view text) { return QByteArray(text.data(), int(text.size())); };
    QByteArray out;
    for (const calc::PageInfo& page : calc::Pages()) {
        if (!calc::IsGenerated(page))
            continue;
        out += "[" + bytes(calc::ComponentName(page.id, calc::Part::InGroup)) + "]\r\n" + given;
        for (const calc::FieldInfo& f : page.fields)
            out += "[" + bytes(f.name) + "]\r\nText=" + bytes(f.startText) + "\r\n";
        for (const calc::ChoiceInfo& c : page.choices)
            out += "[" + bytes(c.name) + "]\r\nItemIndex=0\r\n";
        out += "[" + bytes(calc::ComponentName(page.id, calc::Part::OutGroup)) + "]\r\n" + got;
    }
    return out;
}

} // namespace

class TestSettingsWindow : public QObject {
    Q_OBJECT

private slots:
    void init() {
        // A message box is recorded, not shown; any other window the test
        // does not answer fails it.
        tarvelo::ModalAnswers() = tarvelo::Modals::Refusing([](const QString& window) {
            QFAIL(qPrintable(QStringLiteral("unexpected ") + window));
        });
        tarvelo::ModalAnswers().messageBox = [this](QMessageBox& box) { boxes_ << box.text(); };
        QVERIFY(dir_.isValid());
        QFile::remove(besideProgram());
        boxes_.clear();
    }

    void cleanup() {
        QFile::remove(besideProgram());
        QCOMPARE(boxes_, expectedBoxes_);
        expectedBoxes_.clear();
    }

    void startWithoutFileKeepsDesignTimeInputs() {
        TMainForm w;
        QCOMPARE(IniName(), besideProgram());
        QCOMPARE(edit(w, "LInEdit")->text(), QStringLiteral("5100"));
        QCOMPARE(edit(w, "IsoEdit")->text(), QStringLiteral("0"));
        QCOMPARE(edit(w, "PlotnEdit")->text(), QStringLiteral("1"));
        QVERIFY(!QFile::exists(besideProgram()));
    }

    void formerPageUsesPreviousWindingParameters() {
        QStringList withOld, withNew;
        {
            TMainForm ref;
            ref.CalcOptRazmF(edit(ref, "LInEdit"));
            withOld = formerLabels(ref);
            edit(ref, "IsoEdit")->setText("0.2");
            edit(ref, "PlotnEdit")->setText("1.5");
            ref.CalcOptRazmF(edit(ref, "LInEdit"));
            withNew = formerLabels(ref);
        }
        QVERIFY(withOld != withNew);

        writeAll(besideProgram(), settingsFile({{"IsoEdit", "0.2"}, {"PlotnEdit", "1.5"}}));
        TMainForm w;
        // Calculated at start with the insulation and density in place
        // before the load...
        QCOMPARE(formerLabels(w), withOld);
        // ...and with the loaded ones once recalculated.
        w.CalcOptRazmF(edit(w, "LInEdit"));
        QCOMPARE(formerLabels(w), withNew);
    }

    void openRunsEachCalculationOnceOrTwice_data() {
        QTest::addColumn<QByteArray>("edit");
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<int>("former");
        QTest::addColumn<int>("single");
        // Four former edits, three single-layer edits: one run each, one
        // more for an edit whose text changes.
        QTest::newRow("same texts") << QByteArray("LInEdit") << QByteArray("5100") << 4 << 3;
        QTest::newRow("former edit changed")
            << QByteArray("LInEdit") << QByteArray("4000") << 5 << 3;
        QTest::newRow("single-layer edit changed")
            << QByteArray("OdnVitEdit") << QByteArray("7") << 4 << 4;
    }

    void openRunsEachCalculationOnceOrTwice() {
        QFETCH(QByteArray, edit);
        QFETCH(QByteArray, value);
        QFETCH(int, former);
        QFETCH(int, single);
        const QString path = dir_.filePath("counted.ini");
        writeAll(path, settingsFile({{edit, value}}));
        TMainForm w;
        int formerRuns = 0, singleRuns = 0;
        w.onCaptionWritten = [&](std::string_view label, const std::string&) {
            formerRuns += label == "WLabel";
            singleRuns += label == "IndOdnosl";
        };
        tarvelo::ModalAnswers().openFile = [&](QWidget*, const QString&) { return path; };
        w.N9Click();
        QCOMPARE(formerRuns, former);
        QCOMPARE(singleRuns, single);
        QCOMPARE(::edit(w, edit.constData())->text(), QString::fromLatin1(value));
        QCOMPARE(IniName(), path);
    }

    void saveAsAddsIniExtension_data() {
        QTest::addColumn<QString>("typed");
        QTest::newRow("coil") << "coil";
        QTest::newRow("coil.txt") << "coil.txt";
        QTest::newRow("coil.ini") << "coil.ini";
    }

    void saveAsAddsIniExtension() {
        QFETCH(QString, typed);
        const QString saved = dir_.filePath("coil.ini");
        QFile::remove(saved);
        TMainForm w;
        QString filter;
        tarvelo::ModalAnswers().saveFile = [&](QWidget*, const QString& f) {
            filter = f;
            return dir_.filePath(typed);
        };
        edit(w, "REdit")->setText("12");
        w.N8Click();
        QCOMPARE(filter, QString::fromUtf8("Файлы Kvelmo (*.ini)"));
        QCOMPARE(IniName(), saved);
        QVERIFY(!QFile::exists(dir_.filePath(typed)) || typed == "coil.ini");
        const QByteArray bytes = readAll(saved);
        QVERIFY(bytes.startsWith("[MainForm]\r\nTop="));
        QVERIFY(bytes.contains("[REdit]\r\nText=12\r\n"));
        // The original pages' last section, then those of the pages added since.
        QVERIFY(bytes.endsWith(
            "[GroupBox10]\r\nCaption=\xd7\xf2\xee \xef\xee\xeb\xf3\xf7\xe8\xeb\xee\xf1\xfc:\r\n" +
            generatedListing()));
        QVERIFY(!QFile::exists(besideProgram()));
    }

    void cancelledDialogsChangeNothing() {
        TMainForm w;
        tarvelo::ModalAnswers().saveFile = [](QWidget*, const QString&) { return QString(); };
        tarvelo::ModalAnswers().openFile = [](QWidget*, const QString&) { return QString(); };
        w.N8Click();
        w.N9Click();
        QCOMPARE(IniName(), besideProgram());
        QVERIFY(!QFile::exists(besideProgram()));
        QCOMPARE(edit(w, "LInEdit")->text(), QStringLiteral("5100"));
    }

    void openedMissingFileBecomesTheOneSavedAtClosing() {
        const QByteArray beside = settingsFile();
        writeAll(besideProgram(), beside);
        const QString other = dir_.filePath("new.ini");
        QFile::remove(other);
        TMainForm w;
        tarvelo::ModalAnswers().openFile = [&](QWidget*, const QString&) { return other; };
        w.N9Click();
        for (const char* name : {"LInEdit", "REdit", "IsoEdit", "PlotnEdit", "OdnLengthEdit"})
            QCOMPARE(edit(w, name)->text(), QStringLiteral("-1"));
        w.show();
        QVERIFY(w.close());
        QVERIFY(readAll(other).contains("[LInEdit]\r\nText=-1\r\n"));
        QCOMPARE(readAll(besideProgram()), beside);
    }

    void unwritableFileAtSaveAndAtClosing() {
        // A folder where the file should be stops even root.
        const QString blocked = dir_.filePath("blocked.ini");
        QVERIFY(QDir().mkpath(blocked));
        TMainForm w;
        tarvelo::ModalAnswers().saveFile = [&](QWidget*, const QString&) {
            return dir_.filePath("blocked");
        };
        try {
            w.N8Click();
            QFAIL("no error");
        } catch (const IniWriteError& e) {
            QCOMPARE(QString::fromUtf8(e.what()), "Unable to write to " + blocked);
        }
        QCOMPARE(IniName(), blocked);
        QVERIFY_THROWS_EXCEPTION(IniWriteError, w.N7Click());

        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QVERIFY(!w.close());
        QVERIFY(w.isVisible());
        expectedBoxes_ << "Unable to write to " + blocked + ".";
        QCOMPARE(QDir(blocked).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList());
        QVERIFY(QDir(blocked).removeRecursively());
    }

    // A UTF-8 file may hold what Windows-1251 cannot: closing asks first,
    // naming each field by its caption. «Вернуться» keeps the window open
    // and writes nothing; «Сохранить и закрыть» saves with "?" and closes,
    // with no second message.
    void closingAsksWhenFieldsWouldLoseCharacters() {
        QByteArray utf8 = "\xef\xbb\xbf" + settingsFile();
        utf8.replace("[OdnLengthEdit]\r\nText=10\r\n",
                     "[OdnLengthEdit]\r\nText=10\xe2\x9c\x93\r\n"); // 10✓
        writeAll(besideProgram(), utf8);
        TMainForm w;
        QCOMPARE(edit(w, "OdnLengthEdit")->text(), QString::fromUtf8("10✓"));
        const QString asked =
            QString::fromUtf8("Символы, которых нет в кодировке Windows-1251, будут записаны "
                              "в файл настроек как «?». Поля:\nДлина, L [мм]: «10✓»");
        QList<QMessageBox::Icon> icons;
        QString choose = QStringLiteral("Вернуться");
        tarvelo::ModalAnswers().messageBox = [&](QMessageBox& box) {
            boxes_ << box.text();
            icons << box.icon();
            for (QAbstractButton* b : box.buttons())
                if (b->text() == choose)
                    b->click();
        };
        w.show();
        QVERIFY(!w.close());
        QVERIFY(w.isVisible());
        QCOMPARE(readAll(besideProgram()), utf8);
        expectedBoxes_ << asked;

        choose = QStringLiteral("Сохранить и закрыть");
        QVERIFY(w.close());
        QCOMPARE(icons, (QList<QMessageBox::Icon>{QMessageBox::Warning, QMessageBox::Warning}));
        expectedBoxes_ << asked;
        const QByteArray saved = readAll(besideProgram());
        QVERIFY(!saved.startsWith("\xef\xbb\xbf"));
        QVERIFY(saved.contains("[OdnLengthEdit]\r\nText=10?\r\n"));
    }

    // The question's keys: Enter (its default button) and Escape both go
    // back to the window and write nothing; only «Сохранить и закрыть»,
    // chosen, loses the characters.
    void closingQuestionKeysGoBack_data() {
        QTest::addColumn<bool>("escape");
        QTest::newRow("Enter") << false;
        QTest::newRow("Escape") << true;
    }
    void closingQuestionKeysGoBack() {
        QFETCH(bool, escape);
        QByteArray utf8 = "\xef\xbb\xbf" + settingsFile();
        utf8.replace("[VitLEdit]\r\nText=", "[VitLEdit]\r\nText=\xce\xa9"); // Ω
        writeAll(besideProgram(), utf8);
        TMainForm w;
        QString pressed;
        tarvelo::ModalAnswers().messageBox = [&](QMessageBox& box) {
            boxes_ << box.text();
            QAbstractButton* key =
                escape ? box.escapeButton() : static_cast<QAbstractButton*>(box.defaultButton());
            if (key) {
                pressed = key->text();
                key->click();
            }
        };
        w.show();
        QVERIFY(!w.close());
        QCOMPARE(pressed, QStringLiteral("Вернуться"));
        QVERIFY(w.isVisible());
        QCOMPARE(readAll(besideProgram()), utf8);
        expectedBoxes_ << QString::fromUtf8("Символы, которых нет в кодировке Windows-1251, будут "
                                            "записаны в файл настроек как «?». Поля:\n"
                                            "Требуемая индуктивность, [мкГн]: «Ω5100»");
        tarvelo::ModalAnswers().messageBox = [&](QMessageBox& box) {
            for (QAbstractButton* b : box.buttons())
                if (b->text() == QStringLiteral("Сохранить и закрыть"))
                    b->click();
        };
        QVERIFY(w.close());
    }

    // «Сохранить» says after the save which fields lost what, by caption.
    void savingSaysWhichFieldLostCharacters() {
        QByteArray utf8 = "\xef\xbb\xbf" + settingsFile();
        utf8.replace("[VitLEdit]\r\nText=", "[VitLEdit]\r\nText=\xce\xa9"); // Ω
        writeAll(besideProgram(), utf8);
        TMainForm w;
        tarvelo::ModalAnswers().messageBox = [&](QMessageBox& box) { boxes_ << box.text(); };
        w.N7Click();
        const QString text = edit(w, "VitLEdit")->text();
        expectedBoxes_ << QString::fromUtf8("Символы, которых нет в кодировке Windows-1251, "
                                            "записаны в файл настроек как «?». Поля:\n"
                                            "Требуемая индуктивность, [мкГн]: «") +
                              text + QString::fromUtf8("»");
    }

    // Lines of the user's own in a UTF-8 file, in a section the window does
    // not own, come back byte for byte, however the file was opened: even
    // characters Windows-1251 has no place for are not the window's to
    // convert.
    void foreignLinesOfAUtf8FileAreKept_data() {
        QTest::addColumn<QString>("how");
        QTest::newRow("at start") << "start";
        QTest::newRow("named on the command line") << "argument";
        QTest::newRow("Открыть") << "open";
    }
    void foreignLinesOfAUtf8FileAreKept() {
        QFETCH(QString, how);
        const QByteArray notes =
            "[Notes]\r\nau=J\xc3\xbcrgen M\xc3\xbcller\r\n"            // Jürgen Müller
            "ja=\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e\r\n"              // 日本語
            "sym=\xc2\xb5H \xc2\xb1\x35% \xe2\x89\xa4 3 \xce\xa9\r\n"; // µH ±5% ≤ 3 Ω
        const QString file = how == "start" ? besideProgram() : dir_.filePath("notes.ini");
        writeAll(file, "\xef\xbb\xbf" + settingsFile() + notes);
        TMainForm w;
        if (how == "argument") {
            w.openSettingsFile(file);
        } else if (how == "open") {
            tarvelo::ModalAnswers().openFile = [&](QWidget*, const QString&) { return file; };
            w.N9Click();
        }
        QCOMPARE(IniName(), file);
        QCOMPARE(edit(w, "LInEdit")->text(), QStringLiteral("5100"));
        w.show();
        QVERIFY(w.close());
        const QByteArray saved = readAll(file);
        QVERIFY2(saved.contains(notes), saved.constData());
        QVERIFY(saved.startsWith("[MainForm]\r\n"));
    }

    void restartReadsBackWhatClosingWrote() {
        // Offscreen windows cannot be closed from outside the program, so the
        // real program runs on a virtual X display with a window manager,
        // which closes it the way its close button does.
        for (const char* tool : {"Xvfb", "openbox", "wmctrl"}) {
            if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
                QSKIP(qPrintable(QStringLiteral("%1 is not installed").arg(tool)));
        }
        const QString program = dir_.filePath("tarvelo");
        QFile::remove(program);
        QVERIFY(QFile::copy(QStringLiteral(TARVELO_BINARY), program));
        const QString ini = dir_.filePath("tarvelo.ini");
        QFile::remove(ini);

        Display display;
        QVERIFY2(display.start(), "no virtual display");

        // First run: no file; closing writes the design-time inputs.
        QString problem = display.runAndClose(program);
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
        const QByteArray first = readAll(ini);
        // Centred on the 1024 x 768 desktop with its outer size 570 x 402.
        QCOMPARE(first, designTimeListing() + generatedListing());

        // Second run reads it back: a changed input and a section of its own
        // survive, and the window neither grows nor shrinks. The stored top
        // has no effect at start (the window opens centred), so closing
        // writes 183 again.
        QByteArray changed = first;
        changed.replace("[LInEdit]\r\nText=5100\r\n", "[LInEdit]\r\nText=4321\r\n");
        changed += "[Mine]\r\nk=v\r\n";
        QByteArray moved = changed;
        moved.replace("Top=183\r\n", "Top=5\r\n");
        writeAll(ini, moved);
        problem = display.runAndClose(program);
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
        QCOMPARE(readAll(ini), changed);
    }

private:
    // Xvfb and openbox for one test, ended by their own handles.
    class Display {
    public:
        ~Display() {
            for (QProcess* p : {&wm_, &server_}) {
                if (p->state() != QProcess::NotRunning) {
                    p->terminate();
                    if (!p->waitForFinished(3000))
                        p->kill();
                    p->waitForFinished(3000);
                }
            }
        }

        bool start() {
            // Xvfb picks a free display itself and writes its number to
            // the -displayfd descriptor once it accepts connections, so the
            // window manager started after that can open it. (The X socket
            // appears before the server answers on it.)
            server_.start("Xvfb", {"-displayfd", "1", "-screen", "0", "1024x768x24", "-nolisten",
                                   "tcp", "-noreset"});
            if (!server_.waitForStarted(5000))
                return false;
            QByteArray number;
            while (!number.endsWith('\n')) {
                if (!server_.waitForReadyRead(20000))
                    return false; // ended, or no number in 20 s
                number += server_.readAllStandardOutput();
            }
            const QString name = QStringLiteral(":") + QString::fromLatin1(number.trimmed());
            env_ = QProcessEnvironment::systemEnvironment();
            env_.insert("DISPLAY", name);
            env_.insert("QT_QPA_PLATFORM", "xcb");
            // libxkbcommon-x11 hands strndup a buffer without a final
            // NUL, which strict string checks take for an overflow.
            env_.insert("ASAN_OPTIONS", env_.value("ASAN_OPTIONS") + ":strict_string_checks=0");
            wm_.setProcessEnvironment(env_);
            wm_.start("openbox", {"--sm-disable"});
            return wm_.waitForStarted(5000) && waitFor([&] { return run("wmctrl", {"-m"}) == 0; });
        }

        // Starts the program, waits for its window to be shown and settle,
        // and closes it through the window manager. Empty when the program
        // then ended by itself, else what went wrong.
        QString runAndClose(const QString& program) {
            QProcess app;
            app.setProcessEnvironment(env_);
            app.setProcessChannelMode(QProcess::ForwardedChannels);
            app.start(program, {});
            if (!app.waitForStarted(5000))
                return QStringLiteral("the program did not start");
            const QString title = QStringLiteral("Tarvelo - 1.02 beta");
            QString problem;
            // A user closes a window that has stopped moving: the same
            // geometry on three looks in a row.
            QString last;
            int same = 0;
            const bool settled = waitFor([&] {
                QString geometry;
                for (const QString& line : output("wmctrl", {"-lG"}).split(u'\n')) {
                    if (line.contains(title))
                        geometry = line.section(u' ', 2, 6, QString::SectionSkipEmpty);
                }
                same = !geometry.isEmpty() && geometry == last ? same + 1 : 0;
                last = geometry;
                return same >= 3;
            });
            if (!settled)
                problem = "the window did not show and settle (last geometry: " + last + ")";
            else if (run("wmctrl", {"-c", title}) != 0)
                problem = QStringLiteral("wmctrl could not close the window");
            if (problem.isEmpty() && !app.waitForFinished(30000))
                problem = QStringLiteral("the program did not end after its window was closed");
            if (!problem.isEmpty()) {
                app.kill();
                app.waitForFinished(3000);
                return problem;
            }
            if (app.exitStatus() != QProcess::NormalExit || app.exitCode() != 0)
                return QStringLiteral("the program ended with %1").arg(app.exitCode());
            return {};
        }

    private:
        template <typename F> static bool waitFor(F condition) {
            for (int i = 0; i < 100; ++i) {
                if (condition())
                    return true;
                QThread::msleep(200);
            }
            return false;
        }

        // Runs a tool to its end (at most 5 s): its exit code, -2 when it
        // had to be killed, and what it printed.
        int run(const QString& tool, const QStringList& args, QString* printed = nullptr) const {
            QProcess p;
            p.setProcessEnvironment(env_);
            p.start(tool, args);
            if (!p.waitForFinished(5000)) {
                p.kill();
                p.waitForFinished(1000);
                return -2;
            }
            if (printed)
                *printed = QString::fromUtf8(p.readAllStandardOutput());
            return p.exitCode();
        }

        QString output(const QString& tool, const QStringList& args) const {
            QString printed;
            run(tool, args, &printed);
            return printed;
        }

        QProcessEnvironment env_;
        QProcess server_;
        QProcess wm_;
    };

    QTemporaryDir dir_;
    QStringList boxes_;
    QStringList expectedBoxes_;
};

QTEST_MAIN(TestSettingsWindow)
#include "tst_settings_window.moc"
