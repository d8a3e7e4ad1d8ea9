// Prints our reading of each index range text for the node-opcua comparison:
// hex of the text, status, then each dimension as low:high (a single index as
// low:low), tab-separated.

#include <uabase/uanumericrange.h>
#include <uabase/uastring.h>

#include <cstdio>
#include <string>

int main()
{
    const char* texts[] = {
        "0", "5", "007", "1:3", "0:1,4:7", "2,0:3", "3:3", "4:2", "1:", ":2", "1,", ",1", "1::2", "1:2:3",
        " 1", "1 ", "a", "", "-1", "1e3", "1;2", "1,,2", "1,2,3", "1:2,3:4,5:6", "5,1:", "1:2,2:1",
        "4294967295", "4294967296", "0:4294967295", "4294967294:4294967295", "99999999999999999999",
        "2147483648:2147483649", "10:20,0", "0,0", "\xd9\xa1", "12:13,1x",
    };
    for (const char* text : texts) {
        UaNumericRange range;
        const OpcUa_StatusCode status = range.parse(UaString(text));
        std::string hex;
        for (const char* p = text; *p; ++p) {
            char b[3];
            std::snprintf(b, sizeof b, "%02x", static_cast<unsigned char>(*p));
            hex += b;
        }
        std::printf("%s\t%08X", hex.c_str(), status);
        for (OpcUa_UInt32 i = 0; i < range.dimensionCount(); ++i) {
            const UaNumericRangeDimension d = range.dimension(i);
            std::printf("\t%u:%u", d.m_low, d.m_type == 1 ? d.m_low : d.m_high);
        }
        std::printf("\n");
    }
    return 0;
}
