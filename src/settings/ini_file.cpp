// SPDX-License-Identifier: GPL-3.0-or-later
#include "ini_file.h"

#include "cp1251.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <stdexcept>
#include <utility>

#ifndef _WIN32
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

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

// FNV-1a over the UTF-16 code units of a folded name.
class NameHash {
public:
    void add(char16_t unit) {
        m_hash = (m_hash ^ (unit & 0xFFu)) * 16777619u;
        m_hash = (m_hash ^ (unit >> 8)) * 16777619u;
    }
    quint32 value() const { return m_hash; }

    static quint32 of(QStringView folded) {
        NameHash h;
        for (const QChar c : folded)
            h.add(c.unicode());
        return h.value();
    }

private:
    quint32 m_hash = 2166136261u;
};

// The hash of the folded name that ASCII bytes spell: folding an ASCII
// text lowers its capitals and keeps everything else.
quint32 AsciiNameHash(const char* begin, const char* end) {
    NameHash h;
    for (const char* p = begin; p < end; ++p) {
        const char c = *p;
        h.add(char16_t(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c));
    }
    return h.value();
}

bool IsBlankByte(char c) {
    return c == ' ' || c == '\t';
}

} // namespace

IniFile::IniFile(const QString& path) : m_path(path) {
    if (path.isEmpty())
        throw std::invalid_argument("No settings file name");
}

IniFile::~IniFile() {
#ifndef _WIN32
    if (m_inPlace >= 0)
        ::close(m_inPlace);
#endif
}

void IniFile::throwWriteError() const {
    throw IniWriteError(
        ("Unable to write to " + QFileInfo(m_path).absoluteFilePath()).toStdString());
}

QByteArray IniFile::bytesOf(const Line& line) const {
    return QByteArray::fromRawData(m_bytes.constData() + line.start, line.size());
}

bool IniFile::decodeLine(const Line& line, QString* text) {
    const QByteArray raw = bytesOf(line);
    if (raw.contains('\0'))
        return false;
    if (m_utf8) {
        QStringDecoder fromUtf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        *text = fromUtf8(raw);
        if (!fromUtf8.hasError())
            return true;
    }
    // Bytes that are no Windows-1251 text (binary junk) make a line that
    // nothing reads; it is still kept when the file is rewritten.
    return m_codec->decode(raw, text);
}

