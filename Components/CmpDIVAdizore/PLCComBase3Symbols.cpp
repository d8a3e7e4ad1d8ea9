/* PLCComBase3Symbols.cpp: the controller's symbol tree as the V3 object's leaf table: loading
 * (9/7 roots, 9/8 branches, expansion of arrays and structures over 9/9 type descriptions),
 * type ids and texts, the symbol list, lookups, item expansion and mapped addresses (9/10).
 *
 * Everything a reply announces is checked against its tag before it is read, and the work a
 * controller can cause (pages, continuations, nesting, elements, nodes) is bounded by
 * m_symbolLimits: past a bound the operation fails with a log line and frees what it made. */
#include "PLCComBase3.h"

#include "PLCUtil.h"

#include <CmpLog.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

namespace {

constexpr long kFailed = -1;
constexpr long kNotResolvable = -2;
constexpr long kNoSymbols = -503;
constexpr long kInvalidParameter = -517;
constexpr long kNoLeaf = -523;
constexpr uint32_t kTopLevel = 0xFFFFFFFFu;
constexpr uint32_t kAllOnes = 0xFFFFFFFFu;
// Code in tag 20 of a 9/8 reply: the branch has further children, which the next request fetches
// from a higher start index.
constexpr int16_t kMoreChildren = 27;
constexpr int kTableStep = 100;
constexpr int kListRegistryStep = 10;
constexpr uint32_t kListStep = 100;
/* Working buffers: an element name is at most 1023 characters, a type text 2047. */
constexpr size_t kElementNameSize = 1024;
constexpr size_t kTypeTextSize = 2048;
// Longest text accepted between the brackets of an index; CheckArray sizes its buffer one byte
// larger for the zero.
constexpr size_t kIndexTextMax = 99;
/* Fixed fields of a leaf or member tag before its name: length, class, access, size. */
constexpr uint32_t kLeafFixed = 14;

// n does not count the zero, which is added here. The caller owns the text and releases it with
// delete[]; null means no memory.
char *DupText(const char *psz, size_t n)
{
    char *p = new (std::nothrow) char[n + 1];
    if (p != nullptr) {
        if (n > 0)
            std::memcpy(p, psz, n);
        p[n] = '\0';
    }
    return p;
}

/* parent "." child as one new text. */
char *JoinName(const char *pszParent, const char *pszChild)
{
    // The size is both lengths plus the dot and the zero: "App" and "Main" take 3 + 1 + 4 + 1 = 9
    // bytes. The last copy takes the child's zero along.
    const size_t nParent = std::strlen(pszParent), nChild = std::strlen(pszChild);
    char *p = new (std::nothrow) char[nParent + 1 + nChild + 1];
    if (p != nullptr) {
        std::memcpy(p, pszParent, nParent);
        p[nParent] = '.';
        std::memcpy(p + nParent + 1, pszChild, nChild + 1);
    }
    return p;
}

bool IsContainer(TypeClass3 c)
{
    return c == TYPE3_ARRAY || c == TYPE3_USERDEF;
}

// The step through uint16_t prevents sign extension: a stored class of -1 becomes 65535 and not a
// negative enumeration value.
TypeClass3 ClassOf(int16_t s)
{
    return static_cast<TypeClass3>(static_cast<uint16_t>(s));
}

// Frees a leaf with its name. bRai must be true only when the leaves hold the Rai form of the
// address, because Car and Rai share the same words and a Car node number would otherwise be
// deleted as a pointer.
void FreeLeaf(COM3BrowseLeafNode *p, bool bRai)
{
    if (p == nullptr)
        return;
    delete[] p->pszName;
    if (bRai)
        delete[] p->Rai.pCompleteVarDesc;
    delete p;
}

// Only a structure owns further memory, namely its member array and the member names. The class is
// tested first because for other classes the same union words hold sizes or ranges.
void FreeDesc(tagTypeDescAsUnion *p)
{
    if (p == nullptr)
        return;
    if (p->_typeClass == TYPE3_USERDEF && p->_union._struct._Components != nullptr) {
        for (int32_t i = 0; i < p->_union._struct._iComponents; i++)
            delete[] p->_union._struct._Components[i].pszName;
        delete[] p->_union._struct._Components;
    }
    delete p;
}

/* Grows an array of trivially copyable entries by step, new entries zeroed. */
template <typename T> bool Grow(T *&p, int &nMax, int step)
{
    // When there is no memory, the old array and its capacity stay untouched, so the caller can
    // still use and free what it has. On success the array moves, and pointers to its entries are
    // no longer valid.
    T *pNew = new (std::nothrow) T[static_cast<size_t>(nMax) + static_cast<size_t>(step)]();
    if (pNew == nullptr)
        return false;
    if (p != nullptr && nMax > 0)
        std::memcpy(static_cast<void *>(pNew), p, sizeof(T) * static_cast<size_t>(nMax));
    delete[] p;
    p = pNew;
    nMax += step;
    return true;
}

// Rights 1, 2 and 3 become r, w and b; other values, 0 included, become n.
char AccessLetter(int16_t sRights)
{
    switch (sRights) {
    case 1:
        return 'r';
    case 2:
        return 'w';
    case 3:
        return 'b';
    default:
        return 'n';
    }
}

// Fills a symbol from a leaf. For arrays MapType may ask the controller for type descriptions, so
// building a symbol can cause an exchange.
void SymbolFromLeaf(CPLCComBase3 *pCom, const COM3BrowseLeafNode *pLeaf, PlcSymbolDesc *pSymbol)
{
    *pSymbol = PlcSymbolDesc();
    // The name is borrowed, not copied. In the list of GetSymbols it stays the leaf's, while in a
    // CSymbolList the list takes it over.
    pSymbol->pszName = pLeaf->pszName;
    pCom->MapType(pLeaf->ulInterface, pLeaf->ulTypeNode, pLeaf->typeClass, pLeaf->ulSize, &pSymbol->pszType,
        &pSymbol->ulTypeId);
    pSymbol->ulSize = pLeaf->ulSize;
    pSymbol->szAccess[0] = AccessLetter(pLeaf->accessRights);
}

/* A name of usLen bytes (its zero included) at the offset; false when the tag does not hold
   it or it does not end with its zero. */
bool WireName(const V3TagSpan &span, uint32_t ulOffset, uint16_t usLen, const char **ppsz)
{
    const uint8_t *p = nullptr;
    // The zero length is tested first, since p[usLen - 1] would otherwise read in front of the
    // name.
    if (usLen == 0 || !span.Bytes(ulOffset, usLen, &p) || p[usLen - 1] != 0)
        return false;
    *ppsz = reinterpret_cast<const char *>(p);
    return true;
}

/* The fields of a leaf or member tag; the interface and type node only when bTail. */
struct WireLeaf
{
    // Counts the closing zero, as WireName demands.
    uint16_t usNameLen = 0;
    uint32_t ulClass = 0, ulAccess = 0, ulSize = 0;
    const char *pszName = nullptr;
    bool bTail = false;
    uint32_t ulInterface = 0, ulTypeNode = 0;
};

/* The tail behind the name starts at the next 4-byte boundary of the reply buffer. With
   bTailRequired the tag must hold it; otherwise it is read only when the content is at least
   name length + 22 bytes long. */
bool ReadWireLeaf(const V3TagSpan &span, const uint8_t *pReply, bool bTailRequired, WireLeaf *pLeaf)
{
    // The fixed fields lie at offsets 0, 2, 6 and 10 and end at 14, where the name begins.
    if (!span.U16(0, &pLeaf->usNameLen) || !span.U32(2, &pLeaf->ulClass) || !span.U32(6, &pLeaf->ulAccess)
        || !span.U32(10, &pLeaf->ulSize) || !WireName(span, kLeafFixed, pLeaf->usNameLen, &pLeaf->pszName))
        return false;
    const uintptr_t start = static_cast<uintptr_t>(span.Data() - pReply);
    const uintptr_t nameEnd = start + kLeafFixed + pLeaf->usNameLen;
    // The boundary counts from the start of the reply, not of the tag. For a tag at 40 with a
    // 5-byte name, the name ends at 59, which rounds up to 60, so the tail is at 20 in the tag.
    // The same tag at 42 ends its name at 61, rounds to 64 and has its tail at 22.
    const uint32_t ulTail = static_cast<uint32_t>(((nameEnd + 3) & ~static_cast<uintptr_t>(3)) - start);
    // The 22 bytes are the 14 fixed ones and the two 4-byte words of the tail. Without a tail,
    // interface and type node stay 0.
    pLeaf->bTail = bTailRequired || span.Size() >= static_cast<uint32_t>(pLeaf->usNameLen) + 22u;
    if (pLeaf->bTail)
        return span.U32(ulTail, &pLeaf->ulInterface) && span.U32(ulTail + 4, &pLeaf->ulTypeNode);
    return true;
}

} // namespace

/* The stacks of one load. */
struct V3LoadState
{
    // A container leaf waiting for expansion. Its depth is 0 when the controller sent it and one
    // more than its parent's when an expansion made it.
    struct Pending
    {
        COM3BrowseLeafNode *pLeaf;
        uint32_t ulDepth;
    };
    // The state owns the names of the branches on this stack. Leaves on the other stack belong to
    // the leaf table and are not freed here.
    COM3BrowseBranchNode *pBranches = nullptr;
    int nBranches = 0, nMaxBranches = 0;
    Pending *pExpand = nullptr;
    int nExpand = 0, nMaxExpand = 0;
    int32_t lNodes = 0; /* leaves and branches made */
    uint64_t ullBytes = 0; /* their records and names */
    long lResult = 0; /* the controller's or the exchange's outcome */
    bool bFailed = false; /* a bound, a refused reply, a lost branch or no memory */
    bool bMore = false; /* the last branch reply said more children follow */
    uint32_t ulStartIndex = 0;

    // Frees the branches that were not browsed because the load ended early. A popped branch is no
    // longer in the count, so whoever popped it has to free its name.
    ~V3LoadState()
    {
        for (int i = 0; i < nBranches; i++)
            delete[] pBranches[i].pszName;
        delete[] pBranches;
        delete[] pExpand;
    }
    // On success the name belongs to the stack; on false it is still the caller's, who must free
    // it.
    bool PushBranch(const COM3BrowseBranchNode &b)
    {
        if (nBranches == nMaxBranches && !Grow(pBranches, nMaxBranches, kTableStep))
            return false;
        pBranches[nBranches++] = b;
        return true;
    }
    bool PushExpand(COM3BrowseLeafNode *pLeaf, uint32_t ulDepth)
    {
        if (nExpand == nMaxExpand && !Grow(pExpand, nMaxExpand, kTableStep))
            return false;
        pExpand[nExpand++] = Pending { pLeaf, ulDepth };
        return true;
    }
};

