/* DIVAdizoreSync.cpp: synchronous variable lists of the handler: definition, reads and writes
 * on demand in the calling thread, the one-shot read and write, and the translation of their
 * results. Each handler knows the records it made, so a handle it did not make is refused
 * before any of its fields is read. */
#include "DIVAdizore.h"

#include "PLCComBase.h"

#include <CmpLog.h>
#include <SysTime.h>

#include <algorithm>
#include <cstring>
#include <mutex>
#include <new>
#include <set>
#include <vector>
#include <utility>

namespace {

constexpr long kResultNotSupported = 11;
constexpr long kResultSizeMismatch = 32;
constexpr long kResultNoWriteAccess = 33;
constexpr long kResultConsistencyTimeout = 34;
constexpr long kResultSyncNotAllowed = 35;
/* The online access is not taken by a thread holding a list's variable access. */
constexpr long kResultOnlineAccessRefused = 13;
constexpr uint32_t kFlagWriteAccess = 0x1;
constexpr uint32_t kNoTimeLimit = 0xFFFFFFFFu;
/* Pool blocks take 30 bytes per symbol at the least, and always the longest name. */
constexpr uint32_t kPoolBytesPerSymbol = 30;
constexpr int kPoolMaxBlock = 0x100000;

long DefinitionResult(long l)
{
    return l == 0 ? 0 : (l == -2 ? kResultNotSupported : RESULT_FAILED);
}

long TransferResult(long l)
{
    return l == 0 ? 0 : l == -528 ? kResultConsistencyTimeout : l == -529 ? kResultSyncNotAllowed : RESULT_FAILED;
}

} // namespace

/* One synchronous list of a handler. */
struct SyncVarList
{
    CDIVAdizore *m_pDivAdizore;
    uint32_t m_ulNumOfSymbols;
    uint32_t m_ulFlags;
    char **m_ppszSymbolList;
    CStringAllocator *m_pTypeStringAllocater;
    HVARLIST m_hVarList;
    int m_bValid;

    SyncVarList(CDIVAdizore *pHandler, char **ppszSymbols, uint32_t ulNumOfSymbols, uint32_t ulFlags,
                bool bKeepNames)
        : m_pDivAdizore(pHandler), m_ulNumOfSymbols(ulNumOfSymbols), m_ulFlags(ulFlags), m_ppszSymbolList(nullptr),
          m_pTypeStringAllocater(nullptr), m_hVarList(nullptr), m_bValid(0)
    {
        if (pHandler == nullptr || ppszSymbols == nullptr || ulNumOfSymbols == 0)
            return;
        if (!bKeepNames || (ulFlags & kFlagWriteAccess) == 0) {
            m_bValid = 1;
            return;
        }
        /* The pool is sized from the names, so every name the list may hold fits. */
        size_t nLongest = 0;
        for (uint32_t i = 0; i < ulNumOfSymbols; i++) {
            if (ppszSymbols[i] == nullptr)
                return;
            nLongest = std::max(nLongest, std::strlen(ppszSymbols[i]));
        }
        const uint64_t ullMin =
            std::max<uint64_t>(static_cast<uint64_t>(kPoolBytesPerSymbol) * ulNumOfSymbols, nLongest + 8);
        if (ullMin > static_cast<uint64_t>(kPoolMaxBlock))
            return;
        m_ppszSymbolList = new (std::nothrow) char *[ulNumOfSymbols]();
        m_pTypeStringAllocater = new (std::nothrow) CStringAllocator(0, static_cast<int>(ullMin), kPoolMaxBlock);
        bool bOk = m_ppszSymbolList != nullptr && m_pTypeStringAllocater != nullptr;
        for (uint32_t i = 0; bOk && i < ulNumOfSymbols; i++) {
            m_ppszSymbolList[i] = m_pTypeStringAllocater->StoreString(ppszSymbols[i]);
            bOk = m_ppszSymbolList[i] != nullptr;
        }
        if (!bOk) {
            delete[] m_ppszSymbolList;
            m_ppszSymbolList = nullptr;
            delete m_pTypeStringAllocater;
            m_pTypeStringAllocater = nullptr;
            return;
        }
        m_bValid = 1;
    }
    ~SyncVarList()
    {
        m_bValid = 0;
        if (m_hVarList != nullptr) {
            m_pDivAdizore->AddLogEntry(LOG_ERROR, ERR_OK,
                                       "SyncVarList::~SyncVarList: m_hVarList was not NULL in destructor - memory may "
                                       "leak");
            m_hVarList = nullptr;
        }
        delete[] m_ppszSymbolList;
        delete m_pTypeStringAllocater;
    }
    SyncVarList(const SyncVarList &) = delete;
    SyncVarList &operator=(const SyncVarList &) = delete;
};

