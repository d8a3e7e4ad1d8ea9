/* SysCpuHandlingLinux.c: the processor primitives on x86-64 Linux.
 *
 * Bit operations work on the value of the width the caller names (byte, half word or word) with
 * the compiler's atomic builtins; on a little-endian machine that is the same bit of the same
 * aligned word as a word-wide operation, stays atomic against word-wide operations and never
 * touches bytes outside the caller's value. */
#define _GNU_SOURCE
#include "SysCpuHandling.h"
#include "SysCpuHandlingLinux.h"
#include "SysMem.h"

#include <fcntl.h>
#include <string.h>
#include <unistd.h>

typedef RTS_RESULT (*PF_SETTG_GET_INT_VALUE)(const char *pszSection, const char *pszKey, RTS_I32 *piValue,
                                             RTS_I32 iDefault, int bCached);

static const SysCpuHandlingOsCalls s_defaultCalls = {open, write, close, fopen, fgetc, fclose};
static const SysCpuHandlingOsCalls *s_pCalls = &s_defaultCalls;

static struct
{
    INIT_STRUCT init;
    int cpuDmaLatency;   /* descriptor while the zero-latency request is held, else -1 */
    FILE *pFlushModule;  /* kept open once opened */
} s_os = {{0}, -1, NULL};

const SysCpuHandlingOsCalls *SysCpuHandlingOsDefaultCalls(void)
{
    return &s_defaultCalls;
}

const SysCpuHandlingOsCalls *SysCpuHandlingOsSetCalls(const SysCpuHandlingOsCalls *pCalls)
{
    return __atomic_exchange_n(&s_pCalls, pCalls != NULL ? pCalls : &s_defaultCalls, __ATOMIC_ACQ_REL);
}

static const SysCpuHandlingOsCalls *Os(void)
{
    return __atomic_load_n(&s_pCalls, __ATOMIC_ACQUIRE);
}

static void SetResult(RTS_RESULT *pResult, RTS_RESULT r)
{
    if (pResult != NULL)
        *pResult = r;
}

/* ---- bits ---- */

RTS_RESULT SysCpuTestAndSetBit(void *pAddress, RTS_UI32 nLen, RTS_I32 iBit, RTS_I32 bSet)
{
    RTS_UINTPTR a = (RTS_UINTPTR)pAddress & 3u;
    RTS_UI32 old, mask;
    if (pAddress == NULL || iBit < 0)
        return ERR_PARAMETER;
    switch (nLen)
    {
    case 4:
        if (a != 0 || iBit > 31)
            return ERR_PARAMETER;
        mask = 1u << iBit;
        old = bSet ? __atomic_fetch_or((RTS_UI32 *)pAddress, mask, __ATOMIC_SEQ_CST)
                   : __atomic_fetch_and((RTS_UI32 *)pAddress, ~mask, __ATOMIC_SEQ_CST);
        break;
    case 2:
        if ((a & 1u) != 0 || iBit > 15)
            return ERR_PARAMETER;
        mask = 1u << iBit;
        old = bSet ? __atomic_fetch_or((RTS_UI16 *)pAddress, (RTS_UI16)mask, __ATOMIC_SEQ_CST)
                   : __atomic_fetch_and((RTS_UI16 *)pAddress, (RTS_UI16)~mask, __ATOMIC_SEQ_CST);
        break;
    case 1:
        if (iBit > 7)
            return ERR_PARAMETER;
        mask = 1u << iBit;
        old = bSet ? __atomic_fetch_or((RTS_UI8 *)pAddress, (RTS_UI8)mask, __ATOMIC_SEQ_CST)
                   : __atomic_fetch_and((RTS_UI8 *)pAddress, (RTS_UI8)~mask, __ATOMIC_SEQ_CST);
        break;
    default:
        return ERR_PARAMETER;
    }
    if (bSet)
        return (old & mask) ? ERR_FAILED : ERR_OK;
    return (old & mask) ? ERR_OK : ERR_FAILED;
}

RTS_RESULT SysCpuTestAndSet(RTS_UI32 *pul, RTS_I32 iBit)
{
    RTS_RESULT r = SysCpuTestAndSetBit(pul, 4, iBit, 1);
    return r == ERR_NOT_SUPPORTED ? ERR_OK : r;
}

RTS_RESULT SysCpuTestAndReset(RTS_UI32 *pul, RTS_I32 iBit)
{
    RTS_RESULT r = SysCpuTestAndSetBit(pul, 4, iBit, 0);
    return r == ERR_NOT_SUPPORTED ? ERR_OK : r;
}

