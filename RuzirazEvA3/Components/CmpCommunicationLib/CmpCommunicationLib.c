/* CmpCommunicationLib.c: the component frame and the node-address helpers. */
#include "CmpCommunicationLib.h"

#include <string.h>

static RTS_RESULT HookFunction(RTS_UI32 ulHook, RTS_UINTPTR ulParam1, RTS_UINTPTR ulParam2);
static int EntryInit(INIT_STRUCT *pInit);
RTS_DEFAULT_IMPORT
RTS_NO_INSTANCES
RTS_COMPONENT_ENTRY(CmpCommunicationLib, CMPID_CmpCommunicationLib, 0x0305110A)

static int EntryInit(INIT_STRUCT *pInit)
{
    (void)pInit; /* no state */
    return 0;
}

static RTS_RESULT HookFunction(RTS_UI32 ulHook, RTS_UINTPTR ulParam1, RTS_UINTPTR ulParam2)
{
    (void)ulHook;
    (void)ulParam1;
    (void)ulParam2;
    return ERR_OK;
}

RTS_BOOL AddrEqualsBuffer(NODEADDRESS addr1, ADDRESSCOMPONENT *pBuffer, RTS_UI32 nLength)
{
    if (addr1.nLength != nLength || nLength > ROUTER_MAX_ADDR_COMPONENTS)
        return 0;
    if (nLength == 0)
        return 1;
    return pBuffer != NULL && memcmp(addr1.address, pBuffer, 2u * nLength) == 0;
}

RTS_BOOL AddrEquals(NODEADDRESS addr1, NODEADDRESS addr2)
{
    return AddrEqualsBuffer(addr1, addr2.address, addr2.nLength);
}

RTS_RESULT CopyAddrToBuffer(ADDRESSCOMPONENT *pDest, RTS_UI32 *pnDestLength, const ADDRESSCOMPONENT *pSource,
                            RTS_UI32 nSourceLength)
{
    if (pDest == NULL || pnDestLength == NULL || (pSource == NULL && nSourceLength > 0))
        return ERR_PARAMETER;
    if (*pnDestLength < nSourceLength)
        return ERR_PARAMETER;
    if (nSourceLength > 0)
        memmove(pDest, pSource, 2u * nSourceLength);
    *pnDestLength = nSourceLength;
    return ERR_OK;
}
