// SPDX-License-Identifier: GPL-3.0-or-later
// The winding-parameters dialog against a stand-in main window: two real
// hidden edits with change handlers that count, and page handlers that record
// who called them and what the hidden fields held at that moment.
#include "param.h"

#include "../edit_menu_check.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <memory>

namespace {

// The main window's keystroke filter with "," as the locale's separator.
char32_t CommaCheckKey(char32_t key) {
    if (key == 8 || (key >= '0' && key <= '9'))
        return key;
    if (key == '.' || key == ',')
        return ',';
    return 0;
}

struct FakeMain {
    QWidget window;
    QLineEdit* iso = new QLineEdit(&window);
    QLineEdit* plotn = new QLineEdit(&window);
    QStringList log; // "PlotnEditChange", "IsoEditChange", "CalcOptRazmF:<iso>|<plotn>", ...
    QList<QObject*> senders;
    bool dialogVisibleDuringCalc = true;
    TParamForm* dialog = nullptr;

    FakeMain(const QString& isoText, const QString& plotnText) {
        window.setWindowTitle("Tarvelo - 1.02 beta");
        iso->setObjectName("IsoEdit");
        plotn->setObjectName("PlotnEdit");
        iso->setText(isoText);
        plotn->setText(plotnText);
        iso->hide();
        plotn->hide();
        QObject::connect(plotn, &QLineEdit::textChanged, [this] { log << "PlotnEditChange"; });
        QObject::connect(iso, &QLineEdit::textChanged, [this] { log << "IsoEditChange"; });
    }

    TParamForm::PageHandler page(const QString& name) {
        return [this, name](QObject* sender) {
            senders << sender;
            log << name + ":" + iso->text() + "|" + plotn->text();
            if (dialog && !dialog->isVisible())
                dialogVisibleDuringCalc = false;
        };
    }

    std::unique_ptr<TParamForm> makeDialog() {
        auto d = std::make_unique<TParamForm>(&window, iso, plotn, page("CalcOptRazmF"),
                                              page("CalcIndF"), CommaCheckKey);
        dialog = d.get();
        return d;
    }
};

} // namespace

class TestParamForm : public QObject {
    Q_OBJECT

private slots:
    void copiesMainFieldsAtCreationOnly();
    void okCopiesBackAndRecalculates_data();
    void okCopiesBackAndRecalculates();
    void okByEnterInAnEdit();
    void okAfterOpenRestoresTheDialogsTexts();
    void frameCloseCopiesNothingAndKeepsTypedTexts();
    void escapeDoesNotClose();
    void keyFilter_data();
    void keyFilter();
    void keysThatDoNotTypeStillWork();
    void ctrlVIsDroppedButMenuPasteWorks();
    void contextMenuNamesOnlyKeysThatWork();
    void firstShowingCentredOverMain_data();
    void firstShowingCentredOverMain();
    void laterShowingsStayWhereLeft();
    void modalShowingEndsAcceptedByOk();
    void staysWithTheMainWindow();
};

void TestParamForm::copiesMainFieldsAtCreationOnly() {
    FakeMain main("0,05", "1,2");
    auto dlg = main.makeDialog();
    QCOMPARE(dlg->IsoEdit->text(), QString("0,05"));
    QCOMPARE(dlg->PlotnEdit->text(), QString("1,2"));
    QVERIFY(main.log.isEmpty());

    main.iso->setText("9");
    main.plotn->setText("8");
    dlg->show();
    QCOMPARE(dlg->IsoEdit->text(), QString("0,05"));
    QCOMPARE(dlg->PlotnEdit->text(), QString("1,2"));
}

void TestParamForm::okCopiesBackAndRecalculates_data() {
    QTest::addColumn<QString>("typedIso");
    QTest::addColumn<QString>("typedPlotn");
    QTest::addColumn<QStringList>("log");

    // Main window starts with iso "0" and density "1".
    QTest::newRow("unchanged: only the two pages")
        << "0"
        << "1" << QStringList{"CalcOptRazmF:0|1", "CalcIndF:0|1"};
    QTest::newRow("empty insulation copied as empty")
        << ""
        << "1" << QStringList{"IsoEditChange", "CalcOptRazmF:|1", "CalcIndF:|1"};
    QTest::newRow("density below 1 copied as it stands")
        << "0"
        << "0,5" << QStringList{"PlotnEditChange", "CalcOptRazmF:0|0,5", "CalcIndF:0|0,5"};
    QTest::newRow("both changed: density first")
        << "0,1"
        << "1,3"
        << QStringList{"PlotnEditChange", "IsoEditChange", "CalcOptRazmF:0,1|1,3",
                       "CalcIndF:0,1|1,3"};
}

