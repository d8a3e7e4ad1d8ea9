/* SysComLinux.c: serial ports as raw termios lines on device files; the handle is the
 * descriptor. */
#define _GNU_SOURCE
#include "SysCom.h"
#include "SysComLinux.h"

#include "CmpSettings.h"

#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <string.h>
#include <sys/file.h>
#include <termios.h>
#include <unistd.h>

static int s_bExclusive;

static const SysComOsCalls s_libc = {tcgetattr, tcsetattr};
static const SysComOsCalls *s_os = &s_libc;

const SysComOsCalls *SysComOsSetCalls(const SysComOsCalls *pCalls)
{
    const SysComOsCalls *old = s_os;
    s_os = pCalls != NULL ? pCalls : &s_libc;
    return old;
}

static const struct {
    RTS_UI32 rate;
    speed_t speed;
} s_rates[] = {
    {50, B50}, {75, B75}, {110, B110}, {134, B134}, {150, B150}, {200, B200}, {300, B300}, {600, B600},
    {1200, B1200}, {1800, B1800}, {2400, B2400}, {4800, B4800}, {9600, B9600}, {19200, B19200},
    {38400, B38400}, {57600, B57600}, {115200, B115200}, {230400, B230400}, {460800, B460800},
    {500000, B500000}, {576000, B576000}, {921600, B921600}, {1000000, B1000000}, {1152000, B1152000},
    {1500000, B1500000}, {2000000, B2000000}, {2500000, B2500000}, {3000000, B3000000}, {3500000, B3500000},
    {4000000, B4000000},
};

static void SetResult(RTS_RESULT *pResult, RTS_RESULT r)
{
    if (pResult != NULL)
        *pResult = r;
}

static int Fd(RTS_HANDLE h)
{
    return (int)(RTS_INTPTR)h;
}

RTS_HANDLE SysComOpen(RTS_I16 sPort, RTS_RESULT *pResult)
{
    char key[40], device[80];
    RTS_I32 len = (RTS_I32)sizeof device;
    if (sPort <= 0) {
        SetResult(pResult, ERR_PARAMETER);
        return RTS_INVALID_HANDLE;
    }
    snprintf(key, sizeof key, "%s.%hd", "Linux.Devicefile", sPort);
    device[0] = '\0';
    SettgGetStringValue("SysCom", key, device, &len, "", 0);
    if (device[0] == '\0') {
        char prefix[80];
        len = (RTS_I32)sizeof prefix;
        prefix[0] = '\0';
        SettgGetStringValue("SysCom", "Linux.Devicefile", prefix, &len, "/dev/ttyS", 0);
        int n = snprintf(device, sizeof device, "%s%d", prefix, sPort - 1);
        if (n < 0 || (size_t)n >= sizeof device) {
            SetResult(pResult, ERR_FAILED);
            return RTS_INVALID_HANDLE;
        }
    }
    int fd = open(device, O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        SetResult(pResult, ERR_FAILED);
        return RTS_INVALID_HANDLE;
    }
    if (s_bExclusive && flock(fd, LOCK_EX | LOCK_NB) != 0) {
        close(fd);
        SetResult(pResult, ERR_FAILED);
        return RTS_INVALID_HANDLE;
    }
    SetResult(pResult, ERR_OK);
    return (RTS_HANDLE)(RTS_INTPTR)fd;
}

RTS_HANDLE SysComOpen2(SysComSettings *pSettings, SysComSettingsEx *pSettingsEx, RTS_RESULT *pResult)
{
    RTS_RESULT r;
    if (pSettings == NULL) {
        SetResult(pResult, ERR_PARAMETER);
        return RTS_INVALID_HANDLE;
    }
    RTS_HANDLE h = SysComOpen(pSettings->sPort, &r);
    if (h == RTS_INVALID_HANDLE) {
        SetResult(pResult, r);
        return h;
    }
    r = SysComSetSettings(h, pSettings, pSettingsEx);
    if (r != ERR_OK) {
        SysComClose(h);
        SetResult(pResult, r);
        return RTS_INVALID_HANDLE;
    }
    SetResult(pResult, ERR_OK);
    return h;
}

RTS_RESULT SysComSetSettings(RTS_HANDLE hCom, SysComSettings *pSettings, SysComSettingsEx *pSettingsEx)
{
    struct termios t;
    size_t i;
    if (pSettings == NULL)
        return ERR_PARAMETER;
    int fd = Fd(hCom);
    if (s_os->pfTcGetAttr(fd, &t) != 0)
        return ERR_FAILED;
    for (i = 0; i < sizeof s_rates / sizeof s_rates[0]; i++)
        if (s_rates[i].rate == pSettings->ulBaudrate)
            break;
    if (i == sizeof s_rates / sizeof s_rates[0])
        return ERR_PARAMETER;
    if (cfsetispeed(&t, s_rates[i].speed) != 0 || cfsetospeed(&t, s_rates[i].speed) != 0)
        return ERR_PARAMETER;
    cfmakeraw(&t);
    switch (pSettings->byStopBits) {
    case SYS_ONESTOPBIT:
        t.c_cflag &= ~(tcflag_t)CSTOPB;
        break;
    case SYS_TWOSTOPBITS:
        t.c_cflag |= CSTOPB;
        break;
    default:
        return ERR_PARAMETER;
    }
    switch (pSettings->byParity) {
    case SYS_NOPARITY:
        t.c_cflag &= ~(tcflag_t)PARENB;
        break;
    case SYS_ODDPARITY:
        t.c_cflag |= PARENB | PARODD;
        break;
    case SYS_EVENPARITY:
        t.c_cflag |= PARENB;
        t.c_cflag &= ~(tcflag_t)PARODD;
        break;
    default:
        return ERR_PARAMETER;
    }
    if (pSettingsEx != NULL) {
        static const tcflag_t sizes[] = {CS5, CS6, CS7, CS8};
        if (pSettingsEx->byByteSize < 5 || pSettingsEx->byByteSize > 8)
            return ERR_PARAMETER;
        t.c_cflag = (t.c_cflag & ~(tcflag_t)CSIZE) | sizes[pSettingsEx->byByteSize - 5];
        if (pSettingsEx->bOutX)
            t.c_iflag |= IXON;
        else
            t.c_iflag &= ~(tcflag_t)IXON;
        if (pSettingsEx->bInX)
            t.c_iflag |= IXOFF;
        else
            t.c_iflag &= ~(tcflag_t)IXOFF;
        if (pSettingsEx->byRtsControl == 2 || pSettingsEx->bOutxCtsFlow)
            t.c_cflag |= CRTSCTS;
        else
            t.c_cflag &= ~(tcflag_t)CRTSCTS;
    }
    if (s_os->pfTcSetAttr(fd, TCSAFLUSH, &t) != 0)
        return ERR_FAILED;
    if (pSettings->ulTimeout == SYSCOM_BLOCKING) {
        int fl = fcntl(fd, F_GETFL);
        if (fl < 0 || fcntl(fd, F_SETFL, fl & ~O_NONBLOCK) != 0)
            return ERR_FAILED;
    }
    return ERR_OK;
}

