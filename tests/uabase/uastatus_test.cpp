/*
 * Pins down the mapping between status codes and names, HRESULTs and quality values, then the
 * sharing rules of the diagnostic record behind a status. The mapping tests are driven by tables
 * in which a row is an input with its exact result. The record tests compare pointers and
 * reference counts to show when copies share a record and when a write splits them. The last group
 * turns records into stack structures that hold string indexes, and reads such structures back
 * against their string table.
 */
#include <uabase/uadiagnosticinfo.h>
#include <uabase/uastatus.h>
#include <uabase/uastatuscode.h>

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

std::string str(const UaString& s)
{
    // No null check is needed, because toUtf8 yields an empty text for a null UaString. The byte
    // size is passed so that the copy does not depend on the terminator.
    return std::string(s.toUtf8(), static_cast<size_t>(s.size()));
}

// --- name table and text ---

TEST(UaStatusCodeNames, TableHoldsExactly252SortedNames)
{
    size_t count = 0;
    const UaStatusCodeName* table = UaStatusCode::nameTable(&count);
    ASSERT_EQ(count, 252u);
    std::set<std::string> names;
    for (size_t i = 0; i < count; ++i) {
        // Table entries leave the low 16 bits clear. Those bits carry extra information in a live
        // code and have to be masked off before a name is looked up.
        EXPECT_EQ(table[i].code & 0xFFFFu, 0u) << table[i].name;
        // The index is unsigned, so i - 1 would wrap at the first entry. The strict comparison
        // also rules out two names for one code.
        if (i > 0) {
            EXPECT_LT(table[i - 1].code, table[i].code) << table[i].name;
        }
        names.insert(table[i].name);
        EXPECT_EQ(str(UaStatusCode::toString(table[i].code)), table[i].name);
    }
    // The set drops repeats, so 252 remaining names prove that no name occurs twice.
    EXPECT_EQ(names.size(), 252u);
    // Spellings are part of the expected output, so these two entries must stay exactly as
    // written.
    EXPECT_EQ(names.count("BadSempahoreFileMissing"), 1u);
    EXPECT_EQ(names.count("StartOfStackStatusCodes"), 1u);
}

struct TextCase
{
    // Becomes part of the generated test name, so it must be unique within its table and use only
    // letters, digits and underscores. The other case tables follow the same rule.
    const char* name;
    OpcUa_StatusCode code;
    const char* text;
};

// The name is found from the upper half of the code, and nonzero low bits add the full code in
// brackets: 0x80AB0400 is looked up as 0x80AB0000 and gives "BadInvalidArgument (0x80ab0400)".
// Without a table entry the text is just the code in eight lower-case hex digits, with no severity
// word, as 0x12340000 shows.
const TextCase kText[] = {
    {"good", 0x00000000u, "Good"},
    {"uncertain", 0x40000000u, "Uncertain"},
    {"bad_with_info", 0x80000001u, "Bad (0x80000001)"},
    {"stack_code", 0xA0090000u, "BadFileNotFound"},
    {"unnamed", 0x80F00000u, "0x80f00000"},
    {"unnamed_plain", 0x12340000u, "0x12340000"},
    {"named", 0x80AB0000u, "BadInvalidArgument"},
    {"named_with_info", 0x80AB0400u, "BadInvalidArgument (0x80ab0400)"},
    {"good_with_info", 0x00000400u, "Good (0x00000400)"},
    {"typo_kept", 0x80520000u, "BadSempahoreFileMissing"},
    {"later_addition", 0x81140000u, "BadCertificatePolicyCheckFailed"},
};

class StatusText : public ::testing::TestWithParam<TextCase> {};