void TestParamForm::okCopiesBackAndRecalculates() {
    QFETCH(QString, typedIso);
    QFETCH(QString, typedPlotn);
    QFETCH(QStringList, log);

    FakeMain main("0", "1");
    auto dlg = main.makeDialog();
    dlg->show();
    dlg->IsoEdit->setText(typedIso);
    dlg->PlotnEdit->setText(typedPlotn);

    QTest::mouseClick(dlg->BitBtn1, Qt::LeftButton);

    QCOMPARE(main.log, log);
    QCOMPARE(main.senders, (QList<QObject*>{dlg->BitBtn1, dlg->BitBtn1}));
    QVERIFY2(main.dialogVisibleDuringCalc, "the dialog must stay up while the pages recalculate");
    QCOMPARE(main.iso->text(), typedIso);
    QCOMPARE(main.plotn->text(), typedPlotn);
    QVERIFY(!dlg->isVisible());
    QCOMPARE(dlg->result(), int(QDialog::Accepted));
}

void TestParamForm::okByEnterInAnEdit() {
    FakeMain main("0", "1");
    auto dlg = main.makeDialog();
    dlg->show();
    QVERIFY(QTest::qWaitForWindowExposed(dlg.get()));
    dlg->PlotnEdit->setFocus();
    QTest::keyClick(dlg->PlotnEdit, Qt::Key_Return);
    QCOMPARE(main.log, (QStringList{"CalcOptRazmF:0|1", "CalcIndF:0|1"}));
    QVERIFY(!dlg->isVisible());
    QCOMPARE(dlg->result(), int(QDialog::Accepted));
}

void TestParamForm::okAfterOpenRestoresTheDialogsTexts() {
    FakeMain main("0,1", "1,5");
    auto dlg = main.makeDialog();
    // A settings file opened later puts other values into the hidden fields.
    main.iso->setText("0,3");
    main.plotn->setText("2");
    main.log.clear();

    dlg->show();
    QCOMPARE(dlg->IsoEdit->text(), QString("0,1"));
    QTest::mouseClick(dlg->BitBtn1, Qt::LeftButton);

    QCOMPARE(main.iso->text(), QString("0,1"));
    QCOMPARE(main.plotn->text(), QString("1,5"));
    QCOMPARE(main.log, (QStringList{"PlotnEditChange", "IsoEditChange", "CalcOptRazmF:0,1|1,5",
                                    "CalcIndF:0,1|1,5"}));
}

void TestParamForm::frameCloseCopiesNothingAndKeepsTypedTexts() {
    FakeMain main("0", "1");
    auto dlg = main.makeDialog();
    QSignalSpy rejected(dlg.get(), &QDialog::rejected);
    dlg->show();
    QVERIFY(QTest::qWaitForWindowExposed(dlg.get()));
    QTest::keyClicks(dlg->IsoEdit, "0,2");
    dlg->PlotnEdit->setText("3");

    QVERIFY(dlg->close());
    QVERIFY(!dlg->isVisible());
    QCOMPARE(dlg->result(), int(QDialog::Rejected));
    QCOMPARE(rejected.count(), 1);
    QVERIFY(main.log.isEmpty());
    QCOMPARE(main.iso->text(), QString("0"));
    QCOMPARE(main.plotn->text(), QString("1"));

    dlg->show();
    QCOMPARE(dlg->IsoEdit->text(), QString("00,2"));
    QCOMPARE(dlg->PlotnEdit->text(), QString("3"));
}

void TestParamForm::escapeDoesNotClose() {
    FakeMain main("0", "1");
    auto dlg = main.makeDialog();
    QSignalSpy finished(dlg.get(), &QDialog::finished);
    dlg->show();
    QVERIFY(QTest::qWaitForWindowExposed(dlg.get()));
    dlg->IsoEdit->setFocus();
    QTest::keyClick(dlg->IsoEdit, Qt::Key_Escape);
    QTest::keyClick(dlg.get(), Qt::Key_Escape);
    QVERIFY(dlg->isVisible());
    QCOMPARE(finished.count(), 0);
    QVERIFY(main.log.isEmpty());
}

