// SPDX-License-Identifier: GPL-3.0-or-later
// Qt's own texts in the file dialogs: the strings Debian's Russian
// translation lacks, and the sizes written with the plural their count takes.
#include "qt_translations.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTranslator>
#include <QTreeView>

namespace {

bool HasLatinLetter(const QString& text) {
    return std::any_of(text.begin(), text.end(),
                       [](QChar c) { return c.script() == QChar::Script_Latin && c.isLetter(); });
}

} // namespace

class TestQtTranslations : public QObject {
    Q_OBJECT

private slots:
    void sizesTakeThePluralOfTheirCount() {
        const QLocale c = QLocale::c();
        const QLocale russian(QLocale::Russian, QLocale::Russia);
        const struct {
            qint64 bytes;
            const QLocale& locale;
            const char* expected;
        } cases[] = {
            {0, c, "0 байт"},
            {1, c, "1 байт"},
            {2, c, "2 байта"},
            {4, c, "4 байта"},
            {5, c, "5 байт"},
            {11, c, "11 байт"},
            {12, c, "12 байт"},
            {14, c, "14 байт"},
            {21, c, "21 байт"},
            {22, c, "22 байта"},
            {112, c, "112 байт"},
            {717, c, "717 байт"},
            {1023, c, "1023 байта"},
            {1024, c, "1.00 КиБ"},
            {1536, russian, "1,50 КиБ"},
            {1048575, c, "1024.00 КиБ"},
            {1048576, c, "1.00 МиБ"},
            {qint64(5) << 30, c, "5.00 ГиБ"},
            {std::numeric_limits<qint64>::max(), c, "8.00 ЭиБ"},
        };
        for (const auto& row : cases)
            QCOMPARE(tarvelo::RussianFileSize(row.bytes, row.locale),
                     QString::fromUtf8(row.expected));
    }

    // Qt's own file dialog, as "Открыть" shows it, over a folder with a file
    // and a folder in it: every text but the names and dates is Russian.
    void fileDialogShowsRussianTypesAndSizes() {
        QTranslator* translator = tarvelo::InstallQtTranslations(*qApp);
        QVERIFY2(translator, "qtbase_ru.qm is not installed (qt6-translations-l10n)");
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QFile file(dir.filePath(QStringLiteral("tarvelo.ini")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(717, ' '));
        file.close();
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("coils")));
        QSettings(QSettings::UserScope, QStringLiteral("QtProject"))
            .remove(QStringLiteral("FileDialog"));

        QFileDialog dialog(nullptr, QString(), dir.path(), QStringLiteral("*.ini"));
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(QFileDialog::AnyFile);
        dialog.setViewMode(QFileDialog::Detail);
        tarvelo::UseRussianFileSizes(dialog);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        auto* view = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
        QVERIFY(view);
        QTRY_COMPARE(view->model()->rowCount(view->rootIndex()), 2);
        QStringList rows;
        for (int row = 0; row < 2; ++row) {
            QStringList cells;
            for (int column = 0; column < 3; ++column)
                cells << view->model()->index(row, column, view->rootIndex()).data().toString();
            rows << cells.join(QLatin1Char('|'));
        }
        QCOMPARE(rows, QStringList(
                           {QStringLiteral("coils||Папка"),
                            QStringLiteral("tarvelo.ini|717 байт|") +
                                view->model()->index(1, 2, view->rootIndex()).data().toString()}));
        QStringList english;
        for (int column = 0; column < view->model()->columnCount(view->rootIndex()); ++column) {
            const QString header = view->model()->headerData(column, Qt::Horizontal).toString();
            if (HasLatinLetter(header))
                english << header;
        }
        for (const QLabel* label : dialog.findChildren<QLabel*>()) {
            if (label->isVisible() && HasLatinLetter(label->text()))
                english << label->text();
        }
        for (const QAbstractButton* button : dialog.findChildren<QAbstractButton*>()) {
            if (button->isVisible() &&
                HasLatinLetter(button->text() + button->toolTip() + button->accessibleName()))
                english << button->text() + button->toolTip();
        }
        QCOMPARE(english, QStringList());

        // Through the sizes the dialog still goes where it is sent, and a
        // file picked in its list is the one chosen.
        dialog.setDirectory(dir.filePath(QStringLiteral("coils")));
        QTRY_COMPARE(view->model()->rowCount(view->rootIndex()), 0);
        dialog.setDirectory(dir.path());
        QTRY_COMPARE(view->model()->rowCount(view->rootIndex()), 2);
        view->setCurrentIndex(view->model()->index(1, 0, view->rootIndex()));
        QCOMPARE(dialog.selectedFiles(), QStringList(dir.filePath(QStringLiteral("tarvelo.ini"))));

        QCoreApplication::removeTranslator(translator);
        delete translator;
        // Without the translation Qt's English is back.
        QCOMPARE(QCoreApplication::translate("QAbstractFileIconProvider", "Folder",
                                             "All other platforms"),
                 QStringLiteral("Folder"));
    }
};

QTEST_MAIN(TestQtTranslations)
#include "test_qt_translations.moc"
