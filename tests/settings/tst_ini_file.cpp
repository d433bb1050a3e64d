// SPDX-License-Identifier: GPL-3.0-or-later
// The INI class on its own: reading, writing, encoding and damaged files.
#include "../file_size_limit.h"
#include "ini_file.h"
#include "test_files.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <atomic>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using tarvelo::IniFile;
using tarvelo::IniWriteError;

// Byte strings that may hold NUL bytes.
#define BYTES(literal) QByteArray(literal, sizeof(literal) - 1)

namespace {

// A settings file as the program writes it, with `extra` other sections.
QByteArray settingsFile(int extra) {
    QByteArray file = "[MainForm]\r\nTop=183\r\nLeft=227\r\nWidth=570\r\nHeight=402\r\n";
    for (const char* edit : {"LInEdit", "DiamInEdit", "AttInEdit", "REdit", "VitLEdit"})
        file += QByteArray("[") + edit + "]\r\nText=5100\r\n";
    for (int i = 0; i < extra; ++i)
        file += "[Other" + QByteArray::number(i) + "]\r\nNote=kept by the save\r\n";
    return file;
}

} // namespace

class TestIniFile : public QObject {
    Q_OBJECT

private slots:
    void init() {
        QVERIFY(dir_.isValid());
        path_ = dir_.filePath(QStringLiteral("t.ini"));
        QFile::remove(path_);
    }

