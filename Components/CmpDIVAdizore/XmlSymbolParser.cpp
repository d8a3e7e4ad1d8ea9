/* The XML symbol file reader: expat through the runtime's XML parser collects the structures
   and symbols of the file, then they are checked, expanded, filtered and sorted in one pass over
   what was collected, so a file that fails anywhere leaves nothing behind. */
#include "XmlSymbolParser.h"

#include "HelperClasses.h"
#include "PLCUtil.h"

#include <CMUtils.h>
#include <CmpXMLParser.h>
#include <SysFile.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <new>
#include <vector>

namespace {

// LoadSymbolsFromFile answers kInvalidParameter for a missing output pointer or an empty file
// name, and kFailed, with a text in m_error, for the failures after that.
constexpr long kFailed = -1;
constexpr long kInvalidParameter = -517;
// The id given to a structure; it carries the user-defined flag on top of DATATYPE_BYTE, and
// SwapOf tests that flag.
constexpr uint32_t kStructTypeId = DATATYPE_FLAG_USERDEF | DATATYPE_BYTE;
// One past the highest 32-bit address, so an object may end exactly here. It needs 64-bit
// arithmetic wherever it is compared.
constexpr uint64_t kAddressSpace = 0x100000000ull;

// A member as the file declares it; its offset counts from the start of the structure, and Add
// makes it absolute.
struct MemberDef
{
    std::string name, type;
    uint32_t offset = 0, size = 0;
    int swap = -1;  /* -1: from the type */
};

// The size is the declared one, not the sum of the members. Symbols and array elements of this
// type must have exactly this size.
struct StructDef
{
    std::string name;
    uint32_t size = 0;
    std::vector<MemberDef> members;
};

// A symbol before expansion. The numbers are held in 32 bits, but Symbol limits area to 0xFFFF and
// swap to 255, so the narrowing casts on the way into Add lose nothing.
struct SymbolDef
{
    std::string name, type, mapped;
    bool hasMapped = false;
    uint32_t size = 0, area = 0, offset = 0, swap = 0;
    char access = 'n';
};

/* One symbol of the list being made. */
struct Entry
{
    std::string name, type, mapped;
    bool hasMapped = false;
    // The offset is first the position in the symbol's area; without monitoring addresses
    // LoadSymbolsFromFile replaces it by a position in the value cache.
    uint32_t typeId = 0, offset = 0, size = 0;
    uint16_t area = 0;
    char access = 'n';
    uint8_t swap = 0;
};

/* Decimal digits only, no sign, at most ulMax. */
bool ParseNumber(const char *psz, uint64_t ulMax, uint32_t *pValue)
{
    if (psz == nullptr || *psz == '\0')
        return false;
    uint64_t v = 0;
    for (const char *p = psz; *p != '\0'; p++) {
        if (*p < '0' || *p > '9')
            return false;
        v = v * 10 + static_cast<uint64_t>(*p - '0');
        // Checking after each digit stops a long digit string before the 64-bit value can wrap.
        // With a limit of 255, "256" is refused at its third digit, and *pValue stays as it was.
        if (v > ulMax)
            return false;
    }
    *pValue = static_cast<uint32_t>(v);
    return true;
}

// Compares a prefix without regard to letter case and does not look at what follows it; the caller
// has to check that the word ends there.
bool StartsWithWord(const std::string &s, size_t pos, const char *pszWord)
{
    const size_t n = std::strlen(pszWord);
    return s.size() >= pos + n && PLCHUtlStrNICmp(s.c_str() + pos, pszWord, n) == 0;
}

void SkipBlanks(const std::string &s, size_t &pos)
{
    while (pos < s.size() && (s[pos] == ' ' || s[pos] == '\t'))
        pos++;
}

// Reads one signed bound with blanks around it and leaves pos behind them. On failure pos may have
// moved already, which is harmless as ParseArray then gives up the whole text.
bool ParseBound(const std::string &s, size_t &pos, int32_t *pValue)
{
    SkipBlanks(s, pos);
    bool bNegative = false;
    if (pos < s.size() && (s[pos] == '-' || s[pos] == '+'))
        bNegative = s[pos++] == '-';
    const size_t start = pos;
    int64_t v = 0;
    while (pos < s.size() && s[pos] >= '0' && s[pos] <= '9') {
        v = v * 10 + (s[pos++] - '0');
        // The magnitude may reach 2147483648, because that is valid with a minus sign; the range
        // test after the sign is applied refuses it as a positive bound.
        if (v > 0x80000000ll)
            return false;
    }
    if (pos == start)
        return false;
    v = bNegative ? -v : v;
    if (v > INT32_MAX || v < INT32_MIN)
        return false;
    *pValue = static_cast<int32_t>(v);
    SkipBlanks(s, pos);
    return true;
}

/* "ARRAY [a..b, c..d] OF elem" with one to three dimensions; false for any other text. With
   pbMalformed set the text begins like an array but is not a valid one. */
bool ParseArray(const std::string &s, int *pDims, int32_t bounds[3][2], std::string *pElement, bool *pbMalformed)
{
    *pbMalformed = false;
    // A longer word such as "ARRAYTYPE" is an ordinary type name and not malformed, whereas "ARRAY
    // OF INT" gets past this test and is then reported as malformed for want of a bracket.
    if (!StartsWithWord(s, 0, "ARRAY") || (s.size() > 5 && s[5] != ' ' && s[5] != '\t' && s[5] != '['))
        return false;
    *pbMalformed = true;
    size_t pos = 5;
    SkipBlanks(s, pos);
    if (pos >= s.size() || s[pos++] != '[')
        return false;
    int dims = 0;
    for (;;) {
        // Refused before a fourth pair is stored, as bounds has room for three.
        if (dims == 3)
            return false;
        int32_t lo = 0, hi = 0;
        if (!ParseBound(s, pos, &lo) || s.compare(pos, 2, "..") != 0)
            return false;
        pos += 2;
        // Bounds in descending order are refused, so a dimension has at least one element and
        // ElementCount never divides by zero. "5..5" is a valid dimension of one.
        if (!ParseBound(s, pos, &hi) || lo > hi)
            return false;
        bounds[dims][0] = lo;
        bounds[dims][1] = hi;
        dims++;
        if (pos < s.size() && s[pos] == ',') {
            pos++;
            continue;
        }
        if (pos < s.size() && s[pos] == ']') {
            pos++;
            break;
        }
        return false;
    }
    const size_t afterBracket = pos;
    SkipBlanks(s, pos);
    // At least one blank is needed on both sides of OF: "ARRAY [0..9, 1..3] OF INT" gives two
    // dimensions and the element "INT", while "ARRAY [0..9]OF INT" is malformed. The element text
    // is not examined here and may itself be an array.
    if (pos == afterBracket || !StartsWithWord(s, pos, "OF"))
        return false;
    pos += 2;
    const size_t afterOf = pos;
    SkipBlanks(s, pos);
    if (pos == afterOf || pos >= s.size())
        return false;
    *pDims = dims;
    *pElement = s.substr(pos);
    *pbMalformed = false;
    return true;
}

/* Elements of the dimensions, saturated far above any limit. */
uint64_t ElementCount(int dims, const int32_t bounds[3][2])
{
    uint64_t count = 1;
    for (int d = 0; d < dims; d++) {
        // Widened to 64 bits before subtracting, since the full range of a bound has 4294967296
        // elements, which does not fit 32 bits.
        const uint64_t factor = static_cast<uint64_t>(static_cast<int64_t>(bounds[d][1]) - bounds[d][0] + 1);
        // Dividing the limit instead of multiplying the count detects the excess before the
        // product could overflow.
        if (count > kAddressSpace / factor)
            return kAddressSpace;
        count *= factor;
    }
    return count;
}

// Makes a copy the caller owns and must release with delete[]; null when there is no memory, so
// the load can fail with a result code.
char *Dup(const std::string &s)
{
    char *p = new (std::nothrow) char[s.size() + 1];
    if (p != nullptr)
        std::memcpy(p, s.c_str(), s.size() + 1);
    return p;
}

} // namespace

