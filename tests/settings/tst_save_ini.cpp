// SPDX-License-Identifier: GPL-3.0-or-later
// Saving and restoring a window's components, against a stand-in window with
// real widgets wired the way the main window wires them: each edit's
// textChanged runs its change handler, and the handler is also in the
// component list for the loader to call.
#include "ini_file.h"
#include "save_ini.h"
#include "test_files.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

#include <memory>

using namespace tarvelo;

namespace {

// The main window's 85 components in creation order: kind letter
// (E edit, G group box, - other) and name, with the edits' and group boxes'
// design-time texts.
struct Entry {
    char kind;
    const char* name;
    const char* text;
};
const Entry kMainComponents[] = {
    {'-', "Panel1", ""},
    {'-', "PageControl2", ""},
    {'-', "TabSheet5", ""},
    {'-', "PageControl1", ""},
    {'-', "TabSheet1", ""},
    {'-', "Image1", ""},
    {'G', "GroupBox2", "Чего изволите?"},
    {'-', "Label2", ""},
    {'-', "Label3", ""},
    {'E', "LInEdit", "5100"},
    {'-', "DiamRadioButton", ""},
    {'-', "AttRadioButton", ""},
    {'E', "DiamInEdit", "1"},
    {'E', "AttInEdit", "1"},
    {'E', "REdit", "8"},
    {'G', "GroupBox1", "Что получилось:"},
    {'-', "WLabel", ""},
    {'-', "ALabel", ""},
    {'-', "LenLabel", ""},
    {'-', "NLabel", ""},
    {'-', "ReLabel", ""},
    {'-', "DLabel", ""},
    {'E', "IsoEdit", "0"},
    {'E', "PlotnEdit", "1"},
    {'-', "TabSheet2", ""},
    {'-', "Image2", ""},
    {'G', "GroupBox3", "Чего изволите?"},
    {'-', "Label7", ""},
    {'-', "Label8", ""},
    {'-', "Label9", ""},
    {'-', "Label10", ""},
    {'E', "VitLEdit", "5100"},
    {'E', "VitAEdit", "18"},
    {'E', "VitDiamEdit", "1"},
    {'E', "VitD2Edit", "36"},
    {'G', "GroupBox6", "Что получилось:"},
    {'-', "WitLabel", ""},
    {'-', "DiamLabel", ""},
    {'-', "VitlenLabel", ""},
    {'-', "VitReLabel", ""},
    {'-', "VitDLabel", ""},
    {'-', "TabSheet3", ""},
    {'-', "Image3", ""},
    {'G', "GroupBox4", "Чего изволите?"},
    {'-', "Label1", ""},
    {'-', "Label4", ""},
    {'-', "Label5", ""},
    {'-', "Label6", ""},
    {'E', "AEdit", "18"},
    {'E', "TiEdit", "18"},
    {'E', "D2Edit", "36"},
    {'E', "DiamEdit", "1"},
    {'G', "GroupBox5", "Что получилось:"},
    {'-', "WiLabel", ""},
    {'-', "LiLabel", ""},
    {'-', "TabSheet6", ""},
    {'-', "Image5", ""},
    {'G', "GroupBox9", "Чего изволите?"},
    {'-', "Label14", ""},
    {'-', "Label16", ""},
    {'-', "Label17", ""},
    {'E', "OdnVitEdit", "5"},
    {'E', "OdnDiamEdit", "4"},
    {'E', "OdnLengthEdit", "10"},
    {'G', "GroupBox10", "Что получилось:"},
    {'-', "IndOdnosl", ""},
    {'-', "MainMenu1", ""},
    {'-', "N1", ""},
    {'-', "N9", ""},
    {'-', "N12", ""},
    {'-', "N7", ""},
    {'-', "N8", ""},
    {'-', "N15", ""},
    {'-', "N14", ""},
    {'-', "N10", ""},
    {'-', "N11", ""},
    {'-', "N3", ""},
    {'-', "N4", ""},
    {'-', "N2", ""},
    {'-', "N13", ""},
    {'-', "N6", ""},
    {'-', "N5", ""},
    {'-', "SaveDialog1", ""},
    {'-', "OpenDialog1", ""},
    {'-', "PrintDialog1", ""},
};

// The captions as Windows-1251 bytes.
const QByteArray kWhatWant = "\xd7\xe5\xe3\xee \xe8\xe7\xe2\xee\xeb\xe8\xf2\xe5?";
const QByteArray kWhatGot = "\xd7\xf2\xee \xef\xee\xeb\xf3\xf7\xe8\xeb\xee\xf1\xfc:";

class FakeForm : public SavedForm {
public:
    FakeForm() : bounds_(227, 183, 570, 402) {}

