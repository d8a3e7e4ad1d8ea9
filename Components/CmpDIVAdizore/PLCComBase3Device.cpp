/* The device services of V3 controllers: the controller's run state and reset over its
   applications, the operation mode, the reset to the delivery state with its configuration,
   and the rename with its fallback through the settings service. */
#include "PLCComBase3.h"

#include <CmpLog.h>

#include <cstring>
#include <new>
#include <string>
#include <vector>

namespace {

constexpr long kFailed = -1;
constexpr long kNotSupported = -2;
constexpr long kNoApplication = -515;
constexpr long kInvalidParameter = -517;
constexpr long kRefused = -530;
constexpr long kNotAscii = -531;
constexpr long kNameTooLong = -532;
constexpr long kNotAllRunning = -534;
constexpr long kModeForbids = -535;
constexpr long kBootProjectInconsistent = -537;
constexpr long kModeAnswer39 = -544;
constexpr long kForcedValues = -545;

constexpr uint32_t kTopLevel = 0xFFFFFFFFu;
constexpr uint32_t kTagError = 0xFF7F;
constexpr uint32_t kMaxDescriptions = 33;
constexpr size_t kMaxNodeName = 49;
/* Controllers from 3.5.12.0 on can reset their user management to the delivery state. */
constexpr uint32_t kResetConfigVersion = 0x03050BFF;

bool IsSymbolApplication(const char *pszName)
{
    const char *pszDot = std::strrchr(pszName, '.');
    return pszDot != nullptr && std::strcmp(pszDot + 1, "__Symbols") == 0;
}

void FreeDescriptions(char **&ppsz, uint32_t &ulCount)
{
    if (ppsz != nullptr) {
        for (uint32_t i = 0; i < kMaxDescriptions; i++)
            delete[] ppsz[i];
    }
    delete[] ppsz;
    ppsz = nullptr;
    ulCount = 0;
}

} // namespace

/* ---- run state and reset over the applications ---- */

long CPLCComBase3::CopyApplicationNames(std::vector<std::string> *pNames, bool bSkipSymbolApps, uint32_t *pulListed)
{
    /* Copied: a call made for one name may fetch the list again, which replaces it. */
    char **ppszApps = nullptr;
    uint32_t ulApps = 0;
    const long result = GetApplicationList(&ppszApps, &ulApps);
    pNames->clear();
    if (pulListed != nullptr)
        *pulListed = result == 0 ? ulApps : 0;
    if (result == 0)
        for (uint32_t i = 0; i < ulApps; i++)
            if (ppszApps[i] != nullptr && !(bSkipSymbolApps && IsSymbolApplication(ppszApps[i])))
                pNames->emplace_back(ppszApps[i]);
    return result;
}

long CPLCComBase3::GetPlcStatus(PLC_STATUS *pPlcStatus)
{
    AddLogEntry(LOG_COM, 0, "CPLCComBase3: ->GetPlcStatus(): pPlcStatus=%p", static_cast<void *>(pPlcStatus));
    long result = 0;
    if (pPlcStatus == nullptr) {
        result = kInvalidParameter;
    } else {
        PLC_STATUS state = PLC_STATE_UNKNOWN;
        bool bFirst = true;
        std::vector<std::string> names;
        result = CopyApplicationNames(&names, true, nullptr);
        if (result == 0) {
            for (const std::string &name : names) {
                PLC_STATUS appState = PLC_STATE_UNKNOWN;
                const long lApp = GetApplicationStatus(&appState, name.c_str());
                if (lApp != 0) {
                    if (result == 0)
                        result = lApp;
                    state = PLC_STATE_UNKNOWN;
                    bFirst = false;
                } else if (bFirst) {
                    state = appState;
                    bFirst = false;
                } else if (appState != state) {
                    state = PLC_STATE_UNKNOWN;
                }
            }
        }
        *pPlcStatus = state;
    }
    if (result != 0)
        AddLogEntry(LOG_COM, 1, "CPLCComBase3: <-GetPlcStatus() failed, lResult=%ld", result);
    else
        AddLogEntry(LOG_COM, 0, "CPLCComBase3: <-GetPlcStatus() successful");
    return result;
}