/* ---- CSymbolList ---- */

CSymbolList::CSymbolList(CPLCComBase3 *pPLCComBase3, uint32_t ulAllocItems)
    : m_pPLCComBase3(pPLCComBase3)
    , m_ulAllocItems(ulAllocItems)
    , m_ulMaxItems(0)
    , m_ulItems(0)
    , m_pItemList(nullptr)
{
}

// The list owns the names of its items but not their type texts, which are literals or come from
// the object's string allocator.
CSymbolList::~CSymbolList()
{
    for (uint32_t i = 0; i < m_ulItems; i++)
        delete[] m_pItemList[i].pszName;
    delete[] m_pItemList;
}

// On success the leaf's name passes to the list, so the caller deletes only the leaf itself. On
// failure nothing was taken and the caller frees both.
long CSymbolList::AddItem(COM3BrowseLeafNode *pLeaf)
{
    // True for the first item too, because both counts start at 0. With a step of 100, item 101
    // makes room for 200.
    if (m_ulItems == m_ulMaxItems) {
        PlcSymbolDesc *pNew = new (std::nothrow) PlcSymbolDesc[m_ulMaxItems + m_ulAllocItems];
        if (pNew == nullptr)
            return kFailed;
        for (uint32_t i = 0; i < m_ulItems; i++)
            pNew[i] = m_pItemList[i];
        delete[] m_pItemList;
        m_pItemList = pNew;
        m_ulMaxItems += m_ulAllocItems;
    }
    SymbolFromLeaf(m_pPLCComBase3, pLeaf, &m_pItemList[m_ulItems]);
    m_ulItems++;
    return 0;
}

PlcSymbolDesc *CSymbolList::GetItemList()
{
    // The address changes whenever AddItem grows the list, so it may be handed out only once the
    // list is complete. ReleaseExpandedItems later recognises the list by it.
    return m_pItemList;
}

uint32_t CSymbolList::GetItems()
{
    return m_ulItems;
}

/* ---- the leaf table ---- */

int CPLCComBase3::FindInsertPosition(const char *pszLeafName)
{
    // A count of -1 marks a table that was deliberately not loaded and is searched as empty. The
    // result is the first position whose name is not smaller, ignoring case: for "b" among "A",
    // "B" and "C" it is 1.
    int lo = 0, hi = m_nLeafNodes > 0 ? m_nLeafNodes : 0;
    while (lo < hi) {
        const int mid = lo + (hi - lo) / 2;
        if (PLCHUtlStrICmp(m_ppLeafNodes[mid]->pszName, pszLeafName) < 0)
            lo = mid + 1;
        else
            hi = mid;
    }
    return lo;
}

// Inserts the leaf at its sorted place, which the binary searches depend on. The table owns the
// leaf only when 0 is returned; otherwise the caller frees it.
long CPLCComBase3::AddNode(COM3BrowseLeafNode *pLeafNode)
{
    if (m_nLeafNodes < 0)
        return kFailed;
    // The position is an index, so it is still right after Grow has moved the table.
    const int pos = FindInsertPosition(pLeafNode->pszName);
    if (m_nLeafNodes == m_nMaxLeafNodes && !Grow(m_ppLeafNodes, m_nMaxLeafNodes, kTableStep))
        return kFailed;
    // Moves the tail up by one place. Inserting at position 1 of 3 entries moves 2 pointers;
    // appending moves none.
    std::memmove(m_ppLeafNodes + pos + 1, m_ppLeafNodes + pos,
        sizeof(*m_ppLeafNodes) * static_cast<size_t>(m_nLeafNodes - pos));
    m_ppLeafNodes[pos] = pLeafNode;
    m_nLeafNodes++;
    return 0;
}

/* ---- type descriptions ---- */

long CPLCComBase3::GetTypeDesc(uint32_t ulInterface, uint32_t ulTypeNode, tagTypeDescAsUnion **ppTypedesc)
{
    AddLogEntry(LOG_COM, 0, "CPLCComBase3: ->GetTypeDesc()");
    // All ones stands for "no interface" or "no type node", so there is nothing to ask the
    // controller for.
    if (ulInterface == kAllOnes || ulTypeNode == kAllOnes || ppTypedesc == nullptr) {
        AddLogEntry(LOG_COM, 1,
            "CPLCComBase3: <-GetTypeDesc() Invalid parameter, ulInterface = %ld, ulTypeNode = %ld, "
            "ppTypedesc = %ld",
            static_cast<long>(static_cast<int32_t>(ulInterface)),
            static_cast<long>(static_cast<int32_t>(ulTypeNode)),
            static_cast<long>(reinterpret_cast<intptr_t>(ppTypedesc)));
        return kFailed;
    }
    *ppTypedesc = nullptr;
    // Descriptions already read are answered from the table without an exchange. The table owns
    // them, so a caller must not free the pointer it gets.
    for (int i = 0; i < m_nTypeNodes; i++) {
        if (m_pTypeNodes[i].ulTypeNode == ulTypeNode) {
            *ppTypedesc = m_pTypeNodes[i].ptd3;
            return 0;
        }
    }
    long lResult = 0;
    uint32_t ulContinue = 0, ulRounds = 0;
    // Kept as an index because Grow may move the table.
    int iEntry = -1; /* the entry this call counted */
    tagTypeDescAsUnion *pPending = nullptr; /* started by tag 53, not yet counted */
    int32_t lMembersRead = 0;
    COM3BrowseLeafNode *pLastMember = nullptr;
    bool bOwnFailure = false;
    do {
        // Bounds a controller that keeps sending a continuation. With a bound of 3, three requests
        // go out and the fourth round fails.
        if (++ulRounds > m_symbolLimits.ulTypeDescRounds) {
            AddLogEntry(LOG_ERROR, 1,
                "CPLCComBase3: GetTypeDesc(): type node %lu still continued after %lu requests",
                static_cast<unsigned long>(ulTypeNode),
                static_cast<unsigned long>(m_symbolLimits.ulTypeDescRounds));
            lResult = 1;
            bOwnFailure = true;
            break;
        }
        BINTAGWRITER writer;
        if (!BeginService(&writer, 9, 9)) {
            lResult = 1;
            break;
        }
        if (m_bClientAddressResolution)
            WriteU32(&writer, 64, 1);
        // 0 asks for the beginning; later rounds send back the value that tag 61 of the previous
        // reply gave.
        WriteU32(&writer, 50, ulContinue);
        const uint32_t aulKey[2] = { Swap(ulInterface), Swap(ulTypeNode) };
        BTagWriteSingleTag(&writer, 51, BTAG_ALIGNMENT { 4, 0 }, 1, aulKey, sizeof(aulKey));
        // Cleared before the reply is read, so a reply without tag 61 ends the loop.
        ulContinue = 0;
        if (FinishService(&writer) != ERR_OK || Exchange() != 0) {
            lResult = 1;
            break;
        }
        // lResult may still be 0 here while no description was stored. For this reason callers
        // test the pointer as well as the result.
        if (!ReplyIs(9, 9))
            break;
        uint32_t ulRefused = kTopLevel;
        const long lWalk = ForEachReplyTag([&](uint32_t ulParent, uint32_t ulTag, const V3TagSpan &span) {
            // Remembers the tag being read, so that the log can name the one at which the walk
            // stopped.
            ulRefused = ulTag;
            if (ulParent == kTopLevel) {
                if (ulTag == 55) {
                    int16_t s;
                    if (!span.I16(0, &s))
                        return false;
                    lResult = s;
                }
                return true;
            }
            // The description tags are read only inside tag 180. Their order matters: 53 gives the
            // class, 54 is read according to that class, and the members in 49 need the count from
            // 54.
            if (ulParent != 180)
                return true;
            switch (ulTag) {
            case 53: {
                uint32_t ulClass;
                if (!span.U32(0, &ulClass))
                    return false;
                // Releases a description that was started but not stored, so a second tag 53 does
                // not lose it.
                FreeDesc(pPending);
                // Created with zeroed fields, so FreeDesc finds no component pointer in a
                // description whose tag 54 has not come yet.
                pPending = new (std::nothrow) tagTypeDescAsUnion();
                if (pPending != nullptr)
                    pPending->_typeClass = static_cast<int16_t>(ulClass);
                *ppTypedesc = pPending;
                return true;
            }
            case 54: {
                if (pPending == nullptr)
                    return true;
                if (pPending->_typeClass == TYPE3_ARRAY) {
                    tagTypeDescArrayAsStruct &a = pPending->_union._array;
                    if (!span.U32(0, &a._dwSize) || !span.U32(4, &a._dwNativeSize)
                        || !span.U32(8, &a._pIBaseTypeDesc) || !span.I16(12, &a._iDimensions))
                        return false;
                    // The dimensions the tag must hold, clamped to 0 to 3: a count of 5 asks for 3
                    // ranges, or 24 bytes, and a count of -2 for none.
                    const int nNeeded = a._iDimensions < 0 ? 0 : (a._iDimensions > 3 ? 3 : a._iDimensions);
                    if (!span.Has(14, 8u * static_cast<uint32_t>(nNeeded)))
                        return false;
                    // Takes the ranges the tag holds, up to three, even beyond the announced
                    // count. Those not sent stay zero, and users of the description test the count
                    // themselves.
                    for (uint32_t d = 0; d < 3 && span.Has(14 + 8 * d, 8); d++) {
                        uint32_t ulMin = 0, ulMax = 0;
                        span.U32(14 + 8 * d, &ulMin);
                        span.U32(18 + 8 * d, &ulMax);
                        a._Dimension[d].MinRange = static_cast<int32_t>(ulMin);
                        a._Dimension[d].MaxRange = static_cast<int32_t>(ulMax);
                    }
                } else if (pPending->_typeClass == TYPE3_USERDEF) {
                    tagTypeDescStructAsStruct &st = pPending->_union._struct;
                    uint32_t ulCount = 0;
                    if (!span.U32(0, &st._dwSize) || !span.U32(4, &st._dwNativeSize)
                        || !span.U32(8, &ulCount))
                        return false;
                    st._iComponents = static_cast<int32_t>(ulCount);
                    // Tested before the allocation, so an announced number cannot demand unlimited
                    // memory. A count of 0xFFFFFFFF turns into -1 and is refused as well.
                    if (st._iComponents < 0 || st._iComponents > m_symbolLimits.lStructMembers) {
                        AddLogEntry(LOG_ERROR, 1,
                            "CPLCComBase3: GetTypeDesc(): type node %lu announces %ld members",
                            static_cast<unsigned long>(ulTypeNode), static_cast<long>(st._iComponents));
                        st._iComponents = 0;
                        return false;
                    }
                    // The entries are zeroed, so names not read yet are null and FreeDesc can
                    // release a structure that is only partly filled.
                    st._Components
                        = new (std::nothrow) COM3BrowseLeafNode[static_cast<size_t>(st._iComponents) + 1]();
                    lMembersRead = 0;
                    pLastMember = nullptr;
                    if (st._Components == nullptr) {
                        st._iComponents = 0;
                        return true; /* not counted */
                    }
                } else {
                    if (!span.U32(0, &pPending->_union._simple._dwSize)
                        || !span.U32(4, &pPending->_union._simple._dwSwapSize))
                        return false;
                }
                if (m_nTypeNodes == m_nMaxTypeNodes && !Grow(m_pTypeNodes, m_nMaxTypeNodes, kTableStep))
                    return true; /* not counted: freed below */
                // The table owns the description from here on. pPending is cleared below, so that
                // the cleanup after the loop does not free it a second time.
                m_pTypeNodes[m_nTypeNodes] = COM3TypeNode { ulTypeNode, pPending };
                iEntry = m_nTypeNodes++;
                pPending = nullptr;
                return true;
            }
            case 49: {
                if (iEntry < 0)
                    return true;
                tagTypeDescAsUnion *pDesc = m_pTypeNodes[iEntry].ptd3;
                // Members beyond the announced count are passed over, which keeps the writes
                // inside the component array.
                if (pDesc->_typeClass != TYPE3_USERDEF || lMembersRead >= pDesc->_union._struct._iComponents)
                    return true;
                WireLeaf w;
                if (!ReadWireLeaf(span, m_ReceivePdu.pData, true, &w))
                    return false;
                // The reference and pLastMember stay valid across rounds: the component array is
                // allocated once, and growing the type table moves only the pointer to the
                // description.
                COM3BrowseLeafNode &m = pDesc->_union._struct._Components[lMembersRead];
                m.pszName = DupText(w.pszName, std::strlen(w.pszName));
                if (m.pszName == nullptr)
                    return false;
                m.typeClass = static_cast<TypeClass3>(w.ulClass);
                m.accessRights = static_cast<int16_t>(w.ulAccess);
                m.ulSize = w.ulSize;
                m.ulInterface = w.ulInterface;
                m.ulTypeNode = w.ulTypeNode;
                lMembersRead++;
                pLastMember = &m;
                return true;
            }
            case 31:
            case 66: {
                uint32_t ul;
                if (!span.U32(0, &ul))
                    return false;
                // These tags belong to the member read last. Tag 31 sets the node and clears the
                // offset, so tag 66 has to follow it to have an effect. With recalled address
                // information the words hold a pointer and must not be overwritten.
                if (pLastMember != nullptr && !m_bRecallAddressInformation) {
                    if (ulTag == 31) {
                        pLastMember->Car.ulNode = ul;
                        pLastMember->Car.ulOffset = 0;
                    } else {
                        pLastMember->Car.ulOffset = ul;
                    }
                }
                return true;
            }
            case 61:
                return span.U32(0, &ulContinue);
            default:
                return true;
            }
        });
        if (lWalk != 0) {
            RefuseReply("GetTypeDesc", ulRefused);
            lResult = 1;
            bOwnFailure = true;
            break;
        }
    } while (ulContinue != 0 && lResult == 0);
    // The description did not get into the table. The caller's pointer is cleared first, since it
    // would otherwise point to freed memory.
    if (pPending != nullptr) {
        if (*ppTypedesc == pPending)
            *ppTypedesc = nullptr;
        FreeDesc(pPending);
    }
    bool bDrop = bOwnFailure && iEntry >= 0;
    if (iEntry >= 0) {
        tagTypeDescAsUnion *pDesc = m_pTypeNodes[iEntry].ptd3;
        // Members may be spread over several replies, so the count can be compared only after the
        // last round. An incomplete structure is not kept, because later calls would get it from
        // the table as if it were complete.
        if (pDesc->_typeClass == TYPE3_USERDEF && lMembersRead != pDesc->_union._struct._iComponents) {
            lResult = 1;
            bDrop = true;
            AddLogEntry(LOG_ERROR, 1,
                "CPLCComBase3:GetTypeDesc(): struct elements are missing: Expected:%d, Read:%d",
                static_cast<int>(pDesc->_union._struct._iComponents), static_cast<int>(lMembersRead));
        }
    }
    // Removes the entry and closes the gap. Of 5 entries with the new one at index 4, none is
    // moved and the count falls to 4.
    if (bDrop) {
        FreeDesc(m_pTypeNodes[iEntry].ptd3);
        std::memmove(m_pTypeNodes + iEntry, m_pTypeNodes + iEntry + 1,
            sizeof(*m_pTypeNodes) * static_cast<size_t>(m_nTypeNodes - iEntry - 1));
        m_nTypeNodes--;
        m_pTypeNodes[m_nTypeNodes] = COM3TypeNode { 0, nullptr };
        *ppTypedesc = nullptr;
    }
    /* A refused reply or endless continuation is no answer of the controller's. */
    if (bOwnFailure)
        lResult = kFailed;
    AddLogEntry(
        LOG_COM, 0, "CPLCComBase3: <-GetTypeDesc() returns with result %d", static_cast<int>(lResult));
    return lResult;
}

