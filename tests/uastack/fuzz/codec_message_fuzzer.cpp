// Decoder fuzzing over every generated structure: the input is a message, its
// binary encoding NodeId choosing the descriptor; whatever decodes must encode again.
#include "../codec_support.h"

#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    auto* copy = static_cast<OpcUa_Byte*>(OpcUa_Memory_Alloc(OpcUa_UInt32(size)));
    if (size)
        std::memcpy(copy, data, size);
    OpcUa_Decoder* d = nullptr;
    OpcUa_InputStream* s = nullptr;
    OpcUa_Handle h = nullptr;
    OpcUa_BinaryDecoder_Create(&d);
    OpcUa_MemoryStream_CreateReadable(copy, OpcUa_UInt32(size), OpcUa_True, &s);
    OpcUa_EncodeableType* type = nullptr;
    void* message = nullptr;
    if (OpcUa_IsGood(d->Open(d, s, nullptr, &h)) && OpcUa_IsGood(d->ReadMessage(h, &type, &message))) {
        if (OpcUa_IsBad(codectest::encode(codectest::Kind{OpcUa_FieldKind_Structure, type}, message).status))
            std::abort();
        OpcUa_EncodeableObject_Delete(type, &message);
    }
    OpcUa_Decoder_Close(d, &h);
    OpcUa_Decoder_Delete(&d);
    OpcUa_Stream_Delete(&s);
    return 0;
}