long CPLCComBase3::SetPlcStatus(PLC_STATUS PlcStatus)
{
    AddLogEntry(LOG_COM, 0, "CPLCComBase3: ->SetPlcStatus(): PlcStatus=%d", static_cast<int>(PlcStatus));
    std::vector<std::string> names;
    long result = CopyApplicationNames(&names, true, nullptr);
    if (result == 0) {
        for (const std::string &name : names) {
            const long lApp = SetApplicationStatus(PlcStatus, name.c_str());
            if (lApp != 0 && result == 0)
                result = lApp;
        }
    }
    if (result != 0)
        AddLogEntry(LOG_COM, 1, "CPLCComBase3: <-SetPlcStatus() failed, lResult=%ld", result);
    else
        AddLogEntry(LOG_COM, 0, "CPLCComBase3: <-SetPlcStatus() successful");
    return result;
}

long CPLCComBase3::ResetPlc(RESET_OPTION ResetCommand)
{
    AddLogEntry(LOG_COM, 0, "CPLCComBase3: ->ResetPlc(): ResetCommand=%d", static_cast<int>(ResetCommand));
    char **ppszApps = nullptr;
    uint32_t ulApps = 0;
    long result = 0;
    if (ResetCommand == PLC_RESET_ORIGIN) {
        /* Each origin reset removes its application; a list that does not shrink would turn
           forever, so the rounds are bounded by the starting count and the first name must
           change. */
        uint32_t ulRounds = 0, ulStart = 0;
        std::string previous;
        for (;;) {
            result = GetApplicationList(&ppszApps, &ulApps);
            if (result != 0 || ulApps == 0 || ppszApps[0] == nullptr)
                break;
            if (ulRounds == 0) {
                ulStart = ulApps;
            } else if (previous == ppszApps[0] || ulRounds >= ulStart) {
                AddLogEntry(LOG_ERROR, 1, "CPLCComBase3: ResetPlc() the application <%s> survived its origin reset",
                            ppszApps[0]);
                result = kFailed;
                break;
            }
            previous = ppszApps[0];
            ulRounds++;
            result = ResetApplication(ResetCommand, previous.c_str());
            if (result != 0)
                break;
        }
    } else {
        std::vector<std::string> names;
        result = CopyApplicationNames(&names, false, nullptr);
        if (result == 0) {
            for (const std::string &name : names) {
                const long lApp = ResetApplication(ResetCommand, name.c_str());
                if (lApp != 0 && result == 0)
                    result = lApp;
            }
        }
    }
    if (result != 0)
        AddLogEntry(LOG_COM, 1, "CPLCComBase3: <-ResetPlc() failed, lResult=%ld", result);
    else
        AddLogEntry(LOG_COM, 0, "CPLCComBase3: <-ResetPlc() successful");
    return result;
}

/* ---- operation mode ---- */

long CPLCComBase3::GetDeviceOpMode(DEVICE_OPERATION_MODE *pOpMode)
{
    AddLogEntry(LOG_COM, 0, "CPLCComBase3: ->GetDeviceOpMode(): pOpMode=%p", static_cast<void *>(pOpMode));
    if (pOpMode == nullptr)
        return kInvalidParameter;
    *pOpMode = DEVICE_OPMODE_UNKNOWN;
    long result = kFailed;
    BINTAGWRITER writer;
    if (BeginService(&writer, 1, 7)) {
        FinishService(&writer);
        if (Exchange() == 0 && ReplyIs(1, 7)) {
            if (ForEachReplyTag([&](uint32_t ulParent, uint32_t ulTag, const V3TagSpan &span) {
                    if (ulParent != kTopLevel)
                        return true;
                    if (ulTag == 84) {
                        uint32_t ulMode = 0;
                        if (!span.U32(0, &ulMode))
                            return false;
                        if (ulMode >= 1 && ulMode <= 3) {
                            *pOpMode = static_cast<DEVICE_OPERATION_MODE>(ulMode);
                            result = 0;
                        } else {
                            result = kRefused;
                        }
                    } else if (ulTag == kTagError) {
                        int16_t s = 0;
                        if (!span.I16(0, &s))
                            return false;
                        if (s == 770)
                            result = kNotSupported;
                    }
                    return true;
                }) != 0)
                result = RefuseReply("GetDeviceOpMode", kTopLevel);
        }
    }
    if (result != 0)
        AddLogEntry(LOG_COM, 1, "CPLCComBase3: <-GetDeviceOpMode() failed, return value: %ld, OpMode=%d", result,
                    static_cast<int>(*pOpMode));
    else
        AddLogEntry(LOG_COM, 0, "CPLCComBase3: <-GetDeviceOpMode() successful");
    return result;
}