RTS_RESULT SysCpuTestAndSetBit2(void *pMemory, RTS_I32 siLen, RTS_I32 siBit, RTS_I32 bSet)
{
    RTS_UINTPTR word;
    RTS_I32 bit;
    (void)siLen;
    if (pMemory == NULL || siBit < 0)
        return ERR_PARAMETER;
    /* the aligned word below the address, the bit moved up by the bytes cut off */
    word = (RTS_UINTPTR)pMemory & ~(RTS_UINTPTR)3u;
    bit = siBit + 8 * (RTS_I32)((RTS_UINTPTR)pMemory & 3u);
    if (bit > 31)
    {
        word += 4;
        bit -= 32;
    }
    if (bit > 31)
        return ERR_PARAMETER;
    /* the byte of the word that holds the bit */
    return SysCpuTestAndSetBit((void *)(word + (RTS_UINTPTR)(bit / 8)), 1, bit % 8, bSet);
}

RTS_RESULT SysCpuTestAndSetBitBase(void *pAddress, RTS_UI32 nLen, RTS_I32 iBit, RTS_I32 bSet)
{
    (void)pAddress;
    (void)nLen;
    (void)iBit;
    (void)bSet;
    return ERR_NOT_SUPPORTED;
}

/* ---- arithmetic ---- */

RTS_I32 SysCpuAtomicAdd(RTS_I32 *piValue, RTS_I32 nSum, RTS_RESULT *pResult)
{
    if (piValue == NULL)
    {
        SetResult(pResult, ERR_PARAMETER);
        return 0;
    }
    SetResult(pResult, ERR_OK);
    /* unsigned arithmetic: the sum wraps instead of overflowing */
    return (RTS_I32)__atomic_add_fetch((RTS_UI32 *)piValue, (RTS_UI32)nSum, __ATOMIC_SEQ_CST);
}

RTS_I64 SysCpuAtomicAdd64(RTS_I64 *pi64Value, RTS_I64 i64Sum, RTS_RESULT *pResult)
{
    RTS_RESULT r;
    (void)i64Sum;
    if (pi64Value == NULL)
        r = ERR_PARAMETER;
    else if (((RTS_UINTPTR)pi64Value & 7u) != 0)
        r = ERR_MISALIGNED;
    else
        r = ERR_NOT_SUPPORTED; /* the compare-and-swap loop stops at once */
    SetResult(pResult, r);
    return 0;
}

RTS_RESULT SysCpuAtomicCompareAndSwap(void *pAddress, const void *pSwapValue, const void *pCompareValue,
                                      RTS_SIZE valueSize)
{
    if (pAddress == NULL || pSwapValue == NULL || pCompareValue == NULL)
        return ERR_PARAMETER;
    if (valueSize != 4 && valueSize != 8)
        return ERR_PARAMETER;
    if (((RTS_UINTPTR)pAddress & (valueSize - 1)) != 0)
        return ERR_MISALIGNED;
    return ERR_NOT_SUPPORTED;
}

/* ---- 64-bit access ---- */

static RTS_RESULT Check64(const void *p)
{
    if (p == NULL)
        return ERR_PARAMETER;
    if (((RTS_UINTPTR)p & 7u) != 0)
        return ERR_MISALIGNED;
    return ERR_NOT_SUPPORTED;
}

RTS_I64 SysCpuReadInt64(RTS_I64 *pSrc, RTS_RESULT *pResult)
{
    SetResult(pResult, Check64(pSrc));
    return 0;
}

RTS_REAL64 SysCpuReadReal64(RTS_REAL64 *pSrc, RTS_RESULT *pResult)
{
    SetResult(pResult, Check64(pSrc));
    return 0.0;
}

RTS_RESULT SysCpuWriteInt64(RTS_I64 *pDest, RTS_I64 i64Value)
{
    (void)i64Value;
    return Check64(pDest);
}

RTS_RESULT SysCpuWriteReal64(RTS_REAL64 *pDest, RTS_REAL64 r64Value)
{
    (void)r64Value;
    return Check64(pDest);
}