    void readRules_data() {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("expected");

        const QByteArray basic = "[MainForm]\r\nTop=183\r\n[LInEdit]\r\nText=5100\r\n";
        QTest::newRow("CR LF") << basic << "LInEdit"
                               << "Text"
                               << "5100";
        QTest::newRow("LF only") << QByteArray("[A]\nk=1\n[LInEdit]\nText=42\n") << "LInEdit"
                                 << "Text"
                                 << "42";
        QTest::newRow("no final line end") << QByteArray("[LInEdit]\r\nText=7") << "LInEdit"
                                           << "Text"
                                           << "7";
        QTest::newRow("section in capitals") << QByteArray("[LINEDIT]\r\nText=9\r\n") << "LInEdit"
                                             << "Text"
                                             << "9";
        QTest::newRow("key in small letters") << QByteArray("[LInEdit]\r\ntext=8\r\n") << "LInEdit"
                                              << "Text"
                                              << "8";
        QTest::newRow("Cyrillic section, other case")
            << QByteArray("[\xcf\xd0\xce\xc1\xc0]\r\nk=1\r\n") // "ПРОБА"
            << QString::fromUtf8("проба") << "K"
            << "1";
        QTest::newRow("Windows-1251 value")
            << QByteArray(
                   "[GroupBox2]\r\nCaption=\xd7\xe5\xe3\xee \xe8\xe7\xe2\xee\xeb\xe8\xf2\xe5?\r\n")
            << "GroupBox2"
            << "Caption" << QString::fromUtf8("Чего изволите?");
        QTest::newRow("euro sign byte") << QByteArray("[S]\r\nk=\x88\r\n") << "S"
                                        << "k" << QString::fromUtf8("€");
        QTest::newRow("missing section") << basic << "REdit"
                                         << "Text"
                                         << "dflt";
        QTest::newRow("missing key") << basic << "LInEdit"
                                     << "Caption"
                                     << "dflt";
        QTest::newRow("key of another section") << basic << "MainForm"
                                                << "Text"
                                                << "dflt";
        QTest::newRow("key before any section")
            << QByteArray("Text=1\r\n[LInEdit]\r\n") << "LInEdit"
            << "Text"
            << "dflt";
        QTest::newRow("equals sign in value") << QByteArray("[S]\r\nk=a=b\r\n") << "S"
                                              << "k"
                                              << "a=b";
        QTest::newRow("empty value") << QByteArray("[S]\r\nk=\r\n") << "S"
                                     << "k"
                                     << "";
        QTest::newRow("blanks around key and header")
            << QByteArray("  [ S ]  \r\n  k\t= v \r\n") << "S"
            << "k"
            << " v ";
        QTest::newRow("first of two keys") << QByteArray("[S]\r\nk=1\r\nK=2\r\n") << "S"
                                           << "k"
                                           << "1";
        QTest::newRow("first of two sections") << QByteArray("[S]\r\nk=1\r\n[s]\r\nk=2\r\n") << "S"
                                               << "k"
                                               << "1";
        // "kahjxa" and "k6z6bb" share the hash of the reader's index.
        QTest::newRow("sections whose names share a hash")
            << QByteArray("[kahjxa]\r\nk=1\r\n[k6z6bb]\r\nk=2\r\n") << "K6Z6BB"
            << "k"
            << "2";
        QTest::newRow("keys whose names share a hash")
            << QByteArray("[S]\r\nkahjxa=1\r\nk6z6bb=2\r\n") << "S"
            << "k6z6bB"
            << "2";
        QTest::newRow("comment line") << QByteArray("[S]\r\n;k=1\r\nk=2\r\n") << "S"
                                      << "k"
                                      << "2";
        QTest::newRow("junk lines around a good one")
            << BYTES("[S]\r\n\x01\x02\xff\xfe\r\nnot a key\r\n=nokey\r\nk=ok\r\n\x00\x00=\r\n")
            << "S"
            << "k"
            << "ok";
        QTest::newRow("NUL in the line") << BYTES("[S]\r\nk=a\0b\r\n") << "S"
                                         << "k"
                                         << "dflt";
        QTest::newRow("byte Windows-1251 leaves undefined")
            << QByteArray("[S]\r\nk=a\x98\r\nj=2\r\n") << "S"
            << "k"
            << "dflt";
        QTest::newRow("UTF-8 byte-order mark before the first section")
            << QByteArray("\xEF\xBB\xBF[MainForm]\r\nTop=183\r\n") << "MainForm"
            << "Top"
            << "183";
        QTest::newRow("UTF-8 text behind a byte-order mark")
            << QByteArray("\xEF\xBB\xBF[GroupBox2]\nCaption=\xd0\xa7\xd0\xb5\xd0\xb3\xd0\xbe?\n")
            << "GroupBox2"
            << "Caption" << QString::fromUtf8("Чего?");
        // An editor may add the mark to a file that stays Windows-1251 text,
        // or append Windows-1251 lines to a UTF-8 one: a line that is no
        // UTF-8 is read as Windows-1251, not as replacement characters.
        QTest::newRow("Windows-1251 line behind a byte-order mark")
            << QByteArray(
                   "\xEF\xBB\xBF[GroupBox10]\r\nCaption=\xd7\xf2\xee \xef\xee\xeb\xf3\xf7\xe8"
                   "\xeb\xee\xf1\xfc:\r\n")
            << "GroupBox10"
            << "Caption" << QString::fromUtf8("Что получилось:");
        QTest::newRow("Windows-1251 section name behind a byte-order mark")
            << QByteArray("\xEF\xBB\xBF[\xd7]\r\nk=1\r\n") << QString::fromUtf8("Ч") << "k"
            << "1";
        QTest::newRow("Windows-1251 line after UTF-8 lines behind a mark")
            << QByteArray("\xEF\xBB\xBF[S]\nu=\xd0\xa7\nw=\xd7\xe5\xe3\xee?\n") << "S"
            << "w" << QString::fromUtf8("Чего?");
        QTest::newRow("UTF-8 line after a Windows-1251 line behind a mark")
            << QByteArray("\xEF\xBB\xBF[S]\nw=\xd7\xe5\xe3\xee?\nu=\xd0\xa7\n") << "S"
            << "u" << QString::fromUtf8("Ч");
        QTest::newRow("no UTF-8 without the mark")
            << QByteArray("[GroupBox2]\nCaption=\xd0\xa7\n") << "GroupBox2"
            << "Caption" << QString::fromUtf8("Р§");
        QTest::newRow("CR-only line ends")
            << QByteArray("[MainForm]\rTop=183\r[LInEdit]\rText=5100\r") << "LInEdit"
            << "Text"
            << "5100";
        QTest::newRow("CR inside a line of a file with LF") << QByteArray("[S]\nk=a\rb\n") << "S"
                                                            << "k"
                                                            << "a\rb";
        QTest::newRow("header without bracket keeps previous section")
            << QByteArray("[S]\r\n[T\r\nk=3\r\n") << "S"
            << "k"
            << "3";
    }

    void readRules() {
        QFETCH(QByteArray, file);
        QFETCH(QString, section);
        QFETCH(QString, key);
        QFETCH(QString, expected);
        writeAll(path_, file);
        IniFile ini(path_);
        QCOMPARE(ini.ReadString(section, key, QStringLiteral("dflt")), expected);
    }

