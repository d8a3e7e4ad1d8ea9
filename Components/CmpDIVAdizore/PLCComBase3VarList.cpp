/* PLCComBase3VarList.cpp: variable lists of V3 controllers: definition and extension (9/1),
 * removal of variables (9/11), deletion (9/2), the local value buffers, and reading (9/3)
 * with continuations, pieces, changed values and read-back.
 *
 * Every length a reply announces is checked against its tag and the variable it fills, and a
 * controller that keeps answering "more follows" without progress (or with pieces of a value
 * that bring only a sliver of a block) ends the call after m_ulListStallRounds requests. */
#include "PLCComBase3.h"

#include "PLCUtil.h"

#include <CmpLog.h>
#include <SysSem.h>

#include <algorithm>
#include <cstring>
#include <new>

namespace {

constexpr long kFailed = -1;
constexpr long kNotExtendable = -2;
constexpr long kUnknownVariable = -513;
constexpr long kNoChangedValues = -518;
constexpr long kConsistencyTimeout = -528;
constexpr long kSyncNotAllowed = -529;
constexpr uint32_t kAllOnes = 0xFFFFFFFFu;
constexpr uint32_t kTopLevel = 0xFFFFFFFFu;
constexpr int16_t kPartly = 27;
constexpr int16_t kTooLarge = 15;
constexpr int16_t kNotSupportedByPlc = 24;  /* local: the controller refused what the list needs */

constexpr uint32_t kFlagBigEndianHost = 0x1, kFlagConsistent = 0x2, kFlagChanged = 0x4, kFlagExtendable = 0x10,
                   kFlagReadBack = 0x20, kFlagSyncConsistent = 0x80, kFlagSyncWrite = 0x100, kFlagGranted = 0x200,
                   kFlagFirstService = 0x400;
constexpr uint32_t kNewListFlags = 0x10048;
/* Room a request keeps beyond its symbols. */
constexpr uint32_t kRequestReserve = 32;

/* A value record: the header and ulSize value bytes, zeroed. */
PlcVarValue *NewValue(uint32_t ulSize)
{
    const size_t n = std::max(offsetof(PlcVarValue, byData) + static_cast<size_t>(ulSize), sizeof(PlcVarValue));
    void *p = ::operator new(n, std::nothrow);
    if (p != nullptr)
        std::memset(p, 0, n);
    return static_cast<PlcVarValue *>(p);
}

void FreeValue(PlcVarValue *p)
{
    ::operator delete(static_cast<void *>(p));
}

void FreeChain(COM3VARLIST *pMaster)
{
    if (pMaster->ppPlcVarValue != nullptr) {
        for (uint32_t i = 0; i < pMaster->ulNumOfAllVars; i++)
            FreeValue(pMaster->ppPlcVarValue[i]);
    }
    delete[] pMaster->ppPlcVarValue;
    delete[] pMaster->pVars;
    delete[] pMaster->pulChangedVarIndexList;
    for (COM3VARLIST *p = pMaster->pNextSlaveList; p != nullptr;) {
        COM3VARLIST *pNext = p->pNextSlaveList;
        delete p;
        p = pNext;
    }
    delete pMaster;
}

template <typename T>
T *Resized(const T *pOld, uint32_t ulOld, uint32_t ulNew)
{
    T *p = new (std::nothrow) T[ulNew]();
    if (p != nullptr && pOld != nullptr)
        std::copy(pOld, pOld + std::min(ulOld, ulNew), p);
    return p;
}

bool Refused(const COM3VARINFO &v)
{
    return v.type == TYPE3_MAX_TYPE && v.ulSize == kAllOnes;
}

} // namespace

/* ---- definition ---- */

HVARLIST CPLCComBase3::DefineVarList(char **pszSymbols, uint32_t ulNumOfSymbols, int bDataChange, uint32_t ulFlags,
                                     long *plResult)
{
    HVARLIST hList = nullptr;
    const long lResult = DefineVarListBase(&hList, pszSymbols, ulNumOfSymbols, bDataChange, nullptr, ulFlags);
    if (plResult != nullptr)
        *plResult = lResult;
    return hList;
}

long CPLCComBase3::AddVarsToVarList(HVARLIST hVarlist, char **pszSymbols, uint32_t ulNumOfSymbols,
                                    PlcVarValue ***pppValues)
{
    /* Without a list the call would define one nobody holds, left on the controller. */
    if (hVarlist == nullptr)
        return kFailed;
    HVARLIST hCopy = hVarlist;
    return DefineVarListBase(&hCopy, pszSymbols, ulNumOfSymbols, 0, pppValues, 0);
}

