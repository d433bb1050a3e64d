// SPDX-License-Identifier: GPL-3.0-or-later
// Windows-1251 as a table: the characters of the bytes 0x80 to 0xFF (the
// lower half is ASCII). The Windows build converts the settings file with
// it, having no iconv; the tests hold it against glibc's iconv.
#pragma once

namespace tarvelo::cp1251 {

// The character of `byte`, or 0 for the one byte the code page leaves
// undefined (0x98).
char16_t ToUnicode(unsigned char byte);
// The byte of `c`, or -1 when Windows-1251 has none.
int FromUnicode(char32_t c);
// Whether `c` is left out of the bytes altogether: the invisible language
// tags U+E0000..U+E007F, which glibc's iconv drops, so that both builds
// write the same file.
bool Dropped(char32_t c);

} // namespace tarvelo::cp1251
