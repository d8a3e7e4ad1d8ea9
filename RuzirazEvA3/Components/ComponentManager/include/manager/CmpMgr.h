/* CmpMgr.h: the component manager. It starts the components of a static list
 * (and those the settings name), drives them through the hook table, looks
 * their exported functions up by name, keeps classes and instances, and
 * stops them again. */
#ifndef CMPMGR_H
#define CMPMGR_H

#include "CmpFrame.h"

#ifdef __cplusplus
extern "C" {
#endif

/* One row of a static component list; a null or empty name ends the list. */
typedef struct tagStaticComponent {
    const char *pszCmpName;
    PF_COMPONENT_ENTRY pfCmpEntry;  /* null: the loader hook enters it */
    int bSystem;
} StaticComponent;

/* Component states */
#define CM_STATE_LOADED 2
#define CM_STATE_DISABLED 3
#define CM_STATE_INITIALIZED 4
#define CM_STATE_RUNNING 5
#define CM_STATE_UNLOADED 6

/* Component type flags */
#define CM_TYPE_STATIC 0x1
#define CM_TYPE_DYNAMIC 0x2
#define CM_TYPE_SYSTEM 0x4
#define CM_TYPE_IEC 0x8
#define CM_TYPE_CMODULE 0x10
#define CM_TYPE_STANDARD 0x100
#define CM_TYPE_SAFETY 0x200

/* Start-up options */
#define CM_INIT_SETTINGS_OPTIONAL 0x1
#define CM_INIT_STOP_AFTER_INIT 0x2
#define CM_INIT_HOOKS_TASK 0x4
#define CM_INIT_COMMCYCLE_TASK 0x8
#define CM_EXIT_HOOKS_TASK 0x10

/* Import options of the lookup */
#define CM_IMPORT_EXTERNAL_LIB 0x1
#define CM_IMPORT_OPTIONAL 0x2

typedef struct tagCOMPONENT_ENTRY {
    CMPID Id;
    const char *pszName;
    RTS_HANDLE hModule;
    RTS_UI32 ulVersion;
    PF_COMPONENT_ENTRY pfEntry;
    PF_EXPORT_FUNCTIONS pfExportFunctions;
    PF_IMPORT_FUNCTIONS pfImportFunctions;
    PF_GET_VERSION pfGetVersion;
    PF_HOOK_FUNCTION pfHookFunction;
    PF_CREATE_INSTANCE pfCreateInstance;
    PF_DELETE_INSTANCE pfDeleteInstance;
    RTS_I16 iState;
    RTS_I16 iType;
    RTS_UI8 bStaticName;
} COMPONENT_ENTRY;

typedef struct tagClassEntry {
    COMPONENT_ENTRY *pCmp;
    CLASSID ClassId;
    CMPID CmpId;
} ClassEntry;

typedef struct tagRTS_ID_TO_NAME {
    RTS_UI32 id;
    const char *pszName;
} RTS_ID_TO_NAME;

typedef struct {
    const char *pszName;
    int importOptions;
    RTS_UI32 ulSignatureID;
    RTS_UI32 ulVersion;
} API_RESOLVE_INFO;

/* Events of the manager, provider 1 */
#define EVT_CmpMgr_PrepareShutdown 0x10001u
#define EVT_CmpMgr_PrepareExitComm 0x10002u
#define EVT_CmpMgr_PrepareExitTasks 0x10003u
#define EVT_CmpMgr_Exit3 0x10004u
#define EVT_CmpMgr_Exit2 0x10005u
#define EVT_CmpMgr_DisableOperation 0x10006u
#define EVT_CmpMgr_PrepareExitCommProcessing 0x10007u

typedef struct { void *pdummy; } EVTPARAM_CmpMgr_Shutdown;
typedef struct {
    CMPID cmpId;
    RTS_UI32 ulOperation;
    CMPID cmpIdDisabled;
    RTS_I32 bDisable;
} EVTPARAM_CmpMgr_DisableOperation;
typedef struct {
    RTS_I32 bLastCall;
    RTS_I32 bFurtherCallNecessary;
} EVTPARAM_CmpMgr_PrepareExitCommProcessing;

/* Optional function told of every CMCallHook before the components. */
typedef RTS_RESULT (*PF_CM_HOOK_CALLBACK)(RTS_UI32 ulHook, RTS_UINTPTR ulParam1, RTS_UINTPTR ulParam2,
                                          void *pUserParameter);

/* Loader hooks for components entered by name (the PLC handler supplies them). */
typedef RTS_RESULT (*PF_CM_LOAD_COMPONENT)(const char *pszName, const char *pszPath, RTS_HANDLE *phModule,
                                           PF_COMPONENT_ENTRY *ppfEntry);
typedef RTS_RESULT (*PF_CM_UNLOAD_COMPONENT)(const char *pszName, RTS_HANDLE hModule);
void CMSetLoaderHooks(PF_CM_LOAD_COMPONENT pfLoad, PF_CM_UNLOAD_COMPONENT pfUnload);

/* Start-up and shutdown */
RTS_RESULT CMInit(const char *pszSettingsFile, const StaticComponent *pStaticComponents);
RTS_RESULT CMInit2(const char *pszSettingsFile, const StaticComponent *pStaticComponents,
                   int bSettingsFileIsOptional);
RTS_RESULT CMInit3(const char *pszSettingsFile, const StaticComponent *pStaticComponents, RTS_UI32 options);
RTS_RESULT CMInit4(const char *pszSettingsFile, const StaticComponent *pStaticComponents, RTS_UI32 options,
                   PF_CM_HOOK_CALLBACK pfHookCallback, void *pUserParameter);
RTS_RESULT CMInitEnd(void);
RTS_RESULT CMExit(void);
RTS_RESULT CMSetExit(void);
RTS_RESULT CMGetExit(void);
RTS_RESULT CMIsOptionSupported(RTS_UI32 option);
RTS_RESULT CMIsOptionSet(RTS_UI32 option);
int CMBasicChecks(void);

/* Component list */
RTS_HANDLE CMGetComponentByName(const char *pszCmpName, RTS_RESULT *pResult);
RTS_RESULT CMGetCmpId(const char *pszCmpName, CMPID *pCmpId);
RTS_RESULT CMGetCmpName(CMPID CmpId, char *pszCmpName, int nMaxCmpName);
RTS_HANDLE CMGetComponent(CMPID CmpId);
int CMGetNumOfComponents(void);
RTS_HANDLE CMGetComponentByIndex(int iIndex);
RTS_HANDLE CMGetFirstComponent(RTS_RESULT *pResult);
RTS_HANDLE CMGetNextComponent(RTS_HANDLE hComponent, RTS_RESULT *pResult);
RTS_RESULT CMGetCoreVersion(RTS_UI32 *pulVersion);
RTS_RESULT CMInitializeComponent(COMPONENT_ENTRY *pComponent);
RTS_HANDLE CMAddComponent(COMPONENT_ENTRY *pComponent, RTS_RESULT *pResult);
RTS_RESULT CMRemoveComponent(RTS_HANDLE hComponent);
RTS_RESULT CMRemoveComponentById(CMPID CmpId);
RTS_HANDLE CMLoadComponent(const char *pszComponent, RTS_RESULT *pResult);
RTS_HANDLE CMLoadComponent2(const char *pszComponent, RTS_UI16 usType, RTS_RESULT *pResult);
RTS_HANDLE CMLoadComponent3(const char *pszComponent, const char *pszFilePath, RTS_UI16 usType,
                            RTS_RESULT *pResult);
RTS_RESULT CMInitComponent(RTS_HANDLE hComponent);
RTS_RESULT CMExitComponent(RTS_HANDLE hComponent);
RTS_RESULT CMUnloadComponent(RTS_HANDLE hComponent);
RTS_RESULT CMImportFunctions(void);

/* Hooks */
RTS_RESULT CMCallHook(RTS_UI32 ulHook, RTS_UINTPTR ulParam1, RTS_UINTPTR ulParam2, int bReverse);
RTS_RESULT CMCallHook2(RTS_UI16 usComponentTypeMask, RTS_UI32 ulHook, RTS_UINTPTR ulParam1, RTS_UINTPTR ulParam2);
const RTS_ID_TO_NAME *CMGetHookEntries(RTS_UI32 startHook, RTS_UI32 endHook, int *pnEntries);
const char *CMGetHookName(RTS_UI32 hook, RTS_RESULT *pResult);
RTS_RESULT CMInitSequence(const RTS_ID_TO_NAME *paHookTable, int nTableEntries);
RTS_RESULT CMExitSequence(const RTS_ID_TO_NAME *paHookTable, int nTableEntries);
RTS_UI32 CMGetCurrentHook(void);
RTS_UI32 CMGetLastCommCycle(void);
RTS_RESULT CMCallExtraCommCycleHook(RTS_UINTPTR ulParam1, RTS_UINTPTR ulParam2);

/* Lookup */
RTS_RESULT CMRegisterAPI(const CMP_EXT_FUNCTION_REF *pExpTable, RTS_UINTPTR dummy, int bExternalLibrary,
                         CMPID cmpId);
RTS_RESULT CMRegisterAPI2(const char *pszAPIName, RTS_VOID_FCTPTR pfAPIFunction, int bExternalLibrary,
                          RTS_UI32 ulSignatureID, RTS_UI32 ulVersion);
RTS_RESULT CMGetAPI(const char *pszAPIName, RTS_VOID_FCTPTR *ppfAPIFunction, RTS_UI32 ulSignatureID);
RTS_RESULT CMGetAPI2(const char *pszAPIName, RTS_VOID_FCTPTR *ppfAPIFunction, int importOptions,
                     RTS_UI32 ulSignatureID, RTS_UI32 ulVersion);
RTS_RESULT CMGetAPI3(const char *pszAPIName, RTS_VOID_FCTPTR *ppfAPIFunction, int importOptions,
                     RTS_UI32 *pulSignatureID, RTS_UI32 *pulVersion);
RTS_RESULT CMReleaseAPI(RTS_VOID_FCTPTR pfAPIFunction);
RTS_RESULT CMGetAPIToResolve(API_RESOLVE_INFO *pApiToResolve);

/* Classes and instances */
RTS_HANDLE CMRegisterClass(CMPID CmpId, CLASSID ClassId);
RTS_RESULT CMUnregisterClass(RTS_HANDLE hClass);
ClassEntry *CMGetClass(CLASSID ClassId, RTS_RESULT *pResult);
ClassEntry *CMGetFirstClass(CMPID CmpId, RTS_RESULT *pResult);
ClassEntry *CMGetNextClass(CMPID CmpId, ClassEntry *pPrev, RTS_RESULT *pResult);
IBase *CMCreateInstance(CLASSID ClassId, RTS_RESULT *pResult);
RTS_RESULT CMDeleteInstance(IBase *pIBase);
RTS_RESULT CMDeleteInstance2(CLASSID ClassId, IBase *pIBase);
RTS_RESULT CMRegisterInstance(CLASSID ClassId, OBJID ObjId, IBase *pIBase);
RTS_RESULT CMUnregisterInstance(IBase *pIBase);
IBase *CMGetInstance(CLASSID ClassId, OBJID ObjId, RTS_RESULT *pResult);
RTS_RESULT CMGetInstanceList(ITFID ItfId, RTS_HANDLE hPool);

/* Services */
RTS_RESULT CMIsOperationDisabled(CMPID cmpId, RTS_UI32 ulOperation, CMPID *pCmpIdDisabled);
RTS_RESULT CMDebugOut(const char *pszFormat, ...);
RTS_RESULT CMDebugOutArg(const char *pszFormat, va_list *pargList);
RTS_RESULT FUNCTION_NOTIMPLEMENTED(void);
RTS_RESULT FUNCTION_NOTIMPLEMENTED2(void *pDummy);
RTS_RESULT CMProfiling(const char *pszText);
RTS_RESULT CMGetTargetId(RTS_UI32 *pulTargetId);

#ifdef __cplusplus
}
#endif

#endif /* CMPMGR_H */
