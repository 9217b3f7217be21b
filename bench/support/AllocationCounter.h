// Counts heap allocations made through operator new in this program, so benchmarks can report
// allocations per operation next to their timings.
#pragma once

#include <cstdint>

namespace benchsupport {

std::uint64_t AllocationCount();

// Allocations made between construction and Count().
class AllocationScope {
public:
    AllocationScope() : start(AllocationCount()) {}
    std::uint64_t Count() const { return AllocationCount() - start; }

private:
    std::uint64_t start;
};

} // namespace benchsupport
