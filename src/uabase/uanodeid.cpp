/*
 * Implements node ids as handles to a reference-counted private structure, and expanded node ids
 * as plain owners of a stack structure. Copying a UaNodeId only shares the private; a setter
 * builds a new private and then drops the old one, so other handles keep their value. Default and
 * cleared handles share one static null private. The identifier is a union, and copying,
 * comparing, ordering and printing all switch on IdentifierType to pick its valid member. Text
 * forms are built as byte strings, and fromXmlString reads the short form back.
 */
#include <uabase/uanodeid.h>

#include "uabase_p.h"

#include <uabase/uabytestring.h>
#include <uabase/uaguid.h>
#include <uabase/uastring.h>

#include <cinttypes>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <string>
#include <type_traits>

static_assert(sizeof(OpcUa_NodeId) == 24 && offsetof(OpcUa_NodeId, IdentifierType) == 0 &&
                  offsetof(OpcUa_NodeId, NamespaceIndex) == 2 && offsetof(OpcUa_NodeId, Identifier) == 8,
              "OpcUa_NodeId layout");
static_assert(sizeof(UaExpandedNodeId) == sizeof(OpcUa_ExpandedNodeId), "UaExpandedNodeId has the stack layout");
static_assert(std::is_standard_layout<UaExpandedNodeId>::value, "UaExpandedNodeId has the stack layout");
static_assert(offsetof(OpcUa_ExpandedNodeId, NodeId) == 0 && offsetof(OpcUa_ExpandedNodeId, NamespaceUri) == 24 &&
                  offsetof(OpcUa_ExpandedNodeId, ServerIndex) == 40,
              "OpcUa_ExpandedNodeId layout");

// Payload shared by UaNodeId handles. It owns whatever the identifier points to, and refs counts
// the handles that hold it, so the contents must not change while the count is above one.
struct UaNodeIdPrivate
{
    OpcUa_NodeId nodeId;
    std::atomic<int32_t> refs;
};

namespace {

// Values of IdentifierType. Their order matters too: operator< sorts numeric ids before string,
// GUID and opaque ones.
enum IdType : OpcUa_UInt16 { Numeric = 0, String = 1, Guid = 2, Opaque = 3 };

UaNodeIdPrivate* nullPrivate()
{
    // The process holds one count, so the null private is never freed.
    static UaNodeIdPrivate null{{0, 0, {0}}, {1}};
    return &null;
}

// The count of 1 belongs to the caller, which stores the pointer in d without sharing it again.
// The structure starts out initialised, so a caller fills in only what differs.
UaNodeIdPrivate* newPrivate()
{
    UaNodeIdPrivate* p = new UaNodeIdPrivate;
    OpcUa_NodeId_Initialize(&p->nodeId);
    p->refs.store(1, std::memory_order_relaxed);
    return p;
}

} // namespace

UaNodeId::UaNodeId() : d(uabase::share(nullPrivate())) {}

// The null d tells release(), called inside setNodeId, that there is no earlier private to drop.
UaNodeId::UaNodeId(OpcUa_UInt32 id, OpcUa_UInt16 namespaceIndex) : d(nullptr)
{
    setNodeId(id, namespaceIndex);
}

UaNodeId::UaNodeId(const UaString& id, OpcUa_UInt16 namespaceIndex) : d(nullptr)
{
    setNodeId(id, namespaceIndex);
}

UaNodeId::UaNodeId(const UaGuid& id, OpcUa_UInt16 namespaceIndex) : d(nullptr)
{
    setNodeId(id, namespaceIndex);
}

UaNodeId::UaNodeId(const UaByteString& id, OpcUa_UInt16 namespaceIndex) : d(nullptr)
{
    setNodeId(id, namespaceIndex);
}

// Deep copy: the source structure stays with its owner and may be cleared afterwards.
UaNodeId::UaNodeId(const OpcUa_NodeId& other) : d(newPrivate())
{
    copyOpcUaNodeId(other, d->nodeId);
}

