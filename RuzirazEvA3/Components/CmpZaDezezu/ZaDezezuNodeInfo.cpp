// ZaDezezuNodeInfo.cpp: the node records of resolve replies. Records come from the peer: each
// is checked against the received content before any field is used, read byte-wise (they are
// not aligned), and handed to the caller's callback generation.
#include "ZaDezezuInternal.h"

#include "SysMem.h"

#include <cstring>

namespace {

constexpr RTS_UI32 F1 = 84, F2 = 96, F3 = 116;  // fixed parts of the three records
constexpr RTS_UI32 GW_VERSION_05_MAX = 0xFFFFu;  // network scans of these get the first record

RTS_UI32 Le32(const RTS_UI8 *p)
{
    return GwLe32(p);
}

RTS_UI16 Le16(const RTS_UI8 *p)
{
    return GwLe16(p);
}

// A UTF-16 string of exactly `length` units at p, with its 0 right behind.
bool WideTerminatedAt(const RTS_UI8 *p, RTS_UI64 length)
{
    for (RTS_UI64 i = 0; i < length; ++i)
        if (Le16(p + 2 * i) == 0)
            return false;
    return Le16(p + 2 * length) == 0;
}

bool NarrowTerminatedAt(const RTS_UI8 *p, RTS_UI64 length)
{
    for (RTS_UI64 i = 0; i < length; ++i)
        if (p[i] == 0)
            return false;
    return p[length] == 0;
}

// The common first steps: the fixed part lies within the content.
bool FixedPartInside(const RTS_UI8 *pRecord, const RTS_UI8 *pEnd, RTS_UI32 fixed)
{
    return pRecord != nullptr && pEnd != nullptr && pRecord <= pEnd && (RTS_UI64)(pEnd - pRecord) >= fixed;
}

// The older records may come with their size in the other byte order.
void ReverseLargeSize(RTS_UI8 *pRecord)
{
    if (Le32(pRecord) > 0xFFFFu)
        (void)SysMemForceSwap(pRecord, 4, 1);
}

bool SignedAddrSizesValid(const RTS_UI8 *pRecord)
{
    RTS_I16 node = (RTS_I16)Le16(pRecord + 8), parent = (RTS_I16)Le16(pRecord + 40);
    return node >= 0 && node <= 15 && parent >= 0 && parent <= 15;
}

// Checks the strings that follow the fixed part, in order; lengths of UTF-16 strings.
bool NamesValid(const RTS_UI8 *p, const RTS_UI32 *lengths, int count)
{
    for (int i = 0; i < count; ++i) {
        if (!WideTerminatedAt(p, lengths[i]))
            return false;
        p += 2 * ((RTS_UI64)lengths[i] + 1);
    }
    return true;
}

} // namespace

// The host is little-endian (checked at compile time), so bringing the fields into host order
// changes nothing; only a reversed size of the older records is written back.
RTS_BOOL CheckAndSwapNodeInfo(RTS_UI8 *pRecord, const RTS_UI8 *pEnd)
{
    if (!FixedPartInside(pRecord, pEnd, F1))
        return 0;
    ReverseLargeSize(pRecord);
    if (!SignedAddrSizesValid(pRecord))
        return 0;
    RTS_UI32 lengths[2] = {Le32(pRecord + 76), Le32(pRecord + 80)};
    RTS_UI64 required = F1 + 2 * ((RTS_UI64)lengths[0] + lengths[1] + 2);
    if (Le32(pRecord) < required || (RTS_UI64)(pEnd - pRecord) < required)
        return 0;
    return NamesValid(pRecord + F1, lengths, 2) ? 1 : 0;
}