long CPLCComBase3::DefineVarListBase(HVARLIST *phVarlist, char **pszSymbols, uint32_t ulNumOfSymbols, int bDataChange,
                                     PlcVarValue ***pppValues, uint32_t ulFlags)
{
    AddLogEntry(LOG_COM, 0,
                "CPLCComBase3: ->DefineVarListBase() phVarlist = 0x%p pszSymbols = 0x%p, ulNumOfSymbols = %ld, "
                "bDataChange = %d, pppValues = 0x%p",
                phVarlist != nullptr ? *phVarlist : nullptr, static_cast<void *>(pszSymbols),
                static_cast<long>(ulNumOfSymbols), bDataChange, static_cast<void *>(pppValues));
    if (phVarlist == nullptr || pszSymbols == nullptr || ulNumOfSymbols == 0) {
        AddLogEntry(LOG_COM, 1,
                    "CPLCComBase3: <-DefineVarListBase() Invalid Parameters, pszSymbols = 0x%p, ulNumOfSymbols = 0x%ld",
                    static_cast<void *>(pszSymbols), static_cast<long>(ulNumOfSymbols));
        if (phVarlist != nullptr)
            *phVarlist = nullptr;
        return kFailed;
    }
    for (uint32_t i = 0; i < ulNumOfSymbols; i++)
        if (pszSymbols[i] == nullptr || std::strlen(pszSymbols[i]) >= 0xFFFFu)
            return kFailed;
    COM3VARLIST *pMaster = static_cast<COM3VARLIST *>(*phVarlist);
    const bool bAdding = pMaster != nullptr;
    uint32_t ulOld = 0;
    if (bAdding) {
        if ((pMaster->ulFlags & kFlagExtendable) == 0 || pMaster->pNextSlaveList != nullptr) {
            AddLogEntry(LOG_COM, 1,
                        "CPLCComBase3: <-DefineVarListBase(): AddVarsToVarList called, but this is not supported by "
                        "the PLC");
            return kNotExtendable;
        }
        ulOld = pMaster->ulNumOfAllVars;
        if (ulNumOfSymbols > kAllOnes - 1 - ulOld)
            return kFailed;
        const uint32_t ulNew = ulOld + ulNumOfSymbols;
        PlcVarValue **ppValues = Resized(pMaster->ppPlcVarValue, ulOld, ulNew);
        COM3VARINFO *pVars = Resized(pMaster->pVars, ulOld, ulNew);
        uint32_t *pulChanged =
            pMaster->pulChangedVarIndexList != nullptr ? Resized(pMaster->pulChangedVarIndexList, ulOld, ulNew) : nullptr;
        if (ppValues == nullptr || pVars == nullptr || (pMaster->pulChangedVarIndexList != nullptr && pulChanged == nullptr)) {
            delete[] ppValues;
            delete[] pVars;
            delete[] pulChanged;
            return kFailed;
        }
        delete[] pMaster->ppPlcVarValue;
        delete[] pMaster->pVars;
        pMaster->ppPlcVarValue = ppValues;
        pMaster->pVars = pVars;
        if (pulChanged != nullptr) {
            delete[] pMaster->pulChangedVarIndexList;
            pMaster->pulChangedVarIndexList = pulChanged;
        }
        pMaster->ulNumOfAllVars = pMaster->ulNumOfVars = ulNew;
    } else {
        pMaster = new (std::nothrow) COM3VARLIST();
        if (pMaster == nullptr)
            return kFailed;
        pMaster->hVarList = kAllOnes;
        pMaster->ulNumOfVars = pMaster->ulNumOfAllVars = ulNumOfSymbols;
        pMaster->ppPlcVarValue = new (std::nothrow) PlcVarValue *[ulNumOfSymbols]();
        pMaster->pVars = new (std::nothrow) COM3VARINFO[ulNumOfSymbols]();
        pMaster->pMasterList = pMaster;
        pMaster->ulFlags = kNewListFlags | (m_bMotorolaHost ? kFlagBigEndianHost : 0);
        if (bDataChange) {
            pMaster->ulFlags |= kFlagChanged;
            pMaster->pulChangedVarIndexList = new (std::nothrow) uint32_t[ulNumOfSymbols]();
        }
        if (ulFlags & 0x8)
            pMaster->ulFlags |= kFlagSyncWrite;
        if (ulFlags & 0x4) {
            pMaster->ulFlags |= kFlagSyncConsistent;
            ulFlags &= ~0x2u;
        }
        if (ulFlags & 0x2)
            pMaster->ulFlags |= kFlagConsistent;
        if (pMaster->ppPlcVarValue == nullptr || pMaster->pVars == nullptr ||
            (bDataChange && pMaster->pulChangedVarIndexList == nullptr)) {
            FreeChain(pMaster);
            return kFailed;
        }
    }
    pMaster->bCompleteUpdateRequired = 1;
    uint32_t ulStart = ulOld, ulSent = ulOld, ulAnswered = ulOld, ulStalled = 0;
    long lResult = 0;
    int16_t sLast = 0;
    COM3VARLIST *pRecord = pMaster;
    while (pRecord != nullptr && lResult == 0) {
        BINTAGWRITER writer;
        if (!BeginService(&writer, 9, 1)) {
            lResult = 1;
            break;
        }
        if (pMaster->ulFlags & kFlagExtendable) {
            WriteU32(&writer, 16, pRecord->hVarList);
        } else {
            WriteU32(&writer, 19, pMaster->ulFlags);
            WriteU32(&writer, 58, m_ulConfigChangedTimestamp);
        }
        RTS_UI8 *pCount = nullptr;
        BTagWriterStartTag(&writer, 24, BTAG_ALIGNMENT{4, 0}, 0);
        BTagWriterAppendRaw(&writer, &pCount, 4);
        BTagWriterEndTag(&writer, 24);
        uint32_t i = ulStart - ulOld;
        const uint32_t iFirst = i;
        int32_t lInterfaceIndex = -1;
        uint32_t ulInterface = kAllOnes;
        bool bHaveInterface = false;
        for (; i < ulNumOfSymbols; i++) {
            BINTAGSAVEPOINT save;
            BTagWriterCreateSavepoint(&writer, &save);
            RTS_RESULT r = ERR_OK;
            if (m_bClientAddressResolution) {
                uint32_t ulPos = 0;
                if (FindSymbol(pszSymbols[i], &ulPos) == nullptr || m_nLeafNodes <= 0 ||
                    ulPos >= static_cast<uint32_t>(m_nLeafNodes))
                    continue;
                const COM3BrowseLeafNode *pLeaf = m_ppLeafNodes[ulPos];
                if (!bHaveInterface || pLeaf->ulInterface != ulInterface) {
                    bHaveInterface = true;
                    ulInterface = pLeaf->ulInterface;
                    lInterfaceIndex = -1;
                    for (int k = 0; k < m_nInterfaces; k++)
                        if (m_pInterfaces[k].ulInterface == ulInterface)
                            lInterfaceIndex = k;
                    if (lInterfaceIndex < 0)
                        continue;
                    uint8_t abyInterface[4 + sizeof(RTS_GUID)];
                    const uint32_t ulSwapped = Swap(ulInterface);
                    std::memcpy(abyInterface, &ulSwapped, 4);
                    std::memcpy(abyInterface + 4, &m_pInterfaces[lInterfaceIndex].guid, sizeof(RTS_GUID));
                    r = BTagWriteSingleTag(&writer, 56, BTAG_ALIGNMENT{4, 0}, 1, abyInterface, sizeof(abyInterface));
                } else if (lInterfaceIndex < 0) {
                    continue;
                }
                const uint32_t aul[3] = {Swap(pLeaf->Car.ulNode), Swap(pLeaf->Car.ulOffset), Swap(pLeaf->ulSize)};
                if (r == ERR_OK)
                    r = BTagWriteSingleTag(&writer, 65, BTAG_ALIGNMENT{4, 0}, 1, aul, sizeof(aul));
            } else {
                const uint16_t usLen = static_cast<uint16_t>(std::strlen(pszSymbols[i]) + 1);
                const uint32_t ulReserve = i == iFirst ? kRequestReserve : 0;
                if (static_cast<uint32_t>(usLen) + 11 + ulReserve > BTagWriterGetAvailableBuffer(&writer))
                    break;
                const uint16_t usSwapped = Swap(usLen);
                r = BTagWriterStartTag(&writer, 25, BTAG_ALIGNMENT{4, 2}, 0);
                if (r == ERR_OK)
                    r = BTagWriterAppendBlob(&writer, &usSwapped, sizeof(usSwapped));
                if (r == ERR_OK)
                    r = BTagWriterAppendString(&writer, pszSymbols[i]);
                if (r == ERR_OK)
                    r = BTagWriterAppendFillBytes(&writer, 0, BTAG_ALIGNMENT{4, 0});
                if (r == ERR_OK)
                    r = BTagWriterEndTag(&writer, 25);
            }
            if (r != ERR_OK) {
                BTagWriterRestoreSavepoint(&writer, &save);
                break;
            }
        }
        if (i == iFirst && i < ulNumOfSymbols && !m_bClientAddressResolution) {
            AddLogEntry(LOG_ERROR, 1, "CPLCComBase3: DefineVarListBase: %s does not fit into a request",
                        pszSymbols[i]);
            lResult = 1;
            break;
        }
        ulSent = ulOld + i;
        if (pCount != nullptr) {
            const uint32_t ulCount = Swap(i);
            std::memcpy(pCount, &ulCount, 4);
        }
        if (FinishService(&writer) != ERR_OK || Exchange() != 0 || !ReplyIs(9, 1)) {
            lResult = 1;
            break;
        }
        const uint32_t ulAnsweredBefore = ulAnswered;
        uint32_t ulRefused = kTopLevel;
        const long lWalk = ForEachReplyTag([&](uint32_t ulParent, uint32_t ulTag, const V3TagSpan &span) {
            ulRefused = ulTag;
            if (ulParent != kTopLevel)
                return true;
            switch (ulTag) {
            case 16:
                return span.U32(0, &pRecord->hVarList);
            case 19: {
                uint32_t ulOnline;
                if (!span.U32(0, &ulOnline))
                    return false;
                if (ulOnline & kFlagExtendable)
                    pMaster->ulFlags |= kFlagExtendable;
                /* Adding needs a controller that still extends the list. */
                if (bAdding && (ulOnline & kFlagExtendable) == 0) {
                    lResult = kNotSupportedByPlc;
                    AddLogEntry(LOG_ERROR, 1,
                                "CPLCComBase3: DefineVarListBase: AddVarsToVarList called, but this is not supported by "
                                "the PLC");
                }
                if (pMaster->ulFlags & (kFlagConsistent | kFlagSyncConsistent | kFlagSyncWrite)) {
                    if ((ulOnline & (kFlagGranted | kFlagExtendable)) == (kFlagGranted | kFlagExtendable)) {
                        pMaster->ulFlags |= kFlagGranted;
                    } else {
                        lResult = kNotSupportedByPlc;
                        AddLogEntry(LOG_ERROR, 1,
                                    "CPLCComBase3: DefineVarListBase: Consistent access is not supported by PLC");
                    }
                }
                if (pMaster->ulFlags != ulOnline)
                    AddLogEntry(LOG_COM, 0,
                                "CPLCComBase3: DefineVarListBase[TAG_IECVARACC_FLAGS] flags mismatch: OnlineFlags=%ld, "
                                "Flags=%ld",
                                static_cast<long>(ulOnline), static_cast<long>(pMaster->ulFlags));
                return true;
            }
            case 20: {
                int16_t s;
                if (!span.I16(0, &s))
                    return false;
                if (s != 0 && s != kPartly) {
                    AddLogEntry(LOG_COM, 0, "CPLCComBase3: DefineVarListBase[TAG_IECVARACC_RESULT] failed: Result=%d", s);
                    lResult = s;
                }
                sLast = s;
                return true;
            }
            case 27: {
                uint32_t ulClass, ulSize, ulHandle;
                if (span.Size() != 12 || !span.U32(0, &ulClass) || !span.U32(4, &ulSize) || !span.U32(8, &ulHandle) ||
                    ulSize >= m_ulBufferSize)
                    return false;
                /* An answer for a variable this request did not name would move the next
                   request past the list, round after round. */
                if (ulAnswered >= ulSent)
                    return false;
                if (ulAnswered < pMaster->ulNumOfAllVars) {
                    PlcVarValue *pValue = NewValue(ulSize);
                    if (pValue == nullptr) {
                        lResult = 1;
                        return true;
                    }
                    FreeValue(pMaster->ppPlcVarValue[ulAnswered]);
                    pMaster->ppPlcVarValue[ulAnswered] = pValue;
                    pMaster->pVars[ulAnswered] = COM3VARINFO{static_cast<TypeClass3>(ulClass), ulSize, ulHandle};
                }
                ulAnswered++;
                return true;
            }
            case 28: {
                int16_t s;
                if (!span.I16(0, &s))
                    return false;
                sLast = s;
                if (s == 0)
                    return true;
                if (ulAnswered >= ulSent)
                    return false;
                const char *pszName = ulAnswered - ulOld < ulNumOfSymbols ? pszSymbols[ulAnswered - ulOld] : "?";
                if (s == kTooLarge) {
                    /* Kept, such a variable would reach value sizes of all ones. */
                    AddLogEntry(LOG_COM, 1,
                                "CPLCComBase3: DefineVarListBase: sizeof(Variable) > ChannelBufferSize, Result=%d, "
                                "variable %s",
                                s, pszName);
                } else {
                    AddLogEntry(LOG_COM, 1,
                                "CPLCComBase3: DefineVarListBase[TAG_IECVARACC_VAR_ERROR] failed: Result=%d, variable %s",
                                s, pszName);
                }
                lResult = s;
                if (ulAnswered < pMaster->ulNumOfAllVars) {
                    FreeValue(pMaster->ppPlcVarValue[ulAnswered]);
                    pMaster->ppPlcVarValue[ulAnswered] = NewValue(0);
                    pMaster->pVars[ulAnswered] = COM3VARINFO{TYPE3_MAX_TYPE, kAllOnes, kAllOnes};
                }
                ulAnswered++;
                return true;
            }
            default:
                return true;
            }
        });
        if (lWalk != 0) {
            RefuseReply("DefineVarListBase", ulRefused);
            lResult = 1;
        }
        if (lResult != 0)
            break;
        if (sLast == kPartly && ulAnswered == ulAnsweredBefore && ++ulStalled > m_ulListStallRounds) {
            AddLogEntry(LOG_ERROR, 1, "CPLCComBase3: DefineVarListBase: the controller takes no variable");
            lResult = 1;
            break;
        }
        if (pMaster->ulFlags & kFlagExtendable) {
            if (ulSent < pMaster->ulNumOfAllVars || sLast == kPartly) {
                ulStart = sLast == kPartly ? ulAnswered : ulSent;
                sLast = 0;
                continue;
            }
            pRecord = nullptr;
        } else if (ulSent < ulNumOfSymbols || sLast == kPartly) {
            const uint32_t p = sLast == kPartly ? ulAnswered : ulSent;
            if (p < pRecord->ulStartIndex || p >= ulNumOfSymbols) {
                lResult = 1;
                break;
            }
            COM3VARLIST *pSlave = new (std::nothrow) COM3VARLIST();
            if (pSlave == nullptr) {
                lResult = 1;
                break;
            }
            pRecord->ulNumOfVars = p - pRecord->ulStartIndex;
            pSlave->hVarList = kAllOnes;
            pSlave->ulStartIndex = p;
            pSlave->ulNumOfVars = ulNumOfSymbols - p;
            pSlave->ulNumOfAllVars = ulNumOfSymbols;
            pSlave->pMasterList = pMaster;
            pRecord->pNextSlaveList = pSlave;
            pRecord = pSlave;
            ulStart = p;
            sLast = 0;
        } else {
            pRecord = nullptr;
        }
    }
    if (lResult == 0 && ulAnswered == pMaster->ulNumOfAllVars) {
        AddLogEntry(LOG_COM, 0, "CPLCComBase3: <-DefineVarListBase() successful, hVarlist = 0x%p",
                    static_cast<void *>(pMaster));
        *phVarlist = pMaster;
        if (pppValues != nullptr)
            *pppValues = pMaster->ppPlcVarValue;
        return 0;
    }
    AddLogEntry(LOG_COM, 1, "CPLCComBase3: <-DefineVarListBase() failed, iResult = %ld", lResult);
    if (bAdding) {
        for (uint32_t k = ulOld; k < pMaster->ulNumOfAllVars; k++) {
            FreeValue(pMaster->ppPlcVarValue[k]);
            pMaster->ppPlcVarValue[k] = nullptr;
        }
        pMaster->ulNumOfVars = pMaster->ulNumOfAllVars = ulOld;
        if (pppValues != nullptr)
            *pppValues = pMaster->ppPlcVarValue;
        return lResult == kNotSupportedByPlc ? kNotExtendable : kFailed;
    }
    DeleteVarList(pMaster, 0);
    *phVarlist = nullptr;
    if (pppValues != nullptr)
        *pppValues = nullptr;
    return kFailed;
}

