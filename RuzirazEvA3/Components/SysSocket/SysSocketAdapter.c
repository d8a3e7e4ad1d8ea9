/* SysSocketAdapter.c: the list of network adapters, the settings that allow changing their
 * addresses, the guarded changes with their events, the start-up from the settings and the IEC
 * enumeration. The list is filled by the Linux half's refresh. */
#include "SysSocket.h"

#include "CMUtils.h"
#include "CmpEventMgr.h"
#include "CmpSettings.h"
#include "SysMem.h"
#include "SysSem.h"

#include <stdio.h>
#include <string.h>

#define SECTION "SysSocket"
#define CMP_NAME "SysSocket"
#define NAME_UNITS 257 /* 256 characters and the end */

_Static_assert(sizeof(SOCK_ADAPTER_INFORMATION) == SOCK_ADAPTER_INFORMATION_SIZE, "IEC record layout");
_Static_assert(sizeof(SOCK_ADAPTER_INFORMATION2) == SOCK_ADAPTER_INFORMATION2_SIZE, "IEC record layout");

static struct
{
    int bExists;
    SOCK_ADAPTER_INFO_INT *pHead;
    SOCK_ADAPTER_INFO_INT *pTail;
    RTS_UI32 ui32NextIndex;
    RTS_HANDLE hBeforeSetIpAndMask;
    RTS_HANDLE hAfterSetIpAndMask;
    RTS_HANDLE hBeforeSetGateway;
    RTS_HANDLE hAfterSetGateway;
} s_net;
/* Outside s_net: the reset must not clear a lock that another thread may hold. */
static SYS_SEM_STATIC s_listLock = SYS_SEM_STATIC_INIT;

void SysSockAdapterListEnterInternal(void)
{
    SysSemStaticEnter(&s_listLock);
}

void SysSockAdapterListLeaveInternal(void)
{
    SysSemStaticLeave(&s_listLock);
}

static void SetResult(RTS_RESULT *pResult, RTS_RESULT r)
{
    if (pResult != NULL)
        *pResult = r;
}

void SysSockAdapterReset(void)
{
    memset(&s_net, 0, sizeof s_net);
    s_net.hBeforeSetIpAndMask = s_net.hAfterSetIpAndMask = RTS_INVALID_HANDLE;
    s_net.hBeforeSetGateway = s_net.hAfterSetGateway = RTS_INVALID_HANDLE;
}

static void Key(char *pszKey, size_t size, int n, const char *pszWord)
{
    snprintf(pszKey, size, "%s.%d.%s", "Adapter", n, pszWord);
}

/* The name of settings entry n (NameUnicode first, else Name); 0 when neither exists. */
static int ReadAdapterName(int n, RTS_WCHAR *pwszName)
{
    char key[64], name[NAME_UNITS];
    RTS_I32 len = NAME_UNITS;
    Key(key, sizeof key, n, "NameUnicode");
    RTS_RESULT r = SettgGetWStringValue(SECTION, key, pwszName, &len, NULL, 0);
    if (r == ERR_OK || r == ERR_BUFFERSIZE)
        return 1;
    Key(key, sizeof key, n, "Name");
    len = NAME_UNITS;
    r = SettgGetStringValue(SECTION, key, name, &len, NULL, 0);
    if (r != ERR_OK && r != ERR_BUFFERSIZE)
        return 0;
    CMUtlStrToW(name, pwszName, NAME_UNITS);
    return 1;
}

RTS_RESULT SysSockCheckAdapterForIpChangeEnable(RTS_WCHAR *pwszAdapterName)
{
    RTS_WCHAR name[NAME_UNITS];
    if (pwszAdapterName == NULL)
        return ERR_PARAMETER;
    for (int n = 0; ReadAdapterName(n, name); n++) {
        char key[64];
        RTS_I32 enabled = 0;
        if (CMUtlwstrcmp(name, pwszAdapterName) != 0)
            continue;
        Key(key, sizeof key, n, "EnableSetIpAndMask");
        SettgGetIntValue(SECTION, key, &enabled, 0, 0);
        if (enabled == 1)
            return ERR_OK;
    }
    return ERR_NOT_ALLOWED;
}

static void Post(RTS_HANDLE hEvent, RTS_UI16 usParamId, void *pParameter)
{
    if (!RTS_HANDLE_IS_BAD(hEvent))
        EventPost2(hEvent, usParamId, EVTVERSION_SysSocket, pParameter);
}

