// SPDX-License-Identifier: GPL-3.0-or-later
#include "cp1251.h"

#include <cerrno>
#include <stdexcept>
#include <vector>

namespace tarvelo {

namespace {

const iconv_t kNoConverter = reinterpret_cast<iconv_t>(-1);

iconv_t openConverter(const char* to, const char* from) {
    iconv_t cd = iconv_open(to, from);
    if (cd == kNoConverter)
        throw std::runtime_error(std::string("No iconv conversion from ") + from + " to " + to);
    return cd;
}

// Length of the UTF-8 sequence that starts with `lead` (1 for a stray byte).
int utf8SequenceLength(unsigned char lead) {
    if (lead >= 0xF0 && lead < 0xF8)
        return 4;
    if (lead >= 0xE0)
        return lead < 0xF0 ? 3 : 1;
    if (lead >= 0xC0)
        return 2;
    return 1;
}

} // namespace

Cp1251Codec::Cp1251Codec() : m_toUtf8(openConverter("UTF-8", "CP1251")) {
    try {
        m_fromUtf8 = openConverter("CP1251", "UTF-8");
    } catch (...) {
        iconv_close(m_toUtf8);
        throw;
    }
}

Cp1251Codec::~Cp1251Codec() {
    iconv_close(m_toUtf8);
    iconv_close(m_fromUtf8);
}

bool Cp1251Codec::decode(const QByteArray& bytes, QString* text) {
    if (bytes.isEmpty()) {
        text->clear();
        return true;
    }
    // Every Windows-1251 byte becomes at most three UTF-8 bytes.
    std::vector<char> out(static_cast<size_t>(bytes.size()) * 3);
    char* in = const_cast<char*>(bytes.constData());
    size_t inLeft = static_cast<size_t>(bytes.size());
    char* outPtr = out.data();
    size_t outLeft = out.size();
    iconv(m_toUtf8, nullptr, nullptr, nullptr, nullptr);
    if (iconv(m_toUtf8, &in, &inLeft, &outPtr, &outLeft) == static_cast<size_t>(-1))
        return false;
    *text = QString::fromUtf8(out.data(), static_cast<qsizetype>(outPtr - out.data()));
    return true;
}

QByteArray Cp1251Codec::encode(const QString& text) {
    const QByteArray utf8 = text.toUtf8();
    QByteArray result;
    result.reserve(utf8.size());
    std::vector<char> out(static_cast<size_t>(utf8.size()) + 1);
    char* in = const_cast<char*>(utf8.constData());
    size_t inLeft = static_cast<size_t>(utf8.size());
    iconv(m_fromUtf8, nullptr, nullptr, nullptr, nullptr);
    while (inLeft > 0) {
        char* outPtr = out.data();
        size_t outLeft = out.size();
        const size_t rc = iconv(m_fromUtf8, &in, &inLeft, &outPtr, &outLeft);
        result.append(out.data(), static_cast<qsizetype>(outPtr - out.data()));
        if (rc != static_cast<size_t>(-1))
            break;
        if (errno == E2BIG)
            continue;
        // EILSEQ or EINVAL: the character at `in` has no Windows-1251 byte
        // (or is a broken sequence); write "?" and step over it.
        result.append('?');
        const size_t skip =
            std::min<size_t>(inLeft, utf8SequenceLength(static_cast<unsigned char>(*in)));
        in += skip;
        inLeft -= skip;
        iconv(m_fromUtf8, nullptr, nullptr, nullptr, nullptr);
    }
    return result;
}

} // namespace tarvelo