/* ---- removal and deletion ---- */

long CPLCComBase3::RemoveVarsFromVarList(HVARLIST hVarlist, uint32_t *pulIndexList, uint32_t ulNumOfSymbols,
                                         PlcVarValue ***pppValues)
{
    COM3VARLIST *pList = static_cast<COM3VARLIST *>(hVarlist);
    AddLogEntry(LOG_COM, 0,
                "CPLCComBase3: ->RemoveVarsFromVarList() hVarlist = %p pulIndexList = %p, ulNumOfSymbols = %ld, "
                "pppValues = 0x%p",
                hVarlist, static_cast<void *>(pulIndexList), static_cast<long>(ulNumOfSymbols),
                static_cast<void *>(pppValues));
    bool bValid = pList != nullptr && pulIndexList != nullptr && ulNumOfSymbols != 0;
    /* Positions inside the list, ascending, so that each removal finds its entry. */
    for (uint32_t i = 0; bValid && i < ulNumOfSymbols; i++)
        bValid = pulIndexList[i] < pList->ulNumOfAllVars && (i == 0 || pulIndexList[i] > pulIndexList[i - 1]);
    if (!bValid) {
        AddLogEntry(LOG_COM, 1,
                    "CPLCComBase3: <-RemoveVarsFromVarList() Invalid Parameters, hVarlist = %p, pszSymbols = %p, "
                    "ulNumOfSymbols = %ld",
                    hVarlist, static_cast<void *>(pulIndexList), static_cast<long>(ulNumOfSymbols));
        return kFailed;
    }
    if ((pList->ulFlags & kFlagExtendable) == 0 || pList->pNextSlaveList != nullptr) {
        AddLogEntry(LOG_COM, 1,
                    "CPLCComBase3: <-RemoveVarsFromVarList(): RemoveVarsFromVarList called, but this is not supported "
                    "by the PLC");
        return kNotExtendable;
    }
    long lResult = 0;
    uint32_t ulSent = 0;
    while (ulSent < ulNumOfSymbols && lResult == 0) {
        BINTAGWRITER writer;
        if (!BeginService(&writer, 9, 11)) {
            lResult = 1;
            break;
        }
        WriteU32(&writer, 16, pList->hVarList);
        RTS_UI8 *pCount = nullptr;
        BTagWriterStartTag(&writer, 24, BTAG_ALIGNMENT{4, 0}, 0);
        BTagWriterAppendRaw(&writer, &pCount, 4);
        BTagWriterEndTag(&writer, 24);
        const uint32_t ulBefore = ulSent;
        for (; ulSent < ulNumOfSymbols; ulSent++) {
            BINTAGSAVEPOINT save;
            BTagWriterCreateSavepoint(&writer, &save);
            const uint32_t ulHandle = Swap(pList->pVars[pulIndexList[ulNumOfSymbols - 1 - ulSent]].hVar);
            if (BTagWriteSingleTag(&writer, 31, BTAG_ALIGNMENT{4, 0}, 1, &ulHandle, sizeof(ulHandle)) != ERR_OK ||
                BTagWriterGetAvailableBuffer(&writer) < 8) {
                BTagWriterRestoreSavepoint(&writer, &save);
                break;
            }
        }
        if (ulSent == ulBefore || pCount == nullptr) {
            lResult = 1;
            break;
        }
        const uint32_t ulCount = Swap(ulSent);
        std::memcpy(pCount, &ulCount, 4);
        if (FinishService(&writer) != ERR_OK || Exchange() != 0 || !ReplyIs(9, 11)) {
            lResult = 1;
            break;
        }
        const long lWalk = ForEachReplyTag([&](uint32_t ulParent, uint32_t ulTag, const V3TagSpan &span) {
            if (ulParent != kTopLevel || (ulTag != 20 && ulTag != 65407))
                return true;
            int16_t s;
            if (!span.I16(0, &s))
                return false;
            if (s != 0)
                lResult = s;
            return true;
        });
        if (lWalk != 0) {
            RefuseReply("RemoveVarsFromVarList", kTopLevel);
            lResult = 1;
        }
    }
    if (lResult != 0) {
        const long lOut = lResult == 770 ? kNotExtendable : kFailed;
        AddLogEntry(LOG_COM, 1,
                    "CPLCComBase3: <-RemoveVarsFromVarList(): RemoveVarsFromVarList failed with result %ld", lOut);
        return lOut;
    }
    for (uint32_t k = ulNumOfSymbols; k-- > 0;) {
        const uint32_t ulAt = pulIndexList[k];
        FreeValue(pList->ppPlcVarValue[ulAt]);
        std::memmove(pList->ppPlcVarValue + ulAt, pList->ppPlcVarValue + ulAt + 1,
                     sizeof(*pList->ppPlcVarValue) * (pList->ulNumOfAllVars - ulAt - 1));
        std::memmove(pList->pVars + ulAt, pList->pVars + ulAt + 1,
                     sizeof(*pList->pVars) * (pList->ulNumOfAllVars - ulAt - 1));
        pList->ulNumOfAllVars--;
        pList->ulNumOfVars--;
        pList->ppPlcVarValue[pList->ulNumOfAllVars] = nullptr;
    }
    if (pppValues != nullptr)
        *pppValues = pList->ppPlcVarValue;
    AddLogEntry(LOG_COM, 0, "CPLCComBase3: <-RemoveVarsFromVarList(): RemoveVarsFromVarList successfully done");
    return 0;
}