// The working state of one load. It lives on the stack of LoadSymbolsFromFile and is handed to the
// XML callbacks as their user data; nothing in it reaches the parser object's own list until all
// checks have passed.
struct CXmlSymbolParser::Impl
{
    explicit Impl(const XmlSymbolLimits &l) : lim(l) {}

    // A reference, so the limits must outlive this object.
    const XmlSymbolLimits &lim;
    std::string error;
    // Nesting level of the element being handled: 1 for the root, 2 for Struct and Symbol, 3 for
    // Member.
    int depth = 0;
    // inStruct holds while a successfully read Struct is open, which guarantees that
    // structs.back() is the parent of a Member.
    bool rootSeen = false, rootClosed = false, inStruct = false, symbolsBegun = false;
    std::string application;
    RTS_GUID guid{};
    bool hasGuid = false;
    std::vector<StructDef> structs;
    std::vector<SymbolDef> symbols;

    /* Expansion */
    DataTypeHashTable table;
    std::vector<Entry> entries;
    bool bNoSimpleArrays = false, bNoComplexArrays = false;

    // Keeps the first message, as later ones are often consequences of it. It only records: a
    // non-empty error is what makes OnStart and Add do nothing more.
    void Fail(const std::string &text)
    {
        if (error.empty())
            error = text;
    }

