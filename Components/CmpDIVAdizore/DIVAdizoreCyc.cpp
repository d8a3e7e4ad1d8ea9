/* DIVAdizoreCyc.cpp: cyclic variable lists of the handler: the list records and their table,
 * the update threads that refresh them, change detection and notification, the reactivation of
 * lists kept over a disconnect, adding and removing symbols, and the write-through of one-shot
 * and list writes into the cached values.
 *
 * Locks, always in this order: online access, list table, one list's variable access, the
 * reference semaphore. A registry knows every record from its creation until it is freed, so a
 * handle is looked up there before any of its fields is read. */
#include "DIVAdizore.h"

#include "PLCComBase.h"
#include "PLCUtil.h"

#include <CmpLog.h>
#include <SysEvent.h>
#include <SysSem.h>
#include <SysTime.h>

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <new>
#include <set>
#include <string>
#include <vector>

namespace {

// Answer for a handle the registry does not know, one that belongs to another handler, and one
// whose list has lost its valid bit. CycReadVars gives it for a list without symbols as well.
constexpr long kResultInvalidList = 3;
// Reaches the client only through RefusedResult, which makes it out of a -2 from the communication
// object.
constexpr long kResultNotSupported = 11;
// The handle is good but there is nothing to hand out: CycReadVars answers it while ppValues is
// null, CycReadChangedVars while the list has no array for changed values.
constexpr long kResultNotReady = 17;
constexpr long kResultWrongState = 1;
constexpr long kAnswerKeepOldValues = 56;
// Limit for the table of one handler. With 1000 entries CycCreateVarList returns null and the
// definition ends with RESULT_FAILED; lists kept over a disconnect still count, as they stay in
// the table.
constexpr uint32_t kMaxLists = 1000;
// Milliseconds, used when a definition passes a rate of 0. CycSetUpdateRate does not fall back on
// it: there a 0 is refused.
constexpr uint32_t kDefaultRate = 200;
constexpr uint32_t kNoTimeLimit = 0xFFFFFFFFu;
// Same bits as kNoTimeLimit but another meaning: the rate getters return it for a bad handle, and
// the update thread stores it as the operating rate when the update rate cannot serve as a
// divisor.
constexpr uint32_t kInvalidRate = 0xFFFFFFFFu;
constexpr RTS_UI32 kUpdatePriority = 128;
// Growth of the exit table in slots. The first thread start makes 10; when ten threads are running
// or waiting to be joined, the next start makes it 20.
constexpr uint32_t kExitTableStep = 10;
/* Real steps of every wait whose deadline is read from SysTimeGetMs. */
constexpr uint32_t kPollStepMs = 10;
// Longest single wait on an event, so that an exit request, a changed rate or a clock moved by
// hand is noticed after about 100 ms even during a long period.
constexpr uint32_t kSleepStepMs = 100;

/* Values that arrive later set the event; false after ulTimeoutMs on the runtime's clock, or
   for an invalid event. */
bool WaitForValues(RTS_HANDLE hEvent, uint32_t ulTimeoutMs)
{
    // Without an event nobody could announce the values, so this counts as a timeout at once and
    // the caller ends the cycle as if no answer had come.
    if (RTS_HANDLE_IS_BAD(hEvent))
        return false;
    const uint32_t ulStart = SysTimeGetMs();
    uint32_t ulElapsed = 0;
    do {
        /* The event ends the wait; a step lets a hand-moved clock be read again. */
        const uint32_t ulLeft = ulTimeoutMs > ulElapsed ? ulTimeoutMs - ulElapsed : 0;
        // At least 1 ms is waited even for a timeout of 0, as the loop tests its condition only at
        // the end. A timeout of 250 ms is spent in steps of 100, 100 and 50 while the clock keeps
        // pace with the waits.
        if (SysEventWait(hEvent, static_cast<RTS_I32>(std::max<uint32_t>(1, std::min(ulLeft, kSleepStepMs)))) ==
            ERR_OK)
            return true;
        // Unsigned subtraction survives the wrap of the millisecond counter: a start at 0xFFFFFFF0
        // and a reading of 0x10 give 0x20, that is 32 ms.
        ulElapsed = SysTimeGetMs() - ulStart;
    } while (ulElapsed < ulTimeoutMs);
    return false;
}

/* Until ulPeriod ms after ulStart on the runtime's clock (the rate is read again each step), or
   until the event is set: the thread's end sets it. */
void WaitOnEvent(RTS_HANDLE hEvent, const uint32_t *pulPeriod, uint32_t ulStart, const SYS_TASK_PARAM *ptp)
{
    for (;;) {
        const uint32_t ulElapsed = SysTimeGetMs() - ulStart;
        // Read on every pass, so a rate lowered from 5000 to 300 while 400 ms have passed ends the
        // wait at the next step instead of after the old period.
        const uint32_t ulPeriod = __atomic_load_n(pulPeriod, __ATOMIC_ACQUIRE);
        if (ulElapsed >= ulPeriod || __atomic_load_n(&ptp->bExit, __ATOMIC_ACQUIRE))
            return;
        // Cannot underflow: the test above has already returned when the elapsed time reached the
        // period.
        const uint32_t ulWait = std::min(ulPeriod - ulElapsed, kSleepStepMs);
        // A wait that is refused returns immediately, and the loop would then spin at full load;
        // the plain sleep takes its place. A set event needs no handling here, since bExit is
        // tested at the top of the next pass.
        if (RTS_HANDLE_IS_BAD(hEvent) || SysEventWait(hEvent, static_cast<RTS_I32>(ulWait)) == ERR_PARAMETER)
            SysTaskWaitSleep(RTS_INVALID_HANDLE, ulWait);
    }
}

// Guards the set below. Where both are needed it is taken before the reference semaphore, and
// CycVarList::Release leaves that semaphore before it locks this, so the two are not taken in
// opposite orders.
std::mutex s_cycMutex;
// Raw pointers that hold no reference: CycCreateVarList inserts a record and the last Release
// erases it just before freeing it. The set is shared by the lists of every handler, hence the
// comparisons of m_pDivAdizore wherever it is searched.
std::set<const CycVarList *> s_cycLists;
/* Variable accesses this thread holds, of every handler: most calls ask only this. */
thread_local int32_t t_iVarAccessesHeld = 0;

// The OS handle is the identity stored in hVarOwner, where RTS_INVALID_HANDLE stands for "nobody".
RTS_HANDLE ThisThread()
{
    RTS_HANDLE hThread = RTS_INVALID_HANDLE;
    SysTaskGetCurrentOSHandle(&hThread);
    return hThread;
}

// Turns a result of the communication object into one for the client: -2 becomes 11, everything
// else becomes RESULT_FAILED. That includes 0, so call it only on a path that has already failed.
long RefusedResult(long l)
{
    return l == -2 ? kResultNotSupported : RESULT_FAILED;
}

uint32_t Flags(const CycVarList *p)
{
    return __atomic_load_n(&p->ulFlags, __ATOMIC_ACQUIRE);
}

// Client threads and the update thread change different bits of the same word. An atomic OR keeps
// a bit that another thread sets at the same moment, which a separate read and write could lose.
void SetFlags(CycVarList *p, uint32_t ulBits)
{
    __atomic_fetch_or(&p->ulFlags, ulBits, __ATOMIC_ACQ_REL);
}

void ClearFlags(CycVarList *p, uint32_t ulBits)
{
    __atomic_fetch_and(&p->ulFlags, ~ulBits, __ATOMIC_ACQ_REL);
}

// StartUpdateThread sets this before the thread exists and TerminateUpdateThread clears it. The
// thread asks again after each long wait and after callbacks, because the list may have been ended
// meanwhile.
bool Active(const CycVarList *p)
{
    return __atomic_load_n(&p->bUpdateActive, __ATOMIC_ACQUIRE) != 0;
}

// Cut down to an unsigned for log texts only; on a 64-bit platform two threads could show the same
// number, so it must not be used to compare them.
unsigned OsId(RTS_HANDLE hTask)
{
    return static_cast<unsigned>(reinterpret_cast<RTS_UINTPTR>(SysTaskGetOSHandle(hTask)));
}

// Null means either a null name or no memory. The definitions and CycAddSymbolsToVarList refuse
// null names beforehand, so for CopyNames a null result can only be a lack of memory.
char *CopyName(const char *psz)
{
    if (psz == nullptr)
        return nullptr;
    const size_t n = std::strlen(psz) + 1;
    char *p = new (std::nothrow) char[n];
    if (p != nullptr)
        std::memcpy(p, psz, n);
    return p;
}

// Null entries are allowed, as deleting null does nothing; this lets CopyNames throw away an array
// that is only partly filled. n has to be the number the array was made with, so free the names
// before changing ulNumOfValues.
void FreeNames(char **pp, uint32_t n)
{
    if (pp == nullptr)
        return;
    for (uint32_t i = 0; i < n; i++)
        delete[] pp[i];
    delete[] pp;
}

/* A copy of every name, or null. */
char **CopyNames(char **ppsz, uint32_t n)
{
    // The empty parentheses set every pointer to null. Without them the cleanup after a failed
    // copy would delete undefined pointers behind the last copied name.
    char **pp = new (std::nothrow) char *[n]();
    if (pp == nullptr)
        return nullptr;
    for (uint32_t i = 0; i < n; i++) {
        pp[i] = CopyName(ppsz[i]);
        if (pp[i] == nullptr) {
            FreeNames(pp, n);
            return nullptr;
        }
    }
    return pp;
}

template <typename T>
bool Resize(T *&p, uint32_t nOld, uint32_t nNew, bool bCopy)
{
    T *q = new (std::nothrow) T[nNew > 0 ? nNew : 1]();
    if (q == nullptr)
        return false;
    if (bCopy && p != nullptr)
        std::copy(p, p + std::min(nOld, nNew), q);
    delete[] p;
    p = q;
    return true;
}

// Moves the tail down by one and leaves the count to the caller: with n=5 and i=1 the entries 2 to
// 4 land on 1 to 3, and slot 4 keeps a stale duplicate. What entry i owns must be freed first. A
// null array is ignored, so the optional arrays of a list can be passed unchecked.
template <typename T>
void RemoveAt(T *p, uint32_t n, uint32_t i)
{
    if (p != nullptr && i < n)
        std::move(p + i + 1, p + n, p + i);
}

// Allocation size of an old value. A known length of 4 gives the offset of byData plus 4; length 0
// means the size is unknown and takes the whole record. The copy in CycUpdateOldValues uses the
// same distinction, so change both together.
size_t RecordSize(uint32_t ulLength)
{
    return ulLength == 0 ? sizeof(PlcVarValue) : offsetof(PlcVarValue, byData) + ulLength;
}

/* Change rules in their order: no old value, no lengths, the quality changed, or a value of
   non-zero quality whose bytes differ. */
bool Changed(const CycVarList *p, uint32_t i)
{
    if (p->ppOldValues == nullptr || p->ppOldValues[i] == nullptr)
        return true;
    if (p->pulValueLength == nullptr)
        return true;
    const PlcVarValue *pNew = p->ppValues[i];
    const PlcVarValue *pOld = p->ppOldValues[i];
    if (pNew == nullptr)
        return false;
    // Comes before the bytes are compared, so a value going from quality 1 to 0 is reported once.
    // While it then stays at 0, its bytes may differ without being reported.
    if (pNew->bQuality != pOld->bQuality)
        return true;
    // With an unknown size only the first byte is compared.
    const uint32_t ulLength = p->pulValueLength[i] != 0 ? p->pulValueLength[i] : 1;
    return pNew->bQuality != 0 && std::memcmp(pNew->byData, pOld->byData, ulLength) != 0;
}

} // namespace

/* ---- the record ---- */

CycVarList::CycVarList(CDIVAdizore *pDivAdizore)
    : iRefCount(0), ulFlags(CYCLIST_FLAG_VALID | CYCLIST_FLAG_ENABLED), ulClientFlags(0), m_pDivAdizore(pDivAdizore),
      ulUpdateRate(kDefaultRate), hUpdateThread(RTS_INVALID_HANDLE), bUpdateActive(0), hVarList(nullptr),
      ppValues(nullptr), ulNumOfValues(0), ppszSymbolList(nullptr), hsemVarAccess(SysSemCreate(nullptr)),
      ulOperatingRate(0), hRecvEvent(RTS_INVALID_HANDLE), pUpdateReadyCallback(nullptr), pDataChangeCallback(nullptr),
      pReactivateInactiveVarListCallback(nullptr), hUpdateEvent(RTS_INVALID_HANDLE), ppOldValues(nullptr),
      ppChangedValues(nullptr), ulNumOfChangedValues(0), pulChangedValuesIndex(nullptr), pulValueLength(nullptr),
      pulVarFlags(nullptr), iClientReference(1), hWakeEvent(SysEventCreate(nullptr, nullptr)),
      hVarOwner(RTS_INVALID_HANDLE), iVarDepth(0)
{
    // Failed creations are stored as RTS_INVALID_HANDLE so that one test covers them. Such a
    // record still works without its lock: LockVar does nothing and TryLockVar reports success,
    // while CycEnterVarAccess refuses the client.
    if (hsemVarAccess == nullptr)
        hsemVarAccess = RTS_INVALID_HANDLE;
    if (hWakeEvent == nullptr)
        hWakeEvent = RTS_INVALID_HANDLE;
}

// Runs from the last Release, or directly in CycCreateVarList for a record nobody has seen yet.
// The communication list must be gone by then, since deleting it needs the online access, which is
// not held here. The values behind ppValues are not freed, because they came from the
// communication object.
CycVarList::~CycVarList()
{
    if (hVarList != nullptr) {
        m_pDivAdizore->AddLogEntry(LOG_ERROR, ERR_OK,
                                   "CycVarList::~CycVarList: hVarList was not NULL in destructor - memory may leak");
        hVarList = nullptr;
    }
    FreeNames(ppszSymbolList, ulNumOfValues);
    if (!RTS_HANDLE_IS_BAD(hRecvEvent))
        SysEventDelete(hRecvEvent);
    if (ppOldValues != nullptr) {
        // ulNumOfValues counts the names and the old values alike, so each path that changes it
        // must keep both arrays in step. The old values were made with the plain operator new and
        // have to go the same way.
        for (uint32_t i = 0; i < ulNumOfValues; i++)
            ::operator delete(ppOldValues[i]);
        delete[] ppOldValues;
    }
    delete[] ppChangedValues;
    delete[] pulChangedValuesIndex;
    delete[] pulValueLength;
    delete[] pulVarFlags;
    // The event was handed in by the client, so it is forgotten and not deleted, unlike the two
    // events the record made itself.
    hUpdateEvent = RTS_INVALID_HANDLE;
    if (!RTS_HANDLE_IS_BAD(hsemVarAccess))
        SysSemDelete(hsemVarAccess);
    if (!RTS_HANDLE_IS_BAD(hWakeEvent))
        SysEventDelete(hWakeEvent);
}

