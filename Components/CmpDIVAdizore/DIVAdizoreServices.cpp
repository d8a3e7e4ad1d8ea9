/* The handler's device, application and file services. Every wrapper runs the same steps
   (online access, one call of the communication object, the reaction to a failed exchange) and
   translates its outcome by a table of its own, so each table reads like the list of codes
   the operation answers. */
#include "DIVAdizore.h"

#include <CmpLog.h>
#include <SysSem.h>

#include <cstddef>
#include <initializer_list>

namespace {

constexpr long kInvalid = 9;
constexpr long kUnsupported = 11;
constexpr long kRefused = 24;
constexpr int32_t kLogDebug = 16;

struct Code
{
    long from, to;
};

/* How one wrapper's outcome becomes the handler's result:
   - bUnsupportedFirst: a call result of -2 gives 11 before anything else;
   - call: call results with their own code, matched before the error handling;
   - bErrorHandling: any other non-zero call result runs the handler's error handling;
   - afterCall: codes for call results once that ran, else callDefault;
   - controller: with a call result of 0 (and bController), the controller's result, 0 → 0,
     other values not listed → controllerDefault. */
struct Translation
{
    bool bUnsupportedFirst;
    std::initializer_list<Code> call;
    bool bErrorHandling;
    std::initializer_list<Code> afterCall;
    long callDefault;
    bool bController;
    std::initializer_list<Code> controller;
    long controllerDefault;
};

bool Find(std::initializer_list<Code> codes, long from, long *pTo)
{
    for (const Code &c : codes) {
        if (c.from == from) {
            *pTo = c.to;
            return true;
        }
    }
    return false;
}

/* Only the call result counts. */
const Translation kCallOnly{false, {}, true, {}, RESULT_FAILED, false, {}, 0};
const Translation kCallOnlyUnsupported{true, {}, true, {}, RESULT_FAILED, false, {}, 0};
/* The controller's answer: any refusal 24. */
const Translation kAnyRefusal{false, {}, true, {}, RESULT_FAILED, true, {}, kRefused};
/* The controller's answer: unsupported 11, other refusals 24. */
const Translation kRefusalOrUnsupported{false, {}, true, {}, RESULT_FAILED, true, {{-2, kUnsupported}}, kRefused};

const Translation kResetOriginDevice{true, {}, true, {}, RESULT_FAILED, true, {{-2, kUnsupported}, {-535, 42}},
                                     kRefused};
const Translation kSetDeviceOperationMode{true, {{-530, kRefused}}, true, {}, RESULT_FAILED, true,
                                          {{-2, kUnsupported}, {-544, 51}, {-535, 42}, {-515, 27}, {-534, 41},
                                           {-545, 52}, {-537, 44}},
                                          kRefused};
const Translation kCheckTarget{false, {}, true, {}, RESULT_FAILED, true, {{-2, kUnsupported}, {-520, 19}}, kRefused};
const Translation kGetApplicationInfo{false, {{-517, kInvalid}, {-2, kUnsupported}}, false, {}, kRefused, false, {}, 0};
const Translation kSaveRetains{true, {}, true, {}, RESULT_FAILED, true,
                               {{-2, kUnsupported}, {-517, kInvalid}, {-525, 30}, {-402, 26}, {-515, 27}, {-401, 28}},
                               kRefused};
const Translation kRestoreRetains{true, {}, true, {}, RESULT_FAILED, true,
                                  {{-2, kUnsupported}, {-517, kInvalid}, {-525, 30}, {-402, 26}, {-515, 27},
                                   {-401, 28}, {-524, 29}},
                                  kRefused};
const Translation kBackup{true, {}, true, {{-530, kRefused}, {-517, kInvalid}}, RESULT_FAILED, true,
                          {{-536, 43}, {-540, 47}, {-543, 50}, {-538, 45}, {-537, 44}, {-525, 30}, {-533, 40},
                           {-515, 27}, {-2, kUnsupported}},
                          kRefused};
const Translation kRestore{true, {}, true, {{-530, kRefused}, {-517, kInvalid}}, RESULT_FAILED, true,
                           {{-546, 53}, {-543, 50}, {-542, 49}, {-541, 48}, {-540, 47}, {-539, 46}, {-538, 45},
                            {-536, 43}, {-535, 42}, {-533, 40}, {-525, 30}, {-520, 19}, {-518, 38}, {-401, 20},
                            {-2, kUnsupported}},
                           kRefused};
const Translation kSendPlcEcho{true, {}, true, {}, RESULT_FAILED, true,
                               {{-2, kUnsupported}, {-517, kInvalid}, {-527, 32}, {-521, 32}}, kRefused};
const Translation kRenameDevice{false, {{-532, 37}, {-531, 36}, {-530, kRefused}, {-2, kUnsupported}}, true, {},
                                RESULT_FAILED, false, {}, 0};
/* The file consistency check's controller answer; its call results are handled apart. */
const Translation kConsistency{true, {}, true, {}, RESULT_FAILED, true,
                               {{-2, kUnsupported}, {-525, 30}, {-515, 27}}, kRefused};

} // namespace