long CPLCComBase3::DeleteVarList(HVARLIST hVarList, int bDeleteLocalListOnly)
{
    AddLogEntry(LOG_COM, 0, "CPLCComBase3: ->DeleteVarList() hVarList = 0x%p, bDeleteLocalListOnly = %d", hVarList,
                bDeleteLocalListOnly);
    COM3VARLIST *pMaster = static_cast<COM3VARLIST *>(hVarList);
    if (pMaster == nullptr)
        return kFailed;
    long lResult = 0;
    for (COM3VARLIST *p = pMaster; p != nullptr; p = p->pNextSlaveList) {
        if (p->hVarList == kAllOnes || bDeleteLocalListOnly)
            continue;
        BINTAGWRITER writer;
        if (!BeginService(&writer, 9, 2)) {
            lResult = 1;
            continue;
        }
        WriteU32(&writer, 16, p->hVarList);
        if (FinishService(&writer) != ERR_OK || Exchange() != 0 || !ReplyIs(9, 2)) {
            lResult = 1;
            continue;
        }
        const long lWalk = ForEachReplyTag([&](uint32_t ulParent, uint32_t ulTag, const V3TagSpan &span) {
            if (ulParent != kTopLevel || ulTag != 20)
                return true;
            int16_t s;
            if (!span.I16(0, &s))
                return false;
            if (s != 0)
                lResult = s;
            return true;
        });
        if (lWalk != 0)
            lResult = 1;
    }
    FreeChain(pMaster);
    if (lResult != 0) {
        AddLogEntry(LOG_COM, 1, "CPLCComBase3: <-DeleteVarList() iResult = %ld", lResult);
        return kFailed;
    }
    AddLogEntry(LOG_COM, 0, "CPLCComBase3: <-DeleteVarList() successful");
    return 0;
}

/* ---- local accessors ---- */

long CPLCComBase3::GetValues(HVARLIST hVarList, PlcVarValue ***pppValues, uint32_t *pulNumOfValues)
{
    COM3VARLIST *pList = static_cast<COM3VARLIST *>(hVarList);
    if (pList == nullptr || pList->hVarList == kAllOnes || pppValues == nullptr || pulNumOfValues == nullptr)
        return kFailed;
    *pppValues = pList->ppPlcVarValue;
    *pulNumOfValues = pList->ulNumOfAllVars;
    return 0;
}

long CPLCComBase3::GetValueLengths(HVARLIST hVarList, uint32_t *pValueLength, uint32_t ulNumOfValues,
                                   uint32_t ulStartIndex)
{
    COM3VARLIST *pList = static_cast<COM3VARLIST *>(hVarList);
    if (pList == nullptr || pValueLength == nullptr)
        return kFailed;
    for (uint32_t i = ulStartIndex; i < pList->ulNumOfAllVars && i - ulStartIndex < ulNumOfValues; i++)
        pValueLength[i] = pList->pVars[i].ulSize;
    return 0;
}

/* ---- reading ---- */

