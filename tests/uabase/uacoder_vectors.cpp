// Our side of the node-opcua coder check (tests/peers/uabase_coder_check.js).
//   uabase_coder_vectors write        prints "name hex" lines of our encodings
//   uabase_coder_vectors read FILE    decodes node-opcua's lines and checks the values
//   uabase_coder_vectors seeds DIR    writes the fuzz targets' seed corpora

#include <uabase/uabinarydecoder.h>
#include <uabase/uabinaryencoder.h>
#include <uabase/uabytestring.h>
#include <uabase/uaextensionobject.h>
#include <uabase/uastring.h>
#include <uabase/uavariant.h>
#include <uabase/uadatavalue.h>
#include "uaendpoint_fixture.h"

#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

namespace {

// Carries encoded values between this library and a peer as lines of a name and hex digits. The
// first argument picks the path: values are built, encoded and printed; or lines are parsed,
// decoded and compared with the same built values; or raw encodings are stored as seed files.
// Because the builders serve both writing and checking, a changed value changes what is sent and
// what is expected back. The names printed by the writer must stay equal to those the checker
// knows.
std::string hexOf(const UaByteString& b)
{
    std::string out;
    char tmp[3];
    // A null byte string has length -1, so the loop does not run and the result is empty.
    for (OpcUa_Int32 i = 0; i < b.length(); ++i) {
        std::snprintf(tmp, sizeof(tmp), "%02x", b.data()[i]);
        out += tmp;
    }
    return out;
}

UaByteString bytesOf(const std::string& hex)
{
    // Only the size is given here; the loop fills the block through the raw struct.
    UaByteString b(static_cast<OpcUa_Int32>(hex.size() / 2), nullptr);
    // Takes two digits per byte and ignores an odd one at the end: "abc" yields the single byte
    // AB.
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
        b.toOpcUaByteString()->Data[i / 2] = static_cast<OpcUa_Byte>(std::stoi(hex.substr(i, 2), nullptr, 16));
    return b;
}

UaVariant int32Array()
{
    UaInt32Array a;
    a.create(3);
    a[0] = 1;
    a[1] = 2;
    a[2] = 3;
    UaVariant v;
    v.setInt32Array(a, true);
    return v;
}

// The wrapper takes over the contents of the local struct through attach, so the struct is not
// cleared here.
UaExtensionObject endpoint()
{
    OpcUa_ExtensionObject raw;
    uatest::endpointExtension(raw);
    UaExtensionObject eo;
    eo.attach(&raw);
    return eo;
}

// Runs the callback on a fresh, opened encoder and returns the hex text. A failure gives a word in
// place of the digits, so the printed line keeps its name and its two fields.
template <typename Fn>
std::string encoded(Fn&& write)
{
    UaBinaryEncoder encoder;
    if (OpcUa_IsBad(encoder.open(0).statusCode()))
        return "open-failed";
    const OpcUa_StatusCode status = write(encoder);
    UaByteString bytes;
    // The buffer is asked for only when the callback succeeded, as || stops at the first true
    // operand.
    if (OpcUa_IsBad(status) || OpcUa_IsBad(encoder.getBuffer(bytes).statusCode()))
        return "encode-failed";
    return hexOf(bytes);
}

int writeVectors()
{
    const UaString none;
    std::cout << "string_abc " << encoded([&](UaBinaryEncoder& e) { return e.encodeString(none, UaString("abc")); })
              << "\n";
    std::cout << "string_null " << encoded([&](UaBinaryEncoder& e) { return e.encodeString(none, UaString()); })
              << "\n";
    std::cout << "variant_int32_array "
              << encoded([&](UaBinaryEncoder& e) { return e.encodeVariant(none, int32Array()); }) << "\n";
    UaExtensionObject eo = endpoint();
    // The vector is meant to carry the binary encoding id 314; with any other id the run ends with
    // code 1 before that line is printed.
    if (OpcUa_IsBad(eo.changeEncoding(OpcUa_ExtensionObjectEncoding_Binary).statusCode()) ||
        eo.toOpcUaExtensionObject()->TypeId.NodeId.Identifier.Numeric != 314)
        return 1;
    std::cout << "endpoint_description "
              << encoded([&](UaBinaryEncoder& e) { return e.encodeExtensionObject(none, eo); }) << "\n";
    return 0;
}

// Returns true only for a known name whose value matches; an unknown name counts as a failure.
bool check(const std::string& name, const std::string& hex)
{
    const UaByteString bytes = bytesOf(hex);
    UaBinaryDecoder decoder;
    if (OpcUa_IsBad(decoder.open(bytes).statusCode()))
        return false;
    const UaString none;
    if (name == "string_abc" || name == "string_null") {
        // Holds other text at first, so a decoder that reports success without storing anything
        // fails both comparisons.
        UaString s("unchanged");
        if (OpcUa_IsBad(decoder.decodeString(none, s)))
            return false;
        return name == "string_abc" ? s == UaString("abc") : s.isNull();
    }
    if (name == "variant_int32_array") {
        UaVariant v;
        return OpcUa_IsGood(decoder.decodeVariant(none, v)) && v == int32Array();
    }
    if (name == "endpoint_description") {
        UaExtensionObject eo;
        if (OpcUa_IsBad(decoder.decodeExtensionObject(none, eo)))
            return false;
        // The expected endpoint is in decoded form, so the received one is brought to that form
        // before they are compared.
        if (OpcUa_IsBad(eo.changeEncoding(OpcUa_ExtensionObjectEncoding_EncodeableObject).statusCode()))
            return false;
        const UaExtensionObject expected = endpoint();
        return OpcUa_ExtensionObject_Compare(eo.toOpcUaExtensionObject(), expected.toOpcUaExtensionObject()) == 0;
    }
    return false;
}

int readVectors(const char* file)
{
    std::ifstream in(file);
    std::string line;
    int checked = 0;
    int failed = 0;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string name;
        std::string hex;
        // Blank lines and lines with a single field are skipped without being counted. Even the
        // null string has digits, ffffffff, so no vector is lost here.
        if (!(fields >> name >> hex))
            continue;
        ++checked;
        if (!check(name, hex)) {
            std::cerr << "not read back: " << name << "\n";
            ++failed;
        }
    }
    std::cout << "node-opcua vectors read: " << checked << ", failures: " << failed << "\n";
    // Four is the number of lines the write mode prints. An unreadable file gives 0 checked, which
    // fails even though no comparison did.
    return checked == 4 && failed == 0 ? 0 : 1;
}

