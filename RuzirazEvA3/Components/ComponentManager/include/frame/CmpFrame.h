/*
 * CmpFrame.h: the frame every runtime component shares (C ABI, compiles as C and C++).
 *
 * How a component is written (CmpChecksum and SysSem are the small models):
 *
 * 1. Its public header <Cmp>.h declares the C functions by hand, then two lists:
 *
 *      #define SysSem_ITF(X)  X(SysSemLeave) X(SysSemEnter) ...     interface table, in table order
 *      #define SysSem_EXT(X) \
 *          X(FWD, syssementer, SysSemEnter, 0, 0x03051100, RTS_IEC_RESULT, (RTS_IEC_HANDLE, hSem)) ...
 *      RTS_DECLARE_TWINS(SysSem_EXT)
 *
 *    An EXT row is (kind, twin, CName, signature, version, result type, fields); fields are a
 *    sequence "(type, name)(type, name)..." (empty for none) and become the record
 *    <twin>_struct, followed by the result field named CName. Kinds: FWD, the twin is generated
 *    and calls CName with the fields in order; OWN, the record is generated and the twin is
 *    written by hand beside the component; BARE, no record, a hand-written "void twin(void)".
 *
 * 2. Its frame file <Cmp>.c declares what the entry needs, then the entry macro:
 *
 *      static RTS_RESULT HookFunction(RTS_UI32 ulHook, RTS_UINTPTR ulParam1, RTS_UINTPTR ulParam2);
 *      static int EntryInit(INIT_STRUCT *pInit);   reset the state record, call <Cmp>OSInit
 *      RTS_DEFAULT_IMPORT                          or: static int ImportFunctions(void) { ... }
 *      RTS_NO_INSTANCES                            or: declare CreateInstance and DeleteInstance, which
 *                                                  RTS_CLASS_INSTANCES(Class) defines later
 *      RTS_COMPONENT_ENTRY(SysSem, CMPID_SysSem, 0x0305110A)     class ids may follow
 *
 *    The macro emits both export tables (s_ExternalsTable, s_ItfTable), the FWD twins,
 *    ExportFunctions, CmpGetVersion, the kept init record s_Init, <Cmp>__Entry and the
 *    descriptor <Cmp>__Info that the generic component test walks.
 *
 * 3. A Linux half reaches the OS only through a table of function pointers with a libc default
 *    (see SysMemLinux.h), and its OS hook starts with RTS_OS_HOOK_REACHED(cmpId, hook).
 *
 * All statics of a component live in one state record that EntryInit resets, so a component
 * starts and stops any number of times in one process.
 */
#ifndef CMPFRAME_H
#define CMPFRAME_H

#include <stdarg.h>
#include <stddef.h>
#include <stdint.h>
#ifndef __cplusplus
#include <uchar.h>
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* ---- scalar types ---- */
typedef uint8_t RTS_UI8;
typedef int8_t RTS_I8;
typedef uint16_t RTS_UI16;
typedef int16_t RTS_I16;
typedef uint32_t RTS_UI32;
typedef int32_t RTS_I32;
typedef uint64_t RTS_UI64;
typedef int64_t RTS_I64;
typedef float RTS_REAL32;
typedef double RTS_REAL64;
typedef size_t RTS_SIZE;
typedef intptr_t RTS_INTPTR;
typedef uintptr_t RTS_UINTPTR;
typedef int RTS_BOOL;
typedef char RTS_CSTRING;
typedef char16_t RTS_WCHAR;  /* UTF-16 code unit */
typedef char RTS_CWCHAR;     /* one byte in this system */
typedef RTS_UI64 RTS_SYSTIME;
typedef RTS_UI32 RTS_RESULT;
typedef void *RTS_HANDLE;
typedef RTS_UI32 CMPID;
typedef RTS_UI32 CLASSID;
typedef RTS_UI32 OBJID;
typedef RTS_UI32 ITFID;
typedef void (*RTS_VOID_FCTPTR)(void);

/* All bits set. A null handle is refused like this one by every function taking a handle. */
#define RTS_INVALID_HANDLE ((RTS_HANDLE)(~(RTS_UINTPTR)0))
#define RTS_HANDLE_IS_BAD(h) ((h) == RTS_INVALID_HANDLE || (h) == NULL)

