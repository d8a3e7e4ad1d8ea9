/*
 * Plays the gateway side of a shared-memory connection: it creates the service channel and answers
 * a driver that maps the same memory. pollLocked looks at the state word of each slot and moves
 * the slot on. A prepared slot gets its data memories and a GatewayServer, an open one has its
 * bytes fed to that server and the replies copied back, and one closed by the driver is unmapped
 * and freed. Polling runs on a thread of its own or through calls to poll. The mutex guards slots,
 * script and violations, while words shared with the driver are read and written atomically.
 */
#include "ctlsim/GatewayShm.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <mutex>
#include <stdexcept>
#include <thread>

namespace ctlsim {

namespace {

// Word offsets in the service channel.
constexpr std::size_t kSlotBase = 16;
// A slot is two handshakes of three words and then the state: 12 + 12 + 4 = 28 bytes. Slot 2
// starts at 16 + 2 * 28 = 72, so its state word is at 96.
constexpr std::size_t kSlotSize = 28;
constexpr std::size_t kToGateway = 0;
constexpr std::size_t kToZaDezezu = 12;
constexpr std::size_t kState = 24;
constexpr std::size_t kRdy = 0, kLength = 4, kOffset = 8;

// Returns null on failure. With create set, a name that exists is refused, and the new object gets
// its size before it is mapped, since touching pages behind its end would raise SIGBUS. The
// mapping outlives the descriptor, which is closed either way.
void *mapShm(const std::string &name, std::size_t size, bool create)
{
    int fd = ::shm_open(name.c_str(), O_RDWR | (create ? O_CREAT | O_EXCL : 0), 0600);
    if (fd < 0)
        return nullptr;
    if (create && ::ftruncate(fd, static_cast<off_t>(size)) != 0) {
        ::close(fd);
        return nullptr;
    }
    void *p = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    ::close(fd);
    return p == MAP_FAILED ? nullptr : p;
}

} // namespace

struct GatewayShm::Impl
{
    struct Slot
    {
        std::uint8_t *toGateway = nullptr;
        std::uint8_t *toZaDezezu = nullptr;
        std::unique_ptr<GatewayServer> server;
        Bytes pending;
        bool answered = false;  // state 2 seen and answered (or left alone)
    };

    std::string name;  // with the leading slash
    std::uint8_t *service = nullptr;
    std::function<void(GatewayServer &)> configure;
    Script script;
    Slot slots[kSlots];
    mutable std::mutex mutex;
    std::vector<std::string> violations;
    std::thread thread;
    std::atomic<bool> stop{false};

    std::uint32_t *word(std::size_t offset) { return reinterpret_cast<std::uint32_t *>(service + offset); }
    // Acquire pairs with the release in store: whoever sees a ready flag or a state also sees the
    // data written before it.
    std::uint32_t load(std::size_t offset) { return __atomic_load_n(word(offset), __ATOMIC_ACQUIRE); }
    void store(std::size_t offset, std::uint32_t v) { __atomic_store_n(word(offset), v, __ATOMIC_RELEASE); }
    static std::size_t slotAt(int n) { return kSlotBase + kSlotSize * static_cast<std::size_t>(n); }

    // Resets the whole slot, answered included, so a caller that must not answer the slot again
    // sets the flag afterwards.
    void unmapSlot(Slot &s)
    {
        if (s.toGateway != nullptr)
            ::munmap(s.toGateway, kDataSize);
        if (s.toZaDezezu != nullptr)
            ::munmap(s.toZaDezezu, kDataSize);
        s = Slot();
    }

    void answerPrepared(int n, Slot &s)
    {
        // Set before the script is looked at: a silent slot stays in Prepared, and without the
        // flag every poll would come back here.
        s.answered = true;
        if (script.answer == ConnectAnswer::Silent)
            return;
        if (script.answer == ConnectAnswer::Refuse) {
            store(slotAt(n) + kState, Closed);
            return;
        }
        std::string base = name + "_" + std::to_string(n);
        // The data memories are opened, not created, so the driver must have made them before it
        // sets the state. For slot 0 of /x the names are /x_0_ToGateway and /x_0_ToZaDezezu.
        s.toGateway = static_cast<std::uint8_t *>(mapShm(base + "_ToGateway", kDataSize, false));
        s.toZaDezezu = static_cast<std::uint8_t *>(mapShm(base + "_ToZaDezezu", kDataSize, false));
        if (s.toGateway == nullptr || s.toZaDezezu == nullptr) {
            violations.push_back("slot " + std::to_string(n) + " in state 2 without its data memories");
            unmapSlot(s);
            s.answered = true;
            store(slotAt(n) + kState, Closed);
            return;
        }
        s.server = std::make_unique<GatewayServer>();
        if (configure)
            configure(*s.server);
        store(slotAt(n) + kState, Open);
    }

