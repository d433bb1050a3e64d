// SPDX-License-Identifier: GPL-3.0-or-later
#include "case.h"

#include "numbers.h"

#include <cmath>

namespace cli {

std::string PageIds() {
    std::string ids;
    const std::vector<calc::PageInfo>& pages = calc::Pages();
    for (std::size_t i = 0; i < pages.size(); ++i) {
        if (i > 0)
            ids += i + 1 == pages.size() ? " or " : ", ";
        ids += pages[i].id;
    }
    return ids;
}

namespace {

bool ReadBound(std::string_view text, char separator, long double& value) {
    try {
        value = calc::ParseNumber(text, separator);
        return std::isfinite(value);
    } catch (const calc::ConversionError&) {
        return false;
    }
}

// Reads the sweep TEXT of `name` into `sweep`; returns "" or the reason.
std::string ParseSweep(const std::string& name, const std::string& text, char separator,
                       Sweep& sweep) {
    const std::string what = "the sweep " + name + "=" + text;
    const std::size_t colon = text.find(':');
    const std::string from = text.substr(0, colon);
    const std::string rest = text.substr(colon + 1);
    std::size_t mark = rest.find(':');
    sweep.geometric = mark == std::string::npos;
    if (sweep.geometric)
        mark = rest.find('*');
    if (mark == std::string::npos)
        return what + " is neither FROM:TO:STEP nor FROM:TO*FACTOR";
    const std::string to = rest.substr(0, mark);
    const std::string step = rest.substr(mark + 1);
    if (!ReadBound(from, separator, sweep.from) || !ReadBound(to, separator, sweep.to) ||
        !ReadBound(step, separator, sweep.step))
        return what + ": FROM, TO and " + (sweep.geometric ? "FACTOR" : "STEP") +
               " must be numbers";

    long double steps; // whole steps from FROM to TO, before rounding down
    if (sweep.geometric) {
        if (!(sweep.from > 0 && sweep.to > 0))
            return what + ": a geometric sweep needs FROM and TO above 0";
        if (!(sweep.step > 0) || sweep.step == 1)
            return what + ": FACTOR must be above 0 and not 1";
        steps = std::log(sweep.to / sweep.from) / std::log(sweep.step);
    } else {
        if (sweep.step == 0)
            return what + ": STEP must not be 0";
        steps = (sweep.to - sweep.from) / sweep.step;
    }
    // A bound reached within rounding counts as reached: 0:1:0.1 has 11 values.
    steps += 1e-9L;
    if (!(steps >= 0))
        return what + " never reaches TO from FROM";
    if (!(steps < kMaxCases))
        return what + " gives more than " + std::to_string(kMaxCases) + " cases";
    sweep.count = std::size_t(std::floor(steps)) + 1;
    return "";
}

} // namespace

std::string Sweep::text(std::size_t i, char separator) const {
    long double v = geometric ? from * std::pow(step, (long double)i) : from + step * i;
    // Where FROM + STEP * i cancels (a sweep through 0, or down to a value far
    // below its steps), what is left of the rounding of FROM and STEP is no
    // digit of the value: it is rounded to 15 significant digits of the
    // larger of the two terms, so that 0.9:-0.3:-0.3 gives 0, not -5.4e-20.
    // A product keeps its relative precision and needs no such rounding.
    const long double scale = std::fmax(std::fabs(from), std::fabs(step * i));
    if (!geometric && std::isfinite(scale) && scale > 0) {
        const long double quantum = std::pow(10.0L, std::floor(std::log10(scale)) - 14);
        if (std::isnormal(quantum))
            v = std::round(v / quantum) * quantum + 0.0L; // + 0: no "-0"
    }
    return calc::GeneralText(v, 15, separator);
}

namespace {

bool IsFieldOf(const calc::PageInfo& page, std::string_view name) {
    for (const calc::FieldInfo& f : page.fields)
        if (f.name == name)
            return true;
    if (calc::FindChoice(page, name))
        return true;
    if (page.readsWinding)
        for (const calc::FieldInfo& f : calc::WindingFields())
            if (f.name == name)
                return true;
    return false;
}

// The words after PAGE into request.fields, of which the first `used` are
// then the case's; the strings beyond are left from an earlier request and
// written over rather than made anew.
std::string ReadFieldWords(const std::vector<std::string>& words, CaseRequest& request,
                           std::size_t& used) {
    for (std::size_t i = 1; i < words.size(); ++i) {
        const std::string& word = words[i];
        if (word.size() >= 2 && word[0] == '-' && word[1] == '-') {
            if (word != "--attenuation")
                return "unknown option '" + word + "'";
            if (request.page->id != "former")
                return "--attenuation belongs to the former page";
            request.attenuation = true;
            continue;
        }
        const std::size_t eq = word.find('=');
        if (eq == std::string::npos)
            return "expected FIELD=TEXT, got '" + word + "'";
        const std::string_view name = std::string_view(word).substr(0, eq);
        if (!IsFieldOf(*request.page, name))
            return "'" + std::string(name) + "' is not a field of the " +
                   std::string(request.page->id) + " page";
        const std::string_view text = std::string_view(word).substr(eq + 1);
        // A later text of the same field replaces the earlier one, as typing
        // into the same edit twice would.
        std::size_t index = used;
        for (std::size_t k = 0; k < used; ++k)
            if (request.fields[k].first == name)
                index = k;
        if (index == used) {
            if (used == request.fields.size())
                request.fields.emplace_back();
            request.fields[used++].first.assign(name);
        }
        request.fields[index].second.assign(text);
    }
    return "";
}

} // namespace

std::string ParseCase(const std::vector<std::string>& words, char separator, CaseRequest& request,
                      bool sweeps) {
    request.page = nullptr;
    request.attenuation = false;
    request.sweeps.clear();
    request.count = 1;
    if (words.empty()) {
        request.fields.clear();
        return "missing PAGE (" + PageIds() + ")";
    }
    request.page = calc::FindPage(words[0]);
    if (!request.page) {
        request.fields.clear();
        return "unknown page '" + words[0] + "'";
    }
    std::size_t used = 0;
    const std::string why = ReadFieldWords(words, request, used);
    request.fields.resize(used);
    if (!why.empty())
        return why;
    // A colon stands in no number, so a text with one is always meant as a sweep.
    for (std::size_t k = 0; sweeps && k < request.fields.size(); ++k) {
        const auto& [name, text] = request.fields[k];
        if (text.find(':') == std::string::npos)
            continue;
        Sweep sweep;
        sweep.field = k;
        if (std::string why = ParseSweep(name, text, separator, sweep); !why.empty())
            return why;
        if (request.count > kMaxCases / sweep.count)
            return "the sweeps give more than " + std::to_string(kMaxCases) + " cases";
        request.count *= sweep.count;
        request.sweeps.push_back(sweep);
    }
    return "";
}

std::vector<std::pair<std::string, std::string>> ExpandCase(const CaseRequest& request,
                                                            std::size_t index, char separator) {
    std::vector<std::pair<std::string, std::string>> fields;
    ExpandCase(request, index, separator, fields);
    return fields;
}

void ExpandCase(const CaseRequest& request, std::size_t index, char separator,
                std::vector<std::pair<std::string, std::string>>& fields) {
    fields = request.fields;
    for (std::size_t s = request.sweeps.size(); s-- > 0;) {
        const Sweep& sweep = request.sweeps[s];
        fields[sweep.field].second = sweep.text(index % sweep.count, separator);
        index /= sweep.count;
    }
}

std::string SplitWords(std::string_view line, std::vector<std::string>& words) {
    // Each word is written over the string left at its place by the previous
    // line, so a batch reuses their storage instead of allocating anew.
    std::size_t count = 0; // words begun
    bool inWord = false;
    auto word = [&]() -> std::string& {
        if (!inWord) {
            if (count == words.size())
                words.emplace_back();
            else
                words[count].clear();
            ++count;
            inWord = true;
        }
        return words[count - 1];
    };
    auto done = [&](const char* why) {
        words.resize(count);
        return std::string(why);
    };
    std::size_t i = 0;
    const std::size_t n = line.size();
    auto blank = [](char c) { return c == ' ' || c == '\t'; };
    while (i < n) {
        const char c = line[i];
        if (blank(c)) {
            inWord = false;
            ++i;
        } else if (c == '#' && !inWord) {
            break;
        } else if (c == '\'') {
            const std::size_t end = line.find('\'', i + 1);
            if (end == std::string_view::npos)
                return done("a single quote is not closed");
            word().append(line.substr(i + 1, end - i - 1));
            i = end + 1;
        } else if (c == '"') {
            std::string& w = word();
            for (++i;; ++i) {
                if (i >= n)
                    return done("a double quote is not closed");
                if (line[i] == '"')
                    break;
                if (line[i] == '\\' && i + 1 < n &&
                    (line[i + 1] == '"' || line[i + 1] == '\\' || line[i + 1] == '$' ||
                     line[i + 1] == '`'))
                    ++i;
                w += line[i];
            }
            ++i;
        } else if (c == '\\') {
            if (i + 1 >= n)
                return done("a backslash ends the line");
            word() += line[i + 1];
            i += 2;
        } else {
            // A run of plain characters at once.
            std::size_t end = i + 1;
            while (end < n && !blank(line[end]) && line[end] != '\'' && line[end] != '"' &&
                   line[end] != '\\')
                ++end;
            word().append(line.substr(i, end - i));
            i = end;
        }
    }
    return done("");
}

} // namespace cli
