/* The component manager's export lists (internal to its frame). */
#ifndef CMPMGRTWINS_H
#define CMPMGRTWINS_H

#include "CMLock.h"
#include "CMUtils.h"
#include "CmpMgr.h"

#define CM_EXT(X)                                                                                            \
    X(OWN, cmunloadcomponent, Result, 0, 0, RTS_IEC_RESULT, (RTS_IEC_HANDLE, hComponent))                    \
    X(OWN, cmloadcomponent, hComponent, 0, 0, RTS_IEC_HANDLE,                                                \
      (RTS_IEC_STRING *, pszComponent)(RTS_IEC_RESULT *, pResult))                                           \
    X(FWD, cmutlwtoutf8, CMUtlWToUtf8, 0xAE6E95C8, RTS_EXT_VERSION, RTS_IEC_RESULT,                          \
      (RTS_WCHAR *, pwsz)(RTS_IEC_XWORD, wstrLen)(RTS_IEC_STRING *, pUtf8Str)(RTS_IEC_XWORD, utf8BufferSize)) \
    X(FWD, cmutlwstrcpy, CMUtlwstrcpy, 0, RTS_EXT_VERSION, RTS_IEC_RESULT,                                   \
      (RTS_WCHAR *, pwszDest)(RTS_IEC_XWORD, nDestSize)(RTS_WCHAR *, pwszSrc))                               \
    X(FWD, cmutlutf8tow, CMUtlUtf8ToW, 0xB78A45E0, RTS_EXT_VERSION, RTS_IEC_RESULT,                          \
      (RTS_IEC_STRING *, pUtf8Str)(RTS_IEC_XWORD, utf8BufferSize)(RTS_WCHAR *, pwsz)(RTS_IEC_XWORD, wstrLen)) \
    X(FWD, cmutlstricmp, CMUtlStrICmp, 0, RTS_EXT_VERSION, RTS_IEC_DINT,                                     \
      (RTS_IEC_STRING *, pszString1)(RTS_IEC_STRING *, pszString2))                                          \
    X(FWD, cmutlsafestrcpy, CMUtlSafeStrCpy, 0, RTS_EXT_VERSION, RTS_IEC_RESULT,                             \
      (RTS_IEC_STRING *, pszDest)(RTS_IEC_XWORD, nDestSize)(RTS_IEC_STRING *, pszSrc))                       \
    X(FWD, cmutlcwstrcpy, CMUtlcwstrcpy, 0x09DB4923, RTS_EXT_VERSION, RTS_IEC_RESULT,                        \
      (RTS_CWCHAR *, pcwszDest)(RTS_IEC_XWORD, nDestSize)(RTS_CWCHAR *, pcwszSrc))                           \
    X(OWN, cmshutdown, CMShutDown, 0, RTS_EXT_VERSION, RTS_IEC_RESULT, (RTS_IEC_UDINT, dwReason))            \
    X(OWN, cmremovecomponent, CMRemoveComponent, 0, RTS_EXT_VERSION, RTS_IEC_RESULT,                         \
      (RTS_IEC_HANDLE, hComponent))                                                                          \
    X(OWN, cminitcomponent, CMInitComponent, 0, RTS_EXT_VERSION, RTS_IEC_RESULT, (RTS_IEC_HANDLE, hComponent)) \
    X(FWD, cmgetcoreversion, CMGetCoreVersion, 0x83B57980, RTS_EXT_VERSION, RTS_IEC_RESULT,                  \
      (RTS_IEC_UDINT *, pudiCoreVersion))                                                                    \
    X(FWD, cmgetcomponentbyname, CMGetComponentByName, 0, RTS_EXT_VERSION, RTS_IEC_HANDLE,                   \
      (RTS_IEC_STRING *, pszComponent)(RTS_IEC_RESULT *, pResult))                                           \
    X(OWN, cmexitcomponent, CMExitComponent, 0, RTS_EXT_VERSION, RTS_IEC_RESULT, (RTS_IEC_HANDLE, hComponent)) \
    X(OWN, cmaddcomponent2, CMAddComponent2, 0x1057D488, RTS_EXT_VERSION, RTS_IEC_HANDLE,                    \
      (RTS_IEC_STRING *, pszComponent)(RTS_IEC_UDINT, udiVersion)(RTS_IEC_UDINT *, udiCmpId)                 \
      (RTS_IEC_RESULT *, pResult))                                                                           \
    X(OWN, cmaddcomponent, CMAddComponent, 0, RTS_EXT_VERSION, RTS_IEC_HANDLE,                               \
      (RTS_IEC_STRING *, pszComponent)(RTS_IEC_UDINT, udiCmpId)(RTS_IEC_UDINT, udiVersion)                   \
      (RTS_IEC_RESULT *, pResult))

