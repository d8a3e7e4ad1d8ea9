/*
 * Checks how a service result and its diagnostic records end up in a response header. The first
 * test fills a header from a status code and a request. The second builds two records that share
 * strings, merges them into one string table in the header, and turns the indexed entries back
 * into records. The records are reference counted, and the test keeps its own references until the
 * end.
 */
#include <uabase/uadiagnosticinfo.h>
#include <uabase/uastatus.h>

#include <gtest/gtest.h>

#include <string>

namespace {

// A null stack string and an empty one both come back as an empty std::string, because
// constructing from a null pointer is not allowed.
std::string str(const OpcUa_String& s)
{
    const char* raw = OpcUa_String_GetRawString(&s);
    return raw ? std::string(raw, OpcUa_String_StrSize(&s)) : std::string();
}

TEST(UaResponseHeader, FillTakesHandleTimeAndResult)
{
    OpcUa_RequestHeader request;
    OpcUa_RequestHeader_Initialize(&request);
    request.RequestHandle = 4711;
    OpcUa_ResponseHeader response;
    OpcUa_ResponseHeader_Initialize(&response);
    UaStatusCode(0x80340000u).fillResponseHeader(&request, &response);
    EXPECT_EQ(response.RequestHandle, 4711u);
    EXPECT_EQ(response.ServiceResult, 0x80340000u);
    // Initialising leaves the timestamp at zero, so a nonzero high part shows that the fill wrote
    // a time.
    EXPECT_NE(response.Timestamp.dwHighDateTime, 0u);
    EXPECT_EQ(response.NoOfStringTable, 0);
    OpcUa_ResponseHeader_Clear(&response);
    OpcUa_RequestHeader_Clear(&request);
}

UaDiagnosticInfo* record(const char* symbolic, const char* text, OpcUa_StatusCode inner)
{
    UaStatus s;
    s.setDiagnosticInfo(UaString("urn:app"), UaString(symbolic), UaLocalizedText(UaString("en"), UaString(text)));
    s.setInnerStatus(UaStatus(inner));
    UaDiagnosticInfo* r = s.diagnosticInfo();
    // The local status gives up its reference on return. The extra one keeps the record alive and
    // belongs to the caller, who must release it.
    r->addRef();
    return r;
}

TEST(UaResponseHeader, TwoOperationsBuildOneStringTable)
{
    UaDiagnosticInfo* first = record("E1", "Failed", 0x80330000u);
    UaDiagnosticInfo* second = record("E2", "Failed", 0);
    UaPointerArray<UaDiagnosticInfo> list;
    list.create(2);
    list[0] = first;
    list[1] = second;

    OpcUa_ResponseHeader header;
    OpcUa_ResponseHeader_Initialize(&header);
    UaDiagnosticInfos infos;
    UaDiagnosticInfo::buildResponseDiagnostics(0x3E0, list, infos, &header);
    // The two records use eight strings, but repeats share an entry: the first adds urn:app, E1,
    // en and Failed as 0 to 3, and the second adds only E2 as 4.
    ASSERT_EQ(header.NoOfStringTable, 5);
    const char* expected[] = {"urn:app", "E1", "en", "Failed", "E2"};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(str(header.StringTable[i]), expected[i]);
    ASSERT_EQ(infos.length(), 2u);
    for (OpcUa_UInt32 i = 0; i < 2; ++i) {
        UaDiagnosticInfo* back = UaDiagnosticInfo::create(&infos[i], header.NoOfStringTable, header.StringTable);
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(std::string(back->symbolicId.toUtf8()), i == 0 ? "E1" : "E2");
        EXPECT_EQ(std::string(back->localizedText.toFullString().toUtf8()), "en|Failed");
        EXPECT_EQ(back->innerStatus.statusCode(), i == 0 ? 0x80330000u : 0u);
        back->release();
    }
    OpcUa_ResponseHeader_Clear(&header);

    // Without any record nothing reaches the header.
    list[0] = nullptr;
    list[1] = nullptr;
    OpcUa_ResponseHeader_Initialize(&header);
    UaDiagnosticInfo::buildResponseDiagnostics(0x3E0, list, infos, &header);
    EXPECT_EQ(header.NoOfStringTable, 0);
    EXPECT_EQ(header.StringTable, nullptr);
    // Null records still get an element each, so positions keep matching the operations although
    // the header stays untouched.
    EXPECT_EQ(infos.length(), 2u);
    OpcUa_ResponseHeader_Clear(&header);
    first->release();
    second->release();
}

} // namespace
