#include "HelperClasses.h"

#include "PLCComBase.h"

#include <CMUtils.h>
#include <SysEvent.h>

#include <cctype>
#include <cstring>
#include <new>

namespace {

/* Answer of a credentials request that nobody can supply. */
constexpr long kNoCredentials = 58;

/* The handle the client knows the handler by: the exported interface's own value, or without
   one the handler's address. */
RTS_UINTPTR HandleOf(RTS_UINTPTR ulHandle, CDIVAdizore *pDIVAdizore)
{
    return ulHandle != 0 ? ulHandle : reinterpret_cast<RTS_UINTPTR>(pDIVAdizore);
}

RTS_UINTPTR HandleOf(const std::atomic<RTS_UINTPTR> &ulHandle, CDIVAdizore *pDIVAdizore)
{
    return HandleOf(ulHandle.load(std::memory_order_acquire), pDIVAdizore);
}

} // namespace

/* ---- CDIVAdizoreCallback ---- */

CDIVAdizoreCallback::CDIVAdizoreCallback(RTS_UINTPTR hOSEvent)
    : m_hEvent(reinterpret_cast<RTS_HANDLE>(hOSEvent)), m_bDeleteEvent(1)
{
}

CDIVAdizoreCallback::CDIVAdizoreCallback(RTS_HANDLE hEvent, int bDeleteEvent)
    : m_hEvent(hEvent), m_bDeleteEvent(bDeleteEvent)
{
}

CDIVAdizoreCallback::~CDIVAdizoreCallback()
{
    DeleteOwnedEvent();
}

bool CDIVAdizoreCallback::HasEvent() const
{
    return !RTS_HANDLE_IS_BAD(m_hEvent);
}

void CDIVAdizoreCallback::DeleteOwnedEvent()
{
    if (m_bDeleteEvent && HasEvent())
        SysEventDelete(m_hEvent);
    m_hEvent = RTS_INVALID_HANDLE;
}

long CDIVAdizoreCallback::Notify(CDIVAdizore *pDIVAdizore, CallbackAddInfoTag CallbackAddInfo)
{
    (void)pDIVAdizore;
    (void)CallbackAddInfo;
    std::lock_guard<std::mutex> guard(m_eventLock);
    if (!HasEvent())
        return 0;
    SysEventSet(m_hEvent);
    return 1;
}

long CDIVAdizoreCallback::VerifyPlcCertificate(CDIVAdizore *pDIVAdizore, const char *pszBase64PlcCert,
                                               uint32_t ulBase64PlcCertSize, long lVerifyResult)
{
    (void)pDIVAdizore;
    (void)pszBase64PlcCert;
    (void)ulBase64PlcCertSize;
    return lVerifyResult;
}

long CDIVAdizoreCallback::RequestCredentials(CDIVAdizore *pDIVAdizore, RequestCredentialsType requestCredentialsType,
                                             char *pUserName, uint32_t userNameBufSize, char *pPassword,
                                             uint32_t passwordBufSize)
{
    (void)pDIVAdizore;
    (void)requestCredentialsType;
    (void)pUserName;
    (void)userNameBufSize;
    (void)pPassword;
    (void)passwordBufSize;
    return kNoCredentials;
}

/* ---- CDIVADIZOREWrapperCallback ---- */

CDIVADIZOREWrapperCallback::CDIVADIZOREWrapperCallback(RTS_HANDLE hEvent, int bDeleteEvent)
    : CDIVAdizoreCallback(hEvent, bDeleteEvent), m_pfPlcFoundCallback(nullptr), m_pfVerifyPlcCertCallback(nullptr),
      m_pfStateChangeCallback(nullptr), m_pfPlcFoundCallback2(nullptr), m_pfVerifyPlcCertCallback2(nullptr),
      m_pfRequestCredentialsCallback(nullptr), m_pfStateChangeCallback2(nullptr), m_pfReadAppStateCallback(nullptr),
      m_bIsNetworkScanInProgress(0), m_pScanCstData(nullptr), m_pStateCstData(nullptr), m_pVerifyCstData(nullptr),
      m_pRequestCredentialsCstData(nullptr), m_pReadAppStateCstData(nullptr), m_ulHandle(0)
{
}

void CDIVADIZOREWrapperCallback::SetHandle(RTS_UINTPTR ulHandle)
{
    m_ulHandle.store(ulHandle, std::memory_order_release);
}

