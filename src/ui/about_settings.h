// SPDX-License-Identifier: GPL-3.0-or-later
// The About box's fixed texts: the link targets, the author's name and the
// sign in front of it.
#pragma once

namespace tarvelo::about {

inline constexpr char kHomeAddress[] = "https://tarvelo.example.org/";
inline constexpr char kMailAddress[] = "author@tarvelo.example.org";
inline constexpr char kAuthorName[] = "Авторы Tarvelo";
inline constexpr char kSign[] = "©";

} // namespace tarvelo::about
