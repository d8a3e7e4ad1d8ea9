// Encode and decode of a ReadResponse with 10,000 DataValues and a BrowseResponse with
// 1,000 references, beside memcpy of the same bytes and node-opcua on the same
// messages (timed by tests/peers/golden/codec-vectors.js --bench, reported here); and
// of a ReadResponse whose 10,000 values cycle through the scalar kinds.
#include <uastack/opcua.h>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

// Both counts also go to the Node script on its command line, so its messages have as many values
// and references as the ones built here.
const int kDataValues = 10000;
const int kReferences = 1000;
// kT1 lies 15,000,000 ticks after kT0, which is 1.5 s at the 100 ns per tick of an OPC UA
// DateTime.
const OpcUa_UInt64 kT0 = 0x01da6bcffc87a000ull;
const OpcUa_UInt64 kT1 = 0x01da6bcffd6c81c0ull;

// Splits a 64-bit tick count into the two 32-bit halves OpcUa_DateTime stores, low half first: kT0
// becomes 0xfc87a000 and 0x01da6bcf.
OpcUa_DateTime dateTime(OpcUa_UInt64 t)
{
    return OpcUa_DateTime{OpcUa_UInt32(t), OpcUa_UInt32(t >> 32)};
}

// Takes the array from the library's allocator, because the message it is put into is released by
// the library's Clear functions. The zero fill leaves fields that are not set later at zero;
// BrowseResult and ReferenceDescription get their own Initialize on top of it.
template <typename T>
T* newArray(int n)
{
    auto* p = static_cast<T*>(OpcUa_Memory_Alloc(OpcUa_UInt32(sizeof(T) * size_t(n))));
    std::memset(p, 0, sizeof(T) * size_t(n));
    return p;
}

// Gives the three messages the same header. The header must already be initialised, since only
// these fields are written, and it owns the two strings, which go with the message's Clear.
void fillResponseHeader(OpcUa_ResponseHeader& h)
{
    h.Timestamp = dateTime(kT1);
    h.RequestHandle = 42;
    h.NoOfStringTable = 2;
    h.StringTable = newArray<OpcUa_String>(2);
    OpcUa_String_AttachCopy(&h.StringTable[0], "s0");
    OpcUa_String_AttachCopy(&h.StringTable[1], "s1");
}

