/* The application services of V3 controllers (service group 2): application sessions, run
   state, reset, the application list, forced values, boot applications, file consistency and
   the project and application records. */
#include "PLCComBase3.h"

#include <CmpLog.h>

#include <algorithm>
#include <cstring>
#include <new>

namespace {

constexpr long kFailed = -1;
constexpr long kNotSupported = -2;
constexpr long kFileResult = -401;
constexpr long kAppLoginBusy = -515;
constexpr long kInvalidParameter = -517;
constexpr long kTooManyApplications = -518;
constexpr long kListRefused = -521;
constexpr long kListResult25 = -525;
constexpr long kAppRefused = -530;
constexpr long kForcedValues = -545;
constexpr long kInvalidCredentials = -548;

constexpr uint32_t kTopLevel = 0xFFFFFFFFu;
constexpr uint32_t kMaxApplications = 25;
constexpr uint32_t kTagError = 0xFF7F;

/* 0x301 and 0x302 are a controller without the service. */
long ErrorCodeResult(int16_t sCode)
{
    return sCode == 0x301 || sCode == 0x302 ? kNotSupported : kFailed;
}

/* The controller's error tag: a code other than 0 becomes *plResult. */
bool ReadErrorTag(const V3TagSpan &span, long *plResult)
{
    int16_t s = 0;
    if (!span.I16(0, &s))
        return false;
    if (s != 0)
        *plResult = ErrorCodeResult(s);
    return true;
}

/* *ppsz replaced by a copy of a text that ends inside its tag; false when it does not, or
   without memory (*ppsz then stays). */
bool TakeTextOfTag(const V3TagSpan &span, char **ppsz)
{
    const size_t n = strnlen(reinterpret_cast<const char *>(span.Data()), span.Size());
    if (n == span.Size())
        return false;
    char *psz = new (std::nothrow) char[n + 1];
    if (psz == nullptr)
        return false;
    std::memcpy(psz, span.Data(), n);
    psz[n] = '\0';
    delete[] *ppsz;
    *ppsz = psz;
    return true;
}

} // namespace

/* ---- application sessions ---- */

long CPLCComBase3::ApplicationLogin(const char *pszApplication, uint32_t *pulAppSessionId, RTS_GUID *pCodeGuid,
                                    RTS_GUID *pDataGuid)
{
    if (pszApplication == nullptr || pulAppSessionId == nullptr)
        return kInvalidParameter;
    BINTAGWRITER writer;
    if (!BeginService(&writer, 2, 1))
        return kFailed;
    WriteString(&writer, 1, pszApplication, 2);
    FinishService(&writer);
    if (Exchange() != 0 || !ReplyIs(2, 1))
        return kFailed;
    long result = kFailed;
    const long lWalk = ForEachReplyTag([&](uint32_t ulParent, uint32_t ulTag, const V3TagSpan &span) {
        int16_t s = 0;
        if (ulParent == 129 && ulTag == 16) {
            if (!span.I16(0, &s))
                return false;
            if (s == 0) {
                /* Session id and both GUIDs, or nothing is taken. */
                const uint8_t *pbyGuids = nullptr;
                uint32_t ulSession = 0;
                if (!span.U32(2, &ulSession) || !span.Bytes(6, 32, &pbyGuids))
                    return false;
                *pulAppSessionId = ulSession;
                if (pCodeGuid != nullptr)
                    std::memcpy(pCodeGuid, pbyGuids, sizeof(RTS_GUID));
                if (pDataGuid != nullptr)
                    std::memcpy(pDataGuid, pbyGuids + 16, sizeof(RTS_GUID));
                result = 0;
            } else {
                result = s == 0x500 || s == 0x501 ? kAppLoginBusy : kAppRefused;
            }
        } else if (ulParent == 129 && ulTag == kTagError) {
            if (!span.I16(0, &s))
                return false;
            if (s != 0)
                result = kAppRefused;
        } else if ((ulParent == 130 || ulParent == 0xFF82) && ulTag == 32) {
            if (!span.I16(0, &s))
                return false;
            if (s == 20 || s == 25)
                result = kInvalidCredentials;
            else if (s != 0)
                result = kAppRefused;
        }
        return true;
    });
    return lWalk != 0 ? RefuseReply("ApplicationLogin", kTopLevel) : result;
}

