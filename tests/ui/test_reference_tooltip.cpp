// SPDX-License-Identifier: GPL-3.0-or-later
// The reference model in the main window's tooltips, on the offscreen
// platform: the figure of the page's coil over its result group and its
// inductance or turns label, and a new figure once the page recalculates.
#include "main_window.h"

#include "calculations.h"
#include "memory_page.h"
#include "pages.h"
#include "reference.h"
#include "solve.h"

#include <QApplication>
#include <QFile>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QToolTip>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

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
    if (!comparison)
        return {};
    std::string text = calc::reference::ComparisonText(*comparison, ',');
    if (const auto exact = calc::ExactTurns(page, *memory.keptRecord))
        text += "\n" + calc::ExactTurnsText(exact->requiredMicrohenry, exact->turns, ',');
    return QString::fromStdString(text);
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

    // Every page of the catalogue: its first edit typed again with its start
    // text makes the page calculate.
    void eachPageShowsItsCoilByTheModel_data() {
        QTest::addColumn<QString>("page");
        for (const calc::PageInfo& page : calc::Pages())
            QTest::newRow(page.id.data()) << QString::fromUtf8(page.id.data(), int(page.id.size()));
    }
    void eachPageShowsItsCoilByTheModel() {
        QFETCH(QString, page);
        const calc::PageInfo* c = calc::FindPage(page.toStdString());
        QVERIFY(c);
        const calc::FieldInfo& first = c->fields.front();
        type(first.name.data(), "");
        type(first.name.data(), std::string(first.startText).c_str());

        std::vector<std::string> widgets;
        for (std::string_view w : calc::TooltipWidgets(*c))
            widgets.emplace_back(w);
        // A page without a model says why, over its group and figures alike.
        if (!calc::HasModel(*c)) {
            const QString why =
                QString::fromUtf8(c->reference.noModel.data(), int(c->reference.noModel.size()));
            QVERIFY(!why.isEmpty());
            for (const std::string& w : widgets)
                QCOMPARE(tooltipOver(w.c_str()), why);
            return;
        }
        const QString expected = EngineTooltip(c->id, c->calculate, {});
        QVERIFY2(expected.startsWith(QStringLiteral("По точной модели: ")), qPrintable(expected));
        QVERIFY2(expected.contains(QLatin1Char(',')), qPrintable(expected));
        // A page asked for an inductance sets the required one beside the
        // model's figure for the coil it found; the others their formula's.
        const bool asked = std::any_of(c->fields.begin(), c->fields.end(), [](const auto& f) {
            return f.caption.rfind("Требуемая индуктивность", 0) == 0;
        });
        // The comparison ends its line, or what the model accepts follows it
        // ("; модель: только при целом числе витков").
        const QRegularExpression compared(
            asked ? QStringLiteral(R"(мкГн \(требуемая: [+-]?\d+,\d\d % от точной\)$)")
                  : QStringLiteral(R"(мкГн \(формула: [+-]?\d+,\d\d %\)(; модель: .+)?$)"),
            QRegularExpression::MultilineOption); // the comparison ends its line
        QVERIFY2(expected.contains(compared), qPrintable(expected));
        // The group and its figures, and a label of the group without a
        // tooltip of its own, all show the same figure.
        for (const calc::LabelInfo& l : c->results)
            if (std::find(c->figures.begin(), c->figures.end(), l.name) == c->figures.end()) {
                widgets.emplace_back(l.name);
                break;
            }
        for (const std::string& w : widgets)
            QVERIFY2(tooltipOver(w.c_str()) == expected, w.c_str());
    }

    // With every page calculated, so that a widget taken for another page's
    // would show that page's figure: the result group of each page and every
    // widget shown in it (the labels the tooltip watches, and those that
    // hand the question on to the group) show the figure of their own page.
    void everyWidgetOfAResultGroupShowsItsOwnPage() {
        // Every page of the catalogue that has a reference model, calculated
        // with its start texts.
        std::vector<const calc::PageInfo*> pages;
        QStringList expected;
        for (const calc::PageInfo& page : calc::Pages()) {
            if (!calc::HasModel(page))
                continue;
            const calc::FieldInfo& first = page.fields.front();
            type(first.name.data(), "");
            type(first.name.data(), std::string(first.startText).c_str());
            pages.push_back(&page);
            expected << EngineTooltip(page.id, page.calculate, {});
            QVERIFY2(expected.back().startsWith(QStringLiteral("По точной модели: ")),
                     qPrintable(expected.back()));
        }
        QVERIFY(pages.size() > 1);
        QCOMPARE(QSet<QString>(expected.begin(), expected.end()).size(), expected.size());

        for (std::size_t i = 0; i < pages.size(); ++i) {
            const calc::PageInfo& page = *pages[i];
            const QString id = QString::fromUtf8(page.id.data(), int(page.id.size()));
            // The group that holds the page's first result label.
            QWidget* group =
                find<QWidget>(std::string(page.results.front().name).c_str())->parentWidget();
            QVERIFY(group);
            QList<QWidget*> shown{group};
            for (QWidget* w : group->findChildren<QWidget*>())
                if (w->isVisibleTo(group))
                    shown << w;
            // Every widget the catalogue names for the tooltip is among them.
            for (std::string_view name : calc::TooltipWidgets(page))
                QVERIFY2(shown.contains(find<QWidget>(std::string(name).c_str())),
                         std::string(name).c_str());
            for (QWidget* w : shown) {
                const QString tip = tooltipOver(w->objectName().toUtf8().constData());
                QVERIFY2(
                    tip == expected[int(i)],
                    qPrintable(
                        QStringLiteral("%1 on the %2 page: \"%3\"").arg(w->objectName(), id, tip)));
            }
        }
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

    // The second line of the turns and former pages, as the user reads it:
    // the required inductance, the turns by the model with two decimals and
    // the locale's comma, the noun a fraction takes.
    void exactTurnsLine_data() {
        QTest::addColumn<QString>("edit");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("widget");
        QTest::addColumn<QString>("line");
        // The counts are tarvelo-calc --reference's reference_turns.
        QTest::newRow("turns") << "VitLEdit"
                               << "2200"
                               << "WitLabel"
                               << "Для 2200 мкГн по точной модели: 226,36 витка";
        QTest::newRow("turns, ten digits of the required") << "VitLEdit"
                                                           << "2200,123456789"
                                                           << "WitLabel"
                                                           << "Для 2200,123457 мкГн по точной "
                                                              "модели: 226,36 витка";
        QTest::newRow("turns, long thin") << "VitAEdit"
                                          << "50"
                                          << "GroupBox6"
                                          << "Для 5100 мкГн по точной модели: 461,11 витка";
        QTest::newRow("former") << "LInEdit"
                                << "2200"
                                << "WLabel"
                                << "Для 2200 мкГн по точной модели: 236,83 витка";
        QTest::newRow("former, a fraction") << "LInEdit"
                                            << "0,5"
                                            << "GroupBox1"
                                            << "Для 0,5 мкГн по точной модели: 8,26 витка";
    }
    void exactTurnsLine() {
        QFETCH(QString, edit);
        QFETCH(QString, text);
        QFETCH(QString, widget);
        QFETCH(QString, line);
        type(edit.toUtf8().constData(), text.toUtf8().constData());
        const QStringList lines = tooltipOver(widget.toUtf8().constData()).split(QLatin1Char('\n'));
        QCOMPARE(lines.size(), 2);
        QVERIFY2(lines[0].startsWith(QStringLiteral("По точной модели: ")), qPrintable(lines[0]));
        QCOMPARE(lines[1], line);
    }

    void theExactTurnsFollowTheRequiredInductance() {
        type("VitLEdit", "100");
        const QString hundred = tooltipOver("WitLabel");
        QVERIFY2(hundred.contains(QStringLiteral("\nДля 100 мкГн по точной модели: ")),
                 qPrintable(hundred));
        type("VitLEdit", "220");
        const QString more = tooltipOver("WitLabel");
        QVERIFY2(more.contains(QStringLiteral("\nДля 220 мкГн по точной модели: ")),
                 qPrintable(more));
        QCOMPARE(more, EngineTooltip("turns", calc::WitCalc, {{"VitLEdit", "220"}}));
        // The other pages have no required inductance: one line.
        type("AEdit", "30");
        QVERIFY(!tooltipOver("LiLabel").contains(QLatin1Char('\n')));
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