// The count is guarded by one semaphore per handler instead of being atomic, because Acquire and
// CycLetGoOfVarAccesses must test it and raise it in one step.
int CycVarList::AddRef()
{
    SysSemEnter(m_pDivAdizore->m_hsemCycListRef);
    const int n = ++iRefCount;
    SysSemLeave(m_pDivAdizore->m_hsemCycListRef);
    return n;
}

// Gives back one reference and frees the record with the last one, so a caller must not touch the
// record afterwards unless it holds another reference. A count already at 0 is left alone.
int CycVarList::Release()
{
    SysSemEnter(m_pDivAdizore->m_hsemCycListRef);
    if (iRefCount <= 0) {
        SysSemLeave(m_pDivAdizore->m_hsemCycListRef);
        return iRefCount;
    }
    const int n = --iRefCount;
    SysSemLeave(m_pDivAdizore->m_hsemCycListRef);
    if (n == 0) {
        {
            // The semaphore was left before this lock, as the order is registry first. Between the
            // two, Acquire can still find the record in the set, but it sees the count of 0 and
            // refuses it.
            std::lock_guard<std::mutex> lock(s_cycMutex);
            s_cycLists.erase(this);
        }
        delete this;
    }
    return n;
}

// Takes the semaphore without a reference. It is for callers whose record is kept alive in another
// way; the rest use EnterVarAccess.
void CycVarList::LockVar()
{
    if (RTS_HANDLE_IS_BAD(hsemVarAccess))
        return;
    SysSemEnter(hsemVarAccess);
    NoteVarEntered();
}

bool CycVarList::TryLockVar()
{
    // With no semaphore there is nobody to wait for. A false here would make the update thread
    // treat the list as busy for ever.
    if (RTS_HANDLE_IS_BAD(hsemVarAccess))
        return true;
    if (SysSemTry(hsemVarAccess) != ERR_OK)
        return false;
    NoteVarEntered();
    return true;
}

/* Called with the semaphore just taken. */
void CycVarList::NoteVarEntered()
{
    const RTS_HANDLE hThread = ThisThread();
    // A thread may enter the access again while holding it, so depth is counted: two entries give
    // 2, the first leave brings it to 1 and keeps the owner, the second clears the owner.
    // iVarDepth needs no atomic access because only the holder changes it.
    if (__atomic_load_n(&hVarOwner, __ATOMIC_ACQUIRE) == hThread) {
        iVarDepth++;
    } else {
        iVarDepth = 1;
        __atomic_store_n(&hVarOwner, hThread, __ATOMIC_RELEASE);
    }
    t_iVarAccessesHeld++;
}

void CycVarList::UnlockVar()
{
    if (RTS_HANDLE_IS_BAD(hsemVarAccess))
        return;
    /* Only the holder's own leave counts; the semaphore is still held here. */
    if (__atomic_load_n(&hVarOwner, __ATOMIC_ACQUIRE) == ThisThread()) {
        t_iVarAccessesHeld--;
        if (--iVarDepth == 0)
            __atomic_store_n(&hVarOwner, RTS_INVALID_HANDLE, __ATOMIC_RELEASE);
    }
    // Has to come last. If the semaphore were left first, another thread could enter and write its
    // own handle into hVarOwner, and the clearing above would wipe it out.
    SysSemLeave(hsemVarAccess);
}

void CycVarList::EnterVarAccess()
{
    // The reference comes before the wait, so the record and its semaphore cannot be freed while
    // this thread is still queued for them.
    AddRef();
    LockVar();
}

bool CycVarList::TryVarAccess()
{
    AddRef();
    if (TryLockVar())
        return true;
    // A failed attempt leaves nothing behind: the reference taken above goes back, and the caller
    // must not call LeaveVarAccess.
    Release();
    return false;
}

void CycVarList::LeaveVarAccess()
{
    // Reverse order of entering. Releasing first could free the record together with the semaphore
    // that is still to be left.
    UnlockVar();
    Release();
}

CycVarList *CycVarList::Acquire(const CDIVAdizore *pHandler, HCYCLIST h)
{
    std::lock_guard<std::mutex> lock(s_cycMutex);
    CycVarList *p = static_cast<CycVarList *>(h);
    // The handle is an untrusted pointer until the set contains it, so the lookup must stand
    // before the read of m_pDivAdizore. A handle of another handler is refused like an unknown
    // one.
    if (h == nullptr || s_cycLists.count(p) == 0 || p->m_pDivAdizore != pHandler)
        return nullptr;
    SysSemEnter(pHandler->m_hsemCycListRef);
    /* A record whose last reference is going is as good as freed. */
    const bool bLive = p->iRefCount > 0;
    // Test and increment share one hold of the semaphore, so the count cannot drop to 0 between
    // them. The registry lock held around it keeps the record from being freed, because Release
    // must erase it there first.
    if (bLive)
        p->iRefCount++;
    SysSemLeave(pHandler->m_hsemCycListRef);
    return bLive ? p : nullptr;
}

// Hands out the client's claim once: of two threads deleting the same handle one gets true and the
// other false. iRefCount is not touched, so whoever gets true must see to it that one reference is
// released.
bool CycVarList::TakeClientReference()
{
    SysSemEnter(m_pDivAdizore->m_hsemCycListRef);
    const bool bHeld = iClientReference != 0;
    iClientReference = 0;
    SysSemLeave(m_pDivAdizore->m_hsemCycListRef);
    return bHeld;
}

namespace {

/* Holds a looked-up record for one operation. */
class Held
{
public:
    // An unknown handle gives an empty object, so test it before using the arrow.
    Held(const CDIVAdizore *pHandler, HCYCLIST h) : m_p(CycVarList::Acquire(pHandler, h)) {}
    ~Held()
    {
        if (m_p != nullptr)
            m_p->Release();
    }
    // A copy would release the same reference a second time and could free the record under its
    // other users.
    Held(const Held &) = delete;
    Held &operator=(const Held &) = delete;
    CycVarList *get() const { return m_p; }
    CycVarList *operator->() const { return m_p; }
    explicit operator bool() const { return m_p != nullptr; }

private:
    CycVarList *m_p;
};

} // namespace

/* ---- the table ---- */

std::vector<HCYCLIST> CDIVAdizore::CycClientLists()
{
    // The handles are returned without references. A list may be freed as soon as the locks are
    // left, so they have to be looked up again before use.
    std::vector<HCYCLIST> lists;
    std::lock_guard<std::mutex> lock(s_cycMutex);
    SysSemEnter(m_hsemCycListRef);
    for (const CycVarList *p : s_cycLists)
        if (p->m_pDivAdizore == this && p->iClientReference != 0 && p->iRefCount > 0)
            lists.push_back(const_cast<CycVarList *>(p));
    SysSemLeave(m_hsemCycListRef);
    return lists;
}

/* At the destruction, once no thread of the handler runs: the records whose handles the client
   never deleted go, so no later handler at the same address takes them for its own. */
void CDIVAdizore::CycReleaseClientLists()
{
    std::vector<CycVarList *> lists;
    {
        std::lock_guard<std::mutex> lock(s_cycMutex);
        for (const CycVarList *p : s_cycLists)
            if (p->m_pDivAdizore == this)
                lists.push_back(const_cast<CycVarList *>(p));
        // Each record gets a reference while the registry is locked and is released only after the
        // lock is left: the last Release locks the same mutex, which is not recursive, and erases
        // from the set being walked.
        for (CycVarList *p : lists)
            p->AddRef();
    }
    for (CycVarList *p : lists) {
        // Two releases for two references: the client's, if it was never given back, and the one
        // taken in the loop above. A record that something else still refers to survives both.
        if (p->TakeClientReference())
            p->Release();
        p->Release();
    }
}

bool CDIVAdizore::HoldsVarAccess()
{
    // The counter covers the lists of every handler. At 0 the answer is certain and the registry
    // stays unlocked; above 0 the set must show whether one of the lists belongs to this handler.
    if (t_iVarAccessesHeld <= 0)
        return false;
    const RTS_HANDLE hThread = ThisThread();
    std::lock_guard<std::mutex> lock(s_cycMutex);
    for (const CycVarList *p : s_cycLists)
        if (p->m_pDivAdizore == this && __atomic_load_n(&p->hVarOwner, __ATOMIC_ACQUIRE) == hThread)
            return true;
    return false;
}

// Protects the lock order. A thread that holds a list's variable access and then waits for the
// online access could block against a thread that has the online access and wants the list. A
// thread that already owns the online access, such as one in a callback of an update cycle, need
// not wait for it, and bOnlineHeldIsEnough lets it pass.
bool CDIVAdizore::RefusedUnderVarAccess(const char *pszOperation, bool bOnlineHeldIsEnough)
{
    if (bOnlineHeldIsEnough && __atomic_load_n(&m_hOnlineOwner, __ATOMIC_ACQUIRE) == ThisThread())
        return false;
    if (!HoldsVarAccess())
        return false;
    AddLogEntry(LOG_ERROR, 1, "CDIVAdizore: %s refused: the calling thread holds the variable access of a list",
                pszOperation);
    return true;
}

// Frees every variable access this thread has on lists of this handler and returns each list with
// the depth to restore. Each returned entry carries a reference of its own, so the result must go
// through CycTakeVarAccessesAgain or an equal release.
CDIVAdizore::HeldVarAccesses CDIVAdizore::CycLetGoOfVarAccesses()
{
    HeldVarAccesses held;
    if (t_iVarAccessesHeld <= 0)
        return held;
    const RTS_HANDLE hThread = ThisThread();
    {
        std::lock_guard<std::mutex> lock(s_cycMutex);
        SysSemEnter(m_hsemCycListRef);
        for (const CycVarList *p : s_cycLists) {
            /* A record whose last reference is going is not taken up again. */
            if (p->m_pDivAdizore != this || __atomic_load_n(&p->hVarOwner, __ATOMIC_ACQUIRE) != hThread ||
                p->iRefCount <= 0)
                continue;
            CycVarList *pList = const_cast<CycVarList *>(p);
            pList->iRefCount++;
            // The depth has to be noted before the loop below counts it down. Reading it is sound
            // because this thread owns the access.
            held.emplace_back(pList, pList->iVarDepth);
        }
        SysSemLeave(m_hsemCycListRef);
    }
    // UnlockVar gives back the semaphore but not the references from EnterVarAccess. For a depth
    // of 2 the list is left twice and keeps three references: two of the holder and the one taken
    // above.
    for (const auto &e : held)
        for (int32_t i = 0; i < e.second; i++)
            e.first->UnlockVar();
    return held;
}

/* Nothing else of the handler is held here but what the caller came with. A list whose handle
   was deleted meanwhile goes without its access taken again, and the references its holder kept
   go with it: it may go with them, and the client's leave of it finds it gone (or not its own). */
void CDIVAdizore::CycTakeVarAccessesAgain(const HeldVarAccesses &held)
{
    for (const auto &e : held) {
        SysSemEnter(m_hsemCycListRef);
        const bool bClients = e.first->iClientReference != 0;
        SysSemLeave(m_hsemCycListRef);
        // For a depth of 2 a list whose handle still exists is locked twice again, and the
        // holder's two references stay for its later leaves. With the handle deleted, those two
        // are released instead. The release after the loop returns the reference from
        // CycLetGoOfVarAccesses in both cases.
        for (int32_t i = 0; i < e.second; i++) {
            if (bClients)
                e.first->LockVar();
            else
                e.first->Release();
        }
        e.first->Release();
    }
}

/* At the destruction, on the thread that ends the handler: what it holds goes with the lists. */
void CDIVAdizore::CycLeaveVarAccessesFully()
{
    // Each list gives up as many references as its depth, which its EnterVarAccess calls had
    // taken, plus the one added while collecting it.
    for (const auto &e : CycLetGoOfVarAccesses()) {
        for (int32_t i = 0; i < e.second; i++)
            e.first->Release();
        e.first->Release();
    }
}

// Calls nest: CycDeleteVarListFromTable holds this access and calls CycGetVarListIndex, which
// enters it again. The semaphore must therefore let its holder in a second time. Without a
// semaphore the call still answers RESULT_OK.
long CDIVAdizore::CycEnterListAccess()
{
    AddLogEntry(DIVADIZORE_LOG_ONLINE_ACCESS, ERR_OK, "CDIVAdizore: ->CycEnterListAccess()");
    if (!RTS_HANDLE_IS_BAD(m_hsemCycListAccess))
        SysSemEnter(m_hsemCycListAccess);
    AddLogEntry(DIVADIZORE_LOG_ONLINE_ACCESS, ERR_OK, "CDIVAdizore: <-CycEnterListAccess()");
    return RESULT_OK;
}

long CDIVAdizore::CycLeaveListAccess()
{
    AddLogEntry(DIVADIZORE_LOG_ONLINE_ACCESS, ERR_OK, "CDIVAdizore: ->CycLeaveListAccess()");
    if (!RTS_HANDLE_IS_BAD(m_hsemCycListAccess))
        SysSemLeave(m_hsemCycListAccess);
    AddLogEntry(DIVADIZORE_LOG_ONLINE_ACCESS, ERR_OK, "CDIVAdizore: <-CycLeaveListAccess()");
    return RESULT_OK;
}

// To be called with the list access held, as it reads and replaces the table. The record comes
// back with one reference, the client's, and is already valid and enabled from its constructor.
CycVarList *CDIVAdizore::CycCreateVarList()
{
    if (m_ulCycVarLists >= kMaxLists)
        return nullptr;
    // The table grows by one entry per list. The new table and the record both exist before
    // anything is changed, so a lack of memory leaves the old table as it was.
    CycVarList **ppTable = new (std::nothrow) CycVarList *[m_ulCycVarLists + 1];
    CycVarList *p = new (std::nothrow) CycVarList(this);
    if (ppTable == nullptr || p == nullptr) {
        delete[] ppTable;
        // Deleted directly and not through Release, because the record is not in the registry yet
        // and has no references.
        delete p;
        return nullptr;
    }
    {
        std::lock_guard<std::mutex> lock(s_cycMutex);
        s_cycLists.insert(p);
    }
    p->AddRef();
    if (m_ppCycVarListTable != nullptr)
        std::copy(m_ppCycVarListTable, m_ppCycVarListTable + m_ulCycVarLists, ppTable);
    ppTable[m_ulCycVarLists] = p;
    delete[] m_ppCycVarListTable;
    m_ppCycVarListTable = ppTable;
    m_ulCycVarLists++;
    return p;
}

// Compares pointers only and returns -1 for null or an absent list. The index holds only while the
// caller keeps the list access, since a removal shifts the later entries down.
long CDIVAdizore::CycGetVarListIndex(HCYCLIST hCycVarList)
{
    CycEnterListAccess();
    long lIndex = -1;
    for (uint32_t i = 0; hCycVarList != nullptr && i < m_ulCycVarLists; i++) {
        if (m_ppCycVarListTable[i] == hCycVarList) {
            lIndex = static_cast<long>(i);
            break;
        }
    }
    CycLeaveListAccess();
    return lIndex;
}