/* The one reader of the tables. */
static long TranslateOutcome(CDIVAdizore &h, const Translation &t, long lCall, long lController)
{
    long lTo = 0;
    if (lCall == -2 && t.bUnsupportedFirst)
        return kUnsupported;
    if (lCall != 0 && Find(t.call, lCall, &lTo))
        return lTo;
    if (lCall != 0) {
        if (t.bErrorHandling)
            h.HandleOnlineErrorResult(lCall);
        return Find(t.afterCall, lCall, &lTo) ? lTo : t.callDefault;
    }
    if (!t.bController || lController == 0)
        return 0;
    return Find(t.controller, lController, &lTo) ? lTo : t.controllerDefault;
}

/* Steps 2 to 5 of every wrapper: fn(&lController) makes the call and answers its result. */
template <typename Fn>
static long RunService(CDIVAdizore &h, const char *pszName, const Translation &t, Fn fn, bool bLogAccess = true)
{
    const long lAccess = h.EnterOnlineAccessWithStateCheck(0);
    if (lAccess != RESULT_OK) {
        if (bLogAccess)
            h.AddLogEntry(kLogDebug, 1, "CDIVAdizore: <-%s(Result=%ld), EnterOnlineAccessWithStateCheck() failed",
                          pszName, lAccess);
        return lAccess;
    }
    long lController = -1;
    const long lCall = fn(h.GetPlcComObject(), &lController);
    h.HandleOnlineResult(lCall);
    h.LeaveOnlineAccess();
    return TranslateOutcome(h, t, lCall, lController);
}

long CDIVAdizore::GetPlcStatus(PLC_STATUS *pPlcStatus)
{
    if (pPlcStatus == nullptr)
        return kInvalid;
    PLC_STATUS status = PLC_STATE_UNKNOWN;
    const long r = RunService(*this, "GetPlcStatus", kCallOnly,
                              [&](CPLCComBase *p, long *) { return p->GetPlcStatus(&status); });
    *pPlcStatus = status;
    return r;
}

long CDIVAdizore::SetPlcStatus(PLC_STATUS PlcStatus)
{
    return RunService(*this, "SetPlcStatus", kCallOnly, [&](CPLCComBase *p, long *) { return p->SetPlcStatus(PlcStatus); });
}

long CDIVAdizore::ResetPlc(RESET_OPTION ResetCommand)
{
    if (ResetCommand < PLC_RESET_WARM || ResetCommand > PLC_RESET_ORIGIN)
        return kInvalid;
    return RunService(*this, "ResetPlc", kCallOnly, [&](CPLCComBase *p, long *) { return p->ResetPlc(ResetCommand); });
}

long CDIVAdizore::GetApplicationList(char ***pppszApplications, uint32_t *pulNumOfApplications)
{
    if (pulNumOfApplications == nullptr)
        return kInvalid;
    return RunService(*this, "GetApplicationList", kCallOnlyUnsupported, [&](CPLCComBase *p, long *) {
        return p->GetApplicationList(pppszApplications, pulNumOfApplications);
    });
}

long CDIVAdizore::CheckApplicationFileConsistency(const char *pszApplication, long *plBootProjectResult,
                                                  long *plArchiveResult)
{
    if (plBootProjectResult == nullptr && plArchiveResult == nullptr)
        return kInvalid;
    if (plBootProjectResult != nullptr)
        *plBootProjectResult = -1;
    if (plArchiveResult != nullptr)
        *plArchiveResult = -1;
    const long lAccess = EnterOnlineAccessWithStateCheck(0);
    if (lAccess != RESULT_OK) {
        AddLogEntry(kLogDebug, 1,
                    "CDIVAdizore: <-CheckApplicationFileConsistency(Result=%ld), EnterOnlineAccessWithStateCheck() failed",
                    lAccess);
        return lAccess;
    }
    long lController = -1;
    const long lCall = m_pplccom->CheckAppFileConsistency(&lController, pszApplication, plBootProjectResult,
                                                          plArchiveResult);
    HandleOnlineResult(lCall);
    LeaveOnlineAccess();
    if (lCall == -2)
        return kUnsupported;
    if (lController == -517)
        return kInvalid;
    const long r = TranslateOutcome(*this, kConsistency, lCall, lController);
    if (r != 0)
        return r;
    for (long *pl : {plBootProjectResult, plArchiveResult}) {
        if (pl != nullptr)
            *pl = *pl == 0 ? 0 : *pl == -2 ? kUnsupported : *pl == -401 ? 39 : -1;
    }
    return 0;
}

