/* BlkDrvUdpConfig.c: the configured interfaces and the black list, placing an adapter in the
 * table, its masks and its network addresses. */
#include "BlkDrvUdpInternal.h"
#include "CMUtils.h"
#include "CmpSettings.h"

#include <stdio.h>
#include <string.h>

#define UDP_SECTION "CmpBlkDrvUdp"

static void Key(char *pszKey, size_t size, RTS_I32 n, const char *pszName)
{
    snprintf(pszKey, size, "%s.%d.%s", "itf", (int)n, pszName);
}

static int ItfInt(RTS_I32 n, const char *pszName, RTS_I32 def, RTS_I32 *piValue)
{
    char key[64];
    Key(key, sizeof key, n, pszName);
    *piValue = def;
    return SettgGetIntValue(UDP_SECTION, key, piValue, def, 0) == ERR_OK;
}

/* 1 when present (the value may be cut to the buffer). */
static int ItfString(RTS_I32 n, const char *pszName, char *pszValue, RTS_I32 size)
{
    char key[64];
    RTS_I32 len = size;
    RTS_RESULT r;
    Key(key, sizeof key, n, pszName);
    pszValue[0] = '\0';
    r = SettgGetStringValue(UDP_SECTION, key, pszValue, &len, "", 0);
    pszValue[size - 1] = '\0';
    return r == ERR_OK || r == ERR_BUFFERSIZE;
}

/* Dotted IPv4 to host order; 0 when the text is no address. */
static int ParseIp(const char *psz, RTS_UI32 *pul)
{
    unsigned a, b, c, d;
    char rest;
    if (sscanf(psz, "%u.%u.%u.%u%c", &a, &b, &c, &d, &rest) != 4 || a > 255 || b > 255 || c > 255 || d > 255)
        return 0;
    *pul = (RTS_UI32)(a << 24 | b << 16 | c << 8 | d);
    return 1;
}

void FormatIp(RTS_UI32 ulIp, char *psz, size_t size)
{
    snprintf(psz, size, "%u.%u.%u.%u", (unsigned)(ulIp >> 24), (unsigned)(ulIp >> 16 & 0xFF),
             (unsigned)(ulIp >> 8 & 0xFF), (unsigned)(ulIp & 0xFF));
}

/* 0 with the name or the address, 1 invalid, 16 nothing configured at n. */
static RTS_RESULT ReadAdapterNameAndAddress(RTS_I32 n, RTS_WCHAR *pwszName, RTS_UI32 *pulIp, RTS_UI32 *pulMask)
{
    char key[64], text[UDP_NAME_UNITS + 1];
    RTS_I32 len = UDP_NAME_UNITS;
    RTS_RESULT r;
    pwszName[0] = 0;
    Key(key, sizeof key, n, "AdapterNameUnicode");
    r = SettgGetWStringValue(UDP_SECTION, key, pwszName, &len, NULL, 0);
    if (r == ERR_OK || r == ERR_BUFFERSIZE) {
        pwszName[UDP_NAME_UNITS - 1] = 0;
        if (pwszName[0] == 0)
            return ERR_FAILED;
    } else if (ItfString(n, "AdapterName", text, (RTS_I32)sizeof text)) {
        if (text[0] == '\0' || CMUtlStrToW(text, pwszName, UDP_NAME_UNITS) != ERR_OK)
            return ERR_FAILED;
    } else {
        if (!ItfString(n, "ipaddress", text, (RTS_I32)sizeof text))
            return ERR_NO_OBJECT;
        if (!ParseIp(text, pulIp))
            return ERR_FAILED;
    }
    if (pulMask != NULL && ItfString(n, "networkmask", text, (RTS_I32)sizeof text)) {
        RTS_UI32 mask;
        if (ParseIp(text, &mask))
            *pulMask = mask;
        else
            LogAdd(NULL, CMPID_CmpBlkDrvUdp, LOG_ERROR, ERR_FAILED, 4,
                   "Invalid network mask <subnetmask>%s</subnetmask> in configuration of interface "
                   "<interface>%d</interface>",
                   text, (int)n);
    }
    return ERR_OK;
}

void CountConfigs(RTS_I32 iMaxInterfaces)
{
    RTS_I32 n;
    int bPrevious = 0;
    RTS_WCHAR name[UDP_NAME_UNITS];
    g_udp.iHighestConfigIndex = -1;
    g_udp.iNumBlackListed = 0;
    for (n = 0; n < iMaxInterfaces || bPrevious; n++) {
        RTS_UI32 ip = 0;
        RTS_I32 doNotUse = 0;
        RTS_RESULT r = ReadAdapterNameAndAddress(n, name, &ip, NULL);
        bPrevious = r != ERR_NO_OBJECT;
        if (!bPrevious)
            continue;
        g_udp.iHighestConfigIndex = n;
        if (r == ERR_OK && ItfInt(n, "DoNotUse", 0, &doNotUse) && doNotUse != 0)
            g_udp.iNumBlackListed++;
    }
}