/* Settings decide, listeners of the before-event may overrule or carry out the change. */
static RTS_RESULT Decide(RTS_RESULT rListener)
{
    return rListener == ERR_SOCK_SETIP_DONE ? ERR_OK : rListener;
}

RTS_RESULT SysSockSetIpAddressAndNetMask(RTS_WCHAR *pwszAdapterName, INADDR *pIpAddr, INADDR *pNetMask)
{
    EVTPARAM_SysSocket_SetIpAndMask e;
    if (pwszAdapterName == NULL || pIpAddr == NULL || pNetMask == NULL)
        return ERR_PARAMETER;
    e.pwszAdapterName = pwszAdapterName;
    e.pIpAddr = pIpAddr;
    e.pNetMask = pNetMask;
    e.rResult = SysSockCheckAdapterForIpChangeEnable(pwszAdapterName);
    Post(s_net.hBeforeSetIpAndMask, EVTPARAMID_SysSocket_SetIpAndMask, &e);
    if (e.rResult == ERR_OK)
        e.rResult = SysSockOSSetIpAddressAndNetMask(pwszAdapterName, pIpAddr, pNetMask);
    else
        e.rResult = Decide(e.rResult);
    Post(s_net.hAfterSetIpAndMask, EVTPARAMID_SysSocket_SetIpAndMask, &e);
    return e.rResult;
}

RTS_RESULT SysSockSetDefaultGateway(RTS_WCHAR *pwszAdapterName, INADDR *pGatewayAddr)
{
    EVTPARAM_SysSocket_SetGateway e;
    if (pwszAdapterName == NULL || pGatewayAddr == NULL)
        return ERR_PARAMETER;
    e.pwszAdapterName = pwszAdapterName;
    e.pGatewayAddr = pGatewayAddr;
    e.rResult = SysSockCheckAdapterForIpChangeEnable(pwszAdapterName);
    Post(s_net.hBeforeSetGateway, EVTPARAMID_SysSocket_SetGateway, &e);
    if (e.rResult == ERR_OK)
        e.rResult = SysSockOSSetDefaultGateway(pwszAdapterName, pGatewayAddr);
    else
        e.rResult = Decide(e.rResult);
    Post(s_net.hAfterSetGateway, EVTPARAMID_SysSocket_SetGateway, &e);
    return e.rResult;
}

/* ---- the list ---- */

int SysSockAdapterListExists(void)
{
    SysSockAdapterListEnterInternal();
    int bExists = s_net.bExists;
    SysSockAdapterListLeaveInternal();
    return bExists;
}

SOCK_ADAPTER_INFO_INT *SysSockGetAdapterListInternal(void)
{
    SysSockAdapterListEnterInternal();
    SOCK_ADAPTER_INFO_INT *p = s_net.bExists ? s_net.pHead : NULL;
    SysSockAdapterListLeaveInternal();
    return p;
}

static SOCK_ADAPTER_INFO_INT *NewBlockLocked(RTS_RESULT *pResult)
{
    RTS_RESULT r;
    if (!s_net.bExists) {
        SetResult(pResult, ERR_NOTINITIALIZED);
        return NULL;
    }
    if (s_net.ui32NextIndex == 0xFFFFFFFFu) {
        SetResult(pResult, ERR_OVERFLOW);
        return NULL;
    }
    SOCK_ADAPTER_INFO_INT *p = (SOCK_ADAPTER_INFO_INT *)SysMemAllocData(CMP_NAME, sizeof *p, &r);
    if (p == NULL) {
        SetResult(pResult, ERR_NOMEMORY);
        return NULL;
    }
    memset(p, 0, sizeof *p);
    p->Adapter.ui32StructSize = (RTS_UI32)sizeof(SOCK_ADAPTER_INFO);
    p->Adapter.ui32Version = 2;
    p->Adapter.ui32Index = s_net.ui32NextIndex++;
    SetResult(pResult, ERR_OK);
    return p;
}

SOCK_ADAPTER_INFO_INT *SysSockGetAdapterInfoBlockInternal(RTS_RESULT *pResult)
{
    SysSockAdapterListEnterInternal();
    SOCK_ADAPTER_INFO_INT *p = NewBlockLocked(pResult);
    SysSockAdapterListLeaveInternal();
    return p;
}