long CPLCComBase3::ApplicationLogout(uint32_t ulAppSessionId)
{
    BINTAGWRITER writer;
    if (!BeginService(&writer, 2, 2))
        return kFailed;
    WriteU32(&writer, 0, ulAppSessionId);
    FinishService(&writer);
    /* A logout that was not confirmed is no success. */
    if (Exchange() != 0 || !ReplyIs(2, 2))
        return kFailed;
    long result = 0;
    const long lWalk = ForEachReplyTag([&](uint32_t ulParent, uint32_t ulTag, const V3TagSpan &span) {
        int16_t s = 0;
        if (ulParent == kTopLevel && ulTag == 1) {
            if (!span.I16(0, &s))
                return false;
            if (s != 0)
                result = kFailed;
        }
        return true;
    });
    return lWalk != 0 ? RefuseReply("ApplicationLogout", kTopLevel) : result;
}

/* ---- run state and reset ---- */

void CPLCComBase3::WriteApplicationSession(BINTAGWRITER *pWriter, uint32_t ulSession)
{
    BTagWriterStartTag(pWriter, 129, BTAG_ALIGNMENT{4, 0}, 0);
    WriteU32(pWriter, 17, ulSession);
    BTagWriterEndTag(pWriter, 129);
}

bool CPLCComBase3::SessionExchange(uint16_t usService, uint32_t ulSession)
{
    BINTAGWRITER writer;
    if (!BeginService(&writer, 2, usService))
        return false;
    WriteApplicationSession(&writer, ulSession);
    FinishService(&writer);
    return Exchange() == 0 && ReplyIs(2, usService);
}

long CPLCComBase3::SetApplicationStatus(PLC_STATUS AppStatus, const char *pszApplication)
{
    AddLogEntry(LOG_COM, 0, "CPLCComBase3: ->SetApplicationStatus(): AppStatus=%d, pszApplication=%p",
                static_cast<int>(AppStatus), static_cast<const void *>(pszApplication));
    long result;
    if (AppStatus != PLC_STATE_RUNNNING && AppStatus != PLC_STATE_STOP) {
        result = kInvalidParameter;
    } else if (pszApplication == nullptr || pszApplication[0] == '\0') {
        result = SetPlcStatus(AppStatus);
    } else {
        uint32_t ulSession = 0;
        result = ApplicationLogin(pszApplication, &ulSession, nullptr, nullptr);
        if (result == 0) {
            const uint16_t usService = AppStatus == PLC_STATE_RUNNNING ? 16 : 17;
            result = kFailed;
            if (SessionExchange(usService, ulSession)) {
                result = 0;
                if (ForEachReplyTag([&](uint32_t ulParent, uint32_t ulTag, const V3TagSpan &span) {
                        int16_t s = 0;
                        if (ulParent == kTopLevel && (ulTag == 0 || ulTag == 117)) {
                            if (!span.I16(0, &s))
                                return false;
                            if (s != 0)
                                result = kFailed;
                        }
                        return true;
                    }) != 0)
                    result = RefuseReply("SetApplicationStatus", kTopLevel);
            }
            ApplicationLogout(ulSession);
        }
    }
    if (result != 0)
        AddLogEntry(LOG_COM, 1, "CPLCComBase3: <-SetApplicationStatus() failed, lResult=%ld", result);
    else
        AddLogEntry(LOG_COM, 0, "CPLCComBase3: <-SetApplicationStatus() successful");
    return result;
}

long CPLCComBase3::ResetApplication(RESET_OPTION ResetCommand, const char *pszApplication)
{
    AddLogEntry(LOG_COM, 0, "CPLCComBase3: ->ResetApplication(): ResetCommand=%d, pszApplication=%p",
                static_cast<int>(ResetCommand), static_cast<const void *>(pszApplication));
    long result;
    if (pszApplication == nullptr || pszApplication[0] == '\0') {
        result = ResetPlc(ResetCommand);
    } else {
        uint32_t ulSession = 0;
        result = ApplicationLogin(pszApplication, &ulSession, nullptr, nullptr);
        if (result == 0) {
            result = kFailed;  // until the controller confirms
            BINTAGWRITER writer;
            if (BeginService(&writer, 2, 18)) {
                BTagWriterStartTag(&writer, 129, BTAG_ALIGNMENT{4, 0}, 0);
                const uint16_t usOption = Swap(static_cast<uint16_t>(ResetCommand));
                BTagWriteSingleTag(&writer, 16, BTAG_ALIGNMENT{4, 2}, 1, &usOption, sizeof(usOption));
                WriteU32(&writer, 17, ulSession);
                BTagWriterEndTag(&writer, 129);
                FinishService(&writer);
                if (Exchange() == 0 && ReplyIs(2, 18)) {
                    if (ForEachReplyTag([&](uint32_t ulParent, uint32_t ulTag, const V3TagSpan &span) {
                            int16_t s = 0;
                            if (ulParent == kTopLevel && (ulTag == 0 || ulTag == 1)) {
                                if (!span.I16(0, &s))
                                    return false;
                                if (s == 0)
                                    result = 0;
                            }
                            return true;
                        }) != 0)
                        result = RefuseReply("ResetApplication", kTopLevel);
                }
            }
            ApplicationLogout(ulSession);
        }
    }
    if (result != 0)
        AddLogEntry(LOG_COM, 1, "CPLCComBase3: <-ResetApplication() failed, lResult=%ld", result);
    else
        AddLogEntry(LOG_COM, 0, "CPLCComBase3: <-ResetApplication() successful");
    return result;
}

