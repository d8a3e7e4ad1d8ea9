/*
 * Moves one C structure of the OPC UA stack between value handles, extension objects, variants and
 * data values, by deep copy or by handing over its bytes. Incoming extension objects pass through
 * takeBody, which checks the body's type before it casts. Outgoing data goes through
 * fillExtensionObject, then fillVariant wraps that result for variants and data values. Field
 * setters obtain the structure from own(), so handles sharing the private keep their old content.
 * The macros at the end generate such accessors, constructors and setters for classes derived from
 * the template.
 */
#pragma once

// One pattern for the value classes that wrap a whole stack structure: a handle
// holding one pointer to a reference-counted private whose first member is the
// structure. Copies share the private; every change first gives the handle a
// private of its own (copy on write). Traits are those of the structure's array
// class (uaarraytemplate.h): initialise, clear, copy, compare, descriptor, data type.

#include <uabase/uadatavalue.h>
#include <uabase/uaextensionobject.h>
#include <uabase/uavariant.h>

#include <atomic>
#include <cstdint>
#include <cstring>

// StackType has to be a plain C structure without pointers into itself, because attach and the
// detach paths relocate it with memcpy. The reference count is atomic but the handle's pointer is
// not: separate handles on one private may live in different threads, while one handle must not be
// changed by two threads at once.
template <typename Traits>
class UaStructureWrapper
{
public:
    typedef typename Traits::Type StackType;

    struct Private
    {
        StackType value;
        std::atomic<int32_t> refs;

        // The structure is initialised before anything else touches it, so the destructor can
        // clear it even if nothing was ever copied in.
        explicit Private(int32_t count) : refs(count) { Traits::init(&value); }
        ~Private() { Traits::clear(&value); }
        // Relaxed order is enough, because whoever adds a reference already relies on an existing
        // one that keeps the count above zero.
        void addRef() { refs.fetch_add(1, std::memory_order_relaxed); }
        void release()
        {
            // fetch_sub returns the count before the decrement, so 1 means this was the last
            // holder. The acquire-release order makes the work of other threads on the private
            // visible before it is deleted.
            if (refs.fetch_sub(1, std::memory_order_acq_rel) == 1)
                delete this;
        }
    };

    UaStructureWrapper() : d(shareEmpty()) {}
    UaStructureWrapper(const UaStructureWrapper& other) : d(other.d) { d->addRef(); }
    // Deep copy: the source remains with its owner, who still has to clear it.
    UaStructureWrapper(const StackType& other) : d(new Private(1)) { Traits::copy(&other, &d->value); }
    // A matching decoded body is copied; anything else leaves a private of its own, empty.
    UaStructureWrapper(const UaExtensionObject& extensionObject) : d(new Private(1))
    {
        // The const_cast is only there to share takeBody with the moving forms; with detach false
        // the body is read and not written.
        takeBody(const_cast<OpcUa_ExtensionObject&>(*extensionObject.toOpcUaExtensionObject()), false);
    }
    UaStructureWrapper(const OpcUa_ExtensionObject& extensionObject) : d(new Private(1))
    {
        takeBody(const_cast<OpcUa_ExtensionObject&>(extensionObject), false);
    }
    // With detach a matching body is moved and the extension object cleared; a
    // non-matching one is not touched.
    UaStructureWrapper(UaExtensionObject& extensionObject, OpcUa_Boolean detach) : d(new Private(1))
    {
        // Clearing is tied to a successful match. By then takeBody has re-initialised the body, so
        // clearing the extension object cannot free memory that this handle now owns.
        if (takeBody(*extensionObject.toOpcUaExtensionObject(), detach) && detach)
            extensionObject.clear();
    }
    UaStructureWrapper(OpcUa_ExtensionObject& extensionObject, OpcUa_Boolean detach) : d(new Private(1))
    {
        if (takeBody(extensionObject, detach) && detach)
            OpcUa_ExtensionObject_Clear(&extensionObject);
    }
    ~UaStructureWrapper() { d->release(); }