static RTS_RESULT AppendLocked(SOCK_ADAPTER_INFO_INT *pBlock)
{
    if (pBlock == NULL)
        return ERR_PARAMETER;
    if (!s_net.bExists)
        return ERR_NOTINITIALIZED;
    if (pBlock->Adapter.pwszName != NULL && SysSockCheckAdapterForIpChangeEnable(pBlock->Adapter.pwszName) == ERR_OK)
        pBlock->Adapter.ui32Flags |= SOCK_ADAPTER_FLAG_SETIP_ALLOWED;
    else
        pBlock->Adapter.ui32Flags &= ~SOCK_ADAPTER_FLAG_SETIP_ALLOWED;
    pBlock->pNext = NULL;
    if (s_net.pTail != NULL)
        s_net.pTail->pNext = pBlock;
    else
        s_net.pHead = pBlock;
    s_net.pTail = pBlock;
    return ERR_OK;
}

RTS_RESULT SysSockAppendAdapterInfoBlockInternal(SOCK_ADAPTER_INFO_INT *pBlock)
{
    SysSockAdapterListEnterInternal();
    RTS_RESULT r = AppendLocked(pBlock);
    SysSockAdapterListLeaveInternal();
    return r;
}

static SOCK_ADAPTER_INFO *FirstPresent(SOCK_ADAPTER_INFO_INT *p)
{
    for (; p != NULL; p = p->pNext)
        if (p->Adapter.ui32Flags & SOCK_ADAPTER_FLAG_PRESENT)
            return &p->Adapter;
    return NULL;
}

static SOCK_ADAPTER_INFO *FirstLocked(RTS_RESULT *pResult)
{
    if (!s_net.bExists) {
        SetResult(pResult, ERR_NOTINITIALIZED);
        return NULL;
    }
    SysSockOSUpdateNetworkAdapterInfo();
    SOCK_ADAPTER_INFO *a = FirstPresent(s_net.pHead);
    SetResult(pResult, a != NULL ? ERR_OK : ERR_FAILED);
    return a;
}

/* Only an adapter of this list is found. */
static SOCK_ADAPTER_INFO_INT *BlockOf(const SOCK_ADAPTER_INFO *pAdapter)
{
    SOCK_ADAPTER_INFO_INT *p;
    for (p = s_net.pHead; p != NULL && &p->Adapter != pAdapter; p = p->pNext)
        ;
    return p;
}

static SOCK_ADAPTER_INFO *NextLocked(SOCK_ADAPTER_INFO *pPrevAdapter, RTS_RESULT *pResult)
{
    if (!s_net.bExists) {
        SetResult(pResult, ERR_NOTINITIALIZED);
        return NULL;
    }
    SOCK_ADAPTER_INFO_INT *p = BlockOf(pPrevAdapter);
    if (p == NULL || RTS_HANDLE_IS_BAD((RTS_HANDLE)pPrevAdapter)) {
        SetResult(pResult, ERR_PARAMETER);
        return NULL;
    }
    SOCK_ADAPTER_INFO *a = FirstPresent(p->pNext);
    SetResult(pResult, a != NULL ? ERR_OK : ERR_END_OF_OBJECT);
    return a;
}

SOCK_ADAPTER_INFO *SysSockGetFirstAdapterInfo(RTS_RESULT *pResult)
{
    SysSockAdapterListEnterInternal();
    SOCK_ADAPTER_INFO *a = FirstLocked(pResult);
    SysSockAdapterListLeaveInternal();
    return a;
}

SOCK_ADAPTER_INFO *SysSockGetNextAdapterInfo(SOCK_ADAPTER_INFO *pPrevAdapter, RTS_RESULT *pResult)
{
    SysSockAdapterListEnterInternal();
    SOCK_ADAPTER_INFO *a = NextLocked(pPrevAdapter, pResult);
    SysSockAdapterListLeaveInternal();
    return a;
}

RTS_RESULT SysSockCopyAdapterInfoInternal(const SOCK_ADAPTER_INFO *pAdapter, SOCK_ADAPTER_INFO *pCopy)
{
    RTS_RESULT r = ERR_OK;
    if (pCopy == NULL)
        return ERR_PARAMETER;
    SysSockAdapterListEnterInternal();
    if (!s_net.bExists)
        r = ERR_NOTINITIALIZED;
    else if (pAdapter == NULL || BlockOf(pAdapter) == NULL)
        r = ERR_PARAMETER;
    else
        *pCopy = *pAdapter;
    SysSockAdapterListLeaveInternal();
    return r;
}