/* ---- type ids and texts ---- */

long CPLCComBase3::MapType(uint32_t ulInterface, uint32_t ulTypeNode, TypeClass3 typeClass, uint32_t ulSize,
    char **ppszType, uint32_t *pulTypeId)
{
    return MapTypeNested(ulInterface, ulTypeNode, typeClass, ulSize, ppszType, pulTypeId, 0);
}

long CPLCComBase3::MapTypeNested(uint32_t ulInterface, uint32_t ulTypeNode, TypeClass3 typeClass,
    uint32_t ulSize, char **ppszType, uint32_t *pulTypeId, uint32_t ulDepth)
{
    // The only case that returns 0. Otherwise the result is 1, even for an unknown type, which is
    // reported as "NONE" with DATATYPE_VOID.
    if (ppszType == nullptr || pulTypeId == nullptr)
        return 0;
    struct Simple
    {
        TypeClass3 c;
        const char *psz;
        uint32_t ulId;
    };
    // Classes with a fixed text and id. Structures are found here too, so their members are not
    // looked at.
    static const Simple kSimple[] = {
        { TYPE3_BOOL, "BOOL", DATATYPE_BOOL },
        { TYPE3_BIT, "BIT", DATATYPE_BIT },
        { TYPE3_BYTE, "BYTE", DATATYPE_BYTE },
        { TYPE3_WORD, "WORD", DATATYPE_WORD },
        { TYPE3_DWORD, "DWORD", DATATYPE_DWORD },
        { TYPE3_LWORD, "LWORD", DATATYPE_LWORD },
        { TYPE3_SINT, "SINT", DATATYPE_SINT },
        { TYPE3_INT, "INT", DATATYPE_INT },
        { TYPE3_DINT, "DINT", DATATYPE_DINT },
        { TYPE3_LINT, "LINT", DATATYPE_LINT },
        { TYPE3_USINT, "USINT", DATATYPE_USINT },
        { TYPE3_UINT, "UINT", DATATYPE_UINT },
        { TYPE3_UDINT, "UDINT", DATATYPE_UDINT },
        { TYPE3_ULINT, "ULINT", DATATYPE_ULINT },
        { TYPE3_REAL, "REAL", DATATYPE_REAL },
        { TYPE3_LREAL, "LREAL", DATATYPE_LREAL },
        { TYPE3_STRING, "STRING", DATATYPE_STRING },
        { TYPE3_WSTRING, "WSTRING", DATATYPE_WSTRING },
        { TYPE3_TIME, "TIME", DATATYPE_TIME },
        { TYPE3_DATE, "DATE", DATATYPE_DATE },
        { TYPE3_DATEANDTIME, "DT", DATATYPE_DT },
        { TYPE3_TIMEOFDAY, "TOD", DATATYPE_TOD },
        { TYPE3_USERDEF, "DATA", DATATYPE_FLAG_USERDEF | DATATYPE_BYTE },
        { TYPE3_LTIME, "LTIME", DATATYPE_LTIME },
    };
    *ppszType = const_cast<char *>("NONE");
    *pulTypeId = DATATYPE_VOID;
    for (const Simple &s : kSimple) {
        if (s.c == typeClass) {
            *ppszType = const_cast<char *>(s.psz);
            *pulTypeId = s.ulId;
            return 1;
        }
    }
    /* Addresses and enumerations take the class of their width. */
    const uint32_t ulWidth = ulSize == 2 ? DATATYPE_WORD : (ulSize == 8 ? DATATYPE_LWORD : DATATYPE_DWORD);
    switch (typeClass) {
    case TYPE3_POINTER:
    case TYPE3_REFERENCE:
        *ppszType = const_cast<char *>(typeClass == TYPE3_POINTER ? "POINTER" : "REF");
        *pulTypeId = DATATYPE_FLAG_POINTER | ulWidth;
        return 1;
    case TYPE3_ENUM:
        *ppszType = const_cast<char *>("ENUM");
        *pulTypeId = DATATYPE_FLAG_ENUM | ulWidth;
        return 1;
    case TYPE3_ARRAY:
        break;
    default:
        return 1;
    }
    *ppszType = const_cast<char *>("ARRAY");
    *pulTypeId = DATATYPE_FLAG_ARRAY | DATATYPE_VOID;
    // "ARRAY" is already set as the answer, so reaching the nesting bound costs only the detailed
    // text. The bound also ends the recursion when array descriptions refer to each other.
    if (ulDepth >= m_symbolLimits.ulTypeNesting) {
        AddLogEntry(LOG_ERROR, 1, "CPLCComBase3: MapType(): arrays of type node %lu nest deeper than %lu",
            static_cast<unsigned long>(ulTypeNode), static_cast<unsigned long>(m_symbolLimits.ulTypeNesting));
        return 1;
    }
    tagTypeDescAsUnion *pArray = nullptr;
    // Without a usable description of one to three dimensions the general "ARRAY" stays, and the
    // call still counts as answered.
    if (GetTypeDesc(ulInterface, ulTypeNode, &pArray) != 0 || pArray == nullptr
        || pArray->_typeClass != TYPE3_ARRAY || pArray->_union._array._iDimensions < 1
        || pArray->_union._array._iDimensions > 3)
        return 1;
    const tagTypeDescArrayAsStruct a = pArray->_union._array;
    char *pszElement = const_cast<char *>("NONE");
    uint32_t ulElementId = DATATYPE_VOID;
    tagTypeDescAsUnion *pElement = nullptr;
    // If the element type cannot be read, the text ends in "OF NONE". The size is read through
    // _simple for all classes, which relies on it standing first in each form of the union.
    if (GetTypeDesc(ulInterface, a._pIBaseTypeDesc, &pElement) == 0 && pElement != nullptr)
        MapTypeNested(ulInterface, a._pIBaseTypeDesc, ClassOf(pElement->_typeClass),
            pElement->_union._simple._dwSize, &pszElement, &ulElementId, ulDepth + 1);
    /* An array of arrays keeps one array bit. */
    *pulTypeId = ulElementId | DATATYPE_FLAG_ARRAY;
    // An array 0..1 whose elements are arrays 1..3 of INT gives "ARRAY [0..1] OF ARRAY [1..3] OF
    // INT", with the inner part made by the nested call. A text that is too long is cut by
    // snprintf.
    char szText[kTypeTextSize];
    const ArrayDimension *d = a._Dimension;
    if (a._iDimensions == 1)
        std::snprintf(
            szText, sizeof(szText), "ARRAY [%d..%d] OF %s", d[0].MinRange, d[0].MaxRange, pszElement);
    else if (a._iDimensions == 2)
        std::snprintf(szText, sizeof(szText), "ARRAY [%d..%d, %d..%d] OF %s", d[0].MinRange, d[0].MaxRange,
            d[1].MinRange, d[1].MaxRange, pszElement);
    else
        std::snprintf(szText, sizeof(szText), "ARRAY [%d..%d, %d..%d, %d..%d] OF %s", d[0].MinRange,
            d[0].MaxRange, d[1].MinRange, d[1].MaxRange, d[2].MinRange, d[2].MaxRange, pszElement);
    char *pszStored
        = m_pTypeStringAllocater != nullptr ? m_pTypeStringAllocater->StoreString(szText) : nullptr;
    *ppszType = pszStored != nullptr ? pszStored : const_cast<char *>("NO MEMORY");
    return 1;
}

