// One generic value, its nested values and its definitions shared by four threads that
// copy, change, encode and drop their own copies.

#include <uabase/uabinaryencoder.h>
#include <uabase/uagenericstructurevalue.h>
#include <uabase/uastring.h>

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace {

UaStructureField field(const char* name, OpcUa_UInt32 dataTypeId, bool optional = false)
{
    UaStructureField f;
    f.setName(name);
    f.setDataTypeId(UaNodeId(dataTypeId, 0));
    f.setOptional(optional);
    return f;
}

UaByteString encoded(const UaGenericStructureValue& value)
{
    UaBinaryEncoder encoder;
    encoder.open(0);
    EXPECT_TRUE(value.encode(&encoder).isGood());
    UaByteString bytes;
    encoder.getBuffer(bytes);
    return bytes;
}

} // namespace

TEST(GenericValueThreads, CopiesChangedOnSeveralThreads)
{
    // Node { Int32 V; String S; optional Node Next }: a definition on a cycle.
    UaStructureDefinition node;
    node.setName("Node");
    node.setDataTypeId(UaNodeId(1, 1));
    node.setBinaryEncodingId(UaNodeId(1001, 1));
    node.addChild(field("V", 6));
    node.addChild(field("S", 12));
    UaStructureField next;
    next.setName("Next");
    // next takes node's definition while node still has two children. The cycle closes only if
    // addChildInPlace changes the definition that next already refers to, instead of giving node a
    // new one.
    next.setStructureDefinition(node);
    next.setOptional(true);
    node.addChildInPlace(next);

    UaGenericStructureValue shared(node);
    shared.setField("V", UaVariant(OpcUa_Int32(1)));
    shared.setField("Next", UaGenericStructureValue(node));
    // Baseline bytes, taken before any thread exists and compared after the last join.
    const UaByteString before = encoded(shared);

    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        // t is captured by value because the loop changes it; shared and node go by reference, so
        // they must outlive the threads.
        threads.emplace_back([&shared, &node, t] {
            for (int i = 0; i < 300; ++i) {
                UaGenericStructureValue copy = shared;
                UaGenericStructureValue inner = copy.genericStructure("Next");
                // i stays below 300, so the threads write disjoint numbers: thread 2 uses 2000 to
                // 2299.
                UaVariant number(OpcUa_Int32(t * 1000 + i));
                inner.setField(0, number, true);
                // inner is a separate value object, so its change has to be put back into copy;
                // the Next held by shared must stay as it was.
                copy.setField("Next", inner);
                copy.setField(1, UaVariant(UaString("thread")));
                UaGenericStructureValue fresh(node);
                UaExtensionObject object;
                copy.toExtensionObject(object);
                UaGenericStructureValue back(object, node);
                // back is decoded with the same definition, so the comparison covers the nested
                // Next as well as S.
                EXPECT_TRUE(back == copy);
            }
        });
    }
    for (std::thread& t : threads)
        t.join();
    EXPECT_TRUE(encoded(shared) == before);
}
