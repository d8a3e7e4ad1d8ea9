// One data value copied, changed and dropped on eight threads at once.

#include <uabase/uadatavalue.h>
#include <uabase/uastring.h>
#include <uabase/uavariant.h>

#include <gtest/gtest.h>

#include <thread>
#include <vector>

TEST(DataValueThreads, SharedPrivateCopiedAndDropped)
{
    UaDataValue shared;
    UaVariant v(UaString("shared"));
    shared.setValue(v, false, false);
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t) {
        // The threads only copy from shared; the writes go to handles local to the thread.
        // setStatusCode has to detach second, or the status would show up in shared.
        threads.emplace_back([&shared, t] {
            for (int i = 0; i < 2000; ++i) {
                UaDataValue copy = shared;
                UaDataValue second(copy);
                if (i % 7 == 0)
                    second.setStatusCode(static_cast<OpcUa_StatusCode>(t) << 16);
                copy = second;
                UaDataValue empty;
                empty = copy;
            }
        });
    }
    for (std::thread& t : threads)
        t.join();
    // Meaningful only after the joins, when the threads' handles are gone: any other count means
    // an increment or decrement was lost.
    EXPECT_EQ(shared.refCount(), 1);
    EXPECT_EQ(shared.statusCode(), OpcUa_Good);
}
