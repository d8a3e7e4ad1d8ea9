/* CmpDIVAdizore.cpp: the component frame of the PLC handler: its entry, hook function, the
 * start-up result the hooks keep, the registry of forwarded hooks and the instance pool. */
#include "CmpDIVAdizore.h"
#include "CmpDIVAdizoreInternal.h"

#include "EasyDIVAdizore.h"
#define DIVADIZORE_ITF_HANDLER_TYPES 1
#include "DIVAdizoreItf.h"

#include <CMUtils.h>
#include <CmpMemPool.h>

#include <atomic>
#include <cstring>

namespace {

typedef struct tagCmpDivAdizoreLogSettings
{
    RTS_BOOL explicitlyActivated;
    RTS_UI32 ulLogFilter;
    RTS_STRING_CLASS logFile;
} CmpDivAdizoreLogSettings;

typedef struct tagCmpDivAdizoreInst
{
    RTS_UINTPTR DIVAdizore;
    CmpDivAdizoreLogSettings logSettings;
    RTS_BOOL bConfiguredOrOnceConnected;
} CmpDivAdizoreInst;

constexpr int kMaxHookFunctions = 2;
constexpr RTS_RESULT kNoInstanceMade = 16;
const char kInstanceClientName[] = "RUVOZAV Symbolic data source";
const char kInstanceVendorName[] = "Quenvale Tavrin runtime";
constexpr RTS_UI16 kInstanceClientSpecific = 0xD520;
const char kCmpName[] = "CmpDIVAdizore";

/* Written by the hooks (the idle task's thread for CH_COMM_CYCLE), read by a waiting start. */
std::atomic<RTS_RESULT> s_initResult{ERR_NOTINITIALIZED};
std::atomic<int> s_iNumCalledCommCycleHooks{0};

/* Filled during static construction, before any start. */
PF_HOOK_FUNCTION s_apfHookFunctions[kMaxHookFunctions];
int s_iNumHookFunctions = 0;

RTS_HANDLE s_hDivAdizoreInstancesPool = RTS_INVALID_HANDLE;
alignas(8) RTS_UI8 s_DivAdizoreInstancesStatic[MEMPOOL_STATIC_BUFFER(5, CmpDivAdizoreInst)];

INIT_STRUCT s_init;

const CMP_EXT_FUNCTION_REF s_externals[] = {{nullptr, "", 0, 0}};
const CMP_EXT_FUNCTION_REF s_interface[] = {{nullptr, "", 0, 0}};

RTS_RESULT SysOutPrintfStub(const char *pszFormat, ...)
{
    (void)pszFormat;
    return ERR_NOTIMPLEMENTED;
}

RTS_RESULT OnInit2()
{
    RTS_RESULT result = ERR_OK;
    s_hDivAdizoreInstancesPool = MemPoolCreateStatic(sizeof(CmpDivAdizoreInst), sizeof(s_DivAdizoreInstancesStatic),
                                                     s_DivAdizoreInstancesStatic, &result);
    return result;
}

RTS_RESULT OnExit2()
{
    if (!RTS_HANDLE_IS_BAD(s_hDivAdizoreInstancesPool))
        MemPoolDelete(s_hDivAdizoreInstancesPool, kCmpName);
    s_hDivAdizoreInstancesPool = RTS_INVALID_HANDLE;
    return ERR_OK;
}

RTS_RESULT HookFunction(RTS_UI32 ulHook, RTS_UINTPTR ulParam1, RTS_UINTPTR ulParam2)
{
    switch (ulHook) {
    case CH_INIT:
    case CH_EXIT_COMM:
        s_iNumCalledCommCycleHooks = 0;
        s_initResult = ERR_NOTINITIALIZED;
        return ERR_OK;
    case CH_COMM_CYCLE:
        if (s_iNumCalledCommCycleHooks <= 0) {
            s_iNumCalledCommCycleHooks++;
            RTS_RESULT pending = ERR_NOTINITIALIZED;
            s_initResult.compare_exchange_strong(pending, ERR_OK);
        }
        return ERR_OK;
    case CH_SAFEMODE:
        s_initResult = ERR_FAILED;
        return ERR_OK;
    case CH_INIT2:
    case CH_EXIT2: {
        const RTS_RESULT result = ulHook == CH_INIT2 ? OnInit2() : OnExit2();
        if (result != ERR_OK)
            return result;
        for (int i = 0; i < s_iNumHookFunctions; i++)
            if (s_apfHookFunctions[i] != nullptr)
                s_apfHookFunctions[i](ulHook, ulParam1, ulParam2);
        return ERR_OK;
    }
    default:
        return ERR_OK;
    }
}

int ExportFunctions()
{
    if (s_init.pfCMRegisterAPI == nullptr)
        return ERR_NOTINITIALIZED;
    RTS_RESULT result = s_init.pfCMRegisterAPI(s_externals, 0, 1, CMPID_CmpDIVAdizore);
    if (result != ERR_OK)
        return static_cast<int>(result);
    result = s_init.pfCMRegisterAPI(s_interface, 0, 0, CMPID_CmpDIVAdizore);
    if (result != ERR_OK)
        return static_cast<int>(result);
    if (s_init.pfCMRegisterAPI2 != nullptr)
        s_init.pfCMRegisterAPI2("SysOutPrintf", reinterpret_cast<RTS_VOID_FCTPTR>(SysOutPrintfStub), 0, 0, 0);
    return ERR_OK;
}

int ImportFunctions()
{
    return ERR_OK; /* every service is linked directly */
}

RTS_UI32 CmpGetVersion()
{
    return DIVADIZORE_VERSION;
}

IBase *CreateInstance(CLASSID cid, RTS_RESULT *pResult)
{
    (void)cid;
    (void)pResult;
    return nullptr;
}

RTS_RESULT DeleteInstance(IBase *pBase)
{
    (void)pBase;
    return ERR_NOTIMPLEMENTED;
}

} // namespace

