/* Application state monitoring: the keep-alive thread reads the applications with their
   information and states and reports a list that differs from the one reported last. The read,
   the report and the release of the lists all happen under the online access. */
#include "DIVAdizore.h"

#include "PLCUtil.h"

#include <CmpLog.h>

#include <cstring>
#include <new>

namespace {

constexpr uint32_t kNothingReported = 0xFFFFFFFFu;
constexpr uint32_t kKeepAliveMs = 7000;
constexpr uint32_t kForever = 0xFFFFFFFFu;

char *CopyText(const char *psz)
{
    if (psz == nullptr)
        return nullptr;
    const size_t n = std::strlen(psz) + 1;
    char *p = new (std::nothrow) char[n];
    if (p != nullptr)
        std::memcpy(p, psz, n);
    return p;
}

void FreeInfo(ApplicationInfoTag2 *p)
{
    if (p == nullptr)
        return;
    delete[] p->pszAuthor;
    delete[] p->pszDescription;
    delete[] p->pszProfile;
    delete[] p->pszProject;
    delete[] p->pszVersion;
    delete p;
}

} // namespace

void CDIVAdizore::CopyApplicationInfo2(ApplicationInfoTag2 **ppDst, const ApplicationInfoTag2 *pSrc)
{
    if (ppDst == nullptr)
        return;
    if (pSrc == nullptr) {
        *ppDst = nullptr;
        return;
    }
    if (*ppDst == nullptr)
        *ppDst = new (std::nothrow) ApplicationInfoTag2();
    ApplicationInfoTag2 *d = *ppDst;
    if (d == nullptr)
        return;
    d->pszAuthor = CopyText(pSrc->pszAuthor);
    d->pszDescription = CopyText(pSrc->pszDescription);
    d->pszProfile = CopyText(pSrc->pszProfile);
    d->pszProject = CopyText(pSrc->pszProject);
    d->pszVersion = CopyText(pSrc->pszVersion);
    d->CodeGuid = pSrc->CodeGuid;
    d->DataGuid = pSrc->DataGuid;
    d->ulLastChanges = pSrc->ulLastChanges;
}

long CDIVAdizore::StartReadAppState(uint32_t ulCheckInterval, CDIVAdizoreCallback *pAppStateCallback)
{
    const uint32_t i = ulCheckInterval < 200 ? 200 : ulCheckInterval;
    uint32_t ulCycle = i;
    int32_t iKeepAliveSkip = 0, iReadSkip = 0;
    if (i < 5000) {
        iKeepAliveSkip = static_cast<int32_t>(kKeepAliveMs / i);
    } else if (i > 10000) {
        ulCycle = kKeepAliveMs;
        iReadSkip = static_cast<int32_t>(i / kKeepAliveMs);
    }
    __atomic_store_n(&m_iKeepAliveSkip, iKeepAliveSkip, __ATOMIC_RELEASE);
    __atomic_store_n(&m_iReadAppStateSkip, iReadSkip, __ATOMIC_RELEASE);
    __atomic_store_n(&m_ulKeepAliveSleepTime, ulCycle, __ATOMIC_RELEASE);
    __atomic_store_n(&m_pAppStateCallback, pAppStateCallback, __ATOMIC_RELEASE);
    return 0;
}

long CDIVAdizore::StopReadAppState()
{
    /* A read or report of the keep-alive thread holds the access: the lists go after it. */
    EnterOnlineAccess(kForever);
    __atomic_store_n(&m_pAppStateCallback, static_cast<CDIVAdizoreCallback *>(nullptr), __ATOMIC_RELEASE);
    CleanupAppStateListNew();
    CleanupAppStateListOld();
    __atomic_store_n(&m_ulKeepAliveSleepTime, kKeepAliveMs, __ATOMIC_RELEASE);
    __atomic_store_n(&m_iKeepAliveSkip, 0, __ATOMIC_RELEASE);
    LeaveOnlineAccess();
    return 0;
}

void CDIVAdizore::ReadAppStateStep()
{
    const long lEnter = EnterOnlineAccessWithStateCheck(0);
    if (lEnter != RESULT_OK) {
        AddLogEntry(LOG_ERROR, 1, "CDIVAdizore: KeepAliveThread: EnterOnlineAccessWithStateCheck() failed(Result=%ld)",
                    lEnter);
        return;
    }
    /* Read once, under the access a stop needs too. */
    if (__atomic_load_n(&m_pAppStateCallback, __ATOMIC_ACQUIRE) != nullptr) {
        AppStateListTag &list = m_AppStateListCmp.AppStateListNew;
        if (GetAppStateList(&list.ulNumOfApplications, &list.pApplicationState) == 0 && CmpAppStateList() == -1)
            SendAppStateNotification();
    }
    LeaveOnlineAccess();
}

