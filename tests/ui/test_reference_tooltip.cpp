// The reference model in the main window's tooltips, on the offscreen
// platform: the figure of the page's coil over its result group and its
// inductance or turns label, and a new figure once the page recalculates.
#include "main_window.h"

#include "calculations.h"
#include "memory_page.h"
#include "pages.h"
#include "reference.h"

#include <QApplication>
#include <QFile>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QTemporaryDir>
#include <QTest>
#include <QToolTip>

#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace {

// What the engine says of the same page texts, in the window's words.
QString EngineTooltip(std::string_view page, void (*calculation)(calc::CoilPage&),
                      const std::map<std::string, std::string>& edits) {
    calc::MemoryPage memory(',');
    for (const auto& [name, text] : edits)
        memory.setEditText(name, text);
    calculation(memory);
    if (!memory.keptRecord)
        return {};
    const auto comparison = calc::reference::Compare(page, *memory.keptRecord);
    return comparison ? QString::fromStdString(calc::reference::ComparisonText(*comparison, ','))
                      : QString();
}

} // namespace

class TestReferenceTooltip : public QObject {
    Q_OBJECT

    std::unique_ptr<TMainForm> form;
    std::unique_ptr<QTemporaryDir> dir;

    template <class T> T* find(const char* name) const {
        T* w = form->findChild<T*>(QString::fromUtf8(name));
        if (!w)
            qFatal("no control %s", name);
        return w;
    }
    // The tooltip shown when the pointer rests on `widget`.
    QString tooltipOver(const char* widget) {
        QToolTip::hideText();
        QWidget* w = find<QWidget>(widget);
        const QPoint at(4, 4);
        QHelpEvent help(QEvent::ToolTip, at, w->mapToGlobal(at));
        QApplication::sendEvent(w, &help);
        return QToolTip::isVisible() ? QToolTip::text() : QString();
    }
    void type(const char* edit, const char* text) {
        find<QLineEdit>(edit)->setText(QString::fromUtf8(text));
    }

private slots:
    void initTestCase() {
        QFile::remove(QCoreApplication::applicationFilePath() + QStringLiteral(".ini"));
    }
    void init() {
        tarvelo::ModalAnswers() = tarvelo::Modals::Refusing([](const QString& window) {
            QFAIL(qPrintable(QStringLiteral("unexpected ") + window));
        });
        QLocale::setDefault(QLocale(QLocale::Russian));
        dir = std::make_unique<QTemporaryDir>();
        tarvelo::SetIniName(dir->filePath(QStringLiteral("settings.ini")));
        form = std::make_unique<TMainForm>();
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    }
    void cleanup() {
        QToolTip::hideText();
        form.reset();
        QLocale::setDefault(QLocale::c());
    }

    void eachPageShowsItsCoilByTheModel_data() {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("edit");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("widgets");
        QTest::newRow("former") << "former"
                                << "LInEdit"
                                << "2200" << QStringList{"WLabel", "GroupBox1", "LenLabel"};
        QTest::newRow("turns") << "turns"
                               << "VitLEdit"
                               << "2200" << QStringList{"WitLabel", "GroupBox6", "VitReLabel"};
        QTest::newRow("inductance") << "inductance"
                                    << "AEdit"
                                    << "30" << QStringList{"LiLabel", "WiLabel", "GroupBox5"};
        QTest::newRow("single") << "single"
                                << "OdnDiamEdit"
                                << "40" << QStringList{"IndOdnosl", "GroupBox10"};
    }
    void eachPageShowsItsCoilByTheModel() {
        QFETCH(QString, page);
        QFETCH(QString, edit);
        QFETCH(QString, text);
        QFETCH(QStringList, widgets);
        const calc::PageInfo* c = calc::FindPage(page.toStdString());
        QVERIFY(c);

        type(edit.toUtf8().constData(), text.toUtf8().constData());
        const QString expected =
            EngineTooltip(c->id, c->calculate, {{edit.toStdString(), text.toStdString()}});
        QVERIFY(expected.startsWith(QStringLiteral("По точной модели: ")));
        QVERIFY2(expected.contains(QLatin1Char(',')), qPrintable(expected));
        // The label, the group and a label of the group without a tooltip of
        // its own all show the same figure.
        for (const QString& w : widgets)
            QCOMPARE(tooltipOver(w.toUtf8().constData()), expected);
    }

    void aRecalculatedPageShowsTheNewCoil() {
        const QString before = tooltipOver("LiLabel");
        QVERIFY(before.isEmpty()); // not calculated yet: nothing to compare
        type("TiEdit", "10");
        const QString ten = tooltipOver("LiLabel");
        QCOMPARE(ten, EngineTooltip("inductance", calc::IndCalc, {{"TiEdit", "10"}}));
        type("TiEdit", "5");
        const QString five = tooltipOver("LiLabel");
        QCOMPARE(five, EngineTooltip("inductance", calc::IndCalc, {{"TiEdit", "5"}}));
        QVERIFY(five != ten);
        // A rejected input leaves the labels, and so their comparison, as they were.
        type("TiEdit", "0");
        QCOMPARE(tooltipOver("LiLabel"), five);
    }

    void singleLayerWithoutAFormulaShowsTheModelAlone() {
        type("OdnDiamEdit", "30");
        type("OdnLengthEdit", "1");
        QCOMPARE(find<QLabel>("IndOdnosl")->text(), QStringLiteral("Индуктивность = "));
        const QString tip = tooltipOver("IndOdnosl");
        QVERIFY2(tip.startsWith(QStringLiteral("По точной модели: 2,0208 мкГн")), qPrintable(tip));
        QVERIFY2(tip.endsWith(QStringLiteral("(формула значения не дала)")), qPrintable(tip));
    }

    void otherWidgetsKeepTheirOwnTooltips() {
        type("AEdit", "20");
        QVERIFY(tooltipOver("AEdit").isEmpty());
        QVERIFY(tooltipOver("GroupBox4").isEmpty()); // the input group
    }
};

QTEST_MAIN(TestReferenceTooltip)
#include "test_reference_tooltip.moc"