    UaStructureWrapper& operator=(const UaStructureWrapper& other)
    {
        // The new reference is taken before the old one is dropped. On self-assignment with a
        // count of 1 the count goes 1, 2, 1; in the reverse order it would reach 0 and delete the
        // private still in use.
        other.d->addRef();
        d->release();
        d = other.d;
        return *this;
    }

    void clear()
    {
        // Only this handle becomes empty; other holders of the old private keep its content. The
        // old private is deleted here if this was its last reference.
        Private* old = d;
        d = shareEmpty();
        old->release();
    }

    bool operator==(const UaStructureWrapper& other) const
    {
        // Handles on the same private are equal without a field comparison.
        return d == other.d || Traits::equal(&d->value, &other.d->value);
    }
    bool operator!=(const UaStructureWrapper& other) const { return !(*this == other); }

    // The handle's structure, read-only, and the private's count.
    operator const StackType*() const { return &d->value; }
    // A snapshot that other threads can outdate at once. An empty handle counts the shared
    // private's permanent reference too, so a single default-constructed handle reports 2, not 1.
    OpcUa_Int32 refCount() const { return d->refs.load(std::memory_order_relaxed); }

    // The block comes from the stack's allocator and belongs to the caller, who clears the
    // structure and then frees it with OpcUa_Memory_Free. Null when the allocation fails.
    static StackType* clone(const StackType& source)
    {
        StackType* copy = nullptr;
        void* block = OpcUa_Memory_Alloc(sizeof(StackType));
        if (block) {
            copy = static_cast<StackType*>(block);
            // The block is raw memory, so it is initialised before the copy is made into it.
            Traits::init(copy);
            Traits::copy(&source, copy);
        }
        return copy;
    }
    static void cloneTo(const StackType& source, StackType& copy) { Traits::copy(&source, &copy); }
    StackType* copy() const { return clone(d->value); }
    void copyTo(StackType* destination) const
    {
        if (destination)
            cloneTo(d->value, *destination);
    }

    // Takes the structure over byte for byte; its owner must not clear it afterwards.
    void attach(const StackType* value)
    {
        if (!value)
            return;
        // The private must be unshared, or other handles would see the new bytes, and its
        // structure already cleared, since memcpy overwrites old pointers without freeing them.
        freshPrivate();
        std::memcpy(static_cast<void*>(&d->value), value, sizeof(StackType));
    }

    // Moves the content to destination when this handle is the sole holder, else
    // copies; the handle is empty afterwards. Null for a null destination.
    StackType* detach(StackType* destination)
    {
        // The destination's previous content is overwritten without being cleared, so it must not
        // own any memory when passed in.
        if (!destination)
            return nullptr;
        // Example: with a count of 1 the bytes move and nothing is allocated for the nested
        // fields. With a count of 2 the content is copied, clear() lowers the count to 1, and the
        // other handle still has its data.
        if (d->refs.load(std::memory_order_acquire) == 1 && d != emptyPrivate()) {
            std::memcpy(static_cast<void*>(destination), &d->value, sizeof(StackType));
            // Both structures hold the same pointers after the memcpy. Without this reset the
            // release in clear() would free what destination now owns.
            Traits::init(&d->value);
        } else {
            Traits::init(destination);
            Traits::copy(&d->value, destination);
        }
        clear();
        return destination;
    }

    void toExtensionObject(OpcUa_ExtensionObject& extensionObject) const
    {
        // Casting away const is sound because with detach false the function only reads the
        // private and leaves the handle's pointer alone.
        const_cast<UaStructureWrapper*>(this)->fillExtensionObject(extensionObject, false);
    }
    void toExtensionObject(OpcUa_ExtensionObject& extensionObject, OpcUa_Boolean detach)
    {
        fillExtensionObject(extensionObject, detach != OpcUa_False);
    }
    void toExtensionObject(UaExtensionObject& extensionObject) const
    {
        toExtensionObject(*extensionObject.toOpcUaExtensionObject());
    }
    void toExtensionObject(UaExtensionObject& extensionObject, OpcUa_Boolean detach)
    {
        toExtensionObject(*extensionObject.toOpcUaExtensionObject(), detach);
    }