long CDIVAdizore::GetApplicationStatus(PLC_STATUS *pAppStatus, const char *pszApplication)
{
    if (pAppStatus == nullptr)
        return kInvalid;
    PLC_STATUS status = PLC_STATE_UNKNOWN;
    const long r = RunService(*this, "GetApplicationStatus", kCallOnlyUnsupported, [&](CPLCComBase *p, long *) {
        return p->GetApplicationStatus(&status, pszApplication);
    });
    *pAppStatus = status;
    return r;
}

long CDIVAdizore::SetApplicationStatus(PLC_STATUS AppStatus, const char *pszApplication)
{
    return RunService(*this, "SetApplicationStatus", kCallOnlyUnsupported, [&](CPLCComBase *p, long *) {
        return p->SetApplicationStatus(AppStatus, pszApplication);
    });
}

long CDIVAdizore::ResetApplication(RESET_OPTION ResetCommand, const char *pszApplication)
{
    if (ResetCommand < PLC_RESET_WARM || ResetCommand > PLC_RESET_ORIGIN)
        return kInvalid;
    return RunService(*this, "ResetApplication", kCallOnlyUnsupported, [&](CPLCComBase *p, long *) {
        return p->ResetApplication(ResetCommand, pszApplication);
    });
}

long CDIVAdizore::GetResetOriginDeviceConfig(uint32_t *pulConfigOptions, uint32_t *pulRights,
                                             char ***pppszDescriptions)
{
    const Translation t{true, {}, true, {}, RESULT_FAILED, true, {{-2, kUnsupported}}, kRefused};
    return RunService(*this, "GetResetOriginDeviceConfig", t, [&](CPLCComBase *p, long *pl) {
        return p->GetResetOriginDeviceConfig(pulConfigOptions, pulRights, pppszDescriptions, pl);
    });
}

long CDIVAdizore::ResetOriginDevice(uint32_t ulConfiguration, uint32_t *pulResults)
{
    return RunService(*this, "ResetOriginDevice", kResetOriginDevice, [&](CPLCComBase *p, long *pl) {
        return p->ResetOriginDevice(ulConfiguration, pulResults, pl);
    });
}

long CDIVAdizore::ResetOriginDevice()
{
    uint32_t ulOptions = 0, ulRights = 0;
    const long r = GetResetOriginDeviceConfig(&ulOptions, &ulRights, nullptr);
    return r != 0 ? r : ResetOriginDevice(ulRights, nullptr);
}

long CDIVAdizore::GetDeviceOperationMode(DEVICE_OPERATION_MODE *pOpMode)
{
    if (pOpMode == nullptr)
        return kInvalid;
    return RunService(*this, "GetDeviceOperationMode", kCallOnlyUnsupported,
                      [&](CPLCComBase *p, long *) { return p->GetDeviceOpMode(pOpMode); });
}

long CDIVAdizore::SetDeviceOperationMode(DEVICE_OPERATION_MODE OpMode)
{
    return RunService(
        *this, "SetDeviceOperationMode", kSetDeviceOperationMode,
        [&](CPLCComBase *p, long *pl) { return p->SetDeviceOpMode(OpMode, pl); }, false);
}

long CDIVAdizore::UploadFile(const char *pszPlc, const char *pszHost)
{
    if (pszPlc == nullptr)
        return kInvalid;
    return RunService(*this, "UploadFile", kAnyRefusal,
                      [&](CPLCComBase *p, long *pl) { return p->UploadFile(pszPlc, pszHost, pl, true); });
}

long CDIVAdizore::DownloadFile(const char *pszHost, const char *pszPlc)
{
    if (pszHost == nullptr)
        return kInvalid;
    return RunService(*this, "DownloadFile", kAnyRefusal,
                      [&](CPLCComBase *p, long *pl) { return p->DownloadFile(pszHost, pszPlc, pl, true); });
}

long CDIVAdizore::CreateDirectory(const char *pszDirectoryName)
{
    if (pszDirectoryName == nullptr)
        return kInvalid;
    return RunService(*this, "CreateDirectory", kRefusalOrUnsupported,
                      [&](CPLCComBase *p, long *pl) { return p->CreateDirectory(pszDirectoryName, pl); });
}

