// SPDX-License-Identifier: GPL-3.0-or-later
// The Windows build's table of Windows-1251 held against glibc's iconv, which
// the Linux build converts with: every byte, every character.
#include "cp1251.h"
#include "cp1251_table.h"

#include <QTest>

class TestCp1251Table : public QObject {
    Q_OBJECT
private slots:
    void everyByteDecodesAsIconvDoes() {
        tarvelo::Cp1251Codec iconv;
        int undefined = 0;
        for (int b = 0; b < 256; ++b) {
            QString text;
            const bool defined = iconv.decode(QByteArray(1, char(b)), &text);
            const char16_t c = tarvelo::cp1251::ToUnicode(static_cast<unsigned char>(b));
            QVERIFY2(defined == (c != 0 || b == 0), qPrintable(QString::number(b, 16)));
            if (defined)
                QCOMPARE(text, QString(QChar(c)));
            else
                ++undefined;
        }
        QCOMPARE(undefined, 1); // 0x98
    }

    void everyCharacterEncodesAsIconvDoes() {
        // The basic plane but the surrogates, every 97th character above it,
        // and the language tags glibc drops, in one string; the codec
        // writes one byte a character, "?" where there is none.
        QList<char32_t> all;
        for (char32_t c = 0; c < 0x10000; ++c)
            if (c < 0xD800 || c > 0xDFFF)
                all.append(c);
        for (char32_t c = 0x10000; c <= 0x10FFFF; c += 97)
            if (!tarvelo::cp1251::Dropped(c))
                all.append(c);
        for (char32_t c = 0xDFFFF; c <= 0xE0080; ++c)
            all.append(c);
        const QByteArray bytes =
            tarvelo::Cp1251Codec().encode(QString::fromUcs4(all.data(), all.size()));
        QByteArray expected;
        int mapped = 0, dropped = 0;
        for (const char32_t c : all) {
            const int byte = tarvelo::cp1251::FromUnicode(c);
            mapped += byte >= 0;
            if (tarvelo::cp1251::Dropped(c))
                ++dropped;
            else
                expected.append(byte < 0 ? '?' : char(byte));
        }
        QCOMPARE(mapped, 255); // every byte but 0x98 stands for one character
        QCOMPARE(dropped, 128);
        QCOMPARE(bytes.size(), expected.size());
        for (qsizetype i = 0; i < bytes.size(); ++i)
            QVERIFY2(bytes[i] == expected[i], qPrintable(QString::number(i)));
    }
};

QTEST_GUILESS_MAIN(TestCp1251Table)
#include "tst_cp1251_table.moc"
