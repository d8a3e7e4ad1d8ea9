// Copies of one string and one node id made and dropped on eight threads: the
// shared privates' counts must stay exact.

#include <uabase/uanodeid.h>
#include <uabase/uastring.h>

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace {

TEST(UaSharedPrivates, CopiedAndDroppedOnEightThreads)
{
    const UaString text("shared text that all threads copy");
    const UaNodeId id(UaString("Pump.Speed"), 2);
    // First use of the empty privates before any second thread.
    const UaString empty;
    const UaNodeId null;

    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([&text, &id] {
            for (int i = 0; i < 20000; ++i) {
                UaString s(text);
                UaNodeId n(id);
                UaString s2;
                s2 = s;
                UaNodeId n2;
                n2 = n;
                if (s2.size() != text.size() || n2.namespaceIndex() != 2)
                    ADD_FAILURE();
            }
        });
    }
    for (std::thread& t : threads)
        t.join();

    // Sole owners again: detach succeeds only at a count of 1.
    UaString own(text);
    own = UaString(text.toUtf8());
    OpcUa_String out;
    ASSERT_EQ(own.detach(&out), &out);
    OpcUa_String_Clear(&out);
    UaNodeId ownId(UaString("x"), 1);
    UaNodeId copy(ownId);
    copy.clear();
    OpcUa_NodeId outId;
    ASSERT_EQ(ownId.detach(&outId), &outId);
    OpcUa_NodeId_Clear(&outId);
}

} // namespace
