// SPDX-License-Identifier: GPL-3.0-or-later
// The About box: its line from the main window's caption, the link labels'
// looks and clicks (through a recording opener, never a real browser), and
// the help file's location.
#include "about.h"
#include "about_settings.h"
#include "desktop_open.h"
#include "modal_answers.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>

#include <memory>
#include <stdexcept>

class TestAboutForm : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void oneLineAtEveryShowing();
    void linkMouse_data();
    void linkMouse();
    void doubleClickOpensOnce();
    void linkKeyboard_data();
    void linkKeyboard();
    void tabReachesTheLinksFromOk();
    void hoverUnderlinesOnlyWhileOver();
    void staysOpenAfterALink();
    void escapeDoesNotCloseButOkAndFrameDo();
    void pictureIsDrawn();
    void centredAtFirstShowingThenWhereLeft();
    void longCaptionStaysInsideTheBox();
    void helpFileIsInTheWorkingDirectory();
    void helpDocumentBesideTheProgram();
    void openerFailuresStaySilent();
    void failingOpenerIsNoticed_data();
    void failingOpenerIsNoticed();
    void hangingOpenerIsNoticed();

private:
    QLabel* link(const QString& name) { return m_about->findChild<QLabel*>(name); }

    std::unique_ptr<QWidget> m_main;
    std::unique_ptr<TAboutForm> m_about;
    QList<QUrl> m_opened;
};

void TestAboutForm::init() {
    m_opened.clear();
    tarvelo::ModalAnswers() = tarvelo::Modals::Refusing(
        [](const QString& window) { QFAIL(qPrintable(QStringLiteral("unexpected ") + window)); });
    tarvelo::ModalAnswers().openUrl = [this](const QUrl& url) { m_opened << url; };
    m_main = std::make_unique<QWidget>();
    m_main->setWindowTitle("Tarvelo - 1.02 beta");
    m_about = std::make_unique<TAboutForm>(m_main.get());
}

void TestAboutForm::cleanup() {
    m_about.reset();
    m_main.reset();
}

void TestAboutForm::oneLineAtEveryShowing() {
    const QString line = QStringLiteral("Tarvelo - 1.02 beta - Расчет катушек индуктивности");
    for (int showing = 0; showing < 3; ++showing) {
        m_about->show();
        QCOMPARE(m_about->Label2->text(), line);
        QVERIFY(m_about->Label2->width() >= m_about->Label2->sizeHint().width());
        m_about->hide();
    }
    m_main->setWindowTitle("Other");
    m_about->show();
    QCOMPARE(m_about->Label2->text(), QStringLiteral("Other - Расчет катушек индуктивности"));
}

void TestAboutForm::linkMouse_data() {
    QTest::addColumn<QString>("label");
    QTest::addColumn<int>("button");
    QTest::addColumn<bool>("releaseInside");
    QTest::addColumn<QString>("opened"); // empty: nothing opens

    const QString home = QString::fromUtf8(tarvelo::about::kHomeAddress);
    const QString mail = "mailto:" + QString::fromUtf8(tarvelo::about::kMailAddress);
    QTest::newRow("home: left click") << "Label1" << int(Qt::LeftButton) << true << home;
    QTest::newRow("mail: left click") << "Label5" << int(Qt::LeftButton) << true << mail;
    QTest::newRow("home: released outside") << "Label1" << int(Qt::LeftButton) << false << "";
    QTest::newRow("mail: released outside") << "Label5" << int(Qt::LeftButton) << false << "";
    QTest::newRow("home: right button") << "Label1" << int(Qt::RightButton) << true << "";
    QTest::newRow("mail: right button") << "Label5" << int(Qt::RightButton) << true << "";
    QTest::newRow("home: middle button") << "Label1" << int(Qt::MiddleButton) << true << "";
}

