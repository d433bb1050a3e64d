// SPDX-License-Identifier: GPL-3.0-or-later
// A settings file of INI form: "[section]" lines followed by "key=value"
// lines, Windows-1251 text with CR LF line ends. LF alone is read too, and so
// are CR alone (in a file without LF) and UTF-8 text behind a byte-order
// mark. A save ends every line with CR LF and drops the mark; the lines it
// writes are Windows-1251, every other line keeps its bytes.
//
// Section and key names match regardless of letter case; a value read is cut
// to its first 2047 characters; a missing file, section or key gives the
// default. A write replaces a key where it stands, adds a new key at the end
// of its section and a new section at the end of the file, and keeps every
// other line as it was.
//
// Nothing reaches the disk before commit(): the new contents go to a
// temporary file beside the old one, which replaces it only when everything
// has been written, with the old file's owner, group and mode. Where the new
// file cannot be given them (a user saving a file of another that the group
// may write), the contents are written into the old file itself, once room
// for them is allocated. A file that cannot be written makes the first write
// throw IniWriteError, and the old file stays as it was.
#pragma once

#include <QByteArray>
#include <QString>

#include <memory>
#include <stdexcept>
#include <unordered_map>
#include <vector>

class QSaveFile;

namespace tarvelo {

class Cp1251Codec;

// Raised when the settings file cannot be written; its message is
// "Unable to write to " followed by the file's full path.
class IniWriteError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class IniFile {
public:
    // Longest value a read returns, in characters.
    static constexpr int kMaxValueLength = 2047;
    // Bytes of a file that are looked at; a larger file is read up to here
    // and refused for writing, so a huge file neither hangs the program nor
    // gets cut short by a save. Nor is a file larger than this ever written.
    // A settings file takes about a kilobyte; a mebibyte of one-character
    // lines is held in its own bytes and twelve more a line.
    static constexpr qint64 kMaxFileBytes = 1024 * 1024;

    // Only records the path; no file is touched. An empty path is refused.
    explicit IniFile(const QString& path);
    ~IniFile(); // uncommitted writes are dropped
    IniFile(const IniFile&) = delete;
    IniFile& operator=(const IniFile&) = delete;

    const QString& path() const { return m_path; }

    QString ReadString(const QString& section, const QString& key, const QString& def);
    int ReadInteger(const QString& section, const QString& key, int def);
    bool ReadBool(const QString& section, const QString& key, bool def);

    void WriteString(const QString& section, const QString& key, const QString& value);
    void WriteInteger(const QString& section, const QString& key, int value);
    void WriteBool(const QString& section, const QString& key, bool value);

    // Puts everything written in place of the old file; throws IniWriteError
    // when that fails (the old file then stays). Nothing written, nothing done.
    void commit();

    // The integer rule of ReadInteger: optional sign, decimal digits or "$"
    // or "0x" and hexadecimal digits, within the range of int.
    static bool parseInteger(const QString& text, int* value);

private:
    // The file is kept as its bytes; a line is a range of them. Lines that a
    // write adds or replaces have their bytes appended after the file's.
    // Section and key lines carry the hash of their case-folded name; names
    // and values are decoded only when a lookup reaches them.
    struct Line {
        enum Kind : quint32 { Other, Section, Key };
        quint32 start = 0;
        quint32 sizeAndKind = 0; // size in the low 30 bits, the kind above
        quint32 hash = 0;        // of the folded name of a section or key line

        quint32 size() const { return sizeAndKind & kSizeMask; }
        Kind kind() const { return Kind(sizeAndKind >> 30); }
    };
    static constexpr quint32 kSizeMask = (1u << 30) - 1;
    // What a write gave a line, as it gave it.
    struct Written {
        QString name;  // folded
        QString value; // of a key line
    };
    // The lookup indexes, sorted: headers by (hash, line); keys by
    // (header, hash, line), a key under the header of its section.
    struct HeaderEntry {
        quint32 hash, line;
    };
    struct KeyEntry {
        quint32 header, hash, line;
    };

    void load();
    void beginWrite();
    // Gives the new file the old one's owner, group and mode; false when the
    // owner or group cannot be given (the file is then written in place).
    bool keepOwnerAndMode(QSaveFile& out);
    void openInPlace();
    bool writing() const { return m_out || m_inPlace >= 0; }
    void commitInPlace(const QByteArray& content);
    [[noreturn]] void throwWriteError() const;
    // The kind and name hash of the bytes of a line read from the file.
    Line classify(quint32 start, quint32 size);
    // The text of a line read from the file, as the reader sees it; false for
    // a line that nothing reads (a NUL, or bytes that are no text).
    bool decodeLine(const Line& line, QString* text);
    QByteArray bytesOf(const Line& line) const;
    bool fromFile(const Line& line) const { return line.start < m_fileBytes; }
    QString nameOf(const Line& line);
    QString valueOf(const Line& line);
    Line appendLine(Line::Kind kind, const QByteArray& bytes, Written written);
    void buildIndex();
    // Index of the first header of `section`, or -1.
    long findSection(const QString& folded);
    // Index of `key` in the section whose header is at `header`, or -1.
    long findKey(long header, const QString& folded);

    QString m_path;
    bool m_loaded = false;
    bool m_unreadable = false; // exists but is no regular file or could not be read
    bool m_truncated = false;  // longer than kMaxFileBytes
    bool m_utf8 = false;       // the file began with a UTF-8 byte-order mark
    QByteArray m_bytes;        // the file's lines, then those written
    quint32 m_fileBytes = 0;   // of m_bytes, those read from the file
    std::vector<Line> m_lines;
    std::unordered_map<quint32, Written> m_written; // by the line's start
    bool m_indexed = false;
    std::vector<HeaderEntry> m_headers;
    std::vector<KeyEntry> m_keys;
    std::unique_ptr<Cp1251Codec> m_codec;
    std::unique_ptr<QSaveFile> m_out;
    int m_inPlace = -1; // the old file, open for writing into it
};

} // namespace tarvelo
