/* SysSocketLinux.h: what tests replace in the adapter part of the socket half: the interface
   list, the address and route ioctls, and the routing table and resolver files, so no test
   reads or changes the host's network setup. */
#ifndef SYSSOCKETLINUX_H
#define SYSSOCKETLINUX_H

struct ifaddrs;

#ifdef __cplusplus
extern "C" {
#endif

typedef struct tagSysSocketOsCalls
{
    int (*pfGetIfAddrs)(struct ifaddrs **ppList);
    void (*pfFreeIfAddrs)(struct ifaddrs *pList);
    /* SIOCGIFADDR, SIOCSIFADDR, SIOCGIFNETMASK, SIOCSIFNETMASK, SIOCADDRT, SIOCDELRT: 0, or -1 */
    int (*pfIoctl)(int fd, unsigned long ulRequest, void *pArg);
} SysSocketOsCalls;

/* Installs a table (null: the kernel's); answers the previous one. */
const SysSocketOsCalls *SysSockOsSetCalls(const SysSocketOsCalls *pCalls);
/* Null for "/proc/net/route"; copied. */
void SysSockOsSetRoutePath(const char *pszPath);
/* Null for "/etc/resolv.conf"; copied. */
void SysSockOsSetResolverPath(const char *pszPath);

#ifdef __cplusplus
}
#endif

#endif /* SYSSOCKETLINUX_H */
