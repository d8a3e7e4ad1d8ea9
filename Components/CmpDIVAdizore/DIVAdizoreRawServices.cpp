/* Raw services: one exchange of request bytes the client built, on its own thread, or queued in
   a ring of 32 that the async manager thread works off one request at a time. */
#include "DIVAdizore.h"

#include <CmpLog.h>
#include <SysSem.h>
#include <SysTime.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <new>

namespace {

constexpr long kInvalid = 9;
constexpr long kNotDone = 17;
constexpr long kQueue = 20;  /* ring full, or nothing queued */
constexpr int32_t kLogDebug = 16;
constexpr int32_t kLogError = 4;
constexpr RTS_UI32 kTaskPriority = 128;
constexpr uint32_t kPollMs = 5;
constexpr uint32_t kExitWaitMs = 5000;
constexpr RTS_UI32 kJoinEndedMs = 5000;
/* The async manager thread's leaving flag: raised by the thread before its last look at the
   state, marked by a start that saw it raised. */
constexpr int32_t kAsyncLeaves = 1;
constexpr int32_t kAsyncTakenForLeaving = 2;

enum : int
{
    kFree = 0,
    kQueued = 1,
    kSending = 2,
    kDone = 3
};

/* Shared by every handler of the process. */
std::atomic<int> s_iNextInvokeId{1};

int Next(int i)
{
    return (i + 1) % DIVADIZORE_ASYNC_LIST_SIZE;
}

unsigned TaskId(RTS_HANDLE hTask)
{
    return static_cast<unsigned>(reinterpret_cast<RTS_UINTPTR>(SysTaskGetOSHandle(hTask)));
}

} // namespace

long CDIVAdizore::SyncSendService(unsigned char *pbySend, uint32_t ulSendSize, unsigned char **ppbyRecv,
                                  uint32_t *pulRecvSize)
{
    AddLogEntry(kLogDebug, 0, "CDIVAdizore: ->SyncSendService(pbySend=0x%p, ulSendSize=%ld, ppbyRecv=0x%p, pulRecvSize=0x%p)",
                static_cast<void *>(pbySend), static_cast<long>(ulSendSize), static_cast<void *>(ppbyRecv),
                static_cast<void *>(pulRecvSize));
    if (pbySend == nullptr || ulSendSize == 0 || ppbyRecv == nullptr || pulRecvSize == nullptr) {
        AddLogEntry(kLogDebug, 1, "CDIVAdizore: <-SyncSendService(Result=%ld)", kInvalid);
        return kInvalid;
    }
    const long lAccess = EnterOnlineAccessWithStateCheck(__atomic_load_n(&m_bConnectOnly, __ATOMIC_ACQUIRE));
    if (lAccess != RESULT_OK) {
        AddLogEntry(kLogDebug, 1, "CDIVAdizore: <-SyncSendService(Result=%ld), EnterOnlineAccessWithStateCheck() failed",
                    lAccess);
        return lAccess;
    }
    const uint32_t ulStart = SysTimeGetMs();
    const long lResult = m_pplccom->SendService(pbySend, ulSendSize, ppbyRecv, pulRecvSize);
    HandleOnlineResult(lResult);
    LeaveOnlineAccess();
    AddLogEntry(kLogDebug, 0, "SyncSendService(ulSendSize=%ld): duration %ld", static_cast<long>(ulSendSize),
                static_cast<long>(SysTimeGetMs() - ulStart));
    AddLogEntry(kLogDebug, 0, "CDIVAdizore: <-SyncSendService(Result=%ld)", lResult);
    if (lResult == RESULT_OK)
        return RESULT_OK;
    HandleOnlineErrorResult(lResult);
    return RESULT_FAILED;
}

