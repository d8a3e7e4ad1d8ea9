/*
 * HelperClasses.h: the callback objects through which the handler reports to its clients, and
 * the table that turns IEC type names into type ids.
 *
 * CDIVAdizoreCallback is an interface clients derive from: its virtual slots keep their order.
 * The handler calls Notify, VerifyPlcCertificate and RequestCredentials on its own threads,
 * several at once and while the user's threads call the companion's setters.
 */
#pragma once

#include <CmpFrame.h>

#include <atomic>
#include <cstdint>
#include <mutex>

class CDIVAdizore;          // pointer only
struct NodeInfoTag;         // records of the communication base class (PLCComBase.h)
struct NodeInfoTag2;
struct AppStateListCmpTag;

/* The address of a cyclic variable list. */
typedef void *HCYCLIST;

/* ---- notifications ---- */

enum : uint32_t
{
    CALLBACK_STATE_CHANGED = 0,      /* lDIVAdizoreState */
    CALLBACK_UPDATE_READY = 1,       /* hCycList */
    CALLBACK_DATA_CHANGED = 2,       /* hCycList; the answer 56 keeps the list's previous values */
    CALLBACK_ASYNC_REPLY = 3,        /* iInvokeId */
    CALLBACK_PLC_FOUND = 4,          /* pNodeInfo2 */
    CALLBACK_APP_STATES = 5,         /* pAppStateListCmp */
    CALLBACK_VARLIST_NOT_DEFINED = 6 /* hCycList: a kept list stays inactive after a reconnect */
};

struct CallbackAddInfoTag
{
    uint32_t ulType;
    union
    {
        HCYCLIST hCycList;
        int32_t lDIVAdizoreState;
        int iInvokeId;
        NodeInfoTag *pNodeInfo;
        NodeInfoTag2 *pNodeInfo2;
        AppStateListCmpTag *pAppStateListCmp;
    } AddInf;
};

enum RequestCredentialsType : int32_t
{
    REQ_CREDENTIALS_V2_GW_PWD = 0,
    REQ_CREDENTIALS_V2_PLC_PWD = 1,
    REQ_CREDENTIALS_V3_PLC_USR_PWD = 2
};

/* The C callbacks; the first argument is the handle, the handler object's address. */
typedef RTS_I32 (*DIVADIZORESTATECHANGECALLBACK)(RTS_UINTPTR hDIVAdizore, RTS_I32 lDIVAdizoreState);
typedef RTS_I32 (*DIVADIZORESTATECHANGECALLBACK2)(RTS_UINTPTR hDIVAdizore, RTS_I32 lDIVAdizoreState, void *pCstData);
typedef RTS_I32 (*DIVADIZOREVERIFYPLCCERTCALLBACK)(RTS_UINTPTR hDIVAdizore, const char *pszBase64PlcCert,
                                                   RTS_UI32 ulBase64PlcCertSize, RTS_I32 lVerifyResult);
typedef RTS_I32 (*DIVADIZOREVERIFYPLCCERTCALLBACK2)(RTS_UINTPTR hDIVAdizore, const char *pszBase64PlcCert,
                                                    RTS_UI32 ulBase64PlcCertSize, RTS_I32 lVerifyResult,
                                                    void *pCstData);
typedef RTS_I32 (*DIVADIZOREREQUESTCREDENTIALSCALLBACK)(RTS_UINTPTR hDIVAdizore,
                                                        RequestCredentialsType requestCredentialsType,
                                                        char *pUserName, RTS_UI32 userNameBufSize, char *pPassword,
                                                        RTS_UI32 passwordBufSize, void *pCstData);
