/*
 * Keeps a counted buffer of elements and passes it between callers, stack structures and variants,
 * either by deep copy or by giving the buffer away. Work on single elements goes through static
 * traits functions, and the traits' Kind decides at compile time whether a variant receives the
 * buffer itself or one ExtensionObject per element. The element count and the buffer pointer are
 * the only state, and copying, creating and growing raise the count only once the new elements are
 * ready. The macros at the end generate the traits types and the named classes.
 */
#pragma once

// One pattern for the typed array classes: a buffer of stack elements owned by the
// array, allocated with the stack's allocator, so that it can be lent to or handed
// over to stack structures without copying. A traits type per member says how one
// element is initialised, cleared, copied and compared and how the array looks
// inside a variant.

#include <uastack/opcua.h>

#include <cstring>
#include <type_traits>
#include <utility>

namespace UaArrayKind {
// The array code tests only for Structure. Value and BuiltIn take the same path through variants;
// whether a byte copy of an element is enough is told by Trivial.
enum Kind { Value = 0, BuiltIn = 1, Structure = 2 };
}

// The array owns the buffer and whatever the elements own until detach or a detaching toVariant
// gives them away. Pointers from rawData and references from operator[] do not outlive a call that
// frees, reallocates or hands over the buffer.
template <typename Traits>
class UaArrayTemplate
{
public:
    typedef typename Traits::Type ElementType;
    typedef Traits ElementTraits;

    UaArrayTemplate() : m_noOfElements(0), m_data(nullptr) {}
    // A length of zero or less, or null data, gives an empty array. Nothing is thrown when memory
    // runs out; the array is then empty too, which length() shows.
    UaArrayTemplate(OpcUa_Int32 length, const ElementType* data) : m_noOfElements(0), m_data(nullptr)
    {
        copyFrom(length, data);
    }
    // The members must be set before the assignment, because operator= calls clear, which would
    // otherwise free an indeterminate pointer.
    UaArrayTemplate(const UaArrayTemplate& other) : m_noOfElements(0), m_data(nullptr) { *this = other; }
    virtual ~UaArrayTemplate() { clear(); }

    UaArrayTemplate& operator=(const UaArrayTemplate& other)
    {
        // Without this test, assigning an array to itself would clear the source before it is
        // copied.
        if (this != &other) {
            clear();
            if (other.m_noOfElements != 0)
                copyFrom(static_cast<OpcUa_Int32>(other.m_noOfElements), other.m_data);
        }
        return *this;
    }

    // The old contents go before the new ones are read, so data must not point into this array.
    OpcUa_StatusCode assign(OpcUa_Int32 length, const ElementType* data)
    {
        clear();
        copyFrom(length, data);
        return OpcUa_Good;
    }

    OpcUa_UInt32 length() const { return m_noOfElements; }
    // The index is not checked and must be below length().
    ElementType& operator[](OpcUa_UInt32 index) { return m_data[index]; }
    const ElementType& operator[](OpcUa_UInt32 index) const { return m_data[index]; }
    const ElementType* rawData() const { return m_data; }

    bool operator==(const UaArrayTemplate& other) const
    {
        // Lengths come first, so the loop can index both buffers with one counter. Two empty
        // arrays are equal even if only one of them has a buffer.
        if (m_noOfElements != other.m_noOfElements)
            return false;
        for (OpcUa_UInt32 i = 0; i < m_noOfElements; ++i) {
            if (!Traits::equal(&m_data[i], &other.m_data[i]))
                return false;
        }
        return true;
    }
    bool operator!=(const UaArrayTemplate& other) const { return !(*this == other); }

    // Takes data (stack-allocated, length elements) without copying or checking.
    void attach(OpcUa_UInt32 length, ElementType* data)
    {
        // Frees the present buffer, so data must not be the buffer this array already holds.
        clear();
        m_noOfElements = length;
        m_data = data;
    }
    // A negative length leaves the array empty and does not take data.
    void attach(OpcUa_Int32 length, ElementType* data)
    {
        clear();
        // With length -1, the usual form of a null array, data stays with the caller. With length
        // 0 a non-null buffer is taken, and clear frees it later.
        if (length >= 0) {
            m_noOfElements = static_cast<OpcUa_UInt32>(length);
            m_data = data;
        }
    }
    // Gives the buffer and the elements' contents to the caller.
    ElementType* detach()
    {
        // The caller must later clear each element and free the buffer with OpcUa_Memory_Free. The
        // count is reset here as well, so length() has to be read before this call.
        ElementType* data = m_data;
        m_data = nullptr;
        m_noOfElements = 0;
        return data;
    }

