// SPDX-License-Identifier: GPL-3.0-or-later
// The help as it is staged for installing: every link and image inside it
// resolves, every drawing of the window is shown, and the text speaks of
// every input field, tab and result of the window by the caption the user
// sees there (taken from the page catalogue, not from a list kept here).
#include "calculations.h"
#include "memory_page.h"
#include "pages.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

const fs::path kHelpDir = TARVELO_HELP_DIR;

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::set<std::string> Ids(const std::string& html) {
    std::set<std::string> ids;
    static const std::regex id(R"re(\sid\s*=\s*"([^"]*)")re");
    for (auto it = std::sregex_iterator(html.begin(), html.end(), id); it != std::sregex_iterator();
         ++it)
        ids.insert((*it)[1]);
    return ids;
}

// The href and src targets of one HTML file that do not lead anywhere inside
// the help: a missing file, a missing anchor, an absolute path or a file: URL
// (neither survives installing). Links to the web are left alone.
std::vector<std::string> Unresolved(const fs::path& file, std::set<fs::path>* images = nullptr) {
    const std::string html = ReadFile(file);
    const std::set<std::string> ownIds = Ids(html);
    std::vector<std::string> problems;
    static const std::regex reference(R"re(\s(href|src)\s*=\s*"([^"]*)")re");
    static const std::regex scheme(R"re(^[A-Za-z][A-Za-z0-9+.-]*:)re");
    for (auto it = std::sregex_iterator(html.begin(), html.end(), reference);
         it != std::sregex_iterator(); ++it) {
        const std::string target = (*it)[2];
        const bool isImage = (*it)[1] == "src";
        if (std::regex_search(target, scheme)) {
            if (target.rfind("file:", 0) == 0)
                problems.push_back(target + ": a file: URL");
            continue;
        }
        const auto hash = target.find('#');
        const std::string path = target.substr(0, hash);
        const std::string anchor = hash == std::string::npos ? "" : target.substr(hash + 1);
        if (!path.empty() && path.front() == '/') {
            problems.push_back(target + ": an absolute path");
            continue;
        }
        const fs::path resolved =
            path.empty() ? file : (file.parent_path() / path).lexically_normal();
        if (!fs::is_regular_file(resolved)) {
            problems.push_back(target + ": no such file");
            continue;
        }
        if (isImage && images)
            images->insert(fs::canonical(resolved));
        if (!anchor.empty()) {
            const std::set<std::string> ids = path.empty() ? ownIds : Ids(ReadFile(resolved));
            if (!ids.count(anchor))
                problems.push_back(target + ": no such anchor");
        }
    }
    return problems;
}

std::vector<fs::path> HelpPages() {
    std::vector<fs::path> pages;
    for (const auto& entry : fs::recursive_directory_iterator(kHelpDir))
        if (entry.is_regular_file() && entry.path().extension() == ".html")
            pages.push_back(entry.path());
    return pages;
}

// The text a reader sees: no tags or comments, entities decoded, each run of
// white space one blank.
std::string VisibleText(const std::string& html) {
    std::string text;
    for (std::size_t i = 0; i < html.size();) {
        if (html.compare(i, 4, "<!--") == 0) {
            const auto end = html.find("-->", i);
            i = end == std::string::npos ? html.size() : end + 3;
        } else if (html[i] == '<') {
            const auto end = html.find('>', i);
            i = end == std::string::npos ? html.size() : end + 1;
            text += ' ';
        } else {
            text += html[i++];
        }
    }
    static const std::map<std::string, std::string> entities = {
        {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&nbsp;", " "}, {"&amp;", "&"}};
    for (const auto& [entity, character] : entities)
        for (auto at = text.find(entity); at != std::string::npos; at = text.find(entity, at))
            text.replace(at, entity.size(), character);
    std::string collapsed;
    for (const char c : text) {
        const bool blank = c == ' ' || c == '\n' || c == '\t' || c == '\r';
        if (blank && (collapsed.empty() || collapsed.back() == ' '))
            continue;
        collapsed += blank ? ' ' : c;
    }
    return collapsed;
}

std::string AllHelpText() {
    std::string text;
    for (const fs::path& page : HelpPages())
        text += VisibleText(ReadFile(page)) + ' ';
    return text;
}

} // namespace

TEST(HelpLinks, TheCheckFindsBrokenLinksAndImages) {
    const fs::path dir =
        fs::temp_directory_path() / ("tarvelo-help-test-" + std::to_string(::getpid()));
    fs::create_directories(dir / "drawings");
    std::ofstream(dir / "drawings" / "a.svg") << "<svg/>";
    std::ofstream(dir / "other.html") << "<p id=\"there\">x</p>";
    std::ofstream(dir / "index.html")
        << "<h2 id=\"here\">x</h2><a href=\"#here\">ok</a> <a href=\"other.html#there\">ok</a>"
           " <a href=\"https://example.org/\">web</a> <img src=\"drawings/a.svg\">"
           " <a href=\"#nowhere\">bad</a> <img src=\"drawings/b.svg\">"
           " <a href=\"other.html#gone\">bad</a> <a href=\"/usr/share/x.html\">bad</a>"
           " <a href=\"file:///tmp/x.html\">bad</a>";
    const std::vector<std::string> problems = Unresolved(dir / "index.html");
    fs::remove_all(dir);
    EXPECT_EQ(problems,
              (std::vector<std::string>{"#nowhere: no such anchor", "drawings/b.svg: no such file",
                                        "other.html#gone: no such anchor",
                                        "/usr/share/x.html: an absolute path",
                                        "file:///tmp/x.html: a file: URL"}));
}

TEST(HelpLinks, EveryLinkAndImageResolvesAndEveryDrawingIsShown) {
    const std::vector<fs::path> pages = HelpPages();
    ASSERT_FALSE(pages.empty()) << kHelpDir;
    ASSERT_TRUE(fs::is_regular_file(kHelpDir / "index.html"));
    std::set<fs::path> images;
    for (const fs::path& page : pages)
        EXPECT_EQ(Unresolved(page, &images), std::vector<std::string>()) << page;
    // The help holds the window's drawings, each of them shown.
    std::set<std::string> staged, listed;
    for (const auto& entry : fs::directory_iterator(kHelpDir / "drawings")) {
        staged.insert(entry.path().stem().string());
        EXPECT_TRUE(images.count(fs::canonical(entry.path()))) << entry.path() << " is not shown";
    }
    std::istringstream names(TARVELO_DRAWINGS);
    for (std::string name; names >> name;)
        listed.insert(name);
    EXPECT_FALSE(listed.empty());
    EXPECT_EQ(staged, listed);
}

TEST(HelpText, NamesEveryTabAndInputFieldByItsCaption) {
    const std::string text = AllHelpText();
    for (const calc::PageInfo& page : calc::Pages()) {
        EXPECT_NE(text.find(page.caption), std::string::npos) << page.caption;
        for (const calc::FieldInfo& field : page.fields)
            EXPECT_NE(text.find(field.caption), std::string::npos)
                << page.id << ": " << field.name << " \"" << field.caption << "\"";
    }
    for (const calc::FieldInfo& field : calc::WindingFields())
        EXPECT_NE(text.find(field.caption), std::string::npos)
            << field.name << " \"" << field.caption << "\"";
}

// The results by the names they carry after a calculation ("Параметр d",
// not the caption before the first run).
TEST(HelpText, NamesEveryResult) {
    const std::string text = AllHelpText();
    for (const calc::PageInfo& page : calc::Pages()) {
        calc::MemoryPage memory('.');
        page.calculate(memory);
        for (const calc::LabelInfo& label : page.results) {
            const std::string caption = memory.caption(label.name);
            const auto equals = caption.find(" =");
            ASSERT_NE(equals, std::string::npos) << caption;
            const std::string name = caption.substr(0, equals);
            EXPECT_NE(text.find(name), std::string::npos) << page.id << ": " << name;
        }
    }
}

// The table of result names gives each label's name, the key of its value in
// tarvelo-calc's records, beside its unit.
TEST(HelpText, GivesEveryResultItsNameAndUnit) {
    const std::string html = ReadFile(kHelpDir / "index.html");
    const auto start = html.find("id=\"result-names\"");
    ASSERT_NE(start, std::string::npos);
    const std::string table = html.substr(start, html.find("</table>", start) - start);
    for (const calc::PageInfo& page : calc::Pages())
        for (const calc::LabelInfo& label : page.results) {
            const std::string cell = "<td><code>" + std::string(label.name) + "</code></td>";
            const auto at = table.find(cell);
            ASSERT_NE(at, std::string::npos) << label.name;
            const auto rowEnd = table.find("</tr>", at);
            const std::string row = table.substr(at, rowEnd - at);
            const std::string unit =
                label.unit.empty() ? "<td></td>" : "<code>" + std::string(label.unit) + "</code>";
            EXPECT_NE(row.find(unit), std::string::npos) << label.name << ": " << row;
        }
}

namespace {

struct Section {
    std::string id;
    std::string heading; // the text of its <h2>
};

std::vector<Section> Sections(const std::string& html) {
    std::vector<Section> sections;
    static const std::regex h2(R"re(<h2 id="([^"]+)">([^<]*))re");
    for (auto it = std::sregex_iterator(html.begin(), html.end(), h2); it != std::sregex_iterator();
         ++it)
        sections.push_back({(*it)[1], (*it)[2]});
    return sections;
}

} // namespace

// The sections are numbered as the help is staged: the source types no
// number, the staged page numbers its sections in order and every
// cross-reference with the number of the section it leads to.
TEST(HelpSections, AreNumberedInOrderAndReferencedByTheirNumbers) {
    const std::string source = ReadFile(TARVELO_HELP_SOURCE);
    for (const Section& s : Sections(source))
        EXPECT_FALSE(std::isdigit(static_cast<unsigned char>(s.heading[0]))) << s.heading;
    static const std::regex typed(R"re(раздел[а-я]*\s+\d)re");
    EXPECT_FALSE(std::regex_search(source, typed));

    const std::string html = ReadFile(kHelpDir / "index.html");
    const std::vector<Section> sections = Sections(html);
    ASSERT_GT(sections.size(), 10u);
    std::map<std::string, int> number; // the section each id stands in
    for (std::size_t i = 0; i < sections.size(); ++i) {
        EXPECT_EQ(sections[i].heading.rfind(std::to_string(i + 1) + ". ", 0), 0u)
            << sections[i].heading;
        number[sections[i].id] = int(i + 1);
    }
    // The contents list the sections in the same order, so that its numbers
    // are theirs.
    const auto nav = html.find("<nav class=\"toc\">");
    ASSERT_NE(nav, std::string::npos);
    const std::string toc = html.substr(nav, html.find("</nav>", nav) - nav);
    std::vector<std::string> listed;
    static const std::regex link(R"re(href="#([^"]+)")re");
    for (auto it = std::sregex_iterator(toc.begin(), toc.end(), link); it != std::sregex_iterator();
         ++it)
        if (number.count((*it)[1]))
            listed.push_back((*it)[1]);
    std::vector<std::string> ids;
    for (const Section& s : sections)
        ids.push_back(s.id);
    EXPECT_EQ(listed, ids);

    static const std::regex heading(R"re(<h([23]) id="([^"]+)">)re");
    int current = 0;
    for (auto it = std::sregex_iterator(html.begin(), html.end(), heading);
         it != std::sregex_iterator(); ++it) {
        if ((*it)[1] == "2")
            current = number[(*it)[2]];
        else
            number[(*it)[2]] = current;
    }
    static const std::regex reference(R"re(<a class="section" href="#([^"]+)">([^<]*)</a>)re");
    int references = 0;
    for (auto it = std::sregex_iterator(html.begin(), html.end(), reference);
         it != std::sregex_iterator(); ++it, ++references) {
        ASSERT_TRUE(number.count((*it)[1])) << (*it)[0];
        EXPECT_EQ((*it)[2], std::to_string(number[(*it)[1]])) << (*it)[0];
    }
    EXPECT_GT(references, 0);
}

// Each plot is drawn from tarvelo-calc's records: it is staged and shown,
// newer than its data, which is newer than the program, and speaks Russian.
TEST(HelpPlots, AreShownAndNewerThanTheirData) {
    const std::string html = ReadFile(kHelpDir / "index.html");
    const fs::path calc = TARVELO_CALC;
    std::istringstream plots(TARVELO_HELP_PLOTS);
    int count = 0;
    for (std::string name; std::getline(plots, name, ','); ++count) {
        const fs::path svg = kHelpDir / "plots" / (name + ".svg");
        const fs::path data = fs::path(TARVELO_HELP_PLOT_DATA) / (name + ".csv");
        ASSERT_TRUE(fs::is_regular_file(svg)) << svg << " is missing";
        ASSERT_TRUE(fs::is_regular_file(data)) << data << " is missing";
        EXPECT_GE(fs::last_write_time(svg), fs::last_write_time(data)) << svg << " is older";
        EXPECT_GE(fs::last_write_time(data), fs::last_write_time(calc)) << data << " is older";
        EXPECT_NE(html.find("src=\"plots/" + name + ".svg\""), std::string::npos) << name;
        const std::string drawing = ReadFile(svg);
        // Its axes are labelled in Russian: every plot's title or axis has
        // one of these words.
        EXPECT_TRUE(drawing.find("Отклонение") != std::string::npos ||
                    drawing.find("Частота") != std::string::npos ||
                    drawing.find("Отношение") != std::string::npos)
            << svg;
        EXPECT_GT(std::count(drawing.begin(), drawing.end(), '\n'), 100) << svg << " is empty";
    }
    EXPECT_GT(count, 0);
}
