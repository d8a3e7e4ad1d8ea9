/* SysSocketAdapterLinux.c: the adapter list refreshed from the kernel's interface list, the
 * default gateway from the routing table, the name servers from the resolver configuration,
 * and the address, net mask and default route changes by ioctl. */
#define _GNU_SOURCE
#include "SysSocket.h"
#include "SysSocketLinux.h"

#include "CMUtils.h"
#include "CmpEventMgr.h"
#include "SysMem.h"
#include "SysTime.h"

#include <arpa/inet.h>
#include <errno.h>
#include <ifaddrs.h>
#include <linux/if_packet.h>
#include <net/if.h>
#include <net/route.h>
#include <netinet/in.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#define CMP_NAME "SysSocket"
#define LINE_CHARS 256
#define COMM_CYCLE_REFRESH_MS 5000u
/* Deleting default routes stops when the kernel refuses; this bounds a kernel that never does. */
#define MAX_ROUTE_DELETES 64

static int RealIoctl(int fd, unsigned long ulRequest, void *pArg)
{
    return ioctl(fd, ulRequest, pArg);
}

static const SysSocketOsCalls s_kernel = {getifaddrs, freeifaddrs, RealIoctl};
static const SysSocketOsCalls *s_calls = &s_kernel;
static char s_routePath[256] = "/proc/net/route";
static char s_resolverPath[256] = "/etc/resolv.conf";
/* Once per process, not per start. */
static int s_bDuplicateWarned;

static struct
{
    RTS_HANDLE hGetAdditionalAdapterInfo;
    RTS_UI32 ulLastCycleRefresh;
} s_os;

const SysSocketOsCalls *SysSockOsSetCalls(const SysSocketOsCalls *pCalls)
{
    const SysSocketOsCalls *old = s_calls;
    s_calls = pCalls != NULL ? pCalls : &s_kernel;
    return old;
}

static void SetPath(char *pszDest, size_t size, const char *pszPath, const char *pszDefault)
{
    snprintf(pszDest, size, "%s", pszPath != NULL ? pszPath : pszDefault);
}

void SysSockOsSetRoutePath(const char *pszPath)
{
    SetPath(s_routePath, sizeof s_routePath, pszPath, "/proc/net/route");
}

void SysSockOsSetResolverPath(const char *pszPath)
{
    SetPath(s_resolverPath, sizeof s_resolverPath, pszPath, "/etc/resolv.conf");
}

/* ---- bounded line parsing ---- */

/* One line of at most LINE_CHARS characters; the rest of a longer line is dropped. 0 at the end. */
static int ReadLine(FILE *f, char *pszLine)
{
    if (fgets(pszLine, LINE_CHARS + 1, f) == NULL)
        return 0;
    size_t n = strlen(pszLine);
    if (n > 0 && pszLine[n - 1] == '\n') {
        pszLine[n - 1] = '\0';
    } else {
        int c;
        while ((c = fgetc(f)) != EOF && c != '\n')
            ;
    }
    return 1;
}

/* The next blank-separated word, cut to size - 1 characters; null when there is none. */
static const char *NextWord(const char *p, char *pszWord, size_t size)
{
    size_t n = 0;
    while (*p == ' ' || *p == '\t' || *p == '\r')
        p++;
    if (*p == '\0')
        return NULL;
    while (*p != '\0' && *p != ' ' && *p != '\t' && *p != '\r') {
        if (n + 1 < size)
            pszWord[n++] = *p;
        p++;
    }
    pszWord[n] = '\0';
    return p;
}

/* A whole word of hexadecimal digits that fits 32 bits. */
static int ParseHex32(const char *pszWord, RTS_UI32 *pValue)
{
    char *end;
    if (pszWord[0] == '\0' || pszWord[0] == '-' || pszWord[0] == '+')
        return 0;
    errno = 0;
    unsigned long v = strtoul(pszWord, &end, 16);
    if (errno != 0 || *end != '\0' || v > 0xFFFFFFFFul)
        return 0;
    *pValue = (RTS_UI32)v;
    return 1;
}