    // Adds a component; edits get a handler that counts its runs and is also
    // connected to textChanged. Returns its position.
    int add(char kind, const QString& name, const QString& text) {
        Component c{name, ComponentKind::Other, nullptr, {}};
        if (kind == 'E') {
            auto* edit = new QLineEdit(text, &window_);
            c.kind = ComponentKind::Edit;
            c.object = edit;
            c.handler = [this, name](QObject* sender) { handle(name, sender); };
            QObject::connect(edit, &QLineEdit::textChanged, edit,
                             [this, name, edit] { handle(name, edit); });
        } else if (kind == 'G') {
            c.kind = ComponentKind::GroupBox;
            c.object = new QGroupBox(text, &window_);
        } else if (kind == 'C') {
            auto* box = new QCheckBox(&window_);
            c.kind = ComponentKind::CheckBox;
            c.object = box;
            c.handler = [this, name](QObject* sender) { handle(name, sender); };
        } else if (kind == 'B') {
            auto* box = new QComboBox(&window_);
            box->addItems({"a", "b", "c"});
            c.kind = ComponentKind::ComboBox;
            c.object = box;
            c.handler = [this, name](QObject* sender) { handle(name, sender); };
        } else if (kind == 'L') {
            c.object = new QLabel(text, &window_);
        }
        if (c.object)
            c.object->setObjectName(name);
        list_.push_back(c);
        return static_cast<int>(list_.size()) - 1;
    }

    static std::unique_ptr<FakeForm> mainWindow() {
        auto form = std::make_unique<FakeForm>();
        for (const Entry& e : kMainComponents)
            form->add(e.kind, QString::fromUtf8(e.name), QString::fromUtf8(e.text));
        return form;
    }

    QString formName() const override { return QStringLiteral("MainForm"); }
    QRect outerBounds() const override { return bounds_; }
    void setOuterTop(int top) override {
        bounds_.moveTop(top);
        boundsCalls += "T";
    }
    void setOuterLeft(int left) override {
        bounds_.moveLeft(left);
        boundsCalls += "L";
    }
    void setOuterWidth(int w) override {
        bounds_.setWidth(w);
        boundsCalls += "W";
    }
    void setOuterHeight(int h) override {
        bounds_.setHeight(h);
        boundsCalls += "H";
    }
    const ComponentList& components() const override { return list_; }
    ComponentList& list_mutable() { return list_; }

    template <typename W> W* widget(const QString& name) const {
        return window_.findChild<W*>(name);
    }
    QLineEdit* edit(const QString& name) const { return widget<QLineEdit>(name); }

    QMap<QString, int> runs; // handler runs per component
    QStringList order;       // handler runs in sequence
    QString boundsCalls;
    std::function<void(const QString&)> onHandler; // extra work of a handler
    QRect bounds_;

private:
    void handle(const QString& name, QObject* sender) {
        QCOMPARE(sender->objectName(), name);
        ++runs[name];
        order << name;
        if (onHandler)
            onHandler(name);
    }

    QWidget window_;
    ComponentList list_;
};

QByteArray designTimeFile() {
    QByteArray f = "[MainForm]\r\nTop=183\r\nLeft=227\r\nWidth=570\r\nHeight=402\r\n";
    for (const Entry& e : kMainComponents) {
        if (e.kind == 'E')
            f += QByteArray("[") + e.name + "]\r\nText=" + e.text + "\r\n";
        else if (e.kind == 'G')
            f += QByteArray("[") + e.name +
                 "]\r\nCaption=" + (QByteArray(e.text) == "Чего изволите?" ? kWhatWant : kWhatGot) +
                 "\r\n";
    }
    return f;
}

} // namespace