UaNodeId::UaNodeId(const UaNodeId& other) : d(uabase::share(other.d)) {}

UaNodeId::~UaNodeId()
{
    release();
}

// Drops this handle's count and frees the private if it was the last. It leaves d null, which the
// accessors do not check for, so a caller must store a new private before the handle is used
// again.
void UaNodeId::release()
{
    if (d && uabase::unshare(d)) {
        // The stack structure has no destructor, so its string, GUID or byte string must be freed
        // before the delete.
        OpcUa_NodeId_Clear(&d->nodeId);
        delete d;
    }
    d = nullptr;
}

UaNodeId& UaNodeId::operator=(const UaNodeId& other)
{
    // The new count is taken before the old one is dropped; in self-assignment with a single
    // holder, the reverse order would free the private that is being assigned.
    UaNodeIdPrivate* p = uabase::share(other.d);
    release();
    d = p;
    return *this;
}

void UaNodeId::clear()
{
    release();
    d = uabase::share(nullPrivate());
}

// The private is complete before release() runs, and the old one is never written to, because
// other handles or the static null private may be behind it. The other overloads follow the same
// order.
void UaNodeId::setNodeId(OpcUa_UInt32 id, OpcUa_UInt16 namespaceIndex)
{
    UaNodeIdPrivate* p = newPrivate();
    p->nodeId.IdentifierType = Numeric;
    p->nodeId.NamespaceIndex = namespaceIndex;
    p->nodeId.Identifier.Numeric = id;
    release();
    d = p;
}

void UaNodeId::setNodeId(const UaString& id, OpcUa_UInt16 namespaceIndex)
{
    UaNodeIdPrivate* p = newPrivate();
    p->nodeId.IdentifierType = String;
    p->nodeId.NamespaceIndex = namespaceIndex;
    // The structure was initialised as a numeric id, so the string member of the union is made a
    // valid empty string before copyTo writes to it.
    OpcUa_String_Initialize(&p->nodeId.Identifier.String);
    id.copyTo(&p->nodeId.Identifier.String);
    release();
    d = p;
}

void UaNodeId::setNodeId(const UaGuid& id, OpcUa_UInt16 namespaceIndex)
{
    UaNodeIdPrivate* p = newPrivate();
    p->nodeId.IdentifierType = Guid;
    p->nodeId.NamespaceIndex = namespaceIndex;
    // The clone passes to the node id, which frees it when the private is cleared.
    p->nodeId.Identifier.Guid = id.clone();
    release();
    d = p;
}

void UaNodeId::setNodeId(const UaByteString& id, OpcUa_UInt16 namespaceIndex)
{
    UaNodeIdPrivate* p = newPrivate();
    p->nodeId.IdentifierType = Opaque;
    p->nodeId.NamespaceIndex = namespaceIndex;
    UaByteString::copyOpcUaByteString(*id.toOpcUaByteString(), p->nodeId.Identifier.ByteString);
    release();
    d = p;
}

// Copies the whole identifier even if nobody shares it. After b = a, b.setNamespaceIndex(3)
// changes b and leaves a as it was.
void UaNodeId::setNamespaceIndex(OpcUa_UInt16 namespaceIndex)
{
    UaNodeIdPrivate* p = newPrivate();
    copyOpcUaNodeId(d->nodeId, p->nodeId);
    p->nodeId.NamespaceIndex = namespaceIndex;
    release();
    d = p;
}

// Shallow copy into a new private: the identifier's pointers now belong to this handle, and the
// previous owner must not clear them. Null gives a null node id.
void UaNodeId::attach(const OpcUa_NodeId* other)
{
    UaNodeIdPrivate* p = newPrivate();
    if (other)
        std::memcpy(&p->nodeId, other, sizeof(OpcUa_NodeId));
    release();
    d = p;
}