/* ---- expansion ---- */

long CPLCComBase3::ExpandLeafInto(const COM3BrowseLeafNode *pLeaf, bool bHonourSwitches,
    long (*pfAdd)(void *pContext, COM3BrowseLeafNode *pChild), void *pContext)
{
    /* A description the controller does not give leaves the leaf unexpanded; one whose reply
       was refused fails the expansion. */
    long lDesc = 0;
    // lDesc keeps the result for the caller of the lambda, who has to tell -1, which fails the
    // expansion, from a description that is simply not there. A leaf without interface or type
    // node does not ask and leaves lDesc as it is.
    auto describe = [&](uint32_t ulTypeNode, tagTypeDescAsUnion **ppDesc) {
        if (pLeaf->ulInterface == kAllOnes || ulTypeNode == kAllOnes)
            return false;
        lDesc = GetTypeDesc(pLeaf->ulInterface, ulTypeNode, ppDesc);
        return lDesc == 0 && *ppDesc != nullptr;
    };
    // Makes one level only: the elements or members themselves. Children that are containers are
    // handed to pfAdd like the rest, and the caller decides whether to expand them later from a
    // stack of its own, so deep types need no recursion.
    if (pLeaf->typeClass == TYPE3_ARRAY) {
        tagTypeDescAsUnion *pArray = nullptr, *pElement = nullptr;
        if (!describe(pLeaf->ulTypeNode, &pArray) || pArray->_typeClass != TYPE3_ARRAY)
            return lDesc == kFailed ? kFailed : 0;
        tagTypeDescArrayAsStruct &a = pArray->_union._array;
        if (!describe(a._pIBaseTypeDesc, &pElement))
            return lDesc == kFailed ? kFailed : 0;
        const TypeClass3 elementClass = ClassOf(pElement->_typeClass);
        // The switches apply while loading. ExpandItem passes false, so an array left closed in
        // the table can still be opened on request.
        if (bHonourSwitches
            && ((elementClass == TYPE3_USERDEF && m_bDontExpandComplexTypeArrays)
                || (elementClass != TYPE3_USERDEF && m_bDontExpandSimpleTypeArrays)))
            return 0;
        // This changes the stored description, not a copy. Dimensions not in use become 0..0, so
        // that each counts as one element and its loop below runs once.
        if (a._iDimensions < 1 || a._iDimensions > 3) {
            a._iDimensions = 0;
            a._Dimension[0] = ArrayDimension { 0, 0 };
        }
        if (a._iDimensions < 2)
            a._Dimension[1] = ArrayDimension { 0, 0 };
        if (a._iDimensions < 3)
            a._Dimension[2] = ArrayDimension { 0, 0 };
        if (a._iDimensions == 0)
            return 0;
        uint64_t ullElements = 1;
        // An array [1..10, 0..4] gives 10, then 50, then 50 for the unused third dimension. The
        // count is made in 64 bits, because a range from the lowest to the highest int32_t has
        // 4294967296 elements. A range that ends before it starts gives 0, and no children are
        // made.
        for (const ArrayDimension &d : a._Dimension) {
            const int64_t llCount = static_cast<int64_t>(d.MaxRange) - d.MinRange + 1;
            ullElements *= llCount > 0 ? static_cast<uint64_t>(llCount) : 0u;
            // Compared after each factor, so a product already past the bound is not multiplied
            // further.
            if (ullElements > m_symbolLimits.ulArrayElements)
                break;
        }
        if (ullElements > m_symbolLimits.ulArrayElements) {
            AddLogEntry(LOG_ERROR, 1, "CPLCComBase3: %s: array of more than %lu elements not expanded",
                pLeaf->pszName, static_cast<unsigned long>(m_symbolLimits.ulArrayElements));
            return kFailed;
        }
        // When addresses are resolved on the client side, structure elements are spaced by their
        // native size; in the other cases the plain size is used.
        const uint32_t ulElementSize = m_bClientAddressResolution && elementClass == TYPE3_USERDEF
            ? pElement->_union._struct._dwNativeSize
            : pElement->_union._simple._dwSize;
        // Running offset of the next element. With a base of 100 and elements of 4 bytes, [1] gets
        // 100 and [2] gets 104; in several dimensions the last index runs fastest.
        uint32_t ulOffset = pLeaf->Car.ulOffset;
        bool bTooLongLogged = false;
        char szName[kElementNameSize];
        const ArrayDimension d0 = a._Dimension[0], d1 = a._Dimension[1], d2 = a._Dimension[2];
        // The counters are 64 bits wide: with int32_t, a range ending at 2147483647 could not be
        // left, since the counter would overflow first.
        for (int64_t i = d0.MinRange; i <= d0.MaxRange; i++) {
            for (int64_t j = d1.MinRange; j <= d1.MaxRange; j++) {
                for (int64_t k = d2.MinRange; k <= d2.MaxRange; k++) {
                    int n;
                    if (a._iDimensions == 1)
                        n = std::snprintf(
                            szName, sizeof(szName), "%s[%ld]", pLeaf->pszName, static_cast<long>(i));
                    else if (a._iDimensions == 2)
                        n = std::snprintf(szName, sizeof(szName), "%s[%ld,%ld]", pLeaf->pszName,
                            static_cast<long>(i), static_cast<long>(j));
                    else
                        n = std::snprintf(szName, sizeof(szName), "%s[%ld,%ld,%ld]", pLeaf->pszName,
                            static_cast<long>(i), static_cast<long>(j), static_cast<long>(k));
                    // snprintf returns the length the full name would have had, so a cut name is
                    // noticed here. Such an element is left out instead of entering the table
                    // under a wrong name, and one log line stands for the whole array.
                    if (n < 0 || static_cast<size_t>(n) >= sizeof(szName)) {
                        if (!bTooLongLogged)
                            AddLogEntry(LOG_ERROR, 1,
                                "CPLCComBase3: elements of %.64s... not created, name longer than %u "
                                "characters",
                                pLeaf->pszName, static_cast<unsigned>(sizeof(szName) - 1));
                        bTooLongLogged = true;
                        continue;
                    }
                    COM3BrowseLeafNode *pChild = new (std::nothrow) COM3BrowseLeafNode();
                    if (pChild == nullptr)
                        return kFailed;
                    pChild->pszName = DupText(szName, static_cast<size_t>(n));
                    if (pChild->pszName == nullptr) {
                        delete pChild;
                        return kFailed;
                    }
                    pChild->typeClass = elementClass;
                    // Elements take access rights and flags from the array. A structure member
                    // further down has access rights of its own and takes only the flags from its
                    // parent.
                    pChild->accessRights = pLeaf->accessRights;
                    pChild->ulInterface = pLeaf->ulInterface;
                    pChild->ulTypeNode = a._pIBaseTypeDesc;
                    pChild->ulFlags = pLeaf->ulFlags;
                    pChild->ulSize = ulElementSize;
                    if (m_bClientAddressResolution) {
                        pChild->Car.ulNode = pLeaf->Car.ulNode;
                        pChild->Car.ulOffset = ulOffset;
                        ulOffset += ulElementSize;
                    }
                    // The child belongs to pfAdd from this call on, whatever it returns. It must
                    // not be freed or used here afterwards.
                    if (pfAdd(pContext, pChild) != 0)
                        return kFailed;
                }
            }
        }
        return 0;
    }
    if (pLeaf->typeClass == TYPE3_USERDEF) {
        tagTypeDescAsUnion *pStruct = nullptr;
        if (!describe(pLeaf->ulTypeNode, &pStruct) || pStruct->_typeClass != TYPE3_USERDEF)
            return lDesc == kFailed ? kFailed : 0;
        const tagTypeDescStructAsStruct &st = pStruct->_union._struct;
        for (int32_t i = 0; i < st._iComponents; i++) {
            const COM3BrowseLeafNode &m = st._Components[i];
            if (m.pszName == nullptr)
                continue;
            COM3BrowseLeafNode *pChild = new (std::nothrow) COM3BrowseLeafNode();
            if (pChild == nullptr)
                return kFailed;
            // The member's name is only its last part: a leaf "App.motor" with a member "speed"
            // gives "App.motor.speed".
            pChild->pszName = JoinName(pLeaf->pszName, m.pszName);
            if (pChild->pszName == nullptr) {
                delete pChild;
                return kFailed;
            }
            pChild->typeClass = m.typeClass;
            pChild->accessRights = m.accessRights;
            pChild->ulSize = m.ulSize;
            pChild->ulInterface = m.ulInterface;
            pChild->ulTypeNode = m.ulTypeNode;
            pChild->ulFlags = pLeaf->ulFlags;
            if (m_bClientAddressResolution) {
                pChild->Car.ulNode = pLeaf->Car.ulNode;
                // Member offsets count from the start of the structure: a structure at 200 with a
                // member at 8 places the child at 208. Through the expansion stack this adds up
                // over nested levels.
                pChild->Car.ulOffset = pLeaf->Car.ulOffset + m.Car.ulOffset;
            }
            if (pfAdd(pContext, pChild) != 0)
                return kFailed;
        }
    }
    return 0;
}