typedef void (*DIVADIZORESCANNETWORKCALLBACK)(RTS_UINTPTR hDIVAdizore, NodeInfoTag2 *pNodeInfo);
typedef RTS_I32 (*DIVADIZORESCANNETWORKCALLBACK2)(RTS_UINTPTR hDIVAdizore, NodeInfoTag2 *pNodeInfo, void *pCstData);
typedef RTS_I32 (*DIVADIZOREREADAPPSTATECALLBACK)(RTS_UINTPTR hDIVAdizore, AppStateListCmpTag *pAppStateListCmp,
                                                  void *pCstData);
typedef RTS_I32 (*DIVADIZOREVARLISTCALLBACK)(RTS_UINTPTR hDIVAdizore, HCYCLIST hCycList, void *pCstData);
typedef void (*DIVADIZOREBACKUPRESTORERESULTCALLBACK)(RTS_UINTPTR hDIVAdizore, RTS_I32 lResult);

/* ---- callback objects ---- */

/* Every notification signals the event, whatever its kind. 0 and RTS_INVALID_HANDLE both mean
   no event. */
class CDIVAdizoreCallback
{
public:
    /* Owns the event. */
    explicit CDIVAdizoreCallback(RTS_UINTPTR hOSEvent);
    CDIVAdizoreCallback(RTS_HANDLE hEvent, int bDeleteEvent);
    /* Deletes an owned event. */
    virtual ~CDIVAdizoreCallback();
    CDIVAdizoreCallback(const CDIVAdizoreCallback &) = delete;
    CDIVAdizoreCallback &operator=(const CDIVAdizoreCallback &) = delete;

    /* 1 when the event was signalled, 0 without event. */
    virtual long Notify(CDIVAdizore *pDIVAdizore, CallbackAddInfoTag CallbackAddInfo);
    /* The result to use, 0 accepts: here the library's own check. */
    virtual long VerifyPlcCertificate(CDIVAdizore *pDIVAdizore, const char *pszBase64PlcCert,
                                      uint32_t ulBase64PlcCertSize, long lVerifyResult);
    /* 0 when the buffers were filled; here 58 with the buffers untouched. */
    virtual long RequestCredentials(CDIVAdizore *pDIVAdizore, RequestCredentialsType requestCredentialsType,
                                    char *pUserName, uint32_t userNameBufSize, char *pPassword,
                                    uint32_t passwordBufSize);

protected:
    bool HasEvent() const;
    void DeleteOwnedEvent();

    RTS_HANDLE m_hEvent;
    int m_bDeleteEvent;
    /* Notify on the handler's threads and SetEvent on the client's: the event is signalled
     * and replaced under it, so no notify signals an event already deleted. */
    std::mutex m_eventLock;
};

/*
 * The companion of a handle of the exported interface: hands notifications to the C callbacks.
 * Once any C callback is registered the event is no longer signalled, for any kind; the first
 * form of a callback is used whenever it is set.
 *
 * Each slot, user data pointer and the scan flag is one atomic word, so setters on the user's
 * threads and dispatches on the handler's threads do not race. A setter stores the user data
 * before the function and a dispatch loads the function first: whoever sees a new function sees
 * the data stored with it (or later data).
 */
class CDIVADIZOREWrapperCallback : public CDIVAdizoreCallback
{
public:
    CDIVADIZOREWrapperCallback(RTS_HANDLE hEvent, int bDeleteEvent);

    long Notify(CDIVAdizore *pDIVAdizore, CallbackAddInfoTag CallbackAddInfo) override;
    long VerifyPlcCertificate(CDIVAdizore *pDIVAdizore, const char *pszBase64PlcCert, uint32_t ulBase64PlcCertSize,
                              long lVerifyResult) override;
    long RequestCredentials(CDIVAdizore *pDIVAdizore, RequestCredentialsType requestCredentialsType,
                            char *pUserName, uint32_t userNameBufSize, char *pPassword,
                            uint32_t passwordBufSize) override;

