#include "ini_file.h"

#include "cp1251.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>

#include <climits>
#include <stdexcept>

namespace tarvelo {

namespace {

bool isBlank(QChar c) {
    return c == u' ' || c == u'\t';
}

QString trimBlanks(const QString& s) {
    qsizetype begin = 0;
    qsizetype end = s.size();
    while (begin < end && isBlank(s[begin]))
        ++begin;
    while (end > begin && isBlank(s[end - 1]))
        --end;
    return s.mid(begin, end - begin);
}

// A line break or NUL inside a value would split its line and could forge
// other keys or sections; they are written as blanks.
QString singleLine(QString value) {
    for (QChar& c : value) {
        if (c == u'\r' || c == u'\n' || c == QChar(0))
            c = u' ';
    }
    return value;
}

// QSaveFile writes into "<name>.XXXXXX" beside the file (six letters or
// digits) and renames it over the file; a program ended between the two
// leaves it behind. Only files of exactly that form are ours, and only one
// that nobody has touched for a while: a temporary file of another Tarvelo
// that is saving the same file at this moment stays.
void RemoveStaleTemporaries(const QString& path) {
    const QFileInfo target(path);
    const QString prefix = target.fileName() + u'.';
    const QDateTime before = QDateTime::currentDateTimeUtc().addSecs(-60);
    QDir dir = target.absoluteDir();
    const QStringList candidates = dir.entryList({prefix + QStringLiteral("??????")},
                                                 QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& name : candidates) {
        if (name.size() != prefix.size() + 6 || !name.startsWith(prefix))
            continue; // the name filter ignores letter case
        bool ours = true;
        for (const QChar c : QStringView(name).mid(prefix.size())) {
            const char16_t u = c.unicode();
            ours = ours && ((u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') ||
                            (u >= u'0' && u <= u'9'));
        }
        const QFileInfo info(dir.filePath(name));
        if (ours && info.isFile() && !info.isSymLink() && info.lastModified().toUTC() < before)
            QFile::remove(info.filePath());
    }
}

} // namespace

IniFile::IniFile(const QString& path) : m_path(path) {
    if (path.isEmpty())
        throw std::invalid_argument("No settings file name");
}

IniFile::~IniFile() = default;

void IniFile::throwWriteError() const {
    throw IniWriteError(
        ("Unable to write to " + QFileInfo(m_path).absoluteFilePath()).toStdString());
}

IniFile::Line IniFile::parseLine(const QByteArray& raw, bool utf8) {
    Line line;
    line.raw = raw;
    QString text;
    if (raw.contains('\0'))
        return line;
    bool decoded = false;
    if (utf8) {
        // Written back in Windows-1251, like every file the program writes.
        QStringDecoder fromUtf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        text = fromUtf8(raw);
        decoded = !fromUtf8.hasError();
        if (decoded)
            line.raw = m_codec->encode(text);
    }
    // Bytes that are no Windows-1251 text (binary junk) make a line that
    // nothing reads; it is still kept when the file is rewritten.
    if (!decoded && !m_codec->decode(raw, &text))
        return line;
    const QString trimmed = trimBlanks(text);
    if (trimmed.startsWith(u'[')) {
        const qsizetype close = trimmed.indexOf(u']');
        if (close < 0)
            return line;
        line.kind = Line::Section;
        line.name = trimBlanks(trimmed.mid(1, close - 1)).toCaseFolded();
        return line;
    }
    if (trimmed.startsWith(u';'))
        return line;
    const qsizetype eq = text.indexOf(u'=');
    if (eq < 0)
        return line;
    const QString key = trimBlanks(text.left(eq));
    if (key.isEmpty())
        return line;
    line.kind = Line::Key;
    line.name = key.toCaseFolded();
    line.value = text.mid(eq + 1);
    return line;
}

void IniFile::load() {
    if (m_loaded)
        return;
    m_loaded = true;
    if (!m_codec)
        m_codec = std::make_unique<Cp1251Codec>();
    QFile file(m_path);
    if (!file.exists())
        return;
    // Only a regular file is a settings file. A folder, a FIFO (whose
    // opening would wait for a writer) or a device is neither read nor
    // replaced by a save.
    if (!QFileInfo(m_path).isFile() || !file.open(QIODevice::ReadOnly)) {
        m_unreadable = true;
        return;
    }
    // In pieces: asking for the whole bound at once would allocate it for
    // every file, however small.
    QByteArray content;
    while (content.size() <= kMaxFileBytes) {
        const QByteArray piece =
            file.read(qMin<qint64>(64 * 1024, kMaxFileBytes + 1 - content.size()));
        if (piece.isEmpty())
            break;
        content += piece;
    }
    // A read that failed part way is no end of file: what follows would be
    // lost by a save.
    if (file.error() != QFileDevice::NoError) {
        m_unreadable = true;
        return;
    }
    // Forms an editor may have given the file: UTF-8 with a byte-order mark
    // in front (which would otherwise hide the first section), and CR alone
    // as the line end (a file without any LF).
    const bool utf8 = content.startsWith("\xEF\xBB\xBF");
    const char lineBreak = !content.contains('\n') && content.contains('\r') ? '\r' : '\n';
    if (content.size() > kMaxFileBytes) {
        m_truncated = true;
        content.truncate(kMaxFileBytes);
        // The last line may be cut anywhere: leave it out.
        content.truncate(content.lastIndexOf(lineBreak) + 1);
    }
    if (utf8)
        content.remove(0, 3);
    qsizetype start = 0;
    while (start < content.size()) {
        qsizetype end = content.indexOf(lineBreak, start);
        if (end < 0)
            end = content.size();
        qsizetype lineEnd = end;
        if (lineEnd > start && content[lineEnd - 1] == '\r')
            --lineEnd;
        m_lines.push_back(parseLine(content.mid(start, lineEnd - start), utf8));
        start = end + 1;
    }
}

long IniFile::findSection(const QString& folded) const {
    for (size_t i = 0; i < m_lines.size(); ++i) {
        if (m_lines[i].kind == Line::Section && m_lines[i].name == folded)
            return static_cast<long>(i);
    }
    return -1;
}

long IniFile::findKey(long header, const QString& folded) const {
    for (size_t i = static_cast<size_t>(header) + 1; i < m_lines.size(); ++i) {
        if (m_lines[i].kind == Line::Section)
            break;
        if (m_lines[i].kind == Line::Key && m_lines[i].name == folded)
            return static_cast<long>(i);
    }
    return -1;
}

QString IniFile::ReadString(const QString& section, const QString& key, const QString& def) {
    load();
    const long header = findSection(section.toCaseFolded());
    if (header < 0)
        return def;
    const long at = findKey(header, key.toCaseFolded());
    if (at < 0)
        return def;
    return m_lines[static_cast<size_t>(at)].value.left(kMaxValueLength);
}

bool IniFile::parseInteger(const QString& text, int* value) {
    const QString s = trimBlanks(text);
    qsizetype i = 0;
    bool negative = false;
    if (i < s.size() && (s[i] == u'-' || s[i] == u'+')) {
        negative = s[i] == u'-';
        ++i;
    }
    int base = 10;
    if (i < s.size() && s[i] == u'$') {
        base = 16;
        ++i;
    } else if (i + 1 < s.size() && s[i] == u'0' && (s[i + 1] == u'x' || s[i + 1] == u'X')) {
        base = 16;
        i += 2;
    }
    if (i == s.size())
        return false;
    const long long limit = negative ? -static_cast<long long>(INT_MIN) : INT_MAX;
    long long magnitude = 0;
    for (; i < s.size(); ++i) {
        const char16_t c = s[i].unicode();
        int digit;
        if (c >= u'0' && c <= u'9')
            digit = c - u'0';
        else if (base == 16 && c >= u'a' && c <= u'f')
            digit = c - u'a' + 10;
        else if (base == 16 && c >= u'A' && c <= u'F')
            digit = c - u'A' + 10;
        else
            return false;
        magnitude = magnitude * base + digit;
        if (magnitude > limit)
            return false;
    }
    *value = static_cast<int>(negative ? -magnitude : magnitude);
    return true;
}

int IniFile::ReadInteger(const QString& section, const QString& key, int def) {
    const QString text = ReadString(section, key, QString());
    int value;
    return parseInteger(text, &value) ? value : def;
}

bool IniFile::ReadBool(const QString& section, const QString& key, bool def) {
    return ReadInteger(section, key, def ? 1 : 0) != 0;
}

void IniFile::beginWrite() {
    if (m_out)
        return;
    load();
    // A file we could not read whole would lose its other sections.
    if (m_unreadable || m_truncated)
        throwWriteError();
    auto out = std::make_unique<QSaveFile>(m_path);
    if (!out->open(QIODevice::WriteOnly))
        throwWriteError();
    m_out = std::move(out);
}

void IniFile::WriteString(const QString& section, const QString& key, const QString& value) {
    beginWrite();
    Line entry;
    entry.kind = Line::Key;
    entry.name = key.toCaseFolded();
    entry.value = singleLine(value);
    entry.raw = m_codec->encode(key) + '=' + m_codec->encode(entry.value);

    const long header = findSection(section.toCaseFolded());
    if (header < 0) {
        Line head;
        head.kind = Line::Section;
        head.name = section.toCaseFolded();
        head.raw = '[' + m_codec->encode(section) + ']';
        m_lines.push_back(std::move(head));
        m_lines.push_back(std::move(entry));
        return;
    }
    const long at = findKey(header, entry.name);
    if (at >= 0) {
        m_lines[static_cast<size_t>(at)] = std::move(entry);
        return;
    }
    // After the section's last key, so blank lines or comments that separate
    // it from the next section stay where they are.
    size_t insertAt = static_cast<size_t>(header) + 1;
    for (size_t i = insertAt; i < m_lines.size() && m_lines[i].kind != Line::Section; ++i) {
        if (m_lines[i].kind == Line::Key)
            insertAt = i + 1;
    }
    m_lines.insert(m_lines.begin() + static_cast<long>(insertAt), std::move(entry));
}

void IniFile::WriteInteger(const QString& section, const QString& key, int value) {
    WriteString(section, key, QString::number(value));
}

void IniFile::WriteBool(const QString& section, const QString& key, bool value) {
    WriteString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

void IniFile::commit() {
    if (!m_out)
        return;
    QByteArray content;
    for (const Line& line : m_lines) {
        content += line.raw;
        content += "\r\n";
    }
    // The next load would look at only part of a larger file, and refuse to
    // save it (a file just within the bound can grow past it when its LF
    // line ends become CR LF): it is not written, the old file stays.
    if (content.size() > kMaxFileBytes) {
        m_out.reset();
        throwWriteError();
    }
    // The bytes are flushed, and the flush checked, before the commit: Qt 6.4's
    // QSaveFile::commit() renames the new file over the old one even when
    // its own final flush fails, which on a full disk replaced the settings
    // by an empty or cut file.
    bool ok = m_out->write(content) == content.size() && m_out->flush() &&
              m_out->error() == QFileDevice::NoError;
    if (ok)
        ok = m_out->commit();
    else
        m_out->cancelWriting();
    m_out.reset(); // an uncommitted temporary file is removed here
    if (!ok)
        throwWriteError();
    RemoveStaleTemporaries(m_path);
}

} // namespace tarvelo