    /* The attributes of one element, each name allowed once; required ones must be there. */
    bool Attributes(const char *pszElement, const char **ppAtts, const std::vector<const char *> &names,
                    size_t nRequired, std::vector<const char *> &values)
    {
        // The values come back in the order of names, null for an absent optional one. They point
        // into the XML parser's memory, valid during the callback only, so the element methods
        // copy them into strings.
        values.assign(names.size(), nullptr);
        for (const char **a = ppAtts; a != nullptr && a[0] != nullptr; a += 2) {
            size_t i = 0;
            while (i < names.size() && std::strcmp(names[i], a[0]) != 0)
                i++;
            if (i == names.size()) {
                Fail(std::string("unknown attribute ") + a[0] + " of " + pszElement);
                return false;
            }
            if (std::strlen(a[1]) > lim.ulMaxNameLength) {
                Fail(std::string("attribute ") + a[0] + " of " + pszElement + " too long");
                return false;
            }
            values[i] = a[1];
        }
        // Required names must therefore stand first in the list; the rest are optional.
        for (size_t i = 0; i < nRequired; i++) {
            if (values[i] == nullptr) {
                Fail(std::string(pszElement) + " without " + names[i]);
                return false;
            }
        }
        return true;
    }

    bool Number(const char *pszElement, const char *pszName, const char *pszValue, uint64_t ulMax, uint32_t *p)
    {
        if (!ParseNumber(pszValue, ulMax, p)) {
            Fail(std::string("bad ") + pszName + " of " + pszElement);
            return false;
        }
        return true;
    }

    // Also used for type texts and the application name, not just for names. The cast to unsigned
    // lets bytes from 0x80 up pass, so UTF-8 names are accepted where char is signed.
    bool Name(const char *pszElement, const char *pszValue)
    {
        if (*pszValue == '\0') {
            Fail(std::string("empty name of ") + pszElement);
            return false;
        }
        for (const char *p = pszValue; *p != '\0'; p++) {
            if (static_cast<unsigned char>(*p) < 0x20 || *p == 0x7F) {
                Fail(std::string("control character in a name of ") + pszElement);
                return false;
            }
        }
        return true;
    }

    void Root(const char **ppAtts)
    {
        std::vector<const char *> v;
        if (!Attributes("SymbolFile", ppAtts, {"formatVersion", "application", "dataGuid"}, 2, v))
            return;
        if (std::strcmp(v[0], "1") != 0)
            return Fail(std::string("unknown format version ") + v[0]);
        if (!Name("SymbolFile", v[1]))
            return;
        application = v[1];
        if (v[2] != nullptr) {
            const size_t n = std::strlen(v[2]);
            if (n != 37 || v[2][0] != '{' || v[2][n - 1] != '}' || CMUtlStringToGUID(v[2], &guid) != ERR_OK)
                return Fail("bad dataGuid");
            // An identifier of zeros counts as none: hasGuid stays false and the caller receives a
            // null pointer for it.
            static const RTS_GUID kZero{};
            hasGuid = std::memcmp(&guid, &kZero, sizeof(guid)) != 0;
        }
    }

    void Struct(const char **ppAtts)
    {
        std::vector<const char *> v;
        // Structures have to precede the first symbol in the file; this is checked before the
        // attributes are even read.
        if (symbolsBegun)
            return Fail("Struct after a Symbol");
        if (structs.size() >= lim.ulMaxStructs)
            return Fail("too many structures");
        if (!Attributes("Struct", ppAtts, {"name", "size"}, 2, v) || !Name("Struct", v[0]))
            return;
        StructDef s;
        s.name = v[0];
        if (!Number("Struct", "size", v[1], UINT32_MAX, &s.size))
            return;
        // Names are compared as FindStruct compares them, without regard to case; two that differ
        // in case only would make its result depend on their order.
        for (const StructDef &other : structs) {
            if (PLCHUtlStrICmp(other.name.c_str(), s.name.c_str()) == 0)
                return Fail("structure " + s.name + " twice");
        }
        structs.push_back(std::move(s));
        inStruct = true;
    }