long CPLCComBase3::GetApplicationStatus(PLC_STATUS *pAppStatus, const char *pszApplication)
{
    AddLogEntry(LOG_COM, 0, "CPLCComBase3: ->GetApplicationStatus(): pAppStatus=%p, pszApplication=%p",
                static_cast<void *>(pAppStatus), static_cast<const void *>(pszApplication));
    long result;
    if (pAppStatus == nullptr) {
        result = kInvalidParameter;
    } else if (pszApplication == nullptr) {
        result = GetPlcStatus(pAppStatus);
    } else {
        uint32_t ulSession = 0;
        result = ApplicationLogin(pszApplication, &ulSession, nullptr, nullptr);
        if (result == 0) {
            result = kFailed;
            if (SessionExchange(20, ulSession)) {
                result = 0;
                if (ForEachReplyTag([&](uint32_t ulParent, uint32_t ulTag, const V3TagSpan &span) {
                        int16_t s = 0;
                        if (ulParent == 130 && ulTag == 19) {
                            uint32_t ulState = 0;
                            if (!span.I16(0, &s) || !span.U32(2, &ulState))
                                return false;
                            if (s != 0)
                                result = kFailed;
                            *pAppStatus = ulState == 1   ? PLC_STATE_RUNNNING
                                          : ulState == 2 ? PLC_STATE_STOP
                                          : ulState == 3 ? PLC_STATE_STOP_ON_BP
                                                         : PLC_STATE_UNKNOWN;
                        } else if (ulParent == kTopLevel && ulTag == kTagError) {
                            if (!ReadErrorTag(span, &result))
                                return false;
                        } else if (ulParent == kTopLevel && ulTag == 117) {
                            if (!span.I16(0, &s))
                                return false;
                            if (s != 0)
                                result = kFailed;
                        }
                        return true;
                    }) != 0)
                    result = RefuseReply("GetApplicationStatus", kTopLevel);
            }
            ApplicationLogout(ulSession);
        }
    }
    if (result != 0)
        AddLogEntry(LOG_COM, 1, "CPLCComBase3: <-GetApplicationStatus() failed, lResult=%ld", result);
    else
        AddLogEntry(LOG_COM, 0, "CPLCComBase3: <-GetApplicationStatus() successful");
    return result;
}

/* ---- the application list ---- */