IniFile::Line IniFile::classify(quint32 start, quint32 size) {
    Line line;
    line.start = start;
    line.sizeAndKind = size;
    const char* const begin = m_bytes.constData() + start;
    const char* const end = begin + size;
    bool ascii = true;
    for (const char* p = begin; p < end && ascii; ++p)
        ascii = static_cast<unsigned char>(*p) < 0x80 && *p != '\0';
    const auto set = [&line](Line::Kind kind, quint32 hash) {
        line.sizeAndKind |= quint32(kind) << 30;
        line.hash = hash;
    };
    if (ascii) {
        // ASCII reads the same in every form the file may have: the line is
        // taken apart in its bytes, as the text would be.
        const char* first = begin;
        while (first < end && IsBlankByte(*first))
            ++first;
        const char* last = end;
        while (last > first && IsBlankByte(last[-1]))
            --last;
        if (first < last && *first == '[') {
            const char* close = static_cast<const char*>(std::memchr(first, ']', last - first));
            if (!close)
                return line;
            const char* nameBegin = first + 1;
            const char* nameEnd = close;
            while (nameBegin < nameEnd && IsBlankByte(*nameBegin))
                ++nameBegin;
            while (nameEnd > nameBegin && IsBlankByte(nameEnd[-1]))
                --nameEnd;
            set(Line::Section, AsciiNameHash(nameBegin, nameEnd));
            return line;
        }
        if (first < last && *first == ';')
            return line;
        const char* eq = static_cast<const char*>(std::memchr(begin, '=', size));
        if (!eq)
            return line;
        const char* keyEnd = eq;
        while (keyEnd > first && IsBlankByte(keyEnd[-1]))
            --keyEnd;
        if (first >= keyEnd)
            return line;
        set(Line::Key, AsciiNameHash(first, keyEnd));
        return line;
    }
    if (std::memchr(begin, 0, size))
        return line;
    QString text;
    if (!decodeLine(line, &text))
        return line;
    const QString trimmed = trimBlanks(text);
    if (trimmed.startsWith(u'[')) {
        const qsizetype close = trimmed.indexOf(u']');
        if (close < 0)
            return line;
        set(Line::Section, NameHash::of(trimBlanks(trimmed.mid(1, close - 1)).toCaseFolded()));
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
    set(Line::Key, NameHash::of(key.toCaseFolded()));
    return line;
}

QString IniFile::nameOf(const Line& line) {
    if (!fromFile(line))
        return m_written[line.start].name;
    QString text;
    if (!decodeLine(line, &text))
        return {};
    if (line.kind() == Line::Section) {
        const QString trimmed = trimBlanks(text);
        return trimBlanks(trimmed.mid(1, trimmed.indexOf(u']') - 1)).toCaseFolded();
    }
    return trimBlanks(text.left(text.indexOf(u'='))).toCaseFolded();
}

QString IniFile::valueOf(const Line& line) {
    if (!fromFile(line))
        return m_written[line.start].value;
    QString text;
    if (!decodeLine(line, &text))
        return {};
    return text.mid(text.indexOf(u'=') + 1);
}

IniFile::Line IniFile::appendLine(Line::Kind kind, const QByteArray& bytes, Written written) {
    Line line;
    line.start = static_cast<quint32>(m_bytes.size());
    line.sizeAndKind = (static_cast<quint32>(bytes.size()) & kSizeMask) | quint32(kind) << 30;
    line.hash = NameHash::of(written.name);
    m_bytes += bytes;
    m_written[line.start] = std::move(written);
    m_indexed = false;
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
    // In pieces, into room for the file's size as it is now: asking for the
    // whole bound at once would allocate it for every file, however small.
    QByteArray& content = m_bytes;
    content.reserve(qMin<qint64>(file.size(), kMaxFileBytes) + 1);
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
        content.clear();
        return;
    }
    // Forms an editor may have given the file: UTF-8 with a byte-order mark
    // in front (which would otherwise hide the first section), and CR alone
    // as the line end (a file without any LF).
    m_utf8 = content.startsWith("\xEF\xBB\xBF");
    const char lineBreak = !content.contains('\n') && content.contains('\r') ? '\r' : '\n';
    if (content.size() > kMaxFileBytes) {
        m_truncated = true;
        content.truncate(kMaxFileBytes);
        // The last line may be cut anywhere: leave it out.
        content.truncate(content.lastIndexOf(lineBreak) + 1);
    }
    if (m_utf8)
        content.remove(0, 3);
    m_fileBytes = static_cast<quint32>(content.size());
    m_lines.reserve(static_cast<size_t>(content.count(lineBreak)) + 1);
    qsizetype start = 0;
    while (start < content.size()) {
        qsizetype end = content.indexOf(lineBreak, start);
        if (end < 0)
            end = content.size();
        qsizetype lineEnd = end;
        if (lineEnd > start && content[lineEnd - 1] == '\r')
            --lineEnd;
        m_lines.push_back(
            classify(static_cast<quint32>(start), static_cast<quint32>(lineEnd - start)));
        start = end + 1;
    }
}

void IniFile::buildIndex() {
    m_headers.clear();
    m_keys.clear();
    constexpr quint32 kNoHeader = ~quint32(0);
    quint32 header = kNoHeader;
    for (size_t i = 0; i < m_lines.size(); ++i) {
        const Line& line = m_lines[i];
        if (line.kind() == Line::Section) {
            header = static_cast<quint32>(i);
            m_headers.push_back({line.hash, header});
        } else if (line.kind() == Line::Key && header != kNoHeader) {
            m_keys.push_back({header, line.hash, static_cast<quint32>(i)});
        }
    }
    std::sort(m_headers.begin(), m_headers.end(), [](const HeaderEntry& a, const HeaderEntry& b) {
        return a.hash != b.hash ? a.hash < b.hash : a.line < b.line;
    });
    std::sort(m_keys.begin(), m_keys.end(), [](const KeyEntry& a, const KeyEntry& b) {
        if (a.header != b.header)
            return a.header < b.header;
        return a.hash != b.hash ? a.hash < b.hash : a.line < b.line;
    });
    m_indexed = true;
}