    void Member(const char **ppAtts)
    {
        std::vector<const char *> v;
        StructDef &s = structs.back();
        if (s.members.size() >= lim.ulMaxMembers)
            return Fail("too many members of " + s.name);
        if (!Attributes("Member", ppAtts, {"name", "type", "offset", "size", "swapSize"}, 4, v)
            || !Name("Member", v[0]) || !Name("Member", v[1]))
            return;
        MemberDef m;
        m.name = v[0];
        m.type = v[1];
        uint32_t swap = 0;
        if (!Number("Member", "offset", v[2], UINT32_MAX, &m.offset) || !Number("Member", "size", v[3], UINT32_MAX, &m.size)
            || (v[4] != nullptr && !Number("Member", "swapSize", v[4], 255, &swap)))
            return;
        // Without the attribute m.swap stays -1 and Add derives the value from the type; an
        // explicit 0 is kept as 0.
        if (v[4] != nullptr)
            m.swap = static_cast<int>(swap);
        // Added in 64 bits so that a large offset cannot wrap around: offset 6 with size 4 ends at
        // 10 and is refused in a structure of 8 bytes. Members may overlap, as only the end is
        // checked.
        if (static_cast<uint64_t>(m.offset) + m.size > s.size)
            return Fail("member " + m.name + " outside structure " + s.name);
        s.members.push_back(std::move(m));
    }

    void Symbol(const char **ppAtts)
    {
        std::vector<const char *> v;
        // Set before any check, so that even a refused symbol closes the part of the file where
        // structures may stand.
        symbolsBegun = true;
        if (symbols.size() >= lim.ulMaxSymbols)
            return Fail("too many symbols");
        if (!Attributes("Symbol", ppAtts,
                        {"name", "type", "size", "access", "area", "offset", "swapSize", "mapped"}, 7, v)
            || !Name("Symbol", v[0]) || !Name("Symbol", v[1]))
            return;
        SymbolDef s;
        s.name = v[0];
        s.type = v[1];
        if (!Number("Symbol", "size", v[2], UINT32_MAX, &s.size) || !Number("Symbol", "area", v[4], 0xFFFF, &s.area)
            || !Number("Symbol", "offset", v[5], UINT32_MAX, &s.offset)
            || !Number("Symbol", "swapSize", v[6], 255, &s.swap))
            return;
        // The length is tested first because strchr also finds the terminating zero, and an empty
        // text would otherwise pass as a valid access.
        if (std::strlen(v[3]) != 1 || std::strchr("rwbn", v[3][0]) == nullptr)
            return Fail("bad access of Symbol " + s.name);
        s.access = v[3][0];
        if (v[7] != nullptr) {
            s.mapped = v[7];
            // Keeps an empty mapped address apart from an absent one; the first becomes an empty
            // string in the result, the second a null pointer.
            s.hasMapped = true;
        }
        symbols.push_back(std::move(s));
    }

    static void OnStart(void *pUser, const RTS_CWCHAR *pszName, const RTS_CWCHAR **ppAtts)
    {
        Impl &p = *static_cast<Impl *>(pUser);
        // Counted before the error test, since OnEnd decrements for every element, also for those
        // skipped after a failure.
        p.depth++;
        if (!p.error.empty())
            return;
        const bool bStruct = std::strcmp(pszName, "Struct") == 0, bSymbol = std::strcmp(pszName, "Symbol") == 0,
                   bMember = std::strcmp(pszName, "Member") == 0;
        if (p.depth == 1 && std::strcmp(pszName, "SymbolFile") == 0 && !p.rootSeen) {
            p.rootSeen = true;
            p.Root(ppAtts);
        } else if (p.depth == 2 && bStruct) {
            p.Struct(ppAtts);
        } else if (p.depth == 2 && bSymbol) {
            // No flag is set for an open Symbol, so a Member inside one finds inStruct false and
            // is reported as unexpected.
            p.Symbol(ppAtts);
        } else if (p.depth == 3 && bMember && p.inStruct) {
            p.Member(ppAtts);
        } else {
            p.Fail(std::string("unexpected element ") + pszName);
        }
    }