    void clear()
    {
        // Tests the pointer and not the count, so a buffer with zero elements is freed too.
        if (m_data) {
            for (OpcUa_UInt32 i = 0; i < m_noOfElements; ++i)
                Traits::clear(&m_data[i]);
            OpcUa_Memory_Free(m_data);
        }
        // With both members reset, a second clear, such as the one in the destructor, does
        // nothing.
        m_data = nullptr;
        m_noOfElements = 0;
    }

    // Drops the old contents and makes length initialised elements. There is no status: when
    // memory runs out the array stays empty, so the caller has to look at length().
    void create(OpcUa_UInt32 length)
    {
        clear();
        if (length == 0)
            return;
        m_data = allocate(length);
        if (!m_data)
            return;
        for (OpcUa_UInt32 i = 0; i < length; ++i)
            Traits::init(&m_data[i]);
        // Set last, so the count covers only elements that have been initialised.
        m_noOfElements = length;
    }

    // Keeps the leading elements. Going from 3 to 5 initialises indices 3 and 4; going from 3 to 2
    // clears index 2. If growing fails the array stays as it was, which only length() tells.
    void resize(OpcUa_UInt32 length)
    {
        if (length == m_noOfElements)
            return;
        if (length < m_noOfElements) {
            // Zero goes through clear, which leaves a null pointer and avoids reallocating to no
            // bytes.
            if (length == 0) {
                clear();
                return;
            }
            // The surplus elements must release their contents first, because they are out of
            // reach once the buffer has shrunk.
            for (OpcUa_UInt32 i = length; i < m_noOfElements; ++i)
                Traits::clear(&m_data[i]);
            void* shrunk = OpcUa_Memory_ReAlloc(m_data, bytesFor(length));
            // If the reallocation fails, the larger old buffer remains valid and is kept. The
            // count drops all the same, as the surplus elements are already cleared.
            if (shrunk)
                m_data = static_cast<ElementType*>(shrunk);
            m_noOfElements = length;
            return;
        }
        // Computed in 64 bits because the allocator takes a 32-bit size. For 16-byte elements,
        // 0x10000000 of them need 0x100000000 bytes, which would be cut to 0; the test below
        // refuses that and leaves the array alone.
        const unsigned long long bytes = static_cast<unsigned long long>(length) * sizeof(ElementType);
        if (bytes > 0xFFFFFFFFull)
            return;
        void* grown = OpcUa_Memory_ReAlloc(m_data, static_cast<OpcUa_UInt32>(bytes));
        if (!grown)
            return;
        m_data = static_cast<ElementType*>(grown);
        // Only the added tail is initialised; the elements before it were moved as bytes and keep
        // their contents.
        for (OpcUa_UInt32 i = m_noOfElements; i < length; ++i)
            Traits::init(&m_data[i]);
        m_noOfElements = length;
    }

    // Casting const away is sound because the call with detach false writes to neither the members
    // nor the elements.
    void toVariant(OpcUa_Variant& variant) const { const_cast<UaArrayTemplate*>(this)->toVariant(variant, false); }