long CPLCComBase3::GetApplicationList(char ***pppszApplications, uint32_t *pulNumOfApplications)
{
    AddLogEntry(LOG_COM, 0, "CPLCComBase3: ->GetApplicationList(): pppszApplications=%p, pulNumOfApplications=%p",
                static_cast<void *>(pppszApplications), static_cast<void *>(pulNumOfApplications));
    if (pulNumOfApplications == nullptr) {
        AddLogEntry(LOG_COM, 1, "CPLCComBase3: <-GetApplicationList() failed, lResult=%ld", kInvalidParameter);
        return kInvalidParameter;
    }
    const bool bNames = pppszApplications != nullptr;
    if (bNames) {
        if (m_ppApplications != nullptr) {
            for (uint32_t i = 0; i < m_ulNumOfApplications; i++) {
                delete[] m_ppApplications[i];
                m_ppApplications[i] = nullptr;
            }
        } else {
            m_ppApplications = new (std::nothrow) char *[kMaxApplications]();
        }
        m_ulNumOfApplications = 0;
    }
    long result = kFailed;
    uint32_t ulTotal = 0;
    BINTAGWRITER writer;
    if (BeginService(&writer, 2, 24)) {
        const uint32_t aul[2] = {Swap(0u), Swap(kMaxApplications)};
        BTagWriteSingleTag(&writer, 1, BTAG_ALIGNMENT{4, 0}, 1, aul, sizeof(aul));
        FinishService(&writer);
        if (Exchange() == 0 && ReplyIs(2, 24)) {
            if (ForEachReplyTag([&](uint32_t ulParent, uint32_t ulTag, const V3TagSpan &span) {
                    int16_t s = 0;
                    if (ulParent == 129 && ulTag == 1) {
                        if (!span.I16(0, &s))
                            return false;
                        if (result == kFailed)
                            result = s == 0 ? 0 : s == 0x303 ? kListRefused : kFailed;
                    } else if (ulParent == 129 && ulTag == 3) {
                        /* An empty name is not an application: run state and reset take one
                           for all applications, and would come back here for it. */
                        if (strnlen(reinterpret_cast<const char *>(span.Data()), span.Size()) == 0)
                            return true;
                        ulTotal++;
                        if (bNames && m_ppApplications != nullptr) {
                            if (m_ulNumOfApplications < kMaxApplications) {
                                char *psz = new (std::nothrow) char[span.Size() + 1];
                                if (psz != nullptr) {
                                    std::memcpy(psz, span.Data(), span.Size());
                                    psz[span.Size()] = '\0';
                                    m_ppApplications[m_ulNumOfApplications++] = psz;
                                }
                            } else {
                                result = kTooManyApplications;
                            }
                        }
                    } else if (ulParent == kTopLevel && ulTag == kTagError) {
                        if (!ReadErrorTag(span, &result))
                            return false;
                    } else if (ulParent == kTopLevel && ulTag == 1) {
                        if (!span.I16(0, &s))
                            return false;
                        if (s != 0)
                            result = s == 25 ? kListResult25 : kFailed;
                    }
                    return true;
                }) != 0)
                result = RefuseReply("GetApplicationList", kTopLevel);
        }
    }
    if (bNames) {
        *pppszApplications = m_ppApplications;
        *pulNumOfApplications = m_ulNumOfApplications;
    } else {
        *pulNumOfApplications = ulTotal;
    }
    if (result != 0)
        AddLogEntry(LOG_COM, 1, "CPLCComBase3: <-GetApplicationList() failed, lResult=%ld", result);
    else
        AddLogEntry(LOG_COM, 0, "CPLCComBase3: <-GetApplicationList() successful");
    return result;
}

/* ---- forced values, boot applications, file consistency ---- */

long CPLCComBase3::CheckForces(const char *pszApplication)
{
    if (pszApplication == nullptr)
        return kInvalidParameter;
    AddLogEntry(LOG_COM, 0, "CPLCComBase3: ->CheckForces(): pszApplication=%s", pszApplication);
    uint32_t ulSession = 0;
    RTS_GUID dataGuid;
    std::memset(&dataGuid, 0, sizeof(dataGuid));
    long result = ApplicationLogin(pszApplication, &ulSession, nullptr, &dataGuid);
    if (result == 0) {
        result = kFailed;  // an unanswered check is no all-clear
        BINTAGWRITER writer;
        if (BeginService(&writer, 2, 33)) {
            BTagWriterStartTag(&writer, 129, BTAG_ALIGNMENT{4, 0}, 0);
            uint8_t abyContent[24];
            const uint32_t ulSessionOut = Swap(ulSession);
            std::memcpy(abyContent, &ulSessionOut, 4);
            std::memcpy(abyContent + 4, &dataGuid, 16);
            std::memset(abyContent + 20, 0, 4);
            BTagWriteSingleTag(&writer, 17, BTAG_ALIGNMENT{4, 0}, 1, abyContent, sizeof(abyContent));
            BTagWriterEndTag(&writer, 129);
            FinishService(&writer);
            if (Exchange() == 0 && ReplyIs(2, 33)) {
                result = 0;
                if (ForEachReplyTag([&](uint32_t ulParent, uint32_t ulTag, const V3TagSpan &span) {
                        if (ulParent != 129 || result != 0)
                            return true;
                        if (ulTag != 1) {
                            result = kForcedValues;
                            return true;
                        }
                        int16_t s = 0;
                        if (!span.I16(0, &s))
                            return false;
                        if (s == 0x503)
                            result = kAppRefused;
                        else if (s == 0 || s == 0x303)
                            result = kForcedValues;
                        return true;
                    }) != 0)
                    result = RefuseReply("CheckForces", kTopLevel);
            }
        }
        ApplicationLogout(ulSession);
    }
    if (result != 0)
        AddLogEntry(LOG_COM, 1, "CPLCComBase3: <-CheckForces() failed, return value: %ld", result);
    else
        AddLogEntry(LOG_COM, 0, "CPLCComBase3: <-CheckForces() successful");
    return result;
}

