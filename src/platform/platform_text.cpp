// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform.h"

namespace platform {

namespace {

// The length of the UTF-8 sequence a lead byte begins, 0 for a byte that
// begins none.
int SequenceLength(unsigned char lead) {
    if (lead < 0x80)
        return 1;
    if (lead >= 0xc2 && lead <= 0xdf)
        return 2;
    if (lead >= 0xe0 && lead <= 0xef)
        return 3;
    if (lead >= 0xf0 && lead <= 0xf4)
        return 4;
    return 0;
}

} // namespace

std::u16string Utf16Pieces(std::string& carry, const char* data, std::size_t size) {
    std::string text = carry + std::string(data, size);
    carry.clear();
    std::u16string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        const unsigned char lead = static_cast<unsigned char>(text[i]);
        const int length = SequenceLength(lead);
        if (length == 0) {
            out += u'\ufffd';
            ++i;
            continue;
        }
        if (i + length > text.size()) {
            // Cut at the end: kept for the next piece when what is there so
            // far can still begin a character.
            bool continues = true;
            for (std::size_t k = i + 1; k < text.size(); ++k)
                continues = continues && (static_cast<unsigned char>(text[k]) & 0xc0) == 0x80;
            if (continues) {
                carry = text.substr(i);
                break;
            }
        }
        char32_t c = length == 1 ? lead : lead & (0x7f >> length);
        int k = 1;
        for (; k < length && i + k < text.size(); ++k) {
            const unsigned char next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xc0) != 0x80)
                break;
            c = (c << 6) | (next & 0x3f);
        }
        const bool overlong = (length == 3 && c < 0x800) || (length == 4 && c < 0x10000);
        if (k < length || overlong || c > 0x10ffff || (c >= 0xd800 && c <= 0xdfff)) {
            out += u'\ufffd';
            i += std::size_t(k);
            continue;
        }
        if (c >= 0x10000) {
            c -= 0x10000;
            out += char16_t(0xd800 + (c >> 10));
            out += char16_t(0xdc00 + (c & 0x3ff));
        } else {
            out += char16_t(c);
        }
        i += std::size_t(length);
    }
    return out;
}

} // namespace platform