    void toVariant(OpcUa_Variant& variant, bool detach)
    {
        // Releases what the variant held, so the caller must pass an initialised variant.
        OpcUa_Variant_Clear(&variant);
        variant.ArrayType = 1;
        // Set in advance for all paths below and put back to 0 where an allocation fails.
        variant.Value.Array.Length = static_cast<OpcUa_Int32>(m_noOfElements);
        if constexpr (Traits::Kind == UaArrayKind::Structure) {
            variant.Datatype = 22;
            OpcUa_ExtensionObject* objects = static_cast<OpcUa_ExtensionObject*>(
                OpcUa_Memory_Alloc(static_cast<OpcUa_UInt32>(m_noOfElements * sizeof(OpcUa_ExtensionObject))));
            variant.Value.Array.Value.Array = objects;
            if (!objects) {
                variant.Value.Array.Length = 0;
                return;
            }
            for (OpcUa_UInt32 i = 0; i < m_noOfElements; ++i) {
                // The memory comes unzeroed from the allocator, so each object is initialised
                // before a body is attached to it.
                OpcUa_ExtensionObject_Initialize(&objects[i]);
                void* body = nullptr;
                OpcUa_EncodeableObject_CreateExtension(Traits::encodeableType(), &objects[i], &body);
                if (!body) {
                    // The buffer is freed below without clearing its elements, so an element that
                    // got no body must release its contents here. Its slot stays an empty
                    // ExtensionObject and the variant's length does not change.
                    if (detach)
                        Traits::clear(&m_data[i]);
                    continue;
                }
                if (detach) {
                    // The body's empty contents are replaced by the element's.
                    std::memcpy(body, &m_data[i], sizeof(ElementType));
                } else {
                    // The new body is emptied before the copy, so nothing it may already own is
                    // lost when it is overwritten.
                    Traits::clear(static_cast<ElementType*>(body));
                    Traits::copy(&m_data[i], static_cast<ElementType*>(body));
                }
            }
            if (detach) {
                // Only the buffer is freed. The elements' contents now belong to the bodies, and
                // clearing them here would free them twice.
                OpcUa_Memory_Free(m_data);
                m_data = nullptr;
                m_noOfElements = 0;
            }
            return;
        }
        variant.Datatype = Traits::VariantType;
        if (detach) {
            // Elements of these kinds lie in a variant exactly as they lie here, so the buffer
            // changes owner without a copy. Both members are then reset, or the destructor would
            // free memory that the variant owns.
            variant.Value.Array.Value.Array = m_data;
            m_data = nullptr;
            m_noOfElements = 0;
            return;
        }
        ElementType* copy = copyElements(m_data, m_noOfElements);
        variant.Value.Array.Value.Array = copy;
        // Length and pointer must agree: a reader of length 3 with a null buffer would follow the
        // null pointer.
        if (!copy)
            variant.Value.Array.Length = 0;
    }

    // Writes the value and, on request, the two timestamps; the status and the other fields of
    // dataValue stay as they are.
    void toDataValue(OpcUa_DataValue& dataValue, bool updateTimeStamps) const
    {
        toVariant(dataValue.Value);
        stamp(dataValue, updateTimeStamps);
    }
    // With two flags, detach comes first. A call with a single flag reaches the copying overload,
    // where that flag means updateTimeStamps.
    void toDataValue(OpcUa_DataValue& dataValue, bool detach, bool updateTimeStamps)
    {
        toVariant(dataValue.Value, detach);
        stamp(dataValue, updateTimeStamps);
    }

    // Every element is checked before anything moves, so a mismatch leaves the
    // variant as it was; the array is then empty and the result BadTypeMismatch.
    OpcUa_StatusCode setFromVariant(OpcUa_Variant& variant, bool detach)
    {
        clear();
        const OpcUa_Byte wanted = Traits::Kind == UaArrayKind::Structure ? 22 : Traits::VariantType;
        if (variant.Datatype != wanted || variant.ArrayType != 1)
            return OpcUa_BadTypeMismatch;
        // A negative length marks a null array and counts as 0, so a matching variant with length
        // -1 gives an empty array and Good.
        const OpcUa_Int32 count = variant.Value.Array.Length > 0 ? variant.Value.Array.Length : 0;
        void* elements = variant.Value.Array.Value.Array;

        if constexpr (Traits::Kind != UaArrayKind::Structure) {
            if (detach) {
                m_data = static_cast<ElementType*>(elements);
                // A null buffer forces the count to 0 whatever length the variant states.
                m_noOfElements = elements ? static_cast<OpcUa_UInt32>(count) : 0;
                // The variant is zeroed and not cleared, because clearing it would free the buffer
                // that this array has just taken.
                std::memset(static_cast<void*>(&variant), 0, sizeof(OpcUa_Variant));
                return OpcUa_Good;
            }
            if (count == 0 || !elements)
                return OpcUa_Good;
            m_data = copyElements(static_cast<const ElementType*>(elements), static_cast<OpcUa_UInt32>(count));
            if (!m_data)
                return OpcUa_BadOutOfMemory;
            m_noOfElements = static_cast<OpcUa_UInt32>(count);
            return OpcUa_Good;
        } else {
            return moveFromExtensionObjects(static_cast<OpcUa_ExtensionObject*>(elements), count, detach);
        }
    }