RTS_BOOL CheckAndSwapNodeInfo2(RTS_UI8 *pRecord, const RTS_UI8 *pEnd)
{
    if (!FixedPartInside(pRecord, pEnd, F2))
        return 0;
    ReverseLargeSize(pRecord);
    if (!SignedAddrSizesValid(pRecord))
        return 0;
    RTS_UI32 lengths[3] = {Le32(pRecord + 84), Le32(pRecord + 88), Le32(pRecord + 92)};
    RTS_UI64 required = F2 + 2 * ((RTS_UI64)lengths[0] + lengths[1] + lengths[2] + 3);
    if (Le32(pRecord) != required || (RTS_UI64)(pEnd - pRecord) < required)
        return 0;
    return NamesValid(pRecord + F2, lengths, 3) ? 1 : 0;
}

RTS_BOOL CheckAndSwapNodeInfo3(RTS_UI8 *pRecord, const RTS_UI8 *pEnd)
{
    if (!FixedPartInside(pRecord, pEnd, F3))
        return 0;
    if (Le16(pRecord + 8) > 15 || Le16(pRecord + 40) > 15)
        return 0;
    RTS_UI32 lengths[3] = {Le32(pRecord + 84), Le32(pRecord + 88), Le32(pRecord + 92)};
    RTS_UI64 serial = Le32(pRecord + 96), oem = Le32(pRecord + 100);
    RTS_UI64 names = 2 * ((RTS_UI64)lengths[0] + lengths[1] + lengths[2] + 3);
    RTS_UI64 required = F3 + names + serial + 1 + oem;
    if (Le32(pRecord) != required || (RTS_UI64)(pEnd - pRecord) < required)
        return 0;
    if (!NamesValid(pRecord + F3, lengths, 3))
        return 0;
    return NarrowTerminatedAt(pRecord + F3 + names, serial) ? 1 : 0;
}

// ---- delivery ----

namespace {

// One checked record as every callback generation sees it; strings a record lacks are empty.
struct NodeView
{
    NODEADDRESS_OLD node, parent;
    RTS_I32 channels;
    RTS_UI32 type, id, version;
    RTS_WCHAR *name, *second, *vendor;  // second: the target name, or the device name
    char *serial;
    RTS_UI8 *oem;
    RTS_UI32 oemLength;
    ZADEZEZUNODEINFO info;
    RTS_WCHAR empty[1];   // where a record lacks a string
    char noSerial[1];
};

NODEADDRESS_OLD Address(RTS_UI8 *pRecord, int offset)
{
    NODEADDRESS_OLD a;
    a.pAddress = reinterpret_cast<ADDRESSCOMPONENT *>(pRecord + offset + 2);
    a.nLength = Le16(pRecord + offset);
    return a;
}

// Names are RTS_WCHAR: the record is delivered from 2-byte-aligned memory.
RTS_WCHAR *Wide(RTS_UI8 *p)
{
    return reinterpret_cast<RTS_WCHAR *>(p);
}

RTS_UI8 *After(RTS_UI8 *pName, RTS_UI32 length)
{
    return pName + 2 * ((RTS_UI64)length + 1);
}

// The fields all three records share, with the empty strings in place.
void CommonView(NodeView &v, RTS_UI8 *pRecord, RTS_UI32 dwGwVersion)
{
    std::memset(&v, 0, sizeof v);
    v.node = Address(pRecord, 8);
    v.parent = Address(pRecord, 40);
    v.channels = (RTS_I32)Le32(pRecord + 4);
    v.vendor = v.empty;
    v.serial = v.noSerial;
    v.info.dwRtsMaxChannels = (RTS_UI32)v.channels;
    v.info.byIntelByteOrder = 255;
    v.info.dwZaDezezuGwVersion = dwGwVersion;
}

// The newer records: type, id and version, then node, device and vendor name.
void NewerView(NodeView &v, RTS_UI8 *pRecord, RTS_UI32 fixed)
{
    v.type = Le32(pRecord + 72);
    v.id = Le32(pRecord + 76);
    v.version = Le32(pRecord + 80);
    v.name = Wide(pRecord + fixed);
    v.second = Wide(After(pRecord + fixed, Le32(pRecord + 84)));
    v.vendor = Wide(After(reinterpret_cast<RTS_UI8 *>(v.second), Le32(pRecord + 88)));
}

void Deliver(NodeView &v, RTS_UINTPTR dwUser, PFNODEINFOCALLBACK pf, PFNODEINFOCALLBACK2 pf2, PFNODEINFOCALLBACK3 pf3)
{
    v.info.dwTargetType = v.type;
    v.info.dwTargetId = v.id;
    v.info.dwTargetVersion = v.version;
    if (pf3 != nullptr)
        pf3(dwUser, v.node, v.parent, &v.info, v.name, v.second, v.vendor, v.serial, v.oem, v.oemLength);
    else if (pf2 != nullptr)
        pf2(dwUser, v.node, v.parent, v.channels, v.type, v.id, v.version, v.name, v.second, v.vendor);
    else if (pf != nullptr)
        pf(dwUser, v.node, v.parent, v.channels, v.id, v.name, v.second);
}

} // namespace