namespace {

std::mutex s_syncMutex;
std::set<std::pair<const CDIVAdizore *, const void *>> s_syncLists;

void Register(const CDIVAdizore *pHandler, const SyncVarList *p)
{
    std::lock_guard<std::mutex> lock(s_syncMutex);
    s_syncLists.insert({pHandler, p});
}

/* True for the one caller that took the record out of the registry: it deletes it. */
bool Unregister(const CDIVAdizore *pHandler, const SyncVarList *p)
{
    std::lock_guard<std::mutex> lock(s_syncMutex);
    return s_syncLists.erase({pHandler, p}) != 0;
}

/* The synchronous lists of a handler, for the end of its communication object. */
std::vector<SyncVarList *> ListsOf(const CDIVAdizore *pHandler)
{
    std::lock_guard<std::mutex> lock(s_syncMutex);
    std::vector<SyncVarList *> lists;
    for (const auto &entry : s_syncLists)
        if (entry.first == pHandler)
            lists.push_back(static_cast<SyncVarList *>(const_cast<void *>(entry.second)));
    return lists;
}

/* The record behind a handle this handler made, or null. */
SyncVarList *Known(const CDIVAdizore *pHandler, HVARLIST h)
{
    std::lock_guard<std::mutex> lock(s_syncMutex);
    return h != nullptr && s_syncLists.count({pHandler, h}) != 0 ? static_cast<SyncVarList *>(h) : nullptr;
}

} // namespace

HVARLIST CDIVAdizore::SyncDefineVarList(char **ppszSymbols, uint32_t ulNumOfSymbols, uint32_t ulFlags, long *plResult)
{
    const uint32_t ulStart = SysTimeGetMs();
    long lResult = RESULT_FAILED;
    AddLogEntry(LOG_DEBUG, ERR_OK,
                "CDIVAdizore: ->SyncDefineVarlist(ppszSymbols=0x%p, ulNumOfSymbols=%ld, ulFlags=0x%lx, plResult=0x%p)",
                static_cast<void *>(ppszSymbols), static_cast<long>(ulNumOfSymbols), static_cast<unsigned long>(ulFlags),
                static_cast<void *>(plResult));
    if (ppszSymbols == nullptr || ulNumOfSymbols == 0) {
        AddLogEntry(LOG_DEBUG, 1, "CDIVAdizore: <-SyncDefineVarlist(Result=%ld), invalid parameter",
                    static_cast<long>(DIVADIZORE_RESULT_INVALID_PARAM));
        if (plResult != nullptr)
            *plResult = DIVADIZORE_RESULT_INVALID_PARAM;
        return nullptr;
    }
    /* The record is built before the lock: a failure of its own is no communication error and
       leaves the state alone. */
    SyncVarList *pList = new (std::nothrow) SyncVarList(this, ppszSymbols, ulNumOfSymbols, ulFlags,
                                                        __atomic_load_n(&m_bWriteThroughReadCache, __ATOMIC_ACQUIRE) != 0);
    if (pList == nullptr || !pList->m_bValid) {
        delete pList;
        AddLogEntry(LOG_DEBUG, 1, "CDIVAdizore: <-SyncDefineVarlist(Result=%ld), the list could not be built", -1L);
        if (plResult != nullptr)
            *plResult = RESULT_FAILED;
        return nullptr;
    }
    lResult = EnterOnlineAccessWithStateCheck(0);
    if (lResult != RESULT_OK) {
        delete pList;
        AddLogEntry(LOG_DEBUG, 1, "CDIVAdizore: <-SyncDefineVarlist(Result=%ld), EnterOnlineAccessWithStateCheck() failed",
                    lResult);
        if (plResult != nullptr)
            *plResult = lResult;
        return nullptr;
    }
    const uint32_t ulOnline = SysTimeGetMs();
    pList->m_hVarList = m_pplccom->DefineVarList(ppszSymbols, ulNumOfSymbols, 0, ulFlags, &lResult);
    if (pList->m_hVarList == nullptr) {
        if (lResult == 0)
            lResult = RESULT_FAILED;
        delete pList;
        pList = nullptr;
    } else {
        Register(this, pList);
    }
    HandleOnlineResult(lResult);
    LeaveOnlineAccess();
    HandleOnlineErrorResult(lResult);
    const uint32_t ulNow = SysTimeGetMs();
    AddLogEntry(DIVADIZORE_LOG_DURATION, ERR_OK, "CDIVAdizore: SyncDefineVarlist: Duration: %ld ms, online-duration: %ld ms",
                static_cast<long>(ulNow - ulStart), static_cast<long>(ulNow - ulOnline));
    AddLogEntry(LOG_DEBUG, lResult != 0 ? 1 : ERR_OK, "CDIVAdizore: <-SyncDefineVarlist, pSyncVarList = 0x%p (Result=%ld)",
                static_cast<void *>(pList), lResult);
    if (plResult != nullptr)
        *plResult = DefinitionResult(lResult);
    return pList;
}