    static void OnEnd(void *pUser, const RTS_CWCHAR *)
    {
        Impl &p = *static_cast<Impl *>(pUser);
        // depth still includes the element being closed here, so 2 means the end of a Struct or
        // Symbol and 1 that of the root.
        if (p.depth == 2)
            p.inStruct = false;
        if (p.depth == 1)
            p.rootClosed = true;
        p.depth--;
    }

    // The result points into structs and stays valid because that vector no longer grows once
    // expansion begins.
    const StructDef *FindStruct(const std::string &name) const
    {
        for (const StructDef &s : structs) {
            if (PLCHUtlStrICmp(s.name.c_str(), name.c_str()) == 0)
                return &s;
        }
        return nullptr;
    }

    // Resolves arrays from the outside in and adds the array flag to the id of the innermost
    // element: "ARRAY [1..4] OF INT" with size 8 gives the flag combined with the id of "INT" at
    // size 2. Beyond ulMaxNesting the text is no longer taken apart but looked up as a plain type
    // name.
    uint32_t TypeId(const std::string &type, uint32_t size, uint32_t depth)
    {
        int dims = 0;
        int32_t bounds[3][2];
        std::string element;
        bool bMalformed = false;
        if (depth <= lim.ulMaxNesting && ParseArray(type, &dims, bounds, &element, &bMalformed)) {
            return DATATYPE_FLAG_ARRAY
                   | TypeId(element, static_cast<uint32_t>(size / ElementCount(dims, bounds)), depth + 1);
        }
        if (FindStruct(type) != nullptr)
            return kStructTypeId;
        return table.GetType(type.c_str(), size);
    }

    /* The unit of byte-order conversion a member's type implies. */
    uint8_t SwapOf(const std::string &type, uint32_t size)
    {
        uint32_t id = TypeId(type, size, 0);
        uint32_t unit = size;
        if (id & DATATYPE_FLAG_ARRAY) {
            int dims = 0;
            int32_t bounds[3][2];
            std::string element;
            bool bMalformed = false;
            if (!ParseArray(type, &dims, bounds, &element, &bMalformed))
                return 1;
            // An array is converted element by element: "ARRAY [0..3] OF DINT" with 16 bytes asks
            // again for "DINT" with 4 bytes.
            return SwapOf(element, static_cast<uint32_t>(size / ElementCount(dims, bounds)));
        }
        // A structure as a whole has no single unit; its members get their own when Add reaches
        // them.
        if (id & DATATYPE_FLAG_USERDEF)
            return 1;
        // The string types are decided before the size, or a string that happens to take 4 bytes
        // would be converted like a 4-byte number.
        if ((id & 0xFFFFu) == DATATYPE_WSTRING)
            return 2;
        if ((id & 0xFFFFu) == DATATYPE_STRING)
            return 1;
        return (unit == 2 || unit == 4 || unit == 8) ? static_cast<uint8_t>(unit) : 1;
    }

