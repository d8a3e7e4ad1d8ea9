// The data stream's readers on arbitrary bytes: byte 0 picks the item (variant,
// data value, diagnostic info) and the byte order, the rest is the device.
// Whatever reads without failure must write, read back and write again to the
// same bytes. (The bytes, not the values, are compared: an ExtensionObject
// named by its data type id comes back named by its encoding id.)
#include <uabase/uadatastream.h>
#include <uabase/uadatavalue.h>
#include <uabase/uavariant.h>

#include "../uamemorydevice.h"

#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

struct Diagnostic
{
    Diagnostic() { OpcUa_DiagnosticInfo_Initialize(&info); }
    ~Diagnostic() { OpcUa_DiagnosticInfo_Clear(&info); }
    OpcUa_DiagnosticInfo info;
};

UaDataStream& operator>>(UaDataStream& s, Diagnostic& d)
{
    return s >> d.info;
}

UaDataStream& operator<<(UaDataStream& s, const Diagnostic& d)
{
    return s << d.info;
}

template <typename Item>
std::string written(const Item& item, int order)
{
    UaMemoryDevice device;
    UaDataStream writer(&device);
    writer.setByteOrder(order);
    writer << item;
    if (writer.hasFailed())
        std::abort();
    return device.bytes();
}

template <typename Item>
void roundTrip(const std::string& bytes, int order)
{
    UaMemoryDevice device(bytes);
    UaDataStream reader(&device);
    reader.setByteOrder(order);
    Item first;
    reader >> first;
    if (reader.hasFailed())
        return;
    const std::string once = written(first, order);
    UaMemoryDevice again(once);
    UaDataStream rereader(&again);
    rereader.setByteOrder(order);
    Item second;
    rereader >> second;
    if (rereader.hasFailed() || written(second, order) != once)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const int order = (data[0] >> 2) & 1;
    const std::string bytes(reinterpret_cast<const char*>(data + 1), size - 1);
    switch (data[0] % 3) {
    case 0: roundTrip<UaVariant>(bytes, order); break;
    case 1: roundTrip<UaDataValue>(bytes, order); break;
    default: roundTrip<Diagnostic>(bytes, order); break;
    }
    return 0;
}