long CDIVADIZOREWrapperCallback::Notify(CDIVAdizore *pDIVAdizore, CallbackAddInfoTag CallbackAddInfo)
{
    const auto pfPlcFound = m_pfPlcFoundCallback.load(std::memory_order_acquire);
    const auto pfPlcFound2 = m_pfPlcFoundCallback2.load(std::memory_order_acquire);
    const auto pfStateChange = m_pfStateChangeCallback.load(std::memory_order_acquire);
    const auto pfStateChange2 = m_pfStateChangeCallback2.load(std::memory_order_acquire);
    const auto pfReadAppState = m_pfReadAppStateCallback.load(std::memory_order_acquire);
    const bool bAnyCallback = pfPlcFound != nullptr || pfPlcFound2 != nullptr || pfStateChange != nullptr ||
                              pfStateChange2 != nullptr || pfReadAppState != nullptr ||
                              m_pfVerifyPlcCertCallback.load(std::memory_order_acquire) != nullptr ||
                              m_pfVerifyPlcCertCallback2.load(std::memory_order_acquire) != nullptr ||
                              m_pfRequestCredentialsCallback.load(std::memory_order_acquire) != nullptr;
    if (!bAnyCallback) {
        CDIVAdizoreCallback::Notify(pDIVAdizore, CallbackAddInfo);
        return 0;
    }
    if (pDIVAdizore == nullptr)
        return 0;
    const RTS_UINTPTR hDIVAdizore = HandleOf(m_ulHandle, pDIVAdizore);
    switch (CallbackAddInfo.ulType) {
    case CALLBACK_STATE_CHANGED:
        if (pfStateChange != nullptr)
            pfStateChange(hDIVAdizore, CallbackAddInfo.AddInf.lDIVAdizoreState);
        else if (pfStateChange2 != nullptr)
            pfStateChange2(hDIVAdizore, CallbackAddInfo.AddInf.lDIVAdizoreState,
                           m_pStateCstData.load(std::memory_order_acquire));
        break;
    case CALLBACK_PLC_FOUND: {
        NodeInfoTag2 *pNodeInfo2 = CallbackAddInfo.AddInf.pNodeInfo2;
        m_bIsNetworkScanInProgress.store(pNodeInfo2->bComplete == 0 ? 1 : 0, std::memory_order_release);
        if (pfPlcFound != nullptr)
            pfPlcFound(hDIVAdizore, pNodeInfo2);
        else if (pfPlcFound2 != nullptr)
            pfPlcFound2(hDIVAdizore, pNodeInfo2, m_pScanCstData.load(std::memory_order_acquire));
        break;
    }
    case CALLBACK_APP_STATES:
        if (pfReadAppState != nullptr)
            pfReadAppState(hDIVAdizore, CallbackAddInfo.AddInf.pAppStateListCmp,
                           m_pReadAppStateCstData.load(std::memory_order_acquire));
        break;
    default:
        break;
    }
    return 0;
}

long CDIVADIZOREWrapperCallback::VerifyPlcCertificate(CDIVAdizore *pDIVAdizore, const char *pszBase64PlcCert,
                                                      uint32_t ulBase64PlcCertSize, long lVerifyResult)
{
    if (pDIVAdizore == nullptr)
        return lVerifyResult;
    const RTS_I32 lLibraryResult = static_cast<RTS_I32>(lVerifyResult);
    if (const auto pfVerify = m_pfVerifyPlcCertCallback.load(std::memory_order_acquire))
        return pfVerify(HandleOf(m_ulHandle, pDIVAdizore), pszBase64PlcCert, ulBase64PlcCertSize, lLibraryResult);
    if (const auto pfVerify2 = m_pfVerifyPlcCertCallback2.load(std::memory_order_acquire))
        return pfVerify2(HandleOf(m_ulHandle, pDIVAdizore), pszBase64PlcCert, ulBase64PlcCertSize, lLibraryResult,
                         m_pVerifyCstData.load(std::memory_order_acquire));
    return lVerifyResult;
}

long CDIVADIZOREWrapperCallback::RequestCredentials(CDIVAdizore *pDIVAdizore,
                                                    RequestCredentialsType requestCredentialsType, char *pUserName,
                                                    uint32_t userNameBufSize, char *pPassword,
                                                    uint32_t passwordBufSize)
{
    const auto pfRequest = m_pfRequestCredentialsCallback.load(std::memory_order_acquire);
    if (pDIVAdizore == nullptr || pfRequest == nullptr)
        return kNoCredentials;
    return pfRequest(HandleOf(m_ulHandle, pDIVAdizore), requestCredentialsType, pUserName, userNameBufSize, pPassword,
                     passwordBufSize, m_pRequestCredentialsCstData.load(std::memory_order_acquire));
}