void TestAboutForm::linkMouse() {
    QFETCH(QString, label);
    QFETCH(int, button);
    QFETCH(bool, releaseInside);
    QFETCH(QString, opened);

    m_about->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_about.get()));
    QLabel* target = link(label);
    QVERIFY(target);
    const auto colour = [target] { return target->palette().color(QPalette::WindowText); };
    QCOMPARE(colour(), QColor(0, 0, 255));
    QCOMPARE(target->cursor().shape(), Qt::PointingHandCursor);

    const auto mouseButton = Qt::MouseButton(button);
    QTest::mousePress(target, mouseButton, {}, QPoint(3, 3));
    QCOMPARE(colour(), QColor(128, 0, 128));
    // Outside the label but inside the box: the label still gets the release.
    const QPoint releaseAt = releaseInside ? QPoint(4, 4) : QPoint(-20, target->height() + 20);
    QTest::mouseRelease(target, mouseButton, {}, releaseAt);
    QCOMPARE(colour(), QColor(0, 0, 255));

    const QList<QUrl> expected = opened.isEmpty() ? QList<QUrl>{} : QList<QUrl>{QUrl(opened)};
    QCOMPARE(m_opened, expected);
}

void TestAboutForm::doubleClickOpensOnce() {
    // Through the window, as the platform delivers it: press, release, then
    // press and double click, release.
    m_about->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_about.get()));
    QWindow* window = m_about->windowHandle();
    QVERIFY(window);
    const QString home = QString::fromUtf8(tarvelo::about::kHomeAddress);
    const QString mail = "mailto:" + QString::fromUtf8(tarvelo::about::kMailAddress);
    for (QLabel* label : {m_about->Label1, m_about->Label5}) {
        const QPoint at = label->mapTo(m_about.get(), QPoint(3, 3));
        QTest::mouseDClick(window, Qt::LeftButton, {}, at);
        QCOMPARE(label->palette().color(QPalette::WindowText), QColor(0, 0, 255));
        // Well apart from the double click, so it is a click of its own.
        QTest::mouseClick(window, Qt::LeftButton, {}, at, 1000);
    }
    QCOMPARE(m_opened, (QList<QUrl>{QUrl(home), QUrl(home), QUrl(mail), QUrl(mail)}));
}

// Enter or Space on a focused link acts like the left button on it: down
// turns it purple, up opens it and turns it blue; a key held down opens
// once; focus lost before the key comes up is a release outside.
void TestAboutForm::linkKeyboard_data() {
    QTest::addColumn<QString>("label");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("how"); // "click", "held", "focus lost"
    QTest::addColumn<QString>("opened");
    const QString home = QString::fromUtf8(tarvelo::about::kHomeAddress);
    const QString mail = "mailto:" + QString::fromUtf8(tarvelo::about::kMailAddress);
    QTest::newRow("home: space") << "Label1" << int(Qt::Key_Space) << "click" << home;
    QTest::newRow("home: return") << "Label1" << int(Qt::Key_Return) << "click" << home;
    QTest::newRow("mail: keypad enter") << "Label5" << int(Qt::Key_Enter) << "click" << mail;
    QTest::newRow("mail: space held") << "Label5" << int(Qt::Key_Space) << "held" << mail;
    QTest::newRow("home: focus lost") << "Label1" << int(Qt::Key_Space) << "focus lost"
                                      << "";
}

void TestAboutForm::linkKeyboard() {
    QFETCH(QString, label);
    QFETCH(int, key);
    QFETCH(QString, how);
    QFETCH(QString, opened);
    QSignalSpy finished(m_about.get(), &QDialog::finished);
    m_about->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_about.get()));
    QApplication::setActiveWindow(m_about.get());
    QLabel* target = link(label);
    target->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(target->hasFocus());
    const auto colour = [target] { return target->palette().color(QPalette::WindowText); };
    const auto modifiers = key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier;

    QTest::keyPress(target, Qt::Key(key), modifiers);
    QCOMPARE(colour(), QColor(128, 0, 128));
    if (how == QLatin1String("held")) {
        for (int i = 0; i < 3; ++i) {
            QKeyEvent repeat(QEvent::KeyPress, key, modifiers, QString(), true);
            QCoreApplication::sendEvent(target, &repeat);
            QKeyEvent up(QEvent::KeyRelease, key, modifiers, QString(), true);
            QCoreApplication::sendEvent(target, &up);
        }
        QVERIFY(m_opened.isEmpty());
    } else if (how == QLatin1String("focus lost")) {
        m_about->BitBtn1->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(!target->hasFocus());
        QCOMPARE(colour(), QColor(0, 0, 255));
    }
    QTest::keyRelease(how == QLatin1String("focus lost") ? static_cast<QWidget*>(m_about->BitBtn1)
                                                         : target,
                      Qt::Key(key), modifiers);
    QCOMPARE(colour(), QColor(0, 0, 255));
    const QList<QUrl> expected = opened.isEmpty() ? QList<QUrl>{} : QList<QUrl>{QUrl(opened)};
    QCOMPARE(m_opened, expected);
    // The link took the key (OK was not pressed): the box stays.
    QVERIFY(m_about->isVisible());
    QCOMPARE(finished.count(), 0);
}