// Reads look up the indexes. While a save is being written the lines move
// with every write, and the few lookups of the writes go through the lines
// themselves, by their hashes.
long IniFile::findSection(const QString& folded) {
    const quint32 hash = NameHash::of(folded);
    if (!m_indexed && !writing())
        buildIndex();
    if (m_indexed) {
        auto it = std::lower_bound(m_headers.begin(), m_headers.end(), hash,
                                   [](const HeaderEntry& e, quint32 h) { return e.hash < h; });
        for (; it != m_headers.end() && it->hash == hash; ++it)
            if (nameOf(m_lines[it->line]) == folded)
                return static_cast<long>(it->line);
        return -1;
    }
    for (size_t i = 0; i < m_lines.size(); ++i) {
        const Line& line = m_lines[i];
        if (line.kind() == Line::Section && line.hash == hash && nameOf(line) == folded)
            return static_cast<long>(i);
    }
    return -1;
}

long IniFile::findKey(long header, const QString& folded) {
    const quint32 hash = NameHash::of(folded);
    if (m_indexed) {
        const quint32 h = static_cast<quint32>(header);
        auto it = std::lower_bound(m_keys.begin(), m_keys.end(), std::make_pair(h, hash),
                                   [](const KeyEntry& e, const std::pair<quint32, quint32>& k) {
                                       return e.header != k.first ? e.header < k.first
                                                                  : e.hash < k.second;
                                   });
        for (; it != m_keys.end() && it->header == h && it->hash == hash; ++it)
            if (nameOf(m_lines[it->line]) == folded)
                return static_cast<long>(it->line);
        return -1;
    }
    for (size_t i = static_cast<size_t>(header) + 1; i < m_lines.size(); ++i) {
        const Line& line = m_lines[i];
        if (line.kind() == Line::Section)
            break;
        if (line.kind() == Line::Key && line.hash == hash && nameOf(line) == folded)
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
    return valueOf(m_lines[static_cast<size_t>(at)]).left(kMaxValueLength);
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
    if (writing())
        return;
    load();
    // A file we could not read whole would lose its other sections.
    if (m_unreadable || m_truncated)
        throwWriteError();
    auto out = std::make_unique<QSaveFile>(m_path);
    if (!out->open(QIODevice::WriteOnly))
        throwWriteError();
    if (keepOwnerAndMode(*out)) {
        m_out = std::move(out);
        return;
    }
    out->cancelWriting();
    out.reset(); // its temporary file goes
    openInPlace();
}

bool IniFile::keepOwnerAndMode(QSaveFile& out) {
#ifndef _WIN32
    // The file QSaveFile replaces: the target of a link, as it follows links.
    struct stat old {};
    if (::stat(QFile::encodeName(m_path).constData(), &old) != 0)
        return true; // a new file: the user's, with the usual mode
    struct stat fresh {};
    const int fd = out.handle();
    if (fd < 0 || ::fstat(fd, &fresh) != 0)
        throwWriteError();
    // The owner first: a change of owner may clear the set-id bits, which
    // the mode then restores.
    if ((fresh.st_uid != old.st_uid || fresh.st_gid != old.st_gid) &&
        ::fchown(fd, old.st_uid, old.st_gid) != 0) {
        if (errno == EPERM)
            return false;
        throwWriteError();
    }
    if (::fchmod(fd, old.st_mode & 07777) != 0)
        throwWriteError();
#else
    Q_UNUSED(out);
#endif
    return true;
}

void IniFile::openInPlace() {
#ifndef _WIN32
    // Opened as it is, neither created nor cut: it is cut to the new size
    // only once the new contents are in it.
    const int fd = ::open(QFile::encodeName(m_path).constData(), O_WRONLY | O_CLOEXEC);
    struct stat st {};
    if (fd < 0 || ::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        if (fd >= 0)
            ::close(fd);
        throwWriteError();
    }
    m_inPlace = fd;
#endif
}

void IniFile::commitInPlace(const QByteArray& content) {
#ifndef _WIN32
    const int fd = std::exchange(m_inPlace, -1);
    // Room for all of it first, and a file size limit (which stops writes at
    // its offset, within the old file's bytes too) looked at: a full disk or
    // the limit then stops the save before a byte of the old file changes.
    rlimit limit{};
    bool ok = ::getrlimit(RLIMIT_FSIZE, &limit) == 0 &&
              (limit.rlim_cur == RLIM_INFINITY || rlim_t(content.size()) <= limit.rlim_cur);
    ok = ok && (content.isEmpty() || ::posix_fallocate(fd, 0, content.size()) == 0);
    for (qsizetype done = 0; ok && done < content.size();) {
        const ssize_t n =
            ::pwrite(fd, content.constData() + done, size_t(content.size() - done), off_t(done));
        if (n < 0 && errno == EINTR)
            continue;
        ok = n > 0;
        done += ok ? n : 0;
    }
    ok = ok && ::ftruncate(fd, off_t(content.size())) == 0 && ::fsync(fd) == 0;
    ok = ::close(fd) == 0 && ok;
    if (!ok)
        throwWriteError();
#else
    Q_UNUSED(content);
#endif
}

void IniFile::WriteString(const QString& section, const QString& key, const QString& value) {
    beginWrite();
    Written written{key.toCaseFolded(), singleLine(value)};
    const QByteArray raw = m_codec->encode(key) + '=' + m_codec->encode(written.value);
    const QString name = written.name;

    const long header = findSection(section.toCaseFolded());
    if (header < 0) {
        m_lines.push_back(appendLine(Line::Section, '[' + m_codec->encode(section) + ']',
                                     Written{section.toCaseFolded(), QString()}));
        m_lines.push_back(appendLine(Line::Key, raw, std::move(written)));
        return;
    }
    const Line entry = appendLine(Line::Key, raw, std::move(written));
    const long at = findKey(header, name);
    if (at >= 0) {
        Line& old = m_lines[static_cast<size_t>(at)];
        if (!fromFile(old))
            m_written.erase(old.start);
        old = entry;
        return;
    }
    // After the section's last key, so blank lines or comments that separate
    // it from the next section stay where they are.
    size_t insertAt = static_cast<size_t>(header) + 1;
    for (size_t i = insertAt; i < m_lines.size() && m_lines[i].kind() != Line::Section; ++i) {
        if (m_lines[i].kind() == Line::Key)
            insertAt = i + 1;
    }
    m_lines.insert(m_lines.begin() + static_cast<long>(insertAt), entry);
}

void IniFile::WriteInteger(const QString& section, const QString& key, int value) {
    WriteString(section, key, QString::number(value));
}

void IniFile::WriteBool(const QString& section, const QString& key, bool value) {
    WriteString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

void IniFile::commit() {
    if (!writing())
        return;
    QByteArray content;
    content.reserve(m_bytes.size() + 2 * static_cast<qsizetype>(m_lines.size()));
    // The lines written are Windows-1251, like every file the program
    // writes; every other line keeps its bytes, whatever form the file had:
    // the user's own lines of a UTF-8 file are not the program's to convert
    // (characters Windows-1251 cannot hold would become "?").
    for (const Line& line : m_lines) {
        content += bytesOf(line);
        content += "\r\n";
    }
    // The next load would look at only part of a larger file, and refuse to
    // save it (a file just within the bound can grow past it when its LF
    // line ends become CR LF): it is not written, the old file stays.
    if (content.size() > kMaxFileBytes) {
        m_out.reset();
#ifndef _WIN32
        if (m_inPlace >= 0)
            ::close(std::exchange(m_inPlace, -1));
#endif
        throwWriteError();
    }
    if (m_inPlace >= 0) {
        commitInPlace(content);
        RemoveStaleTemporaries(m_path);
        return;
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