long CDIVAdizore::AsyncSendService(int *piInvokeId, unsigned char *pbySend, uint32_t ulSendSize,
                                   CDIVAdizoreCallback *pAsyncServiceCallback)
{
    AddLogEntry(kLogDebug, 0,
                "CDIVAdizore: ->AsyncSendService(piInvokeId=0x%p, pbySend=0x%p, ulSendSize=%ld, pAsyncServiceCallback=0x%p)",
                static_cast<void *>(piInvokeId), static_cast<void *>(pbySend), static_cast<long>(ulSendSize),
                static_cast<void *>(pAsyncServiceCallback));
    if (piInvokeId == nullptr || pbySend == nullptr || ulSendSize == 0) {
        AddLogEntry(kLogDebug, 1, "CDIVAdizore: <-AsyncSendService(Result=%ld)", kInvalid);
        return kInvalid;
    }
    CreateAsyncMgrThread();
    RTS_HANDLE hSem;
    {
        std::lock_guard<std::mutex> lock(m_asyncThreadLock);
        hSem = m_hsemAsyncMgr;
    }
    if (RTS_HANDLE_IS_BAD(hSem)) {
        AddLogEntry(kLogDebug, 1, "CDIVAdizore: <-AsyncSendService(Result=%ld)", static_cast<long>(RESULT_FAILED));
        return RESULT_FAILED;
    }
    SysSemEnter(hSem);
    AsyncServiceTag &e = m_AsyncSrvList[m_iAsyncListWritePtr];
    if (m_iAsyncListLevel > DIVADIZORE_ASYNC_LIST_SIZE - 1 || e.iState != kFree) {
        SysSemLeave(hSem);
        AddLogEntry(kLogDebug, 1, "CDIVAdizore: <-AsyncSendService(Result=%ld)", kQueue);
        return kQueue;
    }
    unsigned char *pbyCopy = new (std::nothrow) unsigned char[ulSendSize];
    if (pbyCopy == nullptr) {
        SysSemLeave(hSem);
        AddLogEntry(kLogDebug, 1, "CDIVAdizore: <-AsyncSendService(Result=%ld)", static_cast<long>(RESULT_FAILED));
        return RESULT_FAILED;
    }
    std::memcpy(pbyCopy, pbySend, ulSendSize);
    e.pbySend = pbyCopy;
    e.ulSendSize = ulSendSize;
    e.pbyRecv = nullptr;
    e.ulRecvSize = 0;
    e.pCallback = pAsyncServiceCallback;
    e.lResult = RESULT_FAILED;
    e.iInvokeId = s_iNextInvokeId.fetch_add(1);
    *piInvokeId = e.iInvokeId;
    e.iState = kQueued;
    m_iAsyncListWritePtr = Next(m_iAsyncListWritePtr);
    m_iAsyncListLevel++;
    m_iAsyncListWorkLevel++;
    SysSemLeave(hSem);
    AddLogEntry(kLogDebug, 0, "CDIVAdizore: <-AsyncSendService(Result=%ld)", static_cast<long>(RESULT_OK));
    return RESULT_OK;
}

