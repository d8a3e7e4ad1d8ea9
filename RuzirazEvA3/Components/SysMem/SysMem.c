/* SysMem.c: portable half: frame, twins, the owner-less heap calls and byte swapping. */
#include "SysMem.h"

#include <string.h>

static RTS_RESULT HookFunction(RTS_UI32 ulHook, RTS_UINTPTR ulParam1, RTS_UINTPTR ulParam2);
static int EntryInit(INIT_STRUCT *pInit);
RTS_DEFAULT_IMPORT
RTS_NO_INSTANCES
RTS_COMPONENT_ENTRY(SysMem, CMPID_SysMem, 0x0305110A)

static int EntryInit(INIT_STRUCT *pInit)
{
    return (int)SysMemOSInit(pInit);
}

static RTS_RESULT HookFunction(RTS_UI32 ulHook, RTS_UINTPTR ulParam1, RTS_UINTPTR ulParam2)
{
    return SysMemOSHookFunction(ulHook, ulParam1, ulParam2);
}

void *SysMemMalloc(RTS_SIZE ulSize)
{
    RTS_RESULT r = ERR_FAILED;
    void *p = SysMemAllocData("SysMem", ulSize, &r);
    return r == ERR_OK ? p : NULL;
}

void *SysMemRealloc(void *pData, RTS_SIZE ulSize)
{
    RTS_RESULT r = ERR_FAILED;
    void *p = SysMemReallocData("SysMem", pData, ulSize, &r);
    return r == ERR_OK ? p : NULL;
}

void SysMemFree(void *pData)
{
    (void)SysMemFreeData("SysMem", pData);
}

IBase *SysMemAllocInstance(const RTS_CLASS *pClass, RTS_RESULT *pResult)
{
    RTS_RESULT r;
    IBase *p = (IBase *)SysMemAllocData(pClass->pszOwner, pClass->instanceSize, &r);
    if (p == NULL && pResult != NULL)
        *pResult = ERR_NOMEMORY;
    return p;
}

RTS_RESULT SysMemFreeInstance(const RTS_CLASS *pClass, IBase *pBase)
{
    return SysMemFreeData(pClass->pszOwner, pBase);
}

RTS_I32 SysMemSwap(RTS_UI8 *pbyBuffer, RTS_I32 iSize, RTS_I32 iCount)
{
    (void)pbyBuffer;
    (void)iSize;
    (void)iCount;
    return 0;
}

RTS_I32 SysMemForceSwap(RTS_UI8 *pbyBuffer, RTS_I32 iSize, RTS_I32 iCount)
{
    RTS_I32 i;
    if (iSize <= 0 || iSize > 8 || (iSize & 1) != 0)
        return -1;
    for (i = 0; i < iCount; i++)
    {
        RTS_UI8 *v;
        RTS_I32 a, b;
        if (pbyBuffer == NULL || (iSize != 2 && iSize != 4 && iSize != 8))
            return -1;
        v = pbyBuffer + (RTS_SIZE)i * (RTS_SIZE)iSize;
        for (a = 0, b = iSize - 1; a < b; a++, b--)
        {
            RTS_UI8 t = v[a];
            v[a] = v[b];
            v[b] = t;
        }
    }
    return iSize * (iCount > 0 ? iCount : 0);
}

RTS_SIZE SysMemGetCurrentHeapSize(RTS_RESULT *pResult)
{
    if (pResult != NULL)
        *pResult = ERR_NOT_SUPPORTED;
    return 0;
}

/* Twins without a C function behind them go to the C library. */
void sysmemcpy(sysmemcpy_struct *p)
{
    p->SysMemCpy = (RTS_IEC_BYTE *)memcpy(p->pDest, p->pSrc, p->udiCount);
}

void sysmemmove(sysmemmove_struct *p)
{
    p->SysMemMove = (RTS_IEC_BYTE *)memmove(p->pDest, p->pSrc, p->udiCount);
}

void sysmemcmp(sysmemcmp_struct *p)
{
    p->SysMemCmp = (RTS_IEC_DINT)memcmp(p->pBuffer1, p->pBuffer2, p->udiCount);
}

void sysmemset(sysmemset_struct *p)
{
    p->SysMemSet = (RTS_IEC_BYTE *)memset(p->pDest, (int)(p->udiValue & 0xFFu), p->udiCount);
}