// Moves the identifier out without copying it, which is possible only for a sole holder. A shared
// private or a null destination gives nullptr and changes nothing; a null node id has nothing to
// move, so the destination is just initialised. On success this handle becomes null.
OpcUa_NodeId* UaNodeId::detach(OpcUa_NodeId* destination)
{
    if (!destination || d == nullPrivate() || d->refs.load(std::memory_order_acquire) > 1) {
        if (destination && d == nullPrivate()) {
            OpcUa_NodeId_Initialize(destination);
            return destination;
        }
        return nullptr;
    }
    std::memcpy(destination, &d->nodeId, sizeof(OpcUa_NodeId));
    // The destination owns the pointers now. Resetting the private keeps the release() below from
    // freeing them a second time.
    OpcUa_NodeId_Initialize(&d->nodeId);
    release();
    d = uabase::share(nullPrivate());
    return destination;
}

OpcUa_UInt16 UaNodeId::identifierType() const { return d->nodeId.IdentifierType; }
OpcUa_UInt16 UaNodeId::namespaceIndex() const { return d->nodeId.NamespaceIndex; }
// Returns 0 for other identifier types as well, so check identifierType() to tell these from a
// numeric 0.
OpcUa_UInt32 UaNodeId::identifierNumeric() const
{
    return d->nodeId.IdentifierType == Numeric ? d->nodeId.Identifier.Numeric : 0;
}
// The pointer leads into the private and can dangle once this handle is changed or destroyed. Null
// means the id is not a string.
const OpcUa_String* UaNodeId::identifierString() const
{
    return d->nodeId.IdentifierType == String ? &d->nodeId.Identifier.String : nullptr;
}
const OpcUa_NodeId* UaNodeId::toOpcUaNodeId() const { return &d->nodeId; }

void UaNodeId::copyTo(OpcUa_NodeId* destination) const
{
    if (destination)
        copyOpcUaNodeId(d->nodeId, *destination);
}

// Deep copy that overwrites the destination without freeing it, so earlier contents must be
// cleared by their owner first. An unknown identifier type keeps its type and namespace but gets
// no identifier.
void UaNodeId::copyOpcUaNodeId(const OpcUa_NodeId& source, OpcUa_NodeId& destination)
{
    OpcUa_NodeId_Initialize(&destination);
    destination.IdentifierType = source.IdentifierType;
    destination.NamespaceIndex = source.NamespaceIndex;
    switch (source.IdentifierType) {
    case Numeric:
        destination.Identifier.Numeric = source.Identifier.Numeric;
        break;
    case String:
        OpcUa_String_Initialize(&destination.Identifier.String);
        OpcUa_String_StrnCpy(&destination.Identifier.String, &source.Identifier.String, 0xFFFFFFFFu);
        break;
    case Guid:
        destination.Identifier.Guid = source.Identifier.Guid ? UaGuid::cloneOpcUaGuid(source.Identifier.Guid) : nullptr;
        break;
    case Opaque:
        UaByteString::copyOpcUaByteString(source.Identifier.ByteString, destination.Identifier.ByteString);
        break;
    default:
        break;
    }
}

OpcUa_NodeId* UaNodeId::clone() const
{
    OpcUa_NodeId* copy = static_cast<OpcUa_NodeId*>(OpcUa_Memory_Alloc(sizeof(OpcUa_NodeId)));
    if (copy)
        copyOpcUaNodeId(d->nodeId, *copy);
    return copy;
}

// A namespace other than 0 makes the id non-null even with an empty identifier.
bool UaNodeId::isNull() const
{
    const OpcUa_NodeId& n = d->nodeId;
    if (n.NamespaceIndex != 0)
        return false;
    switch (n.IdentifierType) {
    case Numeric:
        return n.Identifier.Numeric == 0;
    case String:
        return OpcUa_String_StrSize(&n.Identifier.String) == 0;
    case Guid:
        return !n.Identifier.Guid || OpcUa_Guid_IsNull(n.Identifier.Guid);
    case Opaque:
        // Only a negative length is null here; an opaque identifier of length 0 counts as a value,
        // while an empty string does not.
        return n.Identifier.ByteString.Length < 0;
    default:
        return false;
    }
}

