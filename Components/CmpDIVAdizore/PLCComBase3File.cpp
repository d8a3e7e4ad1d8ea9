/* The file and directory services of V3 controllers (service group 8) that take one request:
   delete and rename a file, create, delete and rename a directory. */
#include "PLCComBase3.h"

#include <CmpLog.h>

#include <cstring>
#include <new>

namespace {

constexpr long kFailed = -1;
constexpr long kInvalidParameter = -517;
constexpr uint32_t kTopLevel = 0xFFFFFFFFu;
/* Rounds of a listing in a row that bring no entry before it is given up. */
constexpr int kListingRoundsWithoutProgress = 3;

/* The content of every top-level tag ulWanted of a tag stream; false for a malformed one. */
template <typename Fn>
bool ForEachTopLevelTag(uint8_t *pStream, uint32_t ulSize, uint32_t ulWanted, Fn fn)
{
    BINTAGREADER reader;
    if (ulSize == 0)
        return true;
    if (BTagReaderInit(&reader, pStream, ulSize) != ERR_OK)
        return false;
    for (;;) {
        int et = BTAG_ET_INVALID;
        if (BTagReaderMoveNext(&reader, &et) != ERR_OK)
            return false;
        if (et == BTAG_ET_EOF)
            return true;
        if (et == BTAG_ET_ENDTAG)
            continue;
        if (et != BTAG_ET_STARTTAG)
            return false;
        RTS_UI32 ulTag = 0, ulContent = 0;
        RTS_UI8 *pContent = nullptr;
        if (BTagReaderGetTagId(&reader, &ulTag) != ERR_OK ||
            BTagReaderGetComplexContent(&reader, &pContent, &ulContent) != ERR_OK)
            return false;
        if (ulTag == ulWanted && !fn(pContent, ulContent))
            return false;
        if (BTagReaderSkipContent(&reader) != ERR_OK)
            return false;
    }
}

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

long CPLCComBase3::ReadDirectory(CDirInfo **ppdi, const char *pszBaseDir, long *plResult)
{
    CDirInfo *pdi = new (std::nothrow) CDirInfo();
    AddLogEntry(LOG_COM, 0, "CPLCComBase3: ->ReadDirectory(): pszBaseDir=%p", static_cast<const void *>(pszBaseDir));
    long result = kFailed, lResult = 0;
    if (ppdi == nullptr || pdi == nullptr) {
        result = 0;
        lResult = ppdi == nullptr ? kInvalidParameter : kFailed;
    } else {
        uint32_t ulContinuation = 0;
        bool bMore = true, bFirst = true;
        int nIdleRounds = 0;
        while (bMore && lResult == 0) {
            bMore = false;
            result = kFailed;
            BINTAGWRITER writer;
            if (!BeginService(&writer, 8, 12))
                break;
            if (bFirst && pszBaseDir != nullptr)
                WriteString(&writer, 11, pszBaseDir, 2);
            else if (!bFirst)
                WriteU32(&writer, 12, ulContinuation);
            bFirst = false;
            FinishService(&writer);
            if (Exchange() != 0 || !ReplyIs(8, 12))
                break;
            result = 0;
            HEADER_TAG_EXT header;
            std::memcpy(&header, m_ReceivePdu.pData, sizeof(header));
            BTagSwapHeader(&header, m_bMotorola != m_bMotorolaHost);
            const long lBefore = pdi->GetNumOfEntries();
            bool bNameSeen = false;
            char *pszName = nullptr;
            const bool bSwap = m_bMotorola != m_bMotorolaHost;
            const bool bWalked = ForEachTopLevelTag(
                m_ReceivePdu.pData + header.usHeaderLength + 4u, header.ulServiceLength, 141,
                [&](uint8_t *pContent, uint32_t ulContent) {
                    BINTAGREADER reader;
                    if (ulContent == 0)
                        return true;
                    if (BTagReaderInit(&reader, pContent, ulContent) != ERR_OK)
                        return false;
                    RTS_UI32 ulParent = 0, ulTag = 0, ulSize = 0;
                    RTS_RESULT r = ERR_OK;
                    for (RTS_UI8 *p = BTagReaderGetFirstTag(&reader, &ulParent, &ulTag, &ulSize, &r); r == ERR_OK;
                         p = BTagReaderGetNextTag(&reader, &ulParent, &ulTag, &ulSize, &r)) {
                        if (ulParent != 144)
                            continue;
                        const V3TagSpan span(p, ulSize, bSwap);
                        if (ulTag == 14) {
                            const size_t n = strnlen(reinterpret_cast<const char *>(p), ulSize);
                            if (n == ulSize)
                                return false;  // the name must end inside its tag
                            delete[] pszName;
                            pszName = new (std::nothrow) char[n + 1];
                            if (pszName == nullptr)
                                return false;
                            std::memcpy(pszName, p, n + 1);
                            bNameSeen = true;
                        } else if (ulTag == 15) {
                            uint32_t ulFlags = 0;
                            if (!span.U32(16, &ulFlags))
                                return false;
                            if (bNameSeen) {
                                if (!pdi->AddEntry(pszName, static_cast<int>(ulFlags & 2)))
                                    lResult = kFailed;
                                bNameSeen = false;
                            }
                        } else if (ulTag == 17) {
                            uint32_t ulExtra = 0;
                            if (!span.U32(0, &ulExtra))
                                return false;
                            if (!pdi->AddExtra(ulExtra))
                                lResult = kFailed;
                        } else if (ulTag == 8) {
                            int16_t s = 0;
                            if (!span.I16(0, &s))
                                return false;
                            if (s == 27)
                                bMore = true;
                            else if (s != 0)
                                lResult = kFailed;
                        } else if (ulTag == 31) {
                            if (!span.U32(0, &ulContinuation))
                                return false;
                        }
                    }
                    return r == ERR_NO_OBJECT;
                });
            delete[] pszName;
            if (!bWalked) {
                lResult = RefuseReply("ReadDirectory", kTopLevel);
                break;
            }
            bMore = bMore && ulContinuation != 0;
            if (bMore && pdi->GetNumOfEntries() == lBefore && ++nIdleRounds >= kListingRoundsWithoutProgress) {
                AddLogEntry(LOG_ERROR, 1, "CPLCComBase3: ReadDirectory() the controller sends no more entries");
                lResult = kFailed;
            } else if (pdi->GetNumOfEntries() != lBefore) {
                nIdleRounds = 0;
            }
        }
    }
    if (result == 0 && lResult == 0 && ppdi != nullptr) {
        *ppdi = pdi;
        AddLogEntry(LOG_COM, 0, "CPLCComBase3: <-ReadDirectory() successful");
    } else {
        delete pdi;
        AddLogEntry(LOG_COM, 1, "CPLCComBase3: <-ReadDirectory() failed, return value: %ld, lResult=%ld", result,
                    lResult);
    }
    if (plResult != nullptr)
        *plResult = lResult;
    return result;
}