void CPLCComBase3::WriteApplicationName(BINTAGWRITER *pWriter, const char *pszApplication)
{
    BTagWriterStartTag(pWriter, 129, BTAG_ALIGNMENT{4, 0}, 0);
    WriteString(pWriter, 16, pszApplication, 2);
    BTagWriterEndTag(pWriter, 129);
}

long CPLCComBase3::BootAppService(uint16_t usService, const char *pszApplication, const char *pszOperation,
                                  long *plController)
{
    long result = kFailed;
    *plController = kFailed;
    BINTAGWRITER writer;
    if (BeginService(&writer, 2, usService)) {
        if (pszApplication != nullptr)
            WriteApplicationName(&writer, pszApplication);
        FinishService(&writer);
        if (Exchange() == 0) {
            result = 0;
            if (ReplyIs(2, usService) &&
                ForEachReplyTag([&](uint32_t ulParent, uint32_t ulTag, const V3TagSpan &span) {
                    int16_t s = 0;
                    if (ulParent == kTopLevel && ulTag == 1) {
                        if (!span.I16(0, &s))
                            return false;
                        *plController = s == 0 ? 0 : kFailed;
                    }
                    return true;
                }) != 0)
                *plController = RefuseReply(pszOperation, kTopLevel);
        }
    }
    return result;
}

long CPLCComBase3::BootAppReload(const char *pszApplication, long *plResult)
{
    AddLogEntry(LOG_COM, 0, "CPLCComBase3: ->BootAppReload(): pszApplication=%p",
                static_cast<const void *>(pszApplication));
    long lController = kFailed;
    const long result = BootAppService(38, pszApplication, "BootAppReload", &lController);
    if (plResult != nullptr)
        *plResult = lController;
    if (result != 0 || lController != 0)
        AddLogEntry(LOG_COM, 1, "CPLCComBase3: <-BootAppReload() failed, return value: %ld, lResult=%ld", result,
                    lController);
    else
        AddLogEntry(LOG_COM, 0, "CPLCComBase3: <-BootAppReload() successful");
    return result;
}

long CPLCComBase3::BootAppRegister(const char *pszApplication, long *plResult)
{
    AddLogEntry(LOG_COM, 0, "CPLCComBase3: ->BootAppRegister(): pszApplication=%p",
                static_cast<const void *>(pszApplication));
    long result = kFailed, lController = kFailed;
    if (pszApplication == nullptr) {
        result = 0;
        lController = kInvalidParameter;
    } else {
        result = BootAppService(39, pszApplication, "BootAppRegister", &lController);
    }
    if (plResult != nullptr)
        *plResult = lController;
    if (result != 0 || lController != 0)
        AddLogEntry(LOG_COM, 1, "CPLCComBase3: <-BootAppRegister() failed, return value: %ld, lResult=%ld", result,
                    lController);
    else
        AddLogEntry(LOG_COM, 0, "CPLCComBase3: <-BootAppRegister() successful");
    return result;
}