/* "/proc/net/route": the first default route through this interface with a gateway. */
static void GetDefaultGateway(SOCK_ADAPTER_INFO_INT *p)
{
    char line[LINE_CHARS + 1];
    FILE *f = fopen(s_routePath, "re");
    if (f == NULL)
        return;
    p->Adapter.ui32Flags |= SOCK_ADAPTER_FLAG_GATEWAY_VALID;
    p->Adapter.DefaultGateway.S_un.S_addr = 0;
    if (ReadLine(f, line)) {
        while (ReadLine(f, line)) {
            char name[LINE_CHARS + 1], dest[LINE_CHARS + 1], gw[LINE_CHARS + 1];
            const char *q = NextWord(line, name, sizeof name);
            RTS_UI32 d, g;
            if (q == NULL || (q = NextWord(q, dest, sizeof dest)) == NULL || NextWord(q, gw, sizeof gw) == NULL)
                continue;
            if (!ParseHex32(dest, &d) || !ParseHex32(gw, &g))
                continue;
            if (d == 0 && g != 0 && strcmp(name, p->hOsSpecific) == 0) {
                /* Written as the stored value: already network order here. */
                p->Adapter.DefaultGateway.S_un.S_addr = g;
                break;
            }
        }
    }
    fclose(f);
}

/* "/etc/resolv.conf": the first name server line is the primary, the last later one the secondary. */
static void GetDnsInfo(SOCK_ADAPTER_INFO_INT *p)
{
    char line[LINE_CHARS + 1];
    int first = 1;
    FILE *f = fopen(s_resolverPath, "re");
    if (f == NULL)
        return;
    p->Adapter.ui32Flags |= SOCK_ADAPTER_FLAG_DNS_VALID;
    p->Adapter.PrimaryNameServer.S_un.S_addr = 0;
    p->Adapter.SecondaryNameServer.S_un.S_addr = 0;
    while (ReadLine(f, line)) {
        char w1[LINE_CHARS + 1], w2[LINE_CHARS + 1];
        struct in_addr a;
        const char *q = NextWord(line, w1, sizeof w1);
        if (q == NULL || NextWord(q, w2, sizeof w2) == NULL)
            continue;
        if (strcmp(w1, "nameserver") != 0)
            continue; /* "search" and "domain" name a suffix, which this platform does not keep */
        if (inet_pton(AF_INET, w2, &a) == 1) {
            if (first)
                p->Adapter.PrimaryNameServer.S_un.S_addr = a.s_addr;
            else
                p->Adapter.SecondaryNameServer.S_un.S_addr = a.s_addr;
        }
        first = 0;
    }
    fclose(f);
}

/* ---- refresh ---- */

static SOCK_ADAPTER_INFO_INT *FindBlock(const char *pszName)
{
    for (SOCK_ADAPTER_INFO_INT *p = SysSockGetAdapterListInternal(); p != NULL; p = p->pNext)
        if (p->hOsSpecific != NULL && strcmp(p->hOsSpecific, pszName) == 0)
            return p;
    return NULL;
}

static int HasIpv4Entry(struct ifaddrs *pList, const char *pszName)
{
    for (struct ifaddrs *e = pList; e != NULL; e = e->ifa_next)
        if (e->ifa_addr != NULL && e->ifa_addr->sa_family == AF_INET && e->ifa_name != NULL &&
            strcmp(e->ifa_name, pszName) == 0)
            return 1;
    return 0;
}