extern "C" int CmpDIVAdizore__Entry(INIT_STRUCT *pInitStruct)
{
    pInitStruct->CmpId = CMPID_CmpDIVAdizore;
    pInitStruct->pfExportFunctions = ExportFunctions;
    pInitStruct->pfImportFunctions = ImportFunctions;
    pInitStruct->pfGetVersion = CmpGetVersion;
    pInitStruct->pfHookFunction = HookFunction;
    pInitStruct->pfCreateInstance = CreateInstance;
    pInitStruct->pfDeleteInstance = DeleteInstance;
    s_init = *pInitStruct;
    if (pInitStruct->pfCMRegisterClass != nullptr)
        pInitStruct->pfCMRegisterClass(CMPID_CmpDIVAdizore, CLASSID_CDIVAdizore);
    return 0;
}

extern "C" RTS_RESULT DIVAdizoreGetInitResult(void)
{
    return s_initResult;
}

extern "C" void DIVAdizoreSetInitResult(RTS_RESULT NewResult)
{
    s_initResult = NewResult;
}

extern "C" RTS_RESULT PLCHRegisterHookFunction(PF_HOOK_FUNCTION pfHookFunction)
{
    if (s_iNumHookFunctions >= kMaxHookFunctions)
        return ERR_FAILED;
    s_apfHookFunctions[s_iNumHookFunctions++] = pfHookFunction;
    return ERR_OK;
}

extern "C" RTS_HANDLE DIVAdizoreCreateInstance(RTS_RESULT *pResult)
{
    if (RTS_HANDLE_IS_BAD(s_hDivAdizoreInstancesPool)) {
        if (pResult != nullptr)
            *pResult = kNoInstanceMade;
        return RTS_INVALID_HANDLE;
    }
    MemPoolLock(s_hDivAdizoreInstancesPool);
    RTS_RESULT result = ERR_FAILED;
    CmpDivAdizoreInst *pInst = static_cast<CmpDivAdizoreInst *>(
        MemPoolGetBlock2(s_hDivAdizoreInstancesPool, 1, kCmpName, &result));
    RTS_UINTPTR hHandler = 0;
    if (pInst != nullptr) {
        std::memset(pInst, 0, sizeof(*pInst));
        hHandler = DIVAdizoreInit(nullptr, nullptr, nullptr);
        pInst->DIVAdizore = hHandler;
    }
    if (pInst == nullptr || hHandler == 0) {
        if (pInst != nullptr)
            MemPoolPutBlock(pInst);
        MemPoolUnlock(s_hDivAdizoreInstancesPool);
        if (pResult != nullptr)
            *pResult = kNoInstanceMade;
        return RTS_INVALID_HANDLE;
    }
    DIVAdizoreSetClientInformation(hHandler, kInstanceClientName, kInstanceVendorName, DIVADIZORE_VERSION_TEXT,
                                   kInstanceClientSpecific);
    MemPoolAppendUsedBlock(pInst);
    MemPoolUnlock(s_hDivAdizoreInstancesPool);
    if (pResult != nullptr)
        *pResult = ERR_OK;
    return static_cast<RTS_HANDLE>(pInst);
}

extern "C" RTS_RESULT DIVAdizoreDeleteInstance(RTS_HANDLE hDivAdizore)
{
    if (RTS_HANDLE_IS_BAD(hDivAdizore))
        return ERR_PARAMETER;
    CmpDivAdizoreInst *pInst = static_cast<CmpDivAdizoreInst *>(hDivAdizore);
    if (pInst->logSettings.explicitlyActivated)
        CMStringDelete(&pInst->logSettings.logFile);
    DIVAdizoreExit(pInst->DIVAdizore);
    MemPoolLock(s_hDivAdizoreInstancesPool);
    MemPoolRemoveUsedBlock(pInst);
    MemPoolPutBlock(pInst);
    MemPoolUnlock(s_hDivAdizoreInstancesPool);
    return ERR_OK;
}