class TestSaveIni : public QObject {
    Q_OBJECT

private slots:
    // Before any test has set a file name in this process.
    void initTestCase() {
        QVERIFY(IniName().isEmpty());
        auto form = FakeForm::mainWindow();
        QStringList messages;
        SaveForm(*form, true, [&](const QString& m) { messages << m; });
        QCOMPARE(messages, QStringList{QString::fromUtf8("Не смог сохранить настройки!")});
    }

    void init() {
        QVERIFY(dir_.isValid());
        path_ = dir_.filePath(QStringLiteral("Tarvelo.ini"));
        QFile::remove(path_);
        SetIniName(dir_.filePath(QStringLiteral("Tarvelo")));
        QCOMPARE(IniName(), path_);
        messages_.clear();
    }

    void setIniName_data() {
        QTest::addColumn<QString>("given");
        QTest::addColumn<QString>("expected");
        QTest::newRow("extension replaced") << "/coils/a.txt"
                                            << "/coils/a.ini";
        QTest::newRow("no extension") << "/coils/a"
                                      << "/coils/a.ini";
        QTest::newRow("ends in a point") << "/coils/a."
                                         << "/coils/a.ini";
        QTest::newRow("point in a folder name") << "/my.dir/a"
                                                << "/my.dir/a.ini";
        QTest::newRow("extension letters not looked at") << "A.INI"
                                                         << "A.ini";
        QTest::newRow("only the last point") << "/c/a.b.txt"
                                             << "/c/a.b.ini";
        QTest::newRow("bare name") << "coil"
                                   << "coil.ini";
        QTest::newRow("program path") << "/opt/tarvelo/tarvelo"
                                      << "/opt/tarvelo/tarvelo.ini";
        QTest::newRow("hidden file") << "/home/u/.coil"
                                     << "/home/u/.ini";
        QTest::newRow("backslash is a plain character") << "a.b\\c"
                                                        << "a.ini";
        QTest::newRow("Cyrillic") << QString::fromUtf8("/катушки/к.txt")
                                  << QString::fromUtf8("/катушки/к.ini");
    }

    void setIniName() {
        QFETCH(QString, given);
        QFETCH(QString, expected);
        SetIniName(given);
        QCOMPARE(IniName(), expected);
    }

    void firstSaveWritesTheDesignTimeFile() {
        auto form = FakeForm::mainWindow();
        SaveForm(*form, true, showMessage());
        QCOMPARE(messages_, QStringList());
        const QByteArray written = readAll(path_);
        QCOMPARE(written, designTimeFile());
        // A spot check of the table built from the component list.
        QVERIFY(written.contains("[GroupBox2]\r\nCaption=" + kWhatWant +
                                 "\r\n[LInEdit]\r\nText=5100\r\n"));
        QVERIFY(written.endsWith("[GroupBox10]\r\nCaption=" + kWhatGot + "\r\n"));
        // Saving fires no handler.
        QCOMPARE(form->runs.size(), 0);
    }

    void loadRunsHandlers_data() {
        QTest::addColumn<QString>("edit");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<int>("runsOfEdit");
        QTest::newRow("same texts") << "LInEdit"
                                    << "5100"
                                    << "5100" << 1;
        QTest::newRow("changed former edit") << "LInEdit"
                                             << "4000"
                                             << "4000" << 2;
        QTest::newRow("changed single-layer edit") << "OdnLengthEdit"
                                                   << "12"
                                                   << "12" << 2;
        QTest::newRow("changed hidden edit") << "PlotnEdit"
                                             << "1.2"
                                             << "1.2" << 2;
        // The handler puts the point in: one more run through textChanged.
        QTest::newRow("separator rewritten") << "PlotnEdit"
                                             << "1,2"
                                             << "1.2" << 3;
    }

