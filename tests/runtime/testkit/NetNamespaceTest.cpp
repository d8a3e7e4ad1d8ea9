// A body runs in a fresh network namespace, where only the loopback interface exists; without
// the privilege the test is skipped.
#include "rtstest/Process.h"

#include <gtest/gtest.h>
#include <net/if.h>

#include <cstring>

namespace {

TEST(NetNamespace, OnlyLoopbackInside)
{
    RTS_RUN_IN_NETNS([]() -> int {
        struct if_nameindex *names = if_nameindex();
        if (names == nullptr)
            return 2;
        int count = 0, others = 0;
        for (struct if_nameindex *i = names; i->if_index != 0; ++i)
        {
            ++count;
            if (std::strcmp(i->if_name, "lo") != 0)
                ++others;
        }
        if_freenameindex(names);
        return (count == 1 && others == 0) ? 0 : 3;
    });
}

} // namespace