long CPLCComBase3::SetDeviceOpMode(DEVICE_OPERATION_MODE OpMode, long *plResult)
{
    AddLogEntry(LOG_COM, 0, "CPLCComBase3: ->SetDeviceOpMode(): OpMode=%d, plResult=%p", static_cast<int>(OpMode),
                static_cast<void *>(plResult));
    if (plResult == nullptr)
        return kInvalidParameter;
    long lAnswer = kFailed;
    DEVICE_OPERATION_MODE current = DEVICE_OPMODE_UNKNOWN;
    long lOnline = GetDeviceOpMode(&current);
    if (lOnline == 0) {
        lAnswer = 0;
        if (current != OpMode && (OpMode == DEVICE_OPMODE_OPERATIONAL || OpMode == DEVICE_OPMODE_LOCKED) &&
            current != DEVICE_OPMODE_DEBUG) {
            lAnswer = kModeForbids;
        } else if (current != OpMode) {
            char **ppszApps = nullptr;
            uint32_t ulApps = 0;
            lOnline = GetApplicationList(&ppszApps, &ulApps);
            if (lOnline == 0 && ulApps == 0)
                lAnswer = kNoApplication;
            PLC_STATUS state = PLC_STATE_UNKNOWN;
            if (lOnline == 0 && lAnswer == 0) {
                lOnline = GetApplicationStatus(&state, nullptr);
                if (lOnline == 0 && state != PLC_STATE_RUNNNING)
                    lAnswer = kNotAllRunning;
            }
            if (lOnline == 0 && lAnswer == 0) {
                std::vector<std::string> names;
                bool bNullName = false;
                for (uint32_t i = 0; i < m_ulNumOfApplications && m_ppApplications != nullptr; i++) {
                    if (m_ppApplications[i] == nullptr) {
                        bNullName = true;
                        break;
                    }
                    names.emplace_back(m_ppApplications[i]);
                }
                for (const std::string &name : names) {
                    long lBoot = kFailed;
                    lOnline = CheckAppFileConsistency(&lAnswer, name.c_str(), &lBoot, nullptr);
                    if (lOnline != 0 || lAnswer != 0)
                        break;
                    if (lBoot != 0 && lBoot != kNotSupported) {
                        lAnswer = kBootProjectInconsistent;
                        break;
                    }
                    const long lForces = CheckForces(name.c_str());
                    if (lForces == kForcedValues) {
                        lAnswer = kForcedValues;
                        lOnline = 0;
                        break;
                    }
                    if (lForces != 0) {
                        lOnline = lForces;
                        break;
                    }
                }
                if (lOnline == 0 && lAnswer == 0 && bNullName)
                    lAnswer = kRefused;
            }
            if (lOnline == 0 && lAnswer == 0) {
                lOnline = kFailed;
                lAnswer = kFailed;
                BINTAGWRITER writer;
                if (BeginService(&writer, 1, 6)) {
                    WriteU32(&writer, 84, static_cast<uint32_t>(OpMode));
                    FinishService(&writer);
                    if (Exchange() == 0) {
                        lOnline = 0;
                        if (ReplyIs(1, 6) &&
                            ForEachReplyTag([&](uint32_t ulParent, uint32_t ulTag, const V3TagSpan &span) {
                                if (ulParent != kTopLevel || (ulTag != 1 && ulTag != kTagError))
                                    return true;
                                int16_t s = 0;
                                if (!span.I16(0, &s))
                                    return false;
                                lAnswer = s == 0     ? 0
                                          : s == 770 ? kNotSupported
                                          : s == 2   ? kInvalidParameter
                                          : s == 39  ? kModeAnswer39
                                                     : kRefused;
                                return true;
                            }) != 0)
                            lAnswer = RefuseReply("SetDeviceOpMode", kTopLevel);
                    }
                }
            }
        }
    }
    *plResult = lAnswer;
    if (lOnline != 0 || lAnswer != 0)
        AddLogEntry(LOG_COM, 1, "CPLCComBase3: <-SetDeviceOpMode() failed, lResult=%ld, lOnlineResult=%ld", lAnswer,
                    lOnline);
    else
        AddLogEntry(LOG_COM, 0, "CPLCComBase3: <-SetDeviceOpMode() successful");
    return lOnline;
}