    // A file of many sections: each key is found in its own section, the
    // first of two sections of one name wins, and a save changes only the
    // line written.
    void manySections() {
        QByteArray file;
        for (int i = 0; i < 3000; ++i)
            file += "[Edit" + QByteArray::number(i) + "]\r\nText=" + QByteArray::number(i) +
                    "\r\nTop=" + QByteArray::number(-i) + "\r\n";
        file += "[EDIT7]\r\nText=later\r\n";
        writeAll(path_, file);
        {
            IniFile ini(path_);
            for (int i = 0; i < 3000; i += 7) {
                QCOMPARE(ini.ReadString("edit" + QString::number(i), "TEXT", "d"),
                         QString::number(i));
                QCOMPARE(ini.ReadInteger("Edit" + QString::number(i), "Top", 1), -i);
            }
            QCOMPARE(ini.ReadString("Edit3000", "Text", "d"), QStringLiteral("d"));
            QCOMPARE(ini.ReadString("Edit12", "Left", "d"), QStringLiteral("d"));
            ini.WriteString("Edit1500", "Text", "new");
            ini.commit();
        }
        QByteArray expected = file;
        expected.replace("[Edit1500]\r\nText=1500\r\n", "[Edit1500]\r\nText=new\r\n");
        QCOMPARE(readAll(path_), expected);
    }

    void missingFileGivesDefaultsAndIsNotCreated() {
        IniFile ini(path_);
        QCOMPARE(ini.ReadString("S", "k", "-1"), QStringLiteral("-1"));
        QCOMPARE(ini.ReadInteger("MainForm", "Top", 10), 10);
        QCOMPARE(ini.ReadBool("S", "State", true), true);
        QVERIFY(!QFile::exists(path_));
    }

    void directoryInPlaceOfFileReadsDefaults() {
        QVERIFY(QDir().mkpath(path_));
        IniFile ini(path_);
        QCOMPARE(ini.ReadString("S", "k", "d"), QStringLiteral("d"));
        QVERIFY(QDir().rmdir(path_));
    }

    void fifoInPlaceOfFileIsNeitherReadNorReplaced() {
        // Opening a FIFO for reading waits for a writer; should the reader
        // wait, this test plays the writer to free it and then fails.
        QCOMPARE(mkfifo(QFile::encodeName(path_).constData(), 0600), 0);
        std::atomic<bool> done{false};
        QString read;
        bool writeRefused = false;
        std::thread reader([&] {
            IniFile ini(path_);
            read = ini.ReadString("S", "k", "d");
            try {
                ini.WriteString("S", "k", "v");
                ini.commit();
            } catch (const IniWriteError&) {
                writeRefused = true;
            }
            done = true;
        });
        for (int i = 0; i < 100 && !done; ++i)
            QThread::msleep(30);
        const bool waited = !done;
        if (waited) {
            const int fd = ::open(QFile::encodeName(path_).constData(), O_WRONLY | O_NONBLOCK);
            if (fd >= 0)
                ::close(fd);
        }
        reader.join();
        QVERIFY2(!waited, "reading the FIFO waited for a writer");
        QCOMPARE(read, QStringLiteral("d"));
        QVERIFY(writeRefused);
        // Still the FIFO, not a settings file put in its place.
        QVERIFY(QFileInfo(path_).exists() && !QFileInfo(path_).isFile());
        QVERIFY(QFile::remove(path_));
    }