void CallResolveCallback(RTS_UI8 *pRecord, RTS_UI32 dwGwVersion, RTS_UINTPTR dwUser, PFNODEINFOCALLBACK pf,
                         PFNODEINFOCALLBACK2 pf2, PFNODEINFOCALLBACK3 pf3)
{
    NodeView v;
    CommonView(v, pRecord, dwGwVersion);
    v.id = Le32(pRecord + 72);
    v.name = Wide(pRecord + F1);
    v.second = Wide(After(pRecord + F1, Le32(pRecord + 76)));
    Deliver(v, dwUser, pf, pf2, pf3);
}

void CallResolveCallback2(RTS_UI8 *pRecord, RTS_UI32 dwGwVersion, RTS_UINTPTR dwUser, PFNODEINFOCALLBACK pf,
                          PFNODEINFOCALLBACK2 pf2, PFNODEINFOCALLBACK3 pf3)
{
    NodeView v;
    CommonView(v, pRecord, dwGwVersion);
    NewerView(v, pRecord, F2);
    Deliver(v, dwUser, pf, pf2, pf3);
}

void CallResolveCallback3(RTS_UI8 *pRecord, RTS_UI32 dwGwVersion, RTS_UINTPTR dwUser, PFNODEINFOCALLBACK pf,
                          PFNODEINFOCALLBACK2 pf2, PFNODEINFOCALLBACK3 pf3)
{
    NodeView v;
    CommonView(v, pRecord, dwGwVersion);
    NewerView(v, pRecord, F3);
    RTS_UI8 *pSerial = After(reinterpret_cast<RTS_UI8 *>(v.vendor), Le32(pRecord + 92));
    v.serial = reinterpret_cast<char *>(pSerial);
    v.oemLength = Le32(pRecord + 100);
    v.oem = v.oemLength != 0 ? pSerial + Le32(pRecord + 96) + 1 : nullptr;
    v.info.dwFlags = Le32(pRecord + 104);
    v.info.byIntelByteOrder = pRecord[108] != 0 ? 1 : 0;
    v.info.wRtsBlkDrvType = Le16(pRecord + 110);
    v.info.wGwBlkDrvType = Le16(pRecord + 112);
    v.info.wGwRtsNsVersion = Le16(pRecord + 114);
    Deliver(v, dwUser, pf, pf2, pf3);
}