// Returns null behind the end. The handle carries no reference, so its list can be deleted before
// the caller uses it.
HCYCLIST CDIVAdizore::CycGetVarListByIndex(uint32_t ulIndex)
{
    CycEnterListAccess();
    HCYCLIST h = ulIndex < m_ulCycVarLists ? m_ppCycVarListTable[ulIndex] : nullptr;
    CycLeaveListAccess();
    return h;
}

uint32_t CDIVAdizore::CycGetNumOfLists()
{
    CycEnterListAccess();
    const uint32_t n = m_ulCycVarLists;
    CycLeaveListAccess();
    return n;
}

// Takes the list out of the table but leaves its references, its thread and its communication list
// alone; CycDeleteVarListInternal deals with those.
void CDIVAdizore::CycDeleteVarListFromTable(CycVarList *pCycVarList)
{
    if (pCycVarList == nullptr)
        return;
    ClearFlags(pCycVarList, CYCLIST_FLAG_VALID);
    CycEnterListAccess();
    const long lIndex = CycGetVarListIndex(pCycVarList);
    if (lIndex >= 0) {
        RemoveAt(m_ppCycVarListTable, m_ulCycVarLists, static_cast<uint32_t>(lIndex));
        // An empty table is represented by a null pointer, which CycCreateVarList tests before it
        // copies the old entries.
        if (--m_ulCycVarLists == 0) {
            delete[] m_ppCycVarListTable;
            m_ppCycVarListTable = nullptr;
        }
    }
    CycLeaveListAccess();
}

/* A list is in the table exactly while it is valid (CycDeleteVarListFromTable clears the bit
   before it takes it out), so the table's lock is not needed here: a client holding a list's
   variable access may call this and the other list accessors. */
int CDIVAdizore::CycIsValidList(HCYCLIST hCycVarList)
{
    Held p(this, hCycVarList);
    return p && (Flags(p.get()) & CYCLIST_FLAG_VALID) != 0;
}

// Empties a record for a new definition and keeps what belongs to the handle: thread, references,
// semaphore, rate and flags. The caller holds the online access and the variable access.
long CDIVAdizore::CycClearVarList(CycVarList *p)
{
    if (p == nullptr)
        return RESULT_FAILED;
    long lResult = 0;
    // Dropped together with the communication list, because the values belong to it; a reader gets
    // "not ready" until the next cycle stores a new pointer.
    p->ppValues = nullptr;
    if (p->hVarList != nullptr) {
        // Even if the controller refuses, the local side is cleared to the end and the refusal is
        // returned. With no communication object there is nothing to delete and the result is 0.
        lResult = m_pplccom != nullptr ? m_pplccom->DeleteVarList(p->hVarList, 0) : 0;
        p->hVarList = nullptr;
    }
    // ulNumOfValues still has the old number here, as the loop over the old values needs it too.
    // It stays unchanged until CycSetUpList writes the new one.
    FreeNames(p->ppszSymbolList, p->ulNumOfValues);
    p->ppszSymbolList = nullptr;
    if (!RTS_HANDLE_IS_BAD(p->hRecvEvent))
        SysEventDelete(p->hRecvEvent);
    p->hRecvEvent = RTS_INVALID_HANDLE;
    if (p->ppOldValues != nullptr) {
        for (uint32_t i = 0; i < p->ulNumOfValues; i++)
            ::operator delete(p->ppOldValues[i]);
        delete[] p->ppOldValues;
        p->ppOldValues = nullptr;
    }
    delete[] p->ppChangedValues;
    p->ppChangedValues = nullptr;
    p->ulNumOfChangedValues = 0;
    delete[] p->pulChangedValuesIndex;
    p->pulChangedValuesIndex = nullptr;
    delete[] p->pulValueLength;
    p->pulValueLength = nullptr;
    delete[] p->pulVarFlags;
    p->pulVarFlags = nullptr;
    __atomic_store_n(&p->hUpdateEvent, RTS_INVALID_HANDLE, __ATOMIC_RELEASE);
    return lResult;
}

// Fills the sizes from ulStart to the end, so an addition asks only for its new symbols. A size
// that cannot be found stays 0, which the other methods read as unknown.
void CDIVAdizore::CycFillValueLengths(CycVarList *p, uint32_t ulStart)
{
    if (p->pulValueLength == nullptr || ulStart >= p->ulNumOfValues)
        return;
    ItfType it = IT_INVALID;
    {
        // Held just long enough to copy the interface type, so the configuration is not locked
        // during the calls that follow.
        std::lock_guard<std::recursive_mutex> lock(m_configLock);
        it = m_pPlcConfig != nullptr ? m_pPlcConfig->it : IT_INVALID;
    }
    if (it == IT_GATEWAY3 || it == IT_ARTI3) {
        // One call fetches all missing sizes. With 5 values and ulStart=3 it asks for 2 lengths
        // beginning at position 3 of the array.
        if (m_pplccom != nullptr)
            m_pplccom->GetValueLengths(p->hVarList, p->pulValueLength, p->ulNumOfValues - ulStart, ulStart);
        return;
    }
    for (uint32_t i = ulStart; i < p->ulNumOfValues; i++) {
        PlcSymbolDesc desc;
        if (GetItem(p->ppszSymbolList[i], &desc) == RESULT_OK)
            p->pulValueLength[i] = desc.ulSize;
    }
}

/* A list defined again, on a controller whose project may have changed: the sizes are those of
   the new definition, and an old value of another size goes (the next read notes it as changed
   and keeps it anew). The caller holds the variable access. */
void CDIVAdizore::CycRefreshValueLengths(CycVarList *p)
{
    if (p->pulValueLength == nullptr)
        return;
    const uint32_t n = p->ulNumOfValues;
    std::vector<uint32_t> before(p->pulValueLength, p->pulValueLength + n);
    // Cleared first, so a symbol that is no longer found ends with 0 and not with the size of the
    // earlier project.
    std::fill(p->pulValueLength, p->pulValueLength + n, 0u);
    CycFillValueLengths(p, 0);
    for (uint32_t i = 0; p->ppOldValues != nullptr && i < n; i++) {
        // An old record made for 2 bytes would be read past its end once Changed compares 4.
        // Values whose size stayed the same keep their old record and are not reported again.
        if (p->pulValueLength[i] == before[i])
            continue;
        ::operator delete(p->ppOldValues[i]);
        p->ppOldValues[i] = nullptr;
    }
}

// Makes just the arrays this list will use. The lists of changed values need a data change
// callback; old values and lengths need the callback or write-through; the flags need
// write-through together with change detection on the controller. The other methods take a null
// array as "not used".
bool CDIVAdizore::CycCreateArrays(CycVarList *p)
{
    const uint32_t n = p->ulNumOfValues;
    bool bOk = true;
    if (p->pDataChangeCallback != nullptr) {
        // The chained tests stop at the first failure. Arrays made before it stay in the record
        // and are freed with it or by the next CycClearVarList.
        bOk = bOk && (p->ppChangedValues = new (std::nothrow) PlcVarValue *[n]()) != nullptr;
        bOk = bOk && (p->pulChangedValuesIndex = new (std::nothrow) uint32_t[n]()) != nullptr;
    }
    if (bOk && (p->pDataChangeCallback != nullptr || __atomic_load_n(&m_bWriteThroughReadCache, __ATOMIC_ACQUIRE))) {
        bOk = (p->ppOldValues = new (std::nothrow) PlcVarValue *[n]()) != nullptr;
        bOk = bOk && (p->pulValueLength = new (std::nothrow) uint32_t[n]()) != nullptr;
    }
    if (bOk && __atomic_load_n(&m_bWriteThroughReadCache, __ATOMIC_ACQUIRE) && __atomic_load_n(&m_bDataChangeOnPlc, __ATOMIC_ACQUIRE))
        bOk = (p->pulVarFlags = new (std::nothrow) uint32_t[n]()) != nullptr;
    if (bOk)
        CycFillValueLengths(p, 0);
    return bOk;
}

/* The refusal of a definition's arguments or state, logged for the operation; false when they
   pass, with the online access held then. */
bool CDIVAdizore::CycRefuseDefinition(const char *pszOperation, char **ppszSymbols, uint32_t ulNumOfSymbols,
                                      uint32_t ulFlags, CDIVAdizoreCallback *pReactivateInactiveVarListCallback,
                                      long &lResult)
{
    bool bNullName = false;
    // Checked before any lock is taken, because the names are copied and compared later without a
    // further null test.
    for (uint32_t i = 0; ppszSymbols != nullptr && i < ulNumOfSymbols; i++)
        bNullName = bNullName || ppszSymbols[i] == nullptr;
    const char *pszWhy = nullptr;
    if (ulNumOfSymbols == 0 || ppszSymbols == nullptr || bNullName)
        pszWhy = "invalid parameter";
    else if (ulFlags & (VARLIST_FLAG_WRITE_ACCESS | VARLIST_FLAG_CONSISTENT_SYNCHRONIZED_WRITE))
        pszWhy = "flags VARLIST_FLAG_WRITE_ACCESS and VARLIST_FLAG_CONSISTENT_SYNCHRONIZED_WRITE are not allowed";
    else if (pReactivateInactiveVarListCallback != nullptr && !(ulFlags & VARLIST_FLAG_KEEP_VARLIST_ON_DISCONNECT))
        pszWhy = "pReactivateInactiveListCallback requires flag VARLIST_FLAG_KEEP_VARLIST_ON_DISCONNECT";
    if (pszWhy != nullptr) {
        AddLogEntry(LOG_DEBUG, 1, "CDIVAdizore: <-%s(Result=%ld), %s", pszOperation,
                    static_cast<long>(DIVADIZORE_RESULT_INVALID_PARAM), pszWhy);
        lResult = DIVADIZORE_RESULT_INVALID_PARAM;
        return true;
    }
    // From here on, success means the caller owns the online access and must leave it on each of
    // its paths, including an invalid handle found afterwards.
    const long r = EnterOnlineAccessWithStateCheck(0);
    if (r != RESULT_OK) {
        AddLogEntry(LOG_DEBUG, 1, "CDIVAdizore: <-%s(Result=%ld), EnterOnlineAccessWithStateCheck() failed",
                    pszOperation, r);
        lResult = r;
        return true;
    }
    return false;
}

/* Names, rate, callbacks and event into the record, then the communication list and the
   optional arrays; the caller holds the online and the variable access. False for a failure of
   the handler's own (the communication list is gone again then); the definition's result in r. */
bool CDIVAdizore::CycSetUpList(CycVarList *p, char **ppszSymbols, uint32_t ulNumOfSymbols, uint32_t ulUpdateRate,
                               CDIVAdizoreCallback *pUpdateReadyCallback, CDIVAdizoreCallback *pDataChangeCallback,
                               RTS_HANDLE hUpdateEvent, uint32_t ulFlags,
                               CDIVAdizoreCallback *pReactivateInactiveVarListCallback, long &r)
{
    // The list outlives the call, so it keeps copies: they serve the sizes, the removal by name,
    // write-through and the reactivation after a disconnect.
    p->ppszSymbolList = CopyNames(ppszSymbols, ulNumOfSymbols);
    bool bOk = p->ppszSymbolList != nullptr;
    __atomic_store_n(&p->ulUpdateRate, ulUpdateRate != 0 ? ulUpdateRate : kDefaultRate, __ATOMIC_RELEASE);
    // Stays 0 when the names could not be copied, so no loop walks over arrays that do not exist.
    p->ulNumOfValues = bOk ? ulNumOfSymbols : 0;
    p->pUpdateReadyCallback = pUpdateReadyCallback;
    p->pDataChangeCallback = pDataChangeCallback;
    p->pReactivateInactiveVarListCallback = pReactivateInactiveVarListCallback;
    __atomic_store_n(&p->hUpdateEvent, hUpdateEvent != nullptr ? hUpdateEvent : RTS_INVALID_HANDLE, __ATOMIC_RELEASE);
    // Preset for the case that the communication object is never asked because the names could not
    // be copied.
    r = RESULT_FAILED;
    if (bOk)
        p->hVarList = m_pplccom->DefineVarList(ppszSymbols, ulNumOfSymbols, __atomic_load_n(&m_bDataChangeOnPlc, __ATOMIC_ACQUIRE), ulFlags, &r);
    if (p->hVarList != nullptr && !CycCreateArrays(p)) {
        /* Without its arrays the list is of no use: it goes again, also on the controller. */
        m_pplccom->DeleteVarList(p->hVarList, 0);
        p->hVarList = nullptr;
        p->ppValues = nullptr;
        bOk = false;
    }
    // No list together with a result of 0 would look like success to the client. The returned bOk
    // tells the callers whether the failure was local, in which case they do not pass the result
    // to the online error handling.
    if (p->hVarList == nullptr && (r == 0 || !bOk))
        r = RESULT_FAILED;
    return bOk;
}

/* ---- define, update, delete ---- */