/* ---- IEC types of the lower-case twin records ---- */
typedef RTS_UI8 RTS_IEC_BYTE;
typedef RTS_UI8 RTS_IEC_BOOL;
typedef RTS_UI16 RTS_IEC_WORD;
typedef RTS_UI16 RTS_IEC_UINT;
typedef RTS_I16 RTS_IEC_INT;
typedef RTS_UI32 RTS_IEC_DWORD;
typedef RTS_UI32 RTS_IEC_UDINT;
typedef RTS_I32 RTS_IEC_DINT;
typedef RTS_UI64 RTS_IEC_ULINT;
typedef RTS_I64 RTS_IEC_LINT;
typedef RTS_REAL64 RTS_IEC_LREAL;
typedef RTS_UINTPTR RTS_IEC_XWORD;   /* size-wide */
typedef RTS_UI32 RTS_IEC_RESULT;
typedef char RTS_IEC_STRING;
typedef RTS_HANDLE RTS_IEC_HANDLE;

/* ---- result codes: one list for the system and the runtime services ---- */
enum
{
    ERR_OK = 0,
    ERR_FAILED = 1,
    ERR_PARAMETER = 2,
    ERR_NOTINITIALIZED = 3,
    ERR_TIMEOUT = 5,
    ERR_NOBUFFER = 6,
    ERR_PENDING = 10,
    ERR_NOTIMPLEMENTED = 12,
    ERR_TIME_OUT_OF_RANGE = 14,
    ERR_BUFFERSIZE = 15,
    ERR_NO_OBJECT = 16,
    ERR_NOMEMORY = 17,
    ERR_DUPLICATE = 18,
    ERR_INVALID_HANDLE = 20,
    ERR_END_OF_OBJECT = 21,
    ERR_NOT_SUPPORTED = 24,
    ERR_NO_ACCESS_RIGHTS = 25,
    ERR_OVERFLOW = 26,
    ERR_LIST_CUT = 27,
    ERR_EXCEPTION = 29,
    ERR_SIGNATURE_MISMATCH = 30,
    ERR_VERSION = 31,
    ERR_READERS_ACTIVE = 34,   /* pool locked while readers hold references */
    ERR_TASK_SUSPENDED = 36,
    ERR_NOT_ALLOWED = 39,
    ERR_DEVICE_FULL = 41,
    ERR_NO_WRITE_PERMISSION = 50,
    ERR_INVALID_INPUT = 54,
    ERR_NO_CONTEXT = 55,
    ERR_CONVERSION_REPLACED = 60,
    ERR_MISALIGNED = 62,
    ERR_INVALID_ENCODING = 72,
    ERR_STOP = 75
    /* Socket (514-529), bin-tag (1025-1031), service (770) and TLS ranges belong to their
       components and are added there. */
};

/* ---- hook ids, in the order the manager runs them ---- */
enum
{
    CH_INIT_SYSTEM = 1,
    CH_INIT_SYSTEM2 = 8,
    CH_INIT = 2,
    CH_POST_INIT = 200,
    CH_PRE_INIT2 = 250,
    CH_INIT2 = 3,
    CH_PRE_INIT3 = 7,
    CH_INIT3 = 4,
    CH_INIT_SYSTEM_TASKS = 500,
    CH_INIT_TASKS = 5,
    CH_INIT_COMM = 6,
    CH_INIT_FINISHED = 1000,
    CH_COMM_CYCLE = 20,
    CH_EXIT_COMM = 10,
    CH_EXIT_TASKS = 11,
    CH_EXIT_SYSTEM_TASKS = 2200,
    CH_EXIT3 = 12,
    CH_EXIT2 = 13,
    CH_EXIT = 14,
    CH_EXIT_SYSTEM2 = 17,
    CH_EXIT_SYSTEM = 15,
    CH_EXIT_GARBAGEMEMORY = 16,
    CH_ON_IMPORT = 23,
    CH_ON_IMPORT_RELEASE = 24,
    CH_ON_LOAD_COMPONENT = 25,
    CH_ON_UNLOAD_COMPONENT = 26,
    CH_ON_REGISTER_INSTANCE = 27,
    CH_ON_UNREGISTER_INSTANCE = 28,
    CH_SAFEMODE = 4000
};

