// SPDX-License-Identifier: GPL-3.0-or-later
// One case of tarvelo-calc as the user writes it, on the command line or on a
// line of a batch: a page, the attenuation mode, and field texts, some of which
// may be sweeps that stand for a series of texts.
#pragma once

#include "pages.h"

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

namespace cli {

// No line or command line expands into more cases than this.
constexpr std::size_t kMaxCases = 1000000;
// A batch line holds at most this many bytes, without its line end.
constexpr std::size_t kMaxLineBytes = std::size_t(1) << 20;

// FIELD=FROM:TO:STEP (arithmetic) or FIELD=FROM:TO*FACTOR (geometric).
struct Sweep {
    std::size_t field = 0; // index into CaseRequest::fields
    long double from = 0, to = 0, step = 0;
    bool geometric = false;
    std::size_t count = 0;
    // The text of the i-th value, 15 significant digits, with `separator`
    // (of the larger term of FROM + STEP * i where they cancel).
    std::string text(std::size_t i, char separator) const;
};

struct CaseRequest {
    const calc::PageInfo* page = nullptr;
    bool attenuation = false;
    std::vector<std::pair<std::string, std::string>> fields; // FIELD, TEXT as given, in order
    std::vector<Sweep> sweeps;                               // in the order given
    std::size_t count = 1;                                   // cases in the expansion
};

// The page ids of the catalogue as a usage message lists them:
// "former, turns, inductance or single".
std::string PageIds();

// Reads `words` (PAGE first, then --attenuation and FIELD=TEXT in any order)
// into `request`. A text holding a colon is a sweep; its numbers are read with
// `separator`. Returns "" or the reason the words are not a case. Without
// `sweeps` the sweeps' texts are left unread (and the request without them).
std::string ParseCase(const std::vector<std::string>& words, char separator, CaseRequest& request,
                      bool sweeps = true);

// The field texts of case `index` of the expansion (0 <= index < request.count):
// the last swept field changes fastest.
std::vector<std::pair<std::string, std::string>> ExpandCase(const CaseRequest& request,
                                                            std::size_t index, char separator);
// The same into `fields`, written over in place so that a series of cases
// reuses their storage.
void ExpandCase(const CaseRequest& request, std::size_t index, char separator,
                std::vector<std::pair<std::string, std::string>>& fields);

// Splits a batch line into words the way a POSIX shell does, without any
// expansion: blanks separate words, '...' is literal, "..." is literal but
// for \" \\ \$ \` , a backslash outside quotes takes the next character as it
// is, and an unquoted '#' at the start of a word begins a comment. Returns ""
// or the reason the line cannot be split.
std::string SplitWords(std::string_view line, std::vector<std::string>& words);

} // namespace cli