int CDIVADIZOREWrapperCallback::IsNetworkScanInProgress()
{
    return m_bIsNetworkScanInProgress.load(std::memory_order_acquire);
}

long CDIVADIZOREWrapperCallback::SetScanNetworkCallback(DIVADIZORESCANNETWORKCALLBACK pfPlcFoundCallback)
{
    m_pfPlcFoundCallback.store(pfPlcFoundCallback, std::memory_order_release);
    m_bIsNetworkScanInProgress.store(pfPlcFoundCallback != nullptr ? 1 : 0, std::memory_order_release);
    return 0;
}

long CDIVADIZOREWrapperCallback::SetScanNetworkCallback(DIVADIZORESCANNETWORKCALLBACK2 pfPlcFoundCallback2,
                                                        void *pScanCstData)
{
    m_pScanCstData.store(pScanCstData, std::memory_order_release);
    m_pfPlcFoundCallback2.store(pfPlcFoundCallback2, std::memory_order_release);
    m_bIsNetworkScanInProgress.store(pfPlcFoundCallback2 != nullptr ? 1 : 0, std::memory_order_release);
    return 0;
}

long CDIVADIZOREWrapperCallback::SetConnectionCallbacks(DIVADIZORESTATECHANGECALLBACK pfStateChangeCallback,
                                                        DIVADIZOREVERIFYPLCCERTCALLBACK pfVerifyPlcCertCallback)
{
    m_pfStateChangeCallback.store(pfStateChangeCallback, std::memory_order_release);
    m_pfVerifyPlcCertCallback.store(pfVerifyPlcCertCallback, std::memory_order_release);
    return 0;
}

long CDIVADIZOREWrapperCallback::SetConnectionCallbacks(DIVADIZORESTATECHANGECALLBACK2 pfStateChangeCallback2,
                                                        void *pStateCstData,
                                                        DIVADIZOREVERIFYPLCCERTCALLBACK2 pfVerifyPlcCertCallback2,
                                                        void *pVerifyCstData)
{
    m_pStateCstData.store(pStateCstData, std::memory_order_release);
    m_pfStateChangeCallback2.store(pfStateChangeCallback2, std::memory_order_release);
    m_pVerifyCstData.store(pVerifyCstData, std::memory_order_release);
    m_pfVerifyPlcCertCallback2.store(pfVerifyPlcCertCallback2, std::memory_order_release);
    return 0;
}

long CDIVADIZOREWrapperCallback::SetConnectionCallbacks(
    DIVADIZORESTATECHANGECALLBACK2 pfStateChangeCallback2, void *pStateCstData,
    DIVADIZOREVERIFYPLCCERTCALLBACK2 pfVerifyPlcCertCallback2, void *pVerifyCstData,
    DIVADIZOREREQUESTCREDENTIALSCALLBACK pfRequestCredentialsCallback, void *pRequestCredentialsCstData)
{
    SetConnectionCallbacks(pfStateChangeCallback2, pStateCstData, pfVerifyPlcCertCallback2, pVerifyCstData);
    m_pRequestCredentialsCstData.store(pRequestCredentialsCstData, std::memory_order_release);
    m_pfRequestCredentialsCallback.store(pfRequestCredentialsCallback, std::memory_order_release);
    return 0;
}

long CDIVADIZOREWrapperCallback::SetReadAppStateCallback(DIVADIZOREREADAPPSTATECALLBACK pfReadAppStateCallback,
                                                         void *pReadAppStateCstData)
{
    m_pReadAppStateCstData.store(pReadAppStateCstData, std::memory_order_release);
    m_pfReadAppStateCallback.store(pfReadAppStateCallback, std::memory_order_release);
    return 0;
}

long CDIVADIZOREWrapperCallback::SetEvent(RTS_HANDLE hOsEvent)
{
    std::lock_guard<std::mutex> guard(m_eventLock);
    DeleteOwnedEvent();
    m_hEvent = hOsEvent;
    return 0;
}

/* ---- CDIVAdizoreVarListCallback ---- */

CDIVAdizoreVarListCallback::CDIVAdizoreVarListCallback(DIVADIZOREVARLISTCALLBACK pfVarListCallback, void *pCstData,
                                                       RTS_UINTPTR ulHandle)
    : CDIVAdizoreCallback(nullptr, 0), m_pfVarListCallback(pfVarListCallback), m_pCstData(pCstData),
      m_ulHandle(ulHandle)
{
}