/* ---- reset to the delivery state ---- */

long CPLCComBase3::ResetOriginDevice(uint32_t ulConfiguration, uint32_t *pulResults, long *plResult)
{
    AddLogEntry(LOG_COM, 0, "CPLCComBase3: ->ResetOriginDevice(): ulConfiguration=0x%lX",
                static_cast<unsigned long>(ulConfiguration));
    long lAnswer = kFailed;
    uint32_t ulResults = 0xFFFFFFFFu;
    DEVICE_OPERATION_MODE mode = DEVICE_OPMODE_UNKNOWN;
    long lOnline = GetDeviceOpMode(&mode);
    if (lOnline == kNotSupported) {
        lOnline = 0;  // no operation modes: as in debug mode
        mode = DEVICE_OPMODE_DEBUG;
    }
    if (lOnline == 0 && mode == DEVICE_OPMODE_DEBUG) {
        lOnline = kFailed;
        BINTAGWRITER writer;
        if (BeginService(&writer, 1, 4)) {
            WriteU32(&writer, 50, ulConfiguration);
            WriteU32(&writer, 49, ulConfiguration);
            FinishService(&writer);
            if (Exchange() == 0 && ReplyIs(1, 4)) {
                lOnline = 0;
                if (ForEachReplyTag([&](uint32_t ulParent, uint32_t ulTag, const V3TagSpan &span) {
                        if (ulParent != kTopLevel)
                            return true;
                        if (ulTag == 1) {
                            int16_t s = 0;
                            if (!span.I16(0, &s))
                                return false;
                            if (s == 0) {
                                lAnswer = 0;
                                ulResults = 0;
                            } else if (s == 24) {
                                lAnswer = kNotSupported;
                            }
                        } else if (ulTag == 51) {
                            if (!span.U32(0, &ulResults))
                                return false;
                        }
                        return true;
                    }) != 0)
                    lAnswer = RefuseReply("ResetOriginDevice", kTopLevel);
            }
        }
    } else if (lOnline == 0) {
        lAnswer = kModeForbids;
    }
    if (lOnline != 0 || lAnswer != 0)
        AddLogEntry(LOG_COM, 1,
                    "CPLCComBase3: <-ResetOriginDevice() failed, return value: %ld, lResult=%ld, ulResults=0x%lX",
                    lOnline, lAnswer, static_cast<unsigned long>(ulResults));
    else
        AddLogEntry(LOG_COM, 0, "CPLCComBase3: <-ResetOriginDevice() successful");
    if (pulResults != nullptr)
        *pulResults = ulResults;
    if (plResult != nullptr)
        *plResult = lAnswer;
    return lOnline;
}

