// The allocation counter of alloccount.c when it is preloaded, else none.
#pragma once

#include <dlfcn.h>

namespace qvbench {

// Heap allocations of the process so far; negative without the counter.
inline double allocationsSoFar()
{
    using Count = unsigned long (*)();
    static const Count count = reinterpret_cast<Count>(dlsym(RTLD_DEFAULT, "qvbench_allocations"));
    return count != nullptr ? double(count()) : -1;
}

} // namespace qvbench