static SOCK_ADAPTER_INFO_INT *NewBlock(const struct ifaddrs *e)
{
    RTS_RESULT r;
    SOCK_ADAPTER_INFO_INT *p = SysSockGetAdapterInfoBlockInternal(&r);
    if (p == NULL)
        return NULL;
    size_t len = strlen(e->ifa_name);
    p->hOsSpecific = (char *)SysMemAllocData(CMP_NAME, len + 1, &r);
    if (p->hOsSpecific == NULL) {
        SysMemFreeData(CMP_NAME, p);
        return NULL;
    }
    memcpy(p->hOsSpecific, e->ifa_name, len + 1);
    p->Adapter.pwszName = (RTS_WCHAR *)SysMemAllocData(CMP_NAME, 256 * sizeof(RTS_WCHAR), &r);
    if (p->Adapter.pwszName != NULL)
        CMUtlStrToW(e->ifa_name, p->Adapter.pwszName, 256);
    if (e->ifa_flags & IFF_LOOPBACK)
        p->Adapter.ui16Type = SOCK_ADAPTER_TYPE_LOOPBACK;
    else if (e->ifa_flags & IFF_POINTOPOINT)
        p->Adapter.ui16Type = SOCK_ADAPTER_TYPE_PPP;
    else if (strncmp(e->ifa_name, "wlan", 4) == 0)
        p->Adapter.ui16Type = SOCK_ADAPTER_TYPE_WIRELESS;
    else
        p->Adapter.ui16Type = SOCK_ADAPTER_TYPE_ETHERNET;
    if (strchr(e->ifa_name, ':') != NULL || strchr(e->ifa_name, '.') != NULL)
        p->Adapter.ui32Flags |= SOCK_ADAPTER_FLAG_VIRTUAL;
    return p;
}

static RTS_UI32 AddressOf(const struct sockaddr *a)
{
    struct sockaddr_in in;
    memcpy(&in, a, sizeof in);
    return in.sin_addr.s_addr;
}

static void TakeIpv4(SOCK_ADAPTER_INFO_INT *p, const struct ifaddrs *e)
{
    if (p->ui32InternalFlags & SOCK_ADAPTER_INT_HAS_IPV4) {
        if (!s_bDuplicateWarned) {
            s_bDuplicateWarned = 1;
            LogAdd(NULL, CMPID_SysSocket, LOG_WARNING, ERR_OK, 2, "Duplicate IP detected. Skipping second one.");
        }
    } else {
        p->Adapter.IpAddr.S_un.S_addr = AddressOf(e->ifa_addr);
        p->ui32InternalFlags |= SOCK_ADAPTER_INT_HAS_IPV4;
        if (e->ifa_netmask != NULL)
            p->Adapter.NetMask.S_un.S_addr = AddressOf(e->ifa_netmask);
    }
    GetDnsInfo(p);
    if (!RTS_HANDLE_IS_BAD(s_os.hGetAdditionalAdapterInfo)) {
        EVTPARAM_SysSocket_GetAdditionalAdapterInfo ev;
        ev.pAdapter = &p->Adapter;
        EventPost2(s_os.hGetAdditionalAdapterInfo, EVTPARAMID_SysSocket_GetAdditionalAdapterInfo,
                   EVTVERSION_SysSocket, &ev);
    }
}

