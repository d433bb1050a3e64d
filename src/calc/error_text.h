// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

namespace calc {

// The text of the error box for an error's message: the message, followed
// by a full stop unless its last character's code is at most that of '.'
// (so a message ending in '.', '!' or ',' gets none).
std::string ErrorBoxText(const std::string& message);

} // namespace calc
