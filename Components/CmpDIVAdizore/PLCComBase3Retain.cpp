/* Retain data of V3 applications: the controller saves or restores them in a file of its own
   and names the file it used. */
#include "PLCComBase3.h"

#include <CmpLog.h>

#include <string>
#include <vector>

namespace {

// Two values report on a call: the return value tells whether the exchange took place, and
// *plResult carries the outcome. A caller has to look at both, because a return of 0 together with
// an outcome of -401 means that the controller answered with code 50.
constexpr long kFailed = -1;
constexpr long kNotSupported = -2;
constexpr long kFileResult = -401;
constexpr long kNameTooLong = -402;
constexpr long kNoApplication = -515;
constexpr long kInvalidParameter = -517;
constexpr long kRestoreRefused = -524;
constexpr long kRestoreResult25 = -525;

constexpr uint32_t kTopLevel = 0xFFFFFFFFu;
constexpr uint32_t kTagError = 0xFF7F;

} // namespace

/* A reply of another service or none is a failure; the outcome is -1 then. */
long CPLCComBase3::RetainReply(uint16_t usService, char *pszRetainFile, long lBufferLen)
{
    if (!ReplyIs(2, usService))
        return kFailed;
    long lResult = 0;
    // A lambda that returns false refuses the whole reply and ends in RefuseReply below. Tags of
    // no interest return true, so they are passed over without harm.
    const long lWalk = ForEachReplyTag([&](uint32_t ulParent, uint32_t ulTag, const V3TagSpan &span) {
        if (ulParent != kTopLevel)
            return true;
        int16_t s = 0;
        if (ulTag == 19) {
            const size_t n = strnlen(reinterpret_cast<const char *>(span.Data()), span.Size());
            if (n == span.Size())
                return false;  // the name must end inside its tag
            if (pszRetainFile != nullptr && lBufferLen > 0) {
                // A name that does not fit is not cut short: the caller's buffer stays as it was
                // and the outcome becomes -402.
                if (static_cast<long>(n) < lBufferLen - 1)
                    std::memcpy(pszRetainFile, span.Data(), n + 1);
                else
                    lResult = kNameTooLong;
            }
        } else if (ulTag == kTagError) {
            // A non-zero code here replaces whatever an earlier tag set, while code 0 leaves the
            // outcome alone.
            if (!span.I16(0, &s))
                return false;
            if (s == 770)
                lResult = kNotSupported;
            else if (s != 0)
                lResult = kFailed;
        } else if (ulTag == 1) {
            if (!span.I16(0, &s))
                return false;
            // The result code counts only while no other outcome is set, so a name that was too
            // long still reports -402. Code 25 has a meaning of its own only for service 55: a
            // restore turns it into -525, a save into -1.
            if (lResult == 0 && s != 0) {
                if (s == 50)
                    lResult = kFileResult;
                else if (usService == 55 && s == 25)
                    lResult = kRestoreResult25;
                else if (usService == 55 && s == 1290)
                    lResult = kRestoreRefused;
                else
                    lResult = kFailed;
            }
        }
        return true;
    });
    return lWalk != 0 ? RefuseReply(usService == 54 ? "RetainSave" : "RetainRestore", kTopLevel) : lResult;
}

// Calls the given save or restore once for each application name. It passes no file name and a
// length of 0, so the controller names the files and nothing is copied back.
long CPLCComBase3::RetainEveryApplication(long (CPLCComBase3::*pfnRetain)(char *, long, const char *, long *),
                                          long *plResult)
{
    std::vector<std::string> names;
    uint32_t ulApps = 0;
    long result = kFailed;
    long lResult = CopyApplicationNames(&names, false, &ulApps);
    // A controller without applications is a completed call with outcome -515, not a failed call.
    if (lResult == 0 && ulApps == 0) {
        lResult = kNoApplication;
        result = 0;
    } else if (lResult == 0) {
        result = 0;
        for (const std::string &name : names) {
            long lApp = 0;
            result = (this->*pfnRetain)(nullptr, 0, name.c_str(), &lApp);
            // The first bad outcome is kept and the loop goes on with the other applications; only
            // a failed call ends it. With outcomes 0, -401 and -1 the caller gets -401.
            if (lApp != 0 && lResult == 0)
                lResult = lApp;
            if (result != 0)
                break;
        }
    }
    *plResult = lResult;
    return result;
}

long CPLCComBase3::RetainSave(char *pszRetainFile, long lBufferLen, const char *pszApplication, long *plResult)
{
    return RetainSaveInternal(pszRetainFile, lBufferLen, pszApplication, 0, plResult);
}