long CDIVAdizore::AsyncGetServiceReply(int *piInvokeId, unsigned char **ppbyRecv, uint32_t *pulRecvSize,
                                       long *plServiceResult)
{
    AddLogEntry(kLogDebug, 0,
                "CDIVAdizore: ->AsyncGetServiceReply(piInvokeId=0x%p, ppbyRecv=0x%p, pulRecvSize=0x%p, plServiceResult=0x%p)",
                static_cast<void *>(piInvokeId), static_cast<void *>(ppbyRecv), static_cast<void *>(pulRecvSize),
                static_cast<void *>(plServiceResult));
    if (piInvokeId == nullptr || ppbyRecv == nullptr || pulRecvSize == nullptr) {
        AddLogEntry(kLogDebug, 1, "CDIVAdizore: <-AsyncGetServiceReply(Result=%ld)", kInvalid);
        return kInvalid;
    }
    RTS_HANDLE hSem;
    {
        std::lock_guard<std::mutex> lock(m_asyncThreadLock);
        hSem = m_hsemAsyncMgr;
    }
    if (RTS_HANDLE_IS_BAD(hSem)) {
        AddLogEntry(kLogDebug, 1, "CDIVAdizore: <-AsyncGetServiceReply(Result=%ld)", kQueue);
        return kQueue;
    }
    SysSemEnter(hSem);
    if (m_iAsyncListLevel < 1) {
        SysSemLeave(hSem);
        AddLogEntry(kLogDebug, 1, "CDIVAdizore: <-AsyncGetServiceReply(Result=%ld)", kQueue);
        return kQueue;
    }
    AsyncServiceTag &e = m_AsyncSrvList[m_iAsyncListReadPtr];
    if (e.iState != kDone) {
        SysSemLeave(hSem);
        AddLogEntry(kLogDebug, 1, "CDIVAdizore: <-AsyncGetServiceReply(Result=%ld)", kNotDone);
        return kNotDone;
    }
    *piInvokeId = e.iInvokeId;
    if (plServiceResult != nullptr)
        *plServiceResult = e.lResult;
    if (e.pbyRecv != nullptr && (*ppbyRecv == nullptr || *pulRecvSize < e.ulRecvSize)) {
        /* The caller learns the size it needs; the reply waits for a retry. */
        *pulRecvSize = e.ulRecvSize;
        SysSemLeave(hSem);
        AddLogEntry(kLogDebug, 0, "CDIVAdizore: <-AsyncGetServiceReply(Result=%ld)", static_cast<long>(RESULT_OK));
        return RESULT_OK;
    }
    if (e.pbyRecv != nullptr && e.ulRecvSize != 0)
        std::memcpy(*ppbyRecv, e.pbyRecv, e.ulRecvSize);
    *pulRecvSize = e.ulRecvSize;
    delete[] e.pbyRecv;
    e.pbyRecv = nullptr;
    e.ulRecvSize = 0;
    e.pCallback = nullptr;
    e.iState = kFree;
    m_iAsyncListReadPtr = Next(m_iAsyncListReadPtr);
    m_iAsyncListLevel--;
    SysSemLeave(hSem);
    AddLogEntry(kLogDebug, 0, "CDIVAdizore: <-AsyncGetServiceReply(Result=%ld)", static_cast<long>(RESULT_OK));
    return RESULT_OK;
}