    void moveData(int n, Slot &s)
    {
        const std::size_t in = slotAt(n) + kToGateway, out = slotAt(n) + kToZaDezezu;
        if (load(in + kRdy) == 1) {
            std::uint32_t length = load(in + kLength), offset = load(in + kOffset);
            // Both numbers come from the other process. With offset above length the subtraction
            // below would wrap; length 100 with offset 40 feeds the 60 bytes from byte 40 on.
            if (length > kDataSize || offset > length) {
                violations.push_back("slot " + std::to_string(n) + ": handshake with length " + std::to_string(length) +
                                     " and offset " + std::to_string(offset));
                closeLocked(n);
                return;
            }
            Bytes reply;
            bool keep = s.server->feed(s.toGateway + offset, length - offset, reply, violations);
            // An offset equal to length marks everything as read. The flag is cleared after it, as
            // that hands the memory back to the driver.
            store(in + kOffset, length);
            store(in + kRdy, 0);
            s.pending.insert(s.pending.end(), reply.begin(), reply.end());
            if (!keep) {
                closeLocked(n);
                // closeLocked has dropped the server and the mappings, so the sending part below
                // must not run.
                return;
            }
        }
        // A new piece goes out only after the driver has cleared the flag of the last one. What
        // exceeds kDataSize stays in pending for a later poll.
        if (load(out + kRdy) == 0 && !s.pending.empty()) {
            std::size_t count = std::min(s.pending.size(), kDataSize);
            std::memcpy(s.toZaDezezu, s.pending.data(), count);
            s.pending.erase(s.pending.begin(), s.pending.begin() + static_cast<std::ptrdiff_t>(count));
            std::uint32_t length = static_cast<std::uint32_t>(count), offset = 0;
            // Each of these two script settings spoils one handshake and then clears itself. Only
            // the announced numbers are wrong, the copied data is not.
            if (script.lengthBeyondMemory) {
                script.lengthBeyondMemory = false;
                length = kDataSize + 1;
            }
            if (script.offsetBeyondLength) {
                script.offsetBeyondLength = false;
                offset = length + 1;
            }
            store(out + kLength, length);
            store(out + kOffset, offset);
            store(out + kRdy, 1);  // last: the data is complete before the driver looks
        }
    }

    // The caller holds the mutex.
    void closeLocked(int n)
    {
        unmapSlot(slots[n]);
        slots[n].answered = true;
        store(slotAt(n) + kState, Closed);
    }

    void pollLocked()
    {
        for (int n = 0; n < kSlots; ++n) {
            Slot &s = slots[n];
            switch (load(slotAt(n) + kState)) {
            case Prepared:
                if (!s.answered)
                    answerPrepared(n, s);
                break;
            case Open:
                if (s.server)
                    moveData(n, s);
                break;
            case ClosedByDriver:
                unmapSlot(s);
                store(slotAt(n) + kState, Free);
                break;
            case Free:
                // The slot is free but still holds something; clearing it lets the next Prepared
                // be answered.
                if (s.server || s.answered)
                    unmapSlot(s);
                break;
            default:
                break;
            }
        }
    }
};

GatewayShm::GatewayShm(std::string osName, std::function<void(GatewayServer &)> configure, bool thread,
                       bool wrongMagic)
    : d(new Impl)
{
    d->name = "/" + osName;
    d->configure = std::move(configure);
    ::shm_unlink(d->name.c_str());  // left over from a killed run
    d->service = static_cast<std::uint8_t *>(mapShm(d->name, kServiceSize, true));
    if (d->service == nullptr)
        throw std::runtime_error("cannot create the service channel " + d->name);
    std::memset(d->service, 0, kServiceSize);
    // kMagic1 is stored last, so a driver that waits for it finds the other words filled in.
    d->store(8, 1);
    d->store(12, kSlots);
    d->store(4, wrongMagic ? ~kMagic2 : kMagic2);
    d->store(0, kMagic1);
    if (thread) {
        d->thread = std::thread([this] {
            while (!d->stop.load()) {
                poll();
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        });
    }
}

GatewayShm::~GatewayShm()
{
    // The thread must be gone before the memory is unmapped, since its polls read and write there.
    d->stop.store(true);
    if (d->thread.joinable())
        d->thread.join();
    for (auto &s : d->slots)
        d->unmapSlot(s);
    ::munmap(d->service, kServiceSize);
    ::shm_unlink(d->name.c_str());
}

void GatewayShm::setScript(const Script &s)
{
    std::lock_guard<std::mutex> lock(d->mutex);
    d->script = s;
}

void GatewayShm::poll()
{
    std::lock_guard<std::mutex> lock(d->mutex);
    d->pollLocked();
}

std::uint32_t GatewayShm::slotState(int slot) const
{
    // Reads the shared word without the mutex, so it does not wait for a running poll. A slot out
    // of range gives 0.
    return slot >= 0 && slot < kSlots ? d->load(Impl::slotAt(slot) + kState) : 0;
}

void GatewayShm::closeSlot(int slot)
{
    std::lock_guard<std::mutex> lock(d->mutex);
    if (slot >= 0 && slot < kSlots)
        d->closeLocked(slot);
}

std::vector<std::string> GatewayShm::violations() const
{
    std::lock_guard<std::mutex> lock(d->mutex);
    return d->violations;
}

} // namespace ctlsim