// One value of each scalar kind in turn, all with both timestamps and a status.
void fillMixed(OpcUa_DataValue& dv, int i)
{
    // Fifteen kinds, picked by i modulo 15, so i = 16 gives an SByte. Over 10,000 values the first
    // ten kinds occur 667 times and the other five 666 times.
    static const OpcUa_Byte kKinds[] = {OpcUa_Types_Boolean, OpcUa_Types_SByte,    OpcUa_Types_Byte,
                                        OpcUa_Types_Int16,   OpcUa_Types_UInt16,   OpcUa_Types_Int32,
                                        OpcUa_Types_UInt32,  OpcUa_Types_Int64,    OpcUa_Types_UInt64,
                                        OpcUa_Types_Float,   OpcUa_Types_Double,   OpcUa_Types_String,
                                        OpcUa_Types_DateTime, OpcUa_Types_StatusCode, OpcUa_Types_ByteString};
    OpcUa_Variant& v = dv.Value;
    v.Datatype = kKinds[size_t(i) % (sizeof(kKinds) / sizeof(kKinds[0]))];
    switch (v.Datatype) {
    case OpcUa_Types_Boolean: v.Value.Boolean = OpcUa_Boolean(i & 1); break;
    // The byte-sized kinds wrap as i grows: i = 136 is an SByte again and is stored as -120.
    case OpcUa_Types_SByte: v.Value.SByte = OpcUa_SByte(i); break;
    case OpcUa_Types_Byte: v.Value.Byte = OpcUa_Byte(i); break;
    case OpcUa_Types_Int16: v.Value.Int16 = OpcUa_Int16(i); break;
    case OpcUa_Types_UInt16: v.Value.UInt16 = OpcUa_UInt16(i); break;
    case OpcUa_Types_Int32: v.Value.Int32 = -i; break;
    case OpcUa_Types_UInt32: v.Value.UInt32 = OpcUa_UInt32(i); break;
    case OpcUa_Types_Int64: v.Value.Int64 = -OpcUa_Int64(i) << 20; break;
    case OpcUa_Types_UInt64: v.Value.UInt64 = OpcUa_UInt64(i) << 20; break;
    case OpcUa_Types_Float: v.Value.Float = OpcUa_Float(i) * 0.25f; break;
    case OpcUa_Types_Double: v.Value.Double = i * 0.5; break;
    case OpcUa_Types_String:
        // The temporary std::string is gone after this statement, so the variant needs its own
        // copy of the characters.
        OpcUa_String_AttachCopy(&v.Value.String, ("value " + std::to_string(i)).c_str());
        break;
    case OpcUa_Types_DateTime: v.Value.DateTime = dateTime(kT0 + OpcUa_UInt64(i)); break;
    case OpcUa_Types_StatusCode: v.Value.StatusCode = OpcUa_UInt32(i) << 16; break;
    case OpcUa_Types_ByteString: {
        // The first four of the eight bytes take i in the host's byte order; the others stay zero
        // from newArray.
        v.Value.ByteString.Length = 8;
        v.Value.ByteString.Data = newArray<OpcUa_Byte>(8);
        std::memcpy(v.Value.ByteString.Data, &i, sizeof(i));
        break;
    }
    }
    // Puts 0, 1 or 2 into the top two bits, the severity of an OPC UA status: good, uncertain or
    // bad. As 15 is a multiple of 3, a kind meets the same severity each time it comes round; a
    // Boolean is good and an SByte uncertain.
    dv.StatusCode = OpcUa_UInt32(i % 3) << 30;
    dv.SourceTimestamp = dateTime(kT0);
    dv.ServerTimestamp = dateTime(kT1);
}

// The same messages the Node script builds, and the mixed one.
struct Messages
{
    OpcUa_ReadResponse read;
    OpcUa_BrowseResponse browse;
    OpcUa_ReadResponse mixed;

    Messages()
    {
        // Initialize comes first so that the fields not set below hold their empty values when the
        // message is encoded and cleared.
        OpcUa_ReadResponse_Initialize(&read);
        fillResponseHeader(read.ResponseHeader);
        read.NoOfResults = kDataValues;
        read.Results = newArray<OpcUa_DataValue>(kDataValues);
        // These values all have one shape: a scalar Double, two timestamps and status 0 from the
        // zero fill. The messages read and mixed thus differ in their values only, not in header
        // or count.
        for (int i = 0; i < kDataValues; ++i) {
            OpcUa_DataValue& dv = read.Results[i];
            dv.Value.Datatype = OpcUa_Types_Double;
            dv.Value.Value.Double = i * 0.5;
            dv.SourceTimestamp = dateTime(kT0);
            dv.ServerTimestamp = dateTime(kT1);
        }
        read.NoOfDiagnosticInfos = 0;

        OpcUa_ReadResponse_Initialize(&mixed);
        fillResponseHeader(mixed.ResponseHeader);
        mixed.NoOfResults = kDataValues;
        mixed.Results = newArray<OpcUa_DataValue>(kDataValues);
        for (int i = 0; i < kDataValues; ++i)
            fillMixed(mixed.Results[i], i);

        OpcUa_BrowseResponse_Initialize(&browse);
        fillResponseHeader(browse.ResponseHeader);
        browse.NoOfResults = 1;
        browse.Results = newArray<OpcUa_BrowseResult>(1);
        // Zero is not the empty state of every field type (an empty ByteString has length -1), so
        // the zeroed element still needs Initialize.
        OpcUa_BrowseResult_Initialize(&browse.Results[0]);
        OpcUa_BrowseResult& r = browse.Results[0];
        r.NoOfReferences = kReferences;
        r.References = newArray<OpcUa_ReferenceDescription>(kReferences);
        for (int i = 0; i < kReferences; ++i) {
            OpcUa_ReferenceDescription& d = r.References[i];
            OpcUa_ReferenceDescription_Initialize(&d);
            // Only the number is set; Initialize has already made the id numeric and in namespace
            // 0.
            d.ReferenceTypeId.Identifier.Numeric = 47;
            d.IsForward = OpcUa_True;
            d.NodeId.NodeId.NamespaceIndex = 2;
            // The type tag has to agree with the union member filled next, because the tag is what
            // tells which member is in use.
            d.NodeId.NodeId.IdentifierType = OpcUa_IdentifierType_String;
            OpcUa_String_AttachCopy(&d.NodeId.NodeId.Identifier.String, ("Demo.Node." + std::to_string(i)).c_str());
            d.BrowseName.NamespaceIndex = 2;
            OpcUa_String_AttachCopy(&d.BrowseName.Name, ("Node" + std::to_string(i)).c_str());
            OpcUa_String_AttachCopy(&d.DisplayName.Text, ("Node " + std::to_string(i)).c_str());
            d.NodeClass = OpcUa_NodeClass_Variable;
            d.TypeDefinition.NodeId.Identifier.Numeric = 63;
        }
    }
    ~Messages()
    {
        OpcUa_ReadResponse_Clear(&read);
        OpcUa_BrowseResponse_Clear(&browse);
        OpcUa_ReadResponse_Clear(&mixed);
    }
};