    void integers_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<int>("value");
        QTest::newRow("decimal") << "183" << true << 183;
        QTest::newRow("negative") << "-25" << true << -25;
        QTest::newRow("plus sign") << "+7" << true << 7;
        QTest::newRow("zero") << "0" << true << 0;
        QTest::newRow("blanks around") << " 42\t" << true << 42;
        QTest::newRow("dollar hex") << "$1F" << true << 31;
        QTest::newRow("0x hex") << "0x1f" << true << 31;
        QTest::newRow("0X hex") << "0X10" << true << 16;
        QTest::newRow("negative hex") << "-$10" << true << -16;
        QTest::newRow("largest") << "2147483647" << true << 2147483647;
        QTest::newRow("smallest") << "-2147483648" << true << int(-2147483647 - 1);
        QTest::newRow("too large") << "2147483648" << false << 0;
        QTest::newRow("far too large") << "99999999999999999999999" << false << 0;
        QTest::newRow("hex too large") << "$FFFFFFFF" << false << 0;
        QTest::newRow("empty") << "" << false << 0;
        QTest::newRow("sign alone") << "-" << false << 0;
        QTest::newRow("dollar alone") << "$" << false << 0;
        QTest::newRow("0x alone") << "0x" << false << 0;
        QTest::newRow("trailing letters") << "12a" << false << 0;
        QTest::newRow("hex digit in decimal") << "1f" << false << 0;
        QTest::newRow("fraction") << "1.5" << false << 0;
        QTest::newRow("two signs") << "--1" << false << 0;
        QTest::newRow("inner blank") << "1 2" << false << 0;
        QTest::newRow("Arabic-Indic digit") << QString::fromUtf8("\u0663") << false << 0;
    }

    void integers() {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QFETCH(int, value);
        writeAll(path_, "[S]\r\nk=" + text.toUtf8() + "\r\n");
        IniFile ini(path_);
        QCOMPARE(ini.ReadInteger("S", "k", -99), valid ? value : -99);
        QCOMPARE(ini.ReadBool("S", "k", true), valid ? value != 0 : true);
        QCOMPARE(ini.ReadBool("S", "k", false), valid ? value != 0 : false);
    }

    void writeIntoEmptyPlace() {
        {
            IniFile ini(path_);
            ini.WriteInteger("MainForm", "Top", -5);
            ini.WriteString("LInEdit", "Text", "5100");
            ini.WriteBool("Box", "State", true);
            ini.WriteBool("Box2", "State", false);
            // Nothing reaches the disk before the commit.
            QVERIFY(!QFile::exists(path_));
            ini.commit();
        }
        QCOMPARE(readAll(path_), QByteArray("[MainForm]\r\nTop=-5\r\n[LInEdit]\r\nText=5100\r\n"
                                            "[Box]\r\nState=1\r\n[Box2]\r\nState=0\r\n"));
    }

    void writeKeepsOtherLines_data() {
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<QByteArray>("after");
        QTest::newRow("replace where it stands, add at end of section and file")
            << QByteArray("; kept\r\n[Other]\r\nx = 1 "
                          "\r\n\r\n[s]\r\nA=1\r\nTEXT=old\r\nB=2\r\n\r\n[Z]\r\nz=9\r\n")
            << QByteArray("; kept\r\n[Other]\r\nx = 1 "
                          "\r\n\r\n[s]\r\nA=1\r\nText=new\r\nB=2\r\nNew=n\r\n\r\n"
                          "[Z]\r\nz=9\r\n[Fresh]\r\nk=v\r\n");
        QTest::newRow("LF-only file comes back with CR LF")
            << QByteArray("[Other]\nx=1\n[S]\ntext=old\n")
            << QByteArray("[Other]\r\nx=1\r\n[S]\r\nText=new\r\nNew=n\r\n[Fresh]\r\nk=v\r\n");
        QTest::newRow("section without keys")
            << QByteArray("[S]\r\n[Z]\r\n")
            << QByteArray("[S]\r\nText=new\r\nNew=n\r\n[Z]\r\n[Fresh]\r\nk=v\r\n");
        QTest::newRow("CR-only file comes back with CR LF, keys replaced in place")
            << QByteArray("[Other]\rx=1\r[S]\rtext=old\r")
            << QByteArray("[Other]\r\nx=1\r\n[S]\r\nText=new\r\nNew=n\r\n[Fresh]\r\nk=v\r\n");
        // Behind a mark, the lines written are Windows-1251 without it, as in
        // every file the program writes; the others stay as they were, UTF-8
        // or not.
        QTest::newRow("UTF-8 file with a mark: other lines kept byte for byte")
            << QByteArray("\xEF\xBB\xBF[S]\nText=old\n[\xd0\xa7]\nx=\xd0\xa7 \xe6\xbc\xa2\n")
            << QByteArray("[S]\r\nText=new\r\nNew=n\r\n[\xd0\xa7]\r\nx=\xd0\xa7 \xe6\xbc\xa2\r\n"
                          "[Fresh]\r\nk=v\r\n");
        QTest::newRow("Windows-1251 lines behind a mark come back as they were")
            << QByteArray("\xEF\xBB\xBF[S]\nText=old\n[\xd7]\nx=\xd7\xe5\xe3\xee?\ny=\xd0\xa7\n")
            << QByteArray("[S]\r\nText=new\r\nNew=n\r\n[\xd7]\r\nx=\xd7\xe5\xe3\xee?\r\n"
                          "y=\xd0\xa7\r\n[Fresh]\r\nk=v\r\n");
        QTest::newRow("junk lines kept byte for byte")
            << BYTES("[S]\r\n\x01\xff\x98junk\r\nText=old\r\n\x00\x00\r\n")
            << BYTES("[S]\r\n\x01\xff\x98junk\r\nText=new\r\nNew=n\r\n\x00\x00\r\n[Fresh]\r\nk="
                     "v\r\n");
    }

    void writeKeepsOtherLines() {
        QFETCH(QByteArray, before);
        QFETCH(QByteArray, after);
        writeAll(path_, before);
        IniFile ini(path_);
        ini.WriteString("S", "Text", "new");
        ini.WriteString("s", "New", "n");
        ini.WriteString("Fresh", "k", "v");
        // The same object reads what it has written.
        QCOMPARE(ini.ReadString("S", "text", "d"), QStringLiteral("new"));
        ini.commit();
        QCOMPARE(readAll(path_), after);
    }

    void encoding_data() {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("Cyrillic") << QString::fromUtf8("Что получилось:")
                                  << QByteArray(
                                         "\xd7\xf2\xee \xef\xee\xeb\xf3\xf7\xe8\xeb\xee\xf1\xfc:");
        QTest::newRow("Ё and ё") << QString::fromUtf8("Ёё") << QByteArray("\xa8\xb8");
        QTest::newRow("euro") << QString::fromUtf8("€") << QByteArray("\x88");
        QTest::newRow("Chinese") << QString::fromUtf8("a漢b") << QByteArray("a?b");
        QTest::newRow("outside the BMP") << QString::fromUtf8("a😀b") << QByteArray("a?b");
        QTest::newRow("lone surrogate")
            << (QStringLiteral("a") + QChar(0xD800) + QStringLiteral("b")) << QByteArray("a?b");
        QTest::newRow("accented Latin") << QString::fromUtf8("é") << QByteArray("?");
        QTest::newRow("line breaks become blanks")
            << QStringLiteral("1\r\n[MainForm]\nTop=1") << QByteArray("1  [MainForm] Top=1");
    }

    void encoding() {
        QFETCH(QString, value);
        QFETCH(QByteArray, bytes);
        {
            IniFile ini(path_);
            ini.WriteString("S", "k", value);
            ini.commit();
        }
        QCOMPARE(readAll(path_), "[S]\r\nk=" + bytes + "\r\n");
    }

    void longValueStoredWholeReadCut() {
        QString value;
        for (int i = 0; i < 3000; ++i)
            value += QChar(u'0' + i % 10);
        {
            IniFile ini(path_);
            ini.WriteString("LInEdit", "Text", value);
            ini.commit();
        }
        QCOMPARE(readAll(path_), "[LInEdit]\r\nText=" + value.toLatin1() + "\r\n");
        IniFile ini(path_);
        const QString back = ini.ReadString("LInEdit", "Text", "d");
        QCOMPARE(back.size(), 2047);
        QCOMPARE(back, value.left(2047));
    }

    void directoryInPlaceOfFileFailsAtFirstWrite() {
        QVERIFY(QDir().mkpath(path_));
        writeAll(path_ + "/inside", "kept");
        IniFile ini(path_);
        try {
            ini.WriteInteger("MainForm", "Top", 1);
            QFAIL("no error");
        } catch (const IniWriteError& e) {
            QCOMPARE(QString::fromStdString(e.what()), "Unable to write to " + path_);
        }
        QCOMPARE(readAll(path_ + "/inside"), QByteArray("kept"));
        QCOMPARE(QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
        QVERIFY(QDir(path_).removeRecursively());
    }

    void uncommittedWritesLeaveTheFile() {
        const QByteArray before = "[S]\r\nk=old\r\n";
        writeAll(path_, before);
        {
            IniFile ini(path_);
            ini.WriteString("S", "k", "new");
        }
        QCOMPARE(readAll(path_), before);
        QCOMPARE(QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"t.ini"});
    }

    void commitFailureKeepsOldFile() {
        // The folder is moved away between the first write and the commit,
        // so putting the new file in place fails.
        QDir base(dir_.path());
        QVERIFY(base.mkdir("sub"));
        const QString inSub = dir_.filePath("sub/t.ini");
        writeAll(inSub, "[S]\r\nk=old\r\n");
        IniFile ini(inSub);
        ini.WriteString("S", "k", "new");
        QVERIFY(base.rename("sub", "moved"));
        try {
            ini.commit();
            QFAIL("no error");
        } catch (const IniWriteError& e) {
            QCOMPARE(QString::fromStdString(e.what()), "Unable to write to " + inSub);
        }
        QCOMPARE(readAll(dir_.filePath("moved/t.ini")), QByteArray("[S]\r\nk=old\r\n"));
        QVERIFY(QDir(dir_.filePath("moved")).removeRecursively());
    }

    // The write of the new file fails part way (here at the file size limit,
    // as on a full disk): the commit reports it and the old file stays whole,
    // also when everything fitted into the save file's buffer and failed only
    // at the final flush.
    void failingWriteKeepsOldFile_data() {
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<int>("limit");
        QTest::newRow("small file, nothing fits") << settingsFile(0) << 0;
        QTest::newRow("small file, cut mid-line") << settingsFile(0) << 100;
        QTest::newRow("14 KB file, 4 KiB fit") << settingsFile(420) << 4096;
        QTest::newRow("file beyond the write buffer") << settingsFile(1000) << 4096;
    }

    void failingWriteKeepsOldFile() {
        QFETCH(QByteArray, before);
        QFETCH(int, limit);
        QVERIFY(before.size() > limit);
        writeAll(path_, before);
        IniFile ini(path_);
        QCOMPARE(ini.ReadString("VitLEdit", "Text", "-1"), QStringLiteral("5100"));
        ini.WriteString("VitLEdit", "Text", "20");
        bool thrown = false;
        {
            FileSizeLimit limited{static_cast<rlim_t>(limit)};
            QVERIFY(limited.ok());
            try {
                ini.commit();
            } catch (const IniWriteError& e) {
                thrown = true;
                QCOMPARE(QString::fromStdString(e.what()), "Unable to write to " + path_);
            }
        }
        QVERIFY2(thrown, "the failed write was reported as a success");
        QCOMPARE(readAll(path_), before);
        QCOMPARE(QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"t.ini"});
    }