// Type and namespace must match before the union is read, since the type decides which member is
// valid on both sides.
bool UaNodeId::compareOpcUaNodeIds(const OpcUa_NodeId& a, const OpcUa_NodeId& b)
{
    if (a.IdentifierType != b.IdentifierType || a.NamespaceIndex != b.NamespaceIndex)
        return false;
    switch (a.IdentifierType) {
    case Numeric:
        return a.Identifier.Numeric == b.Identifier.Numeric;
    case String:
        return OpcUa_String_StrSize(&a.Identifier.String) == OpcUa_String_StrSize(&b.Identifier.String) &&
               OpcUa_String_StrnCmp(&a.Identifier.String, &b.Identifier.String, 0xFFFFFFFFu, OpcUa_False) == 0;
    case Guid: {
        // A missing GUID stands for the null GUID, so both spellings compare equal; operator<
        // makes the same substitution to stay consistent.
        const OpcUa_Guid* ga = a.Identifier.Guid ? a.Identifier.Guid : &OpcUa_Guid_Null;
        const OpcUa_Guid* gb = b.Identifier.Guid ? b.Identifier.Guid : &OpcUa_Guid_Null;
        return OpcUa_Guid_IsEqual(ga, gb) != OpcUa_False;
    }
    case Opaque:
        return OpcUa_ByteString_Compare(&a.Identifier.ByteString, &b.Identifier.ByteString) == 0;
    default:
        // For unknown types, equal type and namespace are enough; operator< likewise puts neither
        // first.
        return true;
    }
}

bool UaNodeId::operator==(const UaNodeId& other) const
{
    return d == other.d || compareOpcUaNodeIds(d->nodeId, other.d->nodeId);
}

bool UaNodeId::operator==(const OpcUa_NodeId& other) const
{
    return &d->nodeId == &other || compareOpcUaNodeIds(d->nodeId, other);
}

// Orders by type, then namespace, then identifier, which suits sorted containers but is not
// alphabetical: shorter strings come first, so "b" sorts before "aa".
bool UaNodeId::operator<(const UaNodeId& other) const
{
    if (d == other.d)
        return false;
    const OpcUa_NodeId& a = d->nodeId;
    const OpcUa_NodeId& b = other.d->nodeId;
    if (a.IdentifierType != b.IdentifierType)
        return a.IdentifierType < b.IdentifierType;
    if (a.NamespaceIndex != b.NamespaceIndex)
        return a.NamespaceIndex < b.NamespaceIndex;
    switch (a.IdentifierType) {
    case Numeric:
        return a.Identifier.Numeric < b.Identifier.Numeric;
    case String: {
        const OpcUa_UInt32 sa = OpcUa_String_StrSize(&a.Identifier.String);
        const OpcUa_UInt32 sb = OpcUa_String_StrSize(&b.Identifier.String);
        if (sa != sb)
            return sa < sb;
        return OpcUa_String_StrnCmp(&a.Identifier.String, &b.Identifier.String, 0xFFFFFFFFu, OpcUa_False) < 0;
    }
    case Guid: {
        const OpcUa_Guid* ga = a.Identifier.Guid ? a.Identifier.Guid : &OpcUa_Guid_Null;
        const OpcUa_Guid* gb = b.Identifier.Guid ? b.Identifier.Guid : &OpcUa_Guid_Null;
        // Compares the bytes as they lie in memory, so the order need not follow the printed
        // GUIDs.
        return std::memcmp(ga, gb, sizeof(OpcUa_Guid)) < 0;
    }
    case Opaque: {
        const OpcUa_Int32 la = a.Identifier.ByteString.Length;
        const OpcUa_Int32 lb = b.Identifier.ByteString.Length;
        if (la != lb)
            return la < lb;
        // The lengths are equal here; without content there is nothing to compare, and Data must
        // not be read.
        if (la < 1)
            return false;
        return std::memcmp(a.Identifier.ByteString.Data, b.Identifier.ByteString.Data, static_cast<size_t>(la)) < 0;
    }
    default:
        return false;
    }
}