TEST_P(StatusText, ToString)
{
    EXPECT_EQ(str(UaStatusCode(GetParam().code).toString()), GetParam().text);
}
INSTANTIATE_TEST_SUITE_P(UaStatusCode, StatusText, ::testing::ValuesIn(kText),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(UaStatusCodeTest, Severity)
{
    EXPECT_TRUE(UaStatusCode(0x00A50000u).isGood());
    EXPECT_TRUE(UaStatusCode(0x40900000u).isUncertain());
    // Severity sits in the top two bits: 00 is good, 01 uncertain, 10 bad. Uncertain counts as not
    // good but also as not bad, so isNotGood and isBad cannot replace each other.
    EXPECT_TRUE(UaStatusCode(0x40900000u).isNotGood());
    EXPECT_FALSE(UaStatusCode(0x40900000u).isBad());
    EXPECT_TRUE(UaStatusCode(0x80000000u).isBad());
    // Comparison covers the whole code, so the same error with different low bits is a different
    // value.
    EXPECT_NE(UaStatusCode(0x80AB0000u), UaStatusCode(0x80AB0400u));
}

// --- COM maps ---

struct HResultCase
{
    const char* name;
    // Kept unsigned so that failure values can be written in plain hex. The test casts to the
    // signed HRESULT at the call.
    uint32_t hr;
    OpcUa_StatusCode code;
};

// Several HRESULTs may fold into one code: 0xC0040001, 0xC0040007 and 0xC004000A all give
// 0x80340000, so the original cannot be recovered. Values without a row of their own fall back on
// their sign: 0x80001234 is negative and becomes plain bad, 0x00000002 is positive and becomes
// plain uncertain. The smallest and largest values guard the ends of both ranges.
const HResultCase kHResult[] = {
    {"s_ok", 0x00000000u, 0},
    {"s_false", 0x00000001u, 0x40000000u},
    {"clamp", 0x0004000Eu, 0x00300000u},
    {"inuse", 0x0004000Fu, 0x40000000u},
    {"nodata", 0x40041002u, 0x00A50000u},
    {"hda_moredata", 0x40041003u, 0},
    {"hda_currentvalue", 0x40041006u, 0},
    {"hda_invalid_aggregate", 0x40041005u, 0x80AB0000u},
    {"inserted", 0x4004100Eu, 0x00A20000u},
    {"replaced", 0x4004100Fu, 0x00A30000u},
    {"notimpl", 0x80004001u, 0x80400000u},
    {"fail", 0x80004005u, 0x80000000u},
    {"rpc_timeout", 0x8001011Fu, 0x800A0000u},
    {"invalidarg", 0x80070057u, 0x80AB0000u},
    {"hda_invalidarg", 0x80041007u, 0x80AB0000u},
    {"outofmemory", 0x8007000Eu, 0x80030000u},
    {"invalidhandle", 0xC0040001u, 0x80340000u},
    {"unknownitemid", 0xC0040007u, 0x80340000u},
    {"unknownpath", 0xC004000Au, 0x80340000u},
    {"badtype", 0xC0040004u, 0x80740000u},
    {"hda_datatype", 0xC004100Au, 0x80740000u},
    {"badrights", 0xC0040006u, 0x801F0000u},
    {"invaliditemid", 0xC0040008u, 0x80330000u},
    {"range", 0xC004000Bu, 0x803C0000u},
    {"internal", 0xC0040010u, 0x80020000u},
    {"invalidpid", 0xC0040203u, 0x80350000u},
    {"hda_attr1", 0xC0041008u, 0x80350000u},
    {"hda_attr2", 0xC004100Cu, 0x80350000u},
    {"deadband1", 0xC0040400u, 0x808E0000u},
    {"deadband2", 0xC0040401u, 0x808E0000u},
    {"continuation", 0xC0040403u, 0x804A0000u},
    {"notsupported", 0xC0040406u, 0x803D0000u},
    {"hda_maxexceeded", 0xC0041001u, 0x80B90000u},
    {"hda_aggregate1", 0xC0041004u, 0x80D50000u},
    {"hda_aggregate2", 0xC0041009u, 0x80D50000u},
    {"hda_entryexists", 0xC004100Bu, 0x809F0000u},
    {"hda_noentry", 0xC004100Du, 0x80A00000u},
    {"other_negative", 0x80001234u, 0x80000000u},
    {"min_negative", 0x80000000u, 0x80000000u},
    {"other_positive", 0x00000002u, 0x40000000u},
    {"max_positive", 0x7FFFFFFFu, 0x40000000u},
};

class HResultMap : public ::testing::TestWithParam<HResultCase> {};

TEST_P(HResultMap, FromHResult)
{
    EXPECT_EQ(UaStatusCode::fromHResult(static_cast<HRESULT>(GetParam().hr)), GetParam().code);
    // A nonzero HRESULT decides alone. Quality 0xC0 would give 0, so a row such as 0x80004005
    // would fail if the quality took part.
    EXPECT_EQ(UaStatusCode::fromHResultAndQuality(static_cast<HRESULT>(GetParam().hr), 0xC0),
              GetParam().hr ? GetParam().code : 0u);
}
INSTANTIATE_TEST_SUITE_P(UaStatusCode, HResultMap, ::testing::ValuesIn(kHResult),
                         [](const auto& info) { return std::string(info.param.name); });

struct QualityCase
{
    const char* name;
    OpcUa_UInt32 quality;
    OpcUa_StatusCode code;
};

// Only the low byte counts: 0x1C0 is read as 0xC0. Its lowest two bits are limit bits and do not
// choose the code; a nonzero value n adds 0x400 + n * 0x100. So 0x57 is 0x54 with n = 3 and gives
// 0x40940000 + 0x700, and 0xC1 gives 0x500. A value unknown within its range takes the plain code
// of that range, as 0x7C does, and the unused range at 0x80 counts as bad.
const QualityCase kDaQuality[] = {
    {"bad", 0x00, 0x80000000u},          {"config", 0x04, 0x80890000u},       {"not_connected", 0x08, 0x808A0000u},
    {"device", 0x0C, 0x808B0000u},       {"sensor", 0x10, 0x808C0000u},       {"last_known", 0x14, 0x408F0000u},
    {"comm", 0x18, 0x80310000u},         {"out_of_service", 0x1C, 0x808D0000u}, {"waiting", 0x20, 0x80320000u},
    {"uncertain", 0x40, 0x40000000u},    {"last_usable", 0x44, 0x40900000u},  {"not_accurate", 0x50, 0x40930000u},
    {"eu_exceeded", 0x54, 0x40940000u},  {"sub_normal", 0x58, 0x40950000u},   {"good", 0xC0, 0},
    {"local_override", 0xD8, 0x00960000u}, {"good_low", 0xC1, 0x00000500u},  {"eu_exceeded_constant", 0x57, 0x40940700u},
    {"uncertain_other_high", 0x4A, 0x40000600u}, {"bad_other", 0x24, 0x80000000u}, {"uncertain_other", 0x7C, 0x40000000u},
    {"good_other", 0xFC, 0},             {"undefined_range", 0x80, 0x80000000u}, {"high_bits_ignored", 0x1C0, 0},
};

class DaQuality : public ::testing::TestWithParam<QualityCase> {};

TEST_P(DaQuality, FromDaQuality)
{
    EXPECT_EQ(UaStatusCode::fromDaQuality(GetParam().quality), GetParam().code);
    // With an HRESULT of 0 the quality decides, which is the other half of the rule checked in
    // FromHResult.
    EXPECT_EQ(UaStatusCode::fromHResultAndQuality(0, GetParam().quality), GetParam().code);
}
INSTANTIATE_TEST_SUITE_P(UaStatusCode, DaQuality, ::testing::ValuesIn(kDaQuality),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(UaStatusCodeTest, HdaQuality)
{
    EXPECT_EQ(UaStatusCode::fromHdaQuality(0xC0), 0u);
    // When several of these high bits are set, the lowest one wins: 0x00100000 beats 0x00200000,
    // which in turn beats 0x00400000. The order of the tests inside the function therefore
    // matters.
    EXPECT_EQ(UaStatusCode::fromHdaQuality(0x00100000u | 0x00200000u), 0x80D70000u);
    EXPECT_EQ(UaStatusCode::fromHdaQuality(0x00200000u | 0x00400000u), 0x809B0000u);
    EXPECT_EQ(UaStatusCode::fromHdaQuality(0x00400000u), 0x809D0000u);
    // None of the three deciding bits is set here, so the low byte 0x14 goes through the DA
    // mapping and gives the same code as the last_known row.
    EXPECT_EQ(UaStatusCode::fromHdaQuality(0x00010000u | 0x14), 0x408F0000u);
}

struct ToHResultCase
{
    const char* name;
    OpcUa_StatusCode code;
    // Chooses how a plain uncertain code is reported: as HRESULT 1 with good quality when false,
    // or as HRESULT 0 with quality 0x40 when true.
    bool uncertainAsQuality;
    uint32_t hr;
    OpcUa_UInt16 quality;
};

// A code goes out either through the quality with HRESULT 0, as 0x80890000 does with 0x04, or
// through the HRESULT with quality 0xC0. Uncertain codes with a quality of their own, such as
// 0x408F0000, use it even when the flag is false. An unlisted bad code is the exception that
// reports both: 0x80E00000 gives 0x80004005 and quality 0x00, while plain bad keeps 0xC0. The way
// back may lose detail: 0x803A0000 becomes 0xC0040006, which maps back to 0x801F0000.
const ToHResultCase kToHResult[] = {
    {"good", 0, false, 0, 0xC0},
    {"clamped", 0x00300000u, false, 0x0004000Eu, 0xC0},
    {"local_override", 0x00960000u, false, 0, 0xD8},
    {"inserted", 0x00A20000u, false, 0x4004100Eu, 0xC0},
    {"replaced", 0x00A30000u, false, 0x4004100Fu, 0xC0},
    {"no_data", 0x00A50000u, false, 0x40041002u, 0xC0},
    {"uncertain", 0x40000000u, false, 1, 0xC0},
    {"uncertain_as_quality", 0x40000000u, true, 0, 0x40},
    {"last_known", 0x408F0000u, false, 0, 0x14},
    {"last_usable", 0x40900000u, false, 0, 0x44},
    {"substitute", 0x40910000u, false, 0, 0x40},
    {"initial", 0x40920000u, false, 0, 0x40},
    {"not_accurate", 0x40930000u, false, 0, 0x50},
    {"eu_exceeded", 0x40940000u, false, 0, 0x54},
    {"sub_normal", 0x40950000u, false, 0, 0x58},
    {"bad", 0x80000000u, false, 0x80004005u, 0xC0},
    {"out_of_memory", 0x80030000u, false, 0x8007000Eu, 0xC0},
    {"timeout", 0x800A0000u, false, 0x8001011Fu, 0xC0},
    {"code_itself", 0x80120000u, false, 0x80120000u, 0xC0},
    {"code_itself_last", 0x801D0000u, false, 0x801D0000u, 0xC0},
    {"access_denied", 0x801F0000u, false, 0xC0040006u, 0xC0},
    {"not_readable", 0x803A0000u, false, 0xC0040006u, 0xC0},
    {"no_communication", 0x80310000u, false, 0, 0x18},
    {"node_id_invalid", 0x80330000u, false, 0xC0040008u, 0xC0},
    {"node_id_unknown", 0x80340000u, false, 0xC0040007u, 0xC0},
    {"out_of_range", 0x803C0000u, false, 0xC004000Bu, 0xC0},
    {"not_supported", 0x803D0000u, false, 0xC0040406u, 0xC0},
    {"not_implemented", 0x80400000u, false, 0x80004001u, 0xC0},
    {"continuation", 0x804A0000u, false, 0xC0040403u, 0xC0},
    {"type_mismatch", 0x80740000u, false, 0xC0040004u, 0xC0},
    {"config", 0x80890000u, false, 0, 0x04},
    {"not_connected", 0x808A0000u, false, 0, 0x08},
    {"device", 0x808B0000u, false, 0, 0x0C},
    {"sensor", 0x808C0000u, false, 0, 0x10},
    {"out_of_service", 0x808D0000u, false, 0, 0x1C},
    {"hda_no_data", 0x809B0000u, false, 0xC0240000u, 0xC0},
    {"hda_data_lost", 0x809D0000u, false, 0xC0440000u, 0xC0},
    {"entry_exists", 0x809F0000u, false, 0xC004100Bu, 0xC0},
    {"no_entry", 0x80A00000u, false, 0xC004100Du, 0xC0},
    {"invalid_argument", 0x80AB0000u, false, 0x80070057u, 0xC0},
    {"aggregate", 0x80D50000u, false, 0xC0041004u, 0xC0},
    {"bound", 0x80D70000u, false, 0xC0140000u, 0xC0},
    {"other_bad", 0x80E00000u, false, 0x80004005u, 0x00},
    {"other_uncertain", 0x40A40000u, false, 1, 0xC0},
    {"other_uncertain_quality", 0x40A40000u, true, 0, 0x40},
    {"other_good", 0x002D0000u, false, 0, 0xC0},
    {"info_bits_dropped", 0x80AB0500u, false, 0x80070057u, 0xC0},
};

class ToHResult : public ::testing::TestWithParam<ToHResultCase> {};

TEST_P(ToHResult, Both)
{
    // Neither start value occurs as an expected result, so an output that the call leaves
    // unwritten fails in every row.
    HRESULT hr = 12345;
    OpcUa_UInt16 quality = 1;
    // The low bits are dropped before the lookup, so 0x80AB0500 gives the same HRESULT as
    // 0x80AB0000. The codes 0x80120000 and 0x801D0000 are passed on unchanged as the HRESULT.
    UaStatusCode::toHResultAndQuality(GetParam().code, &hr, &quality, GetParam().uncertainAsQuality);
    EXPECT_EQ(static_cast<uint32_t>(hr), GetParam().hr);
    EXPECT_EQ(quality, GetParam().quality);
}
INSTANTIATE_TEST_SUITE_P(UaStatusCode, ToHResult, ::testing::ValuesIn(kToHResult),
                         [](const auto& info) { return std::string(info.param.name); });

// --- UaStatus and its shared record ---

TEST(UaStatusTest, CopiesFromPlainCodesShareNothing)
{
    UaStatus a(0x80AB0000u);
    UaStatus b(a);
    // A status made from a bare code has no record, so callers must check diagnosticInfo() for
    // null before using it.
    EXPECT_EQ(b.diagnosticInfo(), nullptr);
    // Adding a text forces a record into existence for b alone. The copy made earlier has nothing
    // to share and stays without one.
    b.setStatus(0x80340000u, UaString("missing"));
    EXPECT_NE(b.diagnosticInfo(), nullptr);
    EXPECT_EQ(a.diagnosticInfo(), nullptr);
    EXPECT_EQ(b.statusCode(), 0x80340000u);
    EXPECT_EQ(str(b.diagnosticInfo()->localizedText.text()), "missing");
}

TEST(UaStatusTest, SharedRecordIsNotChangedThroughAnotherCopy)
{
    UaStatus a;
    a.setAdditionalInfo(UaString("first"));
    UaStatus b(a);
    ASSERT_EQ(a.diagnosticInfo(), b.diagnosticInfo());
    EXPECT_EQ(a.diagnosticInfo()->refCount(), 2);
    // The record has two owners here, so the write first gives b a record of its own. Writing in
    // place would change the text seen through a as well.
    b.setAdditionalInfo(UaString("second"));
    EXPECT_NE(a.diagnosticInfo(), b.diagnosticInfo());
    EXPECT_EQ(str(a.diagnosticInfo()->additionalInfo), "first");
    EXPECT_EQ(str(b.diagnosticInfo()->additionalInfo), "second");
    EXPECT_EQ(a.diagnosticInfo()->refCount(), 1);
    // A sole owner changes its record in place.
    UaDiagnosticInfo* before = b.diagnosticInfo();
    // The numeric symbolic id is stored as decimal text, which is why 42 reads back as "42". The
    // unchanged pointer shows that no copy was made for a sole owner.
    b.setDiagnosticInfo(UaString("urn:x"), 42, UaLocalizedText(UaString("en"), UaString("t")));
    EXPECT_EQ(b.diagnosticInfo(), before);
    EXPECT_EQ(str(b.diagnosticInfo()->symbolicId), "42");
}

TEST(UaStatusTest, AssigningACodeDropsTheRecord)
{
    UaStatus a;
    a.setAdditionalInfo(UaString("x"));
    UaStatus keep(a);
    // Assigning a bare code releases only a's reference. The record lives on through keep, whose
    // count falls from 2 to 1.
    a = 0x80000000u;
    EXPECT_EQ(a.diagnosticInfo(), nullptr);
    EXPECT_EQ(keep.diagnosticInfo()->refCount(), 1);
    keep = UaStatusCode(0);
    EXPECT_EQ(keep.diagnosticInfo(), nullptr);
    UaStatus self;
    self.setAdditionalInfo(UaString("y"));
    const UaStatus& alias = self;
    // Self-assignment must not release the sole reference before taking it again, or the record
    // would be freed while still in use. The count has to end at 1.
    self = alias;
    EXPECT_EQ(self.diagnosticInfo()->refCount(), 1);
}

TEST(UaStatusTest, SetDiagnosticInfoTakesTheCallersReference)
{
    UaStatus a;
    a.setAdditionalInfo(UaString("x"));
    UaDiagnosticInfo* record = a.diagnosticInfo();
    UaStatus keep(a);
    EXPECT_EQ(record->refCount(), 2);
    // The call below takes over a reference instead of adding one, so the caller needs one to give
    // away. The count goes from 2 to 3 here and back to 2 when the old reference is dropped.
    record->addRef();
    a.setDiagnosticInfo(record);  // hands over the new reference, drops the old one
    EXPECT_EQ(record->refCount(), 2);
    // Null detaches the record and releases a's reference. The raw pointer stays valid for the
    // next check only because keep still owns the record.
    a.setDiagnosticInfo(nullptr);
    EXPECT_EQ(record->refCount(), 1);
}

TEST(UaStatusTest, InnerStatusSharesItsRecord)
{
    UaStatus inner(0x80340000u);
    inner.setAdditionalInfo(UaString("inner"));
    UaStatus outer(0x80000000u);
    outer.setInnerStatus(inner);
    EXPECT_EQ(outer.diagnosticInfo()->innerStatus.diagnosticInfo(), inner.diagnosticInfo());
    // The two owners are inner itself and the copy held in outer's record. Only the record is
    // shared; the status code is stored in each status.
    EXPECT_EQ(inner.diagnosticInfo()->refCount(), 2);
    // Setting a status as its own record's inner status keeps both alive.
    outer.setInnerStatus(outer.diagnosticInfo()->innerStatus);
    EXPECT_EQ(outer.diagnosticInfo()->innerStatus.statusCode(), 0x80340000u);
}

// --- records from received diagnostics, and the builders ---

OpcUa_DiagnosticInfo emptyInfo()
{
    OpcUa_DiagnosticInfo info;
    // The index fields must not start at 0, because 0 is a valid position in a string table and
    // would be read as a reference to its first entry.
    OpcUa_DiagnosticInfo_Initialize(&info);
    return info;
}

TEST(UaDiagnosticInfoCreate, NothingToHoldGivesNull)
{
    OpcUa_DiagnosticInfo info = emptyInfo();
    EXPECT_EQ(UaDiagnosticInfo::create(&info, 0, nullptr), nullptr);
    // An inner status code alone is enough to make a record; no string and no table is needed.
    info.InnerStatusCode = 0x80340000u;
    UaDiagnosticInfo* record = UaDiagnosticInfo::create(&info, 0, nullptr);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->innerStatus.statusCode(), 0x80340000u);
    record->release();
    // A length of 2 with a null table is refused outright, although the inner status code would
    // have been enough with an empty table.
    EXPECT_EQ(UaDiagnosticInfo::create(&info, 2, nullptr), nullptr);
}

TEST(UaDiagnosticInfoCreate, LocaleAloneIsIgnored)
{
    UaStringArray table;
    table.create(2);
    UaString("en").copyTo(&table[0]);
    UaString("text").copyTo(&table[1]);
    OpcUa_DiagnosticInfo info = emptyInfo();
    info.Locale = 0;
    // A text index outside the table counts as absent. What remains is a valid locale index, and a
    // locale without its text is not worth a record.
    info.LocalizedText = 5;  // out of the table
    EXPECT_EQ(UaDiagnosticInfo::create(&info, 2, table.rawData()), nullptr);
    info.LocalizedText = 1;
    UaDiagnosticInfo* record = UaDiagnosticInfo::create(&info, 2, table.rawData());
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(str(record->localizedText.toFullString()), "en|text");
    record->release();
    // The reverse case is accepted: a text without a locale gives a record, and the full string
    // then starts with the bare separator.
    info.Locale = -1;
    record = UaDiagnosticInfo::create(&info, 2, table.rawData());
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(str(record->localizedText.toFullString()), "|text");
    record->release();
}

UaDiagnosticInfo* makeRecord(const char* ns, const char* symbolic, const char* locale, const char* text,
                             const char* additional)
{
    UaStatus s;
    s.setDiagnosticInfo(UaString(ns), UaString(symbolic), UaLocalizedText(UaString(locale), UaString(text)));
    s.setAdditionalInfo(UaString(additional));
    UaDiagnosticInfo* record = s.diagnosticInfo();
    // The status is destroyed on return and drops its reference, so this one passes to the caller,
    // who has to release it.
    record->addRef();
    return record;
}

TEST(UaDiagnosticInfoBuild, TwoOperationsShareStringsInFirstUseOrder)
{
    UaDiagnosticInfo* first = makeRecord("urn:a", "Sym1", "en", "Failed", "more");
    UaDiagnosticInfo* second = makeRecord("urn:a", "Sym2", "en", "Failed", "");
    // The inner record repeats "Sym1" from the first operation and adds a namespace of its own.
    // Its text is left empty to show that empty strings take no table entry.
    UaStatus inner(0x80340000u);
    inner.setDiagnosticInfo(UaString("urn:b"), UaString("Sym1"), UaLocalizedText());
    second->innerStatus = inner;
    second->innerStatus = inner;  // assignment shares, it does not stack up

    UaPointerArray<UaDiagnosticInfo> list;
    list.create(3);
    list[0] = first;
    list[1] = nullptr;
    list[2] = second;

    UaDiagnosticInfos infos;
    bool present = false;
    // The counter and the map are passed in by reference so that numbering can go on across calls.
    // Starting both empty makes the first string index 0.
    OpcUa_Int32 counter = 0;
    UaDiagnosticInfo::StringIndexMap indexes;
    UaDiagnosticInfo::buildStackDiagnosticInfos(0x3E0, list, infos, present, counter, indexes);
    ASSERT_TRUE(present);
    ASSERT_EQ(infos.length(), 3u);
    // Strings in first-use order: urn:a, Sym1, en, Failed, Sym2, urn:b.
    EXPECT_EQ(counter, 6);
    EXPECT_EQ(infos[0].NamespaceUri, 0);
    EXPECT_EQ(infos[0].SymbolicId, 1);
    EXPECT_EQ(infos[0].Locale, 2);
    EXPECT_EQ(infos[0].LocalizedText, 3);
    EXPECT_STREQ(OpcUa_String_GetRawString(&infos[0].AdditionalInfo), "more");
    // A null record still takes its place in the output, with unset indexes, so element i always
    // belongs to operation i.
    EXPECT_EQ(infos[1].NamespaceUri, -1);
    EXPECT_EQ(infos[1].SymbolicId, -1);
    EXPECT_EQ(infos[1].LocalizedText, -1);
    // The namespace, locale and text reuse the first operation's entries 0, 2 and 3, and only
    // "Sym2" is new as 4. The nested record below then adds "urn:b" as 5 and goes back to entry 1
    // for "Sym1".
    EXPECT_EQ(infos[2].NamespaceUri, 0);
    EXPECT_EQ(infos[2].SymbolicId, 4);
    EXPECT_EQ(infos[2].Locale, 2);
    EXPECT_EQ(infos[2].LocalizedText, 3);
    EXPECT_EQ(infos[2].InnerStatusCode, 0x80340000u);
    ASSERT_NE(infos[2].InnerDiagnosticInfo, nullptr);
    EXPECT_EQ(infos[2].InnerDiagnosticInfo->NamespaceUri, 5);
    EXPECT_EQ(infos[2].InnerDiagnosticInfo->SymbolicId, 1);
    EXPECT_EQ(infos[2].InnerDiagnosticInfo->LocalizedText, -1);

    // One string table for the response, and each record read back.
    OpcUa_DiagnosticInfo* element = nullptr;
    OpcUa_Int32 noOfStrings = 0;
    OpcUa_String* strings = nullptr;
    UaDiagnosticInfo::buildStackDiagnosticInfo(0x3E0, second, &element, &noOfStrings, &strings);
    ASSERT_NE(element, nullptr);
    UaStringArray table;
    // The builder hands out the strings and the element as plain stack memory. Attaching both to
    // wrappers gives them an owner that frees them at the end of the test.
    table.attach(noOfStrings, strings);
    UaDiagnosticInfos single;
    single.attach(static_cast<OpcUa_UInt32>(1), element);
    UaDiagnosticInfo* back = UaDiagnosticInfo::create(&single[0], static_cast<OpcUa_Int32>(table.length()),
                                                      table.rawData());
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(str(back->namespaceUri), "urn:a");
    EXPECT_EQ(str(back->symbolicId), "Sym2");
    EXPECT_EQ(str(back->localizedText.toFullString()), "en|Failed");
    EXPECT_EQ(back->innerStatus.statusCode(), 0x80340000u);
    // The nested record must come back as well, which shows that create follows the inner element
    // with the same string table.
    ASSERT_NE(back->innerStatus.diagnosticInfo(), nullptr);
    EXPECT_EQ(str(back->innerStatus.diagnosticInfo()->namespaceUri), "urn:b");
    EXPECT_EQ(str(back->innerStatus.diagnosticInfo()->symbolicId), "Sym1");
    back->release();

    first->release();
    second->release();
}

TEST(UaDiagnosticInfoBuild, MaskBitsSelectFields)
{
    UaDiagnosticInfo* record = makeRecord("urn:a", "Sym", "", "text", "info");
    UaPointerArray<UaDiagnosticInfo> list;
    list.create(1);
    list[0] = record;
    UaDiagnosticInfos infos;
    bool present = false;
    OpcUa_Int32 counter = 0;
    UaDiagnosticInfo::StringIndexMap indexes;
    // The bit 0x40 alone selects the localized text. The namespace, symbolic id and additional
    // info are set in the record but left out, so the text gets index 0 and the counter stops at
    // 1. The locale is empty in this record and adds no entry.
    UaDiagnosticInfo::buildStackDiagnosticInfos(0x40, list, infos, present, counter, indexes);
    ASSERT_EQ(infos.length(), 1u);
    EXPECT_EQ(infos[0].NamespaceUri, -1);
    EXPECT_EQ(infos[0].Locale, -1);
    EXPECT_EQ(infos[0].LocalizedText, 0);
    EXPECT_TRUE(OpcUa_String_IsNull(&infos[0].AdditionalInfo));
    EXPECT_EQ(counter, 1);
    record->release();
}

TEST(UaDiagnosticInfosTest, CopyKeepsAnEmptyStringTable)
{
    UaDiagnosticInfos a;
    a.create(2);
    a[1].InnerStatusCode = 0x80000000u;
    // The array takes over this memory when it is attached, so it has to come from the stack's
    // allocator and is not freed here.
    OpcUa_String* strings = static_cast<OpcUa_String*>(OpcUa_Memory_Alloc(sizeof(OpcUa_String)));
    OpcUa_String_Initialize(strings);
    OpcUa_String_AttachCopy(strings, "s");
    a.attachStringTable(1, strings);
    UaDiagnosticInfos b(a);
    // Copying takes the elements but not the string table, and equality looks at the elements
    // only. That is why b equals a with table lengths of 0 and 1.
    EXPECT_EQ(b, a);
    EXPECT_EQ(b.stringTableLength(), 0);
    EXPECT_EQ(a.stringTableLength(), 1);
    EXPECT_STREQ(OpcUa_String_GetRawString(&a.stringTableEntry(0)), "s");
    b.resize(1);
    EXPECT_NE(b, a);
    b.resize(3);
    // Elements added by growing are initialised, so their indexes read as unset instead of
    // pointing at table entry 0.
    EXPECT_EQ(b[2].SymbolicId, -1);
    a.clear();
    // Clearing removes the elements only; the attached string table stays with the array.
    EXPECT_EQ(a.stringTableLength(), 1);
    b = a;
    EXPECT_EQ(b.length(), 0u);
}

} // namespace