HCYCLIST CDIVAdizore::CycDefineVarList(char **ppszSymbols, uint32_t ulNumOfSymbols, uint32_t ulUpdateRate,
                                       CDIVAdizoreCallback *pUpdateReadyCallback,
                                       CDIVAdizoreCallback *pDataChangeCallback, RTS_HANDLE hUpdateEvent,
                                       uint32_t ulFlags, long *plResult,
                                       CDIVAdizoreCallback *pReactivateInactiveVarListCallback)
{
    const uint32_t ulStart = SysTimeGetMs();
    long lDummy = 0;
    // A null plResult is replaced by a dummy, so the code below can write the result without
    // testing.
    long &lResult = plResult != nullptr ? *plResult : lDummy;
    AddLogEntry(LOG_DEBUG, ERR_OK,
                "CDIVAdizore: ->CycDefineVarList(ppszSymbols=0x%p, ulNumOfSymbols=%ld, ulUpdateRate=%ld, "
                "pUpdateReadyCallback=%p, pDataChangeCallback=%p, hUpdateEvent=0x%x, ulFlags=0x%lx)",
                static_cast<void *>(ppszSymbols), static_cast<long>(ulNumOfSymbols), static_cast<long>(ulUpdateRate),
                static_cast<void *>(pUpdateReadyCallback), static_cast<void *>(pDataChangeCallback),
                static_cast<unsigned>(reinterpret_cast<RTS_UINTPTR>(hUpdateEvent)), static_cast<unsigned long>(ulFlags));
    if (CycRefuseDefinition("CycDefineVarList", ppszSymbols, ulNumOfSymbols, ulFlags,
                            pReactivateInactiveVarListCallback, lResult))
        return nullptr;
    long r = RESULT_OK;
    CycEnterListAccess();
    const uint32_t ulOnline = SysTimeGetMs();
    // Collects threads that have already ended, without waiting, which frees their slots in the
    // exit table before a new one is needed.
    ExitAllUpdateThreads(0);
    CycVarList *p = CycCreateVarList();
    CycLeaveListAccess();
    if (p == nullptr) {
        LeaveOnlineAccess();
        lResult = RESULT_FAILED;
        AddLogEntry(LOG_DEBUG, 1, "CDIVAdizore: <-CycDefineVarList(Result=%ld), CycCreateVarList() failed", lResult);
        return nullptr;
    }
    // Adds a second reference to the client's. The record is already in the table, so the access
    // keeps others out until its fields are complete.
    p->EnterVarAccess();
    const bool bLocalFailure = !CycSetUpList(p, ppszSymbols, ulNumOfSymbols, ulUpdateRate, pUpdateReadyCallback,
                                             pDataChangeCallback, hUpdateEvent, ulFlags,
                                             pReactivateInactiveVarListCallback, r);
    if (p->hVarList == nullptr) {
        // Taken out of the table while both accesses are held, so no later call finds a valid list
        // without a definition. The record itself lives on through the client's reference until
        // the release further down.
        CycDeleteVarListFromTable(p);
        if (!bLocalFailure)
            HandleOnlineResult(r);
    }
    p->LeaveVarAccess();
    LeaveOnlineAccess();
    if (p->hVarList != nullptr) {
        SetFlags(p, CYCLIST_FLAG_VALID);
        if (StartUpdateThread(p) == RESULT_OK) {
            StopKeeplive();
            const uint32_t ulNow = SysTimeGetMs();
            AddLogEntry(DIVADIZORE_LOG_DURATION, ERR_OK, "CDIVAdizore: CycDefineVarList: Duration: %ld ms, online-duration: %ld ms",
                        static_cast<long>(ulNow - ulStart), static_cast<long>(ulNow - ulOnline));
            AddLogEntry(LOG_DEBUG, ERR_OK,
                        "CDIVAdizore: <-CycDefineVarList(pCycVarList=0x%p: set valid, UpdateThread started with "
                        "hVarList=0x%p)",
                        static_cast<void *>(p), p->hVarList);
            lResult = RESULT_OK;
            p->ulClientFlags = ulFlags;
            return p;
        }
        // The list is complete at this point, so the regular delete is used: it removes the table
        // entry, the communication list and the client's reference.
        CycDeleteVarList(p, 1);
        lResult = RESULT_FAILED;
        AddLogEntry(LOG_DEBUG, 1,
                    "CDIVAdizore: <-CycDefineVarList, list was deleted again, because UpdateThread could not be started "
                    "(Result=%ld)",
                    lResult);
        return nullptr;
    }
    // No handle is returned, so the client's reference goes here, and normally the record with it;
    // p must not be used below.
    p->Release();
    // Comes after the variable access and the online access have been left, in contrast to
    // HandleOnlineResult, which saw the same result while they were held.
    if (!bLocalFailure)
        HandleOnlineErrorResult(r);
    lResult = RefusedResult(r);
    AddLogEntry(LOG_DEBUG, 1, "CDIVAdizore: <-CycDefineVarList (Result=%ld)", lResult);
    return nullptr;
}

// Replaces the contents of a list under the same handle. The record, its references and its update
// thread stay, and the variable access keeps the thread out while the old arrays are exchanged for
// new ones.
HCYCLIST CDIVAdizore::CycUpdateVarList(HCYCLIST hCycVarList, char **ppszSymbols, uint32_t ulNumOfSymbols,
                                       uint32_t ulUpdateRate, CDIVAdizoreCallback *pUpdateReadyCallback,
                                       CDIVAdizoreCallback *pDataChangeCallback, RTS_HANDLE hUpdateEvent,
                                       uint32_t ulFlags, long *plResult,
                                       CDIVAdizoreCallback *pReactivateInactiveVarListCallback)
{
    long lDummy = 0;
    long &lResult = plResult != nullptr ? *plResult : lDummy;
    AddLogEntry(LOG_DEBUG, ERR_OK,
                "CDIVAdizore: ->CycUpdateVarList(hCycVarList=%ld, ppszSymbols=0x%p, ulNumOfSymbols=%ld, ulUpdateRate=%ld, "
                "pUpdateReadyCallback=%p, pDataChangeCallback=%p, hUpdateEvent=0x%x, ulFlags=0x%lx)",
                static_cast<long>(reinterpret_cast<RTS_UINTPTR>(hCycVarList)), static_cast<void *>(ppszSymbols),
                static_cast<long>(ulNumOfSymbols), static_cast<long>(ulUpdateRate),
                static_cast<void *>(pUpdateReadyCallback), static_cast<void *>(pDataChangeCallback),
                static_cast<unsigned>(reinterpret_cast<RTS_UINTPTR>(hUpdateEvent)), static_cast<unsigned long>(ulFlags));
    if (CycRefuseDefinition("CycUpdateVarList", ppszSymbols, ulNumOfSymbols, ulFlags,
                            pReactivateInactiveVarListCallback, lResult))
        return nullptr;
    long r = RESULT_OK;
    Held held(this, hCycVarList);
    if (!held || !CycIsValidList(hCycVarList)) {
        AddLogEntry(LOG_DEBUG, 1, "CDIVAdizore: <-CycUpdateVarList(Result=NULL), invalid parameter hCycVarList");
        // CycRefuseDefinition returned with the online access held, so this early exit must leave
        // it.
        LeaveOnlineAccess();
        lResult = kResultInvalidList;
        return nullptr;
    }
    CycVarList *p = held.get();
    p->EnterVarAccess();
    // The old definition goes first, also on the controller. If that is refused, no new one is
    // tried and the handle keeps an empty record.
    r = HandleOnlineResult(CycClearVarList(p));
    if (r != 0) {
        p->LeaveVarAccess();
        LeaveOnlineAccess();
        HandleOnlineErrorResult(r);
        AddLogEntry(LOG_DEBUG, 1, "CDIVAdizore: <-CycUpdateVarList(Result=%ld): CycClearVarList failed (Result=NULL)", r);
        lResult = r;
        return nullptr;
    }
    const bool bLocalFailure = !CycSetUpList(p, ppszSymbols, ulNumOfSymbols, ulUpdateRate, pUpdateReadyCallback,
                                             pDataChangeCallback, hUpdateEvent, ulFlags,
                                             pReactivateInactiveVarListCallback, r);
    if (p->hVarList == nullptr && !bLocalFailure)
        HandleOnlineResult(r);
    p->LeaveVarAccess();
    LeaveOnlineAccess();
    // On success the handle itself is returned, so the client may keep using it. A null result
    // does not delete the record: the handle stays in the table and still has to be deleted by the
    // client.
    if (p->hVarList != nullptr) {
        SetFlags(p, CYCLIST_FLAG_VALID);
        AddLogEntry(LOG_DEBUG, ERR_OK,
                    "CDIVAdizore: <-CycUpdateVarList(pCycVarList=0x%p: set valid, UpdateThread runs with hVarList=0x%p)",
                    static_cast<void *>(p), p->hVarList);
        lResult = RESULT_OK;
        __atomic_store_n(&p->ulClientFlags, ulFlags, __ATOMIC_RELEASE);
        return p;
    }
    if (!bLocalFailure)
        HandleOnlineErrorResult(r);
    lResult = RefusedResult(r);
    AddLogEntry(LOG_DEBUG, 1, "CDIVAdizore: <-CycUpdateVarList (Result=%ld)", lResult);
    return nullptr;
}

long CDIVAdizore::CycDeleteVarList(HCYCLIST hCycVarList, int bKeepalive)
{
    // A thread that holds the variable access of a list but not the online access is turned away,
    // as the delete would have to wait for the online access in the wrong order.
    if (RefusedUnderVarAccess("CycDeleteVarList", true))
        return RESULT_FAILED;
    Held p(this, hCycVarList);
    if (!p) {
        AddLogEntry(LOG_DEBUG, 1, "CDIVAdizore: <-CycDeleteVarListInternal(Result=%ld)", kResultInvalidList);
        return kResultInvalidList;
    }
    /* The client's reference goes once: a second delete of a record its ending thread still
       holds must not take the thread's. */
    if (!p->TakeClientReference()) {
        AddLogEntry(LOG_DEBUG, 1, "CDIVAdizore: <-CycDeleteVarListInternal(Result=%ld)", kResultInvalidList);
        return kResultInvalidList;
    }
    // The last argument forces the removal from the table, so a list marked to be kept over a
    // disconnect goes as well. The reference claimed above is released inside this call.
    return CycDeleteVarListInternal(hCycVarList, bKeepalive, 1);
}

// Uses up one reference that the caller brings along: the client's from CycDeleteVarList, or the
// one CycDeleteVarListTable adds for each list. The online access is taken before the list access,
// in the order all methods follow.
long CDIVAdizore::CycDeleteVarListInternal(HCYCLIST hCycVarList, int bKeepalive, int bForce)
{
    AddLogEntry(LOG_DEBUG, ERR_OK, "CDIVAdizore: ->CycDeleteVarListInternal(hCycVarList=0x%ld, bKeepalive=%d)",
                static_cast<long>(reinterpret_cast<RTS_UINTPTR>(hCycVarList)), bKeepalive);
    Held held(this, hCycVarList);
    if (!held) {
        AddLogEntry(LOG_DEBUG, 1, "CDIVAdizore: <-CycDeleteVarListInternal(Result=%ld)", kResultInvalidList);
        return kResultInvalidList;
    }
    CycVarList *p = held.get();
    EnterOnlineAccess(kNoTimeLimit);
    CycEnterListAccess();
    long lDelete = 0;
    if (CycIsValidList(p)) {
        // Without force, a list to be kept loses its thread and its communication list but not its
        // place in the table, where the reactivation looks for it.
        if (bForce || !(p->ulClientFlags & VARLIST_FLAG_KEEP_VARLIST_ON_DISCONNECT))
            CycDeleteVarListFromTable(p);
        TerminateUpdateThread(p);
        if (p->hVarList != nullptr) {
            // Waits for a client that is reading the values, since the delete below makes them
            // disappear. TerminateUpdateThread came first, so no new cycle starts on this list.
            p->EnterVarAccess();
            if (m_pplccom != nullptr)
                lDelete = m_pplccom->DeleteVarList(p->hVarList, GetState() != STATE_RUNNING);
            p->ppValues = nullptr;
            p->hVarList = nullptr;
            p->LeaveVarAccess();
        }
    }
    CycLeaveListAccess();
    LeaveOnlineAccess();
    // Releases the reference the caller brought. The one in the local holder lasts until the
    // return, so the record is not freed in the middle of this method.
    p->Release();
    const long r = HandleOnlineResult(lDelete);
    // When the last list goes while the state is running, the keepalive starts; a list whose
    // update thread is started stops it again.
    if (bKeepalive && CycGetNumOfLists() == 0 && GetState() == STATE_RUNNING)
        StartKeeplive();
    if (r != 0)
        HandleOnlineErrorResult(r);
    /* A refusal is reported, though the list is gone locally all the same. */
    const long lResult = r != 0 ? RESULT_FAILED : RESULT_OK;
    AddLogEntry(LOG_DEBUG, lResult != 0 ? 1 : ERR_OK,
                "CDIVAdizore: <-CycDeleteVarListInternal(Result=%ld: UpdateThread terminated)", lResult);
    return lResult;
}

void CDIVAdizore::CycDeleteVarListTable(int bShutdown)
{
    EnterOnlineAccess(kNoTimeLimit);
    CycEnterListAccess();
    uint32_t i = 0;
    // No increment after a delete, because the removal moves the next list to position i. With a
    // kept list A followed by B and C, A is marked and i becomes 1, then B goes, C moves to 1 and
    // goes too, and the loop ends with one entry.
    while (i < m_ulCycVarLists) {
        CycVarList *p = m_ppCycVarListTable[i];
        // Meant for CycDeleteVarListInternal, which releases one reference. The client's own
        // stays, so its handle remains known to the registry until the client deletes it.
        p->AddRef();
        if (!bShutdown && (p->ulClientFlags & VARLIST_FLAG_KEEP_VARLIST_ON_DISCONNECT)) {
            if (!(Flags(p) & CYCLIST_FLAG_INACTIVE)) {
                SetFlags(p, CYCLIST_FLAG_INACTIVE);
                AddLogEntry(LOG_DEBUG, ERR_OK,
                            "CDIVAdizore: <-CycDeleteVarListTable(pCycVarList=0x%p: set inactive, not deleted at "
                            "disconnect)",
                            static_cast<void *>(p));
            }
            i++;
        }
        // Runs for kept lists too: bShutdown is 0 for them, so the thread and the communication
        // list end while the table entry stays.
        CycDeleteVarListInternal(p, 0, bShutdown);
    }
    CycLeaveListAccess();
    LeaveOnlineAccess();
}

/* ---- accessors ---- */

long CDIVAdizore::CycEnableList(HCYCLIST hCycVarList)
{
    Held p(this, hCycVarList);
    if (!p || !CycIsValidList(hCycVarList))
        return kResultInvalidList;
    SetFlags(p.get(), CYCLIST_FLAG_ENABLED);
    return RESULT_OK;
}

long CDIVAdizore::CycDisableList(HCYCLIST hCycVarList)
{
    Held p(this, hCycVarList);
    if (!p || !CycIsValidList(hCycVarList))
        return kResultInvalidList;
    // The thread is not ended. It looks at the bit at the start of each cycle and skips the
    // exchange while it is clear, so a cycle already under way still finishes and reports.
    ClearFlags(p.get(), CYCLIST_FLAG_ENABLED);
    return RESULT_OK;
}

long CDIVAdizore::CycEnterVarAccess(HCYCLIST hCycVarList)
{
    AddLogEntry(LOG_DEBUG, ERR_OK, "CDIVAdizore: ->CycEnterVarAccess(hCycVarList=0x%p)", hCycVarList);
    Held p(this, hCycVarList);
    // The answer is 1 for entered and 0 for refused, the other way round from the RESULT codes. A
    // list without a semaphore is refused, because the client would believe it holds a lock that
    // does not exist.
    if (!p || !CycIsValidList(hCycVarList) || RTS_HANDLE_IS_BAD(p->hsemVarAccess)) {
        AddLogEntry(LOG_DEBUG, 1, "CDIVAdizore: <-CycEnterVarAccess(hCycVarList=0x%p)", hCycVarList);
        return 0;
    }
    /* The holder keeps a reference: a delete by another thread that need not wait for the
       access (no controller list to delete under it) leaves the record, and its semaphore, to
       the holder's leave. */
    p->EnterVarAccess();
    AddLogEntry(LOG_DEBUG, ERR_OK, "CDIVAdizore: <-CycEnterVarAccess(hCycVarList=0x%p)", hCycVarList);
    return 1;
}