    void toVariant(OpcUa_Variant& variant) const { const_cast<UaStructureWrapper*>(this)->fillVariant(variant, false); }
    void toVariant(OpcUa_Variant& variant, OpcUa_Boolean detach) { fillVariant(variant, detach != OpcUa_False); }
    void toVariant(UaVariant& variant) const
    {
        UaExtensionObject temporary;
        toExtensionObject(temporary);
        variant.setExtensionObject(temporary, true);
    }
    void toVariant(UaVariant& variant, OpcUa_Boolean detach)
    {
        // With detach the content leaves the handle in the next call, before the variant itself is
        // changed.
        UaExtensionObject temporary;
        toExtensionObject(temporary, detach);
        variant.setExtensionObject(temporary, true);
    }

    void toDataValue(OpcUa_DataValue& dataValue, OpcUa_Boolean updateTimeStamps) const
    {
        // Besides the value only the two timestamps can change here; the status code stays as it
        // was.
        toVariant(dataValue.Value);
        stamp(dataValue, updateTimeStamps);
    }
    void toDataValue(OpcUa_DataValue& dataValue, OpcUa_Boolean detach, OpcUa_Boolean updateTimeStamps)
    {
        toVariant(dataValue.Value, detach);
        stamp(dataValue, updateTimeStamps);
    }
    void toDataValue(UaDataValue& dataValue, OpcUa_Boolean updateTimeStamps) const
    {
        UaVariant temporary;
        toVariant(temporary);
        dataValue.setValue(temporary, true, updateTimeStamps != OpcUa_False);
    }
    void toDataValue(UaDataValue& dataValue, OpcUa_Boolean detach, OpcUa_Boolean updateTimeStamps)
    {
        UaVariant temporary;
        toVariant(temporary, detach);
        dataValue.setValue(temporary, true, updateTimeStamps != OpcUa_False);
    }

protected:
    // BadTypeMismatch, nothing changed, unless the body matches.
    OpcUa_StatusCode setFromExtensionObject(OpcUa_ExtensionObject& extensionObject, bool detach)
    {
        // Tested before freshPrivate, which discards the current content; this order is what keeps
        // the handle unchanged on a mismatch.
        if (!Traits::holds(extensionObject))
            return OpcUa_BadTypeMismatch;
        freshPrivate();
        takeBody(extensionObject, detach);
        if (detach)
            OpcUa_ExtensionObject_Clear(&extensionObject);
        return OpcUa_Good;
    }

    // Before every field change.
    StackType& own()
    {
        // A handle on the shared empty private sees a count of at least 2, so the first setter on
        // an empty handle also lands here and never writes into the shared empty structure.
        if (d->refs.load(std::memory_order_acquire) > 1) {
            Private* mine = new Private(1);
            Traits::copy(&d->value, &mine->value);
            // Released only after the copy, since dropping the reference earlier could let another
            // thread delete the source.
            d->release();
            d = mine;
        }
        // The reference is good only until the handle is assigned, cleared or destroyed.
        return d->value;
    }

    // A private of its own with an initialised structure.
    void freshPrivate()
    {
        // A sole holder reuses its private and saves an allocation; a shared or empty one is left
        // to the others and replaced.
        if (d->refs.load(std::memory_order_acquire) == 1 && d != emptyPrivate()) {
            Traits::clear(&d->value);
            return;
        }
        d->release();
        d = new Private(1);
    }

    // Read access for the getters. Changes go through own(), as writing here would reach every
    // handle that shares the private.
    const StackType& value() const { return d->value; }