long CPLCComBase3::SendVarList(HVARLIST hVarList, RTS_HANDLE, RTS_HANDLE hSem, int *pbSync, int bGetChangedValues,
                               uint32_t *pulVarFlags)
{
    COM3VARLIST *pMaster = static_cast<COM3VARLIST *>(hVarList);
    AddLogEntry(LOG_COM, 0, "CPLCComBase3: ->SendVarList() hVarList = 0x%p, bGetChangedValues = %d, pulVarFlags = 0x%p",
                hVarList, bGetChangedValues, static_cast<void *>(pulVarFlags));
    if (pMaster == nullptr) {
        AddLogEntry(LOG_COM, 1, "CPLCComBase3: <-SendVarList() failed: pMasterList = NULL, Result=%ld", kFailed);
        return kFailed;
    }
    if (pbSync != nullptr)
        *pbSync = 1;
    const bool bChanged = bGetChangedValues && !pMaster->bCompleteUpdateRequired;
    if (bChanged) {
        if (pMaster->pulChangedVarIndexList == nullptr) {
            AddLogEntry(LOG_COM, 1, "CPLCComBase3: <-SendVarList failed: (No memory for ChangedVarIndexList) Result=%ld",
                        kNoChangedValues);
            return kNoChangedValues;
        }
        std::fill(pMaster->pulChangedVarIndexList, pMaster->pulChangedVarIndexList + pMaster->ulNumOfAllVars, 0u);
        pMaster->ulNumOfChangedVars = 0;
    }
    const bool bSem = hSem != RTS_INVALID_HANDLE && !RTS_HANDLE_IS_BAD(hSem);
    const bool bSemWhole = bSem && (pMaster->ulFlags & (kFlagSyncConsistent | kFlagConsistent)) != 0;
    if (bSemWhole)
        SysSemEnter(hSem);
    const uint32_t ulAll = pMaster->ulNumOfAllVars;
    uint32_t ulTimeStamp = 0, ulAnswered = 0;
    bool bFirstService = true;
    long lResult = 0;
    for (int pass = bChanged && pulVarFlags != nullptr ? 0 : 1; pass < 2; pass++) {
        const bool bReadBack = pass == 0;
        uint32_t ulPieceOffset = 0, ulPieceSize = 0, ulStalled = 0;
        bool bMark = false;
        ulAnswered = 0;
        long lPass = 0;
        COM3VARLIST *pRecord = pMaster;
        while (pRecord != nullptr && pRecord->hVarList != kAllOnes) {
            uint32_t ulFlags = pMaster->ulFlags;
            if (bFirstService && (pMaster->ulFlags & kFlagSyncConsistent)) {
                ulFlags |= kFlagFirstService;
                bFirstService = false;
            }
            if (bReadBack)
                ulFlags = (ulFlags | kFlagReadBack) & ~kFlagChanged;
            else if (!bChanged)
                ulFlags &= ~kFlagChanged;
            BINTAGWRITER writer;
            if (!BeginService(&writer, 9, 3)) {
                lPass = kFailed;
                break;
            }
            if (ulFlags != pMaster->ulFlags)
                WriteU32(&writer, 19, ulFlags);
            const uint32_t ulSliceEnd = std::min(ulAll, pRecord->ulStartIndex + pRecord->ulNumOfVars);
            bool bPending = false;
            if (bReadBack) {
                bool bAny = false;
                for (uint32_t i = pRecord->ulStartIndex; i < ulSliceEnd; i++) {
                    if ((pulVarFlags[i] & 0x1) == 0 || (pulVarFlags[i] & 0x2) != 0)
                        continue;
                    if (!bAny)
                        WriteU32(&writer, 16, pRecord->hVarList);
                    bAny = true;
                    BINTAGSAVEPOINT save;
                    BTagWriterCreateSavepoint(&writer, &save);
                    const uint32_t ulHandle = Swap(pMaster->pVars[i].hVar);
                    RTS_RESULT r = BTagWriteSingleTag(&writer, 31, BTAG_ALIGNMENT{4, 0}, 1, &ulHandle, 4);
                    if (r == ERR_OK && ulPieceOffset != 0) {
                        const uint32_t ulOffset = Swap(ulPieceOffset);
                        r = BTagWriteSingleTag(&writer, 69, BTAG_ALIGNMENT{4, 0}, 1, &ulOffset, 4);
                    }
                    if (r != ERR_OK || BTagWriterGetAvailableBuffer(&writer) < 8) {
                        BTagWriterRestoreSavepoint(&writer, &save);
                        bPending = true;
                        break;
                    }
                }
                if (!bAny) {
                    bFirstService = true;
                    pRecord = pRecord->pNextSlaveList;
                    continue;
                }
            } else {
                /* A continuation names where to go on; also inside a slave's slice. */
                if ((ulAnswered > pRecord->ulStartIndex || ulPieceOffset != 0) && ulAnswered < ulAll) {
                    WriteU32(&writer, 37, pMaster->pVars[ulAnswered].hVar);
                    if (ulPieceOffset != 0)
                        WriteU32(&writer, 69, ulPieceOffset);
                }
                WriteU32(&writer, 16, pRecord->hVarList);
            }
            if (FinishService(&writer) != ERR_OK || Exchange() != 0) {
                lPass = kFailed;
                break;
            }
            /* A reply of another service is no reply at all. */
            if (!ReplyIs(9, 3)) {
                AddLogEntry(LOG_ERROR, 1, "CPLCComBase3: SendVarList: the reply is not one of 9/3");
                lPass = kFailed;
                break;
            }
            const bool bSemReply = bSem && !bSemWhole;
            if (bSemReply)
                SysSemEnter(hSem);
            const uint32_t ulAnsweredBefore = ulAnswered, ulOffsetBefore = ulPieceOffset;
            int16_t sController = 0;
            uint32_t ulRefused = kTopLevel;
            auto finish = [&](PlcVarValue *pValue) {
                pValue->bQuality = 1;
                pValue->ulTimeStamp = ulTimeStamp;
                if (bMark && pulVarFlags != nullptr)
                    pulVarFlags[ulAnswered] |= 0x2;
                bMark = false;
                ulAnswered++;
            };
            const long lWalk = ForEachReplyTag([&](uint32_t ulParent, uint32_t ulTag, const V3TagSpan &span) {
                ulRefused = ulTag;
                if (ulParent != kTopLevel)
                    return true;
                while (ulAnswered < ulAll && Refused(pMaster->pVars[ulAnswered])) {
                    if (pMaster->ppPlcVarValue[ulAnswered] != nullptr)
                        pMaster->ppPlcVarValue[ulAnswered]->bQuality = 0;
                    ulAnswered++;
                }
                switch (ulTag) {
                case 20:
                case 28: {
                    int16_t s;
                    if (!span.I16(0, &s))
                        return false;
                    if (s == 0)
                        return true;
                    sController = s;
                    if (s == 34)
                        AddLogEntry(LOG_WARNING, 0,
                                    "CPLCComBase3: SendVarList[TAG_IECVARACC_RESULT] failed: Result=%d, consistency "
                                    "timeout expired",
                                    s);
                    else if (s == 2307)
                        AddLogEntry(LOG_WARNING, 0,
                                    "CPLCComBase3: SendVarList[TAG_IECVARACC_RESULT] failed: Result=%d, sync "
                                    "consistency not allowed by all applications",
                                    s);
                    else if (s != kPartly)
                        AddLogEntry(LOG_ERROR, 0, "CPLCComBase3: SendVarList[TAG_IECVARACC_RESULT] failed: Result=%d", s);
                    return true;
                }
                case 31: {
                    uint32_t ulHandle;
                    if (!span.U32(0, &ulHandle))
                        return false;
                    uint32_t k = ulAnswered;
                    while (k < ulAll && pMaster->pVars[k].hVar != ulHandle)
                        k++;
                    if (k == ulAll) {
                        sController = 16;
                        return true;
                    }
                    ulAnswered = k;
                    if (pulVarFlags != nullptr)
                        bMark = true;
                    else if (pMaster->pulChangedVarIndexList != nullptr && pMaster->ulNumOfChangedVars < ulAll)
                        pMaster->pulChangedVarIndexList[pMaster->ulNumOfChangedVars++] = k;
                    return true;
                }
                case 29: {
                    if (bReadBack && pulVarFlags != nullptr) {
                        while (ulAnswered < ulAll && (pulVarFlags[ulAnswered] & 0x1) == 0)
                            ulAnswered++;
                        bMark = true;
                    }
                    if (ulAnswered >= ulAll)
                        return true;
                    uint32_t ulQuality;
                    if (!span.U32(0, &ulQuality))
                        return false;
                    PlcVarValue *pValue = pMaster->ppPlcVarValue[ulAnswered];
                    const uint32_t ulSize = pMaster->pVars[ulAnswered].ulSize;
                    if (pValue == nullptr)
                        return false;
                    if (ulQuality != 0) {
                        AddLogEntry(LOG_COM, 0, "CPLCComBase3: SendVarList[TAG_IECVARACC_VAR_READ] failed: Quality=%ld",
                                    static_cast<long>(ulQuality));
                        pValue->bQuality = 0;
                        bMark = false;
                        ulAnswered++;
                        sController = 1;
                        return true;
                    }
                    const uint8_t *pData = nullptr;
                    if (ulPieceSize == 0 && ulPieceOffset == 0) {
                        if (!span.Bytes(4, ulSize, &pData))
                            return false;
                        std::memcpy(pValue->byData, pData, ulSize);
                        finish(pValue);
                        return true;
                    }
                    if (ulPieceSize == 0 || ulPieceOffset > ulSize || ulPieceSize > ulSize - ulPieceOffset) {
                        AddLogEntry(LOG_ERROR, 1,
                                    "CPLCComBase3: SendVarList split read failed: Symbol size=%ld, Piece size=%ld, "
                                    "Piece offset=%ld",
                                    static_cast<long>(ulSize), static_cast<long>(ulPieceSize),
                                    static_cast<long>(ulPieceOffset));
                        pValue->bQuality = 0;
                        ulPieceSize = ulPieceOffset = 0;
                        sController = 1;
                        return true;
                    }
                    if (!span.Bytes(4, ulPieceSize, &pData))
                        return false;
                    std::memcpy(pValue->byData + ulPieceOffset, pData, ulPieceSize);
                    ulPieceOffset += ulPieceSize;
                    ulPieceSize = 0;
                    if (ulPieceOffset == ulSize) {
                        ulPieceOffset = 0;
                        finish(pValue);
                    } else {
                        sController = kPartly;
                    }
                    return true;
                }
                case 32: {
                    int16_t s;
                    if (!span.I16(0, &s))
                        return false;
                    if (s != 0 && ulAnswered < ulAll) {
                        AddLogEntry(LOG_COM, 0, "CPLCComBase3: SendVarList[TAG_IECVARACC_VAR_RESULT] failed: Result=%d", s);
                        if (pMaster->ppPlcVarValue[ulAnswered] != nullptr)
                            pMaster->ppPlcVarValue[ulAnswered]->bQuality = 0;
                        if (s == 16 || s == 1)
                            sController = s;
                    }
                    ulAnswered++;
                    return true;
                }
                case 34: {
                    uint32_t ulStampFlags;
                    if (!span.U32(0, &ulStampFlags))
                        return false;
                    return (ulStampFlags & 0x10000) == 0 || span.U32(4, &ulTimeStamp);
                }
                case 70:
                    return span.U32(0, &ulPieceSize);
                default:
                    return true;
                }
            });
            if (bSemReply)
                SysSemLeave(hSem);
            if (lWalk != 0) {
                RefuseReply("SendVarList", ulRefused);
                lPass = kFailed;
                break;
            }
            if (sController != 0 && sController != kPartly) {
                lPass = sController == 16 || sController == 20 ? kUnknownVariable
                        : sController == 34                    ? kConsistencyTimeout
                        : sController == 2307                  ? kSyncNotAllowed
                                                               : kFailed;
                break;
            }
            if (sController == kPartly || bPending) {
                /* A piece of a value is progress when it brings a share of a block: pieces of a
                   byte would take a round each byte of a large value. */
                const bool bPiece = ulPieceOffset > ulOffsetBefore && ulPieceOffset - ulOffsetBefore >= SmallShare();
                if (ulAnswered == ulAnsweredBefore && !bPiece && ++ulStalled > m_ulListStallRounds) {
                    AddLogEntry(LOG_ERROR, 1, "CPLCComBase3: SendVarList: the controller keeps answering without progress");
                    lPass = kFailed;
                    break;
                }
                continue;
            }
            pRecord = pRecord->pNextSlaveList;
        }
        if (!bReadBack)
            lResult = lPass;
    }
    if (!bChanged)
        pMaster->ulNumOfChangedVars = kAllOnes;
    pMaster->bCompleteUpdateRequired = 0;
    if (lResult == kConsistencyTimeout) {
        for (uint32_t i = 0; i < ulAll; i++)
            if (pMaster->ppPlcVarValue[i] != nullptr)
                pMaster->ppPlcVarValue[i]->bQuality = 0;
        pMaster->bCompleteUpdateRequired = 1;
        pMaster->ulNumOfChangedVars = kAllOnes;
    }
    if (bSemWhole)
        SysSemLeave(hSem);
    if (lResult != 0) {
        AddLogEntry(LOG_COM, 1, "CPLCComBase3: <-SendVarList failed: Result=%ld", lResult);
        return lResult;
    }
    if (bChanged || ulAnswered == ulAll) {
        AddLogEntry(LOG_COM, 0, "CPLCComBase3: <-SendVarList successful=%ld", 0L);
        return 0;
    }
    AddLogEntry(LOG_COM, 1, "CPLCComBase3: <-SendVarList failed, only %d of %d symbols read: Result=%ld",
                static_cast<int>(ulAnswered), static_cast<int>(ulAll), kFailed);
    return kFailed;
}

