// SPDX-License-Identifier: GPL-3.0-or-later
// The in-memory page as the command line reuses it: a reset page is a fresh
// one again, whatever the case before it did, and its edits and labels are
// reached alike by name and by catalogue position.
#include "calculations.h"
#include "memory_page.h"
#include "pages.h"

#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>
#include <vector>

namespace {

using calc::MemoryPage;

std::vector<calc::FieldInfo> AllEdits() {
    std::vector<calc::FieldInfo> edits;
    for (const calc::PageInfo& page : calc::Pages())
        edits.insert(edits.end(), page.fields.begin(), page.fields.end());
    edits.insert(edits.end(), calc::WindingFields().begin(), calc::WindingFields().end());
    return edits;
}

std::vector<calc::LabelInfo> AllLabels() {
    std::vector<calc::LabelInfo> labels;
    for (const calc::PageInfo& page : calc::Pages())
        labels.insert(labels.end(), page.results.begin(), page.results.end());
    return labels;
}

// Everything a page shows of itself.
struct Seen {
    std::vector<std::string> texts, captions;
    std::vector<bool> enabled;
    std::vector<std::optional<double>> values;
    bool attenuation, diameter;
    char separator;
    std::string stray; // the caption of a label the catalogue does not name
    std::vector<std::string> messages, labelsWritten;
    std::string keptPage;
    bool kept;

    bool operator==(const Seen& o) const {
        return texts == o.texts && captions == o.captions && enabled == o.enabled &&
               values == o.values && attenuation == o.attenuation && diameter == o.diameter &&
               separator == o.separator && stray == o.stray && messages == o.messages &&
               labelsWritten == o.labelsWritten && keptPage == o.keptPage && kept == o.kept;
    }
};

Seen See(const MemoryPage& page) {
    Seen s;
    for (const calc::FieldInfo& f : AllEdits()) {
        s.texts.push_back(page.editText(f.name));
        s.enabled.push_back(page.isEditEnabled(f.name));
    }
    for (const calc::LabelInfo& l : AllLabels()) {
        s.captions.push_back(page.caption(l.name));
        s.values.push_back(page.value(l.name));
    }
    s.attenuation = page.isChecked("AttRadioButton");
    s.diameter = page.isChecked("DiamRadioButton");
    s.separator = page.decimalSeparator();
    s.stray = page.caption("StrayLabel");
    s.messages = page.messages;
    s.labelsWritten = page.labelsWritten;
    s.keptPage = page.keptPage;
    s.kept = page.keptRecord.has_value();
    return s;
}

// A case that leaves a mark on every part of the page: every edit typed
// into, the other mode, edits enabled and disabled, a message, a label the
// catalogue does not know, the page's calculation run (with results, a
// density message or an error), and the other separator.
void Dirty(MemoryPage& page, const calc::PageInfo& info, const char* text) {
    for (const calc::FieldInfo& f : AllEdits())
        page.setEditText(f.name, text);
    page.setChecked("AttRadioButton");
    page.setEditEnabled("AttInEdit", true);
    page.setEditEnabled("DiamInEdit", false);
    page.showMessage("a message");
    page.setResult("StrayLabel", "stray = 1", 1.0);
    page.setSeparator(',');
    try {
        info.calculate(page);
    } catch (const std::exception&) {
    }
}

TEST(MemoryPageReset, GivesAFreshPageAfterAnyCase) {
    for (const char separator : {'.', ','}) {
        const Seen fresh = See(MemoryPage(separator));
        for (const calc::PageInfo& info : calc::Pages()) {
            for (const char* text : {"3", "0,5", "1e300", "x", ""}) {
                MemoryPage page(separator);
                Dirty(page, info, text);
                ASSERT_FALSE(See(page) == fresh) << info.id << " " << text;
                page.reset(separator);
                EXPECT_TRUE(See(page) == fresh) << info.id << " " << text << " " << separator;
            }
        }
    }
}

TEST(MemoryPageReset, ARunOnAResetPageIsARunOnAFreshOne) {
    for (const calc::PageInfo& info : calc::Pages()) {
        MemoryPage reused;
        Dirty(reused, info, "7");
        reused.reset('.');
        MemoryPage fresh;
        info.calculate(reused);
        info.calculate(fresh);
        EXPECT_TRUE(See(reused) == See(fresh)) << info.id;
        EXPECT_FALSE(reused.labelsWritten.empty()) << info.id;
    }
}

TEST(MemoryPageIndex, PositionsAndNamesReachTheSameEditsAndLabels) {
    MemoryPage page;
    std::set<std::size_t> positions;
    for (const calc::FieldInfo& f : AllEdits()) {
        const std::size_t at = MemoryPage::editIndex(f.name);
        ASSERT_NE(at, MemoryPage::npos) << f.name;
        positions.insert(at);
        EXPECT_EQ(page.editTextAt(at), f.startText) << f.name;
        page.setEditTextAt(at, std::string(f.name) + "!");
        EXPECT_EQ(page.editText(f.name), std::string(f.name) + "!");
    }
    EXPECT_EQ(positions.size(), AllEdits().size());

    positions.clear();
    for (const calc::LabelInfo& l : AllLabels()) {
        const std::size_t at = MemoryPage::labelIndex(l.name);
        ASSERT_NE(at, MemoryPage::npos) << l.name;
        positions.insert(at);
        EXPECT_EQ(page.captionAt(at), l.startCaption) << l.name;
        page.setResult(l.name, std::string(l.name) + " = 2", 2.0);
        EXPECT_EQ(page.captionAt(at), std::string(l.name) + " = 2");
        EXPECT_EQ(page.valueAt(at), 2.0);
    }
    EXPECT_EQ(positions.size(), AllLabels().size());

    for (const char* unknown : {"", "LInEdit ", "linedit", "StrayLabel", "WLabelX"}) {
        EXPECT_EQ(MemoryPage::editIndex(unknown), MemoryPage::npos) << unknown;
        EXPECT_EQ(MemoryPage::labelIndex(unknown), MemoryPage::npos) << unknown;
        EXPECT_FALSE(page.hasEdit(unknown)) << unknown;
    }
}

} // namespace