    int IsNetworkScanInProgress();
    /* The flag is set to whether the callback is non-null. */
    long SetScanNetworkCallback(DIVADIZORESCANNETWORKCALLBACK pfPlcFoundCallback);
    long SetScanNetworkCallback(DIVADIZORESCANNETWORKCALLBACK2 pfPlcFoundCallback2, void *pScanCstData);
    long SetConnectionCallbacks(DIVADIZORESTATECHANGECALLBACK pfStateChangeCallback,
                                DIVADIZOREVERIFYPLCCERTCALLBACK pfVerifyPlcCertCallback);
    long SetConnectionCallbacks(DIVADIZORESTATECHANGECALLBACK2 pfStateChangeCallback2, void *pStateCstData,
                                DIVADIZOREVERIFYPLCCERTCALLBACK2 pfVerifyPlcCertCallback2, void *pVerifyCstData);
    long SetConnectionCallbacks(DIVADIZORESTATECHANGECALLBACK2 pfStateChangeCallback2, void *pStateCstData,
                                DIVADIZOREVERIFYPLCCERTCALLBACK2 pfVerifyPlcCertCallback2, void *pVerifyCstData,
                                DIVADIZOREREQUESTCREDENTIALSCALLBACK pfRequestCredentialsCallback,
                                void *pRequestCredentialsCstData);
    long SetReadAppStateCallback(DIVADIZOREREADAPPSTATECALLBACK pfReadAppStateCallback, void *pReadAppStateCstData);
    /* Deletes an owned previous event first. */
    long SetEvent(RTS_HANDLE hOsEvent);
    /* The handle the callbacks are given; 0 (the default) gives the handler's address. */
    void SetHandle(RTS_UINTPTR ulHandle);

protected:
    std::atomic<DIVADIZORESCANNETWORKCALLBACK> m_pfPlcFoundCallback;
    std::atomic<DIVADIZOREVERIFYPLCCERTCALLBACK> m_pfVerifyPlcCertCallback;
    std::atomic<DIVADIZORESTATECHANGECALLBACK> m_pfStateChangeCallback;
    std::atomic<DIVADIZORESCANNETWORKCALLBACK2> m_pfPlcFoundCallback2;
    std::atomic<DIVADIZOREVERIFYPLCCERTCALLBACK2> m_pfVerifyPlcCertCallback2;
    std::atomic<DIVADIZOREREQUESTCREDENTIALSCALLBACK> m_pfRequestCredentialsCallback;
    std::atomic<DIVADIZORESTATECHANGECALLBACK2> m_pfStateChangeCallback2;
    std::atomic<DIVADIZOREREADAPPSTATECALLBACK> m_pfReadAppStateCallback;
    std::atomic<int> m_bIsNetworkScanInProgress;
    std::atomic<void *> m_pScanCstData;
    std::atomic<void *> m_pStateCstData;
    std::atomic<void *> m_pVerifyCstData;
    std::atomic<void *> m_pRequestCredentialsCstData;
    std::atomic<void *> m_pReadAppStateCstData;
    std::atomic<RTS_UINTPTR> m_ulHandle;
};

/* Each atomic keeps the single word of the field it stands for. */
static_assert(sizeof(std::atomic<DIVADIZORESTATECHANGECALLBACK>) == sizeof(void *) &&
                  std::atomic<DIVADIZORESTATECHANGECALLBACK>::is_always_lock_free &&
                  sizeof(std::atomic<void *>) == sizeof(void *) && std::atomic<void *>::is_always_lock_free,
              "callback slots are single lock-free words");

/* One C function of a cyclic list; it gets the list notifications (kinds 1, 2 and 6) only. */
class CDIVAdizoreVarListCallback : public CDIVAdizoreCallback
{
public:
    /* ulHandle: the handle the function is given; 0 gives the handler's address. */
    CDIVAdizoreVarListCallback(DIVADIZOREVARLISTCALLBACK pfVarListCallback, void *pCstData, RTS_UINTPTR ulHandle = 0);