// Builds the messages on the first call and returns the same instance afterwards. The benchmarks
// call it while forming their helpers' arguments, so the building stays outside the timed loops.
// They share the instance, so none of them may change it.
Messages& messages()
{
    static Messages m;
    return m;
}

// Encodes the object once, untimed. The result is the input of the decode and memcpy loops and
// gives encodeBench its message size.
std::vector<OpcUa_Byte> encodeOnce(OpcUa_EncodeableType* type, const void* object)
{
    OpcUa_OutputStream* s = nullptr;
    OpcUa_MemoryStream_CreateWriteable(0, 0, &s);
    OpcUa_EncodeableObject_Encode(type, object, nullptr, s);
    OpcUa_Byte* data = nullptr;
    OpcUa_UInt32 length = 0;
    // Detaching hands the buffer over to this function, which copies it into the vector and frees
    // it; the stream is deleted separately.
    OpcUa_MemoryStream_DetachBuffer(s, &data, &length);
    std::vector<OpcUa_Byte> out(data, data + length);
    OpcUa_Memory_Free(data);
    OpcUa_Stream_Delete(&s);
    return out;
}

// Times a whole encode per iteration, creating and deleting the memory stream included, so the
// buffer's allocation counts too.
void encodeBench(benchmark::State& state, OpcUa_EncodeableType* type, const void* object)
{
    const size_t bytes = encodeOnce(type, object).size();
    for (auto _ : state) {
        OpcUa_OutputStream* s = nullptr;
        OpcUa_MemoryStream_CreateWriteable(0, 0, &s);
        if (OpcUa_IsBad(OpcUa_EncodeableObject_Encode(type, object, nullptr, s)))
            state.SkipWithError("encoding failed");
        OpcUa_Stream_Delete(&s);
    }
    // Throughput is iterations times message size: 100 iterations over a 300,000-byte message
    // count as 30,000,000 bytes.
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes));
    state.counters["bytes"] = double(bytes);
}

