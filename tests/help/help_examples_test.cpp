// SPDX-License-Identifier: GPL-3.0-or-later
// The worked examples of the help's section on exact turns and --solve, run
// as written: every "$ command" of its <pre> blocks through the shell, with
// the built tarvelo-calc first on PATH, gives exactly the lines below it.
#include <gtest/gtest.h>

#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string Unescape(std::string text) {
    const std::pair<const char*, const char*> entities[] = {
        {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&#39;", "'"}, {"&amp;", "&"}};
    for (const auto& [entity, character] : entities)
        for (std::size_t at; (at = text.find(entity)) != std::string::npos;)
            text.replace(at, std::string(entity).size(), character);
    return text;
}

struct Example {
    std::string command;
    std::string output; // every line after the command, each with its '\n'
};

// The examples of the section that begins at <h2 id="`id`">.
std::vector<Example> Examples(const std::string& html, const std::string& id) {
    std::vector<Example> examples;
    const std::size_t start = html.find("<h2 id=\"" + id + "\"");
    if (start == std::string::npos)
        return examples;
    const std::size_t end = std::min(html.find("<h2", start + 1), html.find("</body>", start));
    for (std::size_t at = html.find("<pre>", start); at < end; at = html.find("<pre>", at + 1)) {
        const std::size_t close = html.find("</pre>", at);
        std::istringstream block(Unescape(html.substr(at + 5, close - at - 5)));
        for (std::string line; std::getline(block, line);) {
            if (line.rfind("$ ", 0) == 0)
                examples.push_back({line.substr(2), ""});
            else if (!examples.empty())
                examples.back().output += line + "\n";
        }
    }
    return examples;
}

// A Russian locale, whose decimal separator is the comma, built once into a
// scratch folder with localedef (the machine need not have it installed).
const fs::path& RussianLocales() {
    static const fs::path dir = [] {
        const fs::path d =
            fs::temp_directory_path() / ("tarvelo-help-locale-" + std::to_string(::getpid()));
        fs::create_directories(d);
        const std::string build =
            "localedef -i ru_RU -f UTF-8 '" + (d / "ru_RU.UTF-8").string() + "' >/dev/null 2>&1";
        if (std::system(build.c_str()) != 0)
            ADD_FAILURE() << "localedef could not build ru_RU.UTF-8";
        return d;
    }();
    return dir;
}

// Runs `command` with sh under a Russian locale, as a reader with Russian
// settings would (the examples must not depend on the separator of the
// locale), standard error after standard output.
std::string RunShell(const std::string& command) {
    const fs::path script =
        fs::temp_directory_path() / ("tarvelo-help-example-" + std::to_string(::getpid()));
    std::ofstream(script) << command << "\n";
    const std::string shell = "PATH='" + fs::path(TARVELO_CALC).parent_path().string() +
                              "':\"$PATH\" LOCPATH='" + RussianLocales().string() +
                              "' LANG=ru_RU.UTF-8 LC_ALL=ru_RU.UTF-8 sh '" + script.string() +
                              "' 2>&1";
    std::string out;
    if (FILE* pipe = popen(shell.c_str(), "r")) {
        std::array<char, 4096> buf;
        for (std::size_t n; (n = std::fread(buf.data(), 1, buf.size(), pipe)) > 0;)
            out.append(buf.data(), n);
        pclose(pipe);
    }
    fs::remove(script);
    return out;
}

TEST(HelpExamples, ExactTurnsAndSolveRunAsWritten) {
    const std::vector<Example> examples =
        Examples(ReadFile(fs::path(TARVELO_HELP_DIR) / "index.html"), "exact");
    // One worked example each at least: the reference turns and a solve.
    bool turns = false, solve = false;
    for (const Example& e : examples) {
        turns = turns || e.output.find("reference_turns=") != std::string::npos;
        solve = solve || e.command.find("--solve") != std::string::npos;
    }
    EXPECT_TRUE(turns);
    EXPECT_TRUE(solve);
    for (const Example& e : examples)
        EXPECT_EQ(RunShell(e.command), e.output) << "$ " << e.command;
    // The locale is the one a Russian reader has: its comma is the separator.
    EXPECT_EQ(RunShell("tarvelo-calc single OdnLengthEdit=15,5"), "Индуктивность = 0,023 [мкГн]\n");
    fs::remove_all(RussianLocales());
}

} // namespace
