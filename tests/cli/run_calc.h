// SPDX-License-Identifier: GPL-3.0-or-later
// Runs the real tarvelo-calc binary (TARVELO_CALC) for the command-line tests.
#pragma once

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <string>

struct CalcResult {
    std::string out;
    int status;
};

// Runs tarvelo-calc with `args` (shell words) and LC_ALL=C, stderr merged
// into the output after stdout when `withErrors`, thrown away otherwise.
inline CalcResult RunCalc(const std::string& args, bool withErrors = false) {
    const std::string command = std::string("LC_ALL=C ") + TARVELO_CALC + " " + args +
                                (withErrors ? " 2>&1" : " 2>/dev/null");
    FILE* pipe = popen(command.c_str(), "r");
    CalcResult r{"", -1};
    if (!pipe)
        return r;
    std::array<char, 4096> buf;
    size_t n;
    while ((n = fread(buf.data(), 1, buf.size(), pipe)) > 0)
        r.out.append(buf.data(), n);
    const int status = pclose(pipe);
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}