long CPLCComBase3::GetVarList(HVARLIST hVarList, PlcVarValue ***pppValues, uint32_t *pulNumOfValues)
{
    const long lResult = SendVarList(hVarList, RTS_INVALID_HANDLE, RTS_INVALID_HANDLE, nullptr, 0, nullptr);
    return lResult != 0 ? lResult : GetValues(hVarList, pppValues, pulNumOfValues);
}

long CPLCComBase3::GetChangedValues(HVARLIST hVarList, uint32_t *pulVarFlags, PlcVarValue ***pppValues,
                                    uint32_t *pulNumOfValues, uint32_t **ppulChangedValuesIndexList,
                                    uint32_t *pulNumOfChangedValues)
{
    COM3VARLIST *pList = static_cast<COM3VARLIST *>(hVarList);
    if (pList == nullptr || pList->hVarList == 0xFFFFFFFFu || pList->pulChangedVarIndexList == nullptr ||
        pppValues == nullptr || pulNumOfValues == nullptr || ppulChangedValuesIndexList == nullptr ||
        pulNumOfChangedValues == nullptr)
        return kFailed;
    if (pList->ulNumOfChangedVars == 0xFFFFFFFFu) {
        for (uint32_t i = 0; i < pList->ulNumOfAllVars; i++)
            pList->pulChangedVarIndexList[i] = i;
        pList->ulNumOfChangedVars = pList->ulNumOfAllVars;
    } else if (pulVarFlags != nullptr) {
        pList->ulNumOfChangedVars = 0;
        for (uint32_t i = 0; i < pList->ulNumOfAllVars; i++) {
            if ((pulVarFlags[i] & 0x2u) != 0) {
                pulVarFlags[i] &= ~0x3u;
                pList->pulChangedVarIndexList[pList->ulNumOfChangedVars++] = i;
            }
        }
    }
    *pppValues = pList->ppPlcVarValue;
    *pulNumOfValues = pList->ulNumOfAllVars;
    *ppulChangedValuesIndexList = pList->pulChangedVarIndexList;
    *pulNumOfChangedValues = pList->ulNumOfChangedVars;
    return 0;
}

/* ---- writing ---- */

namespace {

/* The bytes a value goes out as: strings in a zeroed buffer of the variable's size, cut so
   that their zero fits; everything else as the caller gave it. */
const uint8_t *ValueBytes(const uint8_t *pValue, uint32_t ulSize, bool bString, bool bWide, std::vector<uint8_t> &buffer)
{
    if (!bString && !bWide)
        return pValue;
    buffer.assign(ulSize, 0);
    if (pValue == nullptr || ulSize < (bWide ? 2u : 1u))
        return buffer.data();
    if (bWide) {
        for (uint32_t i = 0; i + 1 < ulSize - 1 && (pValue[i] != 0 || pValue[i + 1] != 0); i += 2) {
            buffer[i] = pValue[i];
            buffer[i + 1] = pValue[i + 1];
        }
    } else {
        for (uint32_t i = 0; i < ulSize - 1 && pValue[i] != 0; i++)
            buffer[i] = pValue[i];
    }
    return buffer.data();
}

/* The size a direct address ("%MW4") names by its third character; 0 for none. */
uint32_t DirectAddressSize(const char *pszName)
{
    if (pszName[0] != '%' || std::strlen(pszName) <= 3)
        return kAllOnes;
    switch (pszName[2]) {
    case 'B': case 'b': case 'X': case 'x': return 1;
    case 'W': case 'w': return 2;
    case 'D': case 'd': return 4;
    case 'L': case 'l': return 8;
    default: return 0;
    }
}

/* A piece sent: item, offset, size; three words each. */
constexpr size_t kPieceWords = 3;

/* Where the next request goes on after a reply: at the first piece the controller took only
   part of (tag 70; all ones where none came), else where the request ended. */
void ResumeAt(const std::vector<uint32_t> &pieces, const std::vector<uint32_t> &taken, uint32_t ulEndItem,
              uint32_t ulEndOffset, uint32_t *pulItem, uint32_t *pulOffset)
{
    *pulItem = ulEndItem;
    *pulOffset = ulEndOffset;
    for (size_t k = 0; k < taken.size(); k++) {
        if (taken[k] != kAllOnes && taken[k] < pieces[k * kPieceWords + 2]) {
            *pulItem = pieces[k * kPieceWords];
            *pulOffset = pieces[k * kPieceWords + 1] + taken[k];
            return;
        }
    }
}

/* Tag 70 of a write reply: how much of the piece answered last the controller took. */
bool NoteTaken(const V3TagSpan &span, size_t nAnswered, std::vector<uint32_t> &taken)
{
    uint32_t ulTaken;
    if (!span.U32(0, &ulTaken))
        return false;
    if (nAnswered > 0 && nAnswered <= taken.size())
        taken[nAnswered - 1] = ulTaken;
    return true;
}

} // namespace

int CPLCComBase3::PackValue(BINTAGWRITER *pWriter, const uint8_t *pData, uint32_t ulSize, uint32_t *pulOffset,
                            bool bFirst, uint32_t ulItem, std::vector<uint32_t> &pieces, const char *pszName,
                            const uint8_t *pDescriptor, uint32_t ulDescriptorLen)
{
    bool bPlaced = false;
    for (;;) {
        BINTAGSAVEPOINT save;
        BTagWriterCreateSavepoint(pWriter, &save);
        RTS_RESULT r = ERR_OK;
        if (pDescriptor != nullptr)
            r = BTagWriteSingleTag(pWriter, 38, BTAG_ALIGNMENT{4, 0}, 1, pDescriptor, ulDescriptorLen);
        else if (pszName != nullptr)
            r = BTagWriteSingleTag(pWriter, 33, BTAG_ALIGNMENT{4, 0}, 1, pszName,
                                   static_cast<RTS_UI32>(std::strlen(pszName) + 1));
        const uint32_t ulFree = r == ERR_OK ? BTagWriterGetAvailableBuffer(pWriter) : 0;
        uint32_t ulPiece = 0;
        bool bOffset = false;
        if (r == ERR_OK && *pulOffset == 0 && static_cast<uint64_t>(ulSize) + 14 < ulFree) {
            ulPiece = ulSize;
        } else if (r == ERR_OK && bFirst && ulFree >= 32) {
            ulPiece = std::min(ulSize - *pulOffset, ((ulFree - 24) / 8) * 8);
            bOffset = true;
        } else {
            BTagWriterRestoreSavepoint(pWriter, &save);
            return bPlaced ? 1 : 2;
        }
        if (bOffset) {
            const uint32_t ulOffset = Swap(*pulOffset);
            r = BTagWriteSingleTag(pWriter, 69, BTAG_ALIGNMENT{4, 0}, 1, &ulOffset, 4);
        }
        const uint32_t ulPieceSwapped = Swap(ulPiece);
        if (r == ERR_OK)
            r = BTagWriterStartTag(pWriter, 30, BTAG_ALIGNMENT{4, 0}, 0);
        if (r == ERR_OK)
            r = BTagWriterAppendBlob(pWriter, &ulPieceSwapped, 4);
        if (r == ERR_OK && ulPiece > 0)
            r = BTagWriterAppendBlob(pWriter, pData + *pulOffset, ulPiece);
        if (r == ERR_OK)
            r = BTagWriterAppendFillBytes(pWriter, 0, BTAG_ALIGNMENT{4, 0});
        if (r == ERR_OK)
            r = BTagWriterEndTag(pWriter, 30);
        if (r != ERR_OK) {
            BTagWriterRestoreSavepoint(pWriter, &save);
            return bPlaced ? 1 : 2;
        }
        pieces.insert(pieces.end(), {ulItem, *pulOffset, ulPiece});
        *pulOffset += ulPiece;
        bPlaced = true;
        if (*pulOffset >= ulSize) {
            *pulOffset = 0;
            return 0;
        }
        if (BTagWriterGetAvailableBuffer(pWriter) < 32)
            return 1;
    }
}