/* ---- log classes ---- */
enum
{
    LOG_INFO = 1,
    LOG_WARNING = 2,
    LOG_ERROR = 4,
    LOG_EXCEPTION = 8,
    LOG_DEBUG = 16
};

/* ---- component ids ---- */
#define CMPID_CM 1
#define CMPID_CmpBinTagUtil 4
#define CMPID_CmpBlkDrvCom 6
#define CMPID_CmpBlkDrvUdp 7
#define CMPID_CmpChannelClient 8
#define CMPID_CmpChannelMgr 9
#define CMPID_CmpChecksum 11
#define CMPID_CmpCommunicationLib 12
#define CMPID_CmpLog 19
#define CMPID_CmpNameServiceClient 21
#define CMPID_CmpRouter 24
#define CMPID_CmpSettings 26
#define CMPID_CmpMemPool 30
#define CMPID_CmpZaDezezu 33
#define CMPID_CmpZaDezezuCommDrvTcp 34
#define CMPID_CmpDIVAdizore 42
#define CMPID_CmpBlkDrvTcp 48
#define CMPID_RorIredOZE 51
#define CMPID_CmpXMLParser 88
#define CMPID_CmpEventMgr 91
#define CMPID_CmpBlkDrvShm 104
#define CMPID_CmpZaDezezuCommDrvShm 111
#define CMPID_CmpSecureChannel 144
#define CMPID_SysCom 256
#define CMPID_SysCpuHandling 257
#define CMPID_SysEvent 258
#define CMPID_SysExcept 259
#define CMPID_SysFile 260
#define CMPID_SysMem 264
#define CMPID_SysModule 265
#define CMPID_SysProcess 270
#define CMPID_SysSem 271
#define CMPID_SysShm 272
#define CMPID_SysSocket 273
#define CMPID_SysTask 276
#define CMPID_SysTime 277
#define CMPID_SysSemProcess 281
#define CMPID_SysDir 283
#define CMPID_SysTimeRtc 295
#define CMPID_SysCrypto 321

/* Version of the twins' rows in the externals tables: 3.5.17.0. */
#define RTS_EXT_VERSION 0x03051100u

/* ---- versions: four bytes, major first ---- */
static inline RTS_UI32 Pack(RTS_UI32 b0, RTS_UI32 b1, RTS_UI32 b2, RTS_UI32 b3)
{
    return ((b0 & 0xFFu) << 24) + ((b1 & 0xFFu) << 16) + ((b2 & 0xFFu) << 8) + (b3 & 0xFFu);
}

static inline void Unpack(RTS_UI32 version, RTS_UI8 *pb0, RTS_UI8 *pb1, RTS_UI8 *pb2, RTS_UI8 *pb3)
{
    if (pb0) *pb0 = (RTS_UI8)((version >> 24) & 0xFFu);
    if (pb1) *pb1 = (RTS_UI8)((version >> 16) & 0xFFu);
    if (pb2) *pb2 = (RTS_UI8)((version >> 8) & 0xFFu);
    if (pb3) *pb3 = (RTS_UI8)(version & 0xFFu);
}

/* ---- object base record ---- */
typedef struct tagIBase IBase;
struct tagIBase
{
    int bIEC;
    int iRefCount;
    RTS_HANDLE hInstance;
    RTS_UI32 (*AddRef)(IBase *pBase);
    RTS_UI32 (*Release)(IBase *pBase);
    void *(*QueryInterface)(IBase *pBase, ITFID iid, RTS_RESULT *pResult);
    CLASSID ClassId;
};

/* ---- export table row: a row with no function ends the table ---- */
typedef struct tagCMP_EXT_FUNCTION_REF
{
    RTS_VOID_FCTPTR pfExtCall;
    const char *pszExtCallName;
    RTS_UI32 signature;
    RTS_UI32 version;
} CMP_EXT_FUNCTION_REF;