static RTS_RESULT UpdateNetworkAdapterInfoLocked(void)
{
    struct ifaddrs *list = NULL;
    if (!SysSockAdapterListExists())
        return ERR_NOTINITIALIZED;
    if (s_calls->pfGetIfAddrs(&list) != 0)
        return ERR_FAILED;
    for (SOCK_ADAPTER_INFO_INT *p = SysSockGetAdapterListInternal(); p != NULL; p = p->pNext) {
        p->ui32InternalFlags |= SOCK_ADAPTER_INT_NOT_SEEN;
        p->ui32InternalFlags &= ~SOCK_ADAPTER_INT_HAS_IPV4;
    }
    for (struct ifaddrs *e = list; e != NULL; e = e->ifa_next) {
        if (e->ifa_name == NULL || strncmp(e->ifa_name, "can", 3) == 0 || strncmp(e->ifa_name, "vcan", 4) == 0 ||
            e->ifa_addr == NULL)
            continue;
        int family = e->ifa_addr->sa_family;
        if (family != AF_PACKET && family != AF_INET)
            continue;
        int isNew = 0;
        SOCK_ADAPTER_INFO_INT *p = FindBlock(e->ifa_name);
        if (p == NULL) {
            p = NewBlock(e);
            if (p == NULL)
                continue;
            isNew = 1;
        }
        if (family == AF_PACKET) {
            struct sockaddr_ll ll;
            memcpy(&ll, e->ifa_addr, sizeof ll);
            memcpy(p->Adapter.aui8Mac, ll.sll_addr, ll.sll_halen < 6 ? ll.sll_halen : 6);
        }
        if (e->ifa_flags & IFF_UP)
            p->Adapter.ui32Flags &= ~SOCK_ADAPTER_FLAG_DISABLED;
        else
            p->Adapter.ui32Flags |= SOCK_ADAPTER_FLAG_DISABLED;
        if (family == AF_INET) {
            TakeIpv4(p, e);
        } else if (!HasIpv4Entry(list, e->ifa_name)) {
            p->Adapter.IpAddr.S_un.S_addr = 0;
            p->Adapter.NetMask.S_un.S_addr = 0;
            p->Adapter.ui32Flags |= SOCK_ADAPTER_FLAG_DISABLED;
        }
        GetDefaultGateway(p);
        if (isNew) {
            /* The address flag stays: a second address in this same pass is a duplicate. */
            p->ui32InternalFlags |= SOCK_ADAPTER_INT_OWNS_TEXTS | SOCK_ADAPTER_INT_OWNS_OSNAME;
            SysSockAppendAdapterInfoBlockInternal(p);
        }
        p->Adapter.ui32Flags |= SOCK_ADAPTER_FLAG_PRESENT;
        p->ui32InternalFlags &= ~SOCK_ADAPTER_INT_NOT_SEEN;
    }
    for (SOCK_ADAPTER_INFO_INT *p = SysSockGetAdapterListInternal(); p != NULL; p = p->pNext) {
        if (p->ui32InternalFlags & SOCK_ADAPTER_INT_NOT_SEEN) {
            p->Adapter.ui32Flags &= ~SOCK_ADAPTER_FLAG_PRESENT;
            p->ui32InternalFlags &= ~SOCK_ADAPTER_INT_NOT_SEEN;
        }
    }
    s_calls->pfFreeIfAddrs(list);
    return ERR_OK;
}

/* Readers in other threads see a record either before or after a refresh, never half of one. */
static RTS_RESULT UpdateNetworkAdapterInfo(void)
{
    SysSockAdapterListEnterInternal();
    RTS_RESULT r = UpdateNetworkAdapterInfoLocked();
    SysSockAdapterListLeaveInternal();
    return r;
}

/* Callers of the enumeration do not refresh: the hooks do. */
RTS_RESULT SysSockOSUpdateNetworkAdapterInfo(void)
{
    return ERR_OK;
}

void SysSockOSAdapterReset(void)
{
    s_os.hGetAdditionalAdapterInfo = RTS_INVALID_HANDLE;
    s_os.ulLastCycleRefresh = 0;
}

void SysSockOSAdapterHook(RTS_UI32 ulHook)
{
    RTS_RESULT r;
    switch (ulHook) {
    case CH_INIT2:
        s_os.hGetAdditionalAdapterInfo = EventCreate(EVT_SysSocket_GetAdditionalAdapterInfo, CMPID_SysSocket, &r);
        if (r != ERR_OK)
            s_os.hGetAdditionalAdapterInfo = RTS_INVALID_HANDLE;
        UpdateNetworkAdapterInfo();
        s_os.ulLastCycleRefresh = SysTimeGetMs();
        break;
    case CH_INIT_SYSTEM_TASKS:
        UpdateNetworkAdapterInfo();
        break;
    case CH_COMM_CYCLE: {
        RTS_UI32 now = SysTimeGetMs();
        if (now - s_os.ulLastCycleRefresh >= COMM_CYCLE_REFRESH_MS) {
            s_os.ulLastCycleRefresh = now;
            UpdateNetworkAdapterInfo();
        }
        break;
    }
    case CH_EXIT2:
        if (!RTS_HANDLE_IS_BAD(s_os.hGetAdditionalAdapterInfo))
            EventDelete(s_os.hGetAdditionalAdapterInfo);
        s_os.hGetAdditionalAdapterInfo = RTS_INVALID_HANDLE;
        break;
    default:
        break;
    }
}

