// SPDX-License-Identifier: GPL-3.0-or-later
// The turns search allocates nothing of its own: a search that ends after
// 10^12 iterations makes exactly as many allocations as one that ends after
// a few hundred (those of reading the page and writing the labels).
#include "calculations.h"
#include "memory_page.h"
#include "turns_search.h"

#include "../counting_new.h"

#include <gtest/gtest.h>

namespace {

long AllocationsOfSearch(const char* inductance) {
    calc::MemoryPage page;
    page.setEditText("VitLEdit", inductance);
    page.labelsWritten.reserve(16);
    const long before = allocations;
    calc::WitCalc(page);
    const long made = allocations - before;
    EXPECT_EQ(page.labelsWritten.size(), 5u) << inductance;
    return made;
}

TEST(TurnsSearch, AllocatesNothingOfItsOwn) {
    calc::TurnsCount(1); // the table of counts is built once, at the first search
    const long few = AllocationsOfSearch("5");
    const long many = AllocationsOfSearch("1e20");
    EXPECT_EQ(many, few);
}

} // namespace