long CDIVAdizoreVarListCallback::Notify(CDIVAdizore *pDIVAdizore, CallbackAddInfoTag CallbackAddInfo)
{
    if (m_pfVarListCallback == nullptr || pDIVAdizore == nullptr)
        return 0;
    switch (CallbackAddInfo.ulType) {
    case CALLBACK_UPDATE_READY:
    case CALLBACK_DATA_CHANGED:
    case CALLBACK_VARLIST_NOT_DEFINED:
        return m_pfVarListCallback(HandleOf(m_ulHandle, pDIVAdizore), CallbackAddInfo.AddInf.hCycList, m_pCstData);
    default:
        return 0;
    }
}

/* ---- Hash ---- */

HashContent::~HashContent() = default;

void HashContent::SetKeyName(const char *pszKey)
{
    (void)pszKey;
}

Hash::Hash(int nSize_) : nSize(nSize_ > 0 ? nSize_ : 0), pphe(nullptr)
{
    if (nSize > 0)
        pphe = new (std::nothrow) HashEntry *[static_cast<size_t>(nSize)]();
    if (pphe == nullptr)
        nSize = 0;
}

Hash::~Hash()
{
    for (int i = 0; i < nSize; i++) {
        HashEntry *phe = pphe[i];
        while (phe != nullptr) {
            HashEntry *pheNext = phe->pheNext;
            delete[] phe->psz;
            delete phe->phc;
            delete phe;
            phe = pheNext;
        }
    }
    delete[] pphe;
}

/* 17 × the first character, then each further character folded in; every step modulo nSize
   on the upper-case byte value. */
int Hash::Map(const char *pszKey) const
{
    if (pszKey == nullptr || nSize <= 0)
        return 0;
    const size_t n = std::strlen(pszKey);
    if (n == 0)
        return 0;
    auto upper = [pszKey](size_t i) {
        return static_cast<unsigned>(std::toupper(static_cast<unsigned char>(pszKey[i])));
    };
    const unsigned uSize = static_cast<unsigned>(nSize);
    if (n == 1)
        return static_cast<int>(17u * upper(0) % uSize);
    unsigned uHash = upper(0) % uSize;
    for (size_t i = 1; i < n; i++)
        uHash = (17u * uHash + upper(i)) % uSize;
    return static_cast<int>(uHash);
}

HashEntry *Hash::Find(const char *pszKey) const
{
    if (pszKey == nullptr || nSize <= 0)
        return nullptr;
    for (HashEntry *phe = pphe[Map(pszKey)]; phe != nullptr; phe = phe->pheNext)
        if (CMUtlStrICmp(phe->psz, pszKey) == 0)
            return phe;
    return nullptr;
}

HashContent *Hash::Add(const char *pszKey, HashContent *phc)
{
    if (pszKey == nullptr || nSize <= 0 || Find(pszKey) != nullptr) {
        delete phc;
        return nullptr;
    }
    const size_t n = std::strlen(pszKey) + 1;
    char *pszCopy = new (std::nothrow) char[n];
    HashEntry *pheNew = pszCopy != nullptr ? new (std::nothrow) HashEntry{pszCopy, phc, nullptr} : nullptr;
    if (pheNew == nullptr) {
        delete[] pszCopy;
        delete phc;
        return nullptr;
    }
    std::memcpy(pszCopy, pszKey, n);
    /* Appended, so a chain keeps the order of filling. */
    HashEntry **ppheLink = &pphe[Map(pszKey)];
    while (*ppheLink != nullptr)
        ppheLink = &(*ppheLink)->pheNext;
    *ppheLink = pheNew;
    if (phc != nullptr)
        phc->SetKeyName(pheNew->psz);
    return phc;
}

HashContent *Hash::Get(const char *pszKey) const
{
    const HashEntry *phe = Find(pszKey);
    return phe != nullptr ? phe->phc : nullptr;
}

const char *Hash::Exist(const char *pszKey) const
{
    const HashEntry *phe = Find(pszKey);
    return phe != nullptr ? phe->psz : nullptr;
}