void writeFile(const std::string& path, const std::string& bytes)
{
    // Binary mode keeps bytes such as 0A from being translated on Windows. The stream creates no
    // directories, so the seed folders must exist beforehand; the temporary closes the file at the
    // end of the statement.
    std::ofstream(path, std::ios::binary) << bytes;
}

std::string raw(const UaByteString& b)
{
    // A null byte string has length -1, which as a size_t would be enormous, so anything not
    // positive becomes 0.
    return std::string(reinterpret_cast<const char*>(b.data()), b.length() > 0 ? static_cast<size_t>(b.length()) : 0);
}

// Seed corpora of the two fuzz targets (tests/uabase/fuzz/corpus), written from the
// same values as the vectors.
int writeSeeds(const std::string& dir)
{
    const UaString none;
    UaExtensionObject eo = endpoint();
    // The body can be taken as bytes only in binary form, so the conversion comes first.
    if (eo.changeEncoding(OpcUa_ExtensionObjectEncoding_Binary).isBad())
        return 1;
    const std::string body = raw(UaByteString(*eo.binaryBody()));
    for (OpcUa_Int32 i = 0; i < OpcUa_ProxyStub_g_EncodeableTypes.Count; ++i) {
        if (OpcUa_ProxyStub_g_EncodeableTypes.Types[i] == &OpcUa_EndpointDescription_EncodeableType) {
            // The position in the type table goes in front of the body as two bytes, low byte
            // first: 300 would be 2C 01.
            const std::string pick{static_cast<char>(i & 0xFF), static_cast<char>(i >> 8)};
            writeFile(dir + "/changeencoding/endpoint_description", pick + body);
            writeFile(dir + "/changeencoding/endpoint_truncated", pick + body.substr(0, body.size() / 2));
        }
    }
    // Position 0 with no body. The count constructor is needed because a literal would end at its
    // first zero byte.
    writeFile(dir + "/changeencoding/first_type_empty", std::string(2, '\0'));
    auto encodedRaw = [](auto&& write) {
        UaBinaryEncoder encoder;
        encoder.open(0);
        write(encoder);
        UaByteString bytes;
        encoder.getBuffer(bytes);
        return raw(bytes);
    };
    // Each seed for the binary decoder starts with one byte that tells the kinds apart: 0 for a
    // variant, 1 for a data value, 2 for an extension object, 3 for a variant array.
    writeFile(dir + "/binarydecoder/variant_int32_array",
              std::string(1, '\0') + encodedRaw([&](UaBinaryEncoder& e) { e.encodeVariant(none, int32Array()); }));
    UaDataValue dv;
    UaVariant value(UaString("text"));
    dv.setValue(value, false, true);
    writeFile(dir + "/binarydecoder/datavalue_string",
              std::string(1, '\1') + encodedRaw([&](UaBinaryEncoder& e) { e.encodeDataValue(none, dv); }));
    writeFile(dir + "/binarydecoder/extension_object",
              std::string(1, '\2') + encodedRaw([&](UaBinaryEncoder& e) { e.encodeExtensionObject(none, eo); }));
    UaVariantArray items;
    items.create(2);
    int32Array().copyTo(&items[0]);
    OpcUa_Variant_Clear(&items[1]);
    UaVariant(1.5).copyTo(&items[1]);
    writeFile(dir + "/binarydecoder/variant_array",
              std::string(1, '\3') + encodedRaw([&](UaBinaryEncoder& e) { e.encodeVariantArray(none, items); }));
    UaDoubleArray m;
    // Six elements, to fit the 2 by 3 dimensions set below.
    m.create(6);
    UaInt32Array dims;
    dims.create(2);
    dims[0] = 2;
    dims[1] = 3;
    UaVariant matrix;
    matrix.setDoubleMatrix(m, dims, true);
    writeFile(dir + "/binarydecoder/variant_matrix",
              std::string(1, '\0') + encodedRaw([&](UaBinaryEncoder& e) { e.encodeVariant(none, matrix); }));
    return 0;
}

} // namespace

// Exit code 0 means success, 1 a failed run and 2 wrong usage. A mode that lacks its file or
// directory argument falls through to the usage text.
int main(int argc, char** argv)
{
    if (argc >= 2 && std::string(argv[1]) == "write")
        return writeVectors();
    if (argc >= 3 && std::string(argv[1]) == "seeds")
        return writeSeeds(argv[2]);
    if (argc >= 3 && std::string(argv[1]) == "read")
        return readVectors(argv[2]);
    std::cerr << "usage: uabase_coder_vectors write | read FILE\n";
    return 2;
}
