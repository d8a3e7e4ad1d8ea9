// GatewayShm.h: the gateway's shared-memory front end on this machine: it creates the service
// channel (two magic words and ten connection slots), answers a slot in state 2 by script with
// 3 (open), 5 (refused) or not at all, frees slots the driver left in state 4, and moves the
// gateway's byte stream through the two data memories of each open slot with their handshakes.
// Each open slot gets its own gateway logic.
#pragma once

#include "ctlsim/Gateway.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ctlsim {

class GatewayShm
{
public:
    static constexpr std::uint32_t kMagic1 = 0xAB4621FC;
    static constexpr std::uint32_t kMagic2 = 0xF423121C;
    static constexpr int kSlots = 10;
    static constexpr std::size_t kServiceSize = 296;
    static constexpr std::size_t kDataSize = 10000;

    enum class ConnectAnswer { Accept, Refuse, Silent };
    enum SlotState : std::uint32_t { Free = 0, Requested = 1, Prepared = 2, Open = 3, ClosedByDriver = 4, Closed = 5 };

    struct Script
    {
        ConnectAnswer answer = ConnectAnswer::Accept;
        // Faults on the next data handed to the driver.
        bool lengthBeyondMemory = false;  // ulLength above the data memory
        bool offsetBeyondLength = false;  // ulOffset above ulLength
    };

    // osName is the POSIX name without its leading slash; the data memories of slot n are
    // <osName>_<n>_ToGateway and <osName>_<n>_ToZaDezezu. With a thread the slots are looked at
    // every millisecond, otherwise only when the test calls poll().
    explicit GatewayShm(std::string osName, std::function<void(GatewayServer &)> configure = {},
                        bool thread = true, bool wrongMagic = false);
    ~GatewayShm();  // removes the service channel
    GatewayShm(const GatewayShm &) = delete;
    GatewayShm &operator=(const GatewayShm &) = delete;

    void setScript(const Script &s);
    void poll();
    std::uint32_t slotState(int slot) const;
    // The gateway ends an open connection (state 5).
    void closeSlot(int slot);
    std::vector<std::string> violations() const;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace ctlsim
