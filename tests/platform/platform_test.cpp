// SPDX-License-Identifier: GPL-3.0-or-later
// The calls below Qt that differ between Linux and Windows: where text for a
// standard stream goes, the UTF-8 to UTF-16 conversion of the console's text
// in pieces, and the arguments in UTF-8.
#include "platform.h"

#include <gtest/gtest.h>

#include <fcntl.h>

#include <cstdio>
#include <string>
#include <vector>
#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

namespace {

struct Pieces {
    const char* name;
    std::vector<std::string> pieces;
    std::u16string text;
};

void PrintTo(const Pieces& p, std::ostream* os) {
    *os << p.name;
}

class Utf16PiecesTest : public ::testing::TestWithParam<Pieces> {};

// Whatever the cuts, the pieces give the text of the whole, and nothing is
// left over at the end.
TEST_P(Utf16PiecesTest, GiveTheTextOfTheWhole) {
    const Pieces& p = GetParam();
    std::string carry;
    std::u16string text;
    for (const std::string& piece : p.pieces)
        text += platform::Utf16Pieces(carry, piece.data(), piece.size());
    EXPECT_EQ(text, p.text);
    EXPECT_EQ(carry, "");
}

INSTANTIATE_TEST_SUITE_P(
    Cuts, Utf16PiecesTest,
    ::testing::Values(
        Pieces{"Ascii", {"L = 5"}, u"L = 5"},
        Pieces{"CyrillicWhole", {"Число витков"}, u"Число витков"},
        // "Ч" is D0 A7: cut between its two bytes
        Pieces{"CyrillicCut", {"\xD0", "\xA7исло"}, u"Число"},
        // U+1F600, four bytes, cut after each
        Pieces{"FourBytesCutThrice", {"a\xF0", "\x9F", "\x98", "\x80z"}, u"a\U0001F600z"},
        Pieces{"EmptyPieces", {"", "\xD0", "", "\xA7"}, u"Ч"},
        // bytes that are no UTF-8: one replacement each, the rest kept
        Pieces{"StrayContinuation", {"a\x80z"}, u"a\ufffdz"},
        Pieces{"LeadWithoutContinuation", {"\xD0z"}, u"\ufffdz"},
        Pieces{"Overlong", {"\xC0\xAF"}, u"\ufffd\ufffd"},
        Pieces{"Surrogate", {"\xED\xA0\x80"}, u"\ufffd"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Utf16Pieces, KeepsACutCharacterForTheNextPiece) {
    std::string carry;
    EXPECT_EQ(platform::Utf16Pieces(carry, "ab\xD0", 3), u"ab");
    EXPECT_EQ(carry, "\xD0");
}

// A file and a pipe take the UTF-8 bytes as they are.
TEST(SinkOf, AFileOrAPipeTakesBytes) {
    FILE* file = std::tmpfile();
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(platform::SinkOf(fileno(file)), platform::Sink::Bytes);
    std::fclose(file);
    int ends[2];
#ifdef _WIN32
    ASSERT_EQ(_pipe(ends, 256, _O_BINARY), 0);
#else
    ASSERT_EQ(pipe(ends), 0);
#endif
    EXPECT_EQ(platform::SinkOf(ends[1]), platform::Sink::Bytes);
    close(ends[0]);
    close(ends[1]);
}

#ifdef _WIN32
// The console takes characters: written through WriteConsoleW, whatever its
// code page.
TEST(SinkOf, TheConsoleTakesCharacters) {
    const int console = _open("CONOUT$", _O_WRONLY);
    if (console < 0)
        GTEST_SKIP() << "no console to open";
    EXPECT_EQ(platform::SinkOf(console), platform::Sink::Console);
    const std::string text = "Число витков = 331,50\n";
    EXPECT_EQ(platform::WriteText(console, text.data(), text.size()), long(text.size()));
    _close(console);
}
#else
// On Linux a terminal takes UTF-8 too, and the arguments are argv itself.
TEST(SinkOf, EveryStreamTakesBytesOnLinux) {
    EXPECT_EQ(platform::SinkOf(STDOUT_FILENO), platform::Sink::Bytes);
    char first[] = "tarvelo-calc";
    char* argv[] = {first, nullptr};
    EXPECT_EQ(platform::Utf8Arguments(1, argv), argv);
}
#endif

} // namespace