long CDIVAdizore::SyncReadVarListFromPlc(HVARLIST hVarList, PlcVarValue ***pppValues, uint32_t *pulNumOfValues)
{
    const uint32_t ulStart = SysTimeGetMs();
    AddLogEntry(LOG_DEBUG, ERR_OK, "CDIVAdizore: ->SyncReadVarlistFromPlc(hVarList=0x%p, pppValues=0x%p, pulNumOfValues=0x%p)",
                hVarList, static_cast<void *>(pppValues), static_cast<void *>(pulNumOfValues));
    SyncVarList *pList = Known(this, hVarList);
    if (pList == nullptr || pppValues == nullptr || pulNumOfValues == nullptr) {
        AddLogEntry(LOG_DEBUG, 1, "CDIVAdizore: <-SyncReadVarlistFromPlc(Result=%ld)",
                    static_cast<long>(DIVADIZORE_RESULT_INVALID_PARAM));
        return DIVADIZORE_RESULT_INVALID_PARAM;
    }
    long r = EnterOnlineAccessWithStateCheck(0);
    if (r != RESULT_OK) {
        AddLogEntry(LOG_DEBUG, 1, "CDIVAdizore: <-SyncReadVarlistFromPlc(Result=%ld), EnterOnlineAccessWithStateCheck() failed", r);
        return r;
    }
    /* Read under the online access: the end of a communication object clears it. */
    if (pList->m_hVarList == nullptr) {
        LeaveOnlineAccess();
        AddLogEntry(LOG_DEBUG, 1, "CDIVAdizore: <-SyncReadVarlistFromPlc(Result=%ld)",
                    static_cast<long>(DIVADIZORE_RESULT_INVALID_PARAM));
        return DIVADIZORE_RESULT_INVALID_PARAM;
    }
    const uint32_t ulOnline = SysTimeGetMs();
    r = HandleOnlineResult(m_pplccom->GetVarList(pList->m_hVarList, pppValues, pulNumOfValues));
    LeaveOnlineAccess();
    const uint32_t ulNow = SysTimeGetMs();
    AddLogEntry(DIVADIZORE_LOG_DURATION, ERR_OK, "CDIVAdizore: SyncReadVarlistFromPlc: Duration: %ld ms, online-duration: %ld ms",
                static_cast<long>(ulNow - ulStart), static_cast<long>(ulNow - ulOnline));
    AddLogEntry(LOG_DEBUG, r != 0 ? 1 : ERR_OK, "CDIVAdizore: <-SyncReadVarlistFromPlc(Result=%ld)", r);
    if (r == 0)
        return RESULT_OK;
    HandleOnlineErrorResult(r);
    return TransferResult(r);
}