namespace {

enum class Format { Info1, Info2, Info3 };

struct Callbacks
{
    RTS_UI32 version;
    RTS_UINTPTR user;
    PFNODEINFOCALLBACK pf;
    PFNODEINFOCALLBACK2 pf2;
    PFNODEINFOCALLBACK3 pf3;
};

void Walk(cReplyMessage *pReply, Format format, const Callbacks &cb)
{
    if (pReply->m_pBuffer == nullptr || pReply->m_dwBufferReceived < 4)
        return;
    RTS_UI8 *pContent = pReply->m_pBuffer;
    const RTS_UI8 *pEnd = pContent + pReply->m_dwBufferReceived;
    RTS_UI32 nodes = Le32(pContent);
    RTS_UI64 offset = 4;
    RTS_BOOL (*check)(RTS_UI8 *, const RTS_UI8 *) =
        format == Format::Info1 ? CheckAndSwapNodeInfo : format == Format::Info2 ? CheckAndSwapNodeInfo2 : CheckAndSwapNodeInfo3;
    void (*deliver)(RTS_UI8 *, RTS_UI32, RTS_UINTPTR, PFNODEINFOCALLBACK, PFNODEINFOCALLBACK2, PFNODEINFOCALLBACK3) =
        format == Format::Info1 ? CallResolveCallback : format == Format::Info2 ? CallResolveCallback2 : CallResolveCallback3;
    RTS_UI8 *pAligned = nullptr;  // a record at an odd position is delivered from a copy
    for (RTS_UI32 i = 0; i < nodes && offset <= pReply->m_dwBufferReceived; ++i) {
        RTS_UI8 *pRecord = pContent + offset;
        if (!check(pRecord, pEnd))
            break;
        RTS_UI32 size = Le32(pRecord);
        RTS_UI8 *pDeliver = pRecord;
        if ((offset & 1) != 0) {
            // An older record may claim more than the reply holds (a larger size is taken): the
            // copy stops at the content's end, which the check keeps every field within.
            RTS_UI32 inside = (RTS_UI64)size < (RTS_UI64)(pEnd - pRecord) ? size : (RTS_UI32)(pEnd - pRecord);
            Free(pAligned);
            pAligned = nullptr;
            try {
                pAligned = static_cast<RTS_UI8 *>(Allocate(inside));
            } catch (const cMemoryException &) {
                break;
            }
            std::memcpy(pAligned, pRecord, inside);
            pDeliver = pAligned;
        }
        deliver(pDeliver, cb.version, cb.user, cb.pf, cb.pf2, cb.pf3);
        offset += size;
    }
    Free(pAligned);
}

} // namespace

void CallResolveAllCallbacks(cReplyMessage *pReply, RTS_UI32 dwGwVersion, RTS_UINTPTR dwUser, PFNODEINFOCALLBACK pf,
                             PFNODEINFOCALLBACK2 pf2, PFNODEINFOCALLBACK3 pf3)
{
    Format format = dwGwVersion <= GW_VERSION_05_MAX ? Format::Info1
                    : dwGwVersion > GW_OLDER_VERSION_MAX    ? Format::Info3
                                                    : Format::Info2;
    Walk(pReply, format, Callbacks{dwGwVersion, dwUser, pf, pf2, pf3});
}

void CallResolveNameCallbacks(cReplyMessage *pReply, RTS_UI32 dwGwVersion, RTS_UINTPTR dwUser, PFNODEINFOCALLBACK pf,
                              PFNODEINFOCALLBACK2 pf2, PFNODEINFOCALLBACK3 pf3)
{
    // Older gateways answer name resolves with the records of version 0.5.
    if (dwGwVersion > GW_OLDER_VERSION_MAX)
        Walk(pReply, Format::Info3, Callbacks{dwGwVersion, dwUser, pf, pf2, pf3});
    else
        Walk(pReply, Format::Info1, Callbacks{5, dwUser, pf, pf2, pf3});
}

void CallResolveAddrAndBlkAddrCallbacks(cReplyMessage *pReply, RTS_UI32 dwGwVersion, RTS_UINTPTR dwUser,
                                        PFNODEINFOCALLBACK pf, PFNODEINFOCALLBACK2 pf2, PFNODEINFOCALLBACK3 pf3)
{
    Walk(pReply, dwGwVersion > GW_OLDER_VERSION_MAX ? Format::Info3 : Format::Info2,
         Callbacks{dwGwVersion, dwUser, pf, pf2, pf3});
}