    // Appends the entry for one object and then, by calling itself, the entries of its elements or
    // members, parents before children. The offset is 64 bits wide so that the address check sees
    // an overflow. pTop is passed for symbols of the file only; expanded parts carry no mapped
    // address. False means the error is set and the callers unwind at once.
    bool Add(const std::string &name, const std::string &type, uint32_t size, uint16_t area, uint64_t offset,
             char access, uint8_t swap, const SymbolDef *pTop, uint32_t depth)
    {
        if (!error.empty())
            return false;
        if (name.size() > lim.ulMaxNameLength) {
            Fail("name too long: " + name.substr(0, 64));
            return false;
        }
        // As each call adds one entry, this also bounds the total work when small definitions
        // multiply through nesting.
        if (entries.size() >= lim.ulMaxSymbols) {
            Fail("too many symbols after expansion");
            return false;
        }
        if (offset + size > kAddressSpace) {
            Fail("symbol " + name + " beyond the address space");
            return false;
        }
        Entry e;
        e.name = name;
        e.type = type;
        e.size = size;
        e.area = area;
        e.offset = static_cast<uint32_t>(offset);
        e.access = access;
        e.swap = swap;
        if (pTop != nullptr) {
            e.mapped = pTop->mapped;
            e.hasMapped = pTop->hasMapped;
        }

        int dims = 0;
        int32_t bounds[3][2] = {{0, 0}, {0, 0}, {0, 0}};
        std::string element;
        bool bMalformed = false;
        if (ParseArray(type, &dims, bounds, &element, &bMalformed)) {
            if (depth >= lim.ulMaxNesting) {
                Fail("nesting too deep in " + name);
                return false;
            }
            const uint64_t count = ElementCount(dims, bounds);
            // Applies even when the array is not going to be expanded.
            if (count > lim.ulMaxSymbols) {
                Fail("array " + name + " too large");
                return false;
            }
            if (size % count != 0) {
                Fail("size of array " + name + " is no multiple of its elements");
                return false;
            }
            const uint32_t elementSize = static_cast<uint32_t>(size / count);
            const StructDef *pElementStruct = FindStruct(element);
            if (pElementStruct != nullptr && pElementStruct->size != elementSize) {
                Fail("element size of array " + name + " differs from its structure");
                return false;
            }
            e.typeId = DATATYPE_FLAG_ARRAY | TypeId(element, elementSize, depth + 1);
            entries.push_back(e);
            // Only the direct element decides: an array of arrays counts as simple even if
            // structures lie deeper, and its inner arrays are then judged by their own element.
            // Unexpanded arrays keep their single entry.
            if (pElementStruct != nullptr ? bNoComplexArrays : bNoSimpleArrays)
                return true;
            uint64_t index = 0;
            // Missing dimensions become loops that run once.
            const int32_t jLo = dims > 1 ? bounds[1][0] : 0, jHi = dims > 1 ? bounds[1][1] : 0;
            const int32_t kLo = dims > 2 ? bounds[2][0] : 0, kHi = dims > 2 ? bounds[2][1] : 0;
            // The last index runs fastest. In "ARRAY [0..1, 1..3] OF INT" with 12 bytes, element
            // [1,2] has index 4 and lies 8 bytes after the start. The 64-bit counters let a loop
            // end at an upper bound of INT32_MAX without overflow.
            for (int64_t i = bounds[0][0]; i <= bounds[0][1]; i++) {
                for (int64_t j = jLo; j <= jHi; j++) {
                    for (int64_t k = kLo; k <= kHi; k++) {
                        char szIndex[72];
                        if (dims == 1)
                            std::snprintf(szIndex, sizeof(szIndex), "[%lld]", static_cast<long long>(i));
                        else if (dims == 2)
                            std::snprintf(szIndex, sizeof(szIndex), "[%lld,%lld]", static_cast<long long>(i),
                                          static_cast<long long>(j));
                        else
                            std::snprintf(szIndex, sizeof(szIndex), "[%lld,%lld,%lld]", static_cast<long long>(i),
                                          static_cast<long long>(j), static_cast<long long>(k));
                        if (!Add(name + szIndex, element, elementSize, area, offset + index * elementSize, access,
                                 swap, nullptr, depth + 1))
                            return false;
                        index++;
                    }
                }
            }
            return true;
        }
        // Tested before the structure and type lookup, so that a broken array text fails the file
        // instead of being taken for a type name.
        if (bMalformed) {
            Fail("bad array type of " + name);
            return false;
        }
        if (const StructDef *pStruct = FindStruct(type)) {
            // This also ends the expansion of a structure that contains itself directly or through
            // others, which nothing checks while the file is read.
            if (depth >= lim.ulMaxNesting) {
                Fail("nesting too deep in " + name);
                return false;
            }
            if (pStruct->size != size) {
                Fail("size of " + name + " differs from its structure");
                return false;
            }
            e.typeId = kStructTypeId;
            entries.push_back(e);
            for (const MemberDef &m : pStruct->members) {
                const uint8_t memberSwap = m.swap >= 0 ? static_cast<uint8_t>(m.swap) : SwapOf(m.type, m.size);
                if (!Add(name + "." + m.name, m.type, m.size, area, offset + m.offset, access, memberSwap, nullptr,
                         depth + 1))
                    return false;
            }
            return true;
        }
        e.typeId = table.GetType(type.c_str(), size);
        entries.push_back(e);
        return true;
    }
};