long CDIVAdizore::GetAppStateList(uint32_t *pulNumOfApplications, ApplicationStateTag **ppApplicationState)
{
    if (pulNumOfApplications == nullptr || ppApplicationState == nullptr)
        return -1;
    CleanupAppStateList(pulNumOfApplications, ppApplicationState, *pulNumOfApplications);
    EnterOnlineAccess(kForever);
    char **ppszNames = nullptr;
    uint32_t ulCount = 0;
    if (GetApplicationList(&ppszNames, &ulCount) != 0) {
        LeaveOnlineAccess();
        return -1;
    }
    *pulNumOfApplications = ulCount;
    long result = 0;
    if (ulCount > 0) {
        *ppApplicationState = new (std::nothrow) ApplicationStateTag[ulCount]();
        if (*ppApplicationState == nullptr)
            result = -1;
    }
    for (uint32_t i = 0; result == 0 && i < ulCount; i++) {
        ApplicationInfoTag2 *pInfo = nullptr;
        PLC_STATUS state = PLC_STATE_UNKNOWN;
        if (ppszNames == nullptr || GetApplicationInfo(ppszNames[i], nullptr, &pInfo) != 0
            || GetApplicationStatus(&state, ppszNames[i]) != 0) {
            result = -1;
            break;
        }
        ApplicationStateTag &e = (*ppApplicationState)[i];
        e.pszApplicationName = ppszNames[i];
        CopyApplicationInfo2(&e.pApplicationInfo2, pInfo);
        e.eAppState = state;
    }
    LeaveOnlineAccess();
    return result;
}

long CDIVAdizore::CmpAppStateList()
{
    const AppStateListTag &o = m_AppStateListCmp.AppStateListOld, &n = m_AppStateListCmp.AppStateListNew;
    if (o.ulNumOfApplications != n.ulNumOfApplications)
        return -1;
    for (uint32_t i = 0; i < n.ulNumOfApplications && o.pApplicationState != nullptr && n.pApplicationState != nullptr;
         i++) {
        const ApplicationStateTag &a = o.pApplicationState[i], &b = n.pApplicationState[i];
        if (a.eAppState != b.eAppState || pszcmp(a.pszApplicationName, b.pszApplicationName) != 0
            || (a.pApplicationInfo2 == nullptr) != (b.pApplicationInfo2 == nullptr))
            return -1;
        const ApplicationInfoTag2 *x = a.pApplicationInfo2, *y = b.pApplicationInfo2;
        if (x != nullptr
            && (std::memcmp(&x->CodeGuid, &y->CodeGuid, sizeof(RTS_GUID)) != 0
                || std::memcmp(&x->DataGuid, &y->DataGuid, sizeof(RTS_GUID)) != 0
                || pszcmp(x->pszAuthor, y->pszAuthor) != 0 || pszcmp(x->pszDescription, y->pszDescription) != 0
                || pszcmp(x->pszProfile, y->pszProfile) != 0 || pszcmp(x->pszProject, y->pszProject) != 0
                || pszcmp(x->pszVersion, y->pszVersion) != 0 || x->ulLastChanges != y->ulLastChanges))
            return -1;
    }
    return 0;
}

long CDIVAdizore::SendAppStateNotification()
{
    CDIVAdizoreCallback *pCallback = __atomic_load_n(&m_pAppStateCallback, __ATOMIC_ACQUIRE);
    if (pCallback == nullptr)
        return -1;
    CallbackAddInfoTag info;
    std::memset(&info, 0, sizeof(info));
    info.ulType = CALLBACK_APP_STATES;
    info.AddInf.pAppStateListCmp = &m_AppStateListCmp;
    pCallback->Notify(this, info);
    CleanupAppStateListOld();
    AppStateListTag &o = m_AppStateListCmp.AppStateListOld;
    const AppStateListTag &n = m_AppStateListCmp.AppStateListNew;
    o.ulNumOfApplications = n.ulNumOfApplications;
    if (n.ulNumOfApplications == 0 || n.pApplicationState == nullptr)
        return 0;
    o.pApplicationState = new (std::nothrow) ApplicationStateTag[n.ulNumOfApplications]();
    if (o.pApplicationState == nullptr) {
        o.ulNumOfApplications = kNothingReported;  // report again next time
        return -1;
    }
    for (uint32_t i = 0; i < n.ulNumOfApplications; i++) {
        o.pApplicationState[i].eAppState = n.pApplicationState[i].eAppState;
        o.pApplicationState[i].pszApplicationName = CopyText(n.pApplicationState[i].pszApplicationName);
        CopyApplicationInfo2(&o.pApplicationState[i].pApplicationInfo2, n.pApplicationState[i].pApplicationInfo2);
    }
    return 0;
}

long CDIVAdizore::CleanupAppStateList(uint32_t *pulNumOfApplications, ApplicationStateTag **ppApplicationState,
                                      uint32_t ulInit)
{
    if (ppApplicationState == nullptr || *ppApplicationState == nullptr)
        return -1;
    for (uint32_t i = 0; i < *pulNumOfApplications; i++) {
        ApplicationStateTag &e = (*ppApplicationState)[i];
        if (ulInit == kNothingReported)
            delete[] e.pszApplicationName;
        FreeInfo(e.pApplicationInfo2);
    }
    delete[] *ppApplicationState;
    *ppApplicationState = nullptr;
    *pulNumOfApplications = ulInit;
    return 0;
}

long CDIVAdizore::CleanupAppStateListNew()
{
    return CleanupAppStateList(&m_AppStateListCmp.AppStateListNew.ulNumOfApplications,
                               &m_AppStateListCmp.AppStateListNew.pApplicationState, 0);
}

long CDIVAdizore::CleanupAppStateListOld()
{
    return CleanupAppStateList(&m_AppStateListCmp.AppStateListOld.ulNumOfApplications,
                               &m_AppStateListCmp.AppStateListOld.pApplicationState, kNothingReported);
}
