// SPDX-License-Identifier: GPL-3.0-or-later
// «Подобрать…» and copying, in the main window on the offscreen platform:
// the solver dialog gives tarvelo-calc's answers and writes them as if
// typed; a page copies as text; the result groups describe the model's
// figures to a screen reader.
#include "main_window.h"

#include "memory_page.h"

#include "modal_answers.h"
#include "numbers.h"
#include "page_actions.h"
#include "page_solve.h"
#include "pages.h"
#include "reference_tooltip.h"
#include "settings_place.h"
#include "solve_case.h"
#include "solve_dialog.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

QString Q(std::string_view s) {
    return QString::fromUtf8(s.data(), qsizetype(s.size()));
}

// tarvelo-calc's answer for the same texts, with the window's separator:
// the field's text, or "" when it finds none.
QString CalcAnswer(const calc::PageInfo& page,
                   const std::vector<std::pair<std::string, std::string>>& fields,
                   const std::string& field, const std::string& target, const std::string& value) {
    cli::SolveRequest solve;
    solve.field = field;
    solve.target = target;
    solve.valueText = value;
    solve.value = calc::ParseNumber(value, '.');
    cli::Outcome outcome;
    cli::SolveCase(page, false, fields, ',', true, solve, outcome);
    return outcome.solvedValue ? QString::fromStdString(calc::SolvedText(*outcome.solvedValue, ','))
                               : QString();
}

} // namespace

class TestPageActions : public QObject {
    Q_OBJECT

    std::unique_ptr<TMainForm> form;
    std::unique_ptr<QTemporaryDir> dir;

    template <class T> T* find(std::string_view name) const {
        T* w = form->findChild<T*>(Q(name));
        if (!w)
            qFatal("no control %s", std::string(name).c_str());
        return w;
    }
    void type(std::string_view edit, const char* text) {
        find<QLineEdit>(edit)->setText(QString::fromUtf8(text));
    }
    // Shows the page's tab (inside "Многослойная" too).
    void showPage(const calc::PageInfo& page) {
        QWidget* edit = find<QLineEdit>(page.fields.front().name);
        for (auto* tabs : form->findChildren<QTabWidget*>())
            for (int i = 0; i < tabs->count(); ++i)
                if (tabs->widget(i)->isAncestorOf(edit))
                    tabs->setCurrentIndex(i);
        QCOMPARE(form->shownPage(), &page);
    }
    // The window's texts of the page's inputs, as tarvelo-calc takes them:
    // a choice as the id of the option checked.
    std::vector<std::pair<std::string, std::string>> texts(const calc::PageInfo& page) {
        std::vector<std::pair<std::string, std::string>> fields;
        for (const calc::FieldInfo& f : calc::InputFields(page)) {
            std::string text = form->editText(f.name);
            if (const calc::ChoiceInfo* c = calc::FindChoice(page, f.name))
                text = c->options.at(calc::ChosenOption(*form, *c)).id;
            fields.emplace_back(f.name, text);
        }
        return fields;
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
        form.reset();
        QLocale::setDefault(QLocale::c());
    }

    // The user's case: 100 µH on a 30 mm former 39 mm long. The dialog, from
    // «Опции», writes the turns tarvelo-calc finds; the label then reads
    // 100; Undo in the edit brings the old count back.
    void solverWritesTheCountAsTyped() {
        const calc::PageInfo& single = *calc::FindPage("single");
        showPage(single);
        type("OdnDiamEdit", "30");
        type("OdnLengthEdit", "39");
        const QString before = find<QLineEdit>("OdnVitEdit")->text();
        const QString expected =
            CalcAnswer(single, texts(single), "OdnVitEdit", "IndOdnosl", "100");
        QVERIFY(!expected.isEmpty());

        bool shown = false;
        tarvelo::ModalAnswers().dialog = [&](QDialog& d) {
            auto& dialog = static_cast<tarvelo::SolveDialog&>(d);
            shown = true;
            [&] {
                QCOMPARE(dialog.fieldBox()->currentData().toString(), QStringLiteral("OdnVitEdit"));
                QCOMPARE(dialog.targetBox()->currentData().toString(), QStringLiteral("IndOdnosl"));
                dialog.valueEdit()->setText(QStringLiteral("100"));
                QCOMPARE(dialog.answer(), expected);
                QVERIFY2(dialog.outcomeLabel()->text().endsWith(QStringLiteral(" = ") + expected),
                         qPrintable(dialog.outcomeLabel()->text()));
            }();
            return int(QDialog::Accepted);
        };
        find<QAction>("SolveItem")->trigger();
        QVERIFY(shown);
        auto* turns = find<QLineEdit>("OdnVitEdit");
        QCOMPARE(turns->text(), expected);
        QVERIFY2(find<QLabel>("IndOdnosl")->text().contains(QStringLiteral("100,000")),
                 qPrintable(find<QLabel>("IndOdnosl")->text()));
        turns->undo();
        QCOMPARE(turns->text(), before);
    }