long CPLCComBase3::GetResetOriginDeviceConfig(uint32_t *pulConfigOptions, uint32_t *pulRights,
                                              char ***pppszDescriptions, long *plResult)
{
    AddLogEntry(LOG_COM, 0, "CPLCComBase3: ->GetResetOriginDeviceConfig()");
    long lAnswer = kFailed, lOnline = kFailed;
    uint32_t ulOptions = 0, ulRights = 0, ulCounter = 0xFFFFFFFFu;
    BINTAGWRITER writer;
    if (BeginService(&writer, 1, 11)) {
        FinishService(&writer);
        if (Exchange() == 0 && ReplyIs(1, 11)) {
            lOnline = 0;
            if (ForEachReplyTag([&](uint32_t ulParent, uint32_t ulTag, const V3TagSpan &span) {
                    int16_t s = 0;
                    if (ulParent == kTopLevel && (ulTag == 1 || ulTag == kTagError)) {
                        if (!span.I16(0, &s))
                            return false;
                        if (s == 0)
                            lAnswer = 0;
                        else if (s == 770)
                            lAnswer = kNotSupported;
                    } else if (ulParent == kTopLevel && ulTag == 50) {
                        return span.U32(0, &ulOptions);
                    } else if (ulParent == kTopLevel && ulTag == 52) {
                        return span.U32(0, &ulRights);
                    } else if (ulParent == 132 && ulTag == 53) {
                        uint16_t usCount = 0;
                        if (!span.U16(0, &usCount))
                            return false;
                        ulCounter = 0;
                        if (usCount != m_ulNumOfResetOriginDescriptions)
                            FreeDescriptions(m_ppszResetOriginDescriptions, m_ulNumOfResetOriginDescriptions);
                        if (usCount > 0 && usCount <= kMaxDescriptions && m_ppszResetOriginDescriptions == nullptr) {
                            m_ppszResetOriginDescriptions = new (std::nothrow) char *[kMaxDescriptions]();
                            if (m_ppszResetOriginDescriptions != nullptr)
                                m_ulNumOfResetOriginDescriptions = usCount;
                        }
                    } else if (ulParent == 132 && ulTag == 54) {
                        if (m_ppszResetOriginDescriptions != nullptr && ulCounter < m_ulNumOfResetOriginDescriptions) {
                            char *&pszEntry = m_ppszResetOriginDescriptions[ulCounter];
                            const std::string text(reinterpret_cast<const char *>(span.Data()), span.Size());
                            if (pszEntry == nullptr || text != pszEntry) {
                                char *psz = new (std::nothrow) char[text.size() + 1];
                                if (psz != nullptr) {
                                    std::memcpy(psz, text.c_str(), text.size() + 1);
                                    delete[] pszEntry;
                                    pszEntry = psz;
                                }
                            }
                            if (++ulCounter == m_ulNumOfResetOriginDescriptions)
                                lAnswer = 0;
                        }
                    }
                    return true;
                }) != 0)
                lAnswer = RefuseReply("GetResetOriginDeviceConfig", kTopLevel);
        }
    }
    if (lAnswer == kNotSupported) {
        uint32_t ulVersion = 0;
        if (m_DeviceInfo3.pszTargetCoreVersion == nullptr ||
            CMUtlStringToVersion(m_DeviceInfo3.pszTargetCoreVersion, &ulVersion) != ERR_OK)
            ulVersion = 0;
        if (m_ppszResetOriginDescriptions == nullptr) {
            m_ppszResetOriginDescriptions = new (std::nothrow) char *[kMaxDescriptions]();
            if (m_ppszResetOriginDescriptions != nullptr && ulVersion > kResetConfigVersion) {
                static const char kUserManagement[] = "User Management";
                m_ppszResetOriginDescriptions[0] = new (std::nothrow) char[sizeof(kUserManagement)];
                if (m_ppszResetOriginDescriptions[0] != nullptr)
                    std::memcpy(m_ppszResetOriginDescriptions[0], kUserManagement, sizeof(kUserManagement));
                m_ulNumOfResetOriginDescriptions = 1;
                ulOptions = 1;
            } else {
                m_ulNumOfResetOriginDescriptions = 0;
                ulOptions = 0;
            }
            ulRights = 0;
        }
        lAnswer = 0;
    }
    if (lOnline != 0 || lAnswer != 0)
        AddLogEntry(LOG_COM, 1,
                    "CPLCComBase3: <-GetResetOriginDeviceConfig() failed, return value: %ld, lResult=%ld, "
                    "ulConfigOptions=0x%lX, ulRights=0x%lX",
                    lOnline, lAnswer, static_cast<unsigned long>(ulOptions), static_cast<unsigned long>(ulRights));
    else
        AddLogEntry(LOG_COM, 0, "CPLCComBase3: <-GetResetOriginDeviceConfig() successful");
    if (pulConfigOptions != nullptr)
        *pulConfigOptions = ulOptions;
    if (pulRights != nullptr)
        *pulRights = ulRights;
    if (pppszDescriptions != nullptr)
        *pppszDescriptions = m_ppszResetOriginDescriptions;
    if (plResult != nullptr)
        *plResult = lAnswer;
    return lOnline;
}

/* ---- rename ---- */

