// SPDX-License-Identifier: GPL-3.0-or-later
#include "command_line.h"

#include "pages.h"
#include "version.h"

#include <cstring>
#include <ostream>
#include <string>
#include <vector>

namespace tarvelo {

namespace {

// The pages by their tab captions, from the catalogue, a line of quoted
// captions wrapped at 72 columns (counted in characters, not bytes).
std::string PageList() {
    std::string out, line;
    std::size_t width = 0;
    const std::vector<calc::PageInfo>& pages = calc::Pages();
    for (std::size_t i = 0; i < pages.size(); ++i) {
        std::string word = "\"" + std::string(pages[i].caption) + "\"";
        word += i + 1 < pages.size() ? "," : "";
        std::size_t chars = 0;
        for (const char c : word)
            chars += (static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1 : 0;
        if (width > 0 && width + 1 + chars > 72) {
            out += line + "\n";
            line.clear();
            width = 0;
        }
        line += (width > 0 ? " " : "") + word;
        width += (width > 0 ? 1 : 0) + chars;
    }
    return out + line + "\n";
}

void PrintUsage(std::ostream& out) {
    out << "Usage: tarvelo [--help | --version] [FILE]\n"
           "\n"
           "Opens the Tarvelo window, a calculator for inductance coils with a\n"
           "Russian interface. Its pages recalculate as you type:\n"
        << PageList()
        << "(tarvelo-calc --help says what each one calculates).\n"
           "\n"
           "The inputs are kept in a settings file, read at start and written when\n"
           "the window is closed (\"Файл\" -> \"Выход\" leaves without writing it).\n"
           "An installed Tarvelo keeps it in the user's configuration folder; a copy\n"
           "run from any other folder keeps it beside itself, while that folder can\n"
           "be written. With FILE, the window opens that settings file at start as\n"
           "\"Файл\" -> \"Открыть\" does: its inputs are shown, and it is the file\n"
           "written when the window is closed. As there, a FILE that does not exist\n"
           "yet starts every field at -1 and is made at closing; one that cannot be\n"
           "read is not written either: closing says so and the window stays open.\n"
           "\n"
           "Options:\n"
           "  -h, --help     print this help and exit\n"
           "  --version      print the version and exit\n"
           "  --             end of the options: the next argument is FILE\n"
           "\n"
           "Qt takes its standard options first, such as -platform and -style; any\n"
           "other argument that starts with '-' is an error.\n"
           "\n"
           "Exit status:\n"
           "0 when the window was closed or \"Выход\" was chosen, and after --help or\n"
           "--version; 1 when there is no display to open the window on (neither\n"
           "DISPLAY nor WAYLAND_DISPLAY is set, or the one named cannot be reached);\n"
           "64 for a wrong command line, or a FILE whose name is no UTF-8 text.\n"
           "\n"
           "The same calculations without a window: tarvelo-calc(1).\n";
}

} // namespace

bool AnswerCommandLine(int argc, const char* const argv[], std::ostream& out) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            PrintUsage(out);
            return true;
        }
        if (std::strcmp(argv[i], "--version") == 0) {
            out << "tarvelo " TARVELO_VERSION "\n" TARVELO_COPYRIGHT_NOTICE;
            return true;
        }
    }
    return false;
}

bool SettingsFileArgument(int argc, const char* const argv[], std::string& file,
                          std::ostream& err) {
    file.clear();
    bool found = false;
    bool optionsEnded = false;
    for (int i = 1; i < argc; ++i) {
        const char* arg = argv[i];
        if (!optionsEnded && std::strcmp(arg, "--") == 0) {
            optionsEnded = true;
            continue;
        }
        if (!optionsEnded && arg[0] == '-' && arg[1] != '\0') {
            err << "tarvelo: unknown option '" << arg << "'\nTry 'tarvelo --help'.\n";
            return false;
        }
        if (found) {
            err << "tarvelo: one settings file at most, got '" << file << "' and '" << arg
                << "'\nTry 'tarvelo --help'.\n";
            return false;
        }
        file = arg;
        found = true;
    }
    return true;
}

} // namespace tarvelo