    // A target no count reaches: one sentence, nothing to accept, the edit
    // as it was.
    void unreachableTargetChangesNothing() {
        const calc::PageInfo& single = *calc::FindPage("single");
        showPage(single);
        const QString before = find<QLineEdit>("OdnVitEdit")->text();
        tarvelo::SolveDialog dialog(*form, single, "OdnVitEdit", "IndOdnosl");
        dialog.valueEdit()->setText(QStringLiteral("-5"));
        QVERIFY(dialog.answer().isEmpty());
        const QString sentence = dialog.outcomeLabel()->text();
        QVERIFY2(sentence.contains(QStringLiteral("не достичь")) ||
                     sentence.contains(QStringLiteral("не бывает")),
                 qPrintable(sentence));
        QVERIFY2(sentence.contains(QStringLiteral("«Число витков»")), qPrintable(sentence));
        QVERIFY(!dialog.apply());
        QCOMPARE(find<QLineEdit>("OdnVitEdit")->text(), before);
        dialog.valueEdit()->setText(QStringLiteral("abc"));
        QVERIFY(dialog.answer().isEmpty());
        QVERIFY(!dialog.outcomeLabel()->text().isEmpty());
    }

    // Every page, every input against every result of the page (and the
    // model's inductance): the dialog's answer is tarvelo-calc's, found or
    // not, for a target a little off the page's present value.
    void sameAnswersAsTheCommandLine() {
        for (const calc::PageInfo& page : calc::Pages()) {
            showPage(page);
            for (const calc::FieldInfo& f : page.fields) {
                if (!find<QLineEdit>(f.name)->isEnabled())
                    continue;
                std::vector<std::string> targets;
                for (const calc::LabelInfo& l : page.results)
                    targets.emplace_back(l.name);
                if (calc::HasModel(page))
                    targets.emplace_back(calc::kModelTarget);
                for (const std::string& target : targets) {
                    // The model of whole turns only: the dialog says so
                    // rather than solving, as --solve refuses it.
                    if (target == calc::kModelTarget && page.reference.wholeField == f.name)
                        continue;
                    tarvelo::SolveDialog dialog(*form, page, f.name, target);
                    for (const char* value : {"7.5", "250"}) {
                        dialog.valueEdit()->setText(QString::fromLatin1(value));
                        const QString expected =
                            CalcAnswer(page, texts(page), std::string(f.name), target, value);
                        QVERIFY2(dialog.answer() == expected,
                                 qPrintable(Q(page.id) + " " + Q(f.name) + " " + Q(target) + "=" +
                                            value + ": " + dialog.answer() + " against " +
                                            expected));
                        if (expected.isEmpty())
                            QVERIFY(!dialog.outcomeLabel()->text().isEmpty());
                    }
                }
            }
        }
    }

    // A choice of its own row (a shape) is the page's input too: with each
    // option checked in turn, the dialog answers as tarvelo-calc does with
    // that option's id, for a target the page reaches (a tenth below its
    // figure now), and starts from the figure of that option.
    void solverTakesTheChosenOption() {
        for (const calc::PageInfo& page : calc::Pages())
            for (const calc::ChoiceInfo& c : page.choices) {
                if (!c.options.front().field.empty())
                    continue;
                showPage(page);
                const calc::FieldInfo& field = page.fields.front();
                const std::string target(page.figures.front());
                for (const calc::OptionInfo& o : c.options) {
                    find<QAbstractButton>(calc::RadioName(c, o))->click();
                    const auto fields = texts(page);
                    QCOMPARE(calc::ChosenOption(*form, c), std::size_t(&o - c.options.data()));
                    calc::MemoryPage memory(form->decimalSeparator());
                    for (const auto& [name, text] : fields)
                        memory.setEditText(name, text);
                    page.calculate(memory);
                    const std::optional<long double> now = memory.value(target);
                    const QString row = Q(page.id) + " " + Q(o.id);
                    QVERIFY2(now, qPrintable(row));
                    const std::string value = calc::SolvedText(double(*now * 0.9L), '.');
                    const QString expected =
                        CalcAnswer(page, fields, std::string(field.name), target, value);
                    QVERIFY2(!expected.isEmpty(), qPrintable(row));

                    tarvelo::SolveDialog dialog(*form, page, field.name, target);
                    QCOMPARE(dialog.valueEdit()->text(), QString::fromStdString(calc::GeneralText(
                                                             *now, 6, form->decimalSeparator())));
                    dialog.valueEdit()->setText(QString::fromStdString(value));
                    QVERIFY2(dialog.answer() == expected,
                             qPrintable(row + ": " + dialog.answer() + " against " + expected));
                }
            }
    }

