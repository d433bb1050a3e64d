// SPDX-License-Identifier: GPL-3.0-or-later
#include "cp1251.h"

#include "cp1251_table.h"

#include <QList>

namespace tarvelo {

Cp1251Codec::Cp1251Codec() = default;
Cp1251Codec::~Cp1251Codec() = default;

bool Cp1251Codec::decode(const QByteArray& bytes, QString* text) {
    QString result(bytes.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const char16_t c = cp1251::ToUnicode(static_cast<unsigned char>(bytes[i]));
        if (c == 0 && bytes[i] != '\0')
            return false;
        result[i] = QChar(c);
    }
    *text = result;
    return true;
}

QByteArray Cp1251Codec::encode(const QString& text) {
    QByteArray result;
    result.reserve(text.size());
    // One "?" for each character without a byte, a pair of surrogates (or
    // a lone one) included.
    for (const char32_t c : text.toUcs4()) {
        if (cp1251::Dropped(c))
            continue;
        const int byte = cp1251::FromUnicode(c);
        result.append(byte < 0 ? '?' : char(byte));
    }
    return result;
}

} // namespace tarvelo