RTS_RESULT SysCpuReadValueAtomic(const void *pSrc, void *pDest, RTS_SIZE nLen)
{
    RTS_RESULT r;
    if (pSrc == NULL || pDest == NULL)
        return ERR_PARAMETER;
    switch (nLen)
    {
    case 1:
        *(RTS_UI8 *)pDest = *(const RTS_UI8 *)pSrc;
        return ERR_OK;
    case 2:
    {
        RTS_UI16 v;
        if (((RTS_UINTPTR)pSrc & 1u) != 0)
            return ERR_MISALIGNED;
        v = __atomic_load_n((const RTS_UI16 *)pSrc, __ATOMIC_SEQ_CST);
        memcpy(pDest, &v, sizeof(v));
        return ERR_OK;
    }
    case 4:
    {
        RTS_UI32 v;
        if (((RTS_UINTPTR)pSrc & 3u) != 0)
            return ERR_MISALIGNED;
        v = __atomic_load_n((const RTS_UI32 *)pSrc, __ATOMIC_SEQ_CST);
        memcpy(pDest, &v, sizeof(v));
        return ERR_OK;
    }
    case 8:
    {
        RTS_I64 v = SysCpuReadInt64((RTS_I64 *)pSrc, &r);
        if (r == ERR_OK)
            memcpy(pDest, &v, sizeof(v));
        return r;
    }
    default:
        return ERR_PARAMETER;
    }
}

RTS_RESULT SysCpuWriteValueAtomic(void *pDest, const void *pSrc, RTS_SIZE nLen)
{
    if (pSrc == NULL || pDest == NULL)
        return ERR_PARAMETER;
    switch (nLen)
    {
    case 1:
        *(RTS_UI8 *)pDest = *(const RTS_UI8 *)pSrc;
        return ERR_OK;
    case 2:
    {
        RTS_UI16 v;
        if (((RTS_UINTPTR)pDest & 1u) != 0)
            return ERR_MISALIGNED;
        memcpy(&v, pSrc, sizeof(v));
        __atomic_store_n((RTS_UI16 *)pDest, v, __ATOMIC_SEQ_CST);
        return ERR_OK;
    }
    case 4:
    {
        RTS_UI32 v;
        if (((RTS_UINTPTR)pDest & 3u) != 0)
            return ERR_MISALIGNED;
        memcpy(&v, pSrc, sizeof(v));
        __atomic_store_n((RTS_UI32 *)pDest, v, __ATOMIC_SEQ_CST);
        return ERR_OK;
    }
    case 8:
    {
        RTS_I64 v;
        memcpy(&v, pSrc, sizeof(v));
        return SysCpuWriteInt64((RTS_I64 *)pDest, v);
    }
    default:
        return ERR_PARAMETER;
    }
}

/* ---- call stacks ---- */

/* Stack walks read words between other frames' variables on purpose: the address sanitizer
   must not take them for overflows (the pages are checked readable first). */
#if defined(__SANITIZE_ADDRESS__)
#define STACK_READER __attribute__((no_sanitize_address, noinline))
#else
#define STACK_READER
#endif

STACK_READER static RTS_UINTPTR ReadWord(RTS_UINTPTR address)
{
    return *(const volatile RTS_UINTPTR *)address;
}

STACK_READER static RTS_UI32 ReadWord32(RTS_UINTPTR address)
{
    return *(const volatile RTS_UI32 *)address;
}

__attribute__((noinline)) RTS_RESULT SysCpuGetContext(RegContext *pContext)
{
    if (pContext == NULL)
        return ERR_PARAMETER;
    pContext->IP = (RTS_UINTPTR)__builtin_return_address(0);
    pContext->BP = pContext->SP = (RTS_UINTPTR)__builtin_frame_address(0);
    return (pContext->IP == 0 || pContext->BP == 0) ? ERR_FAILED : ERR_OK;
}

RTS_RESULT SysCpuGetCallstackEntry(RTS_UINTPTR *pBP, void **ppAddress)
{
    RTS_UINTPTR frame, next, ret;
    if (pBP == NULL || *pBP == 0 || ppAddress == NULL)
    {
        if (ppAddress != NULL)
            *ppAddress = NULL;
        return ERR_PARAMETER;
    }
    frame = *pBP;
    if (SysMemIsValidPointer((void *)frame, 2 * sizeof(RTS_UINTPTR), 0) == ERR_OK)
    {
        next = ReadWord(frame);
        ret = ReadWord(frame + sizeof(RTS_UINTPTR));
        if (SysMemIsValidPointer((void *)ret, 1, 0) == ERR_OK)
        {
            *ppAddress = (void *)ret;
            *pBP = next;
            return ERR_OK;
        }
    }
    *pBP = 0;
    return ERR_FAILED;
}

