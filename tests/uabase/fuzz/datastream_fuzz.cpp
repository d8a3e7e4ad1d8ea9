// The data stream's readers on arbitrary bytes: byte 0 picks the item (variant,
// data value, diagnostic info) and the byte order, the rest is the device. Whatever
// reads without failure writes back and reads to an equal value.
#include <uabase/uadatastream.h>
#include <uabase/uadatavalue.h>
#include <uabase/uavariant.h>

#include "../uamemorydevice.h"

#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

template <typename Item, typename Check>
void roundTrip(const std::string& bytes, int order, Check check)
{
    UaMemoryDevice device(bytes);
    UaDataStream reader(&device);
    reader.setByteOrder(order);
    Item first;
    reader >> first;
    if (reader.hasFailed())
        return;
    UaMemoryDevice again;
    UaDataStream writer(&again);
    writer.setByteOrder(order);
    writer << first;
    if (writer.hasFailed())
        std::abort();
    again.rewind();
    Item second;
    writer >> second;
    if (writer.hasFailed() || !check(first, second))
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const int kind = data[0] % 3;
    const int order = (data[0] >> 2) & 1;
    const std::string bytes(reinterpret_cast<const char*>(data + 1), size - 1);
    switch (kind) {
    case 0:
        roundTrip<UaVariant>(bytes, order, [](const UaVariant& a, const UaVariant& b) {
            return OpcUa_Variant_Compare(a.toOpcUaVariant(), b.toOpcUaVariant()) == 0;
        });
        break;
    case 1:
        roundTrip<UaDataValue>(bytes, order, [](const UaDataValue& a, const UaDataValue& b) {
            return OpcUa_DataValue_Compare(a.toOpcUaDataValue(), b.toOpcUaDataValue()) == 0;
        });
        break;
    default: {
        UaMemoryDevice device(bytes);
        UaDataStream reader(&device);
        reader.setByteOrder(order);
        OpcUa_DiagnosticInfo first;
        OpcUa_DiagnosticInfo_Initialize(&first);
        reader >> first;
        if (!reader.hasFailed()) {
            UaMemoryDevice again;
            UaDataStream writer(&again);
            writer.setByteOrder(order);
            writer << first;
            again.rewind();
            OpcUa_DiagnosticInfo second;
            OpcUa_DiagnosticInfo_Initialize(&second);
            writer >> second;
            if (writer.hasFailed() || OpcUa_DiagnosticInfo_Compare(&first, &second) != 0)
                std::abort();
            OpcUa_DiagnosticInfo_Clear(&second);
        }
        OpcUa_DiagnosticInfo_Clear(&first);
        break;
    }
    }
    return 0;
}