/* ---- address, net mask and default route ---- */

/* The 8-bit interface name; 0 when longer than the kernel takes. */
static int OsName(const RTS_WCHAR *pwszName, char *pszName)
{
    if (CMUtlwstrlen(pwszName) > IFNAMSIZ - 1)
        return 0;
    CMUtlWToStr(pwszName, pszName, IFNAMSIZ);
    return 1;
}

static void SetInet(struct sockaddr *a, RTS_UI32 ulAddr)
{
    struct sockaddr_in in;
    memset(&in, 0, sizeof in);
    in.sin_family = AF_INET;
    in.sin_addr.s_addr = ulAddr;
    memcpy(a, &in, sizeof in);
}

RTS_RESULT SysSockOSSetIpAddressAndNetMask(RTS_WCHAR *pwszAdapterName, INADDR *pIpAddr, INADDR *pNetMask)
{
    char name[IFNAMSIZ];
    struct ifreq req;
    struct sockaddr old;
    if (pwszAdapterName == NULL || pIpAddr == NULL || pNetMask == NULL)
        return ERR_PARAMETER;
    if (!OsName(pwszAdapterName, name))
        return ERR_NO_OBJECT;
    int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return ERR_FAILED;
    memset(&req, 0, sizeof req);
    memcpy(req.ifr_name, name, sizeof req.ifr_name);
    int haveOld = s_calls->pfIoctl(fd, SIOCGIFADDR, &req) == 0;
    old = req.ifr_addr;
    RTS_RESULT r = ERR_OK;
    SetInet(&req.ifr_addr, pIpAddr->S_un.S_addr);
    if (s_calls->pfIoctl(fd, SIOCSIFADDR, &req) != 0) {
        r = ERR_FAILED;
    } else if (pIpAddr->S_un.S_addr != 0) {
        SetInet(&req.ifr_netmask, pNetMask->S_un.S_addr);
        if (s_calls->pfIoctl(fd, SIOCSIFNETMASK, &req) != 0) {
            r = ERR_FAILED;
            if (haveOld) {
                req.ifr_addr = old;
                s_calls->pfIoctl(fd, SIOCSIFADDR, &req);
            }
        }
    }
    close(fd);
    return r;
}

RTS_RESULT SysSockOSSetDefaultGateway(RTS_WCHAR *pwszAdapterName, INADDR *pGatewayAddr)
{
    char name[IFNAMSIZ];
    struct rtentry rt;
    if (pwszAdapterName == NULL || pGatewayAddr == NULL)
        return ERR_PARAMETER;
    if (!OsName(pwszAdapterName, name))
        return ERR_NO_OBJECT;
    int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return ERR_FAILED;
    memset(&rt, 0, sizeof rt);
    SetInet(&rt.rt_dst, 0);
    SetInet(&rt.rt_gateway, 0);
    SetInet(&rt.rt_genmask, 0);
    rt.rt_flags = RTF_UP | RTF_GATEWAY;
    rt.rt_dev = name;
    for (int i = 0; i < MAX_ROUTE_DELETES && s_calls->pfIoctl(fd, SIOCDELRT, &rt) == 0; i++)
        ;
    RTS_RESULT r = ERR_OK;
    if (pGatewayAddr->S_un.S_addr != 0) {
        SetInet(&rt.rt_gateway, pGatewayAddr->S_un.S_addr);
        if (s_calls->pfIoctl(fd, SIOCADDRT, &rt) != 0)
            r = ERR_FAILED;
    }
    close(fd);
    return r;
}

/* ---- the older operations keyed by interface name or address text ---- */

static RTS_RESULT CheckByName(const char *pszName)
{
    RTS_WCHAR w[IFNAMSIZ];
    CMUtlStrToW(pszName, w, IFNAMSIZ);
    return SysSockCheckAdapterForIpChangeEnable(w);
}