// With a name, the method logs in, sends service 54 and logs out again. Without a name but with a
// backup state it sends the service without a login, and with neither it goes through all
// applications.
long CPLCComBase3::RetainSaveInternal(char *pszRetainFile, long lBufferLen, const char *pszApplication,
                                      uint16_t nBackupState, long *plResult)
{
    long lResult = 0, result = kFailed;
    AddLogEntry(LOG_COM, 0, "CPLCComBase3: ->RetainSave(): pszRetainFile=%p, lBufferLen=%d, pszApplication=%p",
                static_cast<void *>(pszRetainFile), static_cast<int>(lBufferLen),
                static_cast<const void *>(pszApplication));
    const bool bFile = pszRetainFile != nullptr && pszRetainFile[0] != '\0';
    if (pszApplication != nullptr || nBackupState != 0) {
        uint32_t ulSession = 0;
        result = pszApplication != nullptr ? ApplicationLogin(pszApplication, &ulSession, nullptr, nullptr) : 0;
        if (result == 0) {
            BINTAGWRITER writer;
            result = kFailed;
            if (BeginService(&writer, 2, 54)) {
                // The backup state takes the place of the application session in the request; the
                // two are not sent together.
                if (nBackupState != 0) {
                    const uint16_t us = Swap(nBackupState);
                    BTagWriteSingleTag(&writer, 20, BTAG_ALIGNMENT{4, 2}, 1, &us, sizeof(us));
                } else {
                    WriteApplicationSession(&writer, ulSession);
                }
                if (bFile)
                    WriteString(&writer, 19, pszRetainFile, 2);
                FinishService(&writer);
                result = Exchange();
                if (result == 0)
                    lResult = RetainReply(54, pszRetainFile, lBufferLen);
            }
            // The logout stands outside the block that sends the request, so a session that was
            // opened is closed even if the service could not be built or the exchange failed.
            if (pszApplication != nullptr)
                ApplicationLogout(ulSession);
        } else if (result == kNoApplication) {
            // An application the controller does not know is moved from the return value to the
            // outcome, so RetainEveryApplication does not take it for a broken call.
            lResult = kNoApplication;
            result = 0;
        }
    } else if (bFile) {
        // One file name cannot serve several applications, so it is refused when no application is
        // named.
        lResult = kInvalidParameter;
        result = 0;
    } else {
        result = RetainEveryApplication(&CPLCComBase3::RetainSave, &lResult);
    }
    if (result == 0 && lResult == 0)
        AddLogEntry(LOG_COM, 0, "CPLCComBase3: <-RetainSave() successful");
    else
        AddLogEntry(LOG_COM, 1, "CPLCComBase3: <-RetainSave() failed, return value: %ld, lResult=%ld", result,
                    lResult);
    if (plResult != nullptr)
        *plResult = lResult;
    return result;
}

// The application is identified either by name or, when the name is null, by the session of an
// earlier login. The caller keeps the login and logout. If the service cannot be begun, the return
// value stays -1 and the outcome 0.
long CPLCComBase3::RetainRestoreInternal(char *pszRetainFile, long lBufferLen, const char *pszApplication,
                                         uint32_t ulAppSessionId, long *plResult)
{
    long lResult = 0, result = kFailed;
    BINTAGWRITER writer;
    if (BeginService(&writer, 2, 55)) {
        if (pszApplication != nullptr) {
            WriteString(&writer, 112, pszApplication);
        } else {
            WriteApplicationSession(&writer, ulAppSessionId);
        }
        if (pszRetainFile != nullptr && pszRetainFile[0] != '\0')
            WriteString(&writer, 19, pszRetainFile, 2);
        FinishService(&writer);
        result = Exchange();
        if (result == 0)
            lResult = RetainReply(55, pszRetainFile, lBufferLen);
    }
    if (plResult != nullptr)
        *plResult = lResult;
    return result;
}

long CPLCComBase3::RetainRestore(char *pszRetainFile, long lBufferLen, const char *pszApplication, long *plResult)
{
    long lResult = 0, result = kFailed;
    AddLogEntry(LOG_COM, 0, "CPLCComBase3: ->RetainRestore(): pszRetainFile=%p, lBufferLen=%d, pszApplication=%p",
                static_cast<void *>(pszRetainFile), static_cast<int>(lBufferLen),
                static_cast<const void *>(pszApplication));
    if (pszApplication != nullptr) {
        uint32_t ulSession = 0;
        result = ApplicationLogin(pszApplication, &ulSession, nullptr, nullptr);
        if (result == 0) {
            // The null name makes the request carry the session just opened.
            result = RetainRestoreInternal(pszRetainFile, lBufferLen, nullptr, ulSession, &lResult);
            ApplicationLogout(ulSession);
        } else if (result == kNoApplication) {
            char **ppszApps = nullptr;
            uint32_t ulApps = 0;
            /* A controller without any application is restored by name. */
            if (GetApplicationList(&ppszApps, &ulApps) != 0 || ulApps != 0) {
                // Other applications exist or the list could not be read, so the name is taken as
                // unknown and nothing is sent.
                lResult = kNoApplication;
                result = 0;
            } else {
                result = RetainRestoreInternal(pszRetainFile, lBufferLen, pszApplication, 0, &lResult);
            }
        }
    } else if (pszRetainFile != nullptr && pszRetainFile[0] != '\0') {
        lResult = kInvalidParameter;
        result = 0;
    } else {
        result = RetainEveryApplication(&CPLCComBase3::RetainRestore, &lResult);
    }
    if (result == 0 && lResult == 0)
        AddLogEntry(LOG_COM, 0, "CPLCComBase3: <-RetainRestore() successful");
    else
        AddLogEntry(LOG_COM, 1, "CPLCComBase3: <-RetainRestore() failed, return value: %ld, lResult=%ld", result,
                    lResult);
    if (plResult != nullptr)
        *plResult = lResult;
    return result;
}
