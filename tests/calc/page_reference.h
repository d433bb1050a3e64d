// SPDX-License-Identifier: GPL-3.0-or-later
// A second, plain transcription of the page rules, for the tests only.
//
// Written from the rules, step by step, without the engine's shortcuts: the
// number rules read and write digit strings, a value that a rule keeps is
// rounded to double where it is kept and everything else is long double,
// and faults are read with <cfenv>. It uses nothing of the engine, so a slip
// in either shows up as a difference when both run on the same texts.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace page_reference {

// The value of an input text, or nothing when it is not a number.
std::optional<long double> Parse(const std::string& text, char separator);

// The label text of a result with `decimals` decimals.
std::string Format(long double value, int decimals, char separator);

// x^y by the power rules.
long double Power(long double x, long double y);

// The texts a page run sees.
struct Texts {
    std::map<std::string, std::string> edits; // edits not named are empty
    char separator = '.';
    bool attenuation = false; // the former page's mode
};

// What a run did: the captions it wrote, the messages it showed, and the
// message of a fault that escaped it (the former page only).
struct Outcome {
    std::map<std::string, std::string> captions;
    std::vector<std::string> messages;
    std::string fault;
    bool finished = true; // false: the turns search reached its iteration limit
};

Outcome Former(const Texts& texts);
Outcome Inductance(const Texts& texts);
Outcome SingleLayer(const Texts& texts);
// The turns page: its reader and result labels around the stepwise search of
// turns_reference.h, given at most `limit` iterations.
Outcome Turns(const Texts& texts, long long limit);

} // namespace page_reference
