// Index range texts: a text that parses is written back from its dimensions and
// must parse to the same dimensions; each range is read from and written to a
// string, an array and a matrix, and a failed write leaves the value unchanged.
#include <uabase/uaarrays.h>
#include <uabase/uanumericrange.h>
#include <uabase/uastring.h>
#include <uabase/uavariant.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

std::vector<UaVariant> targets()
{
    std::vector<UaVariant> out(3);
    out[0].setString("abcdefgh");
    UaInt32Array values;
    values.create(12);
    for (OpcUa_UInt32 i = 0; i < 12; ++i)
        values[i] = static_cast<OpcUa_Int32>(i);
    out[1].setInt32Array(values);
    UaInt32Array dimensions;
    dimensions.create(2);
    dimensions[0] = 3;
    dimensions[1] = 4;
    out[2].setInt32Matrix(values, dimensions);
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string input(reinterpret_cast<const char*>(data), size);
    const UaString text(input.c_str());
    UaNumericRange range;
    const OpcUa_StatusCode status = range.parse(text);
    if (OpcUa_IsBad(status)) {
        if (range.dimensionCount() != 0 || range.isValid())
            std::abort();
        return 0;
    }
    std::string back;
    for (OpcUa_UInt32 i = 0; i < range.dimensionCount(); ++i) {
        const UaNumericRangeDimension d = range.dimension(i);
        if (d.m_type == 2 && d.m_low >= d.m_high)
            std::abort();
        back += (i ? "," : "") + std::to_string(d.m_low);
        if (d.m_type == 2)
            back += ":" + std::to_string(d.m_high);
    }
    UaNumericRange again;
    if (OpcUa_IsBad(again.parse(UaString(back.c_str()))) || again.dimensionCount() != range.dimensionCount())
        std::abort();
    for (OpcUa_UInt32 i = 0; i < range.dimensionCount(); ++i) {
        const UaNumericRangeDimension a = range.dimension(i);
        const UaNumericRangeDimension b = again.dimension(i);
        if (a.m_low != b.m_low || a.m_high != b.m_high || a.m_type != b.m_type)
            std::abort();
    }

    for (UaVariant& value : targets()) {
        UaVariant part;
        if (OpcUa_IsGood(value.readIndexRange(range, part))) {
            (void)part.toString();
            UaVariant written(value);
            // Writing back what was read changes nothing.
            if (OpcUa_IsGood(written.writeIndexRange(range, part)) && !(written == value))
                std::abort();
        }
        UaVariant unchanged(value);
        UaVariant wrong;
        wrong.setDouble(1.0);
        if (OpcUa_IsBad(unchanged.writeIndexRange(range, wrong)) && !(unchanged == value))
            std::abort();
    }
    return 0;
}