/* ---- the init record handed to every entry function ---- */
typedef int (*PF_EXPORT_FUNCTIONS)(void);
typedef int (*PF_IMPORT_FUNCTIONS)(void);
typedef RTS_UI32 (*PF_GET_VERSION)(void);
typedef IBase *(*PF_CREATE_INSTANCE)(CLASSID cid, RTS_RESULT *pResult);
typedef RTS_RESULT (*PF_DELETE_INSTANCE)(IBase *pBase);
typedef RTS_RESULT (*PF_HOOK_FUNCTION)(RTS_UI32 ulHook, RTS_UINTPTR ulParam1, RTS_UINTPTR ulParam2);
typedef RTS_RESULT (*PF_CM_REGISTER_API)(const CMP_EXT_FUNCTION_REF *pExpTable, RTS_UINTPTR dummy,
                                         int bExternalLibrary, CMPID cmpId);
typedef RTS_RESULT (*PF_CM_GET_API)(const char *pszAPIName, RTS_VOID_FCTPTR *ppfAPIFunction,
                                    RTS_UI32 ulSignatureID);
typedef RTS_RESULT (*PF_CM_CALL_HOOK)(RTS_UI32 ulHook, RTS_UINTPTR ulParam1, RTS_UINTPTR ulParam2,
                                      int bReverse);
typedef RTS_HANDLE (*PF_CM_REGISTER_CLASS)(CMPID cmpId, CLASSID cid);
typedef IBase *(*PF_CM_CREATE_INSTANCE)(CLASSID cid, RTS_RESULT *pResult);
typedef RTS_RESULT (*PF_CM_REGISTER_API2)(const char *pszAPIName, RTS_VOID_FCTPTR pfAPIFunction,
                                          int bExternalLibrary, RTS_UI32 ulSignatureID, RTS_UI32 ulVersion);
typedef RTS_RESULT (*PF_CM_GET_API2)(const char *pszAPIName, RTS_VOID_FCTPTR *ppfAPIFunction,
                                     int importOptions, RTS_UI32 ulSignatureID, RTS_UI32 ulVersion);
typedef RTS_RESULT (*PF_CM_DELETE_INSTANCE2)(CLASSID cid, IBase *pIBase);

typedef struct tagINIT_STRUCT
{
    CMPID CmpId;
    PF_EXPORT_FUNCTIONS pfExportFunctions;
    PF_IMPORT_FUNCTIONS pfImportFunctions;
    PF_GET_VERSION pfGetVersion;
    PF_CREATE_INSTANCE pfCreateInstance;
    PF_DELETE_INSTANCE pfDeleteInstance;
    PF_HOOK_FUNCTION pfHookFunction;
    PF_CM_REGISTER_API pfCMRegisterAPI;
    PF_CM_GET_API pfCMGetAPI;
    PF_CM_CALL_HOOK pfCMCallHook;
    PF_CM_REGISTER_CLASS pfCMRegisterClass;
    PF_CM_CREATE_INSTANCE pfCMCreateInstance;
    PF_CM_REGISTER_API2 pfCMRegisterAPI2;
    PF_CM_GET_API2 pfCMGetAPI2;
    PF_CM_DELETE_INSTANCE2 pfCMDeleteInstance2;
} INIT_STRUCT;

typedef int (*PF_COMPONENT_ENTRY)(INIT_STRUCT *pInit);

/* What the entry macro publishes about a component, for the manager's static list and for the
   generic component test. */
typedef struct tagRTS_COMPONENT_INFO
{
    const char *pszName;
    PF_COMPONENT_ENTRY pfEntry;
    CMPID cmpId;
    RTS_UI32 version;
    const CMP_EXT_FUNCTION_REF *pExternals;
    const CMP_EXT_FUNCTION_REF *pInterface;
} RTS_COMPONENT_INFO;

/* ---- classes ----
 *
 * A class is a list of interfaces, each a static const record filled with designated
 * initialisers. An instance keeps its own copy of every record, made once when the instance
 * is created, because callers find the instance through the copy's first member (the IBase
 * pointer); the shared record itself is never written. RTS_CLASS_DEFINE (CmpFrameMacros.h)
 * writes create, delete and the interface lookup of a class from its RTS_CLASS record;
 * reference counting is the same for every class. */