// --- text forms ---

namespace {

// A null pointer prints as the null GUID, and a failed conversion gives an empty string. The stack
// allocates the text, so it is copied into the result before being deleted.
std::string guidText(const OpcUa_Guid* guid)
{
    OpcUa_String* text = nullptr;
    if (OpcUa_IsBad(OpcUa_Guid_ToString(guid ? guid : &OpcUa_Guid_Null, &text)) || !text)
        return std::string();
    const char* raw = OpcUa_String_GetRawString(text);
    std::string result(raw ? raw : "", OpcUa_String_StrSize(text));
    OpcUa_String_Delete(&text);
    return result;
}

// "0x" and two upper-case digits a byte, within the 256-byte limit of the short forms.
std::string hexIdentifier(const OpcUa_ByteString& bytes, size_t prefixSize)
{
    static const char digits[] = "0123456789ABCDEF";
    std::string text("0x");
    size_t n = bytes.Length > 0 ? static_cast<size_t>(bytes.Length) : 0;
    const size_t p = prefixSize + 2;
    // The limit counts the prefix, "0x" and a terminating zero. For "NS2|Opaque|", prefixSize is
    // 11 and p is 13, so at most (255 - 13) / 2 = 121 bytes are printed, giving 255 characters.
    // Longer identifiers are cut without a mark, so different ids can share one text.
    if (p + 2 * n + 1 > 256)
        n = p < 255 ? (255 - p) / 2 : 0;
    for (size_t i = 0; i < n; ++i) {
        text.push_back(digits[bytes.Data[i] >> 4]);
        text.push_back(digits[bytes.Data[i] & 0x0F]);
    }
    return text;
}

std::string nsPrefix(OpcUa_UInt16 ns)
{
    // The longest prefix, "ns=65535;", takes 9 characters and the terminator.
    char buf[16];
    std::snprintf(buf, sizeof(buf), "ns=%u;", static_cast<unsigned>(ns));
    return buf;
}

std::string decimal(OpcUa_UInt32 value)
{
    char buf[16];
    std::snprintf(buf, sizeof(buf), "%" PRIu32, value);
    return buf;
}

} // namespace

// Short form such as "ns=2;i=5", or "i=5" in namespace 0. An unknown identifier type gives an
// empty string, not a bare prefix.
UaString UaNodeId::toString() const
{
    const OpcUa_NodeId& n = d->nodeId;
    std::string text = n.NamespaceIndex != 0 ? nsPrefix(n.NamespaceIndex) : std::string();
    switch (n.IdentifierType) {
    case Numeric:
        text += "i=" + decimal(n.Identifier.Numeric);
        break;
    case String: {
        text += "s=";
        const char* raw = OpcUa_String_GetRawString(&n.Identifier.String);
        if (raw)
            text.append(raw, OpcUa_String_StrSize(&n.Identifier.String));
        break;
    }
    case Guid: {
        std::string g = guidText(n.Identifier.Guid);
        // Removing the opening brace lets the cut at 36 characters, the length of a hyphenated
        // GUID, drop the closing one as well.
        if (!g.empty() && g[0] == '{')
            g.erase(0, 1);
        text += "g=" + g.substr(0, 36);
        break;
    }
    case Opaque: {
        // The opaque form always names its namespace.
        text = nsPrefix(n.NamespaceIndex) + "b=";
        // The text was assigned afresh just above, not appended to, because it may already hold a
        // prefix; namespace 0 thus prints as "ns=0;b=".
        if (n.Identifier.ByteString.Length > 0) {
            char* b64 = UaByteString::encodeBase64(n.Identifier.ByteString.Length, n.Identifier.ByteString.Data);
            text += b64;
            delete[] b64;
        }
        break;
    }
    default:
        return UaString("");
    }
    // The size goes along because a string identifier may contain zero bytes, at which a C string
    // would end.
    return uabase::stringFromBytes(text.data(), text.size());
}