    void loadRunsHandlers() {
        QFETCH(QString, edit);
        QFETCH(QString, stored);
        QFETCH(QString, shown);
        QFETCH(int, runsOfEdit);
        QByteArray file = designTimeFile();
        const QByteArray from = "[" + edit.toLatin1() + "]\r\nText=";
        const qsizetype at = file.indexOf(from) + from.size();
        file.replace(at, file.indexOf('\r', at) - at, stored.toLatin1());
        writeAll(path_, file);

        auto form = FakeForm::mainWindow();
        form->onHandler = [&form](const QString& name) {
            QLineEdit* e = form->edit(name);
            if (e->text().contains(u','))
                e->setText(e->text().replace(u',', u'.'));
        };
        LoadForm(*form, true);
        QCOMPARE(form->edit(edit)->text(), shown);
        int edits = 0;
        for (const Entry& e : kMainComponents) {
            if (e.kind != 'E')
                continue;
            ++edits;
            const QString name = QString::fromUtf8(e.name);
            QCOMPARE(form->runs.value(name), name == edit ? runsOfEdit : 1);
        }
        QCOMPARE(edits, 17);
        QCOMPARE(form->boundsCalls, QStringLiteral("TLWH"));
        QCOMPARE(form->bounds_, QRect(227, 183, 570, 402));
    }

    void loadRestoresInComponentOrder() {
        // The former page is calculated before IsoEdit and PlotnEdit are
        // loaded, the turns page after.
        QByteArray file = designTimeFile();
        file.replace("[IsoEdit]\r\nText=0", "[IsoEdit]\r\nText=0.1");
        file.replace("[LInEdit]\r\nText=5100", "[LInEdit]\r\nText=5000");
        writeAll(path_, file);
        auto form = FakeForm::mainWindow();
        QMap<QString, QString> isoSeen;
        form->onHandler = [&](const QString& name) {
            isoSeen[name] = form->edit("IsoEdit")->text();
        };
        LoadForm(*form, true);
        QCOMPARE(isoSeen.value("LInEdit"), QStringLiteral("0"));
        QCOMPARE(isoSeen.value("VitLEdit"), QStringLiteral("0.1"));
        QStringList firstRuns;
        for (const QString& name : form->order) {
            if (!firstRuns.contains(name))
                firstRuns << name;
        }
        QCOMPARE(firstRuns,
                 (QStringList{"LInEdit", "DiamInEdit", "AttInEdit", "REdit", "IsoEdit", "PlotnEdit",
                              "VitLEdit", "VitAEdit", "VitDiamEdit", "VitD2Edit", "AEdit", "TiEdit",
                              "D2Edit", "DiamEdit", "OdnVitEdit", "OdnDiamEdit", "OdnLengthEdit"}));
    }

    void missingFileGivesDefaults() {
        auto form = FakeForm::mainWindow();
        LoadForm(*form, true);
        for (const Entry& e : kMainComponents) {
            if (e.kind == 'E')
                QCOMPARE(form->edit(QString::fromUtf8(e.name))->text(), QStringLiteral("-1"));
            if (e.kind == 'G')
                QCOMPARE(form->widget<QGroupBox>(QString::fromUtf8(e.name))->title(),
                         QString::fromUtf8(e.text));
        }
        QCOMPARE(form->boundsCalls, QStringLiteral("TLWH"));
        QCOMPARE(form->bounds_, QRect(10, 10, 700, 260));
        QVERIFY(!QFile::exists(path_));
    }

    void loadWithoutBoundsLeavesThem() {
        auto form = FakeForm::mainWindow();
        LoadForm(*form, false);
        QCOMPARE(form->boundsCalls, QString());
        QCOMPARE(form->edit("REdit")->text(), QStringLiteral("-1"));
    }

    void letterCaseOfNames() {
        QByteArray file = designTimeFile();
        file.replace("[LInEdit]\r\nText=5100", "[LINEDIT]\r\ntext=777");
        file.replace("[MainForm]\r\nTop=183", "[mainform]\r\nTOP=50");
        writeAll(path_, file);
        auto form = FakeForm::mainWindow();
        LoadForm(*form, true);
        QCOMPARE(form->edit("LInEdit")->text(), QStringLiteral("777"));
        QCOMPARE(form->bounds_.top(), 50);

        // Saving replaces the values where they stand, under the file's names.
        form->edit("LInEdit")->setText("888");
        SaveForm(*form, true, showMessage());
        const QByteArray saved = readAll(path_);
        QVERIFY(saved.startsWith("[mainform]\r\nTop=50\r\n"));
        QVERIFY(saved.contains("[LINEDIT]\r\nText=888\r\n[DiamInEdit]"));
        QVERIFY(!saved.contains("[LInEdit]"));
        QVERIFY(!saved.contains("[MainForm]"));
    }