long CPLCComBase3::WriteVars(char **pszSymbols, uint32_t ulNumOfSymbols, unsigned char **ppValues,
                             uint32_t *pulValueSizes)
{
    AddLogEntry(LOG_COM, 0, "CPLCComBase3: ->WriteVars(): ulNumOfSymbols=%ld", static_cast<long>(ulNumOfSymbols));
    if (pszSymbols == nullptr || ppValues == nullptr)
        return kFailed;
    for (uint32_t i = 0; i < ulNumOfSymbols; i++)
        if (pszSymbols[i] == nullptr)
            return kFailed;
    /* Sizes and string kinds, once. */
    std::vector<uint32_t> sizes(ulNumOfSymbols);
    std::vector<uint8_t> kinds(ulNumOfSymbols, 0);  /* 1 string, 2 wide string */
    for (uint32_t i = 0; i < ulNumOfSymbols; i++) {
        PlcSymbolDesc desc;
        const bool bKnown = GetSymbol(pszSymbols[i], &desc) == 0;
        const uint32_t ulDirect = DirectAddressSize(pszSymbols[i]);
        sizes[i] = pulValueSizes != nullptr ? pulValueSizes[i]
                   : ulDirect != kAllOnes   ? ulDirect
                   : bKnown                 ? desc.ulSize
                                            : 0;
        if (bKnown && (desc.ulTypeId & 0xFFFFu) == DATATYPE_STRING && (desc.ulTypeId & 0xF0000u) == 0)
            kinds[i] = 1;
        else if (bKnown && (desc.ulTypeId & 0xFFFFu) == DATATYPE_WSTRING && (desc.ulTypeId & 0xF0000u) == 0)
            kinds[i] = 2;
    }
    const bool bRai = m_bRecallAddressInformation != 0;
    long lResult = 0;
    uint32_t ulItem = 0, ulOffset = 0, ulStalled = 0;
    std::vector<uint8_t> buffer;
    while (ulItem < ulNumOfSymbols && lResult == 0) {
        BINTAGWRITER writer;
        if (!BeginService(&writer, 9, 4)) {
            lResult = 1;
            break;
        }
        WriteU32(&writer, 19, (bRai ? 0x1000u : 0u) | (m_bMotorolaHost ? kFlagBigEndianHost : 0u));
        if (bRai)
            WriteU32(&writer, 58, m_ulConfigChangedTimestamp);
        const uint32_t ulFirst = ulItem, ulFirstOffset = ulOffset;
        std::vector<uint32_t> pieces;
        uint32_t i = ulItem, ulAt = ulOffset;
        for (; i < ulNumOfSymbols; i++) {
            const COM3BrowseLeafNode *pLeaf = nullptr;
            uint32_t ulPos = 0;
            if (bRai && FindSymbol(pszSymbols[i], &ulPos) != nullptr && m_nLeafNodes > 0 &&
                ulPos < static_cast<uint32_t>(m_nLeafNodes))
                pLeaf = m_ppLeafNodes[ulPos];
            const bool bDescriptor = pLeaf != nullptr && pLeaf->Rai.pCompleteVarDesc != nullptr && pLeaf->Rai.ulVarDescLen != 0;
            const uint8_t *pData = ValueBytes(ppValues[i], sizes[i], kinds[i] == 1, kinds[i] == 2, buffer);
            if (pData == nullptr && sizes[i] != 0) {
                lResult = 1;
                break;
            }
            const int iPacked = PackValue(&writer, pData, sizes[i], &ulAt, i == ulFirst, i, pieces,
                                          bDescriptor ? nullptr : pszSymbols[i],
                                          bDescriptor ? pLeaf->Rai.pCompleteVarDesc : nullptr,
                                          bDescriptor ? pLeaf->Rai.ulVarDescLen : 0);
            if (iPacked != 0)
                break;
        }
        if (lResult != 0)
            break;
        if (pieces.empty()) {
            AddLogEntry(LOG_ERROR, 1, "CPLCComBase3: WriteVars: %s does not fit into a request", pszSymbols[ulItem]);
            lResult = 1;
            break;
        }
        if (FinishService(&writer) != ERR_OK || Exchange() != 0 || !ReplyIs(9, 4)) {
            lResult = 1;
            break;
        }
        const size_t nPieces = pieces.size() / kPieceWords;
        std::vector<uint32_t> taken(nPieces, kAllOnes);
        size_t nAnswered = 0;
        uint32_t ulRefused = kTopLevel;
        struct Descriptor
        {
            const uint8_t *pData;
            uint32_t ulSize;
            size_t nAnsweredBefore;
            size_t nAt;  // in order
        };
        std::vector<Descriptor> descriptors;
        std::string order;  // 'R' a variable's result, 'D' a descriptor, as they came
        const long lWalk = ForEachReplyTag([&](uint32_t ulParent, uint32_t ulTag, const V3TagSpan &span) {
            ulRefused = ulTag;
            if (ulParent != kTopLevel)
                return true;
            switch (ulTag) {
            case 20:
            case 32:
            case 65407: {
                int16_t s;
                if (!span.I16(0, &s))
                    return false;
                if (s != 0 && s != kPartly) {
                    if (ulTag == 32 && s == kTooLarge)
                        AddLogEntry(LOG_ERROR, 0,
                                    "CPLCComBase3: WriteVars[TAG_IECVARACC_VAR_RESULT] failed: Result=%d, symbol size "
                                    "did not match",
                                    s);
                    else
                        AddLogEntry(LOG_ERROR, 0, ulTag == 32   ? "CPLCComBase3: WriteVars[TAG_IECVARACC_VAR_RESULT] failed: Result=%d"
                                                  : ulTag == 20 ? "CPLCComBase3: WriteVars[TAG_IECVARACC_RESULT] failed: Result=%d"
                                                                : "CPLCComBase3: WriteVars[TAG_ERROR] failed: Result=%d",
                                    s);
                    lResult = s;
                }
                if (ulTag == 32) {
                    nAnswered++;
                    order.push_back('R');
                }
                return true;
            }
            case 38:
                /* A descriptor no larger than half a buffer; whose it is is known only once
                   the reply has been read. */
                if (span.Size() == 0 || span.Size() > m_ulBufferSize / 2)
                    return false;
                descriptors.push_back(Descriptor{span.Data(), span.Size(), nAnswered, order.size()});
                order.push_back('D');
                return true;
            case 70:
                return NoteTaken(span, nAnswered, taken);
            default:
                return true;
            }
        });
        if (lWalk != 0) {
            RefuseReply("WriteVars", ulRefused);
            lResult = 1;
        }
        if (lWalk == 0 && bRai && !descriptors.empty()) {
            /* A controller sends each descriptor next to its variable's result, before it or
               after it. Only an order that every descriptor of the reply follows tells whose
               it is; a reply that fits both or neither keeps none, and the names stay. */
            bool bBefore = true, bAfter = true;
            for (const Descriptor &d : descriptors) {
                bBefore = bBefore && d.nAt + 1 < order.size() && order[d.nAt + 1] == 'R';
                bAfter = bAfter && d.nAt > 0 && order[d.nAt - 1] == 'R';
            }
            if (bBefore == bAfter) {
                AddLogEntry(LOG_WARNING, 0, "CPLCComBase3: WriteVars: descriptors of the reply left unused");
            } else {
                for (const Descriptor &d : descriptors) {
                    const size_t k = bBefore ? d.nAnsweredBefore : d.nAnsweredBefore - 1;
                    if (k >= nPieces)
                        continue;
                    uint32_t ulPos = 0;
                    const uint32_t ulOf = pieces[k * kPieceWords];
                    if (FindSymbol(pszSymbols[ulOf], &ulPos) == nullptr || m_nLeafNodes <= 0 ||
                        ulPos >= static_cast<uint32_t>(m_nLeafNodes))
                        continue;
                    COM3BrowseLeafNode *pLeaf = m_ppLeafNodes[ulPos];
                    /* The controller chooses the sizes: what all leaves keep has its bound. */
                    const uint64_t ullOld = pLeaf->Rai.pCompleteVarDesc != nullptr ? pLeaf->Rai.ulVarDescLen : 0;
                    if (m_ullKeptDescriptorBytes - ullOld + d.ulSize > m_ullMaxKeptDescriptorBytes) {
                        if (!m_bDescriptorBoundLogged)
                            AddLogEntry(LOG_WARNING, 0,
                                        "CPLCComBase3: WriteVars: the descriptors kept reach their bound of %lu "
                                        "bytes; further ones are not kept, their names stay in use",
                                        static_cast<unsigned long>(m_ullMaxKeptDescriptorBytes));
                        m_bDescriptorBoundLogged = true;
                        continue;
                    }
                    uint8_t *pCopy = new (std::nothrow) uint8_t[d.ulSize];
                    if (pCopy != nullptr) {
                        std::memcpy(pCopy, d.pData, d.ulSize);
                        delete[] pLeaf->Rai.pCompleteVarDesc;
                        pLeaf->Rai.pCompleteVarDesc = pCopy;
                        pLeaf->Rai.ulVarDescLen = d.ulSize;
                        m_ullKeptDescriptorBytes = m_ullKeptDescriptorBytes - ullOld + d.ulSize;
                    }
                }
            }
        }
        if (lResult != 0)
            break;
        ResumeAt(pieces, taken, i, ulAt, &ulItem, &ulOffset);
        if (ulItem == ulFirst && ulOffset == ulFirstOffset && ++ulStalled > m_ulListStallRounds) {
            AddLogEntry(LOG_ERROR, 1, "CPLCComBase3: WriteVars: the controller takes nothing");
            lResult = 1;
        }
    }
    if (lResult == 0) {
        AddLogEntry(LOG_COM, 0, "CPLCComBase3: <-WriteVars() successful");
        return 0;
    }
    AddLogEntry(LOG_ERROR, 1, "CPLCComBase3: <-WriteVars() failed: iResult=%ld", lResult);
    return lResult == kTooLarge ? -527 : kFailed;
}