void TestAboutForm::tabReachesTheLinksFromOk() {
    m_about->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_about.get()));
    QApplication::setActiveWindow(m_about.get());
    QTRY_VERIFY(m_about->BitBtn1->hasFocus()); // Enter presses OK at first
    QList<QWidget*> visited;
    for (int i = 0; i < 3; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        visited << QApplication::focusWidget();
    }
    QCOMPARE(visited, (QList<QWidget*>{m_about->Label1, m_about->Label5, m_about->BitBtn1}));
    // The focused link shows it: a focus frame round the text.
    const QImage plain = m_about->Label1->grab().toImage();
    m_about->Label1->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(m_about->Label1->hasFocus());
    QVERIFY(m_about->Label1->grab().toImage() != plain);
    // Shown again, the box starts on OK whatever had the focus.
    m_about->hide();
    m_about->show();
    QApplication::setActiveWindow(m_about.get());
    QTRY_VERIFY(m_about->BitBtn1->hasFocus());
    QVERIFY(m_opened.isEmpty());
}

void TestAboutForm::hoverUnderlinesOnlyWhileOver() {
    m_about->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_about.get()));
    for (QLabel* label : {m_about->Label1, m_about->Label5}) {
        QVERIFY(!label->font().underline());
        QTest::mouseMove(m_about.get(), QPoint(340, 10));
        QTest::mouseMove(label, QPoint(2, 2));
        QTRY_VERIFY(label->font().underline());
        QTest::mouseMove(m_about.get(), QPoint(340, 10));
        QTRY_VERIFY(!label->font().underline());
    }
    QVERIFY(m_opened.isEmpty());
}

void TestAboutForm::staysOpenAfterALink() {
    QSignalSpy finished(m_about.get(), &QDialog::finished);
    m_about->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_about.get()));
    QTest::mouseClick(m_about->Label1, Qt::LeftButton, {}, QPoint(2, 2));
    QTest::mouseClick(m_about->Label5, Qt::LeftButton, {}, QPoint(2, 2));
    QCOMPARE(m_opened.size(), 2);
    QVERIFY(m_about->isVisible());
    QCOMPARE(finished.count(), 0);
}

void TestAboutForm::escapeDoesNotCloseButOkAndFrameDo() {
    QSignalSpy finished(m_about.get(), &QDialog::finished);
    m_about->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_about.get()));
    QTest::keyClick(m_about.get(), Qt::Key_Escape);
    QVERIFY(m_about->isVisible());
    QCOMPARE(finished.count(), 0);

    QTest::keyClick(m_about.get(), Qt::Key_Return);
    QVERIFY(!m_about->isVisible());
    QCOMPARE(finished.count(), 1);
    QCOMPARE(finished.at(0).at(0).toInt(), int(QDialog::Accepted));

    m_about->show();
    QVERIFY(m_about->close());
    QVERIFY(!m_about->isVisible());
    QCOMPARE(finished.count(), 2);
    QCOMPARE(finished.at(1).at(0).toInt(), int(QDialog::Rejected));
}