RTS_RESULT SysCpuGetCallstackEntry2(RTS_I32 bIecCode, RTS_UINTPTR *pBP, void **ppAddress)
{
    if (bIecCode)
        return SysCpuGetCallstackEntry(pBP, ppAddress);
    return ERR_NOTIMPLEMENTED;
}

void *SysCpuSearchOnStack_(RTS_UINTPTR pSP, RTS_UI32 pattern, RTS_RESULT *pResult)
{
    /* Readability is asked once per page: the walk may cover a whole stack. */
    const RTS_UINTPTR page = (RTS_UINTPTR)sysconf(_SC_PAGESIZE);
    RTS_UINTPTR p = pSP;
    RTS_UINTPTR readableEnd = pSP; /* [pSP, readableEnd) is known to be readable */
    for (;;)
    {
        RTS_UI32 v;
        if (p + 4 > readableEnd)
        {
            /* up to the end of the page that holds the word's last byte */
            RTS_UINTPTR end = ((p + 3) & ~(page - 1)) + page;
            if (SysMemIsValidPointer((void *)p, end - p, 0) != ERR_OK)
            {
                SetResult(pResult, ERR_NOMEMORY);
                return NULL;
            }
            readableEnd = end;
        }
        v = ReadWord32(p);
        if (v == pattern)
        {
            SetResult(pResult, ERR_OK);
            return (void *)p;
        }
        p += 4;
    }
}

RTS_RESULT SysCpuGetCallstackEntry3(RTS_I32 bIecCode, RegContext *pContext, void **ppAddress)
{
    RTS_RESULT r = ERR_OK;
    RTS_UINTPTR marker, address;
    if (pContext == NULL || ppAddress == NULL)
    {
        if (ppAddress != NULL)
            *ppAddress = NULL;
        return ERR_PARAMETER;
    }
    if (bIecCode)
        return SysCpuGetCallstackEntry(&pContext->BP, ppAddress);
    if (SysMemIsValidPointer((void *)pContext->SP, 1, 0) != ERR_OK)
        return ERR_NOMEMORY;
    marker = (RTS_UINTPTR)SysCpuSearchOnStack_(pContext->SP, SYSCPU_STACK_MARKER, &r);
    if (marker == 0 || r != ERR_OK)
        return ERR_NOMEMORY;
    pContext->SP = marker;
    pContext->BP = ReadWord(marker + sizeof(RTS_UINTPTR));
    address = ReadWord(marker - 2 * sizeof(RTS_UINTPTR));
    if (address == 0)
        address = ReadWord(marker - sizeof(RTS_UINTPTR));
    *ppAddress = (void *)address;
    return address != 0 ? ERR_OK : ERR_NOMEMORY;
}

RTS_RESULT SysCpuGetInstancePointer(RTS_UINTPTR *pBP, void **ppInstancePointer)
{
    if (pBP == NULL || ppInstancePointer == NULL)
        return ERR_PARAMETER;
    if (*pBP == 0 || (*pBP & 3u) != 0)
        return ERR_FAILED;
    *ppInstancePointer = (void *)ReadWord(*pBP + 2 * sizeof(RTS_UINTPTR));
    return ERR_OK;
}

RTS_UINTPTR SysCpuGetMonitoringBase(RTS_UINTPTR *pBP)
{
    (void)pBP;
    return 0;
}

RTS_RESULT SysCpuSetRegisterValue(RTS_UINTPTR *pRegBuff, RTS_UI32 nRegisterNumber, RTS_UINTPTR newValue)
{
    if (pRegBuff == NULL)
        return ERR_PARAMETER;
    pRegBuff[nRegisterNumber] = newValue;
    return ERR_OK;
}

/* ---- IEC support ---- */

RTS_RESULT SysCpuCallIecFuncWithParams(PF_IEC_FUNC_WITH_PARAMS pfIECFunc, void *pParam, RTS_I32 iSize)
{
    RTS_UI64 *pBlock;
    RTS_SIZE words;
    if (pfIECFunc == NULL || iSize < 0 || (iSize > 0 && pParam == NULL))
        return ERR_PARAMETER;
    /* the block lies on the stack, rounded up to 8 bytes */
    words = ((RTS_SIZE)iSize + 7u) / 8u;
    pBlock = (RTS_UI64 *)__builtin_alloca(words > 0 ? words * 8u : 8u);
    if (iSize > 0)
        memcpy(pBlock, pParam, (RTS_SIZE)iSize);
    pfIECFunc(pBlock);
    if (iSize > 0)
        memcpy(pParam, pBlock, (RTS_SIZE)iSize);
    return ERR_OK;
}

