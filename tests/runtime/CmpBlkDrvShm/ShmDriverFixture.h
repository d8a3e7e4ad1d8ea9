// ShmDriverFixture.h: the runtime with the router and the shared-memory block driver under a
// base name and object prefix of its own, and raw peers that use the shared layouts directly
// through POSIX calls, as another process on the machine would.
#pragma once

#include "BlkDrvShmInternal.h"
#include "CmpCommunicationLib.h"
#include "CmpRouter.h"
#include "SysShmLinux.h"
#include "SysTask.h"
#include "SysTime.h"
#include "rtstest/CmRuntime.h"
#include "rtstest/StackKit.h"
#include "rtstest/TempDir.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <semaphore.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace rtstest {

// A shared object mapped with plain POSIX calls (created when missing); unmapped on destruction.
class RawArea
{
public:
    RawArea(const std::string &osName, size_t size) : m_os(osName), m_size(size)
    {
        int fd = shm_open(m_os.c_str(), O_RDWR | O_CREAT, 0600);
        if (fd < 0)
            return;
        struct stat st {};
        if (fstat(fd, &st) == 0 && st.st_size == 0 && ftruncate(fd, static_cast<off_t>(size)) != 0) {
            close(fd);
            return;
        }
        void *p = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
        close(fd);
        if (p != MAP_FAILED)
            m_p = p;
    }
    ~RawArea()
    {
        if (m_p != nullptr)
            munmap(m_p, m_size);
    }
    RawArea(const RawArea &) = delete;
    RawArea &operator=(const RawArea &) = delete;

    void unlink() const { shm_unlink(m_os.c_str()); }
    SHMCHANNEL *channel() const { return static_cast<SHMCHANNEL *>(m_p); }
    SHMBROADCASTCHANNEL *broadcast() const { return static_cast<SHMBROADCASTCHANNEL *>(m_p); }

private:
    std::string m_os;
    size_t m_size;
    void *m_p = nullptr;
};

inline RTS_UI32 loadWord(RTS_UI32 *p)
{
    return __atomic_load_n(p, __ATOMIC_ACQUIRE);
}

// Fills a slot of a channel as a sending node does (takes the slot bit first).
inline bool putSlot(SHMCHANNEL *c, unsigned slot, RTS_UI16 size, RTS_UI16 sender, const Bytes &data)
{
    if (__atomic_fetch_or(&c->ulBlocksToWrite, 1u << slot, __ATOMIC_SEQ_CST) & (1u << slot))
        return false;
    SHMBLOCK &b = c->dataBlocks[slot];
    b.usSize = size;
    b.btSenderAddr0 = static_cast<RTS_UI8>(sender & 0xFF);
    b.btSenderAddr1 = static_cast<RTS_UI8>(sender >> 8);
    std::memcpy(b.data, data.data(), std::min<size_t>(data.size(), SHM_BLOCK_DATA));
    __atomic_fetch_or(&c->ulBlocksWritten, 1u << slot, __ATOMIC_SEQ_CST);
    return true;
}

inline Bytes slotBytes(const SHMBLOCK &b)
{
    return Bytes(b.data, b.data + std::min<size_t>(b.usSize, SHM_BLOCK_DATA));
}

// A layer-4 package from the node with the given index to the one with the other.
inline Bytes layer4(RTS_UI8 from, RTS_UI8 to, const Bytes &content)
{
    PackageSpec pkg;
    pkg.protocol = PID_LAYER4;
    pkg.receiver = {0x00, to};
    pkg.sender = {0x00, from};
    pkg.content = content;
    return buildPackage(pkg);
}

// A naming request broadcast from the given node address.
inline Bytes namingBroadcast(RTS_UI16 id, const Bytes &sender = {0x00, 0x00})
{
    PackageSpec pkg;
    pkg.protocol = PID_NAMINGREQUEST;
    pkg.broadcastId = true;
    pkg.id = id;
    pkg.sender = sender;
    return buildPackage(pkg);
}

