#pragma once
// Allocation failure on demand for the whole test program: the n-th
// allocation after Arm(n) fails (operator new throws std::bad_alloc, the
// nothrow forms and malloc, calloc and realloc return null), and every later
// one succeeds again. Our own code's C allocations are reached through the
// linker's --wrap; operator new is replaced outright.

#include <cstdint>

namespace failing_allocator {

// The n-th allocation from now fails (n counts from 1); 0 disarms and keeps
// what Fired() says.
void Arm(int64_t n);
// True once the armed allocation has been refused.
bool Fired();
// Blocks allocated and not yet freed through the hooked functions.
int64_t LiveBlocks();

}  // namespace failing_allocator