    // Array fields: count and block of the structure against an array class.
    template <typename A, typename E>
    static void getArray(const E* elements, OpcUa_Int32 count, A& out)
    {
        out.clear();
        // A null array, which the stack can encode with a count of -1, and an empty one both leave
        // out empty.
        if (count <= 0 || !elements)
            return;
        out.create(static_cast<OpcUa_UInt32>(count));
        // The second condition keeps the loop inside out if create() provided fewer elements than
        // requested.
        for (OpcUa_Int32 i = 0; i < count && static_cast<OpcUa_UInt32>(i) < out.length(); ++i)
            A::ElementTraits::copy(&elements[i], &out[static_cast<OpcUa_UInt32>(i)]);
    }
    template <typename A, typename E>
    static void setArray(E*& elements, OpcUa_Int32& count, const A& in)
    {
        // The old elements are cleared one by one before the block is freed, because each can own
        // memory of its own.
        if (elements) {
            for (OpcUa_Int32 i = 0; i < count; ++i)
                A::ElementTraits::clear(&elements[i]);
            OpcUa_Memory_Free(elements);
        }
        elements = nullptr;
        count = static_cast<OpcUa_Int32>(in.length());
        if (count <= 0) {
            count = 0;
            return;
        }
        elements = static_cast<E*>(OpcUa_Memory_Alloc(static_cast<OpcUa_UInt32>(count) * sizeof(E)));
        if (!elements) {
            // The count is reset along with the null pointer, so the structure never announces
            // elements that do not exist.
            count = 0;
            return;
        }
        for (OpcUa_Int32 i = 0; i < count; ++i) {
            A::ElementTraits::init(&elements[i]);
            A::ElementTraits::copy(&in[static_cast<OpcUa_UInt32>(i)], &elements[i]);
        }
    }

private:
    // The shared empty private lives on the heap and keeps the reference it is
    // born with for the life of the program, so its count never reaches zero and
    // release() never deletes it. A static object here would put `delete this`
    // on a path to a non-heap object as far as the optimiser can see.
    static Private* emptyPrivate()
    {
        // Each Traits type has its own instance. Initialisation of a local static is thread-safe,
        // so the first handles may be created concurrently.
        static Private* const empty = new Private(1);
        return empty;
    }
    static Private* shareEmpty()
    {
        Private* p = emptyPrivate();
        p->addRef();
        return p;
    }

    // True when the body matched and was taken.
    bool takeBody(OpcUa_ExtensionObject& extensionObject, bool detach)
    {
        // This check is what makes the cast below valid.
        if (!Traits::holds(extensionObject))
            return false;
        StackType* body = static_cast<StackType*>(extensionObject.Body.EncodeableObject.Object);
        if (detach) {
            // Overwrites without clearing, so callers must come with an empty private: the
            // constructors have just made one, and setFromExtensionObject calls freshPrivate
            // first.
            std::memcpy(static_cast<void*>(&d->value), body, sizeof(StackType));
            Traits::init(body);
        } else {
            Traits::copy(body, &d->value);
        }
        return true;
    }

    void fillExtensionObject(OpcUa_ExtensionObject& extensionObject, bool detach)
    {
        OpcUa_ExtensionObject_Clear(&extensionObject);
        void* body = nullptr;
        const OpcUa_StatusCode status =
            OpcUa_EncodeableObject_CreateExtension(Traits::encodeableType(), &extensionObject, &body);
        // Uncertain codes count as failure as well as bad ones. Returning here skips the clear()
        // at the end, so with detach the handle keeps its content.
        if ((status & 0xC0000000u) || !body)
            return;
        StackType* target = static_cast<StackType*>(body);
        Traits::clear(target);
        Traits::init(target);
        // Only a sole holder may give its bytes away; for a shared private the content is copied
        // even with detach, and the handle merely lets go of it.
        if (detach && d->refs.load(std::memory_order_acquire) == 1 && d != emptyPrivate()) {
            std::memcpy(static_cast<void*>(target), &d->value, sizeof(StackType));
            Traits::init(&d->value);
        } else {
            Traits::copy(&d->value, target);
        }
        if (detach)
            clear();
    }

    void fillVariant(OpcUa_Variant& variant, bool detach)
    {
        OpcUa_Variant_Clear(&variant);
        variant.Datatype = OpcUa_Types_ExtensionObject;
        variant.ArrayType = OpcUa_VariantArrayType_Scalar;
        OpcUa_ExtensionObject* object =
            static_cast<OpcUa_ExtensionObject*>(OpcUa_Memory_Alloc(sizeof(OpcUa_ExtensionObject)));
        variant.Value.ExtensionObject = object;
        if (!object)
            return;
        // Needed because fillExtensionObject begins by clearing the object, which on raw memory
        // would act on random pointers.
        OpcUa_ExtensionObject_Initialize(object);
        fillExtensionObject(*object, detach);
    }