RTS_RESULT SysComGetSettings(RTS_HANDLE hCom, SysComSettings *pSettings, SysComSettingsEx *pSettingsEx)
{
    struct termios t;
    if (pSettings == NULL)
        return ERR_PARAMETER;
    if (s_os->pfTcGetAttr(Fd(hCom), &t) != 0)
        return ERR_FAILED;
    memset(pSettings, 0, sizeof *pSettings);
    if (pSettingsEx != NULL)
        memset(pSettingsEx, 0, sizeof *pSettingsEx);
    speed_t sp = cfgetospeed(&t);
    for (size_t i = 0; i < sizeof s_rates / sizeof s_rates[0]; i++)
        if (s_rates[i].speed == sp)
            pSettings->ulBaudrate = s_rates[i].rate;
    pSettings->byStopBits = (t.c_cflag & CSTOPB) ? SYS_TWOSTOPBITS : SYS_ONESTOPBIT;
    pSettings->byParity = !(t.c_cflag & PARENB) ? SYS_NOPARITY : (t.c_cflag & PARODD) ? SYS_ODDPARITY : SYS_EVENPARITY;
    if (pSettingsEx != NULL) {
        switch (t.c_cflag & CSIZE) {
        case CS5: pSettingsEx->byByteSize = 5; break;
        case CS6: pSettingsEx->byByteSize = 6; break;
        case CS7: pSettingsEx->byByteSize = 7; break;
        default: pSettingsEx->byByteSize = 8; break;
        }
        pSettingsEx->bOutX = (t.c_iflag & IXON) != 0;
        pSettingsEx->bInX = (t.c_iflag & IXOFF) != 0;
        pSettingsEx->bOutxCtsFlow = (t.c_cflag & CRTSCTS) != 0;
    }
    return ERR_OK;
}

RTS_RESULT SysComClose(RTS_HANDLE hCom)
{
    int fd = Fd(hCom);
    if (s_bExclusive)
        flock(fd, LOCK_UN);
    return close(fd) == 0 ? ERR_OK : ERR_FAILED;
}

RTS_UI32 SysComRead(RTS_HANDLE hCom, RTS_UI8 *pbyBuffer, RTS_UI32 ulSize, RTS_UI32 ulTimeout, RTS_RESULT *pResult)
{
    (void)ulTimeout;
    ssize_t n = read(Fd(hCom), pbyBuffer, ulSize);
    if (n < 0) {
        SetResult(pResult, (errno == EAGAIN || errno == EINTR) ? ERR_OK : ERR_FAILED);
        return 0;
    }
    SetResult(pResult, ERR_OK);
    return (RTS_UI32)n;
}

RTS_UI32 SysComWrite(RTS_HANDLE hCom, const RTS_UI8 *pbyBuffer, RTS_UI32 ulSize, RTS_UI32 ulTimeout,
                     RTS_RESULT *pResult)
{
    (void)ulTimeout;
    ssize_t n = write(Fd(hCom), pbyBuffer, ulSize);
    if (n < 0) {
        SetResult(pResult, (errno == EAGAIN || errno == EINTR) ? ERR_PENDING : ERR_FAILED);
        return 0;
    }
    SetResult(pResult, ERR_OK);
    return (RTS_UI32)n;
}

RTS_RESULT SysComPurge(RTS_HANDLE hCom)
{
    return tcflush(Fd(hCom), TCIOFLUSH) == 0 ? ERR_OK : ERR_FAILED;
}

RTS_RESULT SysComSetTimeout(RTS_HANDLE hCom, RTS_UI32 ulTimeout)
{
    (void)hCom;
    (void)ulTimeout;
    return ERR_NOTIMPLEMENTED;
}

RTS_RESULT SysComOSInit(INIT_STRUCT *pInit)
{
    (void)pInit;
    s_bExclusive = 0;
    return ERR_OK;
}

RTS_RESULT SysComOSHookFunction(RTS_UI32 ulHook, RTS_UINTPTR ulParam1, RTS_UINTPTR ulParam2)
{
    (void)ulParam1;
    (void)ulParam2;
    RTS_OS_HOOK_REACHED(CMPID_SysCom, ulHook);
    if (ulHook == CH_INIT2) {
        RTS_I32 v = 0;
        SettgGetIntValue("SysCom", "Linux.ExclusiveAccess", &v, 0, 0);
        s_bExclusive = v != 0;
    }
    return ERR_OK;
}
