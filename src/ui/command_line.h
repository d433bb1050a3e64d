// SPDX-License-Identifier: GPL-3.0-or-later
// The window program's own command line: --help and --version print their
// text and end the program before any window exists; Qt takes its standard
// options (-platform, -style, ...), and what is left names at most one
// settings file to open at start.
#pragma once

#include <iosfwd>
#include <string>

namespace tarvelo {

// Handles the options the program answers itself. Returns true when one was
// given: its text has gone to `out` and the program ends with status 0.
bool AnswerCommandLine(int argc, const char* const argv[], std::ostream& out);

// The settings file named on the command line, read once Qt has taken its
// own options out of argv: `file` is empty when none is named. Returns false,
// with the reason on `err`, for an unknown option or more than one file
// ("--" ends the options, so a file may start with '-').
bool SettingsFileArgument(int argc, const char* const argv[], std::string& file, std::ostream& err);

} // namespace tarvelo