    OpcUa_StatusCode setFromVariant(const OpcUa_Variant& variant)
    {
        // With detach false the variant is only read, so the cast does not break the const
        // promise.
        return setFromVariant(const_cast<OpcUa_Variant&>(variant), false);
    }

    // The same on the stack variant that a UaVariant wraps, and into a UaDataValue
    // (status Good, one clock reading for both timestamps). Templates, so that this
    // header needs neither class.
    template <typename V, typename = decltype(std::declval<V&>().toOpcUaVariant())>
    void toVariant(V& variant) const
    {
        // The default template argument removes this overload for types without toOpcUaVariant.
        // The dereferenced OpcUa_Variant therefore selects the plain overload, and the call does
        // not recurse.
        toVariant(*variant.toOpcUaVariant());
    }
    template <typename V, typename = decltype(std::declval<V&>().toOpcUaVariant())>
    void toVariant(V& variant, bool detach)
    {
        toVariant(*variant.toOpcUaVariant(), detach);
    }
    template <typename D, typename = decltype(std::declval<D&>().toOpcUaDataValue())>
    void toDataValue(D& dataValue, bool updateTimeStamps) const
    {
        OpcUa_Variant temporary;
        // Needed because toVariant begins by clearing its target, which must not happen to
        // indeterminate bytes.
        OpcUa_Variant_Initialize(&temporary);
        toVariant(temporary);
        dataValue.setValue(temporary, true, updateTimeStamps);
    }
    template <typename D, typename = decltype(std::declval<D&>().toOpcUaDataValue())>
    void toDataValue(D& dataValue, bool detach, bool updateTimeStamps)
    {
        OpcUa_Variant temporary;
        OpcUa_Variant_Initialize(&temporary);
        // With detach the array is already empty after this line, before the data value receives
        // the contents.
        toVariant(temporary, detach);
        dataValue.setValue(temporary, true, updateTimeStamps);
    }
    template <typename V, typename = decltype(std::declval<V&>().toOpcUaVariant())>
    OpcUa_StatusCode setFromVariant(V& variant, bool detach)
    {
        return setFromVariant(*variant.toOpcUaVariant(), detach);
    }
    template <typename V, typename = decltype(std::declval<const V&>().toOpcUaVariant())>
    OpcUa_StatusCode setFromVariant(const V& variant)
    {
        return setFromVariant(*variant.toOpcUaVariant());
    }

protected:
    // Expects an array that the caller has already cleared. It runs two passes: if the third of
    // three objects has another type, the first pass returns at index 2, before any memory is
    // allocated or any body is touched.
    OpcUa_StatusCode moveFromExtensionObjects(OpcUa_ExtensionObject* objects, OpcUa_Int32 count, bool detach)
    {
        if (count == 0 || !objects)
            return OpcUa_Good;
        for (OpcUa_Int32 i = 0; i < count; ++i) {
            if (!holdsElement(objects[i]))
                return OpcUa_BadTypeMismatch;
        }
        m_data = allocate(static_cast<OpcUa_UInt32>(count));
        if (!m_data)
            return OpcUa_BadOutOfMemory;
        for (OpcUa_Int32 i = 0; i < count; ++i) {
            ElementType* body = static_cast<ElementType*>(objects[i].Body.EncodeableObject.Object);
            if (detach) {
                std::memcpy(static_cast<void*>(&m_data[i]), body, sizeof(ElementType));
                // The contents now belong to the array, so the body is reset without being
                // cleared. The variant keeps its ExtensionObjects with empty bodies, whereas for
                // other kinds a detach leaves the whole variant empty.
                Traits::init(body);
            } else {
                // The destination is in the initialised state that the copy needs, because
                // allocate returns zeroed memory.
                Traits::copy(body, &m_data[i]);
            }
        }
        m_noOfElements = static_cast<OpcUa_UInt32>(count);
        return OpcUa_Good;
    }

