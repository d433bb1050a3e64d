// SPDX-License-Identifier: GPL-3.0-or-later
// The text of tarvelo-calc --help: the options, the records, every page with
// its fields and result labels, and an example of each page. help2man makes
// the man page from it, and the bash completion reads the page and field
// names from it.
#pragma once

#include <string>

namespace cli {

std::string HelpText();

} // namespace cli