long CPLCComBase3::WriteVarList(HVARLIST hVarList, uint32_t ulNumOfSymbols, unsigned char **ppValues,
                                uint32_t *pulValueSizes)
{
    AddLogEntry(LOG_COM, 0, "CPLCComBase3: ->WriteVarList() hVarList = 0x%p", hVarList);
    COM3VARLIST *pMaster = static_cast<COM3VARLIST *>(hVarList);
    if (pMaster == nullptr || ppValues == nullptr)
        return kFailed;
    if (ulNumOfSymbols != pMaster->ulNumOfAllVars) {
        AddLogEntry(LOG_ERROR, 1, "CPLCComBase3: <-WriteVarList() failed: Result=%ld", -527L);
        return -527;
    }
    long lResult = 0;
    uint32_t ulItem = 0, ulOffset = 0, ulStalled = 0;
    std::vector<uint8_t> buffer;
    COM3VARLIST *pRecord = pMaster;
    while (pRecord != nullptr && pRecord->hVarList != kAllOnes && lResult == 0) {
        const uint32_t ulEnd = std::min(pMaster->ulNumOfAllVars, pRecord->ulStartIndex + pRecord->ulNumOfVars);
        if (ulItem < pRecord->ulStartIndex)
            ulItem = pRecord->ulStartIndex;
        if (ulItem >= ulEnd) {
            pRecord = pRecord->pNextSlaveList;
            continue;
        }
        BINTAGWRITER writer;
        if (!BeginService(&writer, 9, 4)) {
            lResult = 1;
            break;
        }
        RTS_UI8 *pFlags = nullptr;
        BTagWriterStartTag(&writer, 19, BTAG_ALIGNMENT{4, 0}, 0);
        BTagWriterAppendRaw(&writer, &pFlags, 4);
        BTagWriterEndTag(&writer, 19);
        WriteU32(&writer, 16, pRecord->hVarList);
        WriteU32(&writer, 31, pMaster->pVars[ulItem].hVar);
        const uint32_t ulFirst = ulItem, ulFirstOffset = ulOffset;
        std::vector<uint32_t> pieces;
        uint32_t i = ulItem, ulAt = ulOffset;
        bool bMore = false;
        for (; i < ulEnd; i++) {
            const COM3VARINFO &v = pMaster->pVars[i];
            if ((pulValueSizes != nullptr && pulValueSizes[i] != v.ulSize) || v.ulSize == kAllOnes) {
                lResult = kTooLarge;
                break;
            }
            const uint8_t *pData = ValueBytes(ppValues[i], v.ulSize, v.type == TYPE3_STRING, v.type == TYPE3_WSTRING, buffer);
            if (pData == nullptr && v.ulSize != 0) {
                lResult = 1;
                break;
            }
            if (PackValue(&writer, pData, v.ulSize, &ulAt, i == ulFirst, i, pieces, nullptr, nullptr, 0) != 0) {
                bMore = true;
                break;
            }
        }
        if (pieces.empty()) {
            if (lResult == 0) {
                AddLogEntry(LOG_ERROR, 1, "CPLCComBase3: WriteVarList: a value does not fit into a request");
                lResult = 1;
            }
            break;
        }
        uint32_t ulFlags = pMaster->ulFlags;
        if (!bMore && lResult == 0 && (pMaster->ulFlags & kFlagSyncWrite))
            ulFlags |= 0x800;
        if (pFlags != nullptr) {
            const uint32_t ulSwapped = Swap(ulFlags);
            std::memcpy(pFlags, &ulSwapped, 4);
        }
        const long lLocal = lResult;
        if (FinishService(&writer) != ERR_OK || Exchange() != 0 || !ReplyIs(9, 4)) {
            lResult = 1;
            break;
        }
        const size_t nPieces = pieces.size() / kPieceWords;
        std::vector<uint32_t> taken(nPieces, kAllOnes);
        size_t nAnswered = 0;
        uint32_t ulRefused = kTopLevel;
        long lReply = 0;
        const long lWalk = ForEachReplyTag([&](uint32_t ulParent, uint32_t ulTag, const V3TagSpan &span) {
            ulRefused = ulTag;
            if (ulParent != kTopLevel)
                return true;
            if (ulTag == 70)
                return NoteTaken(span, nAnswered, taken);
            if (ulTag != 20 && ulTag != 32 && ulTag != 65407)
                return true;
            int16_t s;
            if (!span.I16(0, &s))
                return false;
            if (ulTag == 32)
                nAnswered++;
            if (s == 0 || s == kPartly)
                return true;
            if (ulTag == 32 && s == kTooLarge)
                AddLogEntry(LOG_ERROR, 0,
                            "CPLCComBase3: WriteVarList[TAG_IECVARACC_VAR_RESULT] failed: Result=%d, symbol size did "
                            "not match",
                            s);
            else if (ulTag == 32)
                AddLogEntry(LOG_ERROR, 0, "CPLCComBase3: WriteVarList[TAG_IECVARACC_VAR_RESULT] failed: Result=%d", s);
            else if (ulTag == 20 && s == 34)
                AddLogEntry(LOG_WARNING, 0,
                            "CPLCComBase3: WriteVarList[TAG_IECVARACC_RESULT] failed: Result=%d, consistency timeout "
                            "expired",
                            s);
            else if (ulTag == 20 && s == 2307)
                AddLogEntry(LOG_WARNING, 0,
                            "CPLCComBase3: WriteVarList[TAG_IECVARACC_RESULT] failed: Result=%d, sync consistency not "
                            "allowed by all applications",
                            s);
            else if (ulTag == 20)
                AddLogEntry(LOG_ERROR, 0, "CPLCComBase3: WriteVarList[TAG_IECVARACC_RESULT] failed: Result=%d", s);
            else
                AddLogEntry(LOG_ERROR, 0, "CPLCComBase3: WriteVarList[TAG_ERROR] failed: Result=%d", s);
            lReply = s;
            return true;
        });
        if (lWalk != 0) {
            RefuseReply("WriteVarList", ulRefused);
            lReply = 1;
        }
        lResult = lReply != 0 ? lReply : lLocal;
        if (lResult != 0)
            break;
        ResumeAt(pieces, taken, i, ulAt, &ulItem, &ulOffset);
        if (ulItem == ulFirst && ulOffset == ulFirstOffset && ++ulStalled > m_ulListStallRounds) {
            AddLogEntry(LOG_ERROR, 1, "CPLCComBase3: WriteVarList: the controller takes nothing");
            lResult = 1;
        }
    }
    if (lResult == 0) {
        AddLogEntry(LOG_COM, 0, "CPLCComBase3: <-WriteVarList() successful");
        return 0;
    }
    AddLogEntry(LOG_ERROR, 1, "CPLCComBase3: <-WriteVarList() failed: iResult=%ld", lResult);
    return lResult == kTooLarge ? -527 : lResult == 34 ? kConsistencyTimeout : lResult == 2307 ? kSyncNotAllowed : kFailed;
}