    void otherSectionsKeptOnSave() {
        const QByteArray before = "[Mine]\r\nkey=value\r\n\r\n[LInEdit]\r\nText=1\r\nExtra=2\r\n"
                                  "[MainForm]\r\nColour=red\r\nTop=1\r\n";
        writeAll(path_, before);
        auto form = FakeForm::mainWindow();
        SaveForm(*form, true, showMessage());
        const QByteArray saved = readAll(path_);
        QVERIFY2(saved.startsWith("[Mine]\r\nkey=value\r\n\r\n[LInEdit]\r\nText=5100\r\nExtra=2\r\n"
                                  "[MainForm]\r\nColour=red\r\nTop=183\r\nLeft=227\r\nWidth=570\r\n"
                                  "Height=402\r\n[GroupBox2]\r\n"),
                 saved.left(200).constData());
        QCOMPARE(saved.count("[LInEdit]"), 1);
        QVERIFY(saved.endsWith("[GroupBox10]\r\nCaption=" + kWhatGot + "\r\n"));
    }

    void groupBoxCaptionRule_data() {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QByteArray>("lines");
        QTest::addColumn<QString>("expected");
        const QByteArray key = "Caption=New\r\n";
        QTest::newRow("GroupBox caption") << "GroupBox7" << key << "New";
        QTest::newRow("four letters") << "Grou" << key << "New";
        QTest::newRow("no key: default")
            << "GroupBox7" << QByteArray() << QString::fromUtf8("Нет названия");
        QTest::newRow("three letters") << "Gro" << key << "Gro";
        QTest::newRow("other case") << "gROupBox" << key << "gROupBox";
        QTest::newRow("window's caption")
            << QString::fromUtf8("Чего изволите?") << key << QString::fromUtf8("Чего изволите?");
        QTest::newRow("empty caption") << "" << key << "";
    }

    void groupBoxCaptionRule() {
        QFETCH(QString, caption);
        QFETCH(QByteArray, lines);
        QFETCH(QString, expected);
        writeAll(path_, "[Box]\r\n" + lines);
        FakeForm form;
        form.add('G', "Box", caption);
        LoadForm(form, false);
        QCOMPARE(form.widget<QGroupBox>("Box")->title(), expected);
    }

    void checkAndComboBoxes() {
        FakeForm form;
        form.add('C', "Check", "");
        form.add('B', "Combo", "");
        form.widget<QCheckBox>("Check")->setChecked(true);
        form.widget<QComboBox>("Combo")->setCurrentIndex(2);
        SaveForm(form, false, showMessage());
        QCOMPARE(readAll(path_), QByteArray("[Check]\r\nState=1\r\n[Combo]\r\nItemIndex=2\r\n"));

        writeAll(path_, "[check]\r\nState=5\r\n[combo]\r\nItemIndex=1\r\n");
        form.widget<QCheckBox>("Check")->setChecked(false);
        LoadForm(form, false);
        QVERIFY(form.widget<QCheckBox>("Check")->isChecked());
        QCOMPARE(form.widget<QComboBox>("Combo")->currentIndex(), 1);
        QCOMPARE(form.order, (QStringList{"Check", "Combo"}));

        writeAll(path_, "[Check]\r\nState=yes\r\n[Combo]\r\nItemIndex=x\r\n");
        LoadForm(form, false);
        QVERIFY(!form.widget<QCheckBox>("Check")->isChecked());
        QCOMPARE(form.widget<QComboBox>("Combo")->currentIndex(), -1);
    }

    void longTextSavedWholeReadCut() {
        const QString text(3000, u'7');
        auto form = FakeForm::mainWindow();
        form->edit("LInEdit")->setText(text);
        SaveForm(*form, true, showMessage());
        QVERIFY(readAll(path_).contains("[LInEdit]\r\nText=" + text.toLatin1() + "\r\n"));
        auto other = FakeForm::mainWindow();
        LoadForm(*other, true);
        QCOMPARE(other->edit("LInEdit")->text(), text.left(2047));
        QCOMPARE(other->runs.value("LInEdit"), 2);
    }