/* The interface whose IPv4 address reads as the text; 0 when none. */
static int FindByAddress(const char *pszIPAddress, char *pszName)
{
    struct ifaddrs *list = NULL;
    int found = 0;
    if (s_calls->pfGetIfAddrs(&list) != 0)
        return 0;
    for (struct ifaddrs *e = list; e != NULL && !found; e = e->ifa_next) {
        char text[INET_ADDRSTRLEN];
        struct in_addr a;
        if (e->ifa_addr == NULL || e->ifa_addr->sa_family != AF_INET || e->ifa_name == NULL ||
            strlen(e->ifa_name) >= IFNAMSIZ)
            continue;
        a.s_addr = AddressOf(e->ifa_addr);
        inet_ntop(AF_INET, &a, text, sizeof text);
        if (strcmp(text, pszIPAddress) == 0) {
            strcpy(pszName, e->ifa_name);
            found = 1;
        }
    }
    s_calls->pfFreeIfAddrs(list);
    return found;
}

static RTS_RESULT IfreqCall(const char *pszName, unsigned long ulRequest, struct ifreq *pReq)
{
    int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return ERR_FAILED;
    memcpy(pReq->ifr_name, pszName, IFNAMSIZ);
    RTS_RESULT r = s_calls->pfIoctl(fd, ulRequest, pReq) == 0 ? ERR_OK : ERR_FAILED;
    close(fd);
    return r;
}

RTS_RESULT SysSockSetIPAddress(char *pszCard, char *pszIPAddress)
{
    struct in_addr a;
    struct ifreq req;
    char name[IFNAMSIZ];
    if (pszCard == NULL || pszIPAddress == NULL || strlen(pszCard) >= IFNAMSIZ)
        return ERR_PARAMETER;
    RTS_RESULT r = CheckByName(pszCard);
    if (r != ERR_OK)
        return r;
    /* An unparsable text would set 255.255.255.255. */
    if (inet_pton(AF_INET, pszIPAddress, &a) != 1)
        return ERR_PARAMETER;
    memset(&req, 0, sizeof req);
    memset(name, 0, sizeof name);
    strcpy(name, pszCard);
    SetInet(&req.ifr_addr, a.s_addr);
    return IfreqCall(name, SIOCSIFADDR, &req);
}

RTS_RESULT SysSockSetSubnetMask(char *pszIPAddress, char *pszSubnetMask)
{
    struct in_addr m;
    struct ifreq req;
    char name[IFNAMSIZ];
    if (pszIPAddress == NULL || pszSubnetMask == NULL)
        return ERR_PARAMETER;
    memset(name, 0, sizeof name);
    if (!FindByAddress(pszIPAddress, name))
        return ERR_FAILED;
    RTS_RESULT r = CheckByName(name);
    if (r != ERR_OK)
        return r;
    if (inet_pton(AF_INET, pszSubnetMask, &m) != 1)
        return ERR_PARAMETER;
    memset(&req, 0, sizeof req);
    SetInet(&req.ifr_netmask, m.s_addr);
    return IfreqCall(name, SIOCSIFNETMASK, &req);
}

RTS_RESULT SysSockGetSubnetMask(char *pszIPAddress, char *pszSubnetMask, int iMaxSubnetMask)
{
    struct ifreq req;
    char name[IFNAMSIZ], text[INET_ADDRSTRLEN];
    struct in_addr m;
    if (pszIPAddress == NULL || pszSubnetMask == NULL || iMaxSubnetMask <= 0)
        return ERR_PARAMETER;
    memset(name, 0, sizeof name);
    if (!FindByAddress(pszIPAddress, name))
        return ERR_FAILED;
    memset(&req, 0, sizeof req);
    if (IfreqCall(name, SIOCGIFNETMASK, &req) != ERR_OK)
        return ERR_FAILED;
    m.s_addr = AddressOf(&req.ifr_netmask);
    inet_ntop(AF_INET, &m, text, sizeof text);
    strncpy(pszSubnetMask, text, (size_t)iMaxSubnetMask);
    return ERR_OK;
}
