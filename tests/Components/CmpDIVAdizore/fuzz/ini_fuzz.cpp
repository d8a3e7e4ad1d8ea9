// Configuration text as any file may hold it: sections, keys, line ends, long lines, numbers and
// wide strings, read with the keys the handler asks for. Nothing may be read or written outside
// the text and the destinations.
#include <PLCIni.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

namespace {
volatile unsigned g_sink;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const CPlcIniText ini(std::string(reinterpret_cast<const char *>(data), size));
    static const char *const kSections[] = {"Server", "PLC:Press", ""};
    static const char *const kKeys[] = {"PLCs", "PLC0", "timeout", "waittime", "gatewayaddress", "parameter0",
                                        "value0", ""};
    for (const char *section : kSections) {
        for (const char *key : kKeys) {
            char sz[16];
            g_sink = g_sink + static_cast<unsigned>(ini.ReadString(section, key, "default text", sz, sizeof(sz))) +
                     static_cast<unsigned>(std::strlen(sz));
            g_sink = g_sink + static_cast<unsigned>(ini.ReadInt(section, key, 7));
            g_sink = g_sink + (ini.ReadDouble(section, key, 1.5) > 0 ? 1u : 0u);
            RTS_WCHAR wsz[5];
            g_sink = g_sink + static_cast<unsigned>(ini.ReadWString(section, key, nullptr, wsz, 5)) + wsz[4];
            RTS_WCHAR one[1];
            g_sink = g_sink + static_cast<unsigned>(ini.ReadWString(section, key, nullptr, one, 1)) + one[0];
        }
    }
    g_sink = g_sink + ini.LineCount();
    return 0;
}