    // Ctrl+Shift+C («Опции» → «Копировать страницу») puts the page on the
    // clipboard: the tabs, each input's caption and text, the result labels,
    // the model's lines.
    void copyingThePage() {
        const calc::PageInfo& turns = *calc::FindPage("turns");
        showPage(turns);
        type("VitLEdit", "220");
        QTRY_VERIFY(!tarvelo::ShownReferenceLines(*form, "turns").isEmpty());
        QApplication::clipboard()->clear();
        find<QAction>("CopyPageItem")->trigger();
        const QStringList lines = QApplication::clipboard()->text().split(QLatin1Char('\n'));
        QCOMPARE(lines.value(0), QStringLiteral("Многослойная — Витки"));
        QCOMPARE(lines.value(1), QStringLiteral("Требуемая индуктивность, [мкГн]: 220"));
        for (const calc::LabelInfo& l : turns.results)
            QVERIFY2(lines.contains(find<QLabel>(l.name)->text()), qPrintable(Q(l.name)));
        QVERIFY(lines.contains(QStringLiteral("Плотность намотки: ") +
                               find<QLineEdit>("PlotnEdit")->text()));
        QVERIFY2(QApplication::clipboard()->text().contains(QStringLiteral("По точной модели: ")),
                 qPrintable(QApplication::clipboard()->text()));
        QVERIFY2(QApplication::clipboard()->text().contains(QStringLiteral("Для 220 мкГн")),
                 qPrintable(QApplication::clipboard()->text()));
        // A result label can be selected with the mouse.
        QVERIFY(find<QLabel>("WitLabel")->textInteractionFlags() & Qt::TextSelectableByMouse);
    }

    // Every page copies whole: a line "caption: text" for each input it reads
    // and the user can change (the winding parameters of the pages that
    // read them included), the option checked of a choice of its own row,
    // each result label. The last option is chosen first, so that a copy
    // that ignores the choice cannot pass on the start option.
    void copiedPageHoldsEveryInput() {
        for (const calc::PageInfo& page : calc::Pages()) {
            showPage(page);
            std::vector<QString> chosen;
            for (const calc::ChoiceInfo& c : page.choices) {
                if (!c.options.back().field.empty())
                    continue;
                find<QAbstractButton>(calc::RadioName(c, c.options.back()))->click();
                chosen.push_back(c.caption.empty() ? Q(c.options.back().caption)
                                                   : Q(c.caption) + QStringLiteral(": ") +
                                                         Q(c.options.back().caption));
            }
            QApplication::clipboard()->clear();
            find<QAction>("CopyPageItem")->trigger();
            const QStringList lines = QApplication::clipboard()->text().split(QLatin1Char('\n'));
            const QString id = Q(page.id);
            for (const calc::FieldInfo& f : calc::InputFields(page)) {
                if (calc::FindChoice(page, f.name))
                    continue;
                auto* edit = find<QLineEdit>(f.name);
                if (!edit->isEnabled())
                    continue; // the field of the option not chosen
                const QString line = Q(f.caption) + QStringLiteral(": ") + edit->text();
                QVERIFY2(lines.contains(line), qPrintable(id + ": " + line));
            }
            for (const QString& line : chosen)
                QVERIFY2(lines.contains(line), qPrintable(id + ": " + line));
            for (const calc::LabelInfo& l : page.results)
                QVERIFY2(lines.contains(find<QLabel>(l.name)->text()),
                         qPrintable(id + ": " + Q(l.name)));
        }
    }

    // The model's lines are the result group's accessible description,
    // kept up to date as the page recalculates, while a screen reader is
    // there: none is at first, and accessibility coming on describes every
    // page already calculated.
    void resultGroupDescribesTheModel() {
        QAccessible::setActive(false);
        const calc::PageInfo& turns = *calc::FindPage("turns");
        showPage(turns);
        type("VitLEdit", "220");
        QTest::qWait(50);
        QCOMPARE(find<QGroupBox>(turns.resultGroup)->accessibleDescription(), QString());
        QAccessible::setActive(true);
        QTRY_COMPARE(find<QGroupBox>(turns.resultGroup)->accessibleDescription(),
                     tarvelo::ShownReferenceLines(*form, "turns"));
        for (const calc::PageInfo& page : calc::Pages()) {
            showPage(page);
            type(page.fields.front().name, "");
            type(page.fields.front().name, std::string(page.fields.front().startText).c_str());
            auto* group = find<QGroupBox>(page.resultGroup);
            const QString lines = tarvelo::ShownReferenceLines(*form, page.id);
            // A page without a model says why it has none.
            if (!calc::HasModel(page)) {
                QCOMPARE(lines, QString::fromUtf8(page.reference.noModel.data(),
                                                  int(page.reference.noModel.size())));
                QTRY_COMPARE(group->accessibleDescription(), lines);
                continue;
            }
            QVERIFY(!lines.isEmpty());
            QTRY_COMPARE(group->accessibleDescription(), lines);
        }
        const calc::PageInfo& single = *calc::FindPage("single");
        showPage(single);
        const QString before = find<QGroupBox>(single.resultGroup)->accessibleDescription();
        type("OdnVitEdit", "77");
        QTRY_VERIFY(find<QGroupBox>(single.resultGroup)->accessibleDescription() != before);
    }
};

QTEST_MAIN(TestPageActions)
#include "test_page_actions.moc"
