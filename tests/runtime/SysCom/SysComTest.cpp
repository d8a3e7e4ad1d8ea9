// Serial ports over pseudo-terminals: the device named by the port's own key or by the prefix,
// line settings through the twins, round trips both ways, refused settings that keep the old
// ones, and the exclusive lock.
#include "SysCom.h"
#include "SysComLinux.h"

#include "rtstest/CmRuntime.h"
#include "rtstest/TempDir.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <pty.h>
#include <unistd.h>

#include <cstring>
#include <string>

namespace {

// A pseudo-terminal forces eight data bits and no parity; a real line keeps what was set. This
// layer passes every call to the pseudo-terminal and keeps those bits as a line would.
tcflag_t g_keptBits;
bool g_haveKept;
constexpr tcflag_t kLineBits = CSIZE | PARENB | PARODD;

int lineGetAttr(int fd, struct termios *t)
{
    int r = tcgetattr(fd, t);
    if (r == 0 && g_haveKept)
        t->c_cflag = (t->c_cflag & ~kLineBits) | g_keptBits;
    return r;
}

int lineSetAttr(int fd, int actions, const struct termios *t)
{
    int r = tcsetattr(fd, actions, t);
    if (r == 0) {
        g_keptBits = t->c_cflag & kLineBits;
        g_haveKept = true;
    }
    return r;
}

const SysComOsCalls kLine = {lineGetAttr, lineSetAttr};

class Com : public rtstest::CmRuntimeFixture
{
protected:
    void SetUp() override
    {
        char name[64];
        ASSERT_EQ(openpty(&master, &slave, name, nullptr, nullptr), 0);
        slaveName = name;
        fcntl(master, F_SETFL, fcntl(master, F_GETFL) | O_NONBLOCK);
        g_haveKept = false;
        SysComOsSetCalls(&kLine);
    }
    void start(const std::string &extra = "")
    {
        std::string ini = dir.write("rt.cfg", "[SysCom]\nLinux.Devicefile.3=" + slaveName + "\nLinux.Devicefile=" +
                                                  dir.file("tty") + "\n" + extra);
        auto rows = rtstest::coreComponents();
        rows.push_back({"SysCom", SysCom__Entry, 0});
        ASSERT_EQ(startCm(rows, CM_INIT_SETTINGS_OPTIONAL, ini.c_str()), (RTS_RESULT)ERR_OK);
    }
    void TearDown() override
    {
        CmRuntimeFixture::TearDown();
        SysComOsSetCalls(nullptr);
        close(slave);
        close(master);
    }
    static SysComSettings settings(RTS_UI32 baud, RTS_UI8 parity, RTS_UI8 stop)
    {
        SysComSettings s{};
        s.sPort = 3;
        s.ulBaudrate = baud;
        s.byParity = parity;
        s.byStopBits = stop;
        return s;
    }
    rtstest::TempDir dir;
    int master = -1, slave = -1;
    std::string slaveName;
};

TEST_F(Com, PortZeroIsRefusedThroughTheTwin)
{
    start();
    RTS_RESULT r = 99;
    syscomopen_struct o{0, &r, nullptr};
    syscomopen(&o);
    EXPECT_EQ(o.SysComOpen, RTS_INVALID_HANDLE);
    EXPECT_EQ(r, (RTS_RESULT)ERR_PARAMETER);
}

TEST_F(Com, SettingsReadBackThroughTheTwinsAndBytesTravelBothWays)
{
    start();
    SysComSettings s = settings(9600, SYS_ODDPARITY, SYS_TWOSTOPBITS);
    SysComSettingsEx ex{};
    ex.byByteSize = 8;
    RTS_RESULT r = 99;
    syscomopen2_struct o{&s, &ex, &r, nullptr};
    syscomopen2(&o);
    ASSERT_EQ(r, (RTS_RESULT)ERR_OK);
    RTS_HANDLE h = o.SysComOpen2;
    ASSERT_NE(h, RTS_INVALID_HANDLE);

    SysComSettings back{};
    SysComSettingsEx backEx{};
    syscomgetsettings_struct g{h, &back, &backEx, 99};
    syscomgetsettings(&g);
    EXPECT_EQ(g.SysComGetSettings, (RTS_RESULT)ERR_OK);
    EXPECT_EQ(back.ulBaudrate, 9600u);
    EXPECT_EQ(back.byParity, SYS_ODDPARITY);
    EXPECT_EQ(back.byStopBits, SYS_TWOSTOPBITS);
    EXPECT_EQ(backEx.byByteSize, 8);
    EXPECT_EQ(back.sPort, 0) << "port, time-out and buffer size come back 0";

    RTS_UI8 buf[16] = {};
    EXPECT_EQ(SysComRead(h, buf, sizeof buf, 0, &r), 0u) << "nothing there yet";
    EXPECT_EQ(r, (RTS_RESULT)ERR_OK);

    const RTS_UI8 out[] = {0x00, 0x11, 0x0D, 0x0A, 0xFF};
    syscomwrite_struct w{h, const_cast<RTS_UI8 *>(out), sizeof out, 0, &r, 0};
    syscomwrite(&w);
    EXPECT_EQ(w.SysComWrite, sizeof out);
    EXPECT_EQ(r, (RTS_RESULT)ERR_OK);
    usleep(20000);
    EXPECT_EQ(read(master, buf, sizeof buf), (ssize_t)sizeof out);
    EXPECT_EQ(0, memcmp(buf, out, sizeof out)) << "raw line: bytes pass unchanged";

    const char in[] = "\x03\r\nback";
    ASSERT_EQ(write(master, in, 7), 7);
    usleep(20000);
    syscomread_struct rd{h, buf, sizeof buf, 0, &r, 0};
    syscomread(&rd);
    EXPECT_EQ(rd.SysComRead, 7u);
    EXPECT_EQ(0, memcmp(buf, in, 7));

    syscomsettimeout_struct t{h, 100, 0};
    syscomsettimeout(&t);
    EXPECT_EQ(t.SysComSetTimeout, (RTS_RESULT)ERR_NOTIMPLEMENTED);
    syscompurge_struct p{h, 99};
    syscompurge(&p);
    EXPECT_EQ(p.SysComPurge, (RTS_RESULT)ERR_OK);
    syscomclose_struct c{h, 99};
    syscomclose(&c);
    EXPECT_EQ(c.SysComClose, (RTS_RESULT)ERR_OK);
}

struct RefusedCase
{
    const char *name;
    RTS_UI32 baud;
    RTS_UI8 parity;
    RTS_UI8 stop;
    RTS_UI8 byteSize;
};

const RefusedCase kRefused[] = {
    {"baud_14400", 14400, SYS_NOPARITY, SYS_ONESTOPBIT, 8},
    {"one_and_half_stop_bits", 9600, SYS_NOPARITY, SYS_ONE5STOPBITS, 8},
    {"stop_bits_0", 9600, SYS_NOPARITY, 0, 8},
    {"parity_3", 9600, 3, SYS_ONESTOPBIT, 8},
    {"byte_size_4", 9600, SYS_NOPARITY, SYS_ONESTOPBIT, 4},
    {"byte_size_9", 9600, SYS_NOPARITY, SYS_ONESTOPBIT, 9},
};

class ComRefused : public Com, public ::testing::WithParamInterface<RefusedCase>
{
};

TEST_P(ComRefused, Answers2AndKeepsTheOldSettings)
{
    start();
    RTS_RESULT r = 99;
    SysComSettings s = settings(19200, SYS_EVENPARITY, SYS_ONESTOPBIT);
    SysComSettingsEx ex{};
    ex.byByteSize = 7;
    RTS_HANDLE h = SysComOpen2(&s, &ex, &r);
    ASSERT_EQ(r, (RTS_RESULT)ERR_OK);

    const RefusedCase &c = GetParam();
    SysComSettings bad = settings(c.baud, c.parity, c.stop);
    SysComSettingsEx badEx{};
    badEx.byByteSize = c.byteSize;
    EXPECT_EQ(SysComSetSettings(h, &bad, &badEx), (RTS_RESULT)ERR_PARAMETER);
    SysComSettings back{};
    SysComSettingsEx backEx{};
    ASSERT_EQ(SysComGetSettings(h, &back, &backEx), (RTS_RESULT)ERR_OK);
    EXPECT_EQ(back.ulBaudrate, 19200u);
    EXPECT_EQ(back.byParity, SYS_EVENPARITY);
    EXPECT_EQ(back.byStopBits, SYS_ONESTOPBIT);
    EXPECT_EQ(backEx.byByteSize, 7);
    EXPECT_EQ(SysComClose(h), (RTS_RESULT)ERR_OK);

    // Open2 with the refused settings closes the port again.
    EXPECT_EQ(SysComOpen2(&bad, &badEx, &r), RTS_INVALID_HANDLE);
    EXPECT_EQ(r, (RTS_RESULT)ERR_PARAMETER);
}
INSTANTIATE_TEST_SUITE_P(Rows, ComRefused, ::testing::ValuesIn(kRefused),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(Com, PortsWithoutTheirOwnKeyUseThePrefixWithTheNumberLessOne)
{
    ASSERT_EQ(symlink(slaveName.c_str(), dir.file("tty3").c_str()), 0);
    start();
    RTS_RESULT r = 99;
    RTS_HANDLE h = SysComOpen(4, &r);
    ASSERT_EQ(r, (RTS_RESULT)ERR_OK);
    const RTS_UI8 one = 0x5A;
    EXPECT_EQ(SysComWrite(h, &one, 1, 0, &r), 1u);
    usleep(20000);
    RTS_UI8 got = 0;
    EXPECT_EQ(read(master, &got, 1), 1);
    EXPECT_EQ(got, 0x5A);
    SysComClose(h);
    EXPECT_EQ(SysComOpen(5, &r), RTS_INVALID_HANDLE) << "no device tty4";
    EXPECT_EQ(r, (RTS_RESULT)ERR_FAILED);
}

TEST_F(Com, ExclusiveAccessRefusesASecondOpenUntilTheFirstCloses)
{
    start("Linux.ExclusiveAccess=1\n");
    RTS_RESULT r = 99;
    RTS_HANDLE h = SysComOpen(3, &r);
    ASSERT_EQ(r, (RTS_RESULT)ERR_OK);
    EXPECT_EQ(SysComOpen(3, &r), RTS_INVALID_HANDLE);
    EXPECT_EQ(r, (RTS_RESULT)ERR_FAILED);
    EXPECT_EQ(SysComClose(h), (RTS_RESULT)ERR_OK);
    h = SysComOpen(3, &r);
    EXPECT_EQ(r, (RTS_RESULT)ERR_OK);
    EXPECT_EQ(SysComClose(h), (RTS_RESULT)ERR_OK);
}

TEST_F(Com, WithoutExclusiveAccessTwoOpensShareTheDevice)
{
    start();
    RTS_RESULT r = 99;
    RTS_HANDLE h = SysComOpen(3, &r);
    RTS_HANDLE h2 = SysComOpen(3, &r);
    EXPECT_EQ(r, (RTS_RESULT)ERR_OK);
    SysComClose(h2);
    SysComClose(h);
}

} // namespace
