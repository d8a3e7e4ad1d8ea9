// ReplacedAllocation.h: the global allocation functions over malloc, so the sanitizers still
// see every block, for a test binary that makes nothrow allocations fail. Include it in one file
// of the binary, which defines NothrowFails: true makes the allocation at hand fail.
#pragma once

#include <cstdlib>
#include <new>

bool NothrowFails() noexcept;

namespace replaced_allocation {

inline void *Allocate(std::size_t n)
{
    return std::malloc(n != 0 ? n : 1);
}

inline void *AllocateOrThrow(std::size_t n)
{
    void *p = Allocate(n);
    if (p == nullptr)
        throw std::bad_alloc();
    return p;
}

inline void *AllocateNothrow(std::size_t n) noexcept
{
    return NothrowFails() ? nullptr : Allocate(n);
}

} // namespace replaced_allocation

void *operator new(std::size_t n)
{
    return replaced_allocation::AllocateOrThrow(n);
}
void *operator new[](std::size_t n)
{
    return replaced_allocation::AllocateOrThrow(n);
}
void *operator new(std::size_t n, const std::nothrow_t &) noexcept
{
    return replaced_allocation::AllocateNothrow(n);
}
void *operator new[](std::size_t n, const std::nothrow_t &) noexcept
{
    return replaced_allocation::AllocateNothrow(n);
}
void operator delete(void *p) noexcept
{
    std::free(p);
}
void operator delete[](void *p) noexcept
{
    std::free(p);
}
void operator delete(void *p, std::size_t) noexcept
{
    std::free(p);
}
void operator delete[](void *p, std::size_t) noexcept
{
    std::free(p);
}
