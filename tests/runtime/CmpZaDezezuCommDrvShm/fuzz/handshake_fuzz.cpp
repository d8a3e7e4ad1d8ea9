// The shared-memory comm driver's handshakes as a gateway process may leave them. One
// connection is opened through the gateway simulator's front end; each input then plays the
// gateway on it: records [op][...] where op 0 offers data [length 4][offset 4][ready 4]
// [data length / 4][data] and receives it in pieces [piece size, 2 bytes] until the driver
// has nothing more; op 1 sets the gateway's ready word of the other direction [ready 4] and
// sends [send length, 2 bytes] bytes. A receive never hands out more than asked nor anything
// from outside the data memory, and words pointing outside it end in 257.
#include "CmpZaDezezuCommDrvShm.h"
#include "CommDrvFixture.h"
#include "SysShmLinux.h"
#include "ctlsim/GatewayShm.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr RTS_RESULT kConnLost = 257;
constexpr size_t kDataSize = 10000;
volatile RTS_UI8 g_sink;

RTS_RESULT ignoreReady(RTS_HANDLE, RTS_HANDLE, RTS_I32)
{
    return ERR_OK;
}

RTS_UI8 *map(const std::string &osName, size_t n)
{
    int fd = shm_open(osName.c_str(), O_RDWR, 0600);
    if (fd < 0)
        return nullptr;
    void *m = mmap(nullptr, n, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    close(fd);
    return m == MAP_FAILED ? nullptr : static_cast<RTS_UI8 *>(m);
}

size_t toGw(int field) { return 16 + 4 * static_cast<size_t>(field); }
size_t toZd(int field) { return toGw(field) + 12; }
constexpr int kRdy = 0, kLength = 1, kOffset = 2;

RTS_UI32 le32(const uint8_t *p)
{
    return p[0] | p[1] << 8 | p[2] << 16 | static_cast<RTS_UI32>(p[3]) << 24;
}

class Gateway : public zdtest::CommDrvFixture
{
public:
    Gateway() : CommDrvFixture("CmpZaDezezuCommDrvShm", CmpZaDezezuCommDrvShm__Entry) {}
    void TestBody() override {}

    void open()
    {
        prefix = "zdshmfuzz" + std::to_string(getpid());
        std::atexit(removeObjects);
        SysShmOsSetNamePrefix(prefix.c_str());
        CommDrvShmSetReadyCall(ignoreReady);
        if (start() != ERR_OK)
            std::abort();
        sim = std::make_unique<ctlsim::GatewayShm>(prefix + "Data", std::function<void(ctlsim::GatewayServer &)>{},
                                                   false);
        ASYNCRESULT rec{};
        int done = 0;
        rec.pUser = &done;
        rec.pfCallback = [](ASYNCRESULT *pAsync) { ++*static_cast<int *>(pAsync->pUser); };
        std::string base = "Data";
        PARAMETER p{0, PT_STRING, base.data()};
        PARAMLIST list{1, &p};
        RTS_HANDLE unused = RTS_INVALID_HANDLE;
        if (itf.pfBeginConnect(&list, &unused, &rec) != ERR_PENDING)
            std::abort();
        for (int i = 0; i < 8 && done == 0; ++i) {
            commCycle(47);
            sim->poll();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        RTS_RESULT r = done != 0 ? itf.pfEndConnect(&rec, &conn) : RTS_RESULT(ERR_FAILED);
        service = map("/" + prefix + "Data", 296);
        toZaDezezu = map("/" + prefix + "Data_0_ToZaDezezu", kDataSize);
        if (r != ERR_OK || service == nullptr || toZaDezezu == nullptr)
            std::abort();
    }

    void set(size_t off, RTS_UI32 v) { __atomic_store_n(reinterpret_cast<RTS_UI32 *>(service + off), v, __ATOMIC_RELEASE); }
    RTS_UI32 word(size_t off) const { return __atomic_load_n(reinterpret_cast<RTS_UI32 *>(service + off), __ATOMIC_ACQUIRE); }
    void clearLog() { log.clear(); }
    using CommDrvFixture::itf;

    // The objects live in /dev/shm beyond the process: removed when it ends.
    static void removeObjects()
    {
        const std::string p = "/zdshmfuzz" + std::to_string(getpid()) + "Data";
        for (const char *suffix : {"", "_0_ToGateway", "_0_ToZaDezezu"})
            shm_unlink((p + suffix).c_str());
    }

    std::string prefix;
    std::unique_ptr<ctlsim::GatewayShm> sim;
    RTS_UI8 *service = nullptr;
    RTS_UI8 *toZaDezezu = nullptr;
    RTS_HANDLE conn = RTS_INVALID_HANDLE;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static Gateway *gw = [] {
        auto *g = new Gateway;
        g->open();
        return g;
    }();
    static std::vector<RTS_UI8> out(kDataSize + 16);
    size_t at = 0;
    while (at < size) {
        const uint8_t op = data[at++];
        if ((op & 1) == 0) {
            if (at + 13 > size)
                break;
            const RTS_UI32 length = le32(data + at), offset = le32(data + at + 4), ready = le32(data + at + 8);
            size_t n = std::min<size_t>(data[at + 12] * 4u, size - at - 13);
            std::memcpy(gw->toZaDezezu, data + at + 13, n);
            at += 13 + n;
            gw->set(toZd(kLength), length);
            gw->set(toZd(kOffset), offset);
            gw->set(toZd(kRdy), ready);
            RTS_UI32 piece = 1;
            if (at + 2 <= size) {
                piece = data[at] | data[at + 1] << 8;
                at += 2;
            }
            if (piece == 0)
                piece = 1;
            for (int i = 0; i < 64; ++i) {
                PROTOCOL_DATA_UNIT pdu{out.data(), 0};
                const RTS_RESULT r = gw->itf.pfReceive(gw->conn, &pdu, piece);
                if (r != ERR_OK && r != ERR_PENDING && r != kConnLost)
                    std::abort();
                if (r == ERR_OK && pdu.ulCount > piece)
                    std::abort();
                if (r == kConnLost && length <= kDataSize && offset <= length && ready == 1)
                    std::abort();  // good words are never refused
                if (r != ERR_OK || pdu.ulCount == 0)
                    break;
                RTS_UI8 x = 0;
                for (RTS_UI32 k = 0; k < pdu.ulCount; ++k)
                    x ^= out[k];
                g_sink = x;
            }
        } else {
            if (at + 6 > size)
                break;
            gw->set(toGw(kRdy), le32(data + at));
            size_t n = std::min<size_t>(data[at + 4] | data[at + 5] << 8, kDataSize + 16);
            at += 6;
            RTS_UI32 sent = 0;
            const RTS_RESULT r = gw->itf.pfSend(gw->conn, PROTOCOL_DATA_UNIT{out.data(), static_cast<RTS_UI32>(n)}, &sent);
            if ((r != ERR_OK && r != ERR_PENDING) || sent > kDataSize || sent > n)
                std::abort();
            if (r == ERR_OK && n > 0 && gw->word(toGw(kLength)) != sent)
                std::abort();
        }
    }
    // The gateway has taken everything: both directions idle for the next input.
    gw->set(toZd(kRdy), 0);
    gw->set(toGw(kRdy), 0);
    gw->clearLog();
    return 0;
}
