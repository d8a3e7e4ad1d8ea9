// Internal memory helpers of the stack layer.
#pragma once

#include <uastack/opcua_memory.h>

#include <cstddef>

namespace uastack {

// Lets the next `count` allocations of OpcUa_Memory_Alloc/ReAlloc succeed and
// fails every later one; a negative count lifts the limit. Tests use it to walk
// every allocation failure of an operation.
void setAllocationBudget(long count);

// Allocates count * elementSize bytes, NULL on overflow of the allocator's
// 32-bit size or on failure.
void* allocArray(std::size_t count, std::size_t elementSize);

} // namespace uastack