long CDIVAdizore::SyncWriteVarListToPlc(HVARLIST hVarList, uint32_t ulNumOfSymbols, unsigned char **ppbyValues,
                                        uint32_t *pulValueSizes)
{
    const uint32_t ulStart = SysTimeGetMs();
    AddLogEntry(LOG_DEBUG, ERR_OK,
                "CDIVAdizore: ->SyncWriteVarListToPlc(hVarList=0x%p, ulNumOfSymbols=%ld, ppbyValues=0x%p, pulValueSizes=0x%p)",
                hVarList, static_cast<long>(ulNumOfSymbols), static_cast<void *>(ppbyValues),
                static_cast<void *>(pulValueSizes));
    SyncVarList *pList = Known(this, hVarList);
    if (pList == nullptr || ulNumOfSymbols == 0 || ppbyValues == nullptr) {
        AddLogEntry(LOG_DEBUG, 1, "CDIVAdizore: <-SyncWriteVarListToPlc(Result=%ld)",
                    static_cast<long>(DIVADIZORE_RESULT_INVALID_PARAM));
        return DIVADIZORE_RESULT_INVALID_PARAM;
    }
    if ((pList->m_ulFlags & kFlagWriteAccess) == 0) {
        AddLogEntry(LOG_DEBUG, 1, "CDIVAdizore: <-SyncWriteVarListToPlc: SyncVarList defined without write access (Result=%ld)",
                    kResultNoWriteAccess);
        return kResultNoWriteAccess;
    }
    if (__atomic_load_n(&m_bWriteThroughReadCache, __ATOMIC_ACQUIRE) && pList->m_ppszSymbolList == nullptr) {
        AddLogEntry(LOG_DEBUG, 1,
                    "CDIVAdizore: <-SyncWriteVarListToPlc: No symbol names stored in internal SyncVarList (Result=%ld)",
                    -1L);
        return RESULT_FAILED;
    }
    long r = EnterOnlineAccessWithStateCheck(0);
    if (r != RESULT_OK) {
        AddLogEntry(LOG_DEBUG, 1, "CDIVAdizore: <-SyncWriteVarListToPlc(Result=%ld), EnterOnlineAccessWithStateCheck() failed", r);
        return r;
    }
    if (pList->m_hVarList == nullptr) {
        LeaveOnlineAccess();
        AddLogEntry(LOG_DEBUG, 1, "CDIVAdizore: <-SyncWriteVarListToPlc(Result=%ld)",
                    static_cast<long>(DIVADIZORE_RESULT_INVALID_PARAM));
        return DIVADIZORE_RESULT_INVALID_PARAM;
    }
    const uint32_t ulOnline = SysTimeGetMs();
    r = HandleOnlineResult(m_pplccom->WriteVarList(pList->m_hVarList, ulNumOfSymbols, ppbyValues, pulValueSizes));
    if (__atomic_load_n(&m_bWriteThroughReadCache, __ATOMIC_ACQUIRE) && r == 0)
        WriteThroughUpdate(pList->m_ppszSymbolList, std::min(ulNumOfSymbols, pList->m_ulNumOfSymbols), ppbyValues,
                           pulValueSizes);
    LeaveOnlineAccess();
    const uint32_t ulNow = SysTimeGetMs();
    AddLogEntry(DIVADIZORE_LOG_DURATION, ERR_OK, "CDIVAdizore: SyncWriteVarListToPlc: Duration: %ld ms, online-duration: %ld ms",
                static_cast<long>(ulNow - ulStart), static_cast<long>(ulNow - ulOnline));
    AddLogEntry(LOG_DEBUG, r != 0 ? 1 : ERR_OK, "CDIVAdizore: <-SyncWriteVarListToPlc(Result=%ld)", r);
    if (r == 0)
        return RESULT_OK;
    HandleOnlineErrorResult(r);
    return TransferResult(r);
}