// Descriptive form such as "NS2|Numeric|5". Here the namespace is always present, GUIDs keep the
// stack's formatting, and long identifiers are shortened, so fromXmlString cannot read it back.
UaString UaNodeId::toFullString() const
{
    const OpcUa_NodeId& n = d->nodeId;
    char head[32];
    std::snprintf(head, sizeof(head), "NS%u|", static_cast<unsigned>(n.NamespaceIndex));
    std::string text(head);
    switch (n.IdentifierType) {
    case Numeric:
        text += "Numeric|" + decimal(n.Identifier.Numeric);
        break;
    case String: {
        text += "String|";
        const char* raw = OpcUa_String_GetRawString(&n.Identifier.String);
        if (raw)
            text.append(raw, OpcUa_String_StrSize(&n.Identifier.String));
        // The limit covers the head too: "NS2|String|" takes 11 bytes and leaves 245 for the
        // identifier.
        if (text.size() > 256)
            text.resize(256);
        break;
    }
    case Guid:
        text += "Guid|" + guidText(n.Identifier.Guid);
        break;
    case Opaque:
        text += "Opaque|";
        text += hexIdentifier(n.Identifier.ByteString, text.size());
        break;
    default:
        return UaString("");
    }
    return UaString(text.c_str());
}

// Gives neither namespace nor type, so a numeric 5 and the string "5" look alike. Strings are not
// shortened here, while opaque identifiers stop after 126 bytes.
UaString UaNodeId::identifierToString() const
{
    const OpcUa_NodeId& n = d->nodeId;
    switch (n.IdentifierType) {
    case Numeric:
        return UaString(decimal(n.Identifier.Numeric).c_str());
    case String:
        return UaString(&n.Identifier.String);
    case Guid:
        return UaString(guidText(n.Identifier.Guid).c_str());
    case Opaque:
        // Returns an empty text where hexIdentifier would give a bare "0x".
        if (n.Identifier.ByteString.Length < 1)
            return UaString("");
        return UaString(hexIdentifier(n.Identifier.ByteString, 0).c_str());
    default:
        return UaString("");
    }
}

namespace {

// Unsigned decimal with leading white space allowed, as strtoul reads it, but
// without a sign and with the limit checked here: strtoul is 64-bit on this platform.
bool parseUnsigned(const char* s, size_t n, uint64_t limit, uint64_t& value)
{
    size_t i = 0;
    while (i < n && (s[i] == ' ' || (s[i] >= '\t' && s[i] <= '\r')))
        ++i;
    if (i == n)
        return false;
    value = 0;
    for (; i < n; ++i) {
        if (s[i] < '0' || s[i] > '9')
            return false;
        value = value * 10 + static_cast<uint64_t>(s[i] - '0');
        // Checking after each digit keeps value small enough that the next multiplication cannot
        // overflow 64 bits. With limit 65535, "65536" fails at its last digit.
        if (value > limit)
            return false;
    }
    return true;
}

} // namespace