void CDIVAdizore::AsyncMgrThread(SYS_TASK_PARAM *ptp)
{
    CDIVAdizore *p = static_cast<CDIVAdizore *>(ptp->pParam);
    const unsigned uiId = TaskId(ptp->hTask);
    p->AddLogEntry(DIVADIZORE_LOG_THREADS, ERR_OK, "CDIVAdizore: AsyncMgrThread (Id = 0x%X) started", uiId);
    RTS_HANDLE hSem = p->m_hsemAsyncMgr;  // made before the thread, kept while it runs
    auto exitAsked = [&] { return __atomic_load_n(&ptp->bExit, __ATOMIC_ACQUIRE) != 0; };
    auto goOn = [&] {
        const DIVADIZORE_STATE s = p->GetState();
        return !exitAsked() && (s == STATE_RUNNING || (s == STATE_PLC_CONNECTED && __atomic_load_n(&p->m_bConnectOnly, __ATOMIC_ACQUIRE)));
    };
    /* Leaves once it has said so and still sees no reason to stay: a request queued after the
       state came back either sees it leaving (and replaces it) or is seen by its last look.
       One that a start saw leaving is being replaced: it leaves whatever its last look found. */
    auto leaves = [&] {
        if (goOn())
            return false;
        __atomic_exchange_n(&p->m_bAsyncLeaving, kAsyncLeaves, __ATOMIC_ACQ_REL);
        if (!goOn())
            return true;
        int32_t iLeaving = kAsyncLeaves;
        return !__atomic_compare_exchange_n(&p->m_bAsyncLeaving, &iLeaving, 0, false, __ATOMIC_ACQ_REL,
                                            __ATOMIC_ACQUIRE);
    };
    while (!leaves()) {
        SysSemEnter(hSem);
        AsyncServiceTag &e = p->m_AsyncSrvList[p->m_iAsyncListWorkPtr];
        if (p->m_iAsyncListWorkLevel == 0 || e.iState != kQueued) {
            SysSemLeave(hSem);
            if (exitAsked())
                break;
            SysTaskWaitSleep(RTS_INVALID_HANDLE, kPollMs);
            continue;
        }
        e.iState = kSending;
        unsigned char *pbySend = e.pbySend;
        const uint32_t ulSendSize = e.ulSendSize;
        SysSemLeave(hSem);
        if (exitAsked())
            break;
        unsigned char *pbyRecv = nullptr;
        uint32_t ulRecvSize = 0;
        const long lResult = p->SyncSendService(pbySend, ulSendSize, &pbyRecv, &ulRecvSize);
        SysSemEnter(hSem);
        e.iState = kDone;
        delete[] e.pbySend;
        e.pbySend = nullptr;
        e.ulSendSize = 0;
        e.ulRecvSize = pbyRecv != nullptr ? ulRecvSize : 0;
        e.pbyRecv = pbyRecv;
        e.lResult = static_cast<int32_t>(lResult);
        CDIVAdizoreCallback *pCallback = e.pCallback;
        const int iInvokeId = e.iInvokeId;
        p->m_iAsyncListWorkPtr = Next(p->m_iAsyncListWorkPtr);
        p->m_iAsyncListWorkLevel--;
        SysSemLeave(hSem);
        /* The exchange finished: its entry is done even when an exit is asked meanwhile. */
        if (pCallback != nullptr) {
            CallbackAddInfoTag info;
            info.ulType = CALLBACK_ASYNC_REPLY;
            info.AddInf.iInvokeId = iInvokeId;
            pCallback->Notify(p, info);
        }
    }
    p->AddLogEntry(DIVADIZORE_LOG_THREADS, ERR_OK, "CDIVAdizore: AsyncMgrThread (Id = 0x%X) terminates", uiId);
    __atomic_store_n(&p->m_bAsyncRunning, 0, __ATOMIC_RELEASE);
}

long CDIVAdizore::CreateAsyncMgrThread()
{
    std::lock_guard<std::mutex> lock(m_asyncThreadLock);
    if (!RTS_HANDLE_IS_BAD(m_hAsyncMgrThread)) {
        /* One on its way out (past its last look at the state, its running flag still up) is
           replaced too: the flag is read by a read-modify-write that marks it, so either this
           sees it raised or the thread's last look sees the state this caller's request came
           in; a thread seen leaving leaves. The join waits only for its last log line and
           flag, which take nothing this caller holds. */
        const bool bLeaving =
            (__atomic_fetch_or(&m_bAsyncLeaving, kAsyncTakenForLeaving, __ATOMIC_ACQ_REL) & kAsyncLeaves) != 0;
        if (__atomic_load_n(&m_bAsyncRunning, __ATOMIC_ACQUIRE) && !bLeaving)
            return RESULT_OK;
        /* It ended, or ends, by itself when the handler left its running state (a connection
           loss): requests queued after a reconnect would wait for the disconnect otherwise. */
        SysTaskExit(m_hAsyncMgrThread, kJoinEndedMs);
        m_hAsyncMgrThread = RTS_INVALID_HANDLE;
    }
    /* The ring's semaphore lives as long as the handler: fetching stays possible without a
       thread. */
    if (RTS_HANDLE_IS_BAD(m_hsemAsyncMgr))
        m_hsemAsyncMgr = SysSemCreate(nullptr);
    if (RTS_HANDLE_IS_BAD(m_hsemAsyncMgr))
        return RESULT_FAILED;
    char szName[300];
    std::snprintf(szName, sizeof(szName), "%.254s_AsyncMgrThread", ConfiguredName().c_str());
    __atomic_store_n(&m_bAsyncRunning, 1, __ATOMIC_RELEASE);
    __atomic_store_n(&m_bAsyncLeaving, 0, __ATOMIC_RELEASE);
    RTS_RESULT result = ERR_FAILED;
    RTS_HANDLE hTask = SysTaskCreate(szName, AsyncMgrThread, this, kTaskPriority, 0, 0, nullptr, &result);
    if (RTS_HANDLE_IS_BAD(hTask) || result != ERR_OK) {
        __atomic_store_n(&m_bAsyncRunning, 0, __ATOMIC_RELEASE);
        return RESULT_FAILED;
    }
    m_hAsyncMgrThread = hTask;
    SysTaskResume(hTask);
    return RESULT_OK;
}

