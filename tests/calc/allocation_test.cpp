// The turns search allocates nothing of its own: a search that ends after
// 10^12 iterations makes exactly as many allocations as one that ends after
// a few hundred (those of reading the page and writing the labels).
#include "calculations.h"
#include "memory_page.h"
#include "turns_search.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
std::atomic<long> allocations{0};
}

void* operator new(std::size_t size) {
    ++allocations;
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}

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