/* ---- loading ---- */

long CPLCComBase3::BrowseBranch(V3LoadState &state, COM3BrowseBranchNode &branch)
{
    BINTAGWRITER writer;
    bool bSent = false;
    if (BeginService(&writer, 9, 8)) {
        // Bit 1 is set in all requests, and bit 0 is added when addresses are resolved on the
        // client side, so the value is 2 or 3.
        WriteU32(&writer, 64, 2u | (m_bClientAddressResolution ? 1u : 0u));
        WriteU32(&writer, 57, branch.ulInterface);
        // The number of children already received for this branch: 0 at first, and 40 after a
        // reply with 40 children that announced more.
        WriteU32(&writer, 50, state.ulStartIndex);
        // The length counts the name's zero, in the same way as the lengths in the replies.
        const uint16_t usLen = Swap(branch.usNameLen);
        BTagWriterStartTag(&writer, 48, BTAG_ALIGNMENT { 4, 2 }, 0);
        BTagWriterAppendBlob(&writer, &usLen, sizeof(usLen));
        BTagWriterAppendString(&writer, branch.pszName);
        BTagWriterAppendFillBytes(&writer, 0, BTAG_ALIGNMENT { 4, 0 });
        BTagWriterEndTag(&writer, 48);
        bSent = FinishService(&writer) == ERR_OK && Exchange() == 0;
    }
    /* The whole table or none: a branch that cannot be browsed fails the load. */
    if (!bSent) {
        AddLogEntry(LOG_ERROR, 1, "CPLCComBase3: LoadSymbols() browsing %s failed", branch.pszName);
        state.bFailed = true;
        return kFailed;
    }
    // The call returns 0, but the result noted here makes LoadSymbols fail at its end and drop the
    // table.
    if (!ReplyIs(9, 8)) {
        state.lResult = 1;
        return 0;
    }
    const uint32_t ulStartBefore = state.ulStartIndex;
    // The address and flag tags carry no name of their own and belong to the leaf sent just before
    // them. It starts as null for each reply, so such a tag without a leaf in front is ignored.
    COM3BrowseLeafNode *pLast = nullptr; /* the latest leaf of this reply */
    uint32_t ulRefused = kTopLevel;
    const long lWalk = ForEachReplyTag([&](uint32_t ulParent, uint32_t ulTag, const V3TagSpan &span) {
        ulRefused = ulTag;
        if (ulParent != kTopLevel)
            return true;
        switch (ulTag) {
        case 20: {
            int16_t s;
            if (!span.I16(0, &s))
                return false;
            if (s == kMoreChildren)
                state.bMore = true;
            return true;
        }
        case 48: {
            uint16_t usLen;
            const char *pszChild = nullptr;
            if (!span.U16(0, &usLen) || !WireName(span, 2, usLen, &pszChild))
                return false;
            // Both lengths count a zero, and one of the two makes room for the dot. For "App" with
            // 4 and "Main" with 5 the sum is 9, the size of "App.Main" and its zero. It must fit
            // the 16-bit length field of the branch.
            const uint32_t ulJoined = static_cast<uint32_t>(branch.usNameLen) + usLen;
            if (ulJoined > 0xFFFFu)
                return false;
            state.ullBytes += sizeof(COM3BrowseBranchNode) + ulJoined;
            // Counted before anything is allocated. Past a bound the rest of the reply is still
            // walked but makes no more nodes.
            if (++state.lNodes > m_symbolLimits.lNodes || state.ullBytes > m_symbolLimits.ullLoadBytes)
                return true; /* reported after the walk */
            // A child branch is browsed under the interface of its parent.
            COM3BrowseBranchNode child { static_cast<uint16_t>(ulJoined), JoinName(branch.pszName, pszChild),
                branch.ulInterface };
            if (child.pszName == nullptr || !state.PushBranch(child)) {
                delete[] child.pszName;
                state.bFailed = true;
                return true;
            }
            // Branches and leaves share one index, so both advance it.
            state.ulStartIndex++;
            return true;
        }
        case 49: {
            WireLeaf w;
            if (!ReadWireLeaf(span, m_ReceivePdu.pData, false, &w))
                return false;
            state.ullBytes += sizeof(COM3BrowseLeafNode) + branch.usNameLen + std::strlen(w.pszName) + 1;
            if (++state.lNodes > m_symbolLimits.lNodes || state.ullBytes > m_symbolLimits.ullLoadBytes)
                return true;
            COM3BrowseLeafNode *pLeaf = new (std::nothrow) COM3BrowseLeafNode();
            if (pLeaf != nullptr)
                pLeaf->pszName = JoinName(branch.pszName, w.pszName);
            if (pLeaf == nullptr || pLeaf->pszName == nullptr) {
                FreeLeaf(pLeaf, false);
                state.bFailed = true;
                return true;
            }
            pLeaf->typeClass = static_cast<TypeClass3>(w.ulClass);
            pLeaf->accessRights = static_cast<int16_t>(w.ulAccess);
            pLeaf->ulSize = w.ulSize;
            pLeaf->ulInterface = w.ulInterface;
            pLeaf->ulTypeNode = w.ulTypeNode;
            // AddNode takes the leaf only on success; on failure it is freed here.
            if (AddNode(pLeaf) != 0) {
                FreeLeaf(pLeaf, false);
                state.bFailed = true;
                return true;
            }
            // The leaf is already in the table, so a failed push must not free it. FreeSymbolState
            // does that when the load is given up.
            if (IsContainer(pLeaf->typeClass) && !state.PushExpand(pLeaf, 0))
                state.bFailed = true;
            pLast = pLeaf;
            state.ulStartIndex++;
            return true;
        }
        case 31:
        case 68: {
            uint32_t ul;
            if (!span.U32(0, &ul))
                return false;
            if (pLast != nullptr && ulTag == 68) {
                pLast->ulFlags = ul;
            } else if (pLast != nullptr && !m_bRecallAddressInformation) {
                /* The node is of the address form Car; with recalled descriptors the same words
                   hold a pointer. */
                pLast->Car.ulNode = ul;
                pLast->Car.ulOffset = 0;
            }
            return true;
        }
        default:
            return true;
        }
    });
    if (lWalk != 0) {
        RefuseReply("LoadSymbols", ulRefused);
        state.bFailed = true;
        return kFailed;
    }
    // The walk returned true past this bound, so the failure is recorded only here.
    if (state.lNodes > m_symbolLimits.lNodes) {
        AddLogEntry(LOG_ERROR, 1, "CPLCComBase3: LoadSymbols() more than %ld symbol nodes",
            static_cast<long>(m_symbolLimits.lNodes));
        state.bFailed = true;
        return kFailed;
    }
    if (state.ullBytes > m_symbolLimits.ullLoadBytes) {
        AddLogEntry(LOG_ERROR, 1, "CPLCComBase3: LoadSymbols() more than %llu bytes of symbols",
            static_cast<unsigned long long>(m_symbolLimits.ullLoadBytes));
        state.bFailed = true;
        return kFailed;
    }
    // A reply that promises more but brings no child would make the load send the same request
    // without end.
    if (state.bMore && state.ulStartIndex == ulStartBefore) {
        AddLogEntry(LOG_ERROR, 1,
            "CPLCComBase3: LoadSymbols() %s announces more children without sending any", branch.pszName);
        state.bFailed = true;
        return kFailed;
    }
    return 0;
}

namespace {

// Passed through the void pointer of ExpandLeafInto, because a plain function pointer can take
// only a lambda without captures. ulDepth is the depth of the children about to be made, not of
// the leaf being expanded.
struct LoadExpansion
{
    CPLCComBase3 *pCom;
    V3LoadState *pState;
    uint32_t ulDepth;
    int32_t lLimit;
    uint64_t ullByteLimit;
};

} // namespace