/* ---- start-up and shut-down ---- */

/* Empty text is 0.0.0.0; 0 when the text does not parse. */
static int ParseAddress(const char *pszText, INADDR *pAddr)
{
    RTS_UI32 a = 0;
    if (pszText[0] != '\0' && SysSockInetAddr(pszText, &a) != ERR_OK)
        return 0;
    pAddr->S_un.S_addr = a;
    return 1;
}

/* 0 when the key is missing or its address does not parse. */
static int ReadAddress(int n, const char *pszWord, INADDR *pAddr)
{
    char key[64], text[64];
    RTS_I32 len = (RTS_I32)sizeof text;
    Key(key, sizeof key, n, pszWord);
    if (SettgGetStringValue(SECTION, key, text, &len, NULL, 0) != ERR_OK)
        return 0;
    return ParseAddress(text, pAddr);
}

static RTS_HANDLE Create(RTS_UI32 ulEventId)
{
    RTS_RESULT r;
    RTS_HANDLE h = EventCreate(ulEventId, CMPID_SysSocket, &r);
    return r == ERR_OK && !RTS_HANDLE_IS_BAD(h) ? h : RTS_INVALID_HANDLE;
}

void SysSockAdapterInit2(void)
{
    if (SysSockAdapterListExists())
        SysSockAdapterExit2();
    SysSockAdapterListEnterInternal();
    s_net.bExists = 1;
    s_net.ui32NextIndex = 0;
    SysSockAdapterListLeaveInternal();
    SysSockOSUpdateNetworkAdapterInfo();
    RTS_WCHAR name[NAME_UNITS];
    for (int n = 0; ReadAdapterName(n, name); n++) {
        char key[64], text[64];
        RTS_I32 len = (RTS_I32)sizeof text;
        INADDR ip, mask, gw;
        if (name[0] == 0)
            continue;
        Key(key, sizeof key, n, "ipaddress");
        if (SettgGetStringValue(SECTION, key, text, &len, NULL, 0) != ERR_OK)
            continue;
        if (ParseAddress(text, &ip) && ReadAddress(n, "subnetmask", &mask))
            SysSockOSSetIpAddressAndNetMask(name, &ip, &mask);
        if (ReadAddress(n, "gateway", &gw))
            SysSockSetDefaultGateway(name, &gw);
    }
    s_net.hBeforeSetIpAndMask = Create(EVT_SysSocket_BeforeSetIpAndMask);
    s_net.hAfterSetIpAndMask = Create(EVT_SysSocket_AfterSetIpAndMask);
    s_net.hBeforeSetGateway = Create(EVT_SysSocket_BeforeSetGateway);
    s_net.hAfterSetGateway = Create(EVT_SysSocket_AfterSetGateway);
}

static void Delete(RTS_HANDLE *phEvent)
{
    if (!RTS_HANDLE_IS_BAD(*phEvent))
        EventDelete(*phEvent);
    *phEvent = RTS_INVALID_HANDLE;
}

void SysSockAdapterExit2(void)
{
    Delete(&s_net.hBeforeSetIpAndMask);
    Delete(&s_net.hAfterSetIpAndMask);
    Delete(&s_net.hBeforeSetGateway);
    Delete(&s_net.hAfterSetGateway);
    SysSockAdapterListEnterInternal();
    SOCK_ADAPTER_INFO_INT *p = s_net.pHead;
    while (p != NULL) {
        SOCK_ADAPTER_INFO_INT *next = p->pNext;
        if (p->ui32InternalFlags & SOCK_ADAPTER_INT_OWNS_TEXTS) {
            SysMemFreeData(CMP_NAME, p->Adapter.pwszName);
            SysMemFreeData(CMP_NAME, p->Adapter.pwszDescription);
            SysMemFreeData(CMP_NAME, p->Adapter.pwszDNSSuffix);
        }
        if (p->ui32InternalFlags & SOCK_ADAPTER_INT_OWNS_OSNAME)
            SysMemFreeData(CMP_NAME, p->hOsSpecific);
        SysMemFreeData(CMP_NAME, p);
        p = next;
    }
    s_net.pHead = s_net.pTail = NULL;
    s_net.ui32NextIndex = 0;
    s_net.bExists = 0;
    SysSockAdapterListLeaveInternal();
}