// Only stores the settings; the file is opened by LoadSymbolsFromFile. A null name becomes an
// empty one, which that call refuses.
CXmlSymbolParser::CXmlSymbolParser(const char *pszXmlSymbolFile, int bGetMonitoringAddresses,
                                   int bDontExpandSimpleTypeArrays, int bDontExpandComplexTypeArrays)
    : m_file(pszXmlSymbolFile != nullptr ? pszXmlSymbolFile : ""), m_bGetMonitoringAddresses(bGetMonitoringAddresses),
      m_bDontExpandSimpleTypeArrays(bDontExpandSimpleTypeArrays),
      m_bDontExpandComplexTypeArrays(bDontExpandComplexTypeArrays), m_pSymbols(nullptr), m_ulSymbols(0),
      m_ppszMappedAddr(nullptr), m_pszApplication(nullptr), m_DataGuid(), m_bHasDataGuid(0)
{
}

CXmlSymbolParser::~CXmlSymbolParser()
{
    DeleteSymbols();
}

// Returns the object to its state after construction and may be called repeatedly. Every pointer
// LoadSymbolsFromFile handed out becomes invalid. The count is reset last among the list's fields
// because both loops depend on it.
long CXmlSymbolParser::DeleteSymbols()
{
    if (m_pSymbols != nullptr) {
        for (uint32_t i = 0; i < m_ulSymbols; i++) {
            delete[] m_pSymbols[i].pszName;
            delete[] m_pSymbols[i].pszType;
        }
        delete[] m_pSymbols;
    }
    if (m_ppszMappedAddr != nullptr) {
        for (uint32_t i = 0; i < m_ulSymbols; i++)
            delete[] m_ppszMappedAddr[i];
        delete[] m_ppszMappedAddr;
    }
    delete[] m_pszApplication;
    m_pSymbols = nullptr;
    m_ppszMappedAddr = nullptr;
    m_pszApplication = nullptr;
    m_ulSymbols = 0;
    m_DataGuid = RTS_GUID();
    m_bHasDataGuid = 0;
    return 0;
}