    // Has no limit check because it serves only the shrinking branch of resize, where the result
    // is smaller than the current size.
    static OpcUa_UInt32 bytesFor(OpcUa_UInt32 length)
    {
        return static_cast<OpcUa_UInt32>(static_cast<unsigned long long>(length) * sizeof(ElementType));
    }

    // A zeroed buffer: the stack's element types treat zero bytes as initialised.
    static ElementType* allocate(OpcUa_UInt32 length)
    {
        const unsigned long long bytes = static_cast<unsigned long long>(length) * sizeof(ElementType);
        // Too large a size is reported like exhausted memory, so callers need only one null check.
        if (bytes > 0xFFFFFFFFull)
            return nullptr;
        void* p = OpcUa_Memory_Alloc(static_cast<OpcUa_UInt32>(bytes));
        if (p && bytes)
            std::memset(p, 0, static_cast<size_t>(bytes));
        return static_cast<ElementType*>(p);
    }

    // n elements from source into a new buffer; null when memory runs out.
    static ElementType* copyElements(const ElementType* source, OpcUa_UInt32 n)
    {
        if constexpr (Traits::Trivial) {
            // Plain values: one pass, no zeroing first.
            const unsigned long long bytes = static_cast<unsigned long long>(n) * sizeof(ElementType);
            if (bytes > 0xFFFFFFFFull)
                return nullptr;
            ElementType* copy = static_cast<ElementType*>(OpcUa_Memory_Alloc(static_cast<OpcUa_UInt32>(bytes)));
            if (copy && bytes)
                std::memcpy(static_cast<void*>(copy), source, static_cast<size_t>(bytes));
            return copy;
        } else {
            // Elements that own contents are copied one at a time into zeroed slots, so that
            // source and copy share no pointers.
            ElementType* copy = allocate(n);
            if (copy) {
                for (OpcUa_UInt32 i = 0; i < n; ++i)
                    Traits::copy(&source[i], &copy[i]);
            }
            return copy;
        }
    }

    // Overwrites m_data without freeing it, so the array must be empty on entry. The count is
    // raised only if the copy was made.
    void copyFrom(OpcUa_Int32 length, const ElementType* data)
    {
        if (length <= 0 || !data)
            return;
        m_data = copyElements(data, static_cast<OpcUa_UInt32>(length));
        if (m_data)
            m_noOfElements = static_cast<OpcUa_UInt32>(length);
    }

    static bool holdsElement(const OpcUa_ExtensionObject& object)
    {
        // For structures this requires a decoded body with an object, the expected type id, and a
        // null or empty namespace URI, since an id is unique only within its namespace. The cast
        // in moveFromExtensionObjects relies on this check.
        return Traits::holds(object);
    }

    static void stamp(OpcUa_DataValue& dataValue, bool updateTimeStamps)
    {
        // Reads the clock twice, so the two timestamps can differ slightly. Without the flag both
        // keep their old values.
        if (updateTimeStamps) {
            dataValue.SourceTimestamp = OpcUa_DateTime_UtcNow();
            dataValue.ServerTimestamp = OpcUa_DateTime_UtcNow();
        }
    }

    OpcUa_UInt32 m_noOfElements;
    // Must come from the stack's allocator, because clear and resize pass it to OpcUa_Memory_Free
    // and OpcUa_Memory_ReAlloc.
    ElementType* m_data;
};

// Traits helpers shared by the members.

template <typename T, OpcUa_Byte BuiltInType>
struct UaValueArrayTraits
{
    // These names are what UaArrayTemplate expects of its traits. No base class enforces them; an
    // absent one shows up as a compile error where it is used.
    typedef T Type;
    static constexpr int Kind = UaArrayKind::Value;
    static constexpr OpcUa_Byte VariantType = BuiltInType;
    static constexpr bool Trivial = true;  // copied and initialised as plain bytes
    static void init(T* p) { std::memset(static_cast<void*>(p), 0, sizeof(T)); }
    // Nothing to release, since the elements own no contents; the array still frees the buffer.
    static void clear(T*) {}
    static void copy(const T* source, T* destination) { *destination = *source; }
    static bool equal(const T* a, const T* b) { return *a == *b; }
    // This and encodeableType keep the traits alike in form. The branches that use them are
    // compiled for Structure only.
    static bool holds(const OpcUa_ExtensionObject&) { return false; }
    static OpcUa_EncodeableType* encodeableType() { return nullptr; }
};

