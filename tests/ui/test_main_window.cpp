// SPDX-License-Identifier: GPL-3.0-or-later
// The main window on the offscreen platform: its controls, the key filter,
// change and showing events, the error box and the two
// ways out. Every modal box and file dialog is answered through the
// window's hooks; one that nobody expected fails the test instead of
// blocking it.
#include "../edit_menu_check.h"
#include "../file_size_limit.h"
#include "../print/failing_printer.h"
#include "main_window.h"

#include "about.h"
#include "desktop_open.h"
#include "param.h"
#include "qt_translations.h"

#include "calculations.h"
#include "memory_page.h"
#include "numbers.h"
#include "pages.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QHeaderView>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QScreen>
#include <QSettings>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTranslator>
#include <QTreeView>

#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <stdexcept>

namespace {

// A required inductance whose turns the stepwise search needed minutes for.
const char* const kLargeInductance = "1e20";

struct Box {
    QMessageBox::Icon icon;
    QString title, text;
    int buttons;
    QWidget* parent = nullptr;
};

// The page a calculation belongs to, found from the first label it writes.
std::map<std::string, QString> FirstLabels() {
    std::map<std::string, QString> first;
    for (const calc::PageInfo& page : calc::Pages())
        first[std::string(page.results.front().name)] =
            QString::fromUtf8(page.id.data(), int(page.id.size()));
    return first;
}

std::string EngineTurns(const std::map<std::string, std::string>& edits) {
    calc::MemoryPage page(',');
    for (const auto& [name, text] : edits)
        page.setEditText(name, text);
    calc::WitCalc(page);
    return page.caption("WitLabel");
}

} // namespace

namespace {

// The components of the pages laid out from their catalogue entries, in the
// order the window makes them.
QStringList generatedNames() {
    auto qt = [](std::string_view name) {
        return QString::fromUtf8(name.data(), int(name.size()));
    };
    auto q = [](const std::string& name) { return QString::fromStdString(name); };
    std::map<std::string_view, int> pagesOfTab;
    for (const calc::PageInfo& page : calc::Pages())
        if (calc::IsGenerated(page))
            ++pagesOfTab[page.tab.id];
    std::set<std::string_view> tabsMade;
    QStringList names;
    for (const calc::PageInfo& page : calc::Pages()) {
        if (!calc::IsGenerated(page))
            continue;
        if (pagesOfTab[page.tab.id] > 1 && tabsMade.insert(page.tab.id).second)
            names << q(calc::ComponentName(page.tab.id, calc::Part::TabSheet))
                  << q(calc::ComponentName(page.tab.id, calc::Part::PageControl));
        names << q(calc::ComponentName(page.id, calc::Part::TabSheet));
        if (!page.drawing.empty())
            names << q(calc::ComponentName(page.id, calc::Part::Image));
        names << q(calc::ComponentName(page.id, calc::Part::InGroup));
        std::set<std::string_view> optionFields;
        for (const calc::ChoiceInfo& c : page.choices)
            for (const calc::OptionInfo& o : c.options)
                if (!o.field.empty())
                    optionFields.insert(o.field);
        for (const calc::FieldInfo& f : page.fields) {
            names << qt(f.name);
            if (!optionFields.count(f.name))
                names << q(calc::CaptionName(f.name));
        }
        for (const calc::ChoiceInfo& c : page.choices)
            if (!c.options.empty() && c.options.front().field.empty())
                names << q(calc::CaptionName(c.name));
        for (const calc::ChoiceInfo& c : page.choices) {
            for (const calc::OptionInfo& o : c.options)
                names << q(calc::RadioName(c, o));
            names << qt(c.name);
        }
        for (const calc::LabelInfo& l : page.results)
            names << qt(l.name);
        names << q(calc::ComponentName(page.id, calc::Part::OutGroup));
    }
    return names;
}

} // namespace

class TestMainWindow : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<TMainForm> form;
    std::unique_ptr<QTemporaryDir> dir;
    QStringList calculations;          // page ids, one per calculation that wrote results
    std::map<std::string, int> writes; // label -> times written
    std::vector<Box> boxes;
    std::vector<Box> expectedBoxes; // answered in order; anything more fails
    QStringList unexpected;

    template <class T> T* find(const char* name) const {
        T* w = form->findChild<T*>(QString::fromUtf8(name));
        if (!w)
            qFatal("no control %s", name);
        return w;
    }
    QString iniPath() const { return dir->filePath(QStringLiteral("settings.ini")); }

    void makeForm() {
        form.reset();
        form = std::make_unique<TMainForm>();
        calculations.clear();
        writes.clear();
        tarvelo::SetIniName(iniPath());
        const auto first = FirstLabels();
        form->onCaptionWritten = [this, first](std::string_view label, const std::string&) {
            const auto it = first.find(std::string(label));
            if (it != first.end())
                calculations << it->second;
            ++writes[std::string(label)];
        };
    }
    void showForm() {
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        QTRY_COMPARE(calculations, QStringList{QStringLiteral("turns")});
        calculations.clear();
        writes.clear();
    }

