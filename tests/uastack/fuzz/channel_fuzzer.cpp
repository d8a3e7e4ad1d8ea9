// Message-layer fuzzing: the input is what a server sends over an in-memory socket.
// Its first two bytes (little-endian) give the length of the handshake part (ACK or
// ERR, then the OPN response); once the channel is open a Read and a Publish are
// outstanding (request ids 2 and 3) and the rest arrives: MSG, OPN, CLO, ERR
// chunks in any framing. Every path must end in the channel's loss without a
// crash, leak or hang.
#include <uastack/opcua.h>

#include "channel_p.h"
#include "netclock_p.h"

#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace {

struct Loss
{
    std::mutex mutex;
    std::condition_variable cv;
    bool lost = false;

    static OpcUa_StatusCode event(OpcUa_Channel, OpcUa_Void* data, OpcUa_Channel_Event ev, OpcUa_StatusCode,
                                  const OpcUa_Channel_EventArgument*)
    {
        auto* l = static_cast<Loss*>(data);
        if (ev == OpcUa_Channel_Event_Disconnected) {
            std::lock_guard<std::mutex> lock(l->mutex);
            l->lost = true;
            l->cv.notify_all();
        }
        return OpcUa_Good;
    }
};

OpcUa_StatusCode done(OpcUa_Channel, OpcUa_Void* response, OpcUa_EncodeableType* type, OpcUa_Void*, OpcUa_StatusCode)
{
    OpcUa_EncodeableObject_Delete(type, &response);
    return OpcUa_Good;
}

void writeAll(int fd, const std::uint8_t* data, size_t n)
{
    while (n) {
        const ssize_t w = ::send(fd, data, n, MSG_NOSIGNAL);
        if (w <= 0)
            return;
        data += w;
        n -= size_t(w);
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    OpcUa_P_Initialize();
    OpcUa_ProxyStubConfiguration cfg;
    OpcUa_ProxyStub_InitConfiguration(&cfg);
    cfg.iSecureConnection_MinRevisedSecureChannelLifetime = 1000;
    OpcUa_ProxyStub_Initialize(&cfg);
    // An incomplete handshake waits for the connect time-out: keep it short.
    uastack::net::setTimeScalePerMille(2);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    size_t first = size_t(data[0]) | size_t(data[1]) << 8;
    data += 2;
    size -= 2;
    if (first > size)
        first = size;
    int pair[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0)
        return 0;
    const int server = pair[1];
    // Whatever the client writes is read and ignored.
    std::thread drain([server] {
        char sink[4096];
        while (::recv(server, sink, sizeof(sink), 0) > 0) {
        }
    });
    OpcUa_Channel channel = nullptr;
    OpcUa_Channel_Create(&channel, OpcUa_Channel_SerializerType_Binary);
    Loss loss;
    writeAll(server, data, first);
    if (OpcUa_IsGood(uastack::net::connectOverSocket(channel, pair[0], "opc.tcp://fuzz:4840", 10000, &Loss::event,
                                                     &loss))) {
        OpcUa_RequestHeader h;
        OpcUa_RequestHeader_Initialize(&h);
        OpcUa_ReadValueId id;
        OpcUa_ReadValueId_Initialize(&id);
        id.NodeId.Identifier.Numeric = 2258;
        id.AttributeId = 13;
        OpcUa_ClientApi_BeginRead(channel, &h, 0.0, OpcUa_TimestampsToReturn_Both, 1, &id, done, nullptr);
        OpcUa_ClientApi_BeginPublish(channel, &h, 0, nullptr, done, nullptr);
        writeAll(server, data + first, size - first);
        ::shutdown(server, SHUT_WR);
        std::unique_lock<std::mutex> lock(loss.mutex);
        loss.cv.wait(lock, [&] { return loss.lost; });
    }
    OpcUa_Channel_Delete(&channel);
    ::shutdown(server, SHUT_RDWR);
    drain.join();
    ::close(server);
    return 0;
}