long CPLCComBase3::CheckAppFileConsistency(long *plResult, const char *pszApplication, long *plBootProjectResult,
                                           long *plArchiveResult)
{
    AddLogEntry(LOG_COM, 0,
                "CPLCComBase3: ->CheckAppFileConsistency(): plResult=%p, pszApplication=%p, plBootProjectResult=%p, "
                "plArchiveResult=%p",
                static_cast<void *>(plResult), static_cast<const void *>(pszApplication),
                static_cast<void *>(plBootProjectResult), static_cast<void *>(plArchiveResult));
    long lOnline = kFailed, lController = kFailed, lBoot = kFailed, lArchive = kFailed;
    if (pszApplication == nullptr || plResult == nullptr ||
        (plBootProjectResult == nullptr && plArchiveResult == nullptr)) {
        lOnline = kInvalidParameter;
    } else {
        uint32_t ulSession = 0;
        lController = ApplicationLogin(pszApplication, &ulSession, nullptr, nullptr);
        if (lController != 0) {
            lOnline = lController == kFailed ? kFailed : 0;
        } else {
            BINTAGWRITER writer;
            if (BeginService(&writer, 2, 40)) {
                WriteU32(&writer, 0, ulSession);
                FinishService(&writer);
                if (Exchange() == 0) {
                    lOnline = 0;
                    const auto fileResult = [](int16_t s) { return s == 0 ? 0L : s == 12 ? kNotSupported : kFileResult; };
                    if (ReplyIs(2, 40) &&
                        ForEachReplyTag([&](uint32_t ulParent, uint32_t ulTag, const V3TagSpan &span) {
                            int16_t s = 0, sArchive = 0;
                            if (ulParent == kTopLevel && ulTag == 1) {
                                if (!span.I16(0, &s))
                                    return false;
                                if (s != 0)
                                    lController = kAppRefused;
                            } else if (ulParent == kTopLevel && ulTag == 2) {
                                if (!span.I16(0, &s) || !span.I16(2, &sArchive))
                                    return false;
                                lBoot = fileResult(s);
                                lArchive = fileResult(sArchive);
                            }
                            return true;
                        }) != 0)
                        lController = RefuseReply("CheckAppFileConsistency", kTopLevel);
                }
            }
            ApplicationLogout(ulSession);
        }
    }
    if (plBootProjectResult != nullptr)
        *plBootProjectResult = lBoot;
    if (plArchiveResult != nullptr)
        *plArchiveResult = lArchive;
    if (plResult != nullptr)
        *plResult = lController;
    if (lOnline != 0 || lController != 0)
        AddLogEntry(LOG_COM, 1, "CPLCComBase3: <-CheckAppFileConsistency() failed, lResult=%ld, lOnlineResult=%ld",
                    lController, lOnline);
    else
        AddLogEntry(LOG_COM, 0, "CPLCComBase3: <-CheckAppFileConsistency() successful");
    return lOnline;
}

/* ---- project and application records ---- */

long CPLCComBase3::GetPrjInfo(ProjectInfoTag **ppPrjInfo)
{
    return GetPrjInfo3(nullptr, ppPrjInfo);
}

long CPLCComBase3::GetPrjInfo3(const char *pszApplication, ProjectInfoTag **ppPrjInfo)
{
    AddLogEntry(LOG_COM, 0, "CPLCComBase3: ->GetPrjInfo3(): ppPrjInfo=%p", static_cast<void *>(ppPrjInfo));
    if (ppPrjInfo == nullptr) {
        AddLogEntry(LOG_COM, 1, "CPLCComBase3: <-GetPrjInfo3() failed, lResult=%ld", kInvalidParameter);
        return kInvalidParameter;
    }
    DeletePrjInfo();
    m_pPrjInfo = new (std::nothrow) ProjectInfoTag();
    long result = kFailed;
    BINTAGWRITER writer;
    if (m_pPrjInfo != nullptr && BeginService(&writer, 2, 49)) {
        if (pszApplication != nullptr) {
            WriteApplicationName(&writer, pszApplication);
        }
        FinishService(&writer);
        if (Exchange() == 0 && ReplyIs(2, 49)) {
            if (ForEachReplyTag([&](uint32_t ulParent, uint32_t ulTag, const V3TagSpan &span) {
                    int16_t s = 0;
                    if (ulParent == 136 && m_pPrjInfo != nullptr) {
                        char **ppsz = ulTag == 1   ? &m_pPrjInfo->pszProject
                                      : ulTag == 7 ? &m_pPrjInfo->pszTitle
                                      : ulTag == 2 ? &m_pPrjInfo->pszVersion
                                      : ulTag == 4 ? &m_pPrjInfo->pszAuthor
                                      : ulTag == 5 ? &m_pPrjInfo->pszDescription
                                                   : nullptr;
                        if (ppsz != nullptr) {
                            if (!TakeTextOfTag(span, ppsz))
                                return false;
                            result = 0;
                        } else if (ulTag == kTagError) {
                            if (!span.I16(0, &s))
                                return false;
                            if (s != 0) {
                                DeletePrjInfo();
                                result = 0;
                            }
                        }
                    } else if (ulParent == kTopLevel && ulTag == kTagError) {
                        if (!ReadErrorTag(span, &result))
                            return false;
                    }
                    return true;
                }) != 0)
                result = RefuseReply("GetPrjInfo3", kTopLevel);
        }
    }
    *ppPrjInfo = result == 0 ? m_pPrjInfo : nullptr;
    if (result != 0)
        AddLogEntry(LOG_COM, 1, "CPLCComBase3: <-GetPrjInfo3() failed, lResult=%ld", result);
    else
        AddLogEntry(LOG_COM, 0, "CPLCComBase3: <-GetPrjInfo3() successful");
    return result;
}