long CPLCComBase3::RenamePlc(const RTS_WCHAR *pwszNodeName)
{
    if (pwszNodeName == nullptr)
        return kFailed;
    size_t nName = 0;
    while (pwszNodeName[nName] != 0 && nName <= kMaxNodeName)
        nName++;
    if (nName > kMaxNodeName) {
        AddLogEntry(LOG_COM, 1, "CPLCComBase3: <-RenamePlc() failed: pwszNodeName too long, Result=%ld", kNameTooLong);
        return kNameTooLong;
    }
    RTS_WCHAR awszName[kMaxNodeName + 1] = {};
    for (size_t i = 0; i < nName; i++)
        awszName[i] = static_cast<RTS_WCHAR>(Swap(static_cast<uint16_t>(pwszNodeName[i])));
    long result = kFailed;
    bool bUnknown = false;
    BINTAGWRITER writer;
    if (BeginService(&writer, 1, 9)) {
        BTagWriteSingleTag(&writer, 88, BTAG_ALIGNMENT{4, 0}, 1, awszName,
                           static_cast<RTS_UI32>((nName + 1) * sizeof(RTS_WCHAR)));
        FinishService(&writer);
        if (Exchange() == 0 && ReplyIs(1, 9)) {
            if (ForEachReplyTag([&](uint32_t ulParent, uint32_t ulTag, const V3TagSpan &span) {
                    if (ulParent != kTopLevel || (ulTag != 1 && ulTag != kTagError))
                        return true;
                    int16_t s = 0;
                    if (!span.I16(0, &s))
                        return false;
                    result = s == 0 ? 0 : s == 26 ? kNameTooLong : kRefused;
                    if (s == 770)
                        bUnknown = true;
                    else if (s != 0)
                        AddLogEntry(LOG_COM, 0, "CPLCComBase3: RenamePlc[TAG_SERVICE_RESULT] failed: Result=%d",
                                    static_cast<int>(s));
                    return true;
                }) != 0)
                return RefuseReply("RenamePlc", kTopLevel);
        }
    }
    if (result == kFailed || !bUnknown)
        return result;

    /* The fallback writes the name into the controller's settings, which take 8-bit text. */
    char szName[kMaxNodeName + 1] = {};
    for (size_t i = 0; i < nName; i++) {
        if (pwszNodeName[i] < 0x20 || pwszNodeName[i] > 0x7E) {
            AddLogEntry(LOG_COM, 1,
                        "CPLCComBase3: <-RenamePlc() failed: pwszNodeName contains non-ASCII characters, Result=%ld",
                        kNotAscii);
            return kNotAscii;
        }
        szName[i] = static_cast<char>(pwszNodeName[i]);
    }
    const auto setting = [&](uint16_t usService, const char *pszKey, const char *pszValue, const char *pszLog) {
        long lSetting = kFailed;
        BINTAGWRITER w;
        if (!BeginService(&w, 6, usService))
            return kFailed;
        BTagWriterStartTag(&w, 129, BTAG_ALIGNMENT{4, 0}, 0);
        WriteString(&w, 16, "SysTarget");
        WriteString(&w, 17, pszKey);
        if (pszValue != nullptr)
            WriteString(&w, 19, pszValue);
        BTagWriterEndTag(&w, 129);
        FinishService(&w);
        if (Exchange() == 0 && ReplyIs(6, usService)) {
            if (ForEachReplyTag([&](uint32_t ulParent, uint32_t ulTag, const V3TagSpan &span) {
                    if (ulParent != kTopLevel || ulTag != 1)
                        return true;
                    int16_t s = 0;
                    if (!span.I16(0, &s))
                        return false;
                    /* A removal of a key that is not there is what it wanted. */
                    if (s == 0 || (usService == 5 && s == 16)) {
                        lSetting = 0;
                    } else {
                        lSetting = kRefused;
                        AddLogEntry(LOG_COM, 0, pszLog, static_cast<int>(s));
                    }
                    return true;
                }) != 0)
                lSetting = RefuseReply("RenamePlc", kTopLevel);
        }
        return lSetting;
    };
    result = setting(5, "NodeNameUnicode", nullptr,
                     "CPLCComBase3: RenamePlc: Delete NodeNameUnicode [TAG_REMOVE_KEY_RESPONSE] failed: Result=%d");
    if (result == kFailed)
        return kFailed;
    result = setting(5, "NodeName", nullptr,
                     "CPLCComBase3: RenamePlc: Delete NodeName [TAG_REMOVE_KEY_RESPONSE] failed: Result=%d");
    if (result == kFailed)
        return kFailed;
    if (nName > 0)
        result = setting(4, "NodeName", szName, "CPLCComBase3: RenamePlc[TAG_SET_STRING_RESPONSE] failed: Result=%d");
    return result;
}
