// The window program's own command-line options: --help and --version
// print their text and end the program before any window exists. Other
// arguments are left to Qt, which takes its standard ones (-platform,
// -style, ...).
#pragma once

#include <iosfwd>

namespace tarvelo {

// Handles the options the program answers itself. Returns true when one was
// given: its text has gone to `out` and the program ends with status 0.
bool AnswerCommandLine(int argc, const char* const argv[], std::ostream& out);

} // namespace tarvelo