void CDIVAdizore::CycLeaveVarAccess(HCYCLIST hCycVarList)
{
    /* Not looked up in the table: a list that left it meanwhile can still be left. */
    Held p(this, hCycVarList);
    if (!p || RTS_HANDLE_IS_BAD(p->hsemVarAccess)) {
        AddLogEntry(LOG_DEBUG, 1, "CDIVAdizore: <-CycLeaveVarAccess(hCycVarList=0x%p)", hCycVarList);
        return;
    }
    AddLogEntry(LOG_DEBUG, ERR_OK, "CDIVAdizore: ->CycLeaveVarAccess(hCycVarList=0x%p)", hCycVarList);
    // Only the holder's leave may drop the reference that belongs to its enter. Another thread's
    // call would otherwise take away a reference the holder still relies on.
    if (__atomic_load_n(&p->hVarOwner, __ATOMIC_ACQUIRE) == ThisThread())
        p->LeaveVarAccess();
    else
        p->UnlockVar();  // not the holder's: changes nothing
    AddLogEntry(LOG_DEBUG, ERR_OK, "CDIVAdizore: <-CycLeaveVarAccess(hCycVarList=0x%p)", hCycVarList);
}

// Hands out the list's own array, not a copy. The update cycle and write-through write into it
// under the variable access, so a client should hold that access from this call until it has
// finished reading.
long CDIVAdizore::CycReadVars(HCYCLIST hCycVarList, PlcVarValue ***pppValues, uint32_t *pulNumOfValues)
{
    AddLogEntry(LOG_DEBUG, ERR_OK, "CDIVAdizore: ->CycReadVars(hCycVarList=0x%p, pppValues=0x%p, pulNumOfValues=0x%p)",
                hCycVarList, static_cast<void *>(pppValues), static_cast<void *>(pulNumOfValues));
    if (GetState() != STATE_RUNNING) {
        AddLogEntry(LOG_DEBUG, 1, "CDIVAdizore: <-CycReadVars(Result=%ld, State != STATE_RUNNING)", kResultWrongState);
        return kResultWrongState;
    }
    if (pppValues == nullptr || pulNumOfValues == nullptr) {
        AddLogEntry(LOG_DEBUG, 1, "CDIVAdizore: <-CycReadVars(Result=%ld, invalid parameters)",
                    static_cast<long>(DIVADIZORE_RESULT_INVALID_PARAM));
        return DIVADIZORE_RESULT_INVALID_PARAM;
    }
    *pppValues = nullptr;
    *pulNumOfValues = 0;
    Held p(this, hCycVarList);
    if (!p || !(Flags(p.get()) & CYCLIST_FLAG_VALID)) {
        AddLogEntry(LOG_DEBUG, 1, "CDIVAdizore: <-CycReadVars(Result=%ld, CycVarList not valid)", kResultInvalidList);
        return kResultInvalidList;
    }
    if (p->ulNumOfValues == 0) {
        AddLogEntry(LOG_DEBUG, 1, "CDIVAdizore: <-CycReadVars(Result=%ld, numOfValues==0)", kResultInvalidList);
        return kResultInvalidList;
    }
    // Null until the first cycle has fetched values, and again after the communication list was
    // deleted or defined anew.
    if (p->ppValues == nullptr) {
        AddLogEntry(LOG_DEBUG, 1, "CDIVAdizore: <-CycReadVars(Result=%ld, values from hVarList=0x%p not ready)",
                    kResultNotReady, p->hVarList);
        return kResultNotReady;
    }
    *pppValues = p->ppValues;
    *pulNumOfValues = p->ulNumOfValues;
    AddLogEntry(LOG_DEBUG, ERR_OK, "CDIVAdizore: <-CycReadVars(Result=%ld, pCycVarList->hVarList=0x%p)", 0L, p->hVarList);
    return RESULT_OK;
}

long CDIVAdizore::CycReadChangedVars(HCYCLIST hCycVarList, PlcVarValue ***pppChangedValues,
                                     uint32_t **ppChangedValuesIndex, uint32_t *pulNumOfChangedValues)
{
    if (pppChangedValues == nullptr || ppChangedValuesIndex == nullptr || pulNumOfChangedValues == nullptr) {
        AddLogEntry(LOG_DEBUG, 1, "CDIVAdizore: <-CycGetChangedList(Result=%ld, invalid parameters)",
                    static_cast<long>(DIVADIZORE_RESULT_INVALID_PARAM));
        return DIVADIZORE_RESULT_INVALID_PARAM;
    }
    Held p(this, hCycVarList);
    if (!p || !(Flags(p.get()) & CYCLIST_FLAG_VALID)) {
        *pppChangedValues = nullptr;
        *ppChangedValuesIndex = nullptr;
        *pulNumOfChangedValues = 0;
        AddLogEntry(LOG_DEBUG, 1, "CDIVAdizore: <-CycGetChangedList(Result=%ld, CycVarList not valid)",
                    kResultInvalidList);
        return kResultInvalidList;
    }
    // This array exists only for lists defined with a data change callback.
    if (p->ppChangedValues == nullptr) {
        AddLogEntry(LOG_DEBUG, 1, "CDIVAdizore: <-CycGetChangedList(Result=%ld, values from hVarList=0x%p not ready)",
                    -1L, p->hVarList);
        return kResultNotReady;
    }
    *pppChangedValues = p->ppChangedValues;
    *ppChangedValuesIndex = p->pulChangedValuesIndex;
    *pulNumOfChangedValues = p->ulNumOfChangedValues;
    // The two arrays run in parallel: if the values 2 and 5 changed, the count is 2, the index
    // array begins with 2 and 5, and the pointers beside them lead to those values. They describe
    // the last detection and are overwritten by the next one.
    return RESULT_OK;
}

uint32_t CDIVAdizore::CycReadRate(HCYCLIST hCycVarList, const char *pszOperation, uint32_t CycVarList::*pField)
{
    AddLogEntry(LOG_DEBUG, ERR_OK, "CDIVAdizore: ->%s(hCycVarList=0x%p)", pszOperation, hCycVarList);
    Held p(this, hCycVarList);
    if (!p || !CycIsValidList(hCycVarList)) {
        AddLogEntry(LOG_DEBUG, 1, "CDIVAdizore: <-%s(Result=%ld)", pszOperation, kResultInvalidList);
        return kInvalidRate;
    }
    // The member pointer selects the field, so both getters share one lookup and one log format.
    const uint32_t ul = __atomic_load_n(&(p.get()->*pField), __ATOMIC_ACQUIRE);
    AddLogEntry(LOG_DEBUG, ERR_OK, "CDIVAdizore: <-%s(Result=%ld)", pszOperation, static_cast<long>(ul));
    return ul;
}

uint32_t CDIVAdizore::CycGetUpdateRate(HCYCLIST hCycVarList)
{
    return CycReadRate(hCycVarList, "CycGetUpdateRate", &CycVarList::ulUpdateRate);
}

uint32_t CDIVAdizore::CycGetOperatingRate(HCYCLIST hCycVarList)
{
    return CycReadRate(hCycVarList, "CycGetOperatingRate", &CycVarList::ulOperatingRate);
}

// Takes effect without restarting the thread, which reads the rate again at each step of its wait.
// The invalid handle is answered before the rate is judged.
long CDIVAdizore::CycSetUpdateRate(HCYCLIST hCycVarList, uint32_t ulUpdateRate)
{
    AddLogEntry(LOG_DEBUG, ERR_OK, "CDIVAdizore: ->CycSetUpdateRate(hCycVarList=0x%p, ulUpdateRate=%ld)", hCycVarList,
                static_cast<long>(ulUpdateRate));
    Held p(this, hCycVarList);
    long lResult = RESULT_OK;
    if (!p || !CycIsValidList(hCycVarList))
        lResult = kResultInvalidList;
    else if (ulUpdateRate == 0)
        lResult = DIVADIZORE_RESULT_INVALID_PARAM;
    else
        __atomic_store_n(&p->ulUpdateRate, ulUpdateRate, __ATOMIC_RELEASE);
    AddLogEntry(LOG_DEBUG, lResult != 0 ? 1 : ERR_OK, "CDIVAdizore: <-CycSetUpdateRate(Result=%ld)", lResult);
    return lResult;
}

// The result is the array the list itself uses. A new definition, an added or removed symbol or
// the end of the list frees or changes it, so the client must neither free it nor keep it over
// such a call.
long CDIVAdizore::CycGetSymbolList(HCYCLIST hCycVarList, char ***pppCycSymbolList)
{
    AddLogEntry(LOG_DEBUG, ERR_OK, "CDIVAdizore: ->CycGetSymbolList(hCycVarList=0x%p, pppCycSymbolList=0x%p)",
                hCycVarList, static_cast<void *>(pppCycSymbolList));
    Held p(this, hCycVarList);
    long lResult = RESULT_OK;
    if (pppCycSymbolList == nullptr)
        lResult = DIVADIZORE_RESULT_INVALID_PARAM;
    else if (!p || !CycIsValidList(hCycVarList))
        lResult = kResultInvalidList;
    else if (p->ppszSymbolList == nullptr)
        lResult = RESULT_FAILED;
    else
        *pppCycSymbolList = p->ppszSymbolList;
    AddLogEntry(LOG_DEBUG, lResult == RESULT_FAILED ? ERR_OK : 1, "CDIVAdizore: <-CycGetSymbolList(Result=%ld)",
                lResult);
    return lResult;
}

/* ---- update threads ---- */

long CDIVAdizore::StartUpdateThread(CycVarList *p)
{
    if (p == nullptr)
        return RESULT_FAILED;
    char szName[256];
    const std::string name = ConfiguredName();
    std::snprintf(szName, sizeof(szName), "%s_UpdateThread%p", name.c_str(), static_cast<void *>(p));
    // Without a configured name the task gets an empty one, not one that starts with an
    // underscore.
    if (name.empty())
        szName[0] = 0;
    /* Every thread has its slot in the exit table before it starts, so telling it to end never
       needs memory. */
    CycEnterListAccess();
    // Counts the threads waiting to be joined and the running ones, since each running one will
    // need a slot later. With 10 slots, 7 waiting and 3 running, the new thread has none and the
    // table is enlarged.
    bool bSlot = m_ulNumUpdateThreadsToExit + m_ulLiveUpdateThreads < m_ulMaxUpdateThreadsToExit;
    if (!bSlot) {
        const uint32_t ulMax = m_ulMaxUpdateThreadsToExit + kExitTableStep;
        UpdatethreadWaitExitTag *pTable = new (std::nothrow) UpdatethreadWaitExitTag[ulMax]();
        if (pTable != nullptr) {
            if (m_pUpdateThreadExitTable != nullptr)
                std::copy(m_pUpdateThreadExitTable, m_pUpdateThreadExitTable + m_ulNumUpdateThreadsToExit, pTable);
            delete[] m_pUpdateThreadExitTable;
            m_pUpdateThreadExitTable = pTable;
            m_ulMaxUpdateThreadsToExit = ulMax;
            bSlot = true;
        }
    }
    // A list that is started again after a reactivation keeps the event it already has.
    if (bSlot && RTS_HANDLE_IS_BAD(p->hRecvEvent)) {
        /* Made here, not by the thread, so that a delete right after the start finds it. */
        RTS_HANDLE h = SysEventCreate(nullptr, nullptr);
        p->hRecvEvent = h != nullptr ? h : RTS_INVALID_HANDLE;
    }
    RTS_RESULT result = ERR_FAILED;
    RTS_HANDLE hTask = RTS_INVALID_HANDLE;
    if (bSlot) {
        // Must be set before the thread exists: its loop tests this first and would end at once on
        // a 0.
        __atomic_store_n(&p->bUpdateActive, 1, __ATOMIC_RELEASE);
        // This reference belongs to the thread, which releases it as its last use of the record.
        // The failure paths below return it themselves.
        p->AddRef();
        hTask = SysTaskCreate(szName, UpdateThread, p, kUpdatePriority, 0, 0, nullptr, &result);
    }
    if (!bSlot || RTS_HANDLE_IS_BAD(hTask) || result != ERR_OK) {
        CycLeaveListAccess();
        AddLogEntry(LOG_ERROR, 1, "UpdateThread %d could not be created. Result = %d",
                    static_cast<int>(reinterpret_cast<RTS_UINTPTR>(p)), static_cast<int>(result));
        __atomic_store_n(&p->bUpdateActive, 0, __ATOMIC_RELEASE);
        if (bSlot)
            p->Release();
        return RESULT_FAILED;
    }
    // Handle and live count are entered before the thread is resumed, and the list access is held
    // throughout, so TerminateUpdateThread cannot move the thread to the exit table before this
    // start is decided.
    p->hUpdateThread = hTask;
    m_ulLiveUpdateThreads++;
    AddLogEntry(DIVADIZORE_LOG_THREADS, ERR_OK, "CDIVAdizore: UpdateThread (Id = 0x%X) created", OsId(hTask));
    result = SysTaskResume(hTask);
    if (result != ERR_OK) {
        /* It never ran, so ending it is no kill of working code. */
        SysTaskExit(hTask, 100);
        p->hUpdateThread = RTS_INVALID_HANDLE;
        m_ulLiveUpdateThreads--;
        CycLeaveListAccess();
        AddLogEntry(LOG_ERROR, 1, "UpdateThread %d could not be started. Result = %d",
                    static_cast<int>(reinterpret_cast<RTS_UINTPTR>(p)), static_cast<int>(result));
        __atomic_store_n(&p->bUpdateActive, 0, __ATOMIC_RELEASE);
        p->Release();
        return RESULT_FAILED;
    }
    CycLeaveListAccess();
    AddLogEntry(LOG_DEBUG, ERR_OK, "UpdateThread started for pCycVarList=0x%p", static_cast<void *>(p));
    return RESULT_OK;
}

// Only asks the thread to end and returns without waiting. The join happens in
// ExitAllUpdateThreads, because the call may come from the thread itself through a callback.
long CDIVAdizore::TerminateUpdateThread(CycVarList *p)
{
    if (p == nullptr)
        return RESULT_FAILED;
    if (RTS_HANDLE_IS_BAD(p->hUpdateThread))
        return RESULT_OK;
    CycEnterListAccess();
    const RTS_HANDLE hTask = p->hUpdateThread;
    // Cleared right away, so a second call returns early and the thread is not entered in the exit
    // table twice.
    p->hUpdateThread = RTS_INVALID_HANDLE;
    __atomic_store_n(&p->bUpdateActive, 0, __ATOMIC_RELEASE);
    AddLogEntry(DIVADIZORE_LOG_THREADS, ERR_OK, "CDIVAdizore: UpdateThread (Id = 0x%X) set exit", OsId(hTask));
    SysTaskSetExit(hTask);
    // The thread may be waiting for values or for its next period; setting both events lets it
    // notice the exit without sitting out those times.
    if (!RTS_HANDLE_IS_BAD(p->hRecvEvent))
        SysEventSet(p->hRecvEvent);
    if (!RTS_HANDLE_IS_BAD(p->hWakeEvent))
        SysEventSet(p->hWakeEvent);
    // Needs no test for space: StartUpdateThread reserved the slot, and the count of ending
    // threads rises by one as the live count falls by one.
    UpdatethreadWaitExitTag &e = m_pUpdateThreadExitTable[m_ulNumUpdateThreadsToExit++];
    m_ulLiveUpdateThreads--;
    e.hThread = hTask;
    e.ulSetExitTimestamp = SysTimeGetMs();
    // Doubled in 64 bits so that a large rate does not wrap: 0x90000000 gives 0x120000000 and is
    // cut to 0xFFFFFFFF. A rate of 200 gives 400 ms, or the exchange time if that is longer.
    const uint64_t ullTwoRates = 2ull * __atomic_load_n(&p->ulUpdateRate, __ATOMIC_ACQUIRE);
    e.ulExitTimeout = std::max(ullTwoRates > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<uint32_t>(ullTwoRates),
                               ExchangeTime());
    CycLeaveListAccess();
    return RESULT_OK;
}

