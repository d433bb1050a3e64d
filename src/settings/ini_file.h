// A settings file of INI form: "[section]" lines followed by "key=value"
// lines, Windows-1251 text with CR LF line ends. LF alone is read too, and so
// are CR alone (in a file without LF) and UTF-8 text behind a byte-order
// mark; a save writes them back as Windows-1251 with CR LF.
//
// Section and key names match regardless of letter case; a value read is cut
// to its first 2047 characters; a missing file, section or key gives the
// default. A write replaces a key where it stands, adds a new key at the end
// of its section and a new section at the end of the file, and keeps every
// other line as it was.
//
// Nothing reaches the disk before commit(): the new contents go to a
// temporary file beside the old one, which replaces it only when everything
// has been written. A file that cannot be written makes the first write throw
// IniWriteError, and the old file stays as it was.
#pragma once

#include <QByteArray>
#include <QString>

#include <memory>
#include <stdexcept>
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
    // lines still loads in well under 100 MB.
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
    struct Line {
        enum Kind { Other, Section, Key };
        QByteArray raw; // the bytes of the line, without its end
        Kind kind = Other;
        QString name;  // section or key name, case-folded
        QString value; // of a key line
    };

    void load();
    void beginWrite();
    [[noreturn]] void throwWriteError() const;
    // `utf8`: the file began with a UTF-8 byte-order mark.
    Line parseLine(const QByteArray& raw, bool utf8);
    // Index of the first header of `section`, or -1.
    long findSection(const QString& folded) const;
    // Index of `key` in the section whose header is at `header`, or -1.
    long findKey(long header, const QString& folded) const;

    QString m_path;
    bool m_loaded = false;
    bool m_unreadable = false; // exists but is no regular file or could not be read
    bool m_truncated = false;  // longer than kMaxFileBytes
    std::vector<Line> m_lines;
    std::unique_ptr<Cp1251Codec> m_codec;
    std::unique_ptr<QSaveFile> m_out;
};

} // namespace tarvelo
