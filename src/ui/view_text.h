// SPDX-License-Identifier: GPL-3.0-or-later
// The catalogue's texts (UTF-8 string views) as Qt strings.
#pragma once

#include <QString>

#include <string_view>

namespace tarvelo {

inline QString ViewText(std::string_view text) {
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

} // namespace tarvelo