    void errorWhileRestoringOneComponentIsDropped() {
        writeAll(path_, "[A]\r\nText=1\r\n[Wrong]\r\nText=2\r\n[B]\r\nText=3\r\n[C]\r\nText=4\r\n");
        FakeForm form;
        form.add('E', "A", "");
        // An edit in the list whose object is a label.
        form.list_mutable().push_back({"Wrong", ComponentKind::Edit, new QLabel, {}});
        // B's text is already the stored one, so only the loader's own call
        // runs its handler, which fails (an error thrown through a Qt signal
        // would not be sound to test).
        form.add('E', "B", "3");
        form.add('E', "C", "");
        form.onHandler = [](const QString& name) {
            if (name == "B")
                throw std::runtime_error("handler failed");
        };
        LoadForm(form, false);
        QCOMPARE(form.edit("A")->text(), QStringLiteral("1"));
        QCOMPARE(form.edit("B")->text(), QStringLiteral("3"));
        QCOMPARE(form.edit("C")->text(), QStringLiteral("4"));
        QCOMPARE(form.runs.value("B"), 1);
        QCOMPARE(form.runs.value("C"), 2);
        delete form.components()[1].object;
    }

    void errorWhileSavingOneComponentIsReported() {
        FakeForm form;
        form.add('E', "A", "1");
        form.add('L', "Label", "x");
        form.add('E', "B", "2");
        form.list_mutable().push_back(
            {"Wrong", ComponentKind::GroupBox, form.components()[1].object, {}});
        form.add('E', "C", "3");
        SaveForm(form, true, showMessage());
        QCOMPARE(messages_, QStringList{QString::fromUtf8("Ошибка!!!!   3")});
        QCOMPARE(readAll(path_), QByteArray("[MainForm]\r\nTop=183\r\nLeft=227\r\nWidth=570\r\n"
                                            "Height=402\r\n[A]\r\nText=1\r\n[B]\r\nText=2\r\n"
                                            "[C]\r\nText=3\r\n"));
    }