void TestParamForm::keyFilter_data() {
    QTest::addColumn<QString>("start");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");

    QTest::newRow("digit") << "1" << int(Qt::Key_7) << "7"
                           << "17";
    QTest::newRow("point becomes the separator") << "1" << int(Qt::Key_Period) << "."
                                                 << "1,";
    QTest::newRow("comma stays the separator") << "1" << int(Qt::Key_Comma) << ","
                                               << "1,";
    QTest::newRow("backspace") << "12" << int(Qt::Key_Backspace) << "\b"
                               << "1";
    QTest::newRow("minus dropped") << "1" << int(Qt::Key_Minus) << "-"
                                   << "1";
    QTest::newRow("letter e dropped") << "1" << int(Qt::Key_E) << "e"
                                      << "1";
    QTest::newRow("blank dropped") << "1" << int(Qt::Key_Space) << " "
                                   << "1";
    QTest::newRow("Cyrillic letter dropped") << "1" << int(Qt::Key_unknown) << "ж"
                                             << "1";
}

void TestParamForm::keyFilter() {
    QFETCH(QString, start);
    QFETCH(int, key);
    QFETCH(QString, text);
    QFETCH(QString, expected);

    FakeMain main("0", "1");
    auto dlg = main.makeDialog();
    dlg->show();
    QVERIFY(QTest::qWaitForWindowExposed(dlg.get()));
    for (QLineEdit* edit : {dlg->IsoEdit, dlg->PlotnEdit}) {
        edit->setText(start);
        edit->setFocus();
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
        QApplication::sendEvent(edit, &press);
        QCOMPARE(edit->text(), expected);
    }
}

void TestParamForm::keysThatDoNotTypeStillWork() {
    FakeMain main("0", "1");
    auto dlg = main.makeDialog();
    dlg->show();
    QVERIFY(QTest::qWaitForWindowExposed(dlg.get()));
    dlg->IsoEdit->setText("123");
    dlg->IsoEdit->setFocus();
    QTest::keyClick(dlg->IsoEdit, Qt::Key_Home);
    QTest::keyClick(dlg->IsoEdit, Qt::Key_Delete);
    QTest::keyClick(dlg->IsoEdit, Qt::Key_Right);
    QTest::keyClick(dlg->IsoEdit, Qt::Key_Period);
    QCOMPARE(dlg->IsoEdit->text(), QString("2,3"));
    QTest::keyClick(dlg->IsoEdit, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), dlg->PlotnEdit);
}

void TestParamForm::ctrlVIsDroppedButMenuPasteWorks() {
    FakeMain main("0", "1");
    auto dlg = main.makeDialog();
    dlg->show();
    QVERIFY(QTest::qWaitForWindowExposed(dlg.get()));
    QApplication::clipboard()->setText("99");
    dlg->PlotnEdit->setText("1");
    dlg->PlotnEdit->setFocus();
    QTest::keyClick(dlg->PlotnEdit, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(dlg->PlotnEdit->text(), QString("1"));
    QTest::keyClick(dlg->PlotnEdit, Qt::Key_Insert, Qt::ShiftModifier);
    QCOMPARE(dlg->PlotnEdit->text(), QString("199"));
    // The context menu's paste is no keystroke and is not filtered.
    dlg->PlotnEdit->paste();
    QCOMPARE(dlg->PlotnEdit->text(), QString("19999"));
}

// The edits' context menu names the keys that get through the key filter:
// Shift+Ins, not Ctrl+V, beside «Вставить».
void TestParamForm::contextMenuNamesOnlyKeysThatWork() {
    FakeMain main("0", "1");
    auto dlg = main.makeDialog();
    dlg->show();
    QVERIFY(QTest::qWaitForWindowExposed(dlg.get()));
    for (QLineEdit* edit : {dlg->IsoEdit, dlg->PlotnEdit}) {
        edit->setFocus();
        const std::unique_ptr<QMenu> menu(tarvelo::NumericEditMenu(*edit));
        QCOMPARE(edit_menu_check::ShownKeys(*menu),
                 QStringList({"Alt+Backspace", "Alt+Shift+Backspace", "Shift+Del", "Ctrl+Ins",
                              "Shift+Ins", "", ""}));
        edit_menu_check::KeysDoWhatTheItemsDo(*edit);
        if (QTest::currentTestFailed())
            return;
        edit_menu_check::RightClickShowsTheMenu(*edit);
        if (QTest::currentTestFailed())
            return;
    }
}

void TestParamForm::firstShowingCentredOverMain_data() {
    QTest::addColumn<QRect>("mainGeometry");
    QTest::addColumn<QPoint>("expected");

    // 257 x 187 outside over the main window's outer rectangle.
    QTest::newRow("ordinary") << QRect(100, 80, 570, 402) << QPoint(100 + 156, 80 + 107);
    QTest::newRow("odd difference rounds down") << QRect(0, 0, 260, 190) << QPoint(1, 1);
    QTest::newRow("raised to 0 when negative") << QRect(-300, -200, 300, 200) << QPoint(0, 0);
    QTest::newRow("negative difference truncates toward zero")
        << QRect(100, 100, 100, 100) << QPoint(100 - 78, 100 - 43);
    QTest::newRow("small main window near the corner") << QRect(50, 40, 100, 100) << QPoint(0, 0);
}

void TestParamForm::firstShowingCentredOverMain() {
    QFETCH(QRect, mainGeometry);
    QFETCH(QPoint, expected);

    FakeMain main("0", "1");
    main.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&main.window));
    // move() and the frame rectangle both mean the outer rectangle.
    const QSize frame = main.window.frameGeometry().size() - main.window.size();
    main.window.resize(mainGeometry.size() - frame);
    main.window.move(mainGeometry.topLeft());
    QTRY_COMPARE(main.window.frameGeometry(), mainGeometry);
    auto dlg = main.makeDialog();
    dlg->show();
    QVERIFY(QTest::qWaitForWindowExposed(dlg.get()));
    QCOMPARE(dlg->frameGeometry().size(), QSize(TParamForm::kOuterWidth, TParamForm::kOuterHeight));
    QCOMPARE(dlg->frameGeometry().topLeft(), expected);
}

