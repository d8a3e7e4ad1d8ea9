/* The file and directory services of V3 controllers (service group 8): delete and rename a
   file, create, delete and rename a directory, list a directory and transfer a file in blocks.
   A listing and an upload are bounded by m_transferLimits and by what each round brings, and
   every transfer of many rounds ends at the next one once CancelTransfers was called. */
#include "PLCComBase3.h"

#include <CmpChecksum.h>
#include <CmpLog.h>
#include <SysFile.h>

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

namespace {

constexpr long kFailed = -1;
constexpr long kInvalidParameter = -517;
constexpr uint32_t kTopLevel = 0xFFFFFFFFu;
constexpr uint32_t kNoTransfer = 0xFFFFFFFFu;

/* The host's file functions: through the configured paths, or the name as given. */
struct HostFiles
{
    bool bStandard;
    RTS_HANDLE Open(const char *psz, RTS_UI32 am) const
    {
        RTS_RESULT r = ERR_FAILED;
        RTS_HANDLE h = bStandard ? SysFileOpen(psz, am, &r) : SysFileOpen_(psz, am, &r);
        return r == ERR_OK ? h : RTS_INVALID_HANDLE;
    }
    void Close(RTS_HANDLE h) const
    {
        if (!RTS_HANDLE_IS_BAD(h))
            bStandard ? SysFileClose(h) : SysFileClose_(h);
    }
    bool Size(const char *psz, uint32_t *pulSize) const
    {
        RTS_RESULT r = ERR_FAILED;
        const RTS_SIZE n = bStandard ? SysFileGetSize(psz, &r) : SysFileGetSize_(psz, &r);
        if (r != ERR_OK || n > 0xFFFFFFFFu)
            return false;
        *pulSize = static_cast<uint32_t>(n);
        return true;
    }
    /* The standard CRC-32 of the whole file. */
    bool Crc(const char *psz, uint32_t ulSize, uint32_t *pulCrc) const
    {
        if (bStandard)
            return SysFileGenerateCRC2(psz, ulSize, pulCrc) == ERR_OK;
        RTS_HANDLE h = Open(psz, AM_READ);
        if (RTS_HANDLE_IS_BAD(h))
            return false;
        unsigned char aby[4096];
        RTS_UI32 ulCrc = CRC32Init();
        uint32_t ulDone = 0;
        bool bOk = true;
        while (ulDone < ulSize) {
            RTS_RESULT r = ERR_FAILED;
            const RTS_SIZE n = SysFileRead(h, aby, std::min<RTS_SIZE>(sizeof(aby), ulSize - ulDone), &r);
            if (n == 0) {
                bOk = false;
                break;
            }
            ulCrc = CRC32Update2(ulCrc, aby, n);
            ulDone += static_cast<uint32_t>(n);
        }
        Close(h);
        *pulCrc = CRC32Finish2(ulCrc);
        return bOk;
    }
};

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
        uint64_t ullNames = 0;
        while (bMore && lResult == 0) {
            if (!bFirst && TransfersCancelled()) {
                AddLogEntry(LOG_ERROR, 1, "CPLCComBase3: ReadDirectory() cancelled");
                lResult = kFailed;
                break;
            }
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
                    return WalkReplyTags(pContent, ulContent, bSwap, [&](uint32_t ulParent, uint32_t ulTag,
                                                                         const V3TagSpan &span) {
                        if (ulParent != 144)
                            return true;
                        const uint8_t *p = span.Data();
                        const uint32_t ulSize = span.Size();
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
                            if (bNameSeen && lResult == 0) {
                                ullNames += std::strlen(pszName) + 1;
                                if (pdi->GetNumOfEntries() >= m_transferLimits.lListingEntries ||
                                    ullNames > m_transferLimits.ullListingBytes) {
                                    AddLogEntry(LOG_ERROR, 1,
                                                "CPLCComBase3: ReadDirectory() the listing has more than %ld entries "
                                                "or %llu bytes of names",
                                                m_transferLimits.lListingEntries,
                                                static_cast<unsigned long long>(m_transferLimits.ullListingBytes));
                                    lResult = kFailed;
                                } else if (!pdi->AddEntry(pszName, static_cast<int>(ulFlags & 2))) {
                                    lResult = kFailed;
                                }
                            }
                            bNameSeen = false;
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
                        return true;
                    }) == 0;
                });
            delete[] pszName;
            if (!bWalked) {
                lResult = RefuseReply("ReadDirectory", kTopLevel);
                break;
            }
            bMore = bMore && ulContinuation != 0;
            if (bMore && pdi->GetNumOfEntries() == lBefore && ++nIdleRounds >= kRoundsWithoutProgress) {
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

long CPLCComBase3::EndTransfer(uint16_t usService, uint32_t ulHandle, const char *pszPlc, long *plResult)
{
    long result = kFailed;
    *plResult = kFailed;
    BINTAGWRITER writer;
    if (!BeginService(&writer, 8, usService))
        return result;
    const size_t nName = std::strlen(pszPlc);
    std::vector<uint8_t> content(((4 + nName + 1) + 3) & ~static_cast<size_t>(3), 0);
    const uint32_t ulHandleOut = Swap(ulHandle);
    std::memcpy(content.data(), &ulHandleOut, 4);
    std::memcpy(content.data() + 4, pszPlc, nName);
    BTagWriteSingleTag(&writer, 7, BTAG_ALIGNMENT{4, 0}, 1, content.data(), static_cast<RTS_UI32>(content.size()));
    FinishService(&writer);
    if (Exchange() == 0 && ReplyIs(8, usService)) {
        result = 0;
        if (ForEachReplyTag([&](uint32_t ulParent, uint32_t ulTag, const V3TagSpan &span) {
                if (ulParent != kTopLevel || ulTag != 7)
                    return true;
                int16_t s = 0;
                if (!span.I16(0, &s))
                    return false;
                if (s == 0 && usService == 8)
                    *plResult = 0;
                return true;
            }) != 0)
            *plResult = RefuseReply("EndTransfer", kTopLevel);
    }
    return result;
}

long CPLCComBase3::StartTransfer(uint16_t usService, const char *pszPlc, uint32_t ulCrc, uint32_t ulSize,
                                 uint32_t *pulHandle, uint32_t *pulSize, const char *pszOperation, long *plResult)
{
    BINTAGWRITER writer;
    if (!BeginService(&writer, 8, usService))
        return kFailed;
    WriteString(&writer, 1, pszPlc, 2);
    const uint32_t aul[2] = {Swap(ulCrc), Swap(ulSize)};
    BTagWriteSingleTag(&writer, 2, BTAG_ALIGNMENT{4, 0}, 1, aul, sizeof(aul));
    FinishService(&writer);
    if (Exchange() != 0 || !ReplyIs(8, usService))
        return kFailed;
    if (ForEachReplyTag([&](uint32_t ulParent, uint32_t ulTag, const V3TagSpan &span) {
            if (ulParent != 132)
                return true;
            int16_t s = 0;
            if (ulTag == 2 && pulSize != nullptr)
                return span.U32(4, pulSize);
            if (ulTag == 3)
                return span.U32(0, pulHandle);
            if (ulTag == 8) {
                if (!span.I16(0, &s))
                    return false;
                if (s == 0)
                    *plResult = 0;
            }
            return true;
        }) != 0)
        *plResult = RefuseReply(pszOperation, kTopLevel);
    return 0;
}

long CPLCComBase3::DownloadFile(const char *pszHost, const char *pszPlc, long *plResult, bool bUseStandardPath)
{
    AddLogEntry(LOG_COM, 0, "CPLCComBase3: ->DownloadFile(): pszHost=%p, pszPlc=%p", static_cast<const void *>(pszHost),
                static_cast<const void *>(pszPlc));
    long result = kFailed, lResult = kFailed;
    const HostFiles host{bUseStandardPath};
    RTS_HANDLE hFile = RTS_INVALID_HANDLE;
    if (pszHost == nullptr) {
        lResult = kInvalidParameter;
    } else {
        const char *pszTarget = pszPlc != nullptr ? pszPlc : pszHost;
        uint32_t ulSize = 0, ulCrc = 0, ulHandle = kNoTransfer, ulSent = 0;
        if (host.Size(pszHost, &ulSize) && host.Crc(pszHost, ulSize, &ulCrc))
            hFile = host.Open(pszHost, AM_READ);
        if (!RTS_HANDLE_IS_BAD(hFile))
            result = StartTransfer(2, pszTarget, ulCrc, ulSize, &ulHandle, nullptr, "DownloadFile", &lResult);
        BINTAGWRITER writer;
        while (lResult == 0 && ulHandle != kNoTransfer && ulSent < ulSize) {
            if (TransfersCancelled()) {
                AddLogEntry(LOG_ERROR, 1, "CPLCComBase3: DownloadFile() cancelled");
                lResult = kFailed;
                break;
            }
            result = kFailed;
            lResult = kFailed;
            if (!BeginService(&writer, 8, 4))
                break;
            RTS_UI8 *pbyLength = nullptr, *pbyBlock = nullptr;
            BTagWriterStartTag(&writer, 6, BTAG_ALIGNMENT{4, 0}, 0);
            BTagWriterAppendRaw(&writer, &pbyLength, 4);
            BTagWriterEndTag(&writer, 6);
            BTagWriterStartTag(&writer, 5, BTAG_ALIGNMENT{4, 0}, 0);
            const uint32_t ulHandleOut = Swap(ulHandle);
            BTagWriterAppendBlob(&writer, &ulHandleOut, 4);
            /* The block fills what the send buffer has left. */
            const uint32_t ulFree = BTagWriterGetAvailableBuffer(&writer);
            if (ulFree <= 6 || pbyLength == nullptr) {
                result = 0;
                break;
            }
            const uint32_t ulBlock = std::min(ulFree - 6, ulSize - ulSent);
            RTS_RESULT r = ERR_FAILED;
            if (BTagWriterAppendRaw(&writer, &pbyBlock, ulBlock) != ERR_OK || pbyBlock == nullptr ||
                SysFileRead(hFile, pbyBlock, ulBlock, &r) != ulBlock) {
                result = 0;
                break;
            }
            BTagWriterAppendFillBytes(&writer, 0, BTAG_ALIGNMENT{4, 0});
            BTagWriterEndTag(&writer, 5);
            const uint32_t ulBlockOut = Swap(ulBlock);
            std::memcpy(pbyLength, &ulBlockOut, 4);
            FinishService(&writer);
            if (Exchange() == 0 && ReplyIs(8, 4)) {
                result = 0;
                if (ForEachReplyTag([&](uint32_t ulParent, uint32_t ulTag, const V3TagSpan &span) {
                        if (ulParent != kTopLevel || ulTag != 5)
                            return true;
                        int16_t s = 0;
                        if (!span.I16(0, &s))
                            return false;
                        if (s == 0) {
                            lResult = 0;
                            ulSent += ulBlock;
                        }
                        return true;
                    }) != 0)
                    lResult = RefuseReply("DownloadFile", kTopLevel);
            }
        }
        if (ulHandle != kNoTransfer)
            result = EndTransfer(lResult == 0 && ulSent == ulSize ? 8 : 9, ulHandle, pszTarget, &lResult);
    }
    host.Close(hFile);
    if (lResult == 0)
        AddLogEntry(LOG_COM, 0, "CPLCComBase3: <-DownloadFile() successful");
    else
        AddLogEntry(LOG_COM, 1, "CPLCComBase3: <-DownloadFile() failed, return value: %ld, lResult=%ld", result,
                    lResult);
    if (plResult != nullptr)
        *plResult = lResult;
    return 0;
}

long CPLCComBase3::UploadFile(const char *pszPlc, const char *pszHost, long *plResult, bool bUseStandardPath)
{
    AddLogEntry(LOG_COM, 0, "CPLCComBase3: ->UploadFile(): pszPlc=%p, pszHost=%p", static_cast<const void *>(pszPlc),
                static_cast<const void *>(pszHost));
    long result = kFailed, lResult = kFailed;
    const HostFiles host{bUseStandardPath};
    RTS_HANDLE hFile = RTS_INVALID_HANDLE;
    if (pszPlc == nullptr) {
        result = 0;
        lResult = kInvalidParameter;
    } else {
        hFile = host.Open(pszHost != nullptr ? pszHost : pszPlc, AM_WRITE);
        uint32_t ulSize = 0, ulHandle = kNoTransfer, ulReceived = 0;
        bool bLast = false, bBroken = false;  /* a block that could not be taken ends the transfer */
        if (!RTS_HANDLE_IS_BAD(hFile))
            result = StartTransfer(5, pszPlc, 0, 0, &ulHandle, &ulSize, "UploadFile", &lResult);
        if (lResult == 0 && ulHandle != kNoTransfer && ulSize > m_transferLimits.ullFileBytes) {
            AddLogEntry(LOG_ERROR, 1, "CPLCComBase3: UploadFile() the file of %lu bytes is larger than %llu bytes",
                        static_cast<unsigned long>(ulSize),
                        static_cast<unsigned long long>(m_transferLimits.ullFileBytes));
            lResult = kFailed;
        }
        CBufferedFileWriter file(hFile);
        BINTAGWRITER writer;
        /* A round that brings less than a share of a block, short of the file's end, counts as
           one that brings nothing: the rounds stay bounded by the declared size. */
        const uint32_t ulShare = SmallShare();
        int nIdleRounds = 0;
        while (lResult == 0 && ulHandle != kNoTransfer && ulReceived < ulSize && !bLast && !bBroken) {
            if (TransfersCancelled()) {
                AddLogEntry(LOG_ERROR, 1, "CPLCComBase3: UploadFile() cancelled");
                lResult = kFailed;
                break;
            }
            result = kFailed;
            lResult = kFailed;
            if (!BeginService(&writer, 8, 7))
                break;
            const uint32_t aul[2] = {Swap(ulHandle), 0};
            BTagWriteSingleTag(&writer, 5, BTAG_ALIGNMENT{4, 0}, 1, aul, sizeof(aul));
            FinishService(&writer);
            const uint32_t ulBefore = ulReceived;
            if (Exchange() == 0 && ReplyIs(8, 7)) {
                result = 0;
                uint32_t ulBlock = 0;
                bool bLength = false;
                if (ForEachReplyTag([&](uint32_t ulParent, uint32_t ulTag, const V3TagSpan &span) {
                        if (ulParent != kTopLevel)
                            return true;
                        int16_t s = 0;
                        if (ulTag == 6) {
                            bLength = span.U32(0, &ulBlock);
                            return bLength;
                        }
                        if (ulTag == 5 || ulTag == 7) {
                            if (!bLength)
                                return true;  // a block without its length adds nothing
                            if (static_cast<uint64_t>(ulReceived) + ulBlock <= ulSize && span.Size() >= ulBlock &&
                                file.Write(span.Data(), ulBlock)) {
                                ulReceived += ulBlock;
                                lResult = 0;
                                bLast = bLast || ulTag == 7;
                            } else {
                                bBroken = true;
                            }
                            bLength = false;
                        } else if (ulTag == 8) {
                            if (!span.I16(0, &s))
                                return false;
                            lResult = s == 0 ? 0 : kFailed;
                        }
                        return true;
                    }) != 0)
                    lResult = RefuseReply("UploadFile", kTopLevel);
                if (bBroken)
                    lResult = kFailed;
            }
            const bool bProgress = ulReceived - ulBefore >= std::min(ulShare, ulSize - ulBefore);
            if (lResult == 0 && !bLast && !bProgress && ++nIdleRounds >= kRoundsWithoutProgress) {
                AddLogEntry(LOG_ERROR, 1, "CPLCComBase3: UploadFile() the controller sends no data");
                lResult = kFailed;
            } else if (bProgress) {
                nIdleRounds = 0;
            }
        }
        /* What is held goes to the file before the transfer may finish. */
        if (!file.Flush())
            bBroken = true;
        if (ulHandle != kNoTransfer) {
            const bool bComplete = lResult == 0 && !bBroken && ulReceived == ulSize && (bLast || ulSize == 0);
            const long lEnd = EndTransfer(bComplete ? 8 : 9, ulHandle, pszPlc, &lResult);
            result = lEnd;
        }
    }
    host.Close(hFile);
    if (result == 0 && lResult == 0)
        AddLogEntry(LOG_COM, 0, "CPLCComBase3: <-UploadFile() successful");
    else
        AddLogEntry(LOG_COM, 1, "CPLCComBase3: <-UploadFile() failed, return value: %ld, lResult=%ld", result,
                    lResult);
    if (plResult != nullptr)
        *plResult = lResult;
    return result;
}