void TestAboutForm::pictureIsDrawn() {
    // One pixel per screen pixel, also under display scaling (ctest runs
    // this once more with QT_SCALE_FACTOR=1.5).
    m_about->show();
    const qreal scale = qEnvironmentVariableIsSet("QT_SCALE_FACTOR")
                            ? qEnvironmentVariable("QT_SCALE_FACTOR").toDouble()
                            : 1.0;
    const QPixmap icon = m_about->Image1->pixmap();
    QCOMPARE(icon.devicePixelRatio(), scale);
    QCOMPARE(icon.deviceIndependentSize().toSize(), QSize(48, 48));
    const QImage picture = icon.toImage().scaled(48, 48);
    m_about->hide();
    // Light-blue ground in the corner, something red on the spring.
    const QColor ground = picture.pixelColor(1, 24);
    QVERIFY2(ground.blue() > 200 && ground.red() < 220, qPrintable(ground.name()));
    int red = 0;
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 48; ++x) {
            const QColor c = picture.pixelColor(x, y);
            red += c.red() > 150 && c.green() < 80 && c.blue() < 80;
        }
    QVERIFY2(red > 40, qPrintable(QString::number(red)));
}

void TestAboutForm::centredAtFirstShowingThenWhereLeft() {
    m_main->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_main.get()));
    const QSize frame = m_main->frameGeometry().size() - m_main->size();
    m_main->resize(QSize(570, 402) - frame);
    m_main->move(101, 50);
    QTRY_COMPARE(m_main->frameGeometry(), QRect(101, 50, 570, 402));

    m_about->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_about.get()));
    const QSize outer = m_about->frameGeometry().size();
    QCOMPARE(m_about->frameGeometry().topLeft(),
             QPoint(101 + (570 - outer.width()) / 2, 50 + (402 - outer.height()) / 2));
    QCOMPARE(m_about->size(), QSize(366, 166));

    m_about->move(20, 30);
    QTest::mouseClick(m_about->BitBtn1, Qt::LeftButton);
    QVERIFY(!m_about->isVisible());
    m_main->move(300, 200);
    m_about->show();
    QCOMPARE(m_about->frameGeometry().topLeft(), QPoint(20, 30));
}

void TestAboutForm::longCaptionStaysInsideTheBox() {
    m_main->setWindowTitle("Tarvelo - 1.02 beta with a much longer caption than usual");
    m_about->show();
    QVERIFY(m_about->Label2->geometry().right() < m_about->width());
    QVERIFY(m_about->Label2->text().startsWith(m_main->windowTitle()));
}

void TestAboutForm::helpFileIsInTheWorkingDirectory() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString before = QDir::currentPath();
    QVERIFY(QDir::setCurrent(dir.path()));
    const QUrl url = tarvelo::HelpFileUrl();
    QVERIFY(QDir::setCurrent(before));

    QVERIFY(url.isLocalFile());
    QCOMPARE(QFileInfo(url.toLocalFile()).absoluteFilePath(),
             QFileInfo(QDir(dir.path()).filePath("Kvelmo.chm")).absoluteFilePath());
    QVERIFY(tarvelo::OpenWithDesktop(url));
    QCOMPARE(m_opened, QList<QUrl>{url});
}