long CDIVAdizore::DeleteAsyncMgrThread()
{
    RTS_HANDLE hTask;
    {
        std::lock_guard<std::mutex> lock(m_asyncThreadLock);
        hTask = m_hAsyncMgrThread;
        m_hAsyncMgrThread = RTS_INVALID_HANDLE;
    }
    if (RTS_HANDLE_IS_BAD(hTask))
        return RESULT_OK;
    const unsigned uiId = TaskId(hTask);
    SysTaskSetExit(hTask);
    /* An exchange in progress ends within the handler's time-outs: it is waited for, as a
       thread stopped inside it would leave the online access and the connection broken. */
    const uint32_t ulStart = SysTimeGetMs();
    bool bLogged = false;
    while (__atomic_load_n(&m_bAsyncRunning, __ATOMIC_ACQUIRE)) {
        if (!bLogged && SysTimeGetMs() - ulStart >= kExitWaitMs) {
            AddLogEntry(kLogError, 1,
                        "CDIVAdizore::DeleteAsyncMgrThread(): AsyncMgrThread (Id = 0x%X) still in an exchange, waiting",
                        uiId);
            bLogged = true;
        }
        SysTaskWaitSleep(RTS_INVALID_HANDLE, kPollMs);
    }
    SysTaskExit(hTask, kJoinEndedMs);
    return RESULT_OK;
}

void CDIVAdizore::FlushAsyncList()
{
    RTS_HANDLE hSem;
    {
        std::lock_guard<std::mutex> lock(m_asyncThreadLock);
        hSem = m_hsemAsyncMgr;
    }
    if (RTS_HANDLE_IS_BAD(hSem))
        return;
    struct Pending
    {
        CDIVAdizoreCallback *pCallback;
        int iInvokeId;
    } pending[DIVADIZORE_ASYNC_LIST_SIZE];
    int nPending = 0;
    SysSemEnter(hSem);
    for (int i = 0, at = m_iAsyncListWorkPtr; i < m_iAsyncListWorkLevel; i++, at = Next(at)) {
        AsyncServiceTag &e = m_AsyncSrvList[at];
        if (e.iState != kQueued && e.iState != kSending)
            continue;
        e.iState = kDone;
        e.lResult = RESULT_FAILED;
        delete[] e.pbySend;
        e.pbySend = nullptr;
        e.ulSendSize = 0;
        if (e.pCallback != nullptr)
            pending[nPending++] = Pending{e.pCallback, e.iInvokeId};
    }
    m_iAsyncListWorkPtr = m_iAsyncListWritePtr;
    m_iAsyncListWorkLevel = 0;
    SysSemLeave(hSem);
    for (int i = 0; i < nPending; i++) {
        CallbackAddInfoTag info;
        info.ulType = CALLBACK_ASYNC_REPLY;
        info.AddInf.iInvokeId = pending[i].iInvokeId;
        pending[i].pCallback->Notify(this, info);
    }
    SysSemEnter(hSem);
    for (AsyncServiceTag &e : m_AsyncSrvList) {
        delete[] e.pbySend;
        delete[] e.pbyRecv;
        e = AsyncServiceTag{0, kFree, nullptr, 0, 0, 0, nullptr, nullptr};
    }
    m_iAsyncListReadPtr = m_iAsyncListWritePtr = m_iAsyncListWorkPtr = 0;
    m_iAsyncListLevel = m_iAsyncListWorkLevel = 0;
    SysSemLeave(hSem);
}