bool CDIVAdizore::ExitAllUpdateThreads(int bWaitForExitAllThreads)
{
    RTS_HANDLE hSelf = RTS_INVALID_HANDLE;
    // A callback can bring an update thread here, and a thread that joined itself would wait for
    // ever. Its own entry is left in the table for a later call from another thread.
    SysTaskGetCurrent(&hSelf);
    CycEnterListAccess();
    if (m_pUpdateThreadExitTable == nullptr) {
        CycLeaveListAccess();
        return false;
    }
    if (!bWaitForExitAllThreads) {
        /* Only what has ended already; nothing waits, nothing is dropped. */
        uint32_t ulKept = 0;
        for (uint32_t i = 0; i < m_ulNumUpdateThreadsToExit; i++) {
            // Taken by value, as the compaction below writes over the table. ulKept never exceeds
            // i, so an entry is not overwritten before it has been read.
            const UpdatethreadWaitExitTag e = m_pUpdateThreadExitTable[i];
            if (e.hThread != hSelf && SysTaskJoin(e.hThread, 0) == ERR_OK)
                SysTaskExit(e.hThread, 0);
            else
                m_pUpdateThreadExitTable[ulKept++] = e;
        }
        m_ulNumUpdateThreadsToExit = ulKept;
        CycLeaveListAccess();
        return false;
    }
    /* Each entry stays in the table until its thread is joined; the lock is let go while
       waiting, as the threads may need it to see their exit request. */
    uint32_t i = 0;
    while (i < m_ulNumUpdateThreadsToExit) {
        const UpdatethreadWaitExitTag e = m_pUpdateThreadExitTable[i];
        if (e.hThread == hSelf) {
            i++;
            continue;
        }
        // This gives back only the entry made by this method. A caller that asks for waiting must
        // not hold the list access itself, or the threads could still be blocked on it.
        CycLeaveListAccess();
        bool bLate = false;
        for (;;) {
            const RTS_RESULT rc = SysTaskJoin(e.hThread, kPollStepMs);
            // ERR_PARAMETER ends the wait as well, because asking again with a handle that is
            // refused would never finish.
            if (rc == ERR_OK || rc == ERR_PARAMETER)
                break;
            // A late thread is logged once and then waited for further. It is not killed, as it
            // may hold the online access or a variable access at that moment.
            if (!bLate && SysTimeGetMs() - e.ulSetExitTimestamp > e.ulExitTimeout) {
                bLate = true;
                AddLogEntry(LOG_ERROR, 1,
                            "CDIVAdizore::ExitAllUpdateThreads(%d): UpdateThread (Id = 0x%X) did not end in time, "
                            "still waiting for it",
                            bWaitForExitAllThreads, OsId(e.hThread));
            }
        }
        SysTaskExit(e.hThread, 0);
        CycEnterListAccess();
        // Searched again by handle, since the table may have been replaced, extended or shortened
        // while the list access was left.
        for (uint32_t k = 0; k < m_ulNumUpdateThreadsToExit; k++) {
            if (m_pUpdateThreadExitTable[k].hThread == e.hThread) {
                RemoveAt(m_pUpdateThreadExitTable, m_ulNumUpdateThreadsToExit, k);
                m_ulNumUpdateThreadsToExit--;
                break;
            }
        }
        // Starts over from the front for the same reason, passing over this thread's own entry.
        // Entries added during the wait are therefore joined too.
        i = 0;
        while (i < m_ulNumUpdateThreadsToExit && m_pUpdateThreadExitTable[i].hThread == hSelf)
            i++;
    }
    // Kept while any update thread runs, even if nobody waits to be joined, because each running
    // thread has a slot reserved in it.
    if (m_ulNumUpdateThreadsToExit == 0 && m_ulLiveUpdateThreads == 0) {
        delete[] m_pUpdateThreadExitTable;
        m_pUpdateThreadExitTable = nullptr;
        m_ulMaxUpdateThreadsToExit = 0;
    }
    CycLeaveListAccess();
    return false;
}

// One thread per list. Each pass runs a cycle of request, wait for values, fetch and notify, then
// waits for the client's event or the rest of the period. The online access and the variable
// access are held over the whole cycle, callbacks included.
void CDIVAdizore::UpdateThread(SYS_TASK_PARAM *ptp)
{
    CycVarList *pList = static_cast<CycVarList *>(ptp->pParam);
    CDIVAdizore *p = pList->m_pDivAdizore;
    const unsigned uiId = OsId(ptp->hTask);
    int bGetChangedValues = 0;
    SysTaskEnter(ptp->hTask);
    p->AddLogEntry(DIVADIZORE_LOG_THREADS, ERR_OK, "CDIVAdizore: UpdateThread (Id = 0x%X) started", uiId);
    auto exitRequested = [ptp] { return __atomic_load_n(&ptp->bExit, __ATOMIC_ACQUIRE) != 0; };
    while (!exitRequested() && Active(pList) && (Flags(pList) & CYCLIST_FLAG_VALID)) {
        const uint32_t t0 = SysTimeGetMs();
        bool bEnd = false;
        bool bBusy = false;
        // The loop body runs once and is there for its breaks. bEnd afterwards ends the thread,
        // bBusy asks for a quick retry, and with neither set the thread just waits for its next
        // period.
        do {
            // A state other than running skips the cycle without ending the thread, which tries
            // again after its period unless its exit has been requested.
            if (p->GetState() != STATE_RUNNING) {
                bEnd = exitRequested();
                break;
            }
            if (exitRequested()) {
                bEnd = true;
                break;
            }
            if (!(Flags(pList) & CYCLIST_FLAG_ENABLED))
                break;
            p->EnterOnlineAccess(kNoTimeLimit);
            // Asked again because the wait for the online access can be long, and the list may
            // have been deleted or redefined by the thread that held it.
            if (exitRequested() || pList->hVarList == nullptr || !(Flags(pList) & CYCLIST_FLAG_VALID) ||
                p->m_pplccom == nullptr) {
                p->LeaveOnlineAccess();
                bEnd = true;
                break;
            }
            /* The values are written under the variable access, by the object during the
               exchange and here after it; it is held from here to the end of the cycle. A
               client holding it is waited for without the online access, which it may need
               meanwhile (a Disconnect from that thread, for one). */
            if (!pList->TryVarAccess()) {
                p->LeaveOnlineAccess();
                p->AddLogEntry(LOG_DEBUG, ERR_OK, "CDIVAdizore: UpdateThread (Id = 0x%X): values held by a client",
                               uiId);
                bBusy = true;
                break;
            }
            int bSync = 0;
            const uint32_t t1 = SysTimeGetMs();
            long r = p->m_pplccom->SendVarList(pList->hVarList, pList->hRecvEvent, pList->hsemVarAccess, &bSync,
                                               bGetChangedValues, pList->pulVarFlags);
            // The first request of the thread goes out with 0, so it does not ask for changes
            // only; from the second on, 1 is passed if the controller detects the changes.
            if (!bGetChangedValues && __atomic_load_n(&p->m_bDataChangeOnPlc, __ATOMIC_ACQUIRE))
                bGetChangedValues = 1;
            r = p->HandleOnlineResult(r);
            const uint32_t ulWait = p->ConfiguredTime(&PlcConfig::ulTimeout);
            // Results 0 and -528 go on, any other ends the thread. The wait is skipped when bSync
            // says the values are already there, and values that do not arrive within the
            // configured timeout end the thread as well.
            if (pList->hVarList == nullptr || exitRequested() || (r != 0 && r != -528) ||
                (!bSync && !WaitForValues(pList->hRecvEvent, ulWait))) {
                pList->LeaveVarAccess();
                p->LeaveOnlineAccess();
                if (r != 0)
                    p->HandleOnlineErrorResult(r);
                bEnd = true;
                break;
            }
            if (!Active(pList)) {
                pList->LeaveVarAccess();
                p->LeaveOnlineAccess();
                bEnd = true;
                break;
            }
            r = RESULT_OK;
            uint32_t ulChanged = 0;
            uint32_t *pulIndex = nullptr;
            if (pList->hVarList != nullptr) {
                // Stands for "no list of changes obtained". It remains if the controller does not
                // detect changes, and GetChangedValues can return it too; both cases lead to
                // reading all values below.
                r = -2;
                if (__atomic_load_n(&p->m_bDataChangeOnPlc, __ATOMIC_ACQUIRE)) {
                    r = p->m_pplccom->GetChangedValues(pList->hVarList, pList->pulVarFlags, &pList->ppValues,
                                                       &pList->ulNumOfValues, &pulIndex, &ulChanged);
                    // The marks set by write-through have been handed over by now. Clearing them
                    // keeps the next cycle from sending them again.
                    if (pList->pulVarFlags != nullptr)
                        std::fill(pList->pulVarFlags, pList->pulVarFlags + pList->ulNumOfValues, 0u);
                }
                const bool bFull = r == -2;
                if (bFull)
                    r = p->m_pplccom->GetValues(pList->hVarList, &pList->ppValues, &pList->ulNumOfValues);
                r = p->HandleOnlineResult(r);
                if (r != 0) {
                    pList->LeaveVarAccess();
                    p->LeaveOnlineAccess();
                    p->HandleOnlineErrorResult(r);
                    bEnd = true;
                    break;
                }
                /* A callback may have deleted the list: nothing is reported after that. */
                if (Active(pList)) {
                    if (bFull)
                        p->CycGenerateDatachangeCallback(pList);
                    else
                        p->CycSendDatachangeCallbackForPlc(pList, pulIndex, ulChanged);
                }
            }
            // Sent after the changes have been reported and still under the variable access, so
            // the callback can read the values of exactly this cycle.
            if (Active(pList))
                p->CycSendUpdateReadyCallback(pList, nullptr, 0);
            pList->LeaveVarAccess();
            p->LeaveOnlineAccess();
            const uint32_t t2 = SysTimeGetMs();
            p->AddLogEntry(DIVADIZORE_LOG_DURATION, ERR_OK,
                           "CDIVAdizore: UpdateThread (Id = 0x%X): Update duration: %ld ms, online-duration: %ld ms", uiId,
                           static_cast<long>(t2 - t0), static_cast<long>(t2 - t1));
            const uint32_t ulRate = __atomic_load_n(&pList->ulUpdateRate, __ATOMIC_ACQUIRE);
            // Share of the period used by the cycle, in whole percent: 50 ms at a rate of 200 give
            // 50 * 100 / 200 = 25. A value above 100 means the exchange takes longer than the
            // period.
            __atomic_store_n(&pList->ulOperatingRate,
                             ulRate != 0 && ulRate != kInvalidRate ? (SysTimeGetMs() - t0) * 100u / ulRate
                                                                    : kInvalidRate,
                             __ATOMIC_RELEASE);
            bEnd = exitRequested();
        } while (false);
        if (bEnd)
            break;
        // Leads to the loop condition, which ends the thread without waiting for another period.
        if (!Active(pList))
            continue;
        // Retries after 10 ms instead of a full period, so a client that reads for a short time
        // costs the list little delay.
        if (bBusy) {
            /* The end of the thread sets the event. */
            if (RTS_HANDLE_IS_BAD(pList->hWakeEvent) ||
                SysEventWait(pList->hWakeEvent, static_cast<RTS_I32>(kPollStepMs)) == ERR_PARAMETER)
                SysTaskWaitSleep(RTS_INVALID_HANDLE, kPollStepMs);
            continue;
        }
        const RTS_HANDLE hEvent = __atomic_load_n(&pList->hUpdateEvent, __ATOMIC_ACQUIRE);
        if (!RTS_HANDLE_IS_BAD(hEvent)) {
            /* The client's event paces the list, five periods at the longest. */
            const uint32_t ulStart = SysTimeGetMs();
            for (;;) {
                const uint32_t ulElapsed = SysTimeGetMs() - ulStart;
                // A rate of 200 lets the client's event stay away for 1000 ms before a cycle runs
                // without it. The wait is cut into steps because TerminateUpdateThread does not
                // set the client's event.
                const uint32_t ulLimit = 5u * __atomic_load_n(&pList->ulUpdateRate, __ATOMIC_ACQUIRE);
                if (exitRequested() || !Active(pList) || ulElapsed >= ulLimit)
                    break;
                if (SysEventWait(hEvent, static_cast<RTS_I32>(std::min(ulLimit - ulElapsed, kSleepStepMs))) ==
                    ERR_OK)
                    break;
            }
        } else {
            // Counts from t0, the start of the cycle, so the work is part of the period: at a rate
            // of 200 a cycle of 50 ms is followed by a wait of about 150 ms.
            WaitOnEvent(pList->hWakeEvent, &pList->ulUpdateRate, t0, ptp);
        }
    }
    // May free the record, so pList must not be used after it. The handler is still needed for the
    // log line, which is why it has to join its threads before it goes.
    pList->Release();
    p->AddLogEntry(DIVADIZORE_LOG_THREADS, ERR_OK, "CDIVAdizore: UpdateThread (Id = 0x%X) terminates", uiId);
    SysTaskLeave(ptp->hTask);
    SysTaskEnd(ptp->hTask, 0);
}

/* ---- notifications ---- */

long CDIVAdizore::CycUpdateOldValues(CycVarList *p)
{
    if (p == nullptr || p->hVarList == nullptr || p->pDataChangeCallback == nullptr || p->ppValues == nullptr ||
        p->ppOldValues == nullptr || p->pulValueLength == nullptr)
        return 1;
    for (uint32_t i = 0; i < p->ulNumOfValues; i++) {
        const PlcVarValue *pNew = p->ppValues[i];
        if (pNew == nullptr)
            continue;
        const uint32_t ulLength = p->pulValueLength[i];
        if (p->ppOldValues[i] == nullptr) {
            p->ppOldValues[i] = static_cast<PlcVarValue *>(::operator new(RecordSize(ulLength), std::nothrow));
            // Without memory the old value stays null. Changed then reports the value again in the
            // next cycle, and the allocation is tried once more.
            if (p->ppOldValues[i] == nullptr)
                continue;
            std::memset(p->ppOldValues[i], 0, RecordSize(ulLength));
        }
        PlcVarValue *pOld = p->ppOldValues[i];
        pOld->ulTimeStamp = pNew->ulTimeStamp;
        pOld->bQuality = pNew->bQuality;
        // Matches RecordSize: an unknown length copies the whole byData of the record type, a
        // known one just its bytes.
        std::memcpy(pOld->byData, pNew->byData, ulLength != 0 ? ulLength : sizeof(pNew->byData));
    }
    return 1;
}