void PrefetchInterfaceConfigs(void)
{
    RTS_I32 i, n, v = 0, blackUsed = 0;
    int bAllHosts = 0;
    char text[65];
    (void)SettgGetIntValue(UDP_SECTION, "SendGlobalBroadcast", &v, 0, 0);
    g_udp.bSendGlobalBroadcast = v != 0;
    v = 2;
    (void)SettgGetIntValue(UDP_SECTION, "DefaultPortIndex", &v, 2, 0);
    g_udp.iDefaultPortIndex = v < 0 ? 0 : (v > 3 ? 3 : v);
    v = 2;
    (void)SettgGetIntValue(UDP_SECTION, "BindOption", &v, 2, 0);
    g_udp.iBindOption = v;
    v = 2;
    (void)SettgGetIntValue(UDP_SECTION, "SortOption", &v, 2, 0);
    g_udp.iSortOption = v;

    for (i = 0; i < g_udp.iUdpDevs; i++) {
        ITFCONFIG *c = &g_udp.puddDevices[i].cfg;
        memset(c, 0, sizeof *c);
        c->ulNetMask = UDP_NO_MASK;
        c->iPortIndex = -1;
    }
    for (i = 0; i < g_udp.iNumBlackListed; i++) {
        memset(&g_udp.pBlacklist[i], 0, sizeof g_udp.pBlacklist[i]);
        g_udp.pBlacklist[i].ulNetMask = UDP_NO_MASK;
    }
    g_udp.iNumConfigs = 0;

    for (n = 0; n <= g_udp.iHighestConfigIndex; n++) {
        RTS_I32 doNotUse = 0;
        RTS_RESULT r;
        (void)ItfInt(n, "DoNotUse", 0, &doNotUse);
        if (doNotUse != 0) {
            BLACKLISTCONFIG *b;
            if (blackUsed >= g_udp.iNumBlackListed)
                continue;
            b = &g_udp.pBlacklist[blackUsed];
            r = ReadAdapterNameAndAddress(n, b->wszAdapterName, &b->ulIp, &b->ulNetMask);
            if (r == ERR_FAILED)
                LogAdd(NULL, CMPID_CmpBlkDrvUdp, LOG_ERROR, ERR_FAILED, 2,
                       "Invalid IP address or adapter name in configuration of interface <interface>%d</interface>",
                       (int)n);
            if (r == ERR_OK)
                blackUsed++;
            continue;
        }
        if (g_udp.iNumConfigs >= g_udp.iUdpDevs)
            continue;
        {
            ITFCONFIG *c = &g_udp.puddDevices[g_udp.iNumConfigs].cfg;
            RTS_I32 port = -1;
            r = ReadAdapterNameAndAddress(n, c->wszAdapterName, &c->ulIp, &c->ulNetMask);
            if (r == ERR_FAILED)
                LogAdd(NULL, CMPID_CmpBlkDrvUdp, LOG_ERROR, ERR_FAILED, 2,
                       "Invalid IP address or adapter name in configuration of interface <interface>%d</interface>",
                       (int)n);
            if (r != ERR_OK) {
                memset(c, 0, sizeof *c);
                c->ulNetMask = UDP_NO_MASK;
                c->iPortIndex = -1;
                continue;
            }
            (void)ItfString(n, "name", c->szName, (RTS_I32)sizeof c->szName);
            if (ItfInt(n, "portindex", -1, &port) && (port < 0 || port > 3)) {
                LogAdd(NULL, CMPID_CmpBlkDrvUdp, LOG_ERROR, ERR_FAILED, 5,
                       "Invalid port index <index>%d</index> in configuration file", (int)port);
                port = -1;
            }
            c->iPortIndex = port;
            if (ItfString(n, "PPPRemoteAddress", text, (RTS_I32)sizeof text) && ParseIp(text, &c->ulPPPRemoteAddr)) {
                char ip[16];
                FormatIp(c->ulPPPRemoteAddr, ip, sizeof ip);
                LogAdd(NULL, CMPID_CmpBlkDrvUdp, LOG_INFO, ERR_OK, 9,
                       "PPP remote address set to: <ipaddress>%s</ipaddress>", ip);
            }
            if (c->ulIp == 0 && c->ulNetMask == 0 && c->szName[0] == '\0' && c->wszAdapterName[0] == 0)
                bAllHosts = 1;
            g_udp.iNumConfigs++;
        }
    }
    /* An interface configured as 0.0.0.0/0.0.0.0: adapters matching no configuration use their
       whole address as host part. */
    if (bAllHosts)
        for (i = g_udp.iNumConfigs; i < g_udp.iUdpDevs; i++)
            g_udp.puddDevices[i].cfg.ulNetMask = 0;
}

static int SameName(const RTS_WCHAR *pwszConfigured, const RTS_WCHAR *pwszAdapter)
{
    return pwszAdapter != NULL && pwszConfigured[0] != 0 && CMUtlwstrcmp(pwszConfigured, pwszAdapter) == 0;
}