inline bool waitFor(const std::function<bool()> &done, int ms = 3000)
{
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (!done()) {
        if (std::chrono::steady_clock::now() > until)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

class ShmDriverFixture : public CmRuntimeFixture
{
protected:
    void SetUp() override
    {
        static int counter = 0;
        base = "T" + std::to_string(getpid()) + "n" + std::to_string(++counter);
        prefix = "rtsbd";
        SysShmOsSetNamePrefix(prefix.c_str());
    }

    void TearDown() override
    {
        CmRuntimeFixture::TearDown();
        for (int i = 0; i < 8; ++i) {
            sem_unlink(("/" + objectName(BlockEvent, i)).c_str());
            shm_unlink(osShm(BlockSharedMemory, i).c_str());
        }
        sem_unlink(("/" + objectName(BroadcastSemaphore)).c_str());
        shm_unlink(osShm(BroadcastSharedMemory).c_str());
        SysShmOsSetNamePrefix(nullptr);
    }

    // The runtime with the router and the driver. Without the task component no thread can be
    // created, so the driver runs from the communication cycle.
    RTS_RESULT start(const std::vector<std::pair<std::string, std::string>> &keys = {}, bool withTasks = true)
    {
        std::vector<StaticComponent> rows = coreComponents();
        if (withTasks)
            rows.push_back({"SysTask", SysTask__Entry, 0});
        rows.push_back({"CmpCommunicationLib", CmpCommunicationLib__Entry, 0});
        rows.push_back({"CmpRouter", CmpRouter__Entry, 0});
        rows.push_back({"CmpBlkDrvShm", CmpBlkDrvShm__Entry, 0});
        IniWriter ini;
        ini.section("CmpBlkDrvShm");
        ini.key("BaseName", base);
        for (const auto &k : keys)
            ini.key(k.first, k.second);
        return startCm(rows, CM_INIT_SETTINGS_OPTIONAL, ini.writeTo(m_dir, "shm.cfg").c_str());
    }

    std::string objectName(NameType type, int index = 0) const
    {
        static const char *const kPrefix[] = {"SHM", "EVT", "BCSHM", "BCSEM"};
        if (type == BlockSharedMemory || type == BlockEvent)
            return kPrefix[type] + base + "_" + std::to_string(index) + "_0";
        return kPrefix[type] + base + "__0";
    }
    std::string osShm(NameType type, int index = 0) const { return "/" + prefix + objectName(type, index); }
    std::string devShmPath(NameType type, int index = 0) const
    {
        if (type == BlockEvent || type == BroadcastSemaphore)
            return "/dev/shm/sem." + objectName(type, index);
        return "/dev/shm/" + prefix + objectName(type, index);
    }
    bool exists(NameType type, int index = 0) const
    {
        struct stat st {};
        return stat(devShmPath(type, index).c_str(), &st) == 0;
    }
    unsigned modeOf(NameType type, int index = 0) const
    {
        struct stat st {};
        return stat(devShmPath(type, index).c_str(), &st) == 0 ? (st.st_mode & 0777) : 0u;
    }

    // A receiver of another process at that index: its channel claimed and ready.
    std::unique_ptr<RawArea> readyReceiver(int index)
    {
        auto area = std::make_unique<RawArea>(osShm(BlockSharedMemory, index), sizeof(SHMCHANNEL));
        if (area->channel() != nullptr)
            area->channel()->ulFlags = 3;
        return area;
    }

    // Wakes the driver's thread as a sender does.
    void wakeDriver(int index = 0)
    {
        sem_t *s = sem_open(objectName(BlockEvent, index).c_str(), O_RDWR);
        ASSERT_NE(s, SEM_FAILED);
        sem_post(s);
        sem_close(s);
    }

    // Whether the named event of an index was set (and takes the set).
    bool eventWasSet(int index)
    {
        sem_t *s = sem_open(objectName(BlockEvent, index).c_str(), O_RDWR);
        if (s == SEM_FAILED)
            return false;
        bool set = sem_trywait(s) == 0;
        sem_close(s);
        return set;
    }

    RTS_RESULT bdSend(const Bytes &to, const Bytes &package, RTS_HANDLE hInterface = nullptr)
    {
        Bytes copy = package;
        return BlkDrvShmBdSend(hInterface, networkAddress(to),
                               PROTOCOL_DATA_UNIT{copy.empty() ? nullptr : copy.data(),
                                                  static_cast<RTS_UI32>(copy.size())});
    }

    std::string base;
    std::string prefix;
    TempDir m_dir;
};

} // namespace rtstest