    void unwritableFileThrowsAndWritesNothing() {
        // Permissions do not stop root: a folder where the file should be does.
        QVERIFY(QDir().mkpath(path_));
        writeAll(path_ + "/inside.txt", "old contents");
        auto form = FakeForm::mainWindow();
        try {
            SaveForm(*form, true, showMessage());
            QFAIL("no error");
        } catch (const IniWriteError& e) {
            QCOMPARE(QString::fromStdString(e.what()), "Unable to write to " + path_);
        }
        QCOMPARE(messages_, QStringList());
        QCOMPARE(readAll(path_ + "/inside.txt"), QByteArray("old contents"));
        QCOMPARE(QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
        QVERIFY(QDir(path_).removeRecursively());
    }

    void damagedFileLoadsItsGoodLines_data() {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("lInEdit");
        QTest::addColumn<QString>("rEdit");
        QTest::newRow("junk between sections")
            << QByteArray(
                   "\xff\xfe\x01\r\n[LInEdit]\r\n\x98\x98=\x98\r\nText=12\r\n[REdit\r\nText=3\r\n")
            << "12"
            << "-1";
        QTest::newRow("cut in the middle of a line")
            << QByteArray("[LInEdit]\nText=12\n[REdit]\nTe") << "12"
            << "-1";
        QTest::newRow("only junk") << QByteArray(4096, '\x98') << "-1"
                                   << "-1";
        QTest::newRow("empty file") << QByteArray() << "-1"
                                    << "-1";
    }

    void damagedFileLoadsItsGoodLines() {
        QFETCH(QByteArray, file);
        QFETCH(QString, lInEdit);
        QFETCH(QString, rEdit);
        writeAll(path_, file);
        auto form = FakeForm::mainWindow();
        LoadForm(*form, true);
        QCOMPARE(form->edit("LInEdit")->text(), lInEdit);
        QCOMPARE(form->edit("REdit")->text(), rEdit);
        QCOMPARE(form->bounds_, QRect(10, 10, 700, 260));
    }

    // Windows-1251 cannot hold every character a field may have (read from
    // a UTF-8 file, or pasted): the save is still done, with "?" for each,
    // and one message names the fields that lost characters and what they
    // held. Cyrillic letters, "€" and "№" are Windows-1251 and lose nothing.
    void charactersWindows1251CannotHoldAreNamed() {
        const QByteArray utf8 =
            "\xef\xbb\xbf[A]\r\nText=12\xe2\x9c\x93\r\n"                 // 12✓
            "[B]\r\nText=\xd0\x9e\xd0\xbc \xe2\x82\xac \xe2\x84\x96\r\n" // Ом € №
            "[C]\r\nText=\xce\xa9\xce\xa9\r\n";                          // ΩΩ
        writeAll(path_, utf8);
        FakeForm form;
        form.add('E', "A", "");
        form.add('E', "B", "");
        form.add('E', "C", "");
        form.add('G', "GroupBox1", QString::fromUtf8("Что получилось:"));
        const int d = form.add('E', "D", "");
        LoadForm(form, false);
        QCOMPARE(form.edit("A")->text(), QString::fromUtf8("12✓"));
        // A long text is shown cut; the file gets all of it.
        qobject_cast<QLineEdit*>(form.components()[d].object)->setText(QString(50, QChar(0x3A9)));
        SaveForm(form, false, showMessage());
        QCOMPARE(readAll(path_), QByteArray("[A]\r\nText=12?\r\n[B]\r\nText=\xce\xec \x88 \xb9\r\n"
                                            "[C]\r\nText=??\r\n[GroupBox1]\r\nCaption=") +
                                     kWhatGot + "\r\n[D]\r\nText=" + QByteArray(50, '?') + "\r\n");
        QCOMPARE(messages_,
                 QStringList{QString::fromUtf8("Символы, которых нет в кодировке Windows-1251, "
                                               "записаны в файл настроек как «?». Поля:\n"
                                               "A: «12✓»\nC: «ΩΩ»\nD: «") +
                             QString(40, QChar(0x3A9)) + QString::fromUtf8("…»")});
        // Saved again once they hold what Windows-1251 can: no message.
        messages_.clear();
        for (const char* name : {"A", "C", "D"})
            form.edit(QString::fromLatin1(name))->setText(QStringLiteral("1"));
        SaveForm(form, false, showMessage());
        QCOMPARE(messages_, QStringList());
    }

    // The message shows each field's text up to 40 characters whole, a
    // longer one cut there; a group box caption that lost characters is
    // named like an edit.
    void lossMessageShowsEachFieldAsItHeldIt_data() {
        QTest::addColumn<char>("kind");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shown"); // "" for no message
        const QString omega(1, QChar(0x3A9));
        QTest::newRow("40 characters, whole")
            << 'E' << "A" << omega.repeated(40) << "A: «" + omega.repeated(40) + "»";
        QTest::newRow("41 characters, cut at 40")
            << 'E' << "A" << omega.repeated(41) << "A: «" + omega.repeated(40) + "…»";
        QTest::newRow("group box caption") << 'G' << "GroupBox1" << QString::fromUtf8("Итог ✓")
                                           << QString::fromUtf8("GroupBox1: «Итог ✓»");
        QTest::newRow("group box caption in Windows-1251")
            << 'G' << "GroupBox1" << QString::fromUtf8("Итог № 1") << QString();
    }
    void lossMessageShowsEachFieldAsItHeldIt() {
        QFETCH(char, kind);
        QFETCH(QString, name);
        QFETCH(QString, text);
        QFETCH(QString, shown);
        FakeForm form;
        form.add('E', "Before", "1");
        form.add(kind, name, text);
        SaveForm(form, false, showMessage());
        const QString head = QString::fromUtf8(
            "Символы, которых нет в кодировке Windows-1251, записаны в файл настроек как «?». "
            "Поля:\n");
        QCOMPARE(messages_, shown.isEmpty() ? QStringList() : QStringList{head + shown});
    }

private:
    std::function<void(const QString&)> showMessage() {
        return [this](const QString& m) { messages_ << m; };
    }

    QTemporaryDir dir_;
    QString path_;
    QStringList messages_;
};

QTEST_MAIN(TestSaveIni)
#include "tst_save_ini.moc"