    static void stamp(OpcUa_DataValue& dataValue, OpcUa_Boolean updateTimeStamps)
    {
        // Without the flag the existing timestamps stay. The clock is read twice, so the two can
        // differ slightly.
        if (updateTimeStamps) {
            dataValue.SourceTimestamp = OpcUa_DateTime_UtcNow();
            dataValue.ServerTimestamp = OpcUa_DateTime_UtcNow();
        }
    }

    // Never null: a handle without content points to the shared empty private, which is why the
    // methods use it unchecked.
    Private* d;
};

// Field accessors of the members, one line per field.
#define UA_WRAPPER_STRING(Field)                                             \
    UaString get##Field() const { return UaString(&value().Field); }        \
    void set##Field(const UaString& v)                                      \
    {                                                                       \
        OpcUa_String_Clear(&own().Field);                                   \
        v.copyTo(&own().Field);                                             \
    }
// For nested stack structures with their own wrapper class. The first own() separates the handle
// if needed; the second finds a count of 1 and returns the same structure. The old value is
// cleared first so that its memory is not lost.
#define UA_WRAPPER_OBJECT(Field, Class, StackName)                          \
    Class get##Field() const { return Class(value().Field); }               \
    void set##Field(const Class& v)                                         \
    {                                                                       \
        OpcUa_##StackName##_Clear(&own().Field);                            \
        v.copyTo(&own().Field);                                             \
    }
// For plain values such as numbers and enumerations, which own no memory and need no clearing.
#define UA_WRAPPER_VALUE(Field, Type)                                       \
    Type get##Field() const { return value().Field; }                       \
    void set##Field(Type v) { own().Field = v; }
// Relies on the stack's naming, where the count of Field is NoOfField. Both are changed through
// one reference from own(), so pointer and count stay in the same private.
#define UA_WRAPPER_ARRAY(Field, ArrayClass)                                 \
    void get##Field(ArrayClass& out) const { getArray(value().Field, value().NoOf##Field, out); } \
    void set##Field(const ArrayClass& in)                                   \
    {                                                                       \
        StackType& s = own();                                               \
        setArray(s.Field, s.NoOf##Field, in);                               \
    }

// The members' shared declarations: constructors, the set<Name> forms from an
// extension object, and the wrapper base.
#define UA_WRAPPER_COMMON(ClassName, Name, TraitsName)                                           \
public:                                                                                          \
    typedef UaStructureWrapper<TraitsName> Base;                                                 \
    using Base::Base;                                                                            \
    ClassName() {}                                                                               \
    ClassName(const ClassName& other) : Base(other) {}                                           \
    ClassName& operator=(const ClassName& other)                                                 \
    {                                                                                            \
        Base::operator=(other);                                                                  \
        return *this;                                                                            \
    }                                                                                            \
    OpcUa_StatusCode set##Name(const OpcUa_ExtensionObject& extensionObject)                     \
    {                                                                                            \
        return setFromExtensionObject(const_cast<OpcUa_ExtensionObject&>(extensionObject), false); \
    }                                                                                            \
    OpcUa_StatusCode set##Name(OpcUa_ExtensionObject& extensionObject, OpcUa_Boolean detach)     \
    {                                                                                            \
        return setFromExtensionObject(extensionObject, detach != OpcUa_False);                   \
    }                                                                                            \
    OpcUa_StatusCode set##Name(const UaExtensionObject& extensionObject)                         \
    {                                                                                            \
        return set##Name(*extensionObject.toOpcUaExtensionObject());                             \
    }                                                                                            \
    OpcUa_StatusCode set##Name(UaExtensionObject& extensionObject, OpcUa_Boolean detach)         \
    {                                                                                            \
        return set##Name(*extensionObject.toOpcUaExtensionObject(), detach);                     \
    }