private slots:
    void initTestCase() {
        QStandardPaths::setTestModeEnabled(true); // Qt's own settings stay out of the user's
        // The program's own settings file would be loaded at creation.
        QFile::remove(QCoreApplication::applicationFilePath() + QStringLiteral(".ini"));
        QFile::remove(QCoreApplication::applicationDirPath() +
                      QStringLiteral("/test_main_window.ini"));
    }
    void init() {
        // A window the test does not answer is recorded and cancelled.
        tarvelo::ModalAnswers() =
            tarvelo::Modals::Refusing([this](const QString& window) { unexpected << window; });
        tarvelo::ModalAnswers().messageBox = [this](QMessageBox& box) {
            boxes.push_back({box.icon(), box.windowTitle(), box.text(), int(box.buttons().size()),
                             box.parentWidget()});
            if (boxes.size() > expectedBoxes.size())
                unexpected << QStringLiteral("message box: ") + box.text();
        };
        QLocale::setDefault(QLocale(QLocale::Russian));
        dir = std::make_unique<QTemporaryDir>();
        calculations.clear();
        writes.clear();
        boxes.clear();
        expectedBoxes.clear();
        unexpected.clear();
        makeForm();
    }
    void cleanup() {
        form.reset();
        QLocale::setDefault(QLocale::c());
        QCOMPARE(unexpected, QStringList());
    }

    void titleFollowsProgramName_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("title");
        QTest::newRow("plain") << "tarvelo"
                               << "tarvelo";
        QTest::newRow("upper case with extension") << "TARVELO.EXE"
                                                   << "Tarvelo";
        QTest::newRow("up to the first point") << "Coil.Calc.exe"
                                               << "Coil";
        QTest::newRow("mixed") << "tArVeLo"
                               << "tarvelo";
    }
    void titleFollowsProgramName() {
        QFETCH(QString, file);
        QFETCH(QString, title);
        QCOMPARE(tarvelo::ApplicationTitleFor(file), title);
    }

    void controlsAndComponentList() {
        QCOMPARE(form->objectName(), QStringLiteral("MainForm"));
        QCOMPARE(form->windowTitle(), QStringLiteral("Tarvelo - 1.02 beta"));
        // The original pages' components, pinned on purpose (tests/PINS.md):
        // these names in this order are the settings file's first sections
        // and the design's components. The pages laid out from their entries
        // follow, in the order their entries give.
        const QStringList order =
            QStringLiteral("Panel1 PageControl2 TabSheet5 PageControl1 TabSheet1 Image1 GroupBox2 "
                           "Label2 Label3 LInEdit "
                           "DiamRadioButton AttRadioButton DiamInEdit AttInEdit REdit GroupBox1 "
                           "WLabel ALabel LenLabel NLabel "
                           "ReLabel DLabel IsoEdit PlotnEdit TabSheet2 Image2 GroupBox3 Label7 "
                           "Label8 Label9 Label10 VitLEdit "
                           "VitAEdit VitDiamEdit VitD2Edit GroupBox6 WitLabel DiamLabel "
                           "VitlenLabel VitReLabel VitDLabel "
                           "TabSheet3 Image3 GroupBox4 Label1 Label4 Label5 Label6 AEdit TiEdit "
                           "D2Edit DiamEdit GroupBox5 "
                           "WiLabel LiLabel TabSheet6 Image5 GroupBox9 Label14 Label16 Label17 "
                           "OdnVitEdit OdnDiamEdit "
                           "OdnLengthEdit GroupBox10 IndOdnosl MainMenu1 N1 N9 N12 N7 N8 N15 N14 "
                           "N10 N11 N3 N4 N2 N13 N6 N5 "
                           "SaveDialog1 OpenDialog1 PrintDialog1")
                .split(QLatin1Char(' '));
        QStringList names;
        std::set<QString> edits, groups;
        for (const tarvelo::Component& c : form->components()) {
            names << c.name;
            QVERIFY2(c.object && c.object->objectName() == c.name, qPrintable(c.name));
            if (c.kind == tarvelo::ComponentKind::Edit) {
                edits.insert(c.name);
                QVERIFY(qobject_cast<QLineEdit*>(c.object));
                QVERIFY2(bool(c.handler), qPrintable(c.name));
            } else if (c.kind == tarvelo::ComponentKind::GroupBox) {
                groups.insert(c.name);
                QVERIFY(qobject_cast<QGroupBox*>(c.object));
            }
        }
        // The pages laid out from their entries come after, each named by
        // the catalogue's rule.
        QCOMPARE(names, order + generatedNames());
        // The edits are the catalogue's fields, and each page's result group
        // is a group box.
        auto qt = [](std::string_view name) {
            return QString::fromUtf8(name.data(), int(name.size()));
        };
        std::set<QString> fields;
        for (const calc::FieldInfo& f : calc::WindingFields())
            fields.insert(qt(f.name));
        for (const calc::PageInfo& page : calc::Pages()) {
            for (const calc::FieldInfo& f : page.fields)
                fields.insert(qt(f.name));
            QVERIFY2(groups.count(qt(page.resultGroup)), page.resultGroup.data());
        }
        QCOMPARE(edits, fields);

        // Start texts and result captions agree with the engine's catalogue.
        for (const calc::PageInfo& page : calc::Pages()) {
            for (const calc::FieldInfo& f : page.fields) {
                // A fraction in the window's separator.
                auto* edit = find<QLineEdit>(f.name.data());
                QCOMPARE(edit->text(), QString::fromStdString(calc::ChangeSeparator(
                                           std::string(f.startText), form->decimalSeparator())));
            }
            for (const calc::LabelInfo& l : page.results) {
                auto* label = find<QLabel>(l.name.data());
                QCOMPARE(label->text(),
                         QString::fromUtf8(l.startCaption.data(), int(l.startCaption.size())));
                QCOMPARE(label->textFormat(), Qt::PlainText);
            }
        }
        QVERIFY(find<QRadioButton>("DiamRadioButton")->isChecked());
        QVERIFY(!find<QRadioButton>("AttRadioButton")->isEnabled());
        QVERIFY(!find<QLineEdit>("AttInEdit")->isEnabled());
        QVERIFY(find<QLineEdit>("IsoEdit")->isHidden());
        QVERIFY(find<QLineEdit>("PlotnEdit")->isHidden());
        QCOMPARE(find<QLineEdit>("IsoEdit")->text(), QStringLiteral("0"));
        QCOMPARE(find<QLineEdit>("PlotnEdit")->text(), QStringLiteral("1"));

        auto* outer = find<QTabWidget>("PageControl2");
        auto* inner = find<QTabWidget>("PageControl1");
        QCOMPARE(outer->tabText(0), QStringLiteral("Многослойная"));
        QCOMPARE(outer->tabText(1), QStringLiteral("Однослойная"));
        QCOMPARE(inner->tabText(0), QStringLiteral("Каркас"));
        QCOMPARE(inner->tabText(1), QStringLiteral("Витки"));
        QCOMPARE(inner->tabText(2), QStringLiteral("Индуктивность"));
        QCOMPARE(outer->currentIndex(), 0);
        QCOMPARE(inner->currentWidget()->objectName(), QStringLiteral("TabSheet2"));

        // The menus and their items in order: caption (none for a separator)
        // and shortcut.
        struct Item {
            const char *name, *caption, *keys;
        };
        const std::vector<std::pair<const char*, std::vector<Item>>> menus = {
            {"N1",
             {{"N9", "Открыть", "Ctrl+O"},
              {"N12", "", ""},
              {"N7", "Сохранить", "Ctrl+S"},
              {"N8", "Сохранить как...", ""},
              {"N15", "", ""},
              {"N14", "Печать", "Ctrl+P"},
              {"N10", "", ""},
              {"N11", "Выход", ""}}},
            {"N3",
             {{"N4", "Параметры намотки", ""},
              {"", "", ""},
              {"SolveItem", "Подобрать…", "Ctrl+F"},
              {"CopyPageItem", "Копировать страницу", "Ctrl+Shift+C"}}},
            {"N2", {{"N13", "Файл помощи", "F1"}, {"N6", "", ""}, {"N5", "О программе", ""}}}};
        QStringList titles;
        for (const QAction* menu : form->menuBar()->actions())
            titles << menu->text();
        QCOMPARE(titles, (QStringList{QStringLiteral("Файл"), QStringLiteral("Опции"),
                                      QStringLiteral("Помощь")}));
        for (const auto& [menu, items] : menus) {
            const QList<QAction*> actions = find<QMenu>(menu)->actions();
            QCOMPARE(actions.size(), qsizetype(items.size()));
            for (std::size_t i = 0; i < items.size(); ++i) {
                const QAction* a = actions[qsizetype(i)];
                QCOMPARE(a->objectName(), QString::fromLatin1(items[i].name));
                QCOMPARE(a->isSeparator(), *items[i].caption == 0);
                QCOMPARE(a->text(), QString::fromUtf8(items[i].caption));
                QCOMPARE(a->shortcut(), QKeySequence(QString::fromLatin1(items[i].keys)));
            }
        }

        // Keyboard order of each page's input group.
        const std::vector<std::vector<const char*>> chains = {
            {"LInEdit", "DiamInEdit", "AttInEdit", "REdit", "DiamRadioButton", "AttRadioButton"},
            {"VitLEdit", "VitAEdit", "VitD2Edit", "VitDiamEdit"},
            {"AEdit", "TiEdit", "D2Edit", "DiamEdit"},
            {"OdnVitEdit", "OdnDiamEdit", "OdnLengthEdit"}};
        for (const auto& chain : chains) {
            for (std::size_t i = 0; i + 1 < chain.size(); ++i)
                QCOMPARE(find<QWidget>(chain[i])->nextInFocusChain(), find<QWidget>(chain[i + 1]));
        }
    }

    // Typed keys in REdit (start "8" selected away first).
    void keyFilter_data() {
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("expected");
        QTest::newRow("digits") << "123"
                                << "123";
        QTest::newRow("point becomes the comma") << "2.5"
                                                 << "2,5";
        QTest::newRow("comma stays") << "2,5"
                                     << "2,5";
        QTest::newRow("minus, letters, blank dropped") << "-1e 2x"
                                                       << "12";
    }
    void keyFilter() {
        QFETCH(QString, keys);
        QFETCH(QString, expected);
        auto* edit = find<QLineEdit>("REdit");
        edit->clear();
        writes.clear();
        QTest::keyClicks(edit, keys);
        QCOMPARE(edit->text(), expected);
        // Each accepted keystroke changed the text once and calculated once.
        QCOMPARE(writes["WLabel"], expected.size());
    }

    // Text an input method commits (ibus, compose sequences, on-screen
    // keyboards) comes as one event, not as key presses, and passes the same
    // filter; the preedit shown while composing is not part of the text.
    void inputMethodCommit_data() {
        QTest::addColumn<QString>("commit");
        QTest::addColumn<QString>("expected");
        QTest::newRow("digits") << "12"
                                << "12";
        QTest::newRow("point becomes the comma") << "2.5"
                                                 << "2,5";
        QTest::newRow("letters and minus dropped") << "-x1e2"
                                                   << "12";
        QTest::newRow("nothing left") << "abc"
                                      << "";
    }
    void inputMethodCommit() {
        QFETCH(QString, commit);
        QFETCH(QString, expected);
        auto* edit = find<QLineEdit>("REdit");
        edit->clear();
        writes.clear();
        QInputMethodEvent composing(QStringLiteral("x"), {});
        QCoreApplication::sendEvent(edit, &composing);
        QCOMPARE(edit->text(), QString());
        QInputMethodEvent committed;
        committed.setCommitString(commit);
        QCoreApplication::sendEvent(edit, &committed);
        QCOMPARE(edit->text(), expected);
        // One commit is one change of the text, and one calculation.
        QCOMPARE(writes["WLabel"], expected.isEmpty() ? 0 : 1);
    }

    // An input method may commit a text that replaces part of the edit's
    // (a correction, a reconversion): the range, counted from the cursor,
    // goes, and the filtered commit takes its place.
    void inputMethodCommitReplacingARange_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("cursor");
        QTest::addColumn<QString>("commit");
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("length");
        QTest::addColumn<QString>("expected");
        QTest::newRow("the digit before the cursor") << "123" << 3 << "4.5" << -1 << 1 << "124,5";
        QTest::newRow("two digits after the cursor") << "123" << 0 << "x9" << 0 << 2 << "93";
        QTest::newRow("in the middle") << "1234" << 2 << "7a" << -1 << 2 << "174";
        // a commit the filter leaves as it is goes to the edit unchanged
        QTest::newRow("nothing filtered") << "123" << 3 << "9" << -2 << 2 << "19";
    }
    void inputMethodCommitReplacingARange() {
        QFETCH(QString, text);
        QFETCH(int, cursor);
        QFETCH(QString, commit);
        QFETCH(int, start);
        QFETCH(int, length);
        QFETCH(QString, expected);
        auto* edit = find<QLineEdit>("REdit");
        edit->setText(text);
        edit->setCursorPosition(cursor);
        writes.clear();
        QInputMethodEvent committed;
        committed.setCommitString(commit, start, length);
        QCoreApplication::sendEvent(edit, &committed);
        QCOMPARE(edit->text(), expected);
        QCOMPARE(writes["WLabel"], 1);
    }

    void keysThatTypeNothingStillWork() {
        auto* edit = find<QLineEdit>("REdit");
        edit->clear();
        QTest::keyClicks(edit, QStringLiteral("123"));
        QTest::keyClick(edit, Qt::Key_Home);
        QTest::keyClick(edit, Qt::Key_Delete);
        QCOMPARE(edit->text(), QStringLiteral("23"));
        QTest::keyClick(edit, Qt::Key_End);
        QTest::keyClick(edit, Qt::Key_Left);
        QTest::keyClick(edit, Qt::Key_Backspace);
        QCOMPARE(edit->text(), QStringLiteral("3"));
        QTest::keyClick(edit, Qt::Key_Left);
        QTest::keyClick(edit, Qt::Key_Right, Qt::ShiftModifier);
        QTest::keyClick(edit, Qt::Key_9);
        QCOMPARE(edit->text(), QStringLiteral("9"));

        // Ctrl+V is dropped; the context menu's paste (QLineEdit::paste) is not.
        QGuiApplication::clipboard()->setText(QStringLiteral("45"));
        QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(edit->text(), QStringLiteral("9"));
        edit->paste();
        QCOMPARE(edit->text(), QStringLiteral("945"));

        // The clipboard keys the help gives: Shift+Insert pastes, Ctrl+Insert
        // copies, Shift+Delete cuts; Ctrl+C, Ctrl+X and Ctrl+A type control
        // characters and are dropped like Ctrl+V.
        QClipboard* clipboard = QGuiApplication::clipboard();
        edit->selectAll();
        clipboard->setText(QStringLiteral("7"));
        QTest::keyClick(edit, Qt::Key_C, Qt::ControlModifier);
        QTest::keyClick(edit, Qt::Key_X, Qt::ControlModifier);
        QCOMPARE(clipboard->text(), QStringLiteral("7"));
        QCOMPARE(edit->text(), QStringLiteral("945"));
        QTest::keyClick(edit, Qt::Key_Insert, Qt::ControlModifier);
        QCOMPARE(clipboard->text(), QStringLiteral("945"));
        QTest::keyClick(edit, Qt::Key_Home);
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        QVERIFY(!edit->hasSelectedText());
        QTest::keyClick(edit, Qt::Key_End, Qt::ShiftModifier);
        QTest::keyClick(edit, Qt::Key_Delete, Qt::ShiftModifier);
        QCOMPARE(edit->text(), QString());
        QCOMPARE(clipboard->text(), QStringLiteral("945"));
        QTest::keyClick(edit, Qt::Key_Insert, Qt::ShiftModifier);
        QTest::keyClick(edit, Qt::Key_Insert, Qt::ShiftModifier);
        QCOMPARE(edit->text(), QStringLiteral("945945"));
    }

    // The numeric edits' context menu names only keys the key filter lets
    // through, and each does what its item does.
    void editContextMenuNamesOnlyKeysThatWork() {
        showForm();
        for (const calc::PageInfo& page : calc::Pages()) {
            for (const calc::FieldInfo& field : page.fields) {
                auto* edit = find<QLineEdit>(std::string(field.name).c_str());
                const std::unique_ptr<QMenu> menu(tarvelo::NumericEditMenu(*edit));
                QCOMPARE(edit_menu_check::ShownKeys(*menu),
                         QStringList({"Alt+Backspace", "Alt+Shift+Backspace", "Shift+Del",
                                      "Ctrl+Ins", "Shift+Ins", "", ""}));
            }
        }
        auto* edit = find<QLineEdit>("VitAEdit"); // on the page shown at start
        edit->setFocus();
        edit_menu_check::KeysDoWhatTheItemsDo(*edit);
        if (QTest::currentTestFailed())
            return;
        // The page's own edits reach the solver from their menu too.
        edit_menu_check::RightClickShowsTheMenu(*edit, {QString(), QStringLiteral("Подобрать…")});
    }

    // Key presses carrying the text X11 gives them (QTest::keyClick attaches
    // none to most of these): Delete comes with "\x7f", Backspace with "\b",
    // Escape with "\x1b", Ctrl with a letter with its control character.
    // Each row starts on "125" with the cursor after the 1, and a 7 is typed
    // after the key, which shows where the cursor went and what is selected.
    void keysWithTheirPlatformText_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        const int none = Qt::NoModifier, ctrl = Qt::ControlModifier, pad = Qt::KeypadModifier;
        QTest::newRow("Delete") << int(Qt::Key_Delete) << none << "\x7f"
                                << "175";
        QTest::newRow("keypad Delete") << int(Qt::Key_Delete) << pad << "\x7f"
                                       << "175";
        QTest::newRow("Backspace") << int(Qt::Key_Backspace) << none << "\b"
                                   << "725";
        QTest::newRow("Ctrl+Backspace") << int(Qt::Key_Backspace) << ctrl << "\b"
                                        << "725";
        QTest::newRow("Ctrl+V dropped") << int(Qt::Key_V) << ctrl << "\x16"
                                        << "1725";
        QTest::newRow("Ctrl+A dropped") << int(Qt::Key_A) << ctrl << "\x01"
                                        << "1725";
        // Some platforms attach the plain letter to Ctrl+letter.
        QTest::newRow("Ctrl+V with its letter dropped") << int(Qt::Key_V) << ctrl << "v"
                                                        << "1725";
        QTest::newRow("Escape") << int(Qt::Key_Escape) << none << "\x1b"
                                << "1725";
        QTest::newRow("Return") << int(Qt::Key_Return) << none << "\r"
                                << "1725";
        QTest::newRow("keypad digit") << int(Qt::Key_4) << pad << "4"
                                      << "14725";
        QTest::newRow("keypad point") << int(Qt::Key_Period) << pad << "."
                                      << "1,725";
        QTest::newRow("keypad comma") << int(Qt::Key_Comma) << pad << ","
                                      << "1,725";
        QTest::newRow("letter") << int(Qt::Key_E) << none << "e"
                                << "1725";
    }
    void keysWithTheirPlatformText() {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(QString, text);
        QFETCH(QString, expected);
        auto* edit = find<QLineEdit>("REdit");
        edit->setText(QStringLiteral("125"));
        edit->setCursorPosition(1);
        QGuiApplication::clipboard()->setText(QStringLiteral("9"));
        auto press = [&](int k, Qt::KeyboardModifiers mods, const QString& t) {
            QKeyEvent down(QEvent::KeyPress, k, mods, t);
            QCoreApplication::sendEvent(edit, &down);
            QKeyEvent up(QEvent::KeyRelease, k, mods, t);
            QCoreApplication::sendEvent(edit, &up);
        };
        press(key, Qt::KeyboardModifiers(modifiers), text);
        press(Qt::Key_7, Qt::NoModifier, QStringLiteral("7"));
        QCOMPARE(edit->text(), expected);
    }

    // A click on a mode button runs its handler, also on the button that is
    // checked already (no toggle then). Nothing in the program enables the
    // attenuation button; the test does, to reach its handler.
    void modeButtonsRecalculateWhenClicked() {
        showForm();
        find<QTabWidget>("PageControl1")->setCurrentIndex(0);
        QTRY_COMPARE(calculations, QStringList{QStringLiteral("former")});
        calculations.clear();
        auto* diam = find<QRadioButton>("DiamRadioButton");
        auto* att = find<QRadioButton>("AttRadioButton");
        auto* diamEdit = find<QLineEdit>("DiamInEdit");
        auto* attEdit = find<QLineEdit>("AttInEdit");
        auto* turns = find<QLabel>("WLabel");

        // On the round mark: the button takes wider than its caption.
        auto click = [](QRadioButton* button) {
            QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2));
        };
        click(diam);
        QVERIFY(diam->isChecked());
        QCOMPARE(calculations, QStringList{QStringLiteral("former")});
        QVERIFY(diamEdit->isEnabled());
        QVERIFY(!attEdit->isEnabled());

        att->setEnabled(true);
        click(att);
        QVERIFY(att->isChecked());
        QCOMPARE(turns->text(), QStringLiteral("Число витков = 285,40"));
        QVERIFY(!diamEdit->isEnabled());
        QVERIFY(attEdit->isEnabled());

        click(diam);
        QCOMPARE(turns->text(), QStringLiteral("Число витков = 331,50"));
        QVERIFY(diamEdit->isEnabled());
        QVERIFY(!attEdit->isEnabled());
    }

    // The page handler writes the text back unchanged after every keystroke;
    // that must leave the cursor and the undo history where the edit had them.
    void editingInsideTheText() {
        auto* edit = find<QLineEdit>("VitDiamEdit");
        edit->setText(QStringLiteral("25"));
        writes.clear();
        QTest::keyClick(edit, Qt::Key_Home);
        QTest::keyClick(edit, Qt::Key_1);
        QTest::keyClick(edit, Qt::Key_Period);
        QCOMPARE(edit->text(), QStringLiteral("1,25"));
        QCOMPARE(edit->cursorPosition(), 2);
        QCOMPARE(writes["WitLabel"], 2);
        QTest::keyClick(edit, Qt::Key_Right);
        QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClick(edit, Qt::Key_7);
        QCOMPARE(edit->text(), QStringLiteral("1,27"));
        QCOMPARE(edit->cursorPosition(), 4);
        // The context menu's undo takes back the last edit.
        QVERIFY(edit->isUndoAvailable());
        edit->undo();
        QCOMPARE(edit->text(), QStringLiteral("1,2"));
    }

    // A paste whose separator is normalised leaves the cursor where the
    // pasted text ended, and one Undo takes back the paste with its
    // normalisation (one Redo brings both back), as for a paste that needed
    // none.
    void pasteKeepsCursorAndUndo_data() {
        QTest::addColumn<QString>("separator");
        QTest::addColumn<QString>("start");
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("length");
        QTest::addColumn<QString>("pasted");
        QTest::addColumn<QString>("after");
        QTest::addColumn<int>("cursor");
        QTest::addColumn<bool>("number"); // whether the page gets new results
        QTest::newRow("comma at the start under point") << "."
                                                        << "18" << 0 << 0 << "1,5"
                                                        << "1.518" << 3 << true;
        QTest::newRow("point over a selection under comma") << ","
                                                            << "123" << 1 << 1 << "4.5"
                                                            << "14,53" << 4 << true;
        QTest::newRow("two separators in the middle") << ","
                                                      << "99" << 1 << 0 << "1.2.3"
                                                      << "91,2,39" << 6 << false;
        QTest::newRow("already normal") << ","
                                        << "18" << 2 << 0 << "0,5"
                                        << "180,5" << 5 << true;
    }
    void pasteKeepsCursorAndUndo() {
        QFETCH(QString, separator);
        QFETCH(QString, start);
        QFETCH(int, from);
        QFETCH(int, length);
        QFETCH(QString, pasted);
        QFETCH(QString, after);
        QFETCH(int, cursor);
        QFETCH(bool, number);
        if (separator == QLatin1String(".")) {
            QLocale::setDefault(QLocale::c());
            makeForm();
        }
        showForm();
        auto* edit = find<QLineEdit>("VitAEdit");
        edit->setText(start);
        const QString startResult = find<QLabel>("WitLabel")->text();
        edit->setSelection(from, length);
        QGuiApplication::clipboard()->setText(pasted);
        edit->paste();
        QCOMPARE(edit->text(), after);
        QCOMPARE(edit->cursorPosition(), cursor);
        QVERIFY(!edit->hasSelectedText());
        const QString pastedResult = find<QLabel>("WitLabel")->text();
        QCOMPARE(pastedResult != startResult, number);

        QVERIFY(edit->isUndoAvailable());
        edit->undo();
        QCOMPARE(edit->text(), start);
        QCOMPARE(find<QLabel>("WitLabel")->text(), startResult);
        QVERIFY(edit->isRedoAvailable());
        edit->redo();
        QCOMPARE(edit->text(), after);
        QCOMPARE(find<QLabel>("WitLabel")->text(), pastedResult);
        // The program's own setting leaves nothing to undo.
        edit->setText(pasted);
        QCOMPARE(edit->text(), QString(pasted).replace(QRegularExpression("[.,]"), separator));
        QVERIFY(!edit->isUndoAvailable());
    }

    // How many times "Каркас" is calculated for each way of changing REdit.
    void changeEvents_data() {
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("after");
        QTest::addColumn<int>("calculations");
        QTest::newRow("same text set: nothing") << "set"
                                                << "8"
                                                << "8" << 0;
        QTest::newRow("new text set: once") << "set"
                                            << "9"
                                            << "9" << 1;
        QTest::newRow("other separator set: twice") << "set"
                                                    << "2.5"
                                                    << "2,5" << 2;
        QTest::newRow("other separator pasted: twice") << "paste"
                                                       << "2.5"
                                                       << "2,5" << 2;
        QTest::newRow("handler called on unchanged text: once") << "call"
                                                                << "8"
                                                                << "8" << 1;
    }
    void changeEvents() {
        QFETCH(QString, how);
        QFETCH(QString, text);
        QFETCH(QString, after);
        QFETCH(int, calculations);
        auto* edit = find<QLineEdit>("REdit");
        writes.clear();
        if (how == QLatin1String("set")) {
            edit->setText(text);
        } else if (how == QLatin1String("paste")) {
            QGuiApplication::clipboard()->setText(text);
            edit->selectAll();
            edit->paste();
        } else {
            form->CalcOptRazmF(edit);
        }
        QCOMPARE(edit->text(), after);
        QCOMPARE(writes["WLabel"], calculations);
        QCOMPARE(find<QLabel>("WLabel")->text().startsWith(QStringLiteral("Число витков = ")),
                 true);
    }

    void pageShowing() {
        QVERIFY(calculations.isEmpty()); // nothing is calculated while the window is built
        auto* outer = find<QTabWidget>("PageControl2");
        auto* inner = find<QTabWidget>("PageControl1");
        inner->setCurrentIndex(0); // hidden window: the page does not become visible
        inner->setCurrentIndex(1);
        QTest::qWait(20);
        QVERIFY(calculations.isEmpty());

        showForm(); // "Витки" first, from its showing
        const std::vector<std::pair<std::function<void()>, QString>> steps = {
            {[&] { outer->setCurrentIndex(1); }, "single"},
            {[&] { outer->setCurrentIndex(0); }, "turns"},
            {[&] { inner->setCurrentIndex(0); }, "former"},
            {[&] { inner->setCurrentIndex(2); }, "inductance"},
            {[&] { outer->setCurrentIndex(1); }, "single"},
            {[&] { outer->setCurrentIndex(0); }, "inductance"},
        };
        for (const auto& [act, page] : steps) {
            act();
            QTRY_COMPARE(calculations, QStringList{page});
            calculations.clear();
        }
        // Leaving a page runs nothing.
        QTest::qWait(20);
        QVERIFY(calculations.isEmpty());
    }

    void restoreFromMinimisedCalculatesNothing() {
        showForm();
        form->showMinimized();
        QTRY_VERIFY(form->isMinimized());
        QTest::qWait(50);
        form->showNormal();
        QTRY_VERIFY(!form->isMinimized());
        QTest::qWait(50);
        QCOMPARE(calculations, QStringList());
        // Choosing a tab still calculates.
        find<QTabWidget>("PageControl1")->setCurrentIndex(0);
        QTRY_COMPARE(calculations, QStringList{QStringLiteral("former")});
    }

    void shortcutsFromInsideAnEdit() {
        showForm();
        QApplication::setActiveWindow(form.get());
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
        int opens = 0, prints = 0;
        tarvelo::ModalAnswers().openFile = [&](QWidget*, const QString& filter) {
            ++opens;
            return filter == QLatin1String("*.ini") ? QString() : QStringLiteral("wrong filter");
        };
        tarvelo::ModalAnswers().print = [&](QPrinter&, QWidget*) {
            ++prints;
            return false;
        };
        auto* outer = find<QTabWidget>("PageControl2");
        const char* edits[] = {"VitLEdit", "OdnVitEdit"};
        for (int i = 0; i < 2; ++i) {
            outer->setCurrentIndex(i);
            auto* edit = find<QLineEdit>(edits[i]);
            edit->setFocus();
            QTRY_VERIFY(edit->hasFocus());
            QTest::keyClick(edit, Qt::Key_O, Qt::ControlModifier);
            QTest::keyClick(edit, Qt::Key_P, Qt::ControlModifier);
            QFile::remove(iniPath());
            QTest::keyClick(edit, Qt::Key_S, Qt::ControlModifier);
            QVERIFY(QFile::exists(iniPath()));
            QCOMPARE(opens, i + 1);
            QCOMPARE(prints, i + 1);
        }
    }

    void messageBoxes_data() {
        QTest::addColumn<QString>("iso");
        QTest::addColumn<QString>("plotn");
        QTest::addColumn<int>("icon");
        QTest::addColumn<QString>("text");
        // Zero pitch: the former page lets the division fault escape.
        QTest::newRow("former-page fault")
            << "-0,5"
            << "1" << int(QMessageBox::Critical) << "Floating point division by zero.";
        QTest::newRow("density below 1")
            << "0"
            << "0,5" << int(QMessageBox::NoIcon) << "Плотность намотки не может быть менее 1";
    }
    void messageBoxes() {
        QFETCH(QString, iso);
        QFETCH(QString, plotn);
        QFETCH(int, icon);
        QFETCH(QString, text);
        find<QLineEdit>("PlotnEdit")->setText(plotn);
        find<QLineEdit>("IsoEdit")->setText(iso);
        QVERIFY(boxes.empty()); // the hidden fields only normalise
        auto* diam = find<QLineEdit>("DiamInEdit");
        expectedBoxes.resize(1);
        QTest::keyClick(diam, Qt::Key_End);
        QTest::keyClick(diam, Qt::Key_Backspace);
        QTest::keyClick(diam, Qt::Key_1); // a real change through the event path
        QCOMPARE(diam->text(), QStringLiteral("1"));
        QVERIFY(!boxes.empty());
        const Box& box = boxes.back();
        QCOMPARE(int(box.icon), icon);
        QCOMPARE(box.text, text);
        QCOMPARE(box.title, tarvelo::ApplicationTitle());
        QCOMPARE(box.buttons, 1);
        boxes.clear();
        expectedBoxes.clear();

        // The window goes on: sound inputs calculate again.
        find<QLineEdit>("IsoEdit")->setText(QStringLiteral("0"));
        find<QLineEdit>("PlotnEdit")->setText(QStringLiteral("1"));
        writes.clear();
        diam->setText(QStringLiteral("2"));
        QCOMPARE(writes["WLabel"], 1);
    }

    // Runs the application's event loop as the program does; a watchdog
    // ends it with 2 should nothing else end it.
    int runEventLoop(const std::function<void()>& start) {
        QTimer::singleShot(0, form.get(), start);
        QTimer watchdog;
        watchdog.setSingleShot(true);
        connect(&watchdog, &QTimer::timeout, [] { QCoreApplication::exit(2); });
        watchdog.start(20000);
        return QApplication::exec();
    }

    void exitEndsLoopWithoutSaving() {
        showForm();
        // "Выход" ends the loop; the window is not closed and nothing is saved.
        const int rc = runEventLoop([this] {
            find<QLineEdit>("VitLEdit")->setText(QString::fromLatin1(kLargeInductance));
            find<QAction>("N11")->trigger();
        });
        QCOMPARE(rc, 0);
        QVERIFY(form->isVisible());
        QVERIFY(!QFile::exists(iniPath()));
    }

    // Closing saves the inputs and ends the loop, after a search that once
    // would have run for a quarter of an hour and is now done at once.
    void closeSavesAndEnds() {
        showForm();
        const int rc = runEventLoop([this] {
            find<QLineEdit>("VitLEdit")->setText(QString::fromLatin1(kLargeInductance));
            QCOMPARE(writes["WitLabel"], 1);
            form->close();
        });
        QCOMPARE(rc, 0); // closing the last window ended the loop
        QVERIFY(!form->isVisible());
        QCOMPARE(find<QLabel>("WitLabel")->text(),
                 QString::fromStdString(EngineTurns({{"VitLEdit", kLargeInductance}})));
        QFile ini(iniPath());
        QVERIFY(ini.open(QIODevice::ReadOnly));
        QVERIFY(ini.readAll().contains(QByteArray("Text=") + kLargeInductance));
    }

    void closeKeepsWindowWhenSaveFails() {
        showForm();
        tarvelo::SetIniName(dir->filePath(QStringLiteral("missing/dir/settings.ini")));
        expectedBoxes.resize(1);
        QVERIFY(!form->close());
        QVERIFY(form->isVisible());
        QCOMPARE(boxes.size(), std::size_t(1));
        QCOMPARE(int(boxes[0].icon), int(QMessageBox::Critical));
        QVERIFY2(boxes[0].text.startsWith(QStringLiteral("Unable to write to ")),
                 qPrintable(boxes[0].text));
        QVERIFY(boxes[0].text.endsWith(QLatin1Char('.')));
    }

    // tarvelo FILE: the file becomes the current one and the window takes
    // its inputs; one that cannot be read (a folder) is not written at
    // closing either: the error box says so and the window stays open.
    void openSettingsFileOfTheCommandLine() {
        showForm();
        const QString file = dir->filePath(QStringLiteral("filter.ini"));
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("[VitAEdit]\r\nText=25\r\n[IsoEdit]\r\nText=0\r\n[PlotnEdit]\r\nText=1\r\n");
        f.close();
        form->openSettingsFile(file);
        QCOMPARE(tarvelo::IniName(), file);
        QCOMPARE(find<QLineEdit>("VitAEdit")->text(), QStringLiteral("25"));
        QCOMPARE(find<QLineEdit>("VitLEdit")->text(), QStringLiteral("-1")); // as "Открыть"

        const QString folder = dir->filePath(QStringLiteral("folder.ini"));
        QVERIFY(QDir(dir->path()).mkdir(QStringLiteral("folder.ini")));
        expectedBoxes.resize(16); // whatever the pages say of their "-1" inputs
        form->openSettingsFile(folder);
        QCOMPARE(tarvelo::IniName(), folder);
        boxes.clear();
        expectedBoxes.resize(1);
        QVERIFY(!form->close());
        QVERIFY(form->isVisible());
        QCOMPARE(boxes.size(), std::size_t(1));
        QCOMPARE(boxes[0].text, QStringLiteral("Unable to write to %1.").arg(folder));
        QVERIFY(QFileInfo(folder).isDir());
    }

    // A PDF that cannot be written (here at the file size limit, as on a
    // full disk) is reported in the error box; the next print, to a healthy
    // file, is whole, and its dialog opens with the choices made before.
    void failedPrintIsShownAndTheNextIsWhole() {
        showForm();
        const QString full = dir->filePath(QStringLiteral("full.pdf"));
        const QString next = dir->filePath(QStringLiteral("next.pdf"));
        QString target = full;
        QStringList offered;
        QList<QPageLayout::Orientation> orientations;
        tarvelo::ModalAnswers().print = [&](QPrinter& printer, QWidget*) {
            offered << printer.outputFileName();
            orientations << printer.pageLayout().orientation();
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(target);
            printer.setPageOrientation(QPageLayout::Landscape);
            return true;
        };
        expectedBoxes.resize(1);
        {
            FileSizeLimit limited{0};
            QVERIFY(limited.ok());
            find<QAction>("N14")->trigger();
        }
        QCOMPARE(boxes.size(), std::size_t(1));
        QCOMPARE(int(boxes[0].icon), int(QMessageBox::Critical));
        QCOMPARE(boxes[0].text, QStringLiteral("Could not write the file \"%1\"").arg(full));
        QVERIFY(!QFile::exists(full));

        target = next;
        find<QAction>("N14")->trigger();
        QCOMPARE(boxes.size(), std::size_t(1));
        QFile pdf(next);
        QVERIFY(pdf.open(QIODevice::ReadOnly));
        const QByteArray bytes = pdf.readAll();
        QVERIFY2(bytes.size() > 2000, qPrintable(QString::number(bytes.size())));
        QVERIFY(bytes.startsWith("%PDF-"));
        QVERIFY(bytes.trimmed().endsWith("%%EOF"));
        QCOMPARE(offered, (QStringList{QString(), full}));
        QCOMPARE(orientations.value(1), QPageLayout::Landscape);
    }

    // A printer whose job failed may stay failed (here it does): the error
    // box says so, and the next print goes to a fresh printer that keeps
    // the choices made in the dialog, not to the broken one.
    void brokenPrinterIsReplacedKeepingTheChoices_data() {
        QTest::addColumn<test::PrinterFault>("fault");
        QTest::addColumn<QString>("message");
        QTest::newRow("job cannot start")
            << test::PrinterFault::Begin << "The printer \"Fake\" could not start the print job.";
        QTest::newRow("job breaks off")
            << test::PrinterFault::End << "Printing to \"Fake\" failed.";
        QTest::newRow("printer left in its error state")
            << test::PrinterFault::ErrorState << "Printing to \"Fake\" failed.";
    }
    void brokenPrinterIsReplacedKeepingTheChoices() {
        QFETCH(test::PrinterFault, fault);
        QFETCH(QString, message);
        showForm();
        auto failing = std::make_unique<test::FailingPrinter>(fault);
        const auto log = failing->device().log;
        QPrinter* const broken = failing.get();
        form->setPrinter(std::move(failing));
        const QString next = dir->filePath(QStringLiteral("next.pdf"));
        QList<QPrinter*> offered;
        QList<int> copies;
        tarvelo::ModalAnswers().print = [&](QPrinter& printer, QWidget*) {
            offered << &printer;
            copies << printer.copyCount();
            if (offered.size() == 1) {
                printer.setCopyCount(2);
                printer.setDocName(QStringLiteral("Катушка"));
            } else {
                printer.setOutputFileName(next);
            }
            return true;
        };
        expectedBoxes.resize(1);
        find<QAction>("N14")->trigger();
        QCOMPARE(boxes.size(), std::size_t(1));
        QCOMPARE(int(boxes[0].icon), int(QMessageBox::Critical));
        QCOMPARE(boxes[0].text, message);
        QVERIFY(&form->printer() != broken);
        QVERIFY(form->printer().printerState() != QPrinter::Error);

        find<QAction>("N14")->trigger();
        QCOMPARE(boxes.size(), std::size_t(1)); // no second box
        QCOMPARE(offered.size(), 2);
        QCOMPARE(offered[0], broken);
        QVERIFY(offered[1] != broken);
        QCOMPARE(copies, (QList<int>{1, 2}));
        QCOMPARE(offered[1]->docName(), QStringLiteral("Катушка"));
        QCOMPARE(log->jobsEnded, 0); // the broken printer printed nothing more
        QFile pdf(next);
        QVERIFY(pdf.open(QIODevice::ReadOnly));
        QVERIFY(pdf.readAll().startsWith("%PDF-"));
    }

    void saveAsAndOpen() {
        const QString other =
            dir->filePath(QStringLiteral("other")); // ".ini" comes from SetIniName
        QString saveFilter, openFilter;
        tarvelo::ModalAnswers().saveFile = [&](QWidget*, const QString& filter) {
            saveFilter = filter;
            return other;
        };
        find<QLineEdit>("OdnVitEdit")->setText(QStringLiteral("12"));
        find<QAction>("N8")->trigger();
        QCOMPARE(saveFilter, QStringLiteral("Файлы Kvelmo (*.ini)"));
        QCOMPARE(tarvelo::IniName(), other + QStringLiteral(".ini"));
        QVERIFY(QFile::exists(other + QStringLiteral(".ini")));

        // Cancelling a dialog changes nothing.
        tarvelo::ModalAnswers().openFile = [](QWidget*, const QString&) { return QString(); };
        find<QLineEdit>("OdnVitEdit")->setText(QStringLiteral("3"));
        find<QAction>("N9")->trigger();
        QCOMPARE(find<QLineEdit>("OdnVitEdit")->text(), QStringLiteral("3"));

        tarvelo::SetIniName(iniPath());
        tarvelo::ModalAnswers().openFile = [&](QWidget*, const QString& filter) {
            openFilter = filter;
            return other + QStringLiteral(".ini");
        };
        calculations.clear();
        find<QAction>("N9")->trigger();
        QCOMPARE(openFilter, QStringLiteral("*.ini"));
        QCOMPARE(find<QLineEdit>("OdnVitEdit")->text(), QStringLiteral("12"));
        QVERIFY(calculations.contains(QStringLiteral("single"))); // loading recalculates
    }

    void dialogsShownModally_data() {
        QTest::addColumn<QString>("item");
        QTest::newRow("Параметры намотки") << "N4";
        QTest::newRow("О программе") << "N5";
    }
    void dialogsShownModally() {
        QFETCH(QString, item);
        TParamForm param(
            form.get(), find<QLineEdit>("IsoEdit"), find<QLineEdit>("PlotnEdit"),
            [this](QObject* s) { form->CalcOptRazmF(s); },
            [this](QObject* s) { form->CalcIndF(s); },
            [this](char32_t k) { return form->CheckKey(k); });
        TAboutForm about(form.get());
        ParamForm = &param;
        AboutForm = &about;
        QDialog* const expected =
            item == QLatin1String("N4") ? static_cast<QDialog*>(&param) : &about;
        QWidget* seen = nullptr;
        QTimer answer; // local, so that it cannot fire after this test
        answer.setSingleShot(true);
        connect(&answer, &QTimer::timeout, [&] {
            seen = QApplication::activeModalWidget();
            if (seen)
                static_cast<QDialog*>(seen)->accept();
        });
        answer.start(0);
        QTimer watchdog; // closes whatever stays open, so a wrong dialog fails instead of hanging
        connect(&watchdog, &QTimer::timeout, [] {
            if (auto* w = QApplication::activeModalWidget())
                w->close();
        });
        watchdog.start(2000);
        find<QAction>(item.toLatin1().constData())->trigger();
        ParamForm = nullptr;
        AboutForm = nullptr;
        QCOMPARE(seen, static_cast<QWidget*>(expected));
    }

    // Qt's own texts come in Russian whatever the locale: the edits'
    // context menu, the file dialog, the print dialog.
    void qtTextsInRussian() {
        QLocale::setDefault(QLocale::c());
        QTranslator* translator = tarvelo::InstallQtTranslations(*qApp);
        QVERIFY2(translator, "qtbase_ru.qm is not installed (qt6-translations-l10n)");
        const auto cyrillic = [](const QString& text) {
            return std::any_of(text.begin(), text.end(),
                               [](QChar c) { return c.script() == QChar::Script_Cyrillic; });
        };
        const auto menu =
            std::unique_ptr<QMenu>(find<QLineEdit>("REdit")->createStandardContextMenu());
        QStringList english;
        for (const QAction* action : menu->actions()) {
            if (!action->isSeparator() && !cyrillic(action->text()))
                english << action->text();
        }
        QVERIFY(!menu->actions().isEmpty());
        QCOMPARE(english, QStringList());

        QFileDialog files(form.get(), QString(), dir->path(), QStringLiteral("*.ini"));
        files.setOption(QFileDialog::DontUseNativeDialog);
        const QString cancel =
            files.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel)->text();
        const QString lookIn = files.findChild<QLabel*>(QStringLiteral("lookInLabel"))->text();
        const QString fileName = files.findChild<QLabel*>(QStringLiteral("fileNameLabel"))->text();
        QPrinter printer;
        QPrintDialog print(&printer, form.get());
        QCoreApplication::removeTranslator(translator);
        delete translator;
        for (const QString& text : {cancel, lookIn, fileName, print.windowTitle()})
            QVERIFY2(cyrillic(text), qPrintable(text));
        // And back in English without it.
        QCOMPARE(QCoreApplication::translate("QFileDialog", "Look in:"),
                 QStringLiteral("Look in:"));
    }

    // The file dialog's size, type and date columns are wide enough for
    // their Russian texts at the window's 11-pixel font.
    void fileDialogColumnsFitTheirTexts() {
        QTranslator* translator = tarvelo::InstallQtTranslations(*qApp);
        QVERIFY(translator);
        for (const auto& [name, size] : {std::pair{"a.ini", 71}, {"tarvelo.ini", 2000}}) {
            QFile file(dir->filePath(QString::fromLatin1(name)));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(QByteArray(size, ' '));
        }
        QVERIFY(QDir(dir->path()).mkdir(QStringLiteral("sub")));
        // Qt's file dialogs share their column state through this file; what
        // an earlier run left there must not decide the widths.
        QSettings(QSettings::UserScope, QStringLiteral("QtProject"))
            .remove(QStringLiteral("FileDialog"));
        QFileDialog files(form.get(), QString(), dir->path(), QStringLiteral("*.ini"));
        files.setOption(QFileDialog::DontUseNativeDialog);
        files.setFont(form->font());
        tarvelo::FitFileDialogColumns(files);
        files.show();
        QVERIFY(QTest::qWaitForWindowExposed(&files));
        auto* view = files.findChild<QTreeView*>(QStringLiteral("treeView"));
        QVERIFY(view);
        QTRY_COMPARE(view->model()->rowCount(view->rootIndex()), 3);
        QStyleOptionViewItem option;
        option.initFrom(view);
        option.font = view->font();
        option.decorationSize = view->iconSize();
        const auto cut = [&] {
            QStringList texts;
            for (int row = 0; row < 3; ++row) {
                for (int column = 1; column < 4; ++column) {
                    const QModelIndex index = view->model()->index(row, column, view->rootIndex());
                    const int needed = view->itemDelegate()->sizeHint(option, index).width();
                    if (needed > view->header()->sectionSize(column))
                        texts << index.data().toString();
                }
            }
            return texts.join(QStringLiteral("; "));
        };
        // The header follows the rows once they are laid out.
        QTRY_COMPARE(cut(), QString());
        // The name column takes the rest: no sideways scrolling.
        const int total = view->header()->length();
        QCoreApplication::removeTranslator(translator);
        delete translator;
        QVERIFY(total <= view->viewport()->width());
    }

    // The pictures carry one pixel per screen pixel, also under display
    // scaling (ctest runs this once more with QT_SCALE_FACTOR=1.5), so
    // their lines are as sharp as the text.
    void drawingsAtDevicePixelRatio() {
        showForm();
        const qreal scale = qEnvironmentVariableIsSet("QT_SCALE_FACTOR")
                                ? qEnvironmentVariable("QT_SCALE_FACTOR").toDouble()
                                : 1.0;
        QCOMPARE(form->devicePixelRatioF(), scale);
        for (const char* name : {"Image1", "Image2", "Image3", "Image5"}) {
            const auto* image = find<QLabel>(name);
            const QPixmap picture = image->pixmap();
            QCOMPARE(picture.devicePixelRatio(), scale);
            QCOMPARE(picture.deviceIndependentSize().toSize(), image->size());
            QCOMPARE(picture.size(), (QSizeF(image->size()) * scale).toSize());
            // Black line art on white, drawn over the whole picture.
            const QImage pixels = picture.toImage();
            QCOMPARE(pixels.pixelColor(0, 0), QColor(Qt::white));
            int black = 0;
            for (int y = 0; y < pixels.height(); ++y)
                for (int x = 0; x < pixels.width(); ++x)
                    black += qGray(pixels.pixel(x, y)) < 64;
            QVERIFY2(black > pixels.width(), name);
        }
    }

    // F1 from inside an edit of either outer page, and the menu item: each
    // asks the desktop once for the help that comes with the program (here
    // the copy staged in the build tree), and types nothing.
    // The messages of the winding-parameters dialog's OK come over the
    // dialog, which is still on screen: the density message of each page,
    // and the error box of a fault; other messages over the window.
    void messagesOfOkComeOverTheDialog_data() {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("messages");
        const QString density = QStringLiteral("Плотность намотки не может быть менее 1");
        QTest::newRow("density 0,5") << "PlotnEdit"
                                     << "0,5" << QStringList{density, density};
        // A pitch of zero: the former page divides by it.
        QTest::newRow("insulation -0,5")
            << "IsoEdit"
            << "-0,5" << QStringList{"Floating point division by zero."};
    }
    void messagesOfOkComeOverTheDialog() {
        QFETCH(QString, field);
        QFETCH(QString, text);
        QFETCH(QStringList, messages);
        // As the program wires it: an error of a recalculation is shown.
        TParamForm param(
            form.get(), find<QLineEdit>("IsoEdit"), find<QLineEdit>("PlotnEdit"),
            [this](QObject* s) { tarvelo::Guarded([&] { form->CalcOptRazmF(s); }); },
            [this](QObject* s) { tarvelo::Guarded([&] { form->CalcIndF(s); }); },
            [this](char32_t k) { return form->CheckKey(k); });
        showForm();
        (field == QLatin1String("IsoEdit") ? param.IsoEdit : param.PlotnEdit)->setText(text);
        expectedBoxes.resize(messages.size());
        QTimer::singleShot(0, &param, [&] { QTest::mouseClick(param.BitBtn1, Qt::LeftButton); });
        QTimer watchdog; // should OK not end the showing
        watchdog.setSingleShot(true);
        connect(&watchdog, &QTimer::timeout, &param, [&] { param.done(-1); });
        watchdog.start(5000);
        QCOMPARE(param.exec(), int(QDialog::Accepted));
        QStringList shown;
        for (const Box& box : boxes) {
            shown << box.text;
            QCOMPARE(box.parent, static_cast<QWidget*>(&param));
        }
        QCOMPARE(shown, messages);
        if (field == QLatin1String("PlotnEdit")) {
            // With the dialog gone, the same message comes over the window.
            boxes.clear();
            expectedBoxes.resize(1);
            form->CalcOptRazmF(find<QLineEdit>("LInEdit"));
            QCOMPARE(boxes.size(), std::size_t(1));
            QCOMPARE(boxes[0].parent, static_cast<QWidget*>(form.get()));
        }
    }

    void helpOpensTheHelpDocument() {
        const QString document = tarvelo::FindHelpDocument();
        QVERIFY2(QFileInfo(document).isFile(), qPrintable(document));
        const QUrl url = QUrl::fromLocalFile(document);
        QTemporaryDir cwd; // without a Kvelmo.chm
        const QString before = QDir::currentPath();
        QVERIFY(QDir::setCurrent(cwd.path()));
        showForm();
        QApplication::setActiveWindow(form.get());
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
        QList<QUrl> opened;
        tarvelo::ModalAnswers().openUrl = [&](const QUrl& u) { opened << u; };
        auto* outer = find<QTabWidget>("PageControl2");
        const char* edits[] = {"VitLEdit", "OdnVitEdit"};
        for (int i = 0; i < 2; ++i) {
            outer->setCurrentIndex(i);
            auto* edit = find<QLineEdit>(edits[i]);
            edit->setFocus();
            QTRY_VERIFY(edit->hasFocus());
            const QString text = edit->text();
            opened.clear();
            QTest::keyClick(edit, Qt::Key_F1);
            QCOMPARE(opened, QList<QUrl>{url});
            QCOMPARE(edit->text(), text);
        }
        opened.clear();
        find<QAction>("N13")->trigger();
        QVERIFY(QDir::setCurrent(before));
        QCOMPARE(opened, QList<QUrl>{url});
    }

    // A Kvelmo.chm in the working directory is asked for first; only when
    // the desktop cannot open it does the program's help follow.
    void helpFileInTheWorkingDirectoryComesFirst() {
        const QUrl help = QUrl::fromLocalFile(tarvelo::FindHelpDocument());
        QTemporaryDir cwd;
        QFile chmFile(QDir(cwd.path()).filePath(QStringLiteral("Kvelmo.chm")));
        QVERIFY(chmFile.open(QIODevice::WriteOnly));
        chmFile.close();
        const QString before = QDir::currentPath();
        QVERIFY(QDir::setCurrent(cwd.path()));
        const QUrl chm = tarvelo::HelpFileUrl();
        QList<QUrl> opened;
        bool chmViewer = true;
        tarvelo::ModalAnswers().openUrl = [&](const QUrl& u) {
            opened << u;
            if (u == chm && !chmViewer)
                throw std::runtime_error("no viewer for this file type");
        };
        find<QAction>("N13")->trigger();
        const QList<QUrl> withViewer = opened;
        opened.clear();
        chmViewer = false;
        find<QAction>("N13")->trigger();
        QVERIFY(QDir::setCurrent(before));
        QCOMPARE(chm.toLocalFile(), QFileInfo(chmFile).absoluteFilePath());
        QCOMPARE(withViewer, QList<QUrl>{chm});
        QCOMPARE(opened, (QList<QUrl>{chm, help}));
    }

    // Without the help document the command says where it was expected and
    // asks the desktop for nothing.
    void missingHelpIsReported() {
        QTemporaryDir cwd;
        const QString before = QDir::currentPath();
        QVERIFY(QDir::setCurrent(cwd.path()));
        form->helpDocument = [] { return QString(); };
        QList<QUrl> opened;
        tarvelo::ModalAnswers().openUrl = [&](const QUrl& u) { opened << u; };
        expectedBoxes.push_back({});
        find<QAction>("N13")->trigger();
        QVERIFY(QDir::setCurrent(before));
        QCOMPARE(opened, QList<QUrl>());
        QCOMPARE(boxes.size(), std::size_t(1));
        QCOMPARE(boxes[0].icon, QMessageBox::Warning);
        QCOMPARE(boxes[0].title, tarvelo::ApplicationTitle());
        QCOMPARE(boxes[0].text,
                 QStringLiteral("Не найден файл помощи:\n") +
                     tarvelo::InstalledHelpDocument(QCoreApplication::applicationDirPath()));
        QCOMPARE(boxes[0].buttons, 1);
    }

    // A desktop that cannot open the help says so, whether the opener
    // refuses at once or xdg-open ends with a failure status afterwards;
    // the working directory's help file failing first changes nothing.
    void failingOpenerOfTheHelpIsReported_data() {
        QTest::addColumn<bool>("xdgOpen");
        QTest::addColumn<bool>("chm");
        QTest::newRow("opener refuses") << false << false;
        QTest::newRow("opener refuses both") << false << true;
        QTest::newRow("xdg-open fails") << true << false;
        QTest::newRow("xdg-open fails for both") << true << true;
    }
    void failingOpenerOfTheHelpIsReported() {
        QFETCH(bool, xdgOpen);
        QFETCH(bool, chm);
        const QString document = tarvelo::FindHelpDocument();
        QVERIFY2(QFileInfo(document).isFile(), qPrintable(document));
        QTemporaryDir cwd;
        if (chm) {
            QFile chmFile(QDir(cwd.path()).filePath(QStringLiteral("Kvelmo.chm")));
            QVERIFY(chmFile.open(QIODevice::WriteOnly));
        }
        const QString before = QDir::currentPath();
        QVERIFY(QDir::setCurrent(cwd.path()));
        const QByteArray path = qgetenv("PATH");
        QStringList asked;
        if (xdgOpen) {
            QFile opener(QDir(cwd.path()).filePath(QStringLiteral("xdg-open")));
            QVERIFY(opener.open(QIODevice::WriteOnly));
            opener.write("#!/bin/sh\nprintf '%s\\n' \"$1\" >> asked\nexit 4\n");
            opener.close();
            QVERIFY(opener.setPermissions(opener.permissions() | QFile::ExeOwner));
            qputenv("PATH", cwd.path().toUtf8() + ":" + path);
            tarvelo::ModalAnswers().openUrl = nullptr;
        } else {
            tarvelo::ModalAnswers().openUrl = [&](const QUrl& u) {
                asked << u.toString();
                throw std::runtime_error("no viewer");
            };
        }
        expectedBoxes.resize(1);
        find<QAction>("N13")->trigger();
        QTRY_COMPARE_WITH_TIMEOUT(boxes.size(), std::size_t(1), 20000);
        if (xdgOpen) {
            QFile notes(QDir(cwd.path()).filePath(QStringLiteral("asked")));
            QVERIFY(notes.open(QIODevice::ReadOnly));
            asked = QString::fromUtf8(notes.readAll()).split(u'\n', Qt::SkipEmptyParts);
        }
        qputenv("PATH", path);
        QVERIFY(QDir::setCurrent(before));
        QStringList expected{QUrl::fromLocalFile(document).toString()};
        if (chm)
            expected.prepend(
                QUrl::fromLocalFile(QDir(cwd.path()).filePath("Kvelmo.chm")).toString());
        QCOMPARE(asked, expected);
        QCOMPARE(boxes[0].icon, QMessageBox::Warning);
        QCOMPARE(boxes[0].text, QStringLiteral("Не удалось открыть файл помощи: ") + document);
        QCOMPARE(boxes[0].parent, static_cast<QWidget*>(form.get()));
    }

    // An opener of the help that does not end is reported after the wait,
    // naming the file, and is left running.
    void hangingOpenerOfTheHelpIsReported() {
        const QString document = tarvelo::FindHelpDocument();
        QVERIFY2(QFileInfo(document).isFile(), qPrintable(document));
        QTemporaryDir bin;
        QVERIFY(bin.isValid());
        QFile opener(QDir(bin.path()).filePath(QStringLiteral("xdg-open")));
        QVERIFY(opener.open(QIODevice::WriteOnly));
        opener.write("#!/bin/sh\nexec /bin/sleep 60\n");
        opener.close();
        QVERIFY(opener.setPermissions(opener.permissions() | QFile::ExeOwner));
        const QByteArray path = qgetenv("PATH");
        qputenv("PATH", bin.path().toUtf8() + ":" + path);
        tarvelo::ModalAnswers().openUrl = nullptr;
        const auto restore = qScopeGuard([path, wait = tarvelo::OpenerWait()] {
            tarvelo::SetOpenerWait(wait);
            qputenv("PATH", path);
        });
        tarvelo::SetOpenerWait(std::chrono::seconds(1));
        expectedBoxes.resize(1);
        find<QAction>("N13")->trigger();
        QTRY_COMPARE_WITH_TIMEOUT(boxes.size(), std::size_t(1), 20000);
        QCOMPARE(boxes[0].icon, QMessageBox::Warning);
        QCOMPARE(boxes[0].text, QStringLiteral("Программа открытия файлов не ответила за 1 с. Если "
                                               "файл помощи не открылся, откройте его сами: ") +
                                    document);
        QCOMPARE(boxes[0].parent, static_cast<QWidget*>(form.get()));
        const auto running = qApp->findChildren<QProcess*>();
        QCOMPARE(running.size(), qsizetype(1));
        // Killed, it has failed after all: that is said too.
        expectedBoxes.resize(2);
        running.front()->kill();
        QTRY_COMPARE_WITH_TIMEOUT(boxes.size(), std::size_t(2), 20000);
        QCOMPARE(boxes[1].text, QStringLiteral("Не удалось открыть файл помощи: ") + document);
    }

    void startWithSettingsFile() {
        const QString programIni =
            QCoreApplication::applicationDirPath() + QStringLiteral("/test_main_window.ini");
        const std::vector<std::pair<const char*, const char*>> inputs = {
            {"REdit", "9"}, {"VitLEdit", "6000"}, {"AEdit", "20"}, {"OdnVitEdit", "7"}};
        for (const auto& [name, text] : inputs)
            find<QLineEdit>(name)->setText(QString::fromLatin1(text));
        form->setOuterWidth(600);
        form->setOuterHeight(420);
        form->setOuterLeft(1);
        form->setOuterTop(2);
        tarvelo::SetIniName(programIni);
        form->N7Click();
        QVERIFY(QFile::exists(programIni));
        const std::map<std::string, std::string> results = {
            {"WLabel", find<QLabel>("WLabel")->text().toStdString()},
            {"WiLabel", find<QLabel>("WiLabel")->text().toStdString()},
            {"IndOdnosl", find<QLabel>("IndOdnosl")->text().toStdString()}};

        makeForm(); // loads the program's own settings file while it is built
        QFile::remove(programIni);
        for (const auto& [name, text] : inputs)
            QCOMPARE(find<QLineEdit>(name)->text(), QString::fromLatin1(text));
        // The pages were calculated from the loaded inputs during creation.
        for (const auto& [label, text] : results)
            QCOMPARE(find<QLabel>(label.c_str())->text().toStdString(), text);
        QVERIFY(find<QLabel>("WitLabel")->text() != QStringLiteral("Число витков = "));
        QCOMPARE(form->outerBounds(), QRect(1, 2, 600, 420));
        showForm(); // and the turns page once more at the first showing
        const QRect screen = form->screen()->geometry();
        QCOMPARE(form->outerBounds(),
                 QRect((screen.width() - 600) / 2, (screen.height() - 420) / 2, 600, 420));
    }

    // A fault while the settings file is restored is dropped, whether it
    // comes from the edit's own change event or from the loader's call, and
    // the components after it are still restored.
    void faultWhileLoadingIsDropped() {
        const QString programIni =
            QCoreApplication::applicationDirPath() + QStringLiteral("/test_main_window.ini");
        tarvelo::SetIniName(programIni);
        form->N7Click();
        QFile file(programIni);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QByteArray ini = file.readAll();
        file.close();
        ini.replace("[DiamInEdit]\r\nText=1\r\n", "[DiamInEdit]\r\nText=1e300\r\n");
        ini.replace("[VitLEdit]\r\nText=5100\r\n", "[VitLEdit]\r\nText=6000\r\n");
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(ini);
        file.close();
        calc::MemoryPage overflowing;
        overflowing.setEditText("DiamInEdit", "1e300");
        QVERIFY_THROWS_EXCEPTION(calc::FloatError, calc::OptRazm(overflowing));

        makeForm(); // loads it while it is built; no box may come
        QFile::remove(programIni);
        QCOMPARE(find<QLineEdit>("DiamInEdit")->text(), QStringLiteral("1e300"));
        // From LInEdit, loaded before the overflowing wire diameter.
        QCOMPARE(find<QLabel>("WLabel")->text(), QStringLiteral("Число витков = 331,50"));
        QCOMPARE(find<QLineEdit>("VitLEdit")->text(), QStringLiteral("6000"));
        QVERIFY(boxes.empty());

        // Once loaded, the same fault in the window reaches the error box.
        expectedBoxes.push_back({});
        find<QLineEdit>("REdit")->setText(QStringLiteral("9"));
        QCOMPARE(int(boxes.size()), 1);
        QCOMPARE(boxes[0].text, QStringLiteral("Floating point overflow."));
    }

    // Absurd window bounds in a file that "Открыть" loads into the shown
    // window: the window fits the screen with its title bar on it, and no
    // page is smaller than its controls need. (A top near the largest int
    // overflowed inside QRect, which the sanitizer build aborts on.)
    void absurdLoadedBoundsAreBroughtIntoReach_data() {
        QTest::addColumn<QByteArray>("bounds");
        QTest::newRow("top near the largest int") << QByteArray("Top=2147483246\r\nLeft=10\r\n"
                                                                "Width=570\r\nHeight=402");
        QTest::newRow("largest ints") << QByteArray("Top=2147483647\r\nLeft=2147483647\r\n"
                                                    "Width=2147483647\r\nHeight=2147483647");
        QTest::newRow("smallest ints") << QByteArray("Top=-2147483648\r\nLeft=-2147483648\r\n"
                                                     "Width=-2147483648\r\nHeight=-2147483648");
        QTest::newRow("zero size") << QByteArray("Top=10\r\nLeft=10\r\nWidth=0\r\nHeight=0");
        QTest::newRow("negative size") << QByteArray("Top=10\r\nLeft=10\r\nWidth=-5\r\nHeight=-5");
        QTest::newRow("8000 x 8000")
            << QByteArray("Top=10\r\nLeft=10\r\nWidth=8000\r\nHeight=8000");
        QTest::newRow("far off, right and below") << QByteArray("Top=5000\r\nLeft=5000\r\n"
                                                                "Width=570\r\nHeight=402");
        QTest::newRow("far off, left and above") << QByteArray("Top=-3000\r\nLeft=-3000\r\n"
                                                               "Width=570\r\nHeight=402");
    }
    void absurdLoadedBoundsAreBroughtIntoReach() {
        QFETCH(QByteArray, bounds);
        showForm();
        const QString file = dir->filePath(QStringLiteral("absurd.ini"));
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("[MainForm]\r\n" + bounds + "\r\n");
        f.close();
        tarvelo::ModalAnswers().openFile = [&](QWidget*, const QString&) { return file; };
        find<QAction>("N9")->trigger();

        const QRect screen = form->screen()->availableGeometry();
        const QRect outer = form->outerBounds();
        QVERIFY2(screen.contains(outer.topLeft()),
                 qPrintable(QString("at %1, %2").arg(outer.left()).arg(outer.top())));
        QVERIFY(outer.width() <= screen.width() && outer.height() <= screen.height());
        // The window itself and every page are at least what their controls need.
        QVERIFY(form->width() >= form->minimumSizeHint().width());
        QVERIFY(form->height() >= form->minimumSizeHint().height());
        auto* shown = find<QWidget>("TabSheet2");
        QVERIFY2(
            shown->width() >= shown->childrenRect().right() + 1 &&
                shown->height() >= shown->childrenRect().bottom() + 1,
            qPrintable(QString("the page is %1 x %2").arg(shown->width()).arg(shown->height())));
        // The pages not shown would be given the same size.
        for (const char* name : {"TabSheet1", "TabSheet2", "TabSheet3", "TabSheet6"}) {
            auto* page = find<QWidget>(name);
            QVERIFY(page->minimumWidth() >= page->childrenRect().right() + 1);
            QVERIFY(page->minimumHeight() >= page->childrenRect().bottom() + 1);
        }
    }

    // Bounds a window could have had are loaded exactly as they were saved.
    void saneLoadedBoundsAreKept() {
        showForm();
        const QRect screen = form->screen()->availableGeometry();
        const QRect wanted(screen.left() + 40, screen.top() + 30, 600, 420);
        const QString file = dir->filePath(QStringLiteral("sane.ini"));
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(QStringLiteral("[MainForm]\r\nTop=%1\r\nLeft=%2\r\nWidth=%3\r\nHeight=%4\r\n")
                    .arg(wanted.top())
                    .arg(wanted.left())
                    .arg(wanted.width())
                    .arg(wanted.height())
                    .toLatin1());
        f.close();
        tarvelo::ModalAnswers().openFile = [&](QWidget*, const QString&) { return file; };
        find<QAction>("N9")->trigger();
        QCOMPARE(form->outerBounds(), wanted);
    }

    void outerBoundsAndCentring_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::newRow("design size") << 570 << 402;
        QTest::newRow("loaded size") << 640 << 420;
    }
    void outerBoundsAndCentring() {
        QFETCH(int, width);
        QFETCH(int, height);
        // Setters round-trip before the first showing, without creeping.
        for (int i = 0; i < 3; ++i) {
            form->setOuterWidth(width);
            form->setOuterHeight(height);
            form->setOuterWidth(form->outerBounds().width());
            form->setOuterHeight(form->outerBounds().height());
        }
        form->setOuterLeft(3);
        form->setOuterTop(4);
        QCOMPARE(form->outerBounds(), QRect(3, 4, width, height));
        showForm();
        const QRect screen = form->screen()->geometry();
        const QRect outer = form->outerBounds();
        QCOMPARE(outer.size(), QSize(width, height));
        QCOMPARE(outer.left(), std::max(0, (screen.width() - width) / 2));
        QCOMPARE(outer.top(), std::max(0, (screen.height() - height) / 2));
        form->setOuterWidth(outer.width());
        form->setOuterHeight(outer.height());
        QCOMPARE(form->outerBounds(), outer);
    }
};

QTEST_MAIN(TestMainWindow)
#include "test_main_window.moc"
