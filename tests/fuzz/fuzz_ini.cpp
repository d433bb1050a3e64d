// SPDX-License-Identifier: GPL-3.0-or-later
// Any bytes as a settings file: reading every section and key found in it
// neither crashes nor hangs, and writing all that was read into a new file
// through the class gives a file that reads back the same values.
#include "cp1251.h"
#include "ini_file.h"

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

using tarvelo::IniFile;

struct Entry {
    QString section;
    QString key;
    QString value;
};

// No value read from a file holds a line feed, so this default tells a
// missing key from any stored value.
const QString kMissing = QStringLiteral("\n");

[[noreturn]] void Fail(const char* what, const Entry& entry, const QString& got) {
    std::fprintf(
        stderr, "%s\n  section: \"%s\"\n  key: \"%s\"\n  read: \"%s\"\n  read back: \"%s\"\n", what,
        qPrintable(entry.section), qPrintable(entry.key), qPrintable(entry.value), qPrintable(got));
    std::abort();
}

QString TrimBlanks(const QString& s) {
    qsizetype begin = 0;
    qsizetype end = s.size();
    while (begin < end && (s[begin] == u' ' || s[begin] == u'\t'))
        ++begin;
    while (end > begin && (s[end - 1] == u' ' || s[end - 1] == u'\t'))
        --end;
    return s.mid(begin, end - begin);
}

// Names that look like sections and keys, one per (section, key) whatever
// the letter case. Only candidates: the class decides what it reads.
std::vector<Entry> Candidates(const QByteArray& bytes, tarvelo::Cp1251Codec& codec) {
    std::vector<Entry> found;
    QList<QString> seen;
    QString section;
    bool inSection = false;
    for (QByteArray raw : bytes.split('\n')) {
        if (raw.endsWith('\r'))
            raw.chop(1);
        QString text;
        if (!codec.decode(raw, &text))
            continue;
        const QString trimmed = TrimBlanks(text);
        if (trimmed.startsWith(u'[')) {
            const qsizetype close = trimmed.indexOf(u']');
            if (close >= 0) {
                section = TrimBlanks(trimmed.mid(1, close - 1));
                inSection = true;
            }
            continue;
        }
        const qsizetype eq = text.indexOf(u'=');
        if (!inSection || eq < 0)
            continue;
        const QString key = TrimBlanks(text.left(eq));
        const QString id = section.toCaseFolded() + u'\n' + key.toCaseFolded();
        if (key.isEmpty() || seen.contains(id))
            continue;
        seen.append(id);
        found.push_back({section, key, QString()});
    }
    return found;
}

QString Dir() {
    static QTemporaryDir dir;
    if (!dir.isValid()) {
        std::fprintf(stderr, "no temporary folder\n");
        std::abort();
    }
    return dir.path();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const QString inPath = Dir() + QStringLiteral("/in.ini");
    const QString outPath = Dir() + QStringLiteral("/out.ini");
    {
        QFile file(inPath);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
            file.write(bytes) != bytes.size()) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(inPath));
            std::abort();
        }
    }
    QFile::remove(outPath);

    tarvelo::Cp1251Codec codec;
    std::vector<Entry> entries = Candidates(bytes, codec);
    std::vector<Entry> read;
    {
        IniFile in(inPath);
        for (Entry& e : entries) {
            e.value = in.ReadString(e.section, e.key, kMissing);
            if (e.value.size() > IniFile::kMaxValueLength)
                Fail("a value longer than the longest a read returns", e, e.value);
            if (e.value != kMissing)
                read.push_back(e);
            // The integer and boolean reads go through the same lookup.
            in.ReadInteger(e.section, e.key, 0);
            in.ReadBool(e.section, e.key, false);
        }
    }
    {
        // Reading leaves the file as it was.
        QFile file(inPath);
        if (!file.open(QIODevice::ReadOnly) || file.readAll() != bytes) {
            std::fprintf(stderr, "reading changed %s\n", qPrintable(inPath));
            std::abort();
        }
    }
    if (read.empty())
        return 0;
    {
        IniFile out(outPath);
        for (const Entry& e : read)
            out.WriteString(e.section, e.key, e.value);
        out.commit();
    }
    IniFile back(outPath);
    for (const Entry& e : read) {
        // A carriage return inside a value is written as a blank, like any
        // line-break character, so the file cannot be read as two lines.
        QString expected = e.value;
        expected.replace(u'\r', u' ');
        const QString got = back.ReadString(e.section, e.key, kMissing);
        if (got != expected)
            Fail("a value saved reads back differently", e, got);
    }
    return 0;
}
