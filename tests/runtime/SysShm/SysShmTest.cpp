// Named areas: reference counts within the process, the name kept until the last delete, the
// bytes seen by a forked child, sizes that must agree, and ranges that must lie inside the area.
// Every OS name carries a per-test prefix.
#include "SysShm.h"
#include "SysShmLinux.h"

#include "rtstest/Process.h"
#include "rtstest/TempDir.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <string>

namespace {

mode_t umaskNow()
{
    mode_t m = umask(0);
    umask(m);
    return m;
}

class Shm : public ::testing::Test
{
protected:
    void SetUp() override
    {
        static int counter = 0;
        prefix = "rtsshm" + std::to_string(getpid()) + "x" + std::to_string(++counter);
        SysShmOsSetNamePrefix(prefix.c_str());
    }
    void TearDown() override
    {
        shm_unlink(("/" + prefix + "Area").c_str());
        SysShmOsSetNamePrefix(nullptr);
    }
    bool osExists(const std::string &name) const
    {
        int fd = shm_open(("/" + prefix + name).c_str(), O_RDONLY, 0);
        if (fd >= 0)
            close(fd);
        return fd >= 0;
    }
    RTS_HANDLE create(RTS_SIZE size, RTS_RESULT *r)
    {
        RTS_SIZE s = size;
        return SysSharedMemoryCreate("Area", 0, &s, r);
    }
    std::string prefix;
};

TEST_F(Shm, CreateTwiceCountsAndTheLastDeleteUnmapsAndUnlinks)
{
    RTS_RESULT r = 99;
    RTS_HANDLE h = create(4096, &r);
    ASSERT_EQ(r, (RTS_RESULT)ERR_OK);
    ASSERT_NE(h, RTS_INVALID_HANDLE);
    RTS_HANDLE h2 = create(4096, &r);
    EXPECT_EQ(r, (RTS_RESULT)ERR_DUPLICATE);
    EXPECT_EQ(h2, h);
    EXPECT_EQ(SysSharedMemoryRefCount(h), 2);

    EXPECT_EQ(SysSharedMemoryDelete(h), (RTS_RESULT)ERR_OK);
    EXPECT_EQ(SysSharedMemoryRefCount(h), 1);
    EXPECT_TRUE(osExists("Area"));
    EXPECT_EQ(SysSharedMemoryDelete(h), (RTS_RESULT)ERR_OK);
    EXPECT_EQ(SysSharedMemoryRefCount(h), -1);
    EXPECT_FALSE(osExists("Area"));
    EXPECT_EQ(SysSharedMemoryClose(h), (RTS_RESULT)ERR_PARAMETER) << "no longer in the list";
}

// Only the owner-only create narrows the mode; opening an existing object leaves it as it is.
TEST_F(Shm, OwnerOnlyCreateMakesMode0600AndTheOrdinaryCreateStaysGroupWide)
{
    auto mode = [&]() {
        struct stat st {};
        EXPECT_EQ(stat(("/dev/shm/" + prefix + "Area").c_str(), &st), 0);
        return st.st_mode & 0777;
    };
    RTS_RESULT r = 99;
    RTS_SIZE s = 4096;
    RTS_HANDLE h = SysSharedMemoryCreateOwnerOnly("Area", 0, &s, &r);
    ASSERT_EQ(r, (RTS_RESULT)ERR_OK);
    EXPECT_EQ(mode(), 0600u);
    RTS_HANDLE again = SysSharedMemoryCreateOwnerOnly("Area", 0, &s, &r);
    EXPECT_EQ(r, (RTS_RESULT)ERR_DUPLICATE);
    EXPECT_EQ(again, h);
    EXPECT_EQ(SysSharedMemoryDelete(h), (RTS_RESULT)ERR_OK);
    EXPECT_EQ(SysSharedMemoryDelete(h), (RTS_RESULT)ERR_OK);

    h = create(4096, &r);
    ASSERT_EQ(r, (RTS_RESULT)ERR_OK);
    EXPECT_EQ(mode(), 0770u & ~static_cast<unsigned>(umaskNow()));
    EXPECT_EQ(SysSharedMemoryDelete(h), (RTS_RESULT)ERR_OK);
}

// An exclusive create never takes over an object someone made before; unlinking the name
// makes room for a fresh one while the old mapping stays with its holder.
TEST_F(Shm, ExclusiveCreateRefusesAnyExistingObjectAndUnlinkMakesRoom)
{
    RTS_RESULT r = 99;
    RTS_SIZE s = 128;
    int fd = shm_open(("/" + prefix + "Area").c_str(), O_RDWR | O_CREAT | O_EXCL, 0600);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(ftruncate(fd, 128), 0);
    close(fd);
    EXPECT_EQ(SysSharedMemoryCreateExclusive("Area", &s, &r), RTS_INVALID_HANDLE);
    EXPECT_EQ(r, (RTS_RESULT)ERR_DUPLICATE) << "made by another party";

    EXPECT_EQ(SysSharedMemoryUnlink("Area"), (RTS_RESULT)ERR_OK);
    EXPECT_FALSE(osExists("Area"));
    EXPECT_EQ(SysSharedMemoryUnlink("Area"), (RTS_RESULT)ERR_NO_OBJECT);
    RTS_HANDLE h = SysSharedMemoryCreateExclusive("Area", &s, &r);
    ASSERT_EQ(r, (RTS_RESULT)ERR_OK);
    ASSERT_NE(h, RTS_INVALID_HANDLE);
    EXPECT_EQ(SysSharedMemoryRefCount(h), 1);
    EXPECT_EQ(SysSharedMemoryCreateExclusive("Area", &s, &r), RTS_INVALID_HANDLE);
    EXPECT_EQ(r, (RTS_RESULT)ERR_DUPLICATE) << "mapped in this process";
    EXPECT_EQ(SysSharedMemoryRefCount(h), 1);

    // The holder keeps its bytes when the name goes; a fresh object gets the name.
    const RTS_UI8 data[] = {7, 8};
    EXPECT_EQ(SysSharedMemoryWrite(h, 0, data, 2, &r), 2u);
    EXPECT_EQ(SysSharedMemoryUnlink("Area"), (RTS_RESULT)ERR_OK);
    RTS_UI8 back[2] = {};
    EXPECT_EQ(SysSharedMemoryRead(h, 0, back, 2, &r), 2u);
    EXPECT_EQ(back[1], 8);
    EXPECT_EQ(SysSharedMemoryClose(h), (RTS_RESULT)ERR_OK);

    struct Row
    {
        const char *name;
        RTS_SIZE size;
        bool nullSize;
    } rows[] = {{nullptr, 16, false}, {"Area", 0, false}, {"Area", 16, true}};
    for (const Row &row : rows) {
        RTS_SIZE size = row.size;
        EXPECT_EQ(SysSharedMemoryCreateExclusive(row.name, row.nullSize ? nullptr : &size, &r), RTS_INVALID_HANDLE);
        EXPECT_EQ(r, (RTS_RESULT)ERR_PARAMETER);
    }
    EXPECT_EQ(SysSharedMemoryUnlink(nullptr), (RTS_RESULT)ERR_PARAMETER);
}

TEST_F(Shm, ClosingKeepsTheNameAndOpenFindsItAgain)
{
    RTS_RESULT r = 99;
    RTS_HANDLE h = create(64, &r);
    ASSERT_EQ(r, (RTS_RESULT)ERR_OK);
    const RTS_UI8 data[] = {1, 2, 3};
    EXPECT_EQ(SysSharedMemoryWrite(h, 10, data, 3, &r), 3u);
    EXPECT_EQ(SysSharedMemoryClose(h), (RTS_RESULT)ERR_OK);
    EXPECT_TRUE(osExists("Area"));

    RTS_SIZE size = 0;
    h = SysSharedMemoryOpen("Area", 0, &size, &r);
    ASSERT_EQ(r, (RTS_RESULT)ERR_OK) << "size 0 accepts the area's size";
    EXPECT_EQ(size, 64u);
    RTS_UI8 back[3] = {};
    EXPECT_EQ(SysSharedMemoryReadByte(h, 10, back, 3, &r), 3u);
    EXPECT_EQ(0, memcmp(back, data, 3));
    EXPECT_EQ(SysSharedMemoryDelete(h), (RTS_RESULT)ERR_OK);
}

TEST_F(Shm, AForkedChildSeesTheSameBytesBothWays)
{
    RTS_RESULT r = 99;
    RTS_HANDLE h = create(128, &r);
    ASSERT_EQ(r, (RTS_RESULT)ERR_OK);
    const RTS_UI8 hello[] = "parent";
    SysSharedMemoryWrite(h, 0, hello, sizeof hello, &r);
    rtstest::ChildResult child = rtstest::runForked([] {
        RTS_SIZE size = 128;
        RTS_RESULT rc = 99;
        // A fresh process: nothing open here yet, the OS object is found.
        RTS_HANDLE c = SysSharedMemoryCreate("Area", 0, &size, &rc);
        if (c == RTS_INVALID_HANDLE || rc != ERR_DUPLICATE)
            return 1;
        char got[8] = {};
        SysSharedMemoryRead(c, 0, reinterpret_cast<RTS_UI8 *>(got), 7, &rc);
        if (strcmp(got, "parent") != 0)
            return 2;
        const RTS_UI8 reply[] = "child";
        SysSharedMemoryWrite(c, 64, reply, sizeof reply, &rc);
        return SysSharedMemoryClose(c) == ERR_OK ? 0 : 3;
    });
    ASSERT_TRUE(child.exited);
    EXPECT_EQ(child.code, 0);
    char got[6] = {};
    SysSharedMemoryRead(h, 64, reinterpret_cast<RTS_UI8 *>(got), 6, &r);
    EXPECT_STREQ(got, "child");
    EXPECT_EQ(SysSharedMemoryDelete(h), (RTS_RESULT)ERR_OK);
}

TEST_F(Shm, AnotherSizeAnswers15WithTheTrueSizeAndNeverResizes)
{
    RTS_RESULT r = 99;
    RTS_HANDLE h = create(4096, &r);
    ASSERT_EQ(r, (RTS_RESULT)ERR_OK);
    RTS_SIZE size = 100;
    EXPECT_EQ(SysSharedMemoryOpen("Area", 0, &size, &r), RTS_INVALID_HANDLE);
    EXPECT_EQ(r, (RTS_RESULT)ERR_BUFFERSIZE);
    EXPECT_EQ(size, 4096u);

    // Another process asking for a smaller area must not shrink this one.
    rtstest::ChildResult child = rtstest::runForked([] {
        RTS_SIZE s = 100;
        RTS_RESULT rc = 99;
        RTS_HANDLE c = SysSharedMemoryCreate("Area", 0, &s, &rc);
        if (c != RTS_INVALID_HANDLE || rc != ERR_BUFFERSIZE)
            return 1;
        return s == 4096 ? 0 : 2;
    });
    ASSERT_TRUE(child.exited);
    EXPECT_EQ(child.code, 0);
    RTS_UI8 last = 7;
    EXPECT_EQ(SysSharedMemoryWrite(h, 4095, &last, 1, &r), 1u);
    EXPECT_EQ(r, (RTS_RESULT)ERR_OK);
    EXPECT_EQ(SysSharedMemoryDelete(h), (RTS_RESULT)ERR_OK);
}

TEST_F(Shm, MissingNamesAnswer16AndTheOpenTwinCreates)
{
    RTS_RESULT r = 99;
    RTS_SIZE size = 32;
    EXPECT_EQ(SysSharedMemoryOpen("Area", 0, &size, &r), RTS_INVALID_HANDLE);
    EXPECT_EQ(r, (RTS_RESULT)ERR_NO_OBJECT);
    EXPECT_FALSE(osExists("Area"));

    RTS_IEC_XWORD isize = 32;
    syssharedmemoryopen2_struct o2{const_cast<char *>("Area"), 0, &isize, &r, nullptr};
    syssharedmemoryopen2(&o2);
    EXPECT_EQ(o2.SysSharedMemoryOpen2, RTS_INVALID_HANDLE);

    syssharedmemoryopen_struct o{const_cast<char *>("Area"), 0, &isize, &r, nullptr};
    syssharedmemoryopen(&o);
    ASSERT_NE(o.SysSharedMemoryOpen, RTS_INVALID_HANDLE);
    EXPECT_EQ(r, (RTS_RESULT)ERR_OK);
    EXPECT_EQ(isize, 32u);
    EXPECT_EQ(SysSharedMemoryDelete(o.SysSharedMemoryOpen), (RTS_RESULT)ERR_OK);

    EXPECT_EQ(SysSharedMemoryCreate(nullptr, 0, &size, &r), RTS_INVALID_HANDLE);
    EXPECT_EQ(r, (RTS_RESULT)ERR_PARAMETER);
    EXPECT_EQ(SysSharedMemoryCreate("Area", 0, nullptr, &r), RTS_INVALID_HANDLE);
    EXPECT_EQ(r, (RTS_RESULT)ERR_PARAMETER);
}

struct RangeCase
{
    const char *name;
    RTS_UINTPTR offset;
    RTS_SIZE size;
    RTS_SIZE expected;  // bytes copied; 0 means refused with 2
};

const RangeCase kRanges[] = {
    {"whole", 0, 64, 64},
    {"last_byte", 63, 1, 1},
    {"empty_at_end", 64, 0, 0},
    {"one_past", 63, 2, 0},
    {"offset_beyond", 65, 0, 0},
    {"wrapping_size", 1, ~static_cast<RTS_SIZE>(0), 0},
};

class ShmRange : public Shm, public ::testing::WithParamInterface<RangeCase>
{
};

TEST_P(ShmRange, ReadsAndWritesStayInsideTheArea)
{
    const RangeCase &c = GetParam();
    RTS_RESULT r = 99;
    RTS_HANDLE h = create(64, &r);
    ASSERT_EQ(r, (RTS_RESULT)ERR_OK);
    std::vector<RTS_UI8> buf(128, 0xAB);
    bool refused = c.expected == 0 && !(c.offset == 64 && c.size == 0);
    RTS_RESULT want = refused ? ERR_PARAMETER : ERR_OK;
    EXPECT_EQ(SysSharedMemoryWrite(h, c.offset, buf.data(), c.size, &r), c.expected);
    EXPECT_EQ(r, want);
    EXPECT_EQ(SysSharedMemoryWriteByte(h, c.offset, buf.data(), c.size, &r), c.expected);
    EXPECT_EQ(r, want);
    EXPECT_EQ(SysSharedMemoryRead(h, c.offset, buf.data(), c.size, &r), c.expected);
    EXPECT_EQ(r, want);
    EXPECT_EQ(SysSharedMemoryReadByte(h, c.offset, buf.data(), c.size, &r), c.expected);
    EXPECT_EQ(r, want);
    EXPECT_EQ(SysSharedMemoryDelete(h), (RTS_RESULT)ERR_OK);
}
INSTANTIATE_TEST_SUITE_P(Rows, ShmRange, ::testing::ValuesIn(kRanges),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(Shm, BadHandlesAndBuffersAnswer2)
{
    RTS_RESULT r = 99;
    RTS_UI8 b = 0;
    for (RTS_HANDLE bad : {RTS_INVALID_HANDLE, static_cast<RTS_HANDLE>(nullptr)}) {
        EXPECT_EQ(SysSharedMemoryRead(bad, 0, &b, 1, &r), 0u);
        EXPECT_EQ(r, (RTS_RESULT)ERR_PARAMETER);
        EXPECT_EQ(SysSharedMemoryGetPointer(bad, &r), nullptr);
        EXPECT_EQ(r, (RTS_RESULT)ERR_PARAMETER);
        EXPECT_EQ(SysSharedMemoryClose(bad), (RTS_RESULT)ERR_PARAMETER);
        EXPECT_EQ(SysSharedMemoryDelete(bad), (RTS_RESULT)ERR_PARAMETER);
    }
    RTS_HANDLE h = create(8, &r);
    EXPECT_EQ(SysSharedMemoryWrite(h, 0, nullptr, 1, &r), 0u);
    EXPECT_EQ(r, (RTS_RESULT)ERR_PARAMETER);
    int notInList = 0;
    EXPECT_EQ(SysSharedMemoryClose(&notInList), (RTS_RESULT)ERR_PARAMETER);
    EXPECT_EQ(SysSharedMemoryDelete(h), (RTS_RESULT)ERR_OK);
}

TEST_F(Shm, PhysicalWindowsMapTheDeviceAtTheAddressAndCountReferences)
{
    rtstest::TempDir dir;
    std::string dev = dir.file("mem");
    {
        std::ofstream out(dev, std::ios::binary);
        std::string page(8192, '\0');
        page[4096] = 'W';
        out << page;
    }
    SysShmOsSetDevMemPath(dev.c_str());
    RTS_RESULT r = 99;
    RTS_SIZE size = 4096;
    RTS_HANDLE h = SysSharedMemoryCreate("Window", 4096, &size, &r);
    ASSERT_NE(h, RTS_INVALID_HANDLE);
    EXPECT_EQ(r, (RTS_RESULT)ERR_OK) << "the only reference";
    EXPECT_EQ(static_cast<char *>(SysSharedMemoryGetPointer(h, &r))[0], 'W');
    RTS_HANDLE h2 = SysSharedMemoryCreate("Window", 4096, &size, &r);
    EXPECT_EQ(h2, h);
    EXPECT_EQ(r, (RTS_RESULT)ERR_DUPLICATE);
    EXPECT_EQ(SysSharedMemoryDelete(h), (RTS_RESULT)ERR_OK);
    EXPECT_EQ(SysSharedMemoryDelete(h), (RTS_RESULT)ERR_OK);
    SysShmOsSetDevMemPath(dir.file("missing").c_str());
    EXPECT_EQ(SysSharedMemoryCreate("Window", 4096, &size, &r), RTS_INVALID_HANDLE);
    EXPECT_EQ(r, (RTS_RESULT)ERR_NO_OBJECT);
    SysShmOsSetDevMemPath(nullptr);
}

} // namespace