    long Notify(CDIVAdizore *pDIVAdizore, CallbackAddInfoTag CallbackAddInfo) override;

protected:
    DIVADIZOREVARLISTCALLBACK const m_pfVarListCallback;
    void *const m_pCstData;
    RTS_UINTPTR const m_ulHandle;
};

/* ---- type ids of IEC type names ---- */

/* The class in the low 16 bits of a type id. */
enum PlcTypeClassTag : uint32_t
{
    DATATYPE_BOOL = 0,
    DATATYPE_SINT = 1,
    DATATYPE_USINT = 2,
    DATATYPE_BYTE = 3,
    DATATYPE_INT = 4,
    DATATYPE_UINT = 5,
    DATATYPE_WORD = 6,
    DATATYPE_DINT = 7,
    DATATYPE_UDINT = 8,
    DATATYPE_DWORD = 9,
    DATATYPE_REAL = 10,
    DATATYPE_LREAL = 11,
    DATATYPE_TIME = 12,
    DATATYPE_STRING = 13,
    DATATYPE_BITORBYTE = 14,
    DATATYPE_DATE = 15,
    DATATYPE_TOD = 16,
    DATATYPE_DT = 17,
    DATATYPE_REF = 18,
    DATATYPE_VOID = 19,
    DATATYPE_LINT = 20,
    DATATYPE_ULINT = 21,
    DATATYPE_LTIME = 22,
    DATATYPE_WSTRING = 23,
    DATATYPE_LWORD = 24,
    DATATYPE_BIT = 25,
    DATATYPE_MAX = 26
};

/* Flags above the class. */
#define DATATYPE_FLAG_USERDEF 0x10000u  /* structured; class DATATYPE_BYTE */
#define DATATYPE_FLAG_ARRAY 0x20000u    /* class of the element type */
#define DATATYPE_FLAG_POINTER 0x40000u  /* class of the address width */
#define DATATYPE_FLAG_ENUM 0x80000u     /* class of the underlying width */

/* A value stored under a key; the table owns it and destroys it through the destructor. */
class HashContent
{
public:
    HashContent() = default;
    virtual ~HashContent();
    HashContent(const HashContent &) = delete;
    HashContent &operator=(const HashContent &) = delete;
    /* Called once when stored, with the table's own copy of the key. */
    virtual void SetKeyName(const char *pszKey);
};

class HashVarType : public HashContent
{
public:
    explicit HashVarType(uint32_t ulType) : m_ulType(ulType) {}
    uint32_t GetHashVarType() const { return m_ulType; }

    uint32_t m_ulType;
};

struct HashEntry
{
    char *psz;          /* own copy of the key */
    HashContent *phc;   /* owned */
    HashEntry *pheNext;
};

/* A chained hash table; keys compare without regard to case. Not locked. */
class Hash
{
public:
    explicit Hash(int nSize);
    virtual ~Hash();
    Hash(const Hash &) = delete;
    Hash &operator=(const Hash &) = delete;

    int Map(const char *pszKey) const;
    /* Takes the content over: answers it, or null (content destroyed) for a key already
       present, a null key or a table without buckets. */
    HashContent *Add(const char *pszKey, HashContent *phc);
    HashContent *Get(const char *pszKey) const;
    /* The table's copy of the key, or null. */
    const char *Exist(const char *pszKey) const;
    /* 1 when an entry was removed; its content is destroyed only with bDelete. */
    int Delete(const char *pszKey, int bDelete);

    int nSize;
    HashEntry **pphe;

private:
    HashEntry *Find(const char *pszKey) const;
};

/* The elementary IEC names with their ids, plus rules for composite names. */
class DataTypeHashTable : public Hash
{
public:
    explicit DataTypeHashTable(int nSize = 37);

    /* ulSize, the symbol's size in bytes, decides the class of pointers and enumerations. */
    uint32_t GetType(const char *pszType, uint32_t ulSize) const;
};