void decodeBench(benchmark::State& state, OpcUa_EncodeableType* type, const void* object)
{
    std::vector<OpcUa_Byte> bytes = encodeOnce(type, object);
    // Timed: the decoding into a fresh object; clearing it afterwards is the caller's cost.
    for (auto _ : state) {
        // A new stream over the same bytes starts each iteration at the beginning of the message;
        // the vector must outlive it.
        OpcUa_InputStream* s = nullptr;
        OpcUa_MemoryStream_CreateReadable(bytes.data(), OpcUa_UInt32(bytes.size()), OpcUa_False, &s);
        void* decoded = nullptr;
        OpcUa_EncodeableObject_Create(type, &decoded);
        if (OpcUa_IsBad(OpcUa_EncodeableObject_Decode(type, s, nullptr, decoded)))
            state.SkipWithError("decoding failed");
        // The decoded object has to be deleted in each iteration or memory would pile up; the
        // pause keeps that out of the result.
        state.PauseTiming();
        OpcUa_EncodeableObject_Delete(type, &decoded);
        OpcUa_Stream_Delete(&s);
        state.ResumeTiming();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes.size()));
}

// Decoding and freeing again, both timed: what a receiver pays per message.
void decodeFreeBench(benchmark::State& state, OpcUa_EncodeableType* type, const void* object)
{
    std::vector<OpcUa_Byte> bytes = encodeOnce(type, object);
    for (auto _ : state) {
        OpcUa_InputStream* s = nullptr;
        OpcUa_MemoryStream_CreateReadable(bytes.data(), OpcUa_UInt32(bytes.size()), OpcUa_False, &s);
        void* decoded = nullptr;
        OpcUa_EncodeableObject_Create(type, &decoded);
        if (OpcUa_IsBad(OpcUa_EncodeableObject_Decode(type, s, nullptr, decoded)))
            state.SkipWithError("decoding failed");
        // No pause here, so the gap to decodeBench shows roughly what these two deletes cost.
        OpcUa_EncodeableObject_Delete(type, &decoded);
        OpcUa_Stream_Delete(&s);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes.size()));
}

// This wrapper and those below pair a message with its type descriptor. The object travels as a
// void pointer, so nothing checks the pair and the two must match.
void BM_EncodeReadResponse(benchmark::State& state)
{
    encodeBench(state, &OpcUa_ReadResponse_EncodeableType, &messages().read);
}
void BM_DecodeReadResponse(benchmark::State& state)
{
    decodeBench(state, &OpcUa_ReadResponse_EncodeableType, &messages().read);
}
void BM_DecodeFreeReadResponse(benchmark::State& state)
{
    decodeFreeBench(state, &OpcUa_ReadResponse_EncodeableType, &messages().read);
}
void BM_EncodeMixedReadResponse(benchmark::State& state)
{
    encodeBench(state, &OpcUa_ReadResponse_EncodeableType, &messages().mixed);
}
void BM_DecodeMixedReadResponse(benchmark::State& state)
{
    decodeBench(state, &OpcUa_ReadResponse_EncodeableType, &messages().mixed);
}
void BM_DecodeFreeMixedReadResponse(benchmark::State& state)
{
    decodeFreeBench(state, &OpcUa_ReadResponse_EncodeableType, &messages().mixed);
}
void BM_EncodeBrowseResponse(benchmark::State& state)
{
    encodeBench(state, &OpcUa_BrowseResponse_EncodeableType, &messages().browse);
}
void BM_DecodeBrowseResponse(benchmark::State& state)
{
    decodeBench(state, &OpcUa_BrowseResponse_EncodeableType, &messages().browse);
}