// An installed program finds its help under ../share/tarvelo/help (on
// Windows in help\ beside it); a copy of the program outside the build
// tree without it finds that of the prefix it was built for, or none, and
// a program of the build tree (a folder below one with CMakeCache.txt)
// finds the copy staged there.
void TestAboutForm::helpDocumentBesideTheProgram() {
    QTemporaryDir prefix;
    QVERIFY(prefix.isValid());
    const QDir root(prefix.path());
    QVERIFY(root.mkpath("bin"));
    const QString bin = root.filePath("bin");
#ifdef _WIN32
    const QString help = QStringLiteral("bin/help/index.html");
#else
    const QString help = QStringLiteral("share/tarvelo/help/index.html");
#endif
    const QString expected = root.filePath(help);
    QCOMPARE(tarvelo::InstalledHelpDocument(bin), expected);
    QTemporaryDir configured; // the help folder of the prefix built for
    QVERIFY(configured.isValid());
    QCOMPARE(tarvelo::FindHelpDocument(bin, configured.path()), QString());
    QVERIFY(root.mkpath(help)); // a folder is no document
    QCOMPARE(tarvelo::FindHelpDocument(bin, configured.path()), QString());
    QVERIFY(root.rmdir(help));
    // A copy elsewhere, the program of /usr/bin in ~/filter/ say.
    QFile installedHelp(QDir(configured.path()).filePath("index.html"));
    QVERIFY(installedHelp.open(QIODevice::WriteOnly));
    installedHelp.close();
    QCOMPARE(tarvelo::FindHelpDocument(bin, configured.path()), installedHelp.fileName());
    QCOMPARE(tarvelo::FindHelpDocument(bin, QString()), QString());
    // The help beside the program comes first.
    QFile document(expected);
    QVERIFY(document.open(QIODevice::WriteOnly));
    document.close();
    QCOMPARE(tarvelo::FindHelpDocument(bin, configured.path()), expected);

    // A build tree is known by its CMakeCache.txt, in any folder above the
    // program; the help staged there counts only with it.
    QTemporaryDir tree;
    QVERIFY(tree.isValid());
    const QDir treeRoot(tree.path());
    QVERIFY(treeRoot.mkpath("src/ui") && treeRoot.mkpath("share/tarvelo/help"));
    QFile stagedHelp(treeRoot.filePath("share/tarvelo/help/index.html"));
    QVERIFY(stagedHelp.open(QIODevice::WriteOnly));
    stagedHelp.close();
    const QString treeProgram = treeRoot.filePath("src/ui");
    QCOMPARE(tarvelo::FindHelpDocument(treeProgram, QString()), QString());
    QFile cache(treeRoot.filePath("CMakeCache.txt"));
    QVERIFY(cache.open(QIODevice::WriteOnly));
    cache.close();
    const QString treeHelp = QFileInfo(stagedHelp).canonicalFilePath();
    QCOMPARE(tarvelo::FindHelpDocument(treeProgram, QString()), treeHelp);
    QCOMPARE(tarvelo::FindHelpDocument(treeRoot.path(), QString()), treeHelp);
    // A CMake cache nearer the program without staged help ends the search.
    QFile nearer(treeRoot.filePath("src/CMakeCache.txt"));
    QVERIFY(nearer.open(QIODevice::WriteOnly));
    nearer.close();
    QCOMPARE(tarvelo::FindHelpDocument(treeProgram, QString()), QString());

    const QString staged = tarvelo::FindHelpDocument(QCoreApplication::applicationDirPath());
    QVERIFY2(staged.endsWith("/share/tarvelo/help/index.html"), qPrintable(staged));
    QVERIFY(QFileInfo(staged).isFile());
    QCOMPARE(tarvelo::FindHelpDocument(), staged);
}

void TestAboutForm::openerFailuresStaySilent() {
    tarvelo::ModalAnswers().openUrl = [](const QUrl&) { throw std::runtime_error("no browser"); };
    QVERIFY(!tarvelo::OpenWithDesktop(QUrl("https://tarvelo.example.org/")));
    m_about->show();
    QTest::mouseClick(m_about->Label1, Qt::LeftButton, {}, QPoint(2, 2));
    QVERIFY(m_about->isVisible());
}

// The desktop's own opener, xdg-open (here a script in PATH that notes what
// it was given): its failure status, however late it comes, reaches the
// caller; without any opener the failure comes at once.
void TestAboutForm::failingOpenerIsNoticed_data() {
    QTest::addColumn<QByteArray>("script"); // empty: no xdg-open at all
    QTest::addColumn<bool>("fails");
    QTest::newRow("opened") << QByteArray("exit 0") << false;
    QTest::newRow("opened after a while") << QByteArray("/bin/sleep 0.3") << false;
    QTest::newRow("no application for it") << QByteArray("exit 3") << true;
    QTest::newRow("failing after a while") << QByteArray("/bin/sleep 0.3; exit 4") << true;
    QTest::newRow("killed") << QByteArray("kill -9 $$") << true;
    QTest::newRow("no opener") << QByteArray() << true;
}