/* ---- IEC enumeration: the caller's size picks the record ---- */

static void CopyCommon(SOCK_ADAPTER_INFORMATION *d, const SOCK_ADAPTER_INFO *a)
{
    d->udiIndex = a->ui32Index;
    d->udiReserved = a->ui32Reserved;
    if (a->pwszName != NULL)
        CMUtlwstrcpy(d->wsName, 256, a->pwszName);
    if (a->pwszDescription != NULL)
        CMUtlwstrcpy(d->wsDescription, 256, a->pwszDescription);
    memcpy(d->abyMac, a->aui8Mac, sizeof d->abyMac);
    d->wType = a->ui16Type;
    d->dwFlags = a->ui32Flags;
    d->IpAddr = a->IpAddr;
    d->NetMask = a->NetMask;
    d->DefaultGateway = a->DefaultGateway;
}

static RTS_HANDLE AdapterToIec(int bFirst, RTS_HANDLE hPrev, void *pInfo, RTS_IEC_XWORD *puxiSize,
                               RTS_RESULT *pResult)
{
    RTS_RESULT r;
    if (pInfo == NULL || puxiSize == NULL) {
        SetResult(pResult, ERR_PARAMETER);
        return RTS_INVALID_HANDLE;
    }
    memset(pInfo, 0, (size_t)*puxiSize);
    if (*puxiSize < SOCK_ADAPTER_INFORMATION_SIZE) {
        SetResult(pResult, ERR_BUFFERSIZE);
        return RTS_INVALID_HANDLE;
    }
    *puxiSize = *puxiSize >= SOCK_ADAPTER_INFORMATION2_SIZE ? SOCK_ADAPTER_INFORMATION2_SIZE
                                                            : SOCK_ADAPTER_INFORMATION_SIZE;
    /* The record is copied as one refresh left it. */
    SysSockAdapterListEnterInternal();
    SOCK_ADAPTER_INFO *a = bFirst ? FirstLocked(&r) : NextLocked((SOCK_ADAPTER_INFO *)hPrev, &r);
    if (a == NULL) {
        SysSockAdapterListLeaveInternal();
        SetResult(pResult, r);
        return RTS_INVALID_HANDLE;
    }
    if (*puxiSize == SOCK_ADAPTER_INFORMATION2_SIZE) {
        SOCK_ADAPTER_INFORMATION2 *d = (SOCK_ADAPTER_INFORMATION2 *)pInfo;
        CopyCommon((SOCK_ADAPTER_INFORMATION *)pInfo, a);
        d->udiStructSize = SOCK_ADAPTER_INFORMATION2_SIZE;
        d->udiVersion = 2;
        d->PrimaryNameServer = a->PrimaryNameServer;
        d->SecondaryNameServer = a->SecondaryNameServer;
        if (a->pwszDNSSuffix != NULL)
            CMUtlwstrcpy(d->wsDNSSuffix, 256, a->pwszDNSSuffix);
        d->DHCPServer = a->DHCPServer;
    } else {
        SOCK_ADAPTER_INFORMATION *d = (SOCK_ADAPTER_INFORMATION *)pInfo;
        CopyCommon(d, a);
        d->udiStructSize = SOCK_ADAPTER_INFORMATION_SIZE;
        d->udiVersion = 1;
    }
    SysSockAdapterListLeaveInternal();
    SetResult(pResult, ERR_OK);
    return (RTS_HANDLE)a;
}

void syssockgetfirstadapterinfo(syssockgetfirstadapterinfo_struct *p)
{
    if (p != NULL)
        p->SysSockGetFirstAdapterInfo = AdapterToIec(1, NULL, p->pAdapterInfo, p->puxiAdapterInfoSize, p->pResult);
}

void syssockgetnextadapterinfo(syssockgetnextadapterinfo_struct *p)
{
    if (p != NULL)
        p->SysSockGetNextAdapterInfo =
            AdapterToIec(0, p->hPrevAdapter, p->pAdapterInfo, p->puxiAdapterInfoSize, p->pResult);
}
