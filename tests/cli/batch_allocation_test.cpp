// SPDX-License-Identifier: GPL-3.0-or-later
// A batch case allocates nothing of its own: once a line of its kind has
// been through, splitting the next line, reading it as a case, running the
// page and writing its record make exactly the allocations that the page's
// calculation makes by itself (those of its label texts).
#include "case.h"
#include "memory_page.h"
#include "output.h"
#include "run.h"

#include "../counting_new.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

struct Line {
    const char* text;
    bool json;
};

void PrintTo(const Line& line, std::ostream* os) {
    *os << line.text;
}

class BatchAllocations : public ::testing::TestWithParam<Line> {};

TEST_P(BatchAllocations, AreThoseOfTheCalculationAlone) {
    const Line& line = GetParam();
    std::string out;
    out.reserve(1 << 20);
    std::vector<const calc::PageInfo*> pages;
    for (const calc::PageInfo& p : calc::Pages())
        pages.push_back(&p);
    const auto writer = line.json ? cli::MakeJsonWriter(out, true, false)
                                  : cli::MakeCsvWriter(out, true, pages, false);
    cli::Outcome outcome;
    cli::CaseRequest request;
    std::vector<std::string> words;
    auto runLine = [&] {
        ASSERT_EQ(cli::SplitWords(line.text, words), "");
        ASSERT_EQ(cli::ParseCase(words, '.', request), "");
        cli::RunCase(*request.page, request.attenuation, request.fields, '.', outcome);
        writer->write({1, &outcome});
    };
    runLine();
    runLine();
    ASSERT_EQ(outcome.status, cli::Status::Ok) << line.text;

    const long before = allocations;
    runLine();
    const long batch = allocations - before;

    // The calculation by itself, on the page as the case left it: back at
    // the start, then the case's texts typed in.
    calc::MemoryPage& page = outcome.memory;
    page.reset('.');
    for (const auto& [name, text] : request.fields)
        page.setEditTextAt(calc::MemoryPage::editIndex(name), text);
    const long start = allocations;
    request.page->calculate(page);
    const long alone = allocations - start;
    EXPECT_EQ(batch, alone) << line.text;
}

INSTANTIATE_TEST_SUITE_P(
    Lines, BatchAllocations,
    ::testing::Values(Line{"single OdnVitEdit=12.0000000001 OdnDiamEdit=8 OdnLengthEdit=15.5",
                           false},
                      Line{"single OdnVitEdit=12 OdnDiamEdit=8 OdnLengthEdit=15.5", true},
                      Line{"turns VitLEdit=100 VitAEdit=10 VitDiamEdit=0.5 VitD2Edit=10", false},
                      Line{"former --attenuation LInEdit=200 REdit=50", true},
                      Line{"inductance 'AEdit=10' TiEdit=5 IsoEdit=0.02", false}),
    [](const auto& info) {
        return std::string(info.param.json ? "Json" : "Csv") + std::to_string(info.index);
    });

} // namespace