void TestAboutForm::failingOpenerIsNoticed() {
#ifdef _WIN32
    QSKIP("Windows opens documents through its shell, which has no xdg-open to stand in for");
#endif
    QFETCH(QByteArray, script);
    QFETCH(bool, fails);
    QTemporaryDir bin;
    QVERIFY(bin.isValid());
    const QString noted = bin.filePath("noted");
    if (!script.isEmpty()) {
        QFile opener(bin.filePath("xdg-open"));
        QVERIFY(opener.open(QIODevice::WriteOnly));
        opener.write("#!/bin/sh\nprintf '%s' \"$1\" > '" + noted.toUtf8() + "'\n" + script + "\n");
        opener.close();
        QVERIFY(opener.setPermissions(opener.permissions() | QFile::ExeOwner));
    }
    // Nothing else that could open a document: no browser, no desktop.
    const QByteArray path = qgetenv("PATH");
    const QByteArray desktop = qgetenv("XDG_CURRENT_DESKTOP");
    qputenv("PATH", bin.path().toUtf8());
    qunsetenv("BROWSER");
    qunsetenv("DEFAULT_BROWSER");
    qunsetenv("XDG_CURRENT_DESKTOP");
    tarvelo::ModalAnswers().openUrl = nullptr;
    const QUrl url = QUrl::fromLocalFile(bin.filePath("index.html"));
    int failures = 0;
    QObject context;
    tarvelo::OpenWithDesktop(url, &context, [&] { ++failures; });
    // The opener runs as a child of the application until its end is handled.
    QTRY_VERIFY_WITH_TIMEOUT(qApp->findChildren<QProcess*>().isEmpty(), 20000);
    qputenv("PATH", path);
    if (!desktop.isEmpty())
        qputenv("XDG_CURRENT_DESKTOP", desktop);
    QCOMPARE(failures, fails ? 1 : 0);
    if (!script.isEmpty()) {
        QFile given(noted);
        QVERIFY(given.open(QIODevice::ReadOnly));
        QCOMPARE(given.readAll(), url.toEncoded());
    }
}

// An opener that does not end is reported once after the wait, and its
// failure, when it comes at last, still is; one that ends in time is not
// reported as slow.
void TestAboutForm::hangingOpenerIsNoticed() {
#ifdef _WIN32
    QSKIP("Windows opens documents through its shell, which has no xdg-open to stand in for");
#endif
    QTemporaryDir bin;
    QVERIFY(bin.isValid());
    const auto restore = qScopeGuard([path = qgetenv("PATH"), wait = tarvelo::OpenerWait()] {
        tarvelo::SetOpenerWait(wait);
        qputenv("PATH", path);
    });
    qputenv("PATH", bin.path().toUtf8());
    tarvelo::ModalAnswers().openUrl = nullptr;
    tarvelo::SetOpenerWait(std::chrono::milliseconds(200));
    const QUrl url = QUrl::fromLocalFile(bin.filePath("index.html"));
    const struct {
        const char* script;
        int slow;
    } cases[] = {{"exec /bin/sleep 60", 1}, {"exit 3", 0}};
    for (const auto& c : cases) {
        QFile opener(bin.filePath("xdg-open"));
        QVERIFY(opener.open(QIODevice::WriteOnly | QIODevice::Truncate));
        opener.write(QByteArray("#!/bin/sh\n") + c.script + "\n");
        opener.close();
        QVERIFY(opener.setPermissions(opener.permissions() | QFile::ExeOwner));
        int failures = 0;
        int slow = 0;
        QObject context;
        tarvelo::OpenWithDesktop(
            url, &context, [&] { ++failures; }, [&] { ++slow; });
        if (c.slow) {
            QTRY_COMPARE_WITH_TIMEOUT(slow, 1, 20000);
            QTest::qWait(400); // once, not again
            QCOMPARE(slow, 1);
            QCOMPARE(failures, 0);
            const auto running = qApp->findChildren<QProcess*>();
            QCOMPARE(running.size(), qsizetype(1));
            running.front()->kill();
            QTRY_COMPARE_WITH_TIMEOUT(failures, 1, 20000);
        } else {
            QTRY_COMPARE_WITH_TIMEOUT(failures, 1, 20000);
            QTest::qWait(400);
            QCOMPARE(slow, 0);
        }
        QTRY_VERIFY_WITH_TIMEOUT(qApp->findChildren<QProcess*>().isEmpty(), 20000);
    }
}

QTEST_MAIN(TestAboutForm)
#include "test_about.moc"
