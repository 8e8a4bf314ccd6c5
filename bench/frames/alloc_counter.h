// Counts heap allocations: every malloc, calloc, realloc, aligned allocation and operator new of
// the process goes through this file while it is linked in. Counting is off until started.
#pragma once

#include <cstdint>

namespace alloc_counter {

void start();
// The allocations since start(); counting stops.
std::uint64_t stop();

}  // namespace alloc_counter
