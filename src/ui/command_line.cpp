#include "command_line.h"

#include "version.h"

#include <cstring>
#include <ostream>

namespace tarvelo {

namespace {

void PrintUsage(std::ostream& out) {
    out << "Usage: tarvelo [--help | --version]\n"
           "\n"
           "Opens the Tarvelo window, a calculator for inductance coils with a\n"
           "Russian interface. Four pages recalculate as you type: \"Каркас\" (the\n"
           "optimal multi-layer coil for an inductance, wire and load), \"Витки\" (the\n"
           "turns a given former needs), \"Индуктивность\" (turns and inductance of a\n"
           "given winding) and \"Однослойная\" (a single-layer coil).\n"
           "\n"
           "The inputs are kept in a settings file, read at start and written when\n"
           "the window is closed (\"Файл\" -> \"Выход\" leaves without writing it).\n"
           "An installed Tarvelo keeps it in the user's configuration folder; a copy\n"
           "run from any other folder keeps it beside itself, while that folder can\n"
           "be written.\n"
           "\n"
           "Options:\n"
           "  -h, --help     print this help and exit\n"
           "  --version      print the version and exit\n"
           "\n"
           "Other arguments are left to Qt, which takes its standard options such as\n"
           "-platform and -style.\n"
           "\n"
           "Exit status: 0 when the window was closed or \"Выход\" was chosen, and\n"
           "after --help or --version; 1 when there is no display to open the window\n"
           "on (neither DISPLAY nor WAYLAND_DISPLAY is set, or the one named cannot\n"
           "be reached).\n"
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
            out << "tarvelo " TARVELO_VERSION "\n";
            return true;
        }
    }
    return false;
}

} // namespace tarvelo