// Reads the short form. In "ns=2;s=Pump" the semicolon is at 4, so pos becomes 5, kind is 's' and
// rest holds the 4 bytes of "Pump". Malformed text gives a null node id, which callers cannot tell
// from a parsed "i=0".
UaNodeId UaNodeId::fromXmlString(const UaString& text)
{
    const char* s = text.toUtf8();
    const size_t n = static_cast<size_t>(text.size());
    // The shortest accepted text without a prefix is one like "i=5".
    if (n < 3)
        return UaNodeId();
    size_t pos = 0;
    OpcUa_UInt16 ns = 0;
    if (n > 3 && std::strncmp(s, "ns=", 3) == 0) {
        const char* semi = static_cast<const char*>(std::memchr(s + 3, ';', n - 3));
        if (!semi)
            return UaNodeId();
        const size_t nsLen = static_cast<size_t>(semi - (s + 3));
        // An empty number, as in "ns=;i=5", leaves the namespace at 0.
        if (nsLen > 0) {
            uint64_t value;
            if (!parseUnsigned(s + 3, nsLen, 65535, value))
                return UaNodeId();
            ns = static_cast<OpcUa_UInt16>(value);
        }
        pos = static_cast<size_t>(semi - s) + 1;
    }
    // The semicolon lies inside the text, so pos is at most n and the subtraction cannot wrap;
    // "ns=2;" leaves 0 and is refused.
    if (n - pos < 2 || s[pos + 1] != '=')
        return UaNodeId();
    const char kind = s[pos];
    const char* rest = s + pos + 2;
    const size_t restLen = n - pos - 2;
    switch (kind) {
    case 'i': {
        uint64_t value;
        if (restLen == 0 || !parseUnsigned(rest, restLen, 0xFFFFFFFFu, value))
            return UaNodeId();
        return UaNodeId(static_cast<OpcUa_UInt32>(value), ns);
    }
    case 's': {
        UaNodeId result;
        UaNodeIdPrivate* p = newPrivate();
        p->nodeId.IdentifierType = String;
        p->nodeId.NamespaceIndex = ns;
        OpcUa_String_Initialize(&p->nodeId.Identifier.String);
        // The rest may hold zero bytes of its own: its size rules.
        char* buf = static_cast<char*>(OpcUa_Memory_Alloc(static_cast<OpcUa_UInt32>(restLen + 1)));
        // If allocation fails, the result is still a string id in the parsed namespace, with an
        // empty identifier.
        if (buf) {
            std::memcpy(buf, rest, restLen);
            buf[restLen] = 0;
            // The string adopts buf without copying and frees it when cleared. Only if attaching
            // fails does buf still belong to this code.
            if (OpcUa_IsBad(OpcUa_String_AttachToString(buf, static_cast<OpcUa_UInt32>(restLen), 0, OpcUa_False,
                                                        OpcUa_True, &p->nodeId.Identifier.String)))
                OpcUa_Memory_Free(buf);
        }
        // Drops the count on the null private taken by the default constructor, then hands over p
        // with the count it was created with.
        result.release();
        result.d = p;
        return result;
    }
    case 'g': {
        UaGuid guid;
        if (!OpcUa_IsGood(guid.fromString(UaString(std::string(rest, restLen).c_str()))))
            return UaNodeId();
        return UaNodeId(guid, ns);
    }
    case 'b': {
        UaByteString bytes;
        if (!OpcUa_IsGood(UaByteString::decodeBase64(rest, bytes, static_cast<int>(restLen))))
            return UaNodeId();
        // A negative length would make isNull() treat the id as null in namespace 0, so an empty
        // identifier is set with length 0 instead.
        if (bytes.length() < 0)
            bytes.setByteString(0, nullptr);
        return UaNodeId(bytes, ns);
    }
    default:
        return UaNodeId();
    }
}

// --- UaExpandedNodeId ---

UaExpandedNodeId::UaExpandedNodeId()
{
    OpcUa_ExpandedNodeId_Initialize(&m_impl);
}

UaExpandedNodeId::UaExpandedNodeId(const UaNodeId& nodeId, const UaString& namespaceUri, OpcUa_UInt32 serverIndex)
{
    // setExpandedNodeId clears first, and clearing an uninitialised structure would free stray
    // pointers.
    OpcUa_ExpandedNodeId_Initialize(&m_impl);
    setExpandedNodeId(nodeId, namespaceUri, serverIndex);
}

UaExpandedNodeId::UaExpandedNodeId(const OpcUa_ExpandedNodeId& other)
{
    copyOpcUaExpandedNodeId(other, m_impl);
}

UaExpandedNodeId::UaExpandedNodeId(const UaExpandedNodeId& other)
{
    copyOpcUaExpandedNodeId(other.m_impl, m_impl);
}

UaExpandedNodeId::~UaExpandedNodeId()
{
    OpcUa_ExpandedNodeId_Clear(&m_impl);
}