namespace {

// Stores the pointer to the live value, not a copy. The arrays have room for ulNumOfValues
// entries, so a detection may note each value at most once and must set the count to 0 first.
void NoteChanged(CycVarList *p, uint32_t i)
{
    p->ppChangedValues[p->ulNumOfChangedValues] = p->ppValues[i];
    p->pulChangedValuesIndex[p->ulNumOfChangedValues++] = i;
}

// Runs the client's code on the calling thread with the locks that thread holds. The caller must
// have checked that the callback exists.
long NotifyList(CDIVAdizore *pHandler, CDIVAdizoreCallback *pCallback, uint32_t ulType, CycVarList *p)
{
    CallbackAddInfoTag info{};
    info.ulType = ulType;
    info.AddInf.hCycList = p;
    return pCallback->Notify(pHandler, info);
}

} // namespace

bool CDIVAdizore::CycReportChanges(CycVarList *p)
{
    if (p->ulNumOfChangedValues == 0)
        return false;
    /* 56 keeps the old values, so the same changes are reported again. */
    if (NotifyList(this, p->pDataChangeCallback, CALLBACK_DATA_CHANGED, p) != kAnswerKeepOldValues)
        CycUpdateOldValues(p);
    return true;
}

bool CDIVAdizore::CycGenerateDatachangeCallback(CycVarList *p)
{
    if (p == nullptr || p->hVarList == nullptr || p->pDataChangeCallback == nullptr || p->ppValues == nullptr ||
        p->ppOldValues == nullptr || p->ppChangedValues == nullptr || p->pulChangedValuesIndex == nullptr)
        return false;
    // Compares every value, for lists whose changes are found here and not on the controller. Also
    // used by write-through, so a value written by the client is reported without waiting for the
    // next cycle.
    p->ulNumOfChangedValues = 0;
    for (uint32_t i = 0; i < p->ulNumOfValues; i++) {
        if (Changed(p, i))
            NoteChanged(p, i);
    }
    return CycReportChanges(p);
}

bool CDIVAdizore::CycSendDatachangeCallbackForPlc(CycVarList *p, uint32_t *pulIndex, uint32_t ulCount)
{
    if (p == nullptr || p->hVarList == nullptr || p->pDataChangeCallback == nullptr || p->ppValues == nullptr ||
        ulCount > p->ulNumOfValues || p->ppChangedValues == nullptr || p->pulChangedValuesIndex == nullptr)
        return false;
    p->ulNumOfChangedValues = 0;
    // The controller's list is only a preselection: each named value is compared with its old one
    // again, so a change already reported through write-through is not reported twice. Positions
    // outside the list are passed over.
    for (uint32_t k = 0; pulIndex != nullptr && k < ulCount; k++) {
        const uint32_t i = pulIndex[k];
        if (i >= p->ulNumOfValues)
            continue;
        if (Changed(p, i))
            NoteChanged(p, i);
    }
    return CycReportChanges(p);
}

long CDIVAdizore::CycSendUpdateReadyCallback(CycVarList *p, PlcVarValue **, uint32_t)
{
    if (p == nullptr || !(Flags(p) & CYCLIST_FLAG_VALID) || p->pUpdateReadyCallback == nullptr)
        return 0;
    // The callback's answer is ignored; the returned 1 only says that it was called.
    NotifyList(this, p->pUpdateReadyCallback, CALLBACK_UPDATE_READY, p);
    return 1;
}

long CDIVAdizore::CycSendReactivateInactiveVarListCallback(CycVarList *p)
{
    if (p == nullptr || !(p->ulClientFlags & VARLIST_FLAG_KEEP_VARLIST_ON_DISCONNECT) ||
        p->pReactivateInactiveVarListCallback == nullptr)
        return 0;
    NotifyList(this, p->pReactivateInactiveVarListCallback, CALLBACK_VARLIST_NOT_DEFINED, p);
    return 1;
}

// Defines the kept lists again after a reconnect. The list access is left while a list is being
// worked on, so the table can shift meanwhile, and the VISITED bit records which lists a pass has
// already looked at.
long CDIVAdizore::CycReactivateInactiveVarLists()
{
    bool bAgain = false;
    do {
        EnterOnlineAccess(kNoTimeLimit);
        CycEnterListAccess();
        const uint32_t n = m_ulCycVarLists;
        for (uint32_t i = 0; i < n && i < m_ulCycVarLists; i++) {
            CycVarList *p = m_ppCycVarListTable[i];
            if (Flags(p) & CYCLIST_FLAG_VISITED)
                continue;
            SetFlags(p, CYCLIST_FLAG_VISITED);
            if (!(Flags(p) & CYCLIST_FLAG_INACTIVE))
                continue;
            // The table no longer protects the record once the list access is left, so it gets its
            // own reference until this entry is done.
            p->AddRef();
            CycLeaveListAccess();
            const long r = LoadSymbols();
            // With any result other than these two the list stays inactive and keeps its place in
            // the table, so a later call can try it again.
            if (r == RESULT_OK || r == 5) {
                long lDefine = RESULT_FAILED;
                p->EnterVarAccess();
                if (m_pplccom != nullptr && p->ppszSymbolList != nullptr)
                    p->hVarList = m_pplccom->DefineVarList(p->ppszSymbolList, p->ulNumOfValues, __atomic_load_n(&m_bDataChangeOnPlc, __ATOMIC_ACQUIRE),
                                                           p->ulClientFlags, &lDefine);
                if (p->hVarList != nullptr)
                    CycRefreshValueLengths(p);
                p->LeaveVarAccess();
                if (p->hVarList == nullptr) {
                    AddLogEntry(LOG_DEBUG, 1,
                                "CDIVAdizore: <-CycReactivateInactiveVarLists(pCycVarList=0x%p: list could not be "
                                "reactivated, Result=%ld)",
                                static_cast<void *>(p), lDefine);
                    // Tells the client that its list does not exist on the controller now, so that
                    // it can decide what to do with the handle.
                    CycSendReactivateInactiveVarListCallback(p);
                } else if (StartUpdateThread(p) != RESULT_OK) {
                    // The list stays marked inactive here. Only its new communication list goes,
                    // and the names in the record allow another attempt.
                    p->EnterVarAccess();
                    m_pplccom->DeleteVarList(p->hVarList, GetState() != STATE_RUNNING);
                    p->ppValues = nullptr;
                    p->hVarList = nullptr;
                    p->LeaveVarAccess();
                    AddLogEntry(LOG_DEBUG, 1,
                                "CDIVAdizore: <-CycReactivateInactiveVarLists, list was deleted again, because "
                                "UpdateThread could not be started (Result=%ld)",
                                -1L);
                } else {
                    StopKeeplive();
                    // Cleared only after the thread has started. CycDeleteVarListTable sets the
                    // bit again at the next disconnect.
                    ClearFlags(p, CYCLIST_FLAG_INACTIVE);
                    AddLogEntry(LOG_DEBUG, ERR_OK,
                                "CDIVAdizore: <-CycReactivateInactiveVarLists(pCycVarList=0x%p: set active, "
                                "UpdateThread started with hVarList=0x%p)",
                                static_cast<void *>(p), p->hVarList);
                }
            }
            p->Release();
            CycEnterListAccess();
        }
        bAgain = false;
        // Removes the marks and finds lists that were missed. If A of A, B, C is deleted while it
        // is handled, B moves to position 0 and the loop goes on with C; B has no mark, so another
        // pass follows.
        for (uint32_t i = 0; i < m_ulCycVarLists; i++) {
            CycVarList *p = m_ppCycVarListTable[i];
            if (Flags(p) & CYCLIST_FLAG_VISITED)
                ClearFlags(p, CYCLIST_FLAG_VISITED);
            else
                bAgain = true;
        }
        CycLeaveListAccess();
        LeaveOnlineAccess();
    } while (bAgain);
    return RESULT_OK;
}

/* ---- adding and removing symbols ---- */

/* A valid list for a change of its symbols, with the online access, its variable access and a
   reference held; null with the result to answer. */
CycVarList *CDIVAdizore::CycOpenForChange(const char *pszOperation, HCYCLIST hCycVarList, long &lResult)
{
    lResult = EnterOnlineAccessWithStateCheck(0);
    if (lResult != RESULT_OK) {
        AddLogEntry(LOG_DEBUG, 1, "CDIVAdizore: <-%s(Result=%ld), EnterOnlineAccessWithStateCheck() failed", pszOperation,
                    lResult);
        return nullptr;
    }
    // On success the record carries two references, this one and the one from EnterVarAccess, and
    // CycCloseChange returns both.
    CycVarList *p = CycVarList::Acquire(this, hCycVarList);
    if (p == nullptr || !CycIsValidList(hCycVarList) || p->hVarList == nullptr) {
        if (p != nullptr)
            p->Release();
        AddLogEntry(LOG_DEBUG, 1, "CDIVAdizore: <-%s(Result=%ld), invalid parameter hCycVarList", pszOperation,
                    static_cast<long>(DIVADIZORE_RESULT_INVALID_PARAM));
        LeaveOnlineAccess();
        lResult = kResultInvalidList;
        return nullptr;
    }
    p->EnterVarAccess();
    return p;
}

void CDIVAdizore::CycCloseChange(CycVarList *p)
{
    // Undoes CycOpenForChange in reverse order. The last release may free the record, so results
    // are logged from local copies after this call.
    p->LeaveVarAccess();
    LeaveOnlineAccess();
    p->Release();
}

long CDIVAdizore::CycAddSymbolsToVarList(HCYCLIST hCycVarList, char **ppszSymbols, uint32_t ulNumOfSymbolsToAdd)
{
    AddLogEntry(LOG_DEBUG, ERR_OK,
                "CDIVAdizore: ->CycAddSymbolsToVarList(hCycVarList=%ld, ppszSymbols=0x%p, ulNumOfSymbolsToAdd=%ld)",
                static_cast<long>(reinterpret_cast<RTS_UINTPTR>(hCycVarList)), static_cast<void *>(ppszSymbols),
                static_cast<long>(ulNumOfSymbolsToAdd));
    bool bNullName = false;
    for (uint32_t i = 0; ppszSymbols != nullptr && i < ulNumOfSymbolsToAdd; i++)
        bNullName = bNullName || ppszSymbols[i] == nullptr;
    if (ulNumOfSymbolsToAdd == 0 || ppszSymbols == nullptr || bNullName) {
        AddLogEntry(LOG_DEBUG, 1, "CDIVAdizore: <-CycAddSymbolsToVarList (Result=%ld), invalid parameter",
                    static_cast<long>(DIVADIZORE_RESULT_INVALID_PARAM));
        return DIVADIZORE_RESULT_INVALID_PARAM;
    }
    long r = RESULT_OK;
    CycVarList *p = CycOpenForChange("CycAddSymbolsToVarList", hCycVarList, r);
    if (p == nullptr)
        return r;
    const uint32_t n = p->ulNumOfValues;
    // A list of 3 with 2 symbols to add gets arrays of 5. Only arrays the list already has are
    // enlarged, so the choice made by CycCreateArrays stays as it was.
    const uint32_t nNew = n + ulNumOfSymbolsToAdd;
    char **ppNames = new (std::nothrow) char *[nNew]();
    char **ppAdded = CopyNames(ppszSymbols, ulNumOfSymbolsToAdd);
    /* Every array is made before the controller is asked, so an accepted addition never
       leaves them short. */
    PlcVarValue **ppOld = nullptr, **ppChanged = nullptr;
    uint32_t *pulIndex = nullptr, *pulLength = nullptr, *pulFlags = nullptr;
    bool bOk = ppNames != nullptr && ppAdded != nullptr;
    if (bOk && p->ppOldValues != nullptr)
        bOk = (ppOld = new (std::nothrow) PlcVarValue *[nNew]()) != nullptr;
    if (bOk && p->ppChangedValues != nullptr)
        bOk = (ppChanged = new (std::nothrow) PlcVarValue *[nNew]()) != nullptr;
    if (bOk && p->pulChangedValuesIndex != nullptr)
        bOk = (pulIndex = new (std::nothrow) uint32_t[nNew]()) != nullptr;
    if (bOk && p->pulValueLength != nullptr)
        bOk = (pulLength = new (std::nothrow) uint32_t[nNew]()) != nullptr;
    if (bOk && p->pulVarFlags != nullptr)
        bOk = (pulFlags = new (std::nothrow) uint32_t[nNew]()) != nullptr;
    if (!bOk) {
        // The record has not been touched up to this point; throwing away the new arrays restores
        // everything.
        delete[] ppNames;
        FreeNames(ppAdded, ulNumOfSymbolsToAdd);
        delete[] ppOld;
        delete[] ppChanged;
        delete[] pulIndex;
        delete[] pulLength;
        delete[] pulFlags;
        CycCloseChange(p);
        AddLogEntry(LOG_DEBUG, 1, "CDIVAdizore: <-CycAddSymbolsToVarList(Result=%ld) failed", -1L);
        return RESULT_FAILED;
    }
    // On success ppValues points at the enlarged value table. Nothing after this may fail, because
    // the controller already counts the new symbols.
    r = HandleOnlineResult(m_pplccom->AddVarsToVarList(p->hVarList, ppAdded, ulNumOfSymbolsToAdd, &p->ppValues));
    if (r != 0) {
        delete[] ppNames;
        FreeNames(ppAdded, ulNumOfSymbolsToAdd);
        delete[] ppOld;
        delete[] ppChanged;
        delete[] pulIndex;
        delete[] pulLength;
        delete[] pulFlags;
        CycCloseChange(p);
        HandleOnlineErrorResult(r);
        const long lResult = RefusedResult(r);
        AddLogEntry(LOG_DEBUG, 1, "CDIVAdizore: <-CycAddSymbolsToVarList(Result=%ld) failed", lResult);
        return lResult;
    }
    // Only pointers move, the strings stay where they are. That is why just the outer arrays are
    // deleted below and not the names in them.
    if (p->ppszSymbolList != nullptr)
        std::copy(p->ppszSymbolList, p->ppszSymbolList + n, ppNames);
    std::copy(ppAdded, ppAdded + ulNumOfSymbolsToAdd, ppNames + n);
    delete[] ppAdded;
    delete[] p->ppszSymbolList;
    p->ppszSymbolList = ppNames;
    if (ppOld != nullptr) {
        // The slots behind n stay null, so the next detection reports the added values as changed.
        std::copy(p->ppOldValues, p->ppOldValues + n, ppOld);
        delete[] p->ppOldValues;
        p->ppOldValues = ppOld;
    }
    if (pulLength != nullptr) {
        std::copy(p->pulValueLength, p->pulValueLength + n, pulLength);
        delete[] p->pulValueLength;
        p->pulValueLength = pulLength;
    }
    if (pulFlags != nullptr) {
        std::copy(p->pulVarFlags, p->pulVarFlags + n, pulFlags);
        delete[] p->pulVarFlags;
        p->pulVarFlags = pulFlags;
    }
    if (ppChanged != nullptr) {
        delete[] p->ppChangedValues;
        p->ppChangedValues = ppChanged;
    }
    if (pulIndex != nullptr) {
        delete[] p->pulChangedValuesIndex;
        p->pulChangedValuesIndex = pulIndex;
    }
    // The contents of the change arrays are not carried over, as their pointers lead into the
    // value table from before the addition.
    p->ulNumOfChangedValues = 0;
    // Must precede the call below, which fills up to this count: with n=3 and a new count of 5 it
    // fetches the sizes for positions 3 and 4.
    p->ulNumOfValues = nNew;
    CycFillValueLengths(p, n);
    AddLogEntry(LOG_DEBUG, ERR_OK,
                "CDIVAdizore: <-CycAddSymbolsToVarList: Symbols successfully added, list contains now %ld symbols",
                static_cast<long>(nNew));
    CycCloseChange(p);
    return RESULT_OK;
}