long CXmlSymbolParser::LoadSymbolsFromFile(PlcSymbolDesc **ppSymbols, uint32_t *pulSymbols, char **ppszApplication,
                                           RTS_GUID **ppDataGuid, char ***pppszMappedAddr, uint32_t *pulCacheSize)
{
    if (ppSymbols == nullptr || pulSymbols == nullptr || m_file.empty())
        return kInvalidParameter;
    // After the argument check, so a refused call keeps the previous list, while a load that fails
    // later has already dropped it.
    DeleteSymbols();
    m_error.clear();

    Impl impl(limits);
    impl.bNoSimpleArrays = m_bDontExpandSimpleTypeArrays != 0;
    impl.bNoComplexArrays = m_bDontExpandComplexTypeArrays != 0;
    RTS_RESULT r = ERR_OK;
    const RTS_SIZE fileSize = SysFileGetSize(m_file.c_str(), &r);
    if (r != ERR_OK || fileSize == 0) {
        m_error = "file missing or empty";
        return kFailed;
    }
    if (fileSize > limits.ulMaxFileSize) {
        m_error = "file too large";
        return kFailed;
    }
    RTS_HANDLE hParser = CreateXMLParser2(m_file.c_str(), "UTF-8", &r);
    if (RTS_HANDLE_IS_BAD(hParser) || r != ERR_OK) {
        m_error = "file not readable";
        return kFailed;
    }
    SetXMLUserData(hParser, &impl);
    SetXMLElementHandler(hParser, &Impl::OnStart, &Impl::OnEnd);
    const RTS_RESULT parsed = ParseXML2(hParser, 1);
    FreeXMLParser(hParser);
    // Fail keeps an earlier message, so a complaint from one of the element callbacks wins over
    // this general one.
    if (parsed != ERR_OK)
        impl.Fail("malformed XML");
    if (impl.error.empty() && !impl.rootClosed)
        impl.Fail("no SymbolFile element");

    // After a failed parse the first Add returns false immediately and nothing is expanded.
    for (const SymbolDef &s : impl.symbols) {
        if (!impl.Add(s.name, s.type, s.size, static_cast<uint16_t>(s.area), s.offset, s.access,
                      static_cast<uint8_t>(s.swap), &s, 0))
            break;
    }
    std::vector<Entry> &entries = impl.entries;
    if (impl.error.empty() && m_bGetMonitoringAddresses) {
        entries.erase(std::remove_if(entries.begin(), entries.end(),
                                     [](const Entry &e) {
                                         // Kept are ids whose upper half is zero or exactly one of
                                         // the array and enumeration flags; a combination of two
                                         // is dropped. Elements and members that Add listed
                                         // separately are judged on their own, so they can stay
                                         // when their parent goes.
                                         const uint32_t flags = e.typeId & 0xFFFF0000u, cls = e.typeId & 0xFFFFu;
                                         const bool bFlagsOk = flags == 0 || flags == DATATYPE_FLAG_ARRAY
                                                               || flags == DATATYPE_FLAG_ENUM;
                                         return !bFlagsOk || cls == DATATYPE_VOID || cls == DATATYPE_BIT;
                                     }),
                      entries.end());
    }
    // The order is the one CDIVAdizore::GetIndex requires of a symbol table. It also brings equal
    // names together, so comparing neighbours is enough to find duplicates, for example a symbol
    // "A.x" beside member x of a structure symbol A.
    std::stable_sort(entries.begin(), entries.end(), [](const Entry &a, const Entry &b) {
        return PLCHUtlStrICmp(a.name.c_str(), b.name.c_str()) < 0;
    });
    for (size_t i = 1; impl.error.empty() && i < entries.size(); i++) {
        if (PLCHUtlStrICmp(entries[i - 1].name.c_str(), entries[i].name.c_str()) == 0)
            impl.Fail("symbol " + entries[i].name + " twice");
    }
    uint64_t cache = 0;
    if (impl.error.empty() && !m_bGetMonitoringAddresses) {
        for (Entry &e : entries) {
            e.offset = static_cast<uint32_t>(cache);
            // The values are packed in sorted order, and an empty one still takes a byte to have
            // an offset of its own: sizes 2, 0 and 4 get the offsets 0, 2 and 3, with a cache of 7
            // bytes. With monitoring addresses the offsets remain those of the file and the cache
            // size is 0.
            cache += e.size == 0 ? 1 : e.size;
            if (cache > UINT32_MAX) {
                impl.Fail("value cache too large");
                break;
            }
        }
    }
    if (!impl.error.empty()) {
        m_error = impl.error;
        return kFailed;
    }

    const uint32_t n = static_cast<uint32_t>(entries.size());
    // At least one element is allocated, so an empty list still yields non-null pointers with a
    // count of 0.
    m_pSymbols = new (std::nothrow) PlcSymbolDesc[n == 0 ? 1 : n];
    // The trailing parentheses set all pointers to null, which is what a symbol without mapped
    // address keeps and what DeleteSymbols can pass to delete[].
    m_ppszMappedAddr = new (std::nothrow) char *[n == 0 ? 1 : n]();
    m_pszApplication = Dup(impl.application);
    bool bMemory = m_pSymbols != nullptr && m_ppszMappedAddr != nullptr && m_pszApplication != nullptr;
    m_ulSymbols = bMemory ? n : 0;
    for (uint32_t i = 0; bMemory && i < n; i++) {
        const Entry &e = entries[i];
        PlcSymbolDesc &d = m_pSymbols[i];
        d.pszName = Dup(e.name);
        d.pszType = Dup(e.type);
        d.ulTypeId = e.typeId;
        d.usRefId = e.area;
        d.ulOffset = e.offset;
        d.ulSize = e.size;
        d.szAccess[0] = e.access;
        d.szAccess[1] = '\0';
        d.bySwapSize = e.swap;
        if (e.hasMapped)
            m_ppszMappedAddr[i] = Dup(e.mapped);
        // The first copy that fails ends the loop; a null mapped address is a failure only where
        // the symbol has one.
        bMemory = d.pszName != nullptr && d.pszType != nullptr && (!e.hasMapped || m_ppszMappedAddr[i] != nullptr);
    }
    if (!bMemory) {
        m_ulSymbols = n;  // unset entries are null
        DeleteSymbols();
        m_error = "out of memory";
        return kFailed;
    }
    m_DataGuid = impl.guid;
    m_bHasDataGuid = impl.hasGuid ? 1 : 0;

    *ppSymbols = m_pSymbols;
    *pulSymbols = m_ulSymbols;
    // The remaining outputs are optional. All pointers handed out still belong to this object and
    // last until the next load, DeleteSymbols or the destructor; on failure the caller's variables
    // are not written.
    if (ppszApplication != nullptr)
        *ppszApplication = m_pszApplication;
    if (ppDataGuid != nullptr)
        *ppDataGuid = m_bHasDataGuid ? &m_DataGuid : nullptr;
    if (pppszMappedAddr != nullptr)
        *pppszMappedAddr = m_ppszMappedAddr;
    if (pulCacheSize != nullptr)
        *pulCacheSize = static_cast<uint32_t>(cache);
    return 0;
}
