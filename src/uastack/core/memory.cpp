/*
 * Provides the stack's allocation functions on top of malloc, realloc and free, with a budget that
 * can make allocations fail on purpose. Alloc and ReAlloc take one unit from the shared budget
 * before they touch the heap, and allocArray does so through Alloc.
 */
#include <uastack/opcua_memory.h>

#include "memory_p.h"

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

// Negative means no limit, 0 fails each request, and a positive value counts down.
std::atomic<long> g_allocationBudget{-1};

bool takeAllocation()
{
    long budget = g_allocationBudget.load(std::memory_order_relaxed);
    while (budget >= 0) {
        if (budget == 0) {
            return false;
        }
        // A failed exchange reloads budget, so the loop tests the new value and two threads cannot
        // both take the last unit.
        if (g_allocationBudget.compare_exchange_weak(budget, budget - 1, std::memory_order_relaxed)) {
            return true;
        }
    }
    return true;
}

} // namespace

namespace uastack {

void setAllocationBudget(long count)
{
    g_allocationBudget.store(count < 0 ? -1 : count, std::memory_order_relaxed);
}

void* allocArray(std::size_t count, std::size_t elementSize)
{
    // Dividing avoids an overflowing product: for 8-byte elements the largest count is 536870911.
    // The zero test guards the division.
    if (elementSize != 0 && count > UINT32_MAX / elementSize) {
        return nullptr;
    }
    return OpcUa_Memory_Alloc(static_cast<OpcUa_UInt32>(count * elementSize));
}

} // namespace uastack

extern "C" {

OpcUa_Void* OpcUa_Memory_Alloc(OpcUa_UInt32 size)
{
    if (!takeAllocation()) {
        return nullptr;
    }
    // Size 0 still gives a distinct block that Free accepts.
    return std::malloc(size == 0 ? 1 : size);
}

// On failure the old block is untouched and still belongs to the caller.
OpcUa_Void* OpcUa_Memory_ReAlloc(OpcUa_Void* pBuffer, OpcUa_UInt32 size)
{
    if (!takeAllocation()) {
        return nullptr;
    }
    // realloc with size 0 would free the block; keep it a valid block instead.
    return std::realloc(pBuffer, size == 0 ? 1 : size);
}

OpcUa_Void OpcUa_Memory_Free(OpcUa_Void* pBuffer)
{
    std::free(pBuffer);
}

OpcUa_StatusCode OpcUa_Memory_MemCpy(OpcUa_Void* pDestination, OpcUa_UInt32 destinationSize,
                                     const OpcUa_Void* pSource, OpcUa_UInt32 count)
{
    if (pDestination == nullptr || pSource == nullptr) {
        return OpcUa_BadInvalidArgument;
    }
    if (count > destinationSize) {
        return OpcUa_BadOutOfRange;
    }
    // memmove allows the two ranges to overlap.
    std::memmove(pDestination, pSource, count);
    return OpcUa_Good;
}

} // extern "C"