long CDIVAdizore::CycRemoveSymbolsFromVarList(HCYCLIST hCycVarList, char **ppszSymbols,
                                              uint32_t ulNumOfSymbolsToRemove)
{
    AddLogEntry(LOG_DEBUG, ERR_OK,
                "CDIVAdizore: ->CycRemoveSymbolsFromVarList(hCycVarList=%ld, ppszSymbols=0x%p, ulNumOfSymbolsToRemove=%ld)",
                static_cast<long>(reinterpret_cast<RTS_UINTPTR>(hCycVarList)), static_cast<void *>(ppszSymbols),
                static_cast<long>(ulNumOfSymbolsToRemove));
    bool bNullName = false;
    for (uint32_t i = 0; ppszSymbols != nullptr && i < ulNumOfSymbolsToRemove; i++)
        bNullName = bNullName || ppszSymbols[i] == nullptr;
    if (hCycVarList == nullptr || ulNumOfSymbolsToRemove == 0 || ppszSymbols == nullptr || bNullName) {
        AddLogEntry(LOG_DEBUG, 1, "CDIVAdizore: <-CycRemoveSymbolsFromVarList (Result=%ld), invalid parameter",
                    static_cast<long>(DIVADIZORE_RESULT_INVALID_PARAM));
        return DIVADIZORE_RESULT_INVALID_PARAM;
    }
    return CycRemoveSymbolsFromVarListInternal(hCycVarList, ppszSymbols, nullptr, ulNumOfSymbolsToRemove);
}

long CDIVAdizore::CycRemoveSymbolsFromVarList(HCYCLIST hCycVarList, uint32_t *pulRemoveIndexList,
                                              uint32_t ulNumOfSymbolsToRemove)
{
    AddLogEntry(LOG_DEBUG, ERR_OK,
                "CDIVAdizore: ->CycRemoveSymbolsFromVarList(hCycVarList=%ld, pulRemoveIndexList=0x%p, "
                "ulNumOfSymbolsToRemove=%ld)",
                static_cast<long>(reinterpret_cast<RTS_UINTPTR>(hCycVarList)), static_cast<void *>(pulRemoveIndexList),
                static_cast<long>(ulNumOfSymbolsToRemove));
    if (hCycVarList == nullptr || ulNumOfSymbolsToRemove == 0 || pulRemoveIndexList == nullptr) {
        AddLogEntry(LOG_DEBUG, 1, "CDIVAdizore: <-CycRemoveSymbolsFromVarList (Result=%ld), invalid parameter",
                    static_cast<long>(DIVADIZORE_RESULT_INVALID_PARAM));
        return DIVADIZORE_RESULT_INVALID_PARAM;
    }
    // Strictly rising order is required: the removal works from the last entry backwards and takes
    // the last one as the largest. A repeated index such as 1, 3, 3 is refused, as it would remove
    // a second, different symbol.
    for (uint32_t i = 1; i < ulNumOfSymbolsToRemove; i++) {
        if (pulRemoveIndexList[i] <= pulRemoveIndexList[i - 1]) {
            AddLogEntry(LOG_DEBUG, 1,
                        "CDIVAdizore: <-CycRemoveSymbolsFromVarList (Result=%ld), invalid parameter, index list is not "
                        "sorted",
                        static_cast<long>(DIVADIZORE_RESULT_INVALID_PARAM));
            return DIVADIZORE_RESULT_INVALID_PARAM;
        }
    }
    /* The positions are checked against the list once it is looked up. */
    return CycRemoveSymbolsFromVarListInternal(hCycVarList, nullptr, pulRemoveIndexList, ulNumOfSymbolsToRemove);
}

// Common end of both removals. Either names or positions are given; with names an index array is
// made here, and each path out must free it, whereas a given one belongs to the client.
long CDIVAdizore::CycRemoveSymbolsFromVarListInternal(HCYCLIST hCycVarList, char **ppszSymbols,
                                                      uint32_t *pulRemoveIndexList, uint32_t ulCount)
{
    long r = RESULT_OK;
    CycVarList *p = CycOpenForChange("CycRemoveSymbolsFromVarList", hCycVarList, r);
    if (p == nullptr)
        return r;
    uint32_t *pulIndex = pulRemoveIndexList;
    uint32_t ulFound = ulCount;
    bool bBad = ulCount > p->ulNumOfValues;
    // One test covers the whole list, because the entries rise and the last is the largest.
    if (pulIndex != nullptr && !bBad && pulIndex[ulCount - 1] >= p->ulNumOfValues) {
        CycCloseChange(p);
        AddLogEntry(LOG_DEBUG, 1,
                    "CDIVAdizore: <-CycRemoveSymbolsFromVarList (Result=%ld), invalid parameter, list contain invalid "
                    "index",
                    static_cast<long>(DIVADIZORE_RESULT_INVALID_PARAM));
        return DIVADIZORE_RESULT_INVALID_PARAM;
    }
    if (ppszSymbols != nullptr && !bBad) {
        pulIndex = new (std::nothrow) uint32_t[ulCount]();
        if (pulIndex == nullptr) {
            CycCloseChange(p);
            AddLogEntry(LOG_DEBUG, 1, "CDIVAdizore: <-CycRemoveSymbolsFromVarList(Result=%ld) failed", -1L);
            return RESULT_FAILED;
        }
        ulFound = 0;
        // Walking the list on the outside gives rising positions whatever the order of the names:
        // from a, b, c, d the request d, b yields 1, 3. The removal below relies on that order.
        for (uint32_t k = 0; k < p->ulNumOfValues && ulFound < ulCount; k++) {
            for (uint32_t l = 0; l < ulCount; l++) {
                if (std::strcmp(p->ppszSymbolList[k], ppszSymbols[l]) == 0) {
                    pulIndex[ulFound++] = k;
                    break;
                }
            }
        }
        /* A name given twice matches one symbol once: the count stays short. */
        for (uint32_t l = 0; l < ulCount && !bBad; l++)
            for (uint32_t m = l + 1; m < ulCount && !bBad; m++)
                bBad = std::strcmp(ppszSymbols[l], ppszSymbols[m]) == 0;
    }
    // Refuses the whole request before the controller is asked, so a single unknown name removes
    // nothing.
    if (bBad || ulFound < ulCount) {
        if (ppszSymbols != nullptr)
            delete[] pulIndex;
        CycCloseChange(p);
        AddLogEntry(LOG_DEBUG, 1, "CDIVAdizore: <-CycRemoveSymbolsFromVarList(Result=%ld), remove list contains invalid symbols",
                    static_cast<long>(DIVADIZORE_RESULT_INVALID_PARAM));
        return DIVADIZORE_RESULT_INVALID_PARAM;
    }
    r = HandleOnlineResult(m_pplccom->RemoveVarsFromVarList(p->hVarList, pulIndex, ulCount, &p->ppValues));
    if (r != 0) {
        if (ppszSymbols != nullptr)
            delete[] pulIndex;
        CycCloseChange(p);
        HandleOnlineErrorResult(r);
        const long lResult = RefusedResult(r);
        AddLogEntry(LOG_DEBUG, 1, "CDIVAdizore: <-CycRemoveSymbolsFromVarList(Result=%ld) failed", lResult);
        return lResult;
    }
    // Back to front, so the positions still to come remain right: for 1 and 3 of a, b, c, d first
    // d goes, then b, and a, c remain. Going forward, b's removal would move d to position 2.
    for (uint32_t k = ulCount; k-- > 0;) {
        const uint32_t i = pulIndex[k];
        const uint32_t n = p->ulNumOfValues;
        // Name and old value are freed before the shift overwrites their pointers; afterwards they
        // could not be reached any more.
        delete[] p->ppszSymbolList[i];
        RemoveAt(p->ppszSymbolList, n, i);
        if (p->ppOldValues != nullptr) {
            ::operator delete(p->ppOldValues[i]);
            RemoveAt(p->ppOldValues, n, i);
        }
        RemoveAt(p->ppChangedValues, n, i);
        RemoveAt(p->pulValueLength, n, i);
        RemoveAt(p->pulVarFlags, n, i);
        p->ulNumOfValues = n - 1;
    }
    /* The changed values of the last detection point at values that may be gone. */
    p->ulNumOfChangedValues = 0;
    if (ppszSymbols != nullptr)
        delete[] pulIndex;
    AddLogEntry(LOG_DEBUG, ERR_OK,
                "CDIVAdizore: <-CycRemoveSymbolsFromVarList: Symbols successfully removed, list contains now %ld symbols",
                static_cast<long>(p->ulNumOfValues));
    CycCloseChange(p);
    return RESULT_OK;
}

/* ---- write-through ---- */

namespace {

/* The bytes a write into a cached value copies: never more than the cached length nor than a
   given size; a string up to its end, the rest of its value zero-filled. */
void CopyWritten(PlcVarValue *pValue, uint32_t ulCached, const unsigned char *pbyWritten, const uint32_t *pulSize,
                 uint32_t ulTypeClass)
{
    // With 10 cached bytes and a given size of 4, 4 bytes are copied, and unless the type is a
    // string the other 6 stay as they were.
    uint32_t ulCopy = pulSize != nullptr ? std::min(ulCached, *pulSize) : ulCached;
    const bool bString = ulTypeClass == DATATYPE_STRING || ulTypeClass == DATATYPE_WSTRING;
    if (ulTypeClass == DATATYPE_STRING) {
        ulCopy = static_cast<uint32_t>(strnlen(reinterpret_cast<const char *>(pbyWritten), ulCopy));
    } else if (ulTypeClass == DATATYPE_WSTRING) {
        uint32_t n = 0;
        // Goes on in units of two bytes until both are 0, and does not read beyond ulCopy. The
        // bytes 61 00 62 00 00 00 give n=4, and the end mark then comes from the zero fill.
        while (n + 1 < ulCopy && (pbyWritten[n] != 0 || pbyWritten[n + 1] != 0))
            n += 2;
        ulCopy = n;
    }
    std::memcpy(pValue->byData, pbyWritten, ulCopy);
    // Wipes the rest of a longer earlier string: writing "ab" over "hello" in 6 cached bytes
    // copies 2 and clears 4.
    if (bString)
        std::memset(pValue->byData + ulCopy, 0, ulCached - ulCopy);
}

} // namespace

// Brings a write of the client into the cached values of each list that contains the symbol, so a
// reader sees it before the next exchange, and then reports the changes.
void CDIVAdizore::WriteThroughUpdate(char **ppszSymbols, uint32_t ulNumOfSymbols, unsigned char **ppbyValues,
                                     uint32_t *pulValueSizes)
{
    if (ppszSymbols == nullptr || ppbyValues == nullptr)
        return;
    CycEnterListAccess();
    const uint32_t ulLists = m_ulCycVarLists;
    // If there are no lists or no memory, the pointer is null and the loop below does nothing; the
    // values then arrive with the next regular cycle.
    CycVarList **ppFound = ulLists != 0 ? new (std::nothrow) CycVarList *[ulLists]() : nullptr;
    uint32_t ulFound = 0;
    for (uint32_t i = 0; ppFound != nullptr && i < m_ulCycVarLists && ulFound < ulLists; i++) {
        CycVarList *p = m_ppCycVarListTable[i];
        bool bEntered = false;
        for (uint32_t k = 0; p->ppszSymbolList != nullptr && k < p->ulNumOfValues; k++) {
            for (uint32_t l = 0; l < ulNumOfSymbols; l++) {
                if (ppszSymbols[l] == nullptr || PLCHUtlStrICmp(p->ppszSymbolList[k], ppszSymbols[l]) != 0)
                    continue;
                // Entered once per list however many symbols match, and left in the last loop.
                // Several lists can thus be held at the same time, taken in table order under the
                // list access.
                if (!bEntered) {
                    bEntered = true;
                    ppFound[ulFound++] = p;
                    p->EnterVarAccess();
                }
                if (p->ppValues != nullptr && p->ppValues[k] != nullptr && ppbyValues[l] != nullptr &&
                    p->pulValueLength != nullptr) {
                    uint32_t ulTypeClass = 0;
                    PlcSymbolDesc desc;
                    // Only a type id without any bit of 0xF0000 gives a type class. In the other
                    // cases it stays 0 and the bytes are copied as they are, without string
                    // handling.
                    if (GetItem(p->ppszSymbolList[k], &desc) == RESULT_OK && (desc.ulTypeId & 0xF0000u) == 0)
                        ulTypeClass = desc.ulTypeId & 0xFFFFu;
                    CopyWritten(p->ppValues[k], p->pulValueLength[k], ppbyValues[l],
                                pulValueSizes != nullptr ? &pulValueSizes[l] : nullptr, ulTypeClass);
                }
                // Marks the value for the next SendVarList of the update thread, which clears the
                // flags again after asking for the changed values. Set even when the cached value
                // could not be written.
                if (p->pulVarFlags != nullptr)
                    p->pulVarFlags[k] |= 0x1u;
            }
        }
    }
    for (uint32_t i = 0; i < ulFound; i++) {
        // Runs after all lists have been written, so a callback that looks into another list finds
        // the new value there too. Unless the callback keeps the old values, they are updated now
        // and the next cycle does not report the same value again.
        CycGenerateDatachangeCallback(ppFound[i]);
        ppFound[i]->LeaveVarAccess();
    }
    delete[] ppFound;
    CycLeaveListAccess();
}