long CDIVAdizore::RenameDirectory(const char *pszOldDirectory, const char *pszNewDirectory)
{
    if (pszOldDirectory == nullptr || pszNewDirectory == nullptr)
        return kInvalid;
    return RunService(*this, "RenameDirectory", kRefusalOrUnsupported, [&](CPLCComBase *p, long *pl) {
        return p->RenameDirectory(pszOldDirectory, pszNewDirectory, pl);
    });
}

long CDIVAdizore::DeleteDirectory(const char *pszDirectoryName)
{
    if (pszDirectoryName == nullptr)
        return kInvalid;
    return RunService(*this, "DeleteDirectory", kRefusalOrUnsupported,
                      [&](CPLCComBase *p, long *pl) { return p->DeleteDirectory(pszDirectoryName, pl); });
}

long CDIVAdizore::ReadDirectory(CDirInfo **ppdi, const char *pszBaseDir)
{
    if (ppdi == nullptr)
        return kInvalid;
    return RunService(*this, "ReadDirectory", kAnyRefusal,
                      [&](CPLCComBase *p, long *pl) { return p->ReadDirectory(ppdi, pszBaseDir, pl); });
}

long CDIVAdizore::RenameFile(const char *pszOldFile, const char *pszNewFile)
{
    if (pszOldFile == nullptr || pszNewFile == nullptr)
        return kInvalid;
    return RunService(*this, "RenameFile", kAnyRefusal,
                      [&](CPLCComBase *p, long *pl) { return p->FileRename(pszOldFile, pszNewFile, pl); });
}

long CDIVAdizore::DeleteFile(const char *pszFileName)
{
    if (pszFileName == nullptr)
        return kInvalid;
    return RunService(*this, "DeleteFile", kAnyRefusal,
                      [&](CPLCComBase *p, long *pl) { return p->FileDelete(pszFileName, pl); });
}

long CDIVAdizore::ReloadBootproject()
{
    return RunService(*this, "ReloadBootproject", kRefusalOrUnsupported,
                      [&](CPLCComBase *p, long *pl) { return p->BootprojectReload(pl); });
}

long CDIVAdizore::RegisterBootApplication(const char *pszApplication)
{
    return RunService(*this, "RegisterBootApplication", kRefusalOrUnsupported,
                      [&](CPLCComBase *p, long *pl) { return p->BootAppRegister(pszApplication, pl); });
}

long CDIVAdizore::ReloadBootApplication(const char *pszApplication)
{
    return RunService(*this, "ReloadBootApplication", kRefusalOrUnsupported,
                      [&](CPLCComBase *p, long *pl) { return p->BootAppReload(pszApplication, pl); });
}

long CDIVAdizore::CheckTarget(uint32_t ulTargetId, uint32_t ulHookId, uint32_t ulMagic)
{
    return RunService(*this, "CheckTarget", kCheckTarget, [&](CPLCComBase *p, long *pl) {
        return p->CheckTargetId(ulTargetId, ulHookId, ulMagic, pl);
    });
}

long CDIVAdizore::GetProjectInfo(ProjectInfoTag **ppPrjInfo)
{
    return RunService(*this, "GetProjectInfo", kCallOnlyUnsupported,
                      [&](CPLCComBase *p, long *) { return p->GetPrjInfo(ppPrjInfo); });
}

long CDIVAdizore::GetApplicationInfo(const char *pszApplication, ProjectInfoTag **ppPrjInfo,
                                     ApplicationInfoTag2 **ppAppInfo)
{
    return RunService(*this, "GetApplicationInfo", kGetApplicationInfo, [&](CPLCComBase *p, long *) {
        return p->GetAppInfo(pszApplication, ppPrjInfo, ppAppInfo);
    });
}

long CDIVAdizore::GetApplicationInfo(const char *pszApplication, ProjectInfoTag **ppPrjInfo,
                                     ApplicationInfoTag **ppAppInfo)
{
    /* The short record is the long one's prefix. */
    return GetApplicationInfo(pszApplication, ppPrjInfo, reinterpret_cast<ApplicationInfoTag2 **>(ppAppInfo));
}

long CDIVAdizore::SaveRetains(char *pszRetainFile, long lBufferLen, const char *pszApplication)
{
    return RunService(*this, "SaveRetains", kSaveRetains, [&](CPLCComBase *p, long *pl) {
        return p->RetainSave(pszRetainFile, lBufferLen, pszApplication, pl);
    });
}

