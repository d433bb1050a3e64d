// SPDX-License-Identifier: GPL-3.0-or-later
// The pages the window lays out from their catalogue entries, on the
// offscreen platform. The tests' own pages (fixture_page.h) join the
// catalogue before anything reads it, so the layout, the names, the choices,
// the cross-field checks and the settings file are tried before any real
// page of that kind exists, and the checks over every page (nothing clipped)
// run over the original pages, these, and whatever pages the catalogue gains.
#include "fixture_page.h"
#include "main_window.h"

#include "memory_page.h"
#include "numbers.h"
#include "pages.h"
#include "reference.h"
#include "save_ini.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolTip>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

QString Text(std::string_view s) {
    return QString::fromUtf8(s.data(), int(s.size()));
}

// The texts a result label can show at its widest, found here apart from
// the window's own layout: a sweep of magnitudes and signs through the
// label's format over the exponents a kept double reaches (a result is a size, a count, a loss or a
// resistance: never below zero), and the page's check messages in its first label.
QStringList ResultTexts(const calc::PageInfo& page, const calc::LabelInfo& label) {
    QStringList texts{Text(label.startCaption)};
    // A kept value is a double; a label may show it times 1000 (m to mm).
    for (int e = -324; e <= 311; e += e > -10 && e < 10 ? 1 : 37)
        for (const long double mantissa : {9.99995L, 8.8888L, 4.4444L}) {
            const long double v = mantissa * std::pow(10.0L, (long double)e);
            texts << Text(label.prefix) +
                         QString::fromStdString(calc::FormatResult(v, label.decimals, ',')) +
                         Text(label.suffix);
        }
    if (&label == &page.results.front())
        for (const calc::CrossCheck& c : page.checks)
            texts << Text(c.message);
    return texts;
}

} // namespace

