// SPDX-License-Identifier: GPL-3.0-or-later
#include "error_text.h"

namespace calc {

std::string ErrorBoxText(const std::string& message) {
    // The last byte of a multi-byte UTF-8 character is above 0x7F, as the
    // character's code is above '.'.
    if (!message.empty() && static_cast<unsigned char>(message.back()) > '.')
        return message + ".";
    return message;
}

} // namespace calc