long CDIVAdizore::RestoreRetains(char *pszRetainFile, long lBufferLen, const char *pszApplication)
{
    return RunService(*this, "RestoreRetains", kRestoreRetains, [&](CPLCComBase *p, long *pl) {
        return p->RetainRestore(pszRetainFile, lBufferLen, pszApplication, pl);
    });
}

long CDIVAdizore::BackupIECApplications(const char *pszBackupFilePath, CDIVAdizoreCallback *pBackupResultCallback,
                                        int bForceBackup, int bCreateTbf)
{
    if (pszBackupFilePath == nullptr || pBackupResultCallback != nullptr || bCreateTbf != 0)
        return kInvalid;
    return RunService(*this, "BackupIECApplications", kBackup, [&](CPLCComBase *p, long *pl) {
        *pl = 0;
        return p->ApplicationsBackup(pszBackupFilePath, bForceBackup, bCreateTbf, pl);
    });
}

long CDIVAdizore::RestoreIECApplications(const char *pszRestoreFilePath, CDIVAdizoreCallback *pRestoreResultCallback,
                                         int bStartBootprojects)
{
    if (pszRestoreFilePath == nullptr || pRestoreResultCallback != nullptr)
        return kInvalid;
    return RunService(*this, "RestoreIECApplications", kRestore, [&](CPLCComBase *p, long *pl) {
        *pl = 0;
        return p->ApplicationsRestore(pszRestoreFilePath, bStartBootprojects, pl);
    });
}

long CDIVAdizore::SendPlcEcho(uint32_t *pulSendDataLen, uint32_t *pulReceiveDataLen)
{
    AddLogEntry(kLogDebug, 0, "CDIVAdizore: ->SendPlcEcho(pulSendDataLen=0x%p, pulReceiveDataLen=0x%p)",
                static_cast<void *>(pulSendDataLen), static_cast<void *>(pulReceiveDataLen));
    const long r = RunService(*this, "SendPlcEcho", kSendPlcEcho, [&](CPLCComBase *p, long *pl) {
        return p->SendEcho(pulSendDataLen, pulReceiveDataLen, pl);
    });
    AddLogEntry(kLogDebug, 0, "CDIVAdizore: <-SendPlcEcho(Result=%ld)", r);
    return r;
}

long CDIVAdizore::GetDeviceInfo(DeviceInfoTag3 **ppDeviceInfo)
{
    if (ppDeviceInfo == nullptr)
        return kInvalid;
    *ppDeviceInfo = nullptr;
    const long lAccess = EnterOnlineAccessWithStateCheck(__atomic_load_n(&m_bConnectOnly, __ATOMIC_ACQUIRE));
    if (lAccess != RESULT_OK) {
        AddLogEntry(kLogDebug, 1, "CDIVAdizore: <-GetDeviceInfo(Result=%ld), EnterOnlineAccessWithStateCheck() failed",
                    lAccess);
        return lAccess;
    }
    const long lCall = m_pplccom->GetDevInfo(ppDeviceInfo);
    HandleOnlineResult(lCall);
    LeaveOnlineAccess();
    return TranslateOutcome(*this, kCallOnlyUnsupported, lCall, 0);
}

long CDIVAdizore::GetDeviceInfo(DeviceInfoTag2 **ppDeviceInfo)
{
    return GetDeviceInfo(reinterpret_cast<DeviceInfoTag3 **>(ppDeviceInfo));
}

long CDIVAdizore::GetDeviceInfo(DeviceInfoTag **ppDeviceInfo)
{
    return GetDeviceInfo(reinterpret_cast<DeviceInfoTag3 **>(ppDeviceInfo));
}

long CDIVAdizore::RenameDevice(const RTS_WCHAR *pwszNodeName)
{
    if (pwszNodeName == nullptr)
        return kInvalid;
    const long r = RunService(*this, "RenameDevice", kRenameDevice,
                              [&](CPLCComBase *p, long *) { return p->RenamePlc(pwszNodeName); });
    if (r != 0)
        AddLogEntry(kLogDebug, 1, "CDIVAdizore: <-RenameDevice(Result=%ld) failed", r);
    return r;
}

/* From any thread, as the time-out: the owner semaphore keeps the object. */
uint32_t CDIVAdizore::GetDeviceSessionId()
{
    SysSemEnter(m_hsemComOwner);
    const uint32_t ul = m_pplccom != nullptr ? m_pplccom->GetSessionId() : 0;
    SysSemLeave(m_hsemComOwner);
    return ul;
}
