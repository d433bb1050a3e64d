// SPDX-License-Identifier: GPL-3.0-or-later
// Windows-1251, the code page of the settings file: through glibc's iconv
// (cp1251.cpp), or on Windows through the code page's table
// (cp1251_windows.cpp, cp1251_table.h).
#pragma once

#include <QByteArray>
#include <QString>

#ifndef _WIN32
#include <iconv.h>
#endif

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
#ifndef _WIN32
    iconv_t m_toUtf8;
    iconv_t m_fromUtf8;
#endif
};

} // namespace tarvelo