class TestGeneratedPages : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<TMainForm> form;
    std::unique_ptr<QTemporaryDir> dir;

    template <class T> T* find(const QString& name) const {
        T* w = form->findChild<T*>(name);
        if (!w)
            qFatal("no control %s", qPrintable(name));
        return w;
    }
    template <class T> T* find(std::string_view name) const { return find<T>(Text(name)); }
    template <class T> T* find(const char* name) const { return find<T>(QString::fromUtf8(name)); }
    QString iniPath() const { return dir->filePath(QStringLiteral("settings.ini")); }
    void writeFile(const QByteArray& bytes) {
        QFile f(iniPath());
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    QByteArray readFile() {
        QFile f(iniPath());
        if (!f.open(QIODevice::ReadOnly))
            return {};
        return f.readAll();
    }

private slots:
    void initTestCase() { QVERIFY(calc::FindPage("ring")); }
    void init() {
        dir = std::make_unique<QTemporaryDir>();
        form = std::make_unique<TMainForm>();
        tarvelo::SetIniName(iniPath());
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    }
    void cleanup() { form.reset(); }

    // Every component of a generated page, by the naming rule, in its
    // place: a page alone in its outer tab is that tab; pages sharing one
    // are inner tabs of it; the original tabs come first.
    void componentsByTheNamingRule() {
        auto* outer = find<QTabWidget>("PageControl2");
        QCOMPARE(outer->tabText(0), QStringLiteral("Многослойная"));
        QCOMPARE(outer->tabText(1), QStringLiteral("Однослойная"));
        // The tests' pages come after the catalogue's own.
        const int ringTab = outer->count() - 2, platesTab = outer->count() - 1;
        QCOMPARE(outer->widget(ringTab)->objectName(), QStringLiteral("RingTabSheet"));
        QCOMPARE(outer->tabText(ringTab), QStringLiteral("Кольцо"));
        QCOMPARE(outer->widget(platesTab)->objectName(), QStringLiteral("PlatesTabSheet"));
        QCOMPARE(outer->tabText(platesTab), QStringLiteral("Пластины"));
        auto* plates = find<QTabWidget>("PlatesPageControl");
        QCOMPARE(plates->count(), 2);
        QCOMPARE(plates->widget(0)->objectName(), QStringLiteral("PlateTabSheet"));
        QCOMPARE(plates->widget(1)->objectName(), QStringLiteral("StripTabSheet"));

        const calc::PageInfo& ring = *calc::FindPage("ring");
        QWidget* page = find<QWidget>("RingTabSheet");
        QCOMPARE(find<QLabel>("RingImage")->parentWidget(), page);
        auto* given = find<QGroupBox>("RingInGroupBox");
        QCOMPARE(given->title(), QStringLiteral("Что дано?"));
        QCOMPARE(find<QGroupBox>("RingOutGroupBox")->title(), QStringLiteral("Что получилось:"));
        for (const calc::FieldInfo& f : ring.fields) {
            auto* edit = find<QLineEdit>(f.name);
            QCOMPARE(edit->parentWidget(), given);
            QCOMPARE(edit->text(), Text(f.startText));
        }
        // A field of an either/or pair has its radio button for a caption.
        QCOMPARE(find<QLabel>("RingOuterEditCaption")->buddy(), find<QLineEdit>("RingOuterEdit"));
        QVERIFY(!form->findChild<QLabel*>(QStringLiteral("RingMuEditCaption")));
        QCOMPARE(find<QRadioButton>("RingCoreMuRadio")->text(), QStringLiteral("Проницаемость μ"));
        QCOMPARE(find<QLabel>("RingSectionCaption")->text(), QStringLiteral("Сечение кольца"));
        QVERIFY(find<QRadioButton>("RingSectionRectRadio")->isChecked());
        // The rows run top to bottom in the catalogue's order.
        int y = -1;
        for (const calc::FieldInfo& f : ring.fields) {
            QVERIFY2(find<QLineEdit>(f.name)->y() > y, f.name.data());
            y = find<QLineEdit>(f.name)->y();
        }
    }

    // Every generated page's drawing is among the window's drawings, and
    // drawn.
    void drawingsOfGeneratedPages() {
        for (const calc::PageInfo& page : calc::Pages()) {
            if (!calc::IsGenerated(page))
                continue;
            QVERIFY2(QFile::exists(Text(page.drawing)), page.drawing.data());
            auto* image = find<QLabel>(calc::ComponentName(page.id, calc::Part::Image));
            QVERIFY2(!image->pixmap().isNull(), page.id.data());
            QCOMPARE(image->accessibleName(), Text(page.drawingText));
        }
    }

    // The settings file: the original pages' sections first and as before, then the
    // generated pages' edits, group boxes and choices.
    void sectionsComeAfterTheOriginalOnes() {
        tarvelo::SaveForm(*form, true, [](const QString& m) { QFAIL(qPrintable(m)); });
        const QByteArray file = readFile();
        const qsizetype originalLast = file.indexOf("[PlotnEdit]");
        QVERIFY(originalLast > 0);
        for (const char* section :
             {"[RingTurnsEdit]\r\nText=10\r\n", "[RingInGroupBox]\r\n",
              "[RingCore]\r\nItemIndex=0\r\n", "[RingSection]\r\nItemIndex=0\r\n",
              "[RingOutGroupBox]\r\n", "[PlateWEdit]\r\nText=3\r\n"})
            QVERIFY2(file.indexOf(section) > originalLast, section);
    }

    // A file older than the pages leaves their start texts and first
    // options, and the next save writes those, never "-1"; the original pages' edits
    // keep their "-1" for a missing key.
    void oldFileLeavesStartTexts() {
        find<QLineEdit>("RingOuterEdit")->setText(QStringLiteral("33"));
        find<QRadioButton>("RingSectionRoundRadio")->click();
        writeFile("[MainForm]\r\nTop=10\r\nLeft=10\r\n[LInEdit]\r\nText=200\r\n");
        form->openSettingsFile(iniPath());
        QCOMPARE(find<QLineEdit>("LInEdit")->text(), QStringLiteral("200"));
        QCOMPARE(find<QLineEdit>("REdit")->text(), QStringLiteral("-1"));
        for (const calc::PageInfo& page : calc::Pages()) {
            if (!calc::IsGenerated(page))
                continue;
            for (const calc::FieldInfo& f : page.fields)
                QCOMPARE(find<QLineEdit>(f.name)->text(), Text(f.startText));
            for (const calc::ChoiceInfo& c : page.choices)
                QVERIFY(find<QRadioButton>(calc::RadioName(c, c.options.front()))->isChecked());
        }
        QVERIFY(find<QLabel>("RingLLabel")->text() != QStringLiteral("Индуктивность = "));
        tarvelo::SaveForm(*form, true, [](const QString& m) { QFAIL(qPrintable(m)); });
        const QByteArray saved = readFile();
        QVERIFY(saved.contains("[RingOuterEdit]\r\nText=20\r\n"));
        QVERIFY(saved.contains("[REdit]\r\nText=-1\r\n"));
    }

    // An either/or pair: the chosen option's field is read and enabled, the
    // other disabled; the choice is kept in the file and read back, and an
    // index that names no option reads as the first.
    void eitherOrPairAndItsSettings() {
        auto* l = find<QLabel>("RingLLabel");
        const QChar point = QLatin1Char(form->decimalSeparator());
        find<QLineEdit>("RingAlEdit")->setText(QStringLiteral("10"));
        QVERIFY(!find<QLineEdit>("RingAlEdit")->isEnabled());
        const QString byMu = l->text();
        find<QRadioButton>("RingCoreAlRadio")->click();
        QVERIFY(find<QLineEdit>("RingAlEdit")->isEnabled());
        QVERIFY(!find<QLineEdit>("RingMuEdit")->isEnabled());
        // 10 × 10² at the rectangular section's factor 1, then the oval's 3.
        QCOMPARE(l->text(),
                 QStringLiteral("Индуктивность = 1000") + point + QStringLiteral("000 [мкГн]"));
        QVERIFY(byMu != l->text());
        find<QRadioButton>("RingSectionOvalRadio")->click();
        QCOMPARE(l->text(),
                 QStringLiteral("Индуктивность = 3000") + point + QStringLiteral("000 [мкГн]"));
        tarvelo::SaveForm(*form, true, [](const QString& m) { QFAIL(qPrintable(m)); });
        QVERIFY(readFile().contains("[RingCore]\r\nItemIndex=1\r\n"));
        QVERIFY(readFile().contains("[RingSection]\r\nItemIndex=2\r\n"));

        form = std::make_unique<TMainForm>();
        form->openSettingsFile(iniPath());
        QVERIFY(find<QRadioButton>("RingCoreAlRadio")->isChecked());
        QVERIFY(find<QRadioButton>("RingSectionOvalRadio")->isChecked());
        QVERIFY(find<QLineEdit>("RingAlEdit")->isEnabled());
        QVERIFY(!find<QLineEdit>("RingMuEdit")->isEnabled());

        QByteArray bytes = readFile();
        bytes.replace("[RingCore]\r\nItemIndex=1", "[RingCore]\r\nItemIndex=7");
        writeFile(bytes);
        form->openSettingsFile(iniPath());
        QVERIFY(find<QRadioButton>("RingCoreMuRadio")->isChecked());
        QVERIFY(find<QLineEdit>("RingMuEdit")->isEnabled());
    }

    // The file keeps a choice as its option's position, so the positions of
    // a real page's options are fixed for good: a file saved by an earlier
    // version names the same shape, with its caption, and the page shows
    // what the command line gives for that option's id.
    void savedPositionsKeepTheirOptions_data() {
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("caption");
        QTest::newRow("square") << 0 << "square"
                                << "квадрат";
        QTest::newRow("hexagon") << 1 << "hex"
                                 << "6-уг.";
        QTest::newRow("octagon") << 2 << "oct"
                                 << "8-уг.";
        QTest::newRow("circle") << 3 << "round"
                                << "круг";
    }
    void savedPositionsKeepTheirOptions() {
        QFETCH(int, index);
        QFETCH(QString, id);
        QFETCH(QString, caption);
        const calc::PageInfo& pcb = *calc::FindPage("pcb");
        writeFile("[PcbShape]\r\nItemIndex=" + QByteArray::number(index) + "\r\n");
        form->openSettingsFile(iniPath());
        auto* radio = find<QRadioButton>("PcbShape" + id.left(1).toUpper() + id.mid(1) + "Radio");
        QVERIFY(radio->isChecked());
        QCOMPARE(radio->text(), caption);

        calc::MemoryPage memory(form->decimalSeparator());
        memory.setEditText("PcbShape", id.toStdString());
        pcb.calculate(memory);
        for (const calc::LabelInfo& l : pcb.results)
            QCOMPARE(find<QLabel>(l.name)->text(), QString::fromStdString(memory.caption(l.name)));

        tarvelo::SaveForm(*form, true, [](const QString& m) { QFAIL(qPrintable(m)); });
        QVERIFY(
            readFile().contains("[PcbShape]\r\nItemIndex=" + QByteArray::number(index) + "\r\n"));
    }

    // A check across two fields, in the window and in the engine alike.
    void crossFieldCheck() {
        find<QLineEdit>("RingInnerEdit")->setText(QStringLiteral("20"));
        QCOMPARE(find<QLabel>("RingLLabel")->text(), QStringLiteral("D должен быть больше d"));
        QCOMPARE(find<QLabel>("RingWidthLabel")->text(), QStringLiteral("Ширина кольца = "));
        find<QLineEdit>("RingInnerEdit")->setText(QStringLiteral("19"));
        QCOMPARE(find<QLabel>("RingWidthLabel")->text(), QStringLiteral("Ширина кольца = 0") +
                                                             QLatin1Char(form->decimalSeparator()) +
                                                             QStringLiteral("50 мм"));

        calc::MemoryPage memory;
        const calc::PageInfo& ring = *calc::FindPage("ring");
        memory.setEditText("RingInnerEdit", "25");
        ring.calculate(memory);
        QCOMPARE(memory.caption("RingLLabel"), std::string("D должен быть больше d"));
        QVERIFY(!memory.keptRecord);
        QCOMPARE(calc::FailedChecks(ring, memory).size(), std::size_t(1));
    }

    // The engine's page of the command line: a choice is a field holding
    // its option's id; an unknown id checks no option.
    void choicesOnAMemoryPage() {
        calc::MemoryPage memory;
        const calc::PageInfo& ring = *calc::FindPage("ring");
        QCOMPARE(memory.editText("RingSection"), std::string("rect"));
        QVERIFY(memory.isChecked("RingSectionRectRadio"));
        memory.setEditText("RingSection", "round");
        QVERIFY(memory.isChecked("RingSectionRoundRadio"));
        QVERIFY(!memory.isChecked("RingSectionRectRadio"));
        memory.setChecked("RingCoreAlRadio");
        QCOMPARE(memory.editText("RingCore"), std::string("al"));
        ring.calculate(memory);
        QCOMPARE(memory.caption("RingLLabel"), std::string("Индуктивность = 20000.000 [мкГн]"));
        memory.setEditText("RingSection", "square");
        QCOMPARE(calc::ChosenOption(memory, ring.choices[1]), calc::kNoOption);
        std::vector<std::string> names;
        for (const calc::FieldInfo& f : calc::InputFields(ring))
            names.emplace_back(f.name);
        QVERIFY(std::find(names.begin(), names.end(), "RingSection") != names.end());
    }

    // The page's own model, and what it accepts: in the comparison's text,
    // and in the tooltip where the model has no value.
    void ownModelSaysWhatItAccepts() {
        calc::MemoryPage memory(',');
        calc::FindPage("ring")->calculate(memory);
        QVERIFY(memory.keptRecord);
        const auto c = calc::reference::Compare("ring", *memory.keptRecord);
        QVERIFY(c);
        QCOMPARE(double(c->modelMicrohenry / *c->formulaMicrohenry), 2.0);
        QVERIFY(calc::reference::ComparisonText(*c, ',').find(
                    " (формула: -50,00 %); модель: только при целом числе витков") !=
                std::string::npos);
        memory.setEditText("RingTurnsEdit", "10,4");
        calc::FindPage("ring")->calculate(memory);
        QVERIFY(!calc::reference::Compare("ring", *memory.keptRecord));

        find<QTabWidget>("PageControl2")->setCurrentWidget(find<QWidget>("RingTabSheet"));
        find<QLineEdit>("RingTurnsEdit")
            ->setText(QStringLiteral("10") + QLatin1Char(form->decimalSeparator()) +
                      QStringLiteral("4"));
        auto* group = find<QWidget>("RingOutGroupBox");
        QToolTip::hideText();
        const QPoint at(4, 4);
        QHelpEvent help(QEvent::ToolTip, at, group->mapToGlobal(at));
        QApplication::sendEvent(group, &help);
        QVERIFY(QToolTip::isVisible());
        QCOMPARE(QToolTip::text(), QStringLiteral("По точной модели: значения нет (модель: только "
                                                  "при целом числе витков)"));
    }

    // Nothing of any page cut: a caption, a radio button's text, a group's
    // title, a result label at the widest text it can show. Run at the scale
    // of the test's environment (1 and 2).
    void nothingClipped() {
        auto* outer = find<QTabWidget>("PageControl2");
        for (int i = 0; i < outer->count(); ++i) {
            outer->setCurrentIndex(i);
            for (auto* inner : outer->widget(i)->findChildren<QTabWidget*>())
                for (int j = 0; j < inner->count(); ++j) {
                    inner->setCurrentIndex(j);
                    QApplication::processEvents();
                }
            QApplication::processEvents();
        }
        for (const calc::PageInfo& page : calc::Pages()) {
            // The page's own group boxes, captions and radio buttons.
            const auto* result = find<QGroupBox>(page.resultGroup);
            QWidget* sheet = result->parentWidget();
            for (auto* group : sheet->findChildren<QGroupBox*>()) {
                const QFontMetrics fm(group->font());
                QVERIFY2(fm.horizontalAdvance(group->title()) + 16 <= group->width(),
                         qPrintable(group->objectName()));
                QVERIFY2(sheet->rect().contains(group->geometry()),
                         qPrintable(group->objectName()));
                for (auto* label : group->findChildren<QLabel*>()) {
                    if (label->text().isEmpty())
                        continue;
                    QVERIFY2(group->rect().contains(label->geometry()),
                             qPrintable(label->objectName()));
                    QVERIFY2(
                        label->fontMetrics().horizontalAdvance(label->text()) <= label->width(),
                        qPrintable(label->objectName() + QStringLiteral(": ") + label->text()));
                }
                for (auto* radio : group->findChildren<QRadioButton*>()) {
                    QVERIFY2(radio->sizeHint().width() <= radio->width(),
                             qPrintable(radio->objectName()));
                    QVERIFY2(group->rect().contains(radio->geometry()),
                             qPrintable(radio->objectName()));
                }
            }
            for (const calc::LabelInfo& l : page.results) {
                auto* label = find<QLabel>(l.name);
                const QFontMetrics fm(label->font());
                for (const QString& text : ResultTexts(page, l))
                    QVERIFY2(fm.horizontalAdvance(text) <= label->width(),
                             qPrintable(label->objectName() + QStringLiteral(": ") + text));
            }
        }
        // The window holds its pages whole.
        for (auto* sheet : outer->findChildren<QWidget*>()) {
            if (!sheet->objectName().endsWith(QStringLiteral("TabSheet")))
                continue;
            QVERIFY2(sheet->width() >= sheet->minimumWidth() &&
                         sheet->height() >= sheet->minimumHeight(),
                     qPrintable(sheet->objectName()));
        }
    }
};

int main(int argc, char** argv) {
    fixture::AddPages();
    QApplication app(argc, argv);
    TestGeneratedPages test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_generated_pages.moc"
