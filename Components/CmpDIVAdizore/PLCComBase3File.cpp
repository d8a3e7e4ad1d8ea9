/* The file and directory services of V3 controllers (service group 8) that take one request:
   delete and rename a file, create, delete and rename a directory. */
#include "PLCComBase3.h"

#include <CmpLog.h>

namespace {

constexpr long kFailed = -1;
constexpr long kInvalidParameter = -517;
constexpr uint32_t kTopLevel = 0xFFFFFFFFu;

} // namespace

long CPLCComBase3::FileService(uint16_t usService, uint32_t ulTag, const char *pszName, const char *pszName2,
                               bool bTwoNames, const char *pszOperation, long *plResult)
{
    long result = kFailed, lResult = kFailed;
    if (pszName == nullptr || (bTwoNames && pszName2 == nullptr)) {
        result = 0;
        lResult = kInvalidParameter;
    } else {
        BINTAGWRITER writer;
        if (BeginService(&writer, 8, usService)) {
            WriteString(&writer, ulTag, pszName, 2);
            if (bTwoNames)
                WriteString(&writer, ulTag, pszName2, 2);
            FinishService(&writer);
            if (Exchange() == 0 && ReplyIs(8, usService)) {
                result = 0;
                if (ForEachReplyTag([&](uint32_t ulParent, uint32_t ulReplyTag, const V3TagSpan &span) {
                        if (ulParent != kTopLevel || ulReplyTag != 8)
                            return true;
                        int16_t s = 0;
                        if (!span.I16(0, &s))
                            return false;
                        lResult = s == 0 ? 0 : kFailed;
                        return true;
                    }) != 0)
                    lResult = RefuseReply(pszOperation, kTopLevel);
            }
        }
    }
    if (result == 0 && lResult == 0)
        AddLogEntry(LOG_COM, 0, "CPLCComBase3: <-%s() successful", pszOperation);
    else
        AddLogEntry(LOG_COM, 1, "CPLCComBase3: <-%s() failed, return value: %ld, lResult=%ld", pszOperation, result,
                    lResult);
    if (plResult != nullptr)
        *plResult = lResult;
    return result;
}

long CPLCComBase3::FileDelete(const char *pszFile, long *plResult)
{
    AddLogEntry(LOG_COM, 0, "CPLCComBase3: ->FileDelete(): pszFile=%p", static_cast<const void *>(pszFile));
    return FileService(14, 1, pszFile, nullptr, false, "FileDelete", plResult);
}

long CPLCComBase3::FileRename(const char *pszOldFile, const char *pszNewFile, long *plResult)
{
    AddLogEntry(LOG_COM, 0, "CPLCComBase3: ->FileRename(): pszOldFile=%p, pszNewFile=%p",
                static_cast<const void *>(pszOldFile), static_cast<const void *>(pszNewFile));
    return FileService(15, 1, pszOldFile, pszNewFile, true, "FileRename", plResult);
}

long CPLCComBase3::CreateDirectory(const char *pszDir, long *plResult)
{
    AddLogEntry(LOG_COM, 0, "CPLCComBase3: ->CreateDirectory(): pszDir=%p", static_cast<const void *>(pszDir));
    return FileService(16, 11, pszDir, nullptr, false, "CreateDirectory", plResult);
}

long CPLCComBase3::DeleteDirectory(const char *pszDir, long *plResult)
{
    AddLogEntry(LOG_COM, 0, "CPLCComBase3: ->DeleteDirectory(): pszDir=%p", static_cast<const void *>(pszDir));
    return FileService(17, 11, pszDir, nullptr, false, "DeleteDirectory", plResult);
}

long CPLCComBase3::RenameDirectory(const char *pszOldDir, const char *pszNewDir, long *plResult)
{
    AddLogEntry(LOG_COM, 0, "CPLCComBase3: ->RenameDirectory(): pszOldDir=%p, pszNewDir=%p",
                static_cast<const void *>(pszOldDir), static_cast<const void *>(pszNewDir));
    return FileService(18, 11, pszOldDir, pszNewDir, true, "RenameDirectory", plResult);
}