#ifndef _WIN32
    // A save replaces the file with a new one: the new file gets the old
    // one's owner, group and mode, so that root saving a user's file leaves
    // it the user's, and a read-only file stays read-only.
    void saveKeepsOwnerGroupAndMode_data() {
        QTest::addColumn<int>("mode");
        QTest::newRow("0600") << 0600;
        QTest::newRow("0444") << 0444;
        QTest::newRow("0400") << 0400;
        QTest::newRow("0640") << 0640;
        QTest::newRow("0664") << 0664;
    }
    void saveKeepsOwnerGroupAndMode() {
        QFETCH(int, mode);
        if (geteuid() != 0)
            QSKIP("only root can give a file to another user");
        writeAll(path_, "[S]\r\nk=old\r\n");
        const QByteArray name = QFile::encodeName(path_);
        if (chown(name.constData(), kOtherUser, kOtherGroup) != 0)
            QSKIP("this root cannot change a file's owner (a user namespace?)");
        QCOMPARE(chmod(name.constData(), mode_t(mode)), 0);
        IniFile ini(path_);
        ini.WriteString("S", "k", "new");
        ini.commit();
        QCOMPARE(readAll(path_), QByteArray("[S]\r\nk=new\r\n"));
        struct stat st {};
        QCOMPARE(stat(name.constData(), &st), 0);
        QCOMPARE(st.st_uid, kOtherUser);
        QCOMPARE(st.st_gid, kOtherGroup);
        QCOMPARE(int(st.st_mode & 07777), mode);
        QCOMPARE(QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"t.ini"});
    }

    // A user who may write a file but not give a new one its owner (another
    // user's file, writable by the group) saves into the file itself; a write
    // that does not fit still leaves the old file whole.
    void fileWhoseOwnerCannotBeKeptIsWrittenInPlace_data() {
        QTest::addColumn<int>("limit"); // file size limit, -1 for none
        QTest::newRow("written") << -1;
        QTest::newRow("does not fit") << 8;
    }
    void fileWhoseOwnerCannotBeKeptIsWrittenInPlace() {
        QFETCH(int, limit);
        if (geteuid() != 0)
            QSKIP("the test needs root, to make another user's file and act as a third user");
        QTemporaryDir shared;
        QVERIFY(shared.isValid());
        const QString path = shared.filePath("t.ini");
        const QByteArray name = QFile::encodeName(path);
        const QByteArray before = "[S]\r\nk=old\r\n[Other]\r\nx=1\r\n";
        writeAll(path, before);
        if (chown(name.constData(), kOtherUser, kOtherGroup) != 0)
            QSKIP("this root cannot change a file's owner (a user namespace?)");
        QCOMPARE(chmod(name.constData(), 0666), 0);
        QCOMPARE(chmod(QFile::encodeName(shared.path()).constData(), 0777), 0);
        bool thrown = false;
        {
            // Acting as a third user: the save can neither keep the owner of
            // a new file nor change it.
            QCOMPARE(seteuid(kThirdUser), 0);
            IniFile ini(path);
            ini.WriteString("S", "k", "new");
            {
                std::unique_ptr<FileSizeLimit> limited;
                if (limit >= 0)
                    limited = std::make_unique<FileSizeLimit>(rlim_t(limit));
                try {
                    ini.commit();
                } catch (const IniWriteError&) {
                    thrown = true;
                }
            }
            QCOMPARE(seteuid(0), 0);
        }
        QCOMPARE(thrown, limit >= 0);
        QCOMPARE(readAll(path),
                 limit >= 0 ? before : QByteArray("[S]\r\nk=new\r\n[Other]\r\nx=1\r\n"));
        struct stat st {};
        QCOMPARE(stat(name.constData(), &st), 0);
        QCOMPARE(st.st_uid, kOtherUser);
        QCOMPARE(st.st_gid, kOtherGroup);
        QCOMPARE(int(st.st_mode & 07777), 0666);
        QCOMPARE(QDir(shared.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"t.ini"});
    }
