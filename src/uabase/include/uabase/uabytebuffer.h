#pragma once

#include <uastack/opcua.h>

class UaByteBuffer;
class UaByteString;
class UaString;
struct UaByteBufferPrivate;

// Reference to one byte of a buffer; writing through it grows the buffer as needed.
class UaByteBufferRef
{
public:
    UaByteBufferRef(UaByteBuffer& buffer, OpcUa_Int32 index) : m_buffer(buffer), m_index(index) {}

    signed char value() const;
    bool operator==(char c) const;
    bool operator!=(char c) const;
    bool operator<(char c) const;
    bool operator<=(char c) const;
    bool operator>(char c) const;
    bool operator>=(char c) const;
    UaByteBufferRef& operator=(char c);
    UaByteBufferRef& operator=(const UaByteBufferRef& other);

private:
    char byte() const;
    UaByteBuffer& m_buffer;
    OpcUa_Int32 m_index;
};

// Reference-counted growable byte array. Copies share one private; the bytes are
// allocated with the stack's allocator so that they can be handed over to it.
class UaByteBuffer
{
public:
    UaByteBuffer();
    UaByteBuffer(const char* data, OpcUa_Int32 length);
    UaByteBuffer(const OpcUa_ByteString& data);
    UaByteBuffer(const UaByteString& data);
    UaByteBuffer(const UaByteBuffer& other);
    ~UaByteBuffer();
    UaByteBuffer& operator=(const UaByteBuffer& other);

    OpcUa_Int32 size() const;
    OpcUa_Int32 capacity() const;
    const char* data() const;
    char* data();
    char at(int index) const { return data()[index]; }
    UaByteBufferRef operator[](int index) { return UaByteBufferRef(*this, index); }
    char operator[](int index) const { return at(index); }

    // Takes ownership of data (allocated with OpcUa_Memory_Alloc) without copying.
    void attach(OpcUa_Int32 length, char* data);
    // Gives up the bytes: the caller frees them with OpcUa_Memory_Free.
    char* detach();
    void resize(OpcUa_Int32 size);
    void copyTo(OpcUa_ByteString& destination) const;

    UaString toHex(bool withSpaces) const;
    static UaByteBuffer fromHex(const UaString& text);

private:
    friend class UaByteBufferRef;
    void release();
    UaByteBufferPrivate* d;
};