int Hash::Delete(const char *pszKey, int bDelete)
{
    if (pszKey == nullptr || nSize <= 0)
        return 0;
    for (HashEntry **ppheLink = &pphe[Map(pszKey)]; *ppheLink != nullptr; ppheLink = &(*ppheLink)->pheNext) {
        HashEntry *phe = *ppheLink;
        if (CMUtlStrICmp(phe->psz, pszKey) != 0)
            continue;
        *ppheLink = phe->pheNext;
        delete[] phe->psz;
        if (bDelete)
            delete phe->phc;
        delete phe;
        return 1;
    }
    return 0;
}

/* ---- DataTypeHashTable ---- */

namespace {

struct ElementaryName
{
    const char *pszName;
    uint32_t ulType;
};

/* In this order: a chain keeps it. */
const ElementaryName kElementaryNames[] = {
    {"BOOL", DATATYPE_BOOL},   {"SINT", DATATYPE_SINT},     {"USINT", DATATYPE_USINT},
    {"BYTE", DATATYPE_BYTE},   {"INT", DATATYPE_INT},       {"UINT", DATATYPE_UINT},
    {"WORD", DATATYPE_WORD},   {"DINT", DATATYPE_DINT},     {"UDINT", DATATYPE_UDINT},
    {"DWORD", DATATYPE_DWORD}, {"DATE", DATATYPE_DATE},     {"DT", DATATYPE_DT},
    {"TOD", DATATYPE_TOD},     {"TIME", DATATYPE_TIME},     {"REAL", DATATYPE_REAL},
    {"LREAL", DATATYPE_LREAL}, {"STRING", DATATYPE_STRING}, {"LINT", DATATYPE_LINT},
    {"ULINT", DATATYPE_ULINT}, {"LTIME", DATATYPE_LTIME},   {"WSTRING", DATATYPE_WSTRING},
    {"LWORD", DATATYPE_LWORD}, {"BIT", DATATYPE_BIT},       {"DATE_AND_TIME", DATATYPE_DT},
    {"TIME_OF_DAY", DATATYPE_TOD},
};

/* A length in parentheses: a '(' with a ')' somewhere behind the last '('. */
bool HasLength(const char *pszType)
{
    const char *pszOpen = std::strrchr(pszType, '(');
    return pszOpen != nullptr && std::strchr(pszOpen, ')') != nullptr;
}

/* "] OF " separates the last index range from the element type. */
constexpr size_t kArrayOfLen = 5;

} // namespace

DataTypeHashTable::DataTypeHashTable(int nSize_) : Hash(nSize_)
{
    for (const ElementaryName &name : kElementaryNames)
        Add(name.pszName, new (std::nothrow) HashVarType(name.ulType));
}

uint32_t DataTypeHashTable::GetType(const char *pszType, uint32_t ulSize) const
{
    if (pszType == nullptr)
        return DATATYPE_VOID;
    if (const auto *pVarType = dynamic_cast<const HashVarType *>(Get(pszType)))
        return pVarType->GetHashVarType();
    if (CMUtlStrICmp(pszType, "POINTER") == 0 || CMUtlStrICmp(pszType, "REF") == 0)
        return DATATYPE_FLAG_POINTER | (ulSize == 2 ? DATATYPE_WORD : DATATYPE_DWORD);
    if (std::strcmp(pszType, "ENUM") == 0) {
        if (ulSize == 4)
            return DATATYPE_FLAG_ENUM | DATATYPE_DWORD;
        return DATATYPE_FLAG_ENUM | (ulSize == 1 ? DATATYPE_BYTE : DATATYPE_WORD);
    }
    if (std::strcmp(pszType, "DATA") == 0)
        return DATATYPE_FLAG_USERDEF | DATATYPE_BYTE;
    if (CMUtlStrNICmp(pszType, "ARRAY", 5) == 0) {
        const char *pszBracket = std::strrchr(pszType, ']');
        if (pszBracket == nullptr)
            return DATATYPE_FLAG_USERDEF | DATATYPE_FLAG_ARRAY | DATATYPE_BYTE;
        /* Too short to hold "] OF " and an element: the element would start past the end. */
        if (std::strlen(pszBracket + 1) < kArrayOfLen)
            return DATATYPE_VOID;
        return DATATYPE_FLAG_ARRAY | GetType(pszBracket + kArrayOfLen, ulSize);
    }
    if (CMUtlStrNICmp(pszType, "STRING", 6) == 0)
        return HasLength(pszType) ? DATATYPE_STRING : DATATYPE_VOID;
    if (CMUtlStrNICmp(pszType, "WSTRING", 7) == 0)
        return HasLength(pszType) ? DATATYPE_WSTRING : DATATYPE_VOID;
    return DATATYPE_VOID;
}
