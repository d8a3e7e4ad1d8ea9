// Untrusted requests to the certificate services: the first byte picks the service, the rest is
// the bin-tag request. Replies fit the room the caller gives and read back as bin-tag streams
// that start with the result tag. The self-signed creation (a key generation per request) is
// refused by the access check; its request reader is the status service's.
#include "FuzzRuntime.h"

#include "CmpBinTagUtil.h"
#include "RorIredOZEServices.h"

#include <cstdint>
#include <cstring>

namespace {

RTS_RESULT allowAllButCreation(RTS_UI32, RTS_UI16 usService)
{
    return usService == 7 ? ERR_NO_ACCESS_RIGHTS : ERR_OK;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzzrt::start();
    if (size == 0)
        return 0;
    X509ServiceSetAccessCheck(allowAllButCreation);
    const RTS_UI16 service = static_cast<RTS_UI16>(data[0] % 10);
    std::vector<RTS_UI8> request(data + 1, data + size);
    if (request.empty())
        request.resize(1);
    HEADER_TAG h{0xCD55, 16, 0x1F, service, 1, static_cast<RTS_UI32>(size - 1)};
    PROTOCOL_DATA_UNIT in{request.data(), static_cast<RTS_UI32>(size - 1)};
    // The exact room, on the heap: a reply past it is seen.
    const RTS_UI32 room = 64u + (data[0] / 10u) * 64u;
    std::vector<RTS_UI32> space(room / 4);
    PROTOCOL_DATA_UNIT out{reinterpret_cast<RTS_UI8 *>(space.data()), room};
    if (X509ServiceHandler(7, &h, in, &out) != ERR_OK || out.ulCount > room)
        std::abort();
    if (out.ulCount > 0) {
        BINTAGREADER rd;
        BTagReaderInit(&rd, out.pData, out.ulCount);
        RTS_UI32 top, tag, tagSize;
        RTS_RESULT r;
        (void)BTagReaderGetFirstTag(&rd, &top, &tag, &tagSize, &r);
        if (r != ERR_OK || tag != X509_SERVICE_RESULT_TAG || tagSize != 2)
            std::abort();
    }
    return 0;
}