// Loads in three phases: 9/7 fills the branch stack with the roots, 9/8 empties it branch by
// branch into the sorted leaf table, and the containers met on the way are then expanded into the
// same table. A container stays in the table beside its elements. The result is 0 with a complete
// table or -1.
long CPLCComBase3::LoadSymbols()
{
    AddLogEntry(LOG_COM, 0, "CPLCComBase3: ->LoadSymbols()");
    /* What an earlier load left (the switched-off road loads on every GetSymbols) goes first,
       so nothing of it is lost. */
    FreeSymbolState();
    m_pTypeStringAllocater = new (std::nothrow) CStringAllocator(1, 10240, 1048576);
    if (m_pTypeStringAllocater == nullptr) {
        AddLogEntry(LOG_ERROR, 1, "CPLCComBase3: No memory for MemAllocaters");
        AddLogEntry(LOG_COM, 1, "CPLCComBase3: <-LoadSymbols() (Result = %ld)", 0L);
        return kFailed;
    }
    V3LoadState state;
    int nRoots = 0;
    BINTAGWRITER writer;
    bool bSent = false;
    if (BeginService(&writer, 9, 7)) {
        if (m_pszSimulationDeviceName != nullptr && m_pszSimulationDeviceName[0] != '\0')
            WriteString(&writer, 60, m_pszSimulationDeviceName, 2);
        bSent = FinishService(&writer) == ERR_OK && Exchange() == 0;
    }
    if (!bSent) {
        state.lResult = 1;
    } else if (ReplyIs(9, 7)) {
        uint32_t ulRefused = kTopLevel;
        const long lWalk = ForEachReplyTag([&](uint32_t ulParent, uint32_t ulTag, const V3TagSpan &span) {
            ulRefused = ulTag;
            if (ulParent != kTopLevel)
                return true;
            switch (ulTag) {
            case 20: {
                int16_t s;
                if (!span.I16(0, &s))
                    return false;
                state.lResult = s;
                return true;
            }
            case 48: {
                uint16_t usLen;
                const char *pszRoot = nullptr;
                if (!span.U16(0, &usLen) || !WireName(span, 2, usLen, &pszRoot))
                    return false;
                // The name length is the one received with its zero, which BrowseBranch sends back
                // and adds to the child lengths. A root has no interface until a tag 56 follows.
                COM3BrowseBranchNode root { usLen, DupText(pszRoot, std::strlen(pszRoot)), kAllOnes };
                if (root.pszName == nullptr || !state.PushBranch(root)) {
                    delete[] root.pszName;
                    state.bFailed = true;
                }
                nRoots++;
                return true;
            }
            case 56: {
                uint32_t ulInterface;
                const uint8_t *pGuid = nullptr;
                if (!span.U32(0, &ulInterface) || !span.Bytes(4, sizeof(RTS_GUID), &pGuid))
                    return false;
                // The interface goes to the latest root as long as fewer interfaces than roots
                // have been read. After one root the first tag 56 meets 0 < 1 and is assigned; a
                // second one meets 1 < 1 and is only recorded in the table.
                if (m_nInterfaces < nRoots && state.nBranches > 0)
                    state.pBranches[state.nBranches - 1].ulInterface = ulInterface;
                // The interface table has no capacity field. It is exactly as long as its count,
                // so it grows by one entry at a time from a local copy of the count.
                int nMax = m_nInterfaces;
                if (!Grow(m_pInterfaces, nMax, 1)) {
                    state.bFailed = true;
                    return true;
                }
                m_pInterfaces[m_nInterfaces].ulInterface = ulInterface;
                std::memcpy(&m_pInterfaces[m_nInterfaces].guid, pGuid, sizeof(RTS_GUID));
                m_nInterfaces++;
                return true;
            }
            case 58:
                return span.U32(0, &m_ulConfigChangedTimestamp);
            default:
                return true;
            }
        });
        if (lWalk != 0) {
            RefuseReply("LoadSymbols", ulRefused);
            state.bFailed = true;
        }
    }
    // A failure of our own is handled further down, so this exit is for a controller that answered
    // without roots or could not be asked.
    if (nRoots == 0 && !state.bFailed) {
        AddLogEntry(LOG_ERROR, 1, "CPLCComBase3: No symbols available on PLC");
        AddLogEntry(LOG_COM, 1, "CPLCComBase3: <-LoadSymbols() (Result = %ld)", state.lResult);
        return kFailed;
    }
    AddLogEntry(LOG_COM, 0, "CPLCComBase3: LoadSymbols() %ld RootNodes found", static_cast<long>(nRoots));
    // With an empty stack neither of the loops below has work, so only the roots and interfaces
    // have been read.
    if (m_bDontLoadSymbolsFromPlc) {
        for (int i = 0; i < state.nBranches; i++)
            delete[] state.pBranches[i].pszName;
        state.nBranches = 0;
    }
    // Branches are taken from the end of the stack, so the tree is walked depth first without
    // recursion.
    while (state.nBranches > 0 && !state.bFailed) {
        // Popped as a copy, since browsing pushes child branches and may move the stack. The
        // copy's name is now owned here.
        COM3BrowseBranchNode branch = state.pBranches[--state.nBranches];
        // The start index is kept only when the previous reply announced more. The branch then
        // popped is the same one again, because it was pushed back on top of its own children.
        if (!state.bMore)
            state.ulStartIndex = 0;
        state.bMore = false;
        BrowseBranch(state, branch);
        if (state.bMore && !state.bFailed && state.PushBranch(branch))
            continue;
        delete[] branch.pszName;
    }
    while (state.nExpand > 0 && !state.bFailed) {
        // A copy again, because the callback may grow this stack. The leaf pointer stays valid
        // when the leaf table grows, as the table moves only pointers.
        const V3LoadState::Pending pending = state.pExpand[--state.nExpand];
        // With a bound of 2, leaves at depths 0 and 1 are expanded and a container at depth 2 ends
        // the load. This also stops type descriptions that contain themselves.
        if (pending.ulDepth >= m_symbolLimits.ulExpansionDepth) {
            AddLogEntry(LOG_ERROR, 1, "CPLCComBase3: LoadSymbols() %.64s... nests deeper than %lu levels",
                pending.pLeaf->pszName, static_cast<unsigned long>(m_symbolLimits.ulExpansionDepth));
            state.bFailed = true;
            break;
        }
        LoadExpansion context { this, &state, pending.ulDepth + 1, m_symbolLimits.lNodes, m_symbolLimits.ullLoadBytes };
        const long lExpand = ExpandLeafInto(
            pending.pLeaf, true,
            [](void *pContext, COM3BrowseLeafNode *pChild) -> long {
                LoadExpansion &c = *static_cast<LoadExpansion *>(pContext);
                c.pState->ullBytes += sizeof(COM3BrowseLeafNode) + std::strlen(pChild->pszName) + 1;
                // The count is raised before AddNode is tried, so the code below can tell from the
                // counters whether a bound was the reason. A child that is not taken into the
                // table is freed here, as ExpandLeafInto has given it up.
                if (++c.pState->lNodes > c.lLimit || c.pState->ullBytes > c.ullByteLimit ||
                    c.pCom->AddNode(pChild) != 0) {
                    FreeLeaf(pChild, false);
                    return kFailed;
                }
                // The child is in the table at this point and therefore is not freed on failure.
                if (IsContainer(pChild->typeClass) && !c.pState->PushExpand(pChild, c.ulDepth))
                    return kFailed;
                return 0;
            },
            &context);
        if (lExpand != 0) {
            if (state.lNodes > m_symbolLimits.lNodes)
                AddLogEntry(LOG_ERROR, 1, "CPLCComBase3: LoadSymbols() more than %ld symbol nodes",
                    static_cast<long>(m_symbolLimits.lNodes));
            else if (state.ullBytes > m_symbolLimits.ullLoadBytes)
                AddLogEntry(LOG_ERROR, 1, "CPLCComBase3: LoadSymbols() more than %llu bytes of symbols",
                    static_cast<unsigned long long>(m_symbolLimits.ullLoadBytes));
            state.bFailed = true;
        }
    }
    // A bound or lack of memory leaves the controller's result at 0; it is set so that the test
    // below sees the failure.
    if (state.bFailed && state.lResult == 0)
        state.lResult = 1;
    if (state.lResult != 0) {
        AddLogEntry(LOG_ERROR, 1, "CPLCComBase3: No symbols available on PLC (browse failed)");
        AddLogEntry(LOG_COM, 1, "CPLCComBase3: <-LoadSymbols() (Result = %ld)", state.lResult);
        /* A partial table is not a loaded one. */
        FreeSymbolState();
        return kFailed;
    }
    if (m_bDontLoadSymbolsFromPlc) {
        // -1 tells "not loaded on purpose" from an empty table. GetSymbols answers it with a count
        // of all ones and returns 0.
        m_nLeafNodes = -1;
        AddLogEntry(LOG_COM, 0,
            "CPLCComBase3: <-LoadSymbols() No Symbols loaded, because DontLoadSymbolsFromPlc is set");
        return 0;
    }
    AddLogEntry(
        LOG_COM, 0, "CPLCComBase3: <-LoadSymbols() %ld LeafNodes found", static_cast<long>(m_nLeafNodes));
    return 0;
}

/* ---- the symbol list and lookups ---- */

long CPLCComBase3::GetSymbols(PlcSymbolDesc **ppSymbolList, uint32_t *pulNumOfSymbols)
{
    AddLogEntry(LOG_COM, 0, "CPLCComBase3: ->GetSymbols() ppSymbolList = 0x%p, pulNumOfSymbols = 0x%p",
        static_cast<void *>(ppSymbolList), static_cast<void *>(pulNumOfSymbols));
    if (pulNumOfSymbols == nullptr) {
        AddLogEntry(LOG_COM, 1, "CPLCComBase3: <-GetSymbols() Invalid Parameters, pulNumOfSymbols = 0x%p",
            static_cast<void *>(pulNumOfSymbols));
        return kFailed;
    }
    // The return value is not needed, since the leaf count below tells the outcome.
    if (m_ppLeafNodes == nullptr || m_nLeafNodes == 0)
        LoadSymbols();
    if (m_nLeafNodes == -1) {
        delete[] m_pSymbols;
        m_pSymbols = nullptr;
        m_ulSymbols = kAllOnes;
        *pulNumOfSymbols = kAllOnes;
        if (ppSymbolList != nullptr)
            *ppSymbolList = nullptr;
        AddLogEntry(LOG_COM, 0,
            "CPLCComBase3: <-GetSymbols() No Symbols loaded, because DontLoadSymbolsFromPlc is set");
        return 0;
    }
    if (m_nLeafNodes <= 0) {
        AddLogEntry(LOG_COM, 1, "CPLCComBase3: <-GetSymbols() No symbols");
        return kNoSymbols;
    }
    // The list is built once from the leaf table and handed out again by later calls. It belongs
    // to this object, and its names are those of the leaves, so it is valid only until the symbols
    // are deleted or loaded anew.
    if (m_pSymbols == nullptr || m_ulSymbols == 0) {
        delete[] m_pSymbols;
        m_pSymbols = new (std::nothrow) PlcSymbolDesc[static_cast<size_t>(m_nLeafNodes)];
        if (m_pSymbols == nullptr) {
            m_ulSymbols = 0;
            AddLogEntry(LOG_ERROR, 1, "CPLCComBase3: <-GetSymbols() no memory for %ld symbols",
                static_cast<long>(m_nLeafNodes));
            return kFailed;
        }
        // Symbol i describes leaf i. FindNode relies on this when it uses a position found in the
        // list as an index into the leaf table.
        for (int i = 0; i < m_nLeafNodes; i++)
            SymbolFromLeaf(this, m_ppLeafNodes[i], &m_pSymbols[i]);
    }
    m_ulSymbols = static_cast<uint32_t>(m_nLeafNodes);
    *pulNumOfSymbols = m_ulSymbols;
    if (ppSymbolList != nullptr)
        *ppSymbolList = m_pSymbols;
    AddLogEntry(
        LOG_COM, 0, "CPLCComBase3: <-GetSymbols() %ld Symbols available", static_cast<long>(m_ulSymbols));
    return 0;
}

