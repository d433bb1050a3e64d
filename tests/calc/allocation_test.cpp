// The turns search allocates nothing per iteration: a search of three times
// the iterations makes exactly as many allocations (those of reading the
// page and writing the labels).
#include "calculations.h"
#include "memory_page.h"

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
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

long AllocationsOfSearch(const char* inductance, int* dispatches) {
    calc::MemoryPage page;
    page.setEditText("VitLEdit", inductance);
    page.labelsWritten.reserve(16);
    const long before = allocations;
    calc::WitCalc(page);
    const long made = allocations - before;
    *dispatches = page.eventDispatches;
    EXPECT_EQ(page.labelsWritten.size(), 5u);
    return made;
}

TEST(TurnsSearch, AllocatesNothingPerIteration) {
    int shortRun = 0, longRun = 0;
    const long few = AllocationsOfSearch("5", &shortRun);
    const long many = AllocationsOfSearch("5100", &longRun);
    EXPECT_GT(longRun, 3 * shortRun);
    EXPECT_EQ(many, few);
}

} // namespace