long CDIVAdizore::SyncWriteVarsToPlc(char **ppszSymbols, uint32_t ulNumOfSymbols, unsigned char **ppbyValues,
                                     uint32_t *pulValueSizes)
{
    const uint32_t ulStart = SysTimeGetMs();
    AddLogEntry(LOG_DEBUG, ERR_OK,
                "CDIVAdizore: ->SyncWriteVarsToPlc(ppszSymbols=0x%p, ulNumOfSymbols=%ld, ppbyValues=0x%p, pulValueSizes=0x%p)",
                static_cast<void *>(ppszSymbols), static_cast<long>(ulNumOfSymbols), static_cast<void *>(ppbyValues),
                static_cast<void *>(pulValueSizes));
    if (ppszSymbols == nullptr || ulNumOfSymbols == 0 || ppbyValues == nullptr) {
        AddLogEntry(LOG_DEBUG, 1, "CDIVAdizore: <-SyncWriteVarsToPlc(Result=%ld)",
                    static_cast<long>(DIVADIZORE_RESULT_INVALID_PARAM));
        return DIVADIZORE_RESULT_INVALID_PARAM;
    }
    long r = EnterOnlineAccessWithStateCheck(0);
    if (r != RESULT_OK) {
        AddLogEntry(LOG_DEBUG, 1, "CDIVAdizore: <-SyncWriteVarsToPlc(Result=%ld), EnterOnlineAccessWithStateCheck() failed", r);
        return r;
    }
    const uint32_t ulOnline = SysTimeGetMs();
    r = m_pplccom->WriteVars(ppszSymbols, ulNumOfSymbols, ppbyValues, pulValueSizes);
    if (r != -519)
        HandleOnlineResult(r);
    if (__atomic_load_n(&m_bWriteThroughReadCache, __ATOMIC_ACQUIRE) && r == 0)
        WriteThroughUpdate(ppszSymbols, ulNumOfSymbols, ppbyValues, pulValueSizes);
    LeaveOnlineAccess();
    long lResult = RESULT_OK;
    if (r != 0) {
        HandleOnlineErrorResult(r);
        lResult = r == -527 ? kResultSizeMismatch : RESULT_FAILED;
    } else {
        const uint32_t ulNow = SysTimeGetMs();
        AddLogEntry(DIVADIZORE_LOG_DURATION, ERR_OK,
                    "CDIVAdizore: SyncWriteVarsToPlc(%ld symbols): value[0]: %d, duration: %ld ms, online-duration: %ld ms",
                    static_cast<long>(ulNumOfSymbols), ppbyValues[0] != nullptr ? ppbyValues[0][0] : 0,
                    static_cast<long>(ulNow - ulStart), static_cast<long>(ulNow - ulOnline));
    }
    AddLogEntry(LOG_DEBUG, lResult != 0 ? 1 : ERR_OK, "CDIVAdizore: <-SyncWriteVarsToPlc(Result=%ld)", lResult);
    return lResult;
}

long CDIVAdizore::SyncDeleteVarList(HVARLIST hSyncVarList)
{
    AddLogEntry(LOG_DEBUG, ERR_OK, "CDIVAdizore: ->SyncDeleteVarlist(hSyncVarList=0x%p)", hSyncVarList);
    SyncVarList *pList = Known(this, hSyncVarList);
    /* A list whose communication object went has no record there any more, but is still the
       client's to delete. */
    if (pList == nullptr || !pList->m_bValid) {
        AddLogEntry(LOG_DEBUG, 1, "CDIVAdizore: <-SyncDeleteVarlist(Result=%ld)",
                    static_cast<long>(DIVADIZORE_RESULT_INVALID_PARAM));
        return DIVADIZORE_RESULT_INVALID_PARAM;
    }
    /* The communication object is used, and deleted by a disconnect, under the online access;
       the list leaves the registry under it too, so the end of the object either finds it
       there or finds it gone. */
    if (RefusedUnderVarAccess("SyncDeleteVarList", true))
        return kResultOnlineAccessRefused;
    EnterOnlineAccess(kNoTimeLimit);
    if (!Unregister(this, pList)) {
        LeaveOnlineAccess();
        AddLogEntry(LOG_DEBUG, 1, "CDIVAdizore: <-SyncDeleteVarlist(Result=%ld)",
                    static_cast<long>(DIVADIZORE_RESULT_INVALID_PARAM));
        return DIVADIZORE_RESULT_INVALID_PARAM;
    }
    if (GetState() != STATE_RUNNING || m_pplccom == nullptr || pList->m_hVarList == nullptr) {
        if (m_pplccom != nullptr && pList->m_hVarList != nullptr)
            m_pplccom->DeleteVarList(pList->m_hVarList, 1);
        LeaveOnlineAccess();
        pList->m_hVarList = nullptr;
        delete pList;
        AddLogEntry(LOG_DEBUG, ERR_OK, "CDIVAdizore: <-SyncDeleteVarlist offline (Result=%ld)", 0L);
        return RESULT_OK;
    }
    const long lDelete = m_pplccom->DeleteVarList(pList->m_hVarList, GetState() != STATE_RUNNING);
    pList->m_hVarList = nullptr;
    const long r = HandleOnlineResult(lDelete);
    LeaveOnlineAccess();
    delete pList;
    AddLogEntry(LOG_DEBUG, r != 0 ? 1 : ERR_OK, "CDIVAdizore: <-SyncDeleteVarlist(Result=%ld)", r);
    if (r != 0) {
        HandleOnlineErrorResult(r);
        return RESULT_FAILED;
    }
    return RESULT_OK;
}