// Searches the list made by GetSymbols, ignoring case; before that call nothing is found. Without
// a match the position is set to the number of symbols, which is no valid index.
PlcSymbolDesc *CPLCComBase3::FindSymbol(const char *pszSymbol, uint32_t *pulPosition)
{
    // All ones marks symbols that were not loaded and must not be used as a count.
    const uint32_t ulCount = m_pSymbols != nullptr && m_ulSymbols != kAllOnes ? m_ulSymbols : 0;
    if (pulPosition != nullptr)
        *pulPosition = m_ulSymbols;
    if (pszSymbol == nullptr || ulCount == 0)
        return nullptr;
    uint32_t lo = 0, hi = ulCount;
    while (lo < hi) {
        const uint32_t mid = lo + (hi - lo) / 2;
        if (PLCHUtlStrICmp(m_pSymbols[mid].pszName, pszSymbol) < 0)
            lo = mid + 1;
        else
            hi = mid;
    }
    // The search gives the first name that is not smaller, so a final comparison has to decide
    // whether it is the one wanted.
    if (lo < ulCount && PLCHUtlStrICmp(m_pSymbols[lo].pszName, pszSymbol) == 0) {
        if (pulPosition != nullptr)
            *pulPosition = lo;
        return &m_pSymbols[lo];
    }
    return nullptr;
}

COM3BrowseLeafNode *CPLCComBase3::FindNode(const char *pszSymbol, const char **ppszEnd)
{
    if (ppszEnd != nullptr)
        *ppszEnd = nullptr;
    uint32_t ulPosition = 0;
    bool bFound = FindSymbol(pszSymbol, &ulPosition) != nullptr;
    // A name may be absent from the table because its array was not expanded, so shorter and
    // shorter prefixes are tried until one is found. A full match leaves *ppszEnd null.
    if (!bFound && pszSymbol != nullptr
        && (m_bDontExpandSimpleTypeArrays || m_bDontExpandComplexTypeArrays)) {
        char *pszCopy = DupText(pszSymbol, std::strlen(pszSymbol));
        if (pszCopy != nullptr) {
            for (char *pDot = std::strrchr(pszCopy, '.'); pDot != nullptr;
                 pDot = std::strrchr(pszCopy, '.')) {
                char *pBracket = std::strrchr(pszCopy, '[');
                // Cuts at the last bracket if it stands behind the last dot, else at the dot.
                // "App.arr[3].x" becomes "App.arr[3]" and then "App.arr"; if that is found,
                // *ppszEnd points to "[3].x".
                char *pCut = pBracket != nullptr && pBracket > pDot ? pBracket : pDot;
                *pCut = '\0';
                if (FindSymbol(pszCopy, &ulPosition) != nullptr) {
                    // The cut is made in the copy, so its distance is carried over to the caller's
                    // text, which outlives the copy.
                    if (ppszEnd != nullptr)
                        *ppszEnd = pszSymbol + (pCut - pszCopy);
                    bFound = true;
                    break;
                }
            }
            delete[] pszCopy;
        }
    }
    // The position comes from the symbol list, so it is checked against the leaf table before it
    // is used there.
    if (!bFound || m_nLeafNodes <= 0 || ulPosition >= static_cast<uint32_t>(m_nLeafNodes))
        return nullptr;
    return m_ppLeafNodes[ulPosition];
}

long CPLCComBase3::CheckArray(const char *pszRest, tagTypeDescAsUnion *pArray, const char **ppszNewRest)
{
    const char *p = pszRest;
    if (*p == '.')
        p++;
    const char *pOpen = std::strchr(p, '[');
    if (pOpen == nullptr)
        return kFailed;
    const tagTypeDescArrayAsStruct &a = pArray->_union._array;
    for (int n = 0;; n++) {
        const char *pClose = std::strchr(pOpen, ']');
        // An index needs a closing bracket and at least one character: "[]" is refused.
        if (pClose == nullptr || pClose == pOpen + 1)
            return kFailed;
        const size_t nText = static_cast<size_t>(pClose - pOpen - 1);
        if (nText > kIndexTextMax)
            return kFailed;
        char szIndex[kIndexTextMax + 1];
        std::memcpy(szIndex, pOpen + 1, nText);
        szIndex[nText] = '\0';
        /* The leading number, as atoi reads it, without its undefined overflow. */
        const long lIndex = std::strtol(szIndex, nullptr, 10);
        // The two tests of n come first, so that _Dimension is not read beyond its three entries.
        // For "[3].x" and a range of 1..5, the index 3 passes and the new rest is ".x".
        if (n >= a._iDimensions || n >= 3 || lIndex < a._Dimension[n].MinRange
            || lIndex > a._Dimension[n].MaxRange)
            return kFailed;
        const char *pNext = std::strchr(pClose + 1, '[');
        if (pNext == nullptr) {
            *ppszNewRest = pClose + 1;
            return 0;
        }
        pOpen = pNext;
    }
}

long CPLCComBase3::CheckStruct(
    const char *pszRest, tagTypeDescAsUnion *pStruct, const char **ppszNewRest, uint32_t *pulTypeNode)
{
    const char *p = pszRest;
    if (*p == '.')
        p++;
    // The member name ends at the next dot or at the end of the text. For ".x.y" the name is "x"
    // and the rest ".y"; for ".x" the rest is null, which tells GetSymbol that the path is used
    // up.
    const char *pEnd = std::strchr(p, '.');
    const size_t n = pEnd != nullptr ? static_cast<size_t>(pEnd - p) : std::strlen(p);
    /* The rest keeps its leading ".", as the rest behind an index does, so a last member of one
       character is still looked at. */
    *ppszNewRest = pEnd;
    const tagTypeDescStructAsStruct &st = pStruct->_union._struct;
    for (int32_t i = 0; i < st._iComponents; i++) {
        const char *pszMember = st._Components[i].pszName;
        // The lengths are compared first, since comparing n characters alone would let "ab" match
        // a member "abc".
        if (pszMember != nullptr && std::strlen(pszMember) == n && PLCHUtlStrNICmp(pszMember, p, n) == 0) {
            *pulTypeNode = st._Components[i].ulTypeNode;
            return 0;
        }
    }
    return kFailed;
}

long CPLCComBase3::ConvertSymbol(
    const char *pszSymbol, COM3BrowseLeafNode *pLeaf, tagTypeDescAsUnion *pDesc, PlcSymbolDesc *pSymbol)
{
    // The symbol points to the caller's own text, so it is valid only as long as that text.
    pSymbol->pszName = const_cast<char *>(pszSymbol);
    pSymbol->ulSize = pDesc->_union._simple._dwSize;
    MapType(pLeaf->ulInterface, pDesc->_typeClass == TYPE3_ARRAY ? pDesc->_union._array._pIBaseTypeDesc : 0,
        ClassOf(pDesc->_typeClass), pSymbol->ulSize, &pSymbol->pszType, &pSymbol->ulTypeId);
    pSymbol->usRefId = 0;
    pSymbol->ulOffset = 0;
    pSymbol->szAccess[0] = AccessLetter(pLeaf->accessRights);
    pSymbol->szAccess[1] = '\0';
    return 0;
}

// A symbol in the list is copied with its pointers, so the name and type text remain owned
// elsewhere. For others the nearest listed leaf is taken and its type descriptions are followed
// along the rest of the name. The result is 0, or -2 with a cleared symbol; a null pSymbol also
// gives -2.
long CPLCComBase3::GetSymbol(const char *pszSymbol, PlcSymbolDesc *pSymbol)
{
    if (pSymbol == nullptr)
        return kNotResolvable;
    PlcSymbolDesc *pEntry = FindSymbol(pszSymbol, nullptr);
    if (pEntry != nullptr) {
        *pSymbol = *pEntry;
        return 0;
    }
    const char *pszRest = nullptr;
    COM3BrowseLeafNode *pLeaf = FindNode(pszSymbol, &pszRest);
    tagTypeDescAsUnion *pDesc = nullptr;
    if (pLeaf != nullptr && GetTypeDesc(pLeaf->ulInterface, pLeaf->ulTypeNode, &pDesc) == 0
        && pDesc != nullptr) {
        // Each round uses up one part of the rest. With "[3].x" on an array of structures, the
        // first round goes to the element type and leaves ".x", and the second goes to the
        // member's type and leaves null. A rest of one character, such as ".", counts as used up.
        while (pszRest != nullptr && std::strlen(pszRest) > 1) {
            const char *pszNewRest = nullptr;
            tagTypeDescAsUnion *pNext = nullptr;
            if (pDesc->_typeClass == TYPE3_ARRAY) {
                if (GetTypeDesc(pLeaf->ulInterface, pDesc->_union._array._pIBaseTypeDesc, &pNext) != 0
                    || pNext == nullptr || CheckArray(pszRest, pDesc, &pszNewRest) != 0)
                    break;
            } else if (pDesc->_typeClass == TYPE3_USERDEF) {
                uint32_t ulTypeNode = 0;
                if (CheckStruct(pszRest, pDesc, &pszNewRest, &ulTypeNode) != 0
                    || GetTypeDesc(pLeaf->ulInterface, ulTypeNode, &pNext) != 0 || pNext == nullptr)
                    break;
            } else {
                break;
            }
            pszRest = pszNewRest;
            pDesc = pNext;
            // Reached after a part was resolved, so pDesc now describes what the whole name stands
            // for.
            if (pszRest == nullptr || std::strlen(pszRest) <= 1)
                return ConvertSymbol(pszSymbol, pLeaf, pDesc, pSymbol);
        }
    }
    *pSymbol = PlcSymbolDesc();
    return kNotResolvable;
}

/* ---- item expansion ---- */

namespace {

// Working data shared with the callback. ulDepth and bFromArray are set anew for each leaf taken
// from the stack, before it is expanded.
struct ItemExpansion
{
    CSymbolList *pList;
    V3LoadState::Pending *pStack;
    int nStack, nMaxStack;
    uint32_t ulDepth;
    int32_t lItems, lLimit;
    bool bFromArray;
};

} // namespace