#define CM_ITF(X)                                                                                            \
    X(CMExitSequence) X(CMInitSequence) X(CMGetHookEntries) X(CMGetHookName) X(CMIsOptionSet)               \
    X(CMIsOptionSupported) X(CMGetLastCommCycle) X(CMProfiling) X(CMIsOperationDisabled) X(CMGetCurrentHook) \
    X(CMCallExtraCommCycleHook) X(CMInitEnd) X(CMCallHook2) X(CMCallHook) X(CMGetInstanceList)               \
    X(CMUnregisterInstance) X(CMRegisterInstance) X(CMGetInstance) X(CMDeleteInstance2) X(CMDeleteInstance)  \
    X(CMCreateInstance) X(CMGetNextComponent) X(CMGetFirstComponent) X(CMGetComponentByIndex)                \
    X(CMGetNumOfComponents) X(CMGetComponent) X(CMGetCmpName) X(CMGetCmpId) X(CMGetCoreVersion)              \
    X(CMGetComponentByName) X(CMRemoveComponent) X(CMAddComponent) X(CMUnloadComponent) X(CMExitComponent)   \
    X(CMImportFunctions) X(CMInitComponent) X(CMLoadComponent3) X(CMLoadComponent2) X(CMLoadComponent)       \
    X(CMReleaseAPI) X(CMGetAPIToResolve) X(CMGetAPI3) X(CMGetAPI2) X(CMGetAPI) X(CMRegisterAPI2)             \
    X(CMRegisterAPI) X(CMDebugOutArg) X(CMDebugOut) X(CMGetExit) X(CMSetExit) X(CMExit) X(CMInit4)           \
    X(CMInit3) X(CMInit2) X(CMInit) X(CMUtlBinarySearch_UI32) X(CMUtlArgumentTokenizer) X(CMUtlcwstrchr)     \
    X(CMUtlCWToStr) X(CMUtlStrToCW) X(CMUtlcwtoupper) X(CMUtlcwtolower) X(CMUtlcwstrlen) X(CMUtlcwstrncpy)   \
    X(CMUtlcwstrcat) X(CMUtlcwstrcpy) X(CMUtlcwstrcmp) X(CMUtlCheckUtf8Encoding) X(CMUtlUtf8ToW)             \
    X(CMUtlWToUtf8) X(CMUtlwstrchr) X(CMUtlWToStr) X(CMUtlStrToW) X(CMUtlwtoupper) X(CMUtlwtolower)          \
    X(CMUtlwstrlen) X(CMUtlwstrncpy) X(CMUtlwstrcat) X(CMUtlwstrcpy) X(CMUtlwstrncmp) X(CMUtlwstrcmp)        \
    X(CMStringCat) X(CMStringCopy2) X(CMStringCopy) X(CMStringExtend) X(CMStringDelete) X(CMStringCreate3)   \
    X(CMStringCreate2) X(CMStringCreate) X(CMUtlStringToGUID) X(CMUtlGUIDToString) X(CMUtlSafeMemMove)       \
    X(CMUtlSafeMemCpy) X(CMUtlMemCpy) X(CMUtlsnprintf) X(CMUtlvsnprintf) X(CMUtlStrToUpper)                  \
    X(CMUtlStrToLower) X(CMUtlStrNLen) X(CMUtlStrLen) X(CMUtlSafeStrCat) X(CMUtlSafeStrNCpy)                 \
    X(CMUtlSafeStrCpy2) X(CMUtlSafeStrCpy) X(CMUtlStrupr) X(CMUtlStrlwr) X(CMUtlStrIStr) X(CMUtlStrNICmp)    \
    X(CMUtlStrICmp) X(CMUtlStrRChr) X(CMUtlStrrev) X(CMUtlUltoa) X(CMUtlStringToByteArray)                   \
    X(CMUtlByteArrayToString) X(CMUtlVersionToString) X(CMUtlStringToVersion) X(CMUtlLtoa)                  \
    X(CMUtlSkipWhiteSpace) X(CMBasicChecks) X(CMLockLeave) X(CMLockEnter) X(CMLockDelete) X(CMLockCreate)    \
    X(CMUtlHashIterate) X(CMUtlHashSearch) X(CMUtlHashRemove2) X(CMUtlHashRemove) X(CMUtlHashInsert2)        \
    X(CMUtlHashInsert) X(CMUtlHashDelete) X(CMUtlHashCreate3) X(CMUtlHashCreate2) X(CMUtlHashCreate)

RTS_DECLARE_TWINS(CM_EXT)

#endif