UaExpandedNodeId& UaExpandedNodeId::operator=(const UaExpandedNodeId& other)
{
    // Self-assignment would otherwise clear the source before copying it.
    if (this != &other) {
        clear();
        copyOpcUaExpandedNodeId(other.m_impl, m_impl);
    }
    return *this;
}

void UaExpandedNodeId::setExpandedNodeId(const UaNodeId& nodeId, const UaString& namespaceUri,
                                         OpcUa_UInt32 serverIndex)
{
    // Needed because nodeId.copyTo overwrites its target without freeing the old identifier.
    clear();
    nodeId.copyTo(&m_impl.NodeId);
    namespaceUri.copyTo(&m_impl.NamespaceUri);
    m_impl.ServerIndex = serverIndex;
}

void UaExpandedNodeId::clear()
{
    OpcUa_ExpandedNodeId_Clear(&m_impl);
}

// Takes ownership of the node id and URI by shallow copy; detach() is the counterpart that forgets
// them without freeing.
void UaExpandedNodeId::attach(const OpcUa_ExpandedNodeId* other)
{
    clear();
    if (other)
        std::memcpy(&m_impl, other, sizeof(OpcUa_ExpandedNodeId));
}

void UaExpandedNodeId::detach()
{
    OpcUa_ExpandedNodeId_Initialize(&m_impl);
}

// Builds a separate deep copy on each call, so changing the result does not affect this object.
UaNodeId UaExpandedNodeId::nodeId() const
{
    return UaNodeId(m_impl.NodeId);
}

UaString UaExpandedNodeId::namespaceUri() const
{
    return UaString(&m_impl.NamespaceUri);
}

void UaExpandedNodeId::copyTo(OpcUa_ExpandedNodeId* destination) const
{
    if (destination)
        copyOpcUaExpandedNodeId(m_impl, *destination);
}

void UaExpandedNodeId::copyOpcUaExpandedNodeId(const OpcUa_ExpandedNodeId& source, OpcUa_ExpandedNodeId& destination)
{
    OpcUa_ExpandedNodeId_Initialize(&destination);
    UaNodeId::copyOpcUaNodeId(source.NodeId, destination.NodeId);
    OpcUa_String_StrnCpy(&destination.NamespaceUri, &source.NamespaceUri, 0xFFFFFFFFu);
    destination.ServerIndex = source.ServerIndex;
}

// The caller owns the copy and its contents; null means allocation failed.
OpcUa_ExpandedNodeId* UaExpandedNodeId::clone() const
{
    OpcUa_ExpandedNodeId* copy =
        static_cast<OpcUa_ExpandedNodeId*>(OpcUa_Memory_Alloc(sizeof(OpcUa_ExpandedNodeId)));
    if (copy)
        copyOpcUaExpandedNodeId(m_impl, *copy);
    return copy;
}

// The URI is compared by exact case, and the same node with a namespace index instead of a URI is
// not equal.
bool UaExpandedNodeId::operator==(const UaExpandedNodeId& other) const
{
    return m_impl.ServerIndex == other.m_impl.ServerIndex &&
           OpcUa_String_StrSize(&m_impl.NamespaceUri) == OpcUa_String_StrSize(&other.m_impl.NamespaceUri) &&
           OpcUa_String_StrnCmp(&m_impl.NamespaceUri, &other.m_impl.NamespaceUri, 0xFFFFFFFFu, OpcUa_False) == 0 &&
           UaNodeId::compareOpcUaNodeIds(m_impl.NodeId, other.m_impl.NodeId);
}

// Leaves out the namespace URI and server index, as the two text forms below do, so unequal
// expanded ids can give the same text.
UaString UaExpandedNodeId::toString() const
{
    return nodeId().toString();
}

UaString UaExpandedNodeId::toFullString() const
{
    return nodeId().toFullString();
}

UaString UaExpandedNodeId::identifierToString() const
{
    return nodeId().identifierToString();
}