// The yardstick for the codec: copies exactly the encoded bytes of a message, so its throughput
// can be set beside encode and decode.
void memcpyBench(benchmark::State& state, OpcUa_EncodeableType* type, const void* object)
{
    const std::vector<OpcUa_Byte> source = encodeOnce(type, object);
    std::vector<OpcUa_Byte> target(source.size());
    for (auto _ : state) {
        std::memcpy(target.data(), source.data(), source.size());
        // Nothing reads the target, so without these two barriers the optimiser could drop the
        // copy.
        benchmark::DoNotOptimize(target.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(source.size()));
}
void BM_MemcpyReadResponse(benchmark::State& state)
{
    memcpyBench(state, &OpcUa_ReadResponse_EncodeableType, &messages().read);
}
void BM_MemcpyBrowseResponse(benchmark::State& state)
{
    memcpyBench(state, &OpcUa_BrowseResponse_EncodeableType, &messages().browse);
}

BENCHMARK(BM_EncodeReadResponse)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DecodeReadResponse)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DecodeFreeReadResponse)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MemcpyReadResponse)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EncodeMixedReadResponse)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DecodeMixedReadResponse)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DecodeFreeMixedReadResponse)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EncodeBrowseResponse)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DecodeBrowseResponse)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MemcpyBrowseResponse)->Unit(benchmark::kMicrosecond);

// node-opcua's times, measured once by the Node script: {"ReadResponse":{"bytes":…,"encodeNs":…,…},…}
std::map<std::string, double> nodeTimes()
{
    // Keys join message and figure with a dot, as in "ReadResponse.encodeNs".
    static std::map<std::string, double> times;
    static bool done = false;
    if (done)
        return times;
    // Set before the script is started, so a failed start is not repeated: later calls get the
    // empty map and the anchors report an error.
    done = true;
    const std::string cmd = std::string("\"") + QV_NODE_EXECUTABLE + "\" \"" + QV_CODEC_VECTORS_SCRIPT + "\" --bench "
                          + std::to_string(kDataValues) + " " + std::to_string(kReferences) + " 2>/dev/null";
    FILE* p = popen(cmd.c_str(), "r");
    if (!p)
        return times;
    std::string out;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof(buf), p)) > 0)
        out.append(buf, n);
    pclose(p);
    // A flat scan is enough for the script's fixed output.
    for (const char* message : {"ReadResponse", "BrowseResponse"}) {
        const size_t at = out.find(std::string("\"") + message + "\"");
        if (at == std::string::npos)
            continue;
        for (const char* key : {"bytes", "encodeNs", "decodeNs"}) {
            // The search starts at the message's name, so the figures of BrowseResponse are not
            // taken from ReadResponse, which stands before it.
            const size_t k = out.find(std::string("\"") + key + "\":", at);
            // Skips the key, its two quotes and the colon, 8 characters for "bytes". stod then
            // stops at the first character that cannot belong to a number.
            if (k != std::string::npos)
                times[std::string(message) + "." + key] = std::stod(out.substr(k + std::strlen(key) + 3));
        }
    }
    return times;
}

// Reports a time the Node script measured as if this benchmark had taken it. It needs both the
// time and the message size; if one is absent, the row shows an error.
void nodeAnchor(benchmark::State& state, const char* message, const char* key)
{
    const auto times = nodeTimes();
    const auto ns = times.find(std::string(message) + "." + key);
    const auto bytes = times.find(std::string(message) + ".bytes");
    if (ns == times.end() || bytes == times.end()) {
        state.SkipWithError("node-opcua timing unavailable (npm ci in tests/peers)");
        for (auto _ : state) {
        }
        return;
    }
    // SetIterationTime takes seconds: 2,500,000 ns become 0.0025, shown as 2500 microseconds.
    for (auto _ : state)
        state.SetIterationTime(ns->second / 1e9);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes->second));
}

// Initialising this constant registers the four anchors before main. The Node script is not run
// here but by the first anchor that executes.
const bool kRegistered = [] {
    // The lambdas copy pointers to string literals, which stay valid after the loops. One
    // iteration is enough because the reported time is fixed.
    for (const char* message : {"ReadResponse", "BrowseResponse"})
        for (const char* key : {"encodeNs", "decodeNs"})
            benchmark::RegisterBenchmark((std::string("NodeOpcua/") + message + "/" + key).c_str(),
                                         [message, key](benchmark::State& s) { nodeAnchor(s, message, key); })
                ->UseManualTime()
                ->Iterations(1)
                ->Unit(benchmark::kMicrosecond);
    return true;
}();

} // namespace