#endif

    // A program ended between writing the new file and renaming it leaves
    // "t.ini.XXXXXX" behind; the next save removes such files, and only them.
    void saveRemovesStaleTemporaryFiles() {
        writeAll(path_, "[S]\r\nk=old\r\n");
        QDir dir(dir_.path());
        const QDateTime old = QDateTime::currentDateTime().addSecs(-3600);
        const QStringList stale{"t.ini.IckbVw", "t.ini.000000", "t.ini.zZ9aB1"};
        const QStringList kept{"t.ini.bak",    "t.ini.IckbV",  "t.ini.IckbVwx", "t.ini.ab-cd_",
                               "T.INI.IckbVw", "u.ini.IckbVw", "t.ini.fresh1"};
        for (const QString& name : stale + kept) {
            writeAll(dir.filePath(name), "[S]\r\nk=half\r\n");
            if (name != "t.ini.fresh1") {
                QFile f(dir.filePath(name));
                QVERIFY(f.open(QIODevice::ReadWrite));
                QVERIFY(f.setFileTime(old, QFileDevice::FileModificationTime));
            }
        }
        // Of the right form, but a folder and a link: not ours.
        QVERIFY(dir.mkdir("t.ini.folder"));
        QVERIFY(QFile::link(dir.filePath("t.ini.bak"), dir.filePath("t.ini.linked")));

        IniFile ini(path_);
        ini.WriteString("S", "k", "new");
        ini.commit();

        QCOMPARE(readAll(path_), QByteArray("[S]\r\nk=new\r\n"));
        QStringList left = dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        QStringList expected = kept + QStringList{"t.ini", "t.ini.folder", "t.ini.linked"};
        left.sort();
        expected.sort();
        QCOMPARE(left, expected);
        QVERIFY(dir.rmdir("t.ini.folder"));
        for (const QString& name : expected)
            QFile::remove(dir.filePath(name));
    }

    void emptyPathRefused() {
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, IniFile{QString()});
    }

    void binaryFile() {
        QByteArray junk(256 * 1024, '\0');
        QRandomGenerator rng(1234);
        for (char& c : junk)
            c = static_cast<char>(rng.bounded(256));
        junk.back() = 'x';
        writeAll(path_, junk);
        {
            IniFile ini(path_);
            QCOMPARE(ini.ReadString("LInEdit", "Text", "-1"), QStringLiteral("-1"));
            ini.WriteString("LInEdit", "Text", "5100");
            ini.commit();
        }
        IniFile ini(path_);
        QCOMPARE(ini.ReadString("LInEdit", "Text", "-1"), QStringLiteral("5100"));
        // Every line of the junk is still there (with CR LF ends).
        QByteArray expected = junk;
        expected.replace("\r\n", "\n").replace('\n', "\r\n");
        if (!expected.endsWith("\r\n"))
            expected += "\r\n";
        expected += "[LInEdit]\r\nText=5100\r\n";
        QCOMPARE(readAll(path_), expected);
    }

    // A file the reader would look at only in part is never written: not
    // one that grows past the bound as its LF line ends become CR LF, nor
    // one that the written values make too long.
    void neverWritesBeyondTheReadBound_data() {
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<int>("valueLength");
        QTest::addColumn<bool>("written");
        QByteArray lfLines;
        while (lfLines.size() < IniFile::kMaxFileBytes - 2000)
            lfLines += "note=a line of another program's section, long enough\n";
        QTest::newRow("LF lines growing past the bound") << ("[S]\nk=1\n" + lfLines) << 1 << false;
        QByteArray crlfLines = lfLines;
        crlfLines.replace("\n", "\r\n");
        crlfLines.truncate(crlfLines.lastIndexOf("\r\n", IniFile::kMaxFileBytes - 100) + 2);
        QTest::newRow("CR LF lines just within") << ("[S]\r\nk=1\r\n" + crlfLines) << 20 << true;
        QTest::newRow("value pushing past the bound")
            << ("[S]\r\nk=1\r\n" + crlfLines) << 200 << false;
    }

    void neverWritesBeyondTheReadBound() {
        QFETCH(QByteArray, before);
        QFETCH(int, valueLength);
        QFETCH(bool, written);
        QVERIFY(before.size() <= IniFile::kMaxFileBytes);
        writeAll(path_, before);
        const QString value(valueLength, u'v');
        {
            IniFile ini(path_);
            ini.WriteString("S", "k", value);
            if (written) {
                ini.commit();
            } else {
                QVERIFY_THROWS_EXCEPTION(IniWriteError, ini.commit());
            }
        }
        QVERIFY(QFileInfo(path_).size() <= IniFile::kMaxFileBytes);
        if (!written)
            QCOMPARE(readAll(path_), before);
        IniFile again(path_);
        QCOMPARE(again.ReadString("S", "k", "d"), written ? value : QStringLiteral("1"));
        QCOMPARE(QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"t.ini"});
    }

    void hugeFileReadUpToBoundAndNotRewritten() {
        QByteArray content = "[S]\r\nk=first\r\n";
        content += QByteArray(IniFile::kMaxFileBytes, 'x');
        content += "\r\n[T]\r\nk=beyond\r\n";
        writeAll(path_, content);
        IniFile ini(path_);
        QCOMPARE(ini.ReadString("S", "k", "d"), QStringLiteral("first"));
        QCOMPARE(ini.ReadString("T", "k", "d"), QStringLiteral("d"));
        QVERIFY_THROWS_EXCEPTION(IniWriteError, ini.WriteString("S", "k", "new"));
        QCOMPARE(QFileInfo(path_).size(), content.size());
    }

    // The read bound can fall anywhere in a line; a line it cuts is not
    // read, so a cut value never passes for the stored one.
    void lineCutByTheBoundIsLeftOut_data() {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<int>("kept"); // bytes of the line inside the bound
        QTest::addColumn<QString>("read");
        QTest::newRow("cut in the value") << QByteArray("k=beyond\r\n") << 5 << "d";
        QTest::newRow("cut after the equals sign") << QByteArray("k=beyond\r\n") << 2 << "d";
        QTest::newRow("cut in the key") << QByteArray("key=beyond\r\n") << 2 << "d";
        QTest::newRow("cut before the line end") << QByteArray("k=beyond\r\n") << 8 << "d";
        QTest::newRow("bound right after the line") << QByteArray("k=beyond\r\n") << 10 << "beyond";
    }

    void lineCutByTheBoundIsLeftOut() {
        QFETCH(QByteArray, line);
        QFETCH(int, kept);
        const QByteArray head = "[S]\r\nfirst=1\r\npad=";
        QByteArray content = head;
        content += QByteArray(IniFile::kMaxFileBytes - kept - head.size() - 2, 'x');
        content += "\r\n";
        QCOMPARE(content.size() + kept, IniFile::kMaxFileBytes);
        content += line + "more=1\r\n";
        writeAll(path_, content);
        IniFile ini(path_);
        const QByteArray key = line.left(line.indexOf('='));
        QTEST(ini.ReadString("S", QString::fromLatin1(key), "d"), "read");
        QCOMPARE(ini.ReadString("S", "more", "d"), QStringLiteral("d"));
        QCOMPARE(ini.ReadString("S", "first", "d"), QStringLiteral("1"));
    }

private:
#ifndef _WIN32
    // Ids no account of the machine need have.
    static constexpr uid_t kOtherUser = 4321;
    static constexpr gid_t kOtherGroup = 4322;
    static constexpr uid_t kThirdUser = 4323;
#endif
    QTemporaryDir dir_;
    QString path_;
};

QTEST_GUILESS_MAIN(TestIniFile)
#include "tst_ini_file.moc"