static void PutLe32(RTS_UI8 *p, RTS_UI32 v)
{
    p[0] = (RTS_UI8)v;
    p[1] = (RTS_UI8)(v >> 8);
    p[2] = (RTS_UI8)(v >> 16);
    p[3] = (RTS_UI8)(v >> 24);
}

RTS_RESULT SysCpuGetBreakpointCode(RTS_UI8 *pbyAreaStart, RTS_UI8 *pbyBPAddress, RTS_UI8 *pbyOpCode,
                                   RTS_I32 *piOpcodeSize)
{
    RTS_INTPTR distance;
    RTS_UINTPTR handler = (RTS_UINTPTR)syscpudebughandler;
    if (pbyAreaStart == NULL || pbyBPAddress == NULL || pbyOpCode == NULL || piOpcodeSize == NULL)
        return ERR_PARAMETER;
    distance = (RTS_INTPTR)((RTS_UINTPTR)pbyBPAddress - (RTS_UINTPTR)pbyAreaStart);
    if (distance > 0x1FFFFFF)
        return ERR_FAILED;
    /* the area: "load pc from the word 8 bytes on", then the handler's address there */
    PutLe32(pbyAreaStart, 0xE59FF000u);
    memcpy(pbyAreaStart + 8, &handler, sizeof(handler));
    PutLe32(pbyOpCode,
            0xEB000000u | (RTS_UI32)(((RTS_UINTPTR)pbyAreaStart - (RTS_UINTPTR)pbyBPAddress - 8u) >> 2 & 0x00FFFFFFu));
    *piOpcodeSize = 4;
    return ERR_OK;
}

RTS_RESULT SysCpuFlushInstructionCache(void *pBaseAddress, RTS_UINTPTR ulSize)
{
    (void)pBaseAddress;
    (void)ulSize;
    /* each read makes the kernel module flush the caches */
    if (s_os.pFlushModule == NULL)
        s_os.pFlushModule = Os()->pfFopen("/proc/flush_module", "r");
    if (s_os.pFlushModule != NULL)
        (void)Os()->pfFgetc(s_os.pFlushModule);
    return ERR_FAILED;
}

/* ---- frame of the Linux half ---- */

RTS_RESULT SysCpuHandlingOSInit(INIT_STRUCT *pInit)
{
    s_os.init = *pInit;
    return ERR_OK;
}

static RTS_I32 ReadIntSetting(const char *pszSection, const char *pszKey, RTS_I32 iDefault)
{
    RTS_VOID_FCTPTR fn = NULL;
    RTS_I32 value = iDefault;
    if (s_os.init.pfCMGetAPI2 == NULL ||
        s_os.init.pfCMGetAPI2("SettgGetIntValue", &fn, 2 /* optional */, 0, 0) != ERR_OK || fn == NULL)
        return iDefault;
    ((PF_SETTG_GET_INT_VALUE)fn)(pszSection, pszKey, &value, iDefault, 0);
    return value;
}

RTS_RESULT SysCpuHandlingOSHookFunction(RTS_UI32 ulHook, RTS_UINTPTR ulParam1, RTS_UINTPTR ulParam2)
{
    (void)ulParam1;
    (void)ulParam2;
    RTS_OS_HOOK_REACHED(CMPID_SysCpuHandling, ulHook);
    switch (ulHook)
    {
    case CH_INIT3:
        if (ReadIntSetting("SysCpuHandling", "Linux.DisableCpuDmaLatency", 0) != 0)
        {
            /* the kernel keeps a zero wake-up latency while the file stays open */
            int fd = Os()->pfOpen("/dev/cpu_dma_latency", O_WRONLY | O_CLOEXEC);
            if (fd > 0)
            {
                (void)Os()->pfWrite(fd, "0", 1);
                s_os.cpuDmaLatency = fd;
            }
        }
        break;
    case CH_EXIT3:
        if (s_os.cpuDmaLatency > 0)
            (void)Os()->pfClose(s_os.cpuDmaLatency);
        s_os.cpuDmaLatency = -1;
        break;
    case CH_EXIT_SYSTEM:
        if (s_os.pFlushModule != NULL)
            (void)Os()->pfFclose(s_os.pFlushModule);
        s_os.pFlushModule = NULL;
        break;
    default:
        break;
    }
    return ERR_OK;
}
