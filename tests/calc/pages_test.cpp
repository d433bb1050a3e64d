// SPDX-License-Identifier: GPL-3.0-or-later
// The page catalogue holds together: every page says how it meets the
// reference model, its figures are labels of its own, and no two pages share
// a name. These run over whatever pages the catalogue holds, so that a new
// page that forgets one of them fails here.
#include "memory_page.h"
#include "pages.h"
#include "reference.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <set>
#include <string>
#include <string_view>

namespace {

bool HasLabel(const calc::PageInfo& page, std::string_view name) {
    return std::any_of(page.results.begin(), page.results.end(),
                       [&](const calc::LabelInfo& l) { return l.name == name; });
}

// tarvelo-calc(1) says what each page's labels mean from here.
TEST(Catalogue, EveryPageSaysWhatItsLabelsMeanForTheManPage) {
    for (const calc::PageInfo& page : calc::Pages())
        EXPECT_GT(page.manual.size(), 10u) << page.id;
}

TEST(Catalogue, EveryPageEitherHasAReferenceModelOrSaysWhyNot) {
    for (const calc::PageInfo& page : calc::Pages()) {
        const bool model = calc::HasModel(page);
        const bool none = !page.reference.noModel.empty();
        EXPECT_TRUE(model != none) << page.id
                                   << (model ? ": a model and a reason for having none"
                                             : ": neither a reference model nor a reason why not");
    }
}

// Run at its start texts, a page with a model gives the model's figure of
// its coil, finite and positive; a page without one gives none.
TEST(Catalogue, EachPageComparesItsStartCoilWithTheModel) {
    for (const calc::PageInfo& page : calc::Pages()) {
        calc::MemoryPage memory;
        page.calculate(memory);
        ASSERT_TRUE(memory.keptRecord) << page.id << " kept no record";
        EXPECT_EQ(memory.keptPage, page.id);
        const auto c = calc::reference::Compare(page.id, *memory.keptRecord);
        if (!calc::HasModel(page)) {
            EXPECT_FALSE(c) << page.id;
            continue;
        }
        ASSERT_TRUE(c) << page.id << ": no comparison of the start coil";
        EXPECT_TRUE(std::isfinite(c->modelMicrohenry) && c->modelMicrohenry > 0)
            << page.id << ": " << double(c->modelMicrohenry);
        ASSERT_TRUE(c->deviationPercent) << page.id;
        EXPECT_TRUE(std::isfinite(*c->deviationPercent)) << page.id;
    }
}

// A page laid out from its entry says everything its layout needs, and its
// result group is the one the window makes for it (its tooltip's target).
TEST(Catalogue, GeneratedPagesAreComplete) {
    for (const calc::PageInfo& page : calc::Pages()) {
        if (!calc::IsGenerated(page))
            continue;
        EXPECT_FALSE(page.tab.caption.empty()) << page.id;
        EXPECT_EQ(page.resultGroup, calc::ComponentName(page.id, calc::Part::OutGroup)) << page.id;
        EXPECT_EQ(page.drawing.rfind(":/drawings/", 0), 0u) << page.id << ": " << page.drawing;
        EXPECT_EQ(page.drawingText.rfind("Чертёж: ", 0), 0u) << page.id;
        for (const calc::ChoiceInfo& c : page.choices) {
            EXPECT_FALSE(c.options.empty()) << c.name;
            for (const calc::OptionInfo& o : c.options)
                EXPECT_TRUE(o.field.empty() || std::any_of(page.fields.begin(), page.fields.end(),
                                                           [&](const calc::FieldInfo& f) {
                                                               return f.name == o.field;
                                                           }))
                    << c.name << ": " << o.field << " is not a field of " << page.id;
        }
        for (const calc::CrossCheck& check : page.checks)
            for (std::string_view field : {check.greater, check.smaller})
                EXPECT_TRUE(std::any_of(page.fields.begin(), page.fields.end(),
                                        [&](const calc::FieldInfo& f) { return f.name == field; }))
                    << field << " is not a field of " << page.id;
        if (!page.reference.wholeField.empty()) {
            EXPECT_FALSE(page.reference.accepts.empty()) << page.id;
        }
    }
}

// Each check across two fields stops its page's calculation: with the
// greater field set to the smaller one's start text, the page shows the
// check's message and keeps no record.
TEST(Catalogue, EveryCrossFieldCheckStopsItsPage) {
    for (const calc::PageInfo& page : calc::Pages())
        for (const calc::CrossCheck& check : page.checks) {
            calc::MemoryPage memory;
            memory.setEditText(check.greater, memory.editText(check.smaller));
            page.calculate(memory);
            EXPECT_EQ(memory.caption(page.results.front().name), check.message) << page.id;
            EXPECT_FALSE(memory.keptRecord) << page.id << ": " << check.greater;
        }
}

TEST(Catalogue, TooltipsSitOnTheResultGroupAndThePagesOwnFigures) {
    for (const calc::PageInfo& page : calc::Pages()) {
        EXPECT_FALSE(page.resultGroup.empty()) << page.id;
        EXPECT_FALSE(page.figures.empty()) << page.id << " names no inductance or turns label";
        for (std::string_view figure : page.figures)
            EXPECT_TRUE(HasLabel(page, figure)) << page.id << ": " << figure;
        const auto widgets = calc::TooltipWidgets(page);
        ASSERT_EQ(widgets.size(), page.figures.size() + 1) << page.id;
        EXPECT_EQ(widgets.front(), page.resultGroup);
    }
}

// The in-memory page and the window find edits and labels by name alone, and
// the settings file keeps each edit in a section of its name, ignoring letter
// case: "TorDEdit" and "TordEdit" would share one.
TEST(Catalogue, NamesAreUniqueAcrossThePagesWhateverTheirCase) {
    std::set<std::string_view> ids;
    std::set<std::string> names;
    auto unique = [&names](std::string_view name) {
        std::string folded(name);
        for (char& c : folded)
            c = char(std::tolower(static_cast<unsigned char>(c)));
        EXPECT_TRUE(names.insert(folded).second) << name << " twice, in some letter case";
    };
    for (const calc::FieldInfo& f : calc::WindingFields())
        unique(f.name);
    for (const calc::PageInfo& page : calc::Pages()) {
        EXPECT_TRUE(ids.insert(page.id).second) << page.id << " twice";
        unique(page.resultGroup);
        for (const calc::FieldInfo& f : page.fields)
            unique(f.name);
        for (const calc::LabelInfo& l : page.results)
            unique(l.name);
    }
}

TEST(Catalogue, EachExampleNamesItsPageFirst) {
    for (const calc::PageInfo& page : calc::Pages()) {
        EXPECT_FALSE(page.example.description.empty()) << page.id;
        const std::string prefix = std::string(page.id) + " ";
        EXPECT_EQ(page.example.arguments.substr(0, prefix.size()), prefix) << page.id;
    }
}

} // namespace