typedef struct tagRTS_CLASS_ITF
{
    ITFID iid;
    const void *pRecord;  /* the shared record; its first member is an IBase pointer */
    RTS_SIZE size;
    RTS_SIZE offset;      /* of the instance's copy */
} RTS_CLASS_ITF;

/* pResult is left alone by the lookup, on success and on failure. */
#define RTS_CLASS_RESULT_UNTOUCHED 0xFFFFFFFFu

/* RTS_CLASS.flags */
#define RTS_CLASS_ITF_NOREF 0x1u  /* asking for an interface other than IBase adds no reference */

typedef struct tagRTS_CLASS RTS_CLASS;
struct tagRTS_CLASS
{
    CLASSID classId;
    RTS_SIZE instanceSize;        /* for allocators shared by several classes */
    const char *pszOwner;         /* the name such an allocator books the block under */
    const RTS_CLASS_ITF *pItfs;
    RTS_SIZE nItfs;
    RTS_UI32 flags;
    int iInitialRefs;             /* added to the count of a new instance */
    RTS_RESULT unknownResult;     /* lookup of an unknown id; ERR_OK on success unless UNTOUCHED */
    RTS_RESULT nullDeleteResult;  /* answer to deleting a null instance */
    /* The instance block, zeroed apart from what the class keeps there; null with *pResult
       set when none is left. */
    IBase *(*pfAlloc)(const RTS_CLASS *pClass, RTS_RESULT *pResult);
    /* Gives the block back; null: instances are not deleted through the component. */
    RTS_RESULT (*pfFree)(const RTS_CLASS *pClass, IBase *pBase);
    void *(*pfQueryInterface)(IBase *pBase, ITFID iid, RTS_RESULT *pResult);
};

/* A wrong class id answers null and leaves pResult alone. */
IBase *RtsClassCreate(const RTS_CLASS *pClass, CLASSID cid, RTS_RESULT *pResult);
RTS_RESULT RtsClassDelete(const RTS_CLASS *pClass, IBase *pBase);
/* Id 0 is the IBase itself; an unknown id answers null and leaves the count alone. */
void *RtsClassQueryInterface(const RTS_CLASS *pClass, IBase *pBase, ITFID iid, RTS_RESULT *pResult);
RTS_UI32 RtsClassAddRef(IBase *pBase);
RTS_UI32 RtsClassRelease(IBase *pBase);

/* ---- logging ---- */

/* The sink behind LogAdd; the logger component installs its own. Answers the entry's result. */
typedef RTS_RESULT (*PF_RTS_LOG_SINK)(RTS_HANDLE hLogger, CMPID cmpId, RTS_I32 iClassID, RTS_RESULT iErrorID,
                                      RTS_I32 iInfoID, const char *pszInfo, va_list *pargList);

/* printf-style entry; a null logger is the standard logger. */
RTS_RESULT LogAdd(RTS_HANDLE hLogger, CMPID cmpId, RTS_I32 iClassID, RTS_RESULT iErrorID, RTS_I32 iInfoID,
                  const char *pszInfo, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 6, 7)))
#endif
    ;

/* Installs a sink (null: the default, which writes warnings and errors to stderr); answers the
   previous one. */
PF_RTS_LOG_SINK RtsLogSetSink(PF_RTS_LOG_SINK pfSink);

/* ---- OS hook probe: lets the generic test see that a hook reached a Linux half ---- */
typedef void (*PF_RTS_OS_HOOK_PROBE)(CMPID cmpId, RTS_UI32 ulHook);
PF_RTS_OS_HOOK_PROBE RtsSetOSHookProbe(PF_RTS_OS_HOOK_PROBE pfProbe);
void RtsOSHookReached(CMPID cmpId, RTS_UI32 ulHook);
#define RTS_OS_HOOK_REACHED(cmpId, hook) RtsOSHookReached((cmpId), (hook))

#ifdef __cplusplus
}
#endif

#include "CmpFrameMacros.h"

#endif /* CMPFRAME_H */