void TestParamForm::laterShowingsStayWhereLeft() {
    FakeMain main("0", "1");
    main.window.setGeometry(100, 80, 570, 402);
    main.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&main.window));
    auto dlg = main.makeDialog();
    dlg->show();
    QVERIFY(QTest::qWaitForWindowExposed(dlg.get()));
    dlg->move(30, 40);
    QTest::mouseClick(dlg->BitBtn1, Qt::LeftButton);
    QVERIFY(!dlg->isVisible());

    main.window.move(400, 300);
    dlg->show();
    QVERIFY(QTest::qWaitForWindowExposed(dlg.get()));
    QCOMPARE(dlg->frameGeometry().topLeft(), QPoint(30, 40));
}

void TestParamForm::modalShowingEndsAcceptedByOk() {
    FakeMain main("0", "1");
    auto dlg = main.makeDialog();
    bool clicked = false;
    QTimer::singleShot(0, dlg.get(), [&] {
        clicked = QApplication::activeModalWidget() == dlg.get();
        QTest::mouseClick(dlg->BitBtn1, Qt::LeftButton);
    });
    // Should OK fail to end the modal loop, this ends it instead of hanging.
    QTimer watchdog;
    watchdog.setSingleShot(true);
    connect(&watchdog, &QTimer::timeout, dlg.get(), [&] { dlg->done(-1); });
    watchdog.start(5000);
    const int result = dlg->exec();
    QVERIFY(clicked);
    QCOMPARE(result, int(QDialog::Accepted));
    QCOMPARE(main.log, (QStringList{"CalcOptRazmF:0|1", "CalcIndF:0|1"}));
}

// A dialog of the main window, minimised with it and restored with it, so
// that a modal dialog nobody can see never blocks the window (the window
// manager's part is tested end to end, e2e_dialogs).
void TestParamForm::staysWithTheMainWindow() {
    FakeMain main("0", "1");
    auto dlg = main.makeDialog();
    QCOMPARE(dlg->windowType(), Qt::Dialog); // transient for its parent
    QCOMPARE(dlg->parentWidget(), &main.window);
    const Qt::WindowFlags frame = dlg->windowFlags();
    QVERIFY(frame & Qt::WindowMinimizeButtonHint);
    QVERIFY(frame & Qt::WindowMaximizeButtonHint);
    QVERIFY(frame & Qt::WindowCloseButtonHint);

    main.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&main.window));
    dlg->setModal(true);
    dlg->show();
    QVERIFY(QTest::qWaitForWindowExposed(dlg.get()));
    dlg->showMinimized();
    QTRY_VERIFY(main.window.isMinimized());
    main.window.showNormal();
    QTRY_VERIFY(!dlg->isMinimized());
    QVERIFY(dlg->isVisible());
    // A hidden dialog stays hidden whatever the main window does.
    dlg->hide();
    main.window.showMinimized();
    main.window.showNormal();
    QTRY_VERIFY(!main.window.isMinimized());
    QVERIFY(!dlg->isVisible());
}

QTEST_MAIN(TestParamForm)
#include "test_param.moc"