// Expands one listed symbol into a list of its own, with the nested children included and the
// symbol itself left out. The list stays registered with this object until ReleaseExpandedItems
// gets the same pointer or the symbols are freed. The leaves made on the way are temporary, and
// only their names live on in the list.
long CPLCComBase3::ExpandItem(const char *pszSymbol, PlcSymbolDesc **ppSymbolList, uint32_t *pulNumOfSymbols)
{
    if (pszSymbol == nullptr || ppSymbolList == nullptr || pulNumOfSymbols == nullptr)
        return kInvalidParameter;
    COM3BrowseLeafNode *pFound = FindNode(pszSymbol, nullptr);
    if (pFound == nullptr)
        return kNoLeaf;
    CSymbolList *pList = new (std::nothrow) CSymbolList(this, kListStep);
    if (pList == nullptr)
        return kFailed;
    ItemExpansion x { pList, nullptr, 0, 0, 0, 0, m_symbolLimits.lNodes, false };
    bool bFailed = !Grow(x.pStack, x.nMaxStack, kTableStep);
    if (!bFailed)
        x.pStack[x.nStack++] = V3LoadState::Pending { pFound, 0 };
    while (x.nStack > 0 && !bFailed) {
        const V3LoadState::Pending top = x.pStack[--x.nStack];
        // Ends types that contain themselves, as in LoadSymbols.
        if (top.ulDepth >= m_symbolLimits.ulExpansionDepth) {
            AddLogEntry(LOG_ERROR, 1, "CPLCComBase3: ExpandItem() %.64s... nests deeper than %lu levels",
                top.pLeaf->pszName, static_cast<unsigned long>(m_symbolLimits.ulExpansionDepth));
            bFailed = true;
        } else {
            x.ulDepth = top.ulDepth + 1;
            // Decides which children are followed: from an array only structure elements, from a
            // structure also members that are arrays.
            x.bFromArray = top.pLeaf->typeClass == TYPE3_ARRAY;
            bFailed = ExpandLeafInto(
                          top.pLeaf, false,
                          [](void *pContext, COM3BrowseLeafNode *pChild) -> long {
                              ItemExpansion &c = *static_cast<ItemExpansion *>(pContext);
                              // The limit is tested before AddItem. In both failing cases the list
                              // has not taken the name, so the leaf is freed together with it.
                              if (++c.lItems > c.lLimit || c.pList->AddItem(pChild) != 0) {
                                  FreeLeaf(pChild, false);
                                  return kFailed;
                              }
                              /* From here on the name is the list's. */
                              const bool bPush = c.bFromArray ? pChild->typeClass == TYPE3_USERDEF
                                                              : IsContainer(pChild->typeClass);
                              if (!bPush) {
                                  // Deletes only the record; the name must stay, because the list
                                  // now points to it.
                                  delete pChild;
                                  return 0;
                              }
                              if (c.nStack == c.nMaxStack && !Grow(c.pStack, c.nMaxStack, kTableStep)) {
                                  delete pChild;
                                  return kFailed;
                              }
                              c.pStack[c.nStack++] = V3LoadState::Pending { pChild, c.ulDepth };
                              return 0;
                          },
                          &x)
                != 0;
            if (bFailed && x.lItems > x.lLimit)
                AddLogEntry(LOG_ERROR, 1, "CPLCComBase3: ExpandItem() more than %ld items",
                    static_cast<long>(x.lLimit));
        }
        // The leaf the search started from belongs to the leaf table and must survive. The others
        // were made here.
        if (top.pLeaf != pFound)
            delete top.pLeaf; /* its name is the list's */
    }
    // After a failure the stack may still hold leaves made here. Their names go with the list.
    for (int i = 0; i < x.nStack; i++)
        if (x.pStack[i].pLeaf != pFound)
            delete x.pStack[i].pLeaf;
    delete[] x.pStack;
    // A symbol without children gives an empty list, which is reported as -1 and not as a success
    // with 0 items.
    if (bFailed || pList->GetItems() == 0) {
        delete pList;
        return kFailed;
    }
    if (m_nExpandedSymbolLists == m_nMaxExpandedSymbolLists
        && !Grow(m_ppExpandedSymbolLists, m_nMaxExpandedSymbolLists, kListRegistryStep)) {
        delete pList;
        return kFailed;
    }
    // Registered only when complete, since the address of its items no longer changes then.
    m_ppExpandedSymbolLists[m_nExpandedSymbolLists++] = pList;
    *ppSymbolList = pList->GetItemList();
    *pulNumOfSymbols = pList->GetItems();
    return 0;
}

long CPLCComBase3::ReleaseExpandedItems(PlcSymbolDesc *pSymbolList)
{
    if (pSymbolList == nullptr)
        return kInvalidParameter;
    for (int i = 0; i < m_nExpandedSymbolLists; i++) {
        // The pointer must be the one ExpandItem returned; one inside the list is not recognised
        // and gives -1.
        if (m_ppExpandedSymbolLists[i]->GetItemList() == pSymbolList) {
            delete m_ppExpandedSymbolLists[i];
            // The last list takes the free place. The order of the lists has no meaning, so
            // nothing needs to be shifted.
            m_ppExpandedSymbolLists[i] = m_ppExpandedSymbolLists[m_nExpandedSymbolLists - 1];
            m_ppExpandedSymbolLists[--m_nExpandedSymbolLists] = nullptr;
            return 0;
        }
    }
    return kFailed;
}

/* ---- mapped addresses ---- */

long CPLCComBase3::GetSymbolAddress(uint32_t ulSymbolIndex, char *pszMappedAddr, long lLen)
{
    AddLogEntry(LOG_COM, 0, "CPLCComBase3: ->GetSymbolAddress()");
    // Compared as signed 64-bit values, so a leaf count of -1 refuses all indexes. In 32 bits
    // unsigned it would let nearly all of them pass.
    if (static_cast<int64_t>(ulSymbolIndex) >= m_nLeafNodes || pszMappedAddr == nullptr || lLen <= 0)
        return kInvalidParameter;
    // Cleared first, because from here on the result is 0 whatever happens. An empty text is how
    // the caller learns that there is no address.
    std::memset(pszMappedAddr, 0, static_cast<size_t>(lLen));
    const COM3BrowseLeafNode *pLeaf = m_ppLeafNodes[ulSymbolIndex];
    // Only leaves with bit 0 set in the flags are asked about; for the others the exchange is
    // saved.
    if ((pLeaf->ulFlags & 1u) == 0)
        return 0;
    BINTAGWRITER writer;
    if (!BeginService(&writer, 9, 10))
        return 0;
    WriteString(&writer, 33, pLeaf->pszName);
    if (FinishService(&writer) != ERR_OK || Exchange() != 0 || !ReplyIs(9, 10))
        return 0;
    uint32_t ulRefused = kTopLevel;
    const long lWalk = ForEachReplyTag([&](uint32_t ulParent, uint32_t ulTag, const V3TagSpan &span) {
        ulRefused = ulTag;
        if (ulParent != kTopLevel || ulTag != 59)
            return true;
        uint16_t usLen;
        const uint8_t *pText = nullptr;
        if (!span.U16(0, &usLen) || !span.Bytes(2, usLen, &pText))
            return false;
        // Bounded by the text and by the buffer. With lLen 4 and the text "%QW10", four characters
        // are copied and the last is then replaced by the zero, which leaves "%QW".
        const size_t nCopy = std::min(static_cast<size_t>(usLen), static_cast<size_t>(lLen));
        for (size_t i = 0; i < nCopy && pText[i] != 0; i++)
            pszMappedAddr[i] = static_cast<char>(pText[i]);
        pszMappedAddr[lLen - 1] = '\0';
        return true;
    });
    if (lWalk != 0) {
        RefuseReply("GetSymbolAddress", ulRefused);
        // A tag 59 read before the refused one may already have filled the buffer, so it is
        // cleared again.
        std::memset(pszMappedAddr, 0, static_cast<size_t>(lLen));
    }
    return 0;
}

/* ---- deletion ---- */

void CPLCComBase3::FreeSymbolState()
{
    m_ullKeptDescriptorBytes = 0;
    m_bDescriptorBoundLogged = false;
    // These lists own their item names, so they go as whole objects. The list of GetSymbols below
    // only borrows its names, and freeing its array is enough.
    for (int i = 0; i < m_nExpandedSymbolLists; i++)
        delete m_ppExpandedSymbolLists[i];
    delete[] m_ppExpandedSymbolLists;
    m_ppExpandedSymbolLists = nullptr;
    m_nExpandedSymbolLists = 0;
    m_nMaxExpandedSymbolLists = 0;
    delete[] m_pSymbols;
    m_pSymbols = nullptr;
    m_ulSymbols = 0;
    // The leaves own the names that the symbol list pointed to. They are freed in the address form
    // they were filled with, so m_bRecallAddressInformation must not change between loading and
    // freeing.
    if (m_ppLeafNodes != nullptr) {
        for (int i = 0; i < m_nLeafNodes; i++)
            FreeLeaf(m_ppLeafNodes[i], m_bRecallAddressInformation != 0);
        delete[] m_ppLeafNodes;
        m_ppLeafNodes = nullptr;
        m_nLeafNodes = 0;
        m_nMaxLeafNodes = 0;
    }
    for (int i = 0; i < m_nTypeNodes; i++)
        FreeDesc(m_pTypeNodes[i].ptd3);
    delete[] m_pTypeNodes;
    m_pTypeNodes = nullptr;
    m_nTypeNodes = 0;
    m_nMaxTypeNodes = 0;
    delete[] m_pInterfaces;
    m_pInterfaces = nullptr;
    m_nInterfaces = 0;
    delete m_pTypeStringAllocater;
    // Pointers and counts are reset along with the memory, so this can run again on an empty
    // state; LoadSymbols calls it at its start and again when a load fails.
    m_pTypeStringAllocater = nullptr;
}

// Invalidates the lists handed out by GetSymbols and ExpandItem. It returns 0 in all cases, also
// when nothing was loaded.
long CPLCComBase3::DeleteSymbols()
{
    AddLogEntry(LOG_COM, 0, "CPLCComBase3: ->DeleteSymbols()");
    FreeSymbolState();
    AddLogEntry(LOG_COM, 0, "CPLCComBase3: <-DeleteSymbols()");
    return 0;
}