long CPLCComBase3::GetAppInfo(const char *pszApplication, ProjectInfoTag **ppPrjInfo, ApplicationInfoTag2 **ppAppInfo)
{
    AddLogEntry(LOG_COM, 0, "CPLCComBase3: ->GetAppInfo(): pszApplication=%p, ppPrjInfo=%p, ppAppInfo=%p",
                static_cast<const void *>(pszApplication), static_cast<void *>(ppPrjInfo),
                static_cast<void *>(ppAppInfo));
    long result = 0;
    if (pszApplication == nullptr || (ppPrjInfo == nullptr && ppAppInfo == nullptr))
        result = kInvalidParameter;
    if (result == 0 && ppPrjInfo != nullptr)
        result = GetPrjInfo3(pszApplication, ppPrjInfo);
    if (ppAppInfo != nullptr && result == 0) {
        DeleteAppInfo();
        m_pAppInfo = new (std::nothrow) ApplicationInfoTag2();
        result = kFailed;
        bool bGuids = false;
        BINTAGWRITER writer;
        if (m_pAppInfo != nullptr && BeginService(&writer, 2, 41)) {
            WriteApplicationName(&writer, pszApplication);
            FinishService(&writer);
            if (Exchange() == 0 && ReplyIs(2, 41)) {
                if (ForEachReplyTag([&](uint32_t ulParent, uint32_t ulTag, const V3TagSpan &span) {
                        int16_t s = 0;
                        if (ulParent == 135 && m_pAppInfo != nullptr) {
                            char **ppsz = ulTag == 1   ? &m_pAppInfo->pszProject
                                          : ulTag == 2 ? &m_pAppInfo->pszVersion
                                          : ulTag == 4 ? &m_pAppInfo->pszAuthor
                                          : ulTag == 5 ? &m_pAppInfo->pszDescription
                                          : ulTag == 6 ? &m_pAppInfo->pszProfile
                                                       : nullptr;
                            if (ppsz != nullptr) {
                                if (!TakeTextOfTag(span, ppsz))
                                    return false;
                                result = 0;
                            } else if (ulTag == 3) {
                                if (!span.U32(0, &m_pAppInfo->ulLastChanges))
                                    return false;
                                result = 0;
                            } else if (ulTag == 9) {
                                const uint8_t *pby = nullptr;
                                if (!span.Bytes(0, 32, &pby))
                                    return false;
                                std::memcpy(&m_pAppInfo->CodeGuid, pby, 16);
                                std::memcpy(&m_pAppInfo->DataGuid, pby + 16, 16);
                                bGuids = true;
                                result = 0;
                            } else if (ulTag == kTagError) {
                                if (!span.I16(0, &s))
                                    return false;
                                if (s != 0) {
                                    DeleteAppInfo();
                                    result = 0;
                                }
                            }
                        } else if (ulParent == kTopLevel && ulTag == kTagError) {
                            if (!ReadErrorTag(span, &result))
                                return false;
                        }
                        return true;
                    }) != 0)
                    result = RefuseReply("GetAppInfo", kTopLevel);
            }
        }
        if (m_pAppInfo != nullptr && !bGuids && result == 0) {
            /* Older controllers give the GUIDs only at an application login. */
            uint32_t ulSession = 0;
            result = ApplicationLogin(pszApplication, &ulSession, &m_pAppInfo->CodeGuid, &m_pAppInfo->DataGuid);
            if (result == 0)
                result = ApplicationLogout(ulSession);
        }
        *ppAppInfo = result == 0 ? m_pAppInfo : nullptr;
    }
    if (result != 0)
        AddLogEntry(LOG_COM, 1, "CPLCComBase3: <-GetAppInfo() failed, lResult=%ld", result);
    else
        AddLogEntry(LOG_COM, 0, "CPLCComBase3: <-GetAppInfo() successful");
    return result;
}
