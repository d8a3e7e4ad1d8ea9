// Untrusted XML symbol files through the reader: the input's first byte chooses the monitoring
// filter (bit 0) and the two expansion switches (bits 1 and 2); the rest is the file. A file
// that loads gives a strictly sorted list and, without the filter, consecutive value slots
// that sum to the cache size; every failure leaves nothing behind.
#include <PLCUtil.h>
#include <XmlSymbolParser.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {

const std::string &scratchFile()
{
    static const std::string path = [] {
        char name[] = "/tmp/symbolfile_fuzzXXXXXX";
        const int fd = mkstemp(name);
        if (fd < 0)
            std::abort();
        close(fd);
        return std::string(name);
    }();
    return path;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    std::FILE *f = std::fopen(scratchFile().c_str(), "wb");
    if (f == nullptr)
        std::abort();
    std::fwrite(data + 1, 1, size - 1, f);
    std::fclose(f);
    const bool bMonitoring = (data[0] & 1) != 0;
    CXmlSymbolParser parser(scratchFile().c_str(), bMonitoring, (data[0] & 2) != 0, (data[0] & 4) != 0);
    parser.limits.ulMaxSymbols = 5000;  // keeps each input quick
    PlcSymbolDesc *pSymbols = nullptr;
    uint32_t ulCount = 0, ulCache = 0;
    char *pszApp = nullptr;
    RTS_GUID *pGuid = nullptr;
    char **ppszMapped = nullptr;
    if (parser.LoadSymbolsFromFile(&pSymbols, &ulCount, &pszApp, &pGuid, &ppszMapped, &ulCache) != 0) {
        if (pSymbols != nullptr || ulCount != 0)
            std::abort();
        return 0;
    }
    uint64_t next = 0;
    for (uint32_t i = 0; i < ulCount; i++) {
        if (i > 0 && PLCHUtlStrICmp(pSymbols[i - 1].pszName, pSymbols[i].pszName) >= 0)
            std::abort();
        if (!bMonitoring) {
            if (pSymbols[i].ulOffset != next)
                std::abort();
            next += pSymbols[i].ulSize == 0 ? 1 : pSymbols[i].ulSize;
        }
    }
    if (!bMonitoring && next != ulCache)
        std::abort();
    return 0;
}
