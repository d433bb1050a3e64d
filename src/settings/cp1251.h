// Windows-1251, the code page of the settings file, through glibc's iconv.
#pragma once

#include <QByteArray>
#include <QString>

#include <iconv.h>

namespace tarvelo {

// One open pair of conversions; reuse it for many lines.
class Cp1251Codec {
public:
    Cp1251Codec();
    ~Cp1251Codec();
    Cp1251Codec(const Cp1251Codec&) = delete;
    Cp1251Codec& operator=(const Cp1251Codec&) = delete;

    // False when `bytes` holds a byte that Windows-1251 leaves undefined.
    bool decode(const QByteArray& bytes, QString* text);
    // A character that Windows-1251 cannot hold becomes "?".
    QByteArray encode(const QString& text);

private:
    iconv_t m_toUtf8;
    iconv_t m_fromUtf8;
};

} // namespace tarvelo