static int HoldsReplaceableLoopback(const UDPDEVICEDESC *d)
{
    return d->ulIpAddr == UDP_LOOPBACK && d->pAdapterInfo == NULL && d->cfg.ulIp != UDP_LOOPBACK;
}

/* A configured mask stays in force for every later black-list entry and configuration. */
RTS_I32 FindConfigByIpOrName(RTS_UI32 ulIp, RTS_UI32 ulMask, const RTS_WCHAR *pwszName)
{
    RTS_UI32 mask = ulMask;
    RTS_I32 i;
    for (i = 0; i < g_udp.iNumBlackListed; i++) {
        const BLACKLISTCONFIG *b = &g_udp.pBlacklist[i];
        if (b->ulNetMask != UDP_NO_MASK)
            mask = b->ulNetMask;
        if (SameName(b->wszAdapterName, pwszName) ||
            (b->wszAdapterName[0] == 0 && (b->ulIp == (ulIp & mask) || b->ulIp == ulIp)))
            return -1;
    }
    for (i = 0; i < g_udp.iNumConfigs; i++) {
        const UDPDEVICEDESC *d = &g_udp.puddDevices[i];
        if (d->cfg.ulNetMask != UDP_NO_MASK)
            mask = d->cfg.ulNetMask;
        if (SameName(d->cfg.wszAdapterName, pwszName))
            return i;
        if (d->ulIpAddr != 0 && !HoldsReplaceableLoopback(d))
            continue;
        if (d->cfg.wszAdapterName[0] == 0 && (d->cfg.ulIp == (ulIp & mask) || d->cfg.ulIp == ulIp))
            return i;
    }
    for (i = g_udp.iNumConfigs; i < g_udp.iUdpDevs; i++) {
        const UDPDEVICEDESC *d = &g_udp.puddDevices[i];
        if (d->ulIpAddr == 0 || HoldsReplaceableLoopback(d))
            return i;
    }
    return -1;
}

static RTS_UI32 GenericHostMask(RTS_UI32 ulIp)
{
    RTS_UI32 first = ulIp >> 24;
    if (first <= 126)
        return 0x00FFFFFFu;
    if (first == 127)
        return 0x000000FFu;
    if (first <= 191)
        return 0x0000FFFFu;
    return 0x000000FFu;
}

RTS_RESULT SetNetworkMask(UDPDEVICEDESC *pDev)
{
    RTS_UI32 local, h = 0;
    if (pDev->cfg.ulNetMask != UDP_NO_MASK)
        local = ~pDev->cfg.ulNetMask;
    else if (pDev->ulOsNetworkMask == 0xFFFFFFFFu)
        local = GenericHostMask(pDev->ulIpAddr);
    else
        local = ~pDev->ulOsNetworkMask;
    while (h < 32 && (local >> h & 1u))
        h++;
    if (h < 32 && (local >> h) != 0) {
        LogAdd(NULL, CMPID_CmpBlkDrvUdp, LOG_ERROR, ERR_FAILED, 4, "Invalid network mask for interface <name>%s</name>",
               pDev->cfg.szName);
        return ERR_FAILED;
    }
    pDev->ulLocalAddrMask = local;
    pDev->usPortIdxOffset = (RTS_UI16)h;
    pDev->usLocalAddrLen = (RTS_UI16)((h + 9) / 8);
    return ERR_OK;
}

RTS_RESULT CheckPPPRemoteAddress(UDPDEVICEDESC *pDev)
{
    if (pDev->cfg.ulPPPRemoteAddr == 0)
        return pDev->pAdapterInfo != NULL && pDev->pAdapterInfo->ui16Type == SOCK_ADAPTER_TYPE_PPP ? ERR_FAILED
                                                                                                   : ERR_OK;
    if (((pDev->cfg.ulPPPRemoteAddr ^ pDev->ulIpAddr) & ~pDev->ulLocalAddrMask) != 0) {
        LogAdd(NULL, CMPID_CmpBlkDrvUdp, LOG_ERROR, ERR_FAILED, 10,
               "PPPRemoteAddress does not match with IP address and network mask");
        return ERR_FAILED;
    }
    return ERR_OK;
}

void BdUdpCreateNetworkAddress(NETWORKADDRESS *pAddr, RTS_UI32 ulHostPart, RTS_I32 iPortIdx, RTS_UI16 usLen,
                          RTS_UI16 usPortIdxOffset)
{
    RTS_UI64 value = (RTS_UI64)ulHostPart | ((RTS_UI64)(RTS_UI32)(iPortIdx & 3) << usPortIdxOffset);
    RTS_UI16 i;
    memset(pAddr, 0, sizeof *pAddr);
    if (usLen > ROUTER_MAX_NETWORK_ADDRESS)
        usLen = ROUTER_MAX_NETWORK_ADDRESS;
    pAddr->nLength = usLen;
    /* 64 bits wide, so the port index above a 31- or 32-bit host part lands in the first byte */
    for (i = 0; i < usLen; i++)
        pAddr->address[usLen - 1 - i] = (RTS_UI8)(value >> (8 * i));
}