// Compared byte for byte (64-bit values, date-times, GUIDs).
template <typename T, OpcUa_Byte BuiltInType>
struct UaBytewiseArrayTraits : UaValueArrayTraits<T, BuiltInType>
{
    // Suits only types without padding, whose equal values have equal bytes.
    static bool equal(const T* a, const T* b) { return std::memcmp(a, b, sizeof(T)) == 0; }
};

// Members of the built-in types whose elements own contents.
#define UA_BUILTIN_ARRAY_TRAITS(TraitsName, StackType, BuiltInType)                                          \
    struct TraitsName                                                                                        \
    {                                                                                                        \
        typedef OpcUa_##StackType Type;                                                                      \
        static constexpr int Kind = UaArrayKind::BuiltIn;                                                   \
        static constexpr bool Trivial = false;                                                               \
        static constexpr OpcUa_Byte VariantType = BuiltInType;                                               \
        static void init(Type* p) { OpcUa_##StackType##_Initialize(p); }                                     \
        static void clear(Type* p) { OpcUa_##StackType##_Clear(p); }                                         \
        static void copy(const Type* source, Type* destination) { OpcUa_##StackType##_CopyTo(source, destination); } \
        static bool equal(const Type* a, const Type* b) { return OpcUa_##StackType##_Compare(a, b) == 0; }  \
        static bool holds(const OpcUa_ExtensionObject&) { return false; }                                   \
        static OpcUa_EncodeableType* encodeableType() { return nullptr; }                                    \
    }

// Structure members: elements travel in variants as decoded ExtensionObjects.
#define UA_STRUCTURE_ARRAY_TRAITS(TraitsName, StackType, DataTypeId)                                         \
    struct TraitsName                                                                                        \
    {                                                                                                        \
        typedef OpcUa_##StackType Type;                                                                      \
        static constexpr int Kind = UaArrayKind::Structure;                                                 \
        static constexpr bool Trivial = false;                                                               \
        static constexpr OpcUa_Byte VariantType = 22;                                                        \
        static constexpr OpcUa_UInt32 TypeId = DataTypeId;                                                   \
        static void init(Type* p) { OpcUa_##StackType##_Initialize(p); }                                     \
        static void clear(Type* p) { OpcUa_##StackType##_Clear(p); }                                         \
        static void copy(const Type* source, Type* destination) { OpcUa_##StackType##_CopyTo(source, destination); } \
        static bool equal(const Type* a, const Type* b) { return OpcUa_##StackType##_Compare(a, b) == 0; }  \
        static OpcUa_EncodeableType* encodeableType() { return &OpcUa_##StackType##_EncodeableType; }       \
        static bool holds(const OpcUa_ExtensionObject& object)                                               \
        {                                                                                                    \
            const OpcUa_EncodeableType* type = object.Body.EncodeableObject.Type;                           \
            return object.Encoding == OpcUa_ExtensionObjectEncoding_EncodeableObject && type &&              \
                   type->TypeId == DataTypeId && (!type->NamespaceUri || !type->NamespaceUri[0]) &&          \
                   object.Body.EncodeableObject.Object;                                                      \
        }                                                                                                    \
    }

// Declares a member under its own name.
#define UA_DECLARE_ARRAY_CLASS(ClassName, TraitsName)                                                        \
    class ClassName : public UaArrayTemplate<TraitsName>                                                     \
    {                                                                                                        \
    public:                                                                                                  \
        ClassName() {}                                                                                       \
        ClassName(OpcUa_Int32 length, const TraitsName::Type* data) : UaArrayTemplate<TraitsName>(length, data) {} \
        ClassName(const ClassName& other) : UaArrayTemplate<TraitsName>(other) {}                            \
        ClassName& operator=(const ClassName& other)                                                         \
        {                                                                                                    \
            UaArrayTemplate<TraitsName>::operator=(other);                                                   \
            return *this;                                                                                    \
        }                                                                                                    \
        ~ClassName() override {}                                                                             \
    }