HVARLIST CDIVAdizore::SyncReadVarsFromPlc(char **ppszSymbols, uint32_t ulNumOfSymbols, PlcVarValue ***pppValues,
                                          uint32_t *pulNumOfValues)
{
    AddLogEntry(LOG_DEBUG, ERR_OK,
                "CDIVAdizore: ->SyncReadVarsFromPlc(ppszSymbols=0x%p, ulNumOfSymbols=%ld, pppValues=0x%p, pulNumOfValues=0x%p)",
                static_cast<void *>(ppszSymbols), static_cast<long>(ulNumOfSymbols), static_cast<void *>(pppValues),
                static_cast<void *>(pulNumOfValues));
    if (ppszSymbols == nullptr || pppValues == nullptr || pulNumOfValues == nullptr) {
        AddLogEntry(LOG_DEBUG, 1, "CDIVAdizore: <-SyncReadVarsFromPlc(Result=NULL), invalid parameter");
        return nullptr;
    }
    HVARLIST hList = SyncDefineVarList(ppszSymbols, ulNumOfSymbols, 0, nullptr);
    SyncVarList *pList = Known(this, hList);
    if (pList != nullptr) {
        /* A failed read deletes its list on the controller before the failure is handled, so
           that nothing is left there when the connection goes. */
        long r = EnterOnlineAccessWithStateCheck(0);
        if (r == RESULT_OK) {
            r = m_pplccom->GetVarList(pList->m_hVarList, pppValues, pulNumOfValues);
            if (r != 0) {
                m_pplccom->DeleteVarList(pList->m_hVarList, 0);
                pList->m_hVarList = nullptr;
            }
            r = HandleOnlineResult(r);
            LeaveOnlineAccess();
            if (r != 0)
                HandleOnlineErrorResult(r);
        }
        if (r != 0) {
            /* Under the online access, as the end of the communication object walks the
               lists under it. */
            EnterOnlineAccess(kNoTimeLimit);
            if (pList->m_hVarList != nullptr && m_pplccom != nullptr)
                m_pplccom->DeleteVarList(pList->m_hVarList, 1);
            pList->m_hVarList = nullptr;
            const bool bOwn = Unregister(this, pList);
            LeaveOnlineAccess();
            if (bOwn)
                delete pList;
            hList = nullptr;
        }
    }
    AddLogEntry(LOG_DEBUG, ERR_OK, "CDIVAdizore: <-SyncReadVarsFromPlc(Result=0x%p)", hList);
    return hList;
}

long CDIVAdizore::SyncReadVarsFromPlc(HVARLIST hVarList, PlcVarValue ***pppValues, uint32_t *pulNumOfValues)
{
    return SyncReadVarListFromPlc(hVarList, pppValues, pulNumOfValues);
}

long CDIVAdizore::SyncReadVarsFromPlcReleaseValues(HVARLIST hSyncRead)
{
    return SyncDeleteVarList(hSyncRead);
}

/* The communication object is about to go (the caller holds the online access): every
   synchronous list gives back its record there, and stays the client's to delete. */
void CDIVAdizore::SyncForgetComLists()
{
    if (m_pplccom == nullptr)
        return;
    for (SyncVarList *pList : ListsOf(this)) {
        if (pList->m_hVarList == nullptr)
            continue;
        m_pplccom->DeleteVarList(pList->m_hVarList, 1);
        pList->m_hVarList = nullptr;
    }
}
