// Services, files and the stream buffer of the binary tag writer: the service header in both
// byte orders, header swapping, buffer switches, file writers that must match buffer writers
// byte for byte, the file reader, and the one file-stream writer over the component's buffer.
#include "CmpBinTagUtil.h"
#include "SysFile.h"
#include "rtstest/TempDir.h"
#include "BinTagTesting.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

namespace {

// Each writer test goes through the same order: init, an optional service header, nested tags with
// content, finish of the service, finish of the writer. It then compares the result with bytes
// worked out by hand or with a second writer's output. The helper at the top reads a whole file
// back, so tests call it only after the handle is closed. The stream tests also share one buffer
// inside the component: it exists between the init and exit hooks, one writer at a time holds it,
// and that writer's finish gives it up.
Bytes fileBytes(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The service of the worked example: parent 0x81 holding data tag 0x10 with "abc", padded.
void writeExample(BINTAGWRITER *w, RTS_UI32 extra = 0)
{
    // The assertions here return from this helper only, so after a failure the calling test still
    // runs on with a half-written service.
    ASSERT_EQ(BTagWriterStartService(w, 0, 0xCD55, 2, 41), (RTS_RESULT)ERR_OK);
    ASSERT_EQ(BTagWriterStartTag(w, 0x81, a40, 0), (RTS_RESULT)ERR_OK);
    ASSERT_EQ(BTagWriterStartTag(w, 0x10, a42, 0), (RTS_RESULT)ERR_OK);
    ASSERT_EQ(BTagWriterAppendString(w, "abc"), (RTS_RESULT)ERR_OK);
    // The extra bytes go in before the fill, so the fill still ends the content on a multiple of
    // 4. With 200 extra bytes the data tag holds 4 + 200 + 2 = 206 bytes, which no longer fits a
    // one-byte length.
    if (extra > 0) {
        ASSERT_EQ(BTagWriterAppendDummyBytes(w, 0x5A, extra), (RTS_RESULT)ERR_OK);
    }
    ASSERT_EQ(BTagWriterAppendFillBytes(w, 0, a40), (RTS_RESULT)ERR_OK);
    ASSERT_EQ(BTagWriterEndTag(w, 0x10), (RTS_RESULT)ERR_OK);
    ASSERT_EQ(BTagWriterEndTag(w, 0x81), (RTS_RESULT)ERR_OK);
}

// The parent's id takes two bytes (0x81 0x01), and its length 8 is stretched to 0x88 0x00 so that
// its content starts at offset 4. The data tag needs only 0x10 0x06 to put its content at offset
// 6, which is 2 mod 4. "abc" with its zero ends at 10 and two fill bytes bring the stream to 12.
const Bytes kExampleStream{0x81, 0x01, 0x88, 0x00, 0x10, 0x06, 0x61, 0x62, 0x63, 0x00, 0x00, 0x00};

// One byte order of the same service: the swap flag for the writer and the 20 header bytes it has
// to produce.
struct HeaderRow
{
    const char *name;
    RTS_BOOL swap;
    Bytes header;
};

class ServiceHeader : public ::testing::TestWithParam<HeaderRow>
{
};

TEST_P(ServiceHeader, TheWorkedExampleHasTheKnownHeaderAndStream)
{
    // The writer refuses a buffer that is not on a 4-byte boundary, so the test buffers that must
    // be accepted force the alignment.
    alignas(4) RTS_UI8 buf[64] = {};
    BINTAGWRITER w;
    ASSERT_EQ(BTagWriterInit2(&w, buf, sizeof buf, GetParam().swap), (RTS_RESULT)ERR_OK);
    writeExample(&w);
    RTS_UI8 *p = nullptr;
    RTS_UI32 n = 0;
    // The header can be compared only after this call, because the service length is not known
    // before the tags are closed. The answer covers header and stream, 20 + 12 = 32 bytes.
    ASSERT_EQ(BTagWriterFinishService(&w, &p, &n), (RTS_RESULT)ERR_OK);
    EXPECT_EQ(p, buf);
    EXPECT_EQ(n, 32u);
    EXPECT_EQ(Bytes(buf, buf + 20), GetParam().header);
    // Unlike the service finish, this one answers with the stream alone: the pointer lies behind
    // the header and the size is 12.
    ASSERT_EQ(BTagWriterFinish(&w, &p, &n), (RTS_RESULT)ERR_OK);
    EXPECT_EQ(Bytes(p, p + n), kExampleStream);

    // A receiver swaps the header into its own order and finds the stream behind it.
    HEADER_TAG_EXT h;
    std::memcpy(&h, buf, sizeof h);
    ASSERT_EQ(BTagSwapHeader(&h, GetParam().swap), (RTS_RESULT)ERR_OK);
    // The header length does not count the first two fields of 2 bytes each, so a 20-byte header
    // says 16.
    EXPECT_EQ(h.usHeaderLength, 16u);
    EXPECT_EQ(h.ulServiceLength, 12u);
    EXPECT_EQ(h.usService, 41u);
}

// Both rows hold the same values with each field's bytes reversed, for example 41 as 29 00 or 00
// 29. The row without swapping spells out little-endian bytes, so the table fits a little-endian
// host.
INSTANTIATE_TEST_SUITE_P(
    Orders, ServiceHeader,
    ::testing::Values(HeaderRow{"Host", 0, {0x55, 0xCD, 0x10, 0x00, 0x02, 0x00, 0x29, 0x00, 0x00, 0x00,
                                            0x00, 0x00, 0x0C, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}},
                      HeaderRow{"Swapped", 1, {0xCD, 0x55, 0x00, 0x10, 0x00, 0x02, 0x00, 0x29, 0x00, 0x00,
                                               0x00, 0x00, 0x00, 0x00, 0x00, 0x0C, 0x00, 0x00, 0x00, 0x00}}),
    [](const ::testing::TestParamInfo<HeaderRow> &i) { return std::string(i.param.name); });

// A raw header before and after one swap. Both sides are bytes, so the row also shows which fields
// must stay untouched.
struct SwapRow
{
    const char *name;
    Bytes before, after;
};

class SwapHeader : public ::testing::TestWithParam<SwapRow>
{
};

TEST_P(SwapHeader, TheCustomerFieldsFollowTheLength)
{
    HEADER_TAG_EXT h;
    // The copy below takes exactly the size of the struct, so a row of another length has to stop
    // the test first.
    ASSERT_EQ(GetParam().before.size(), sizeof h);
    std::memcpy(&h, GetParam().before.data(), sizeof h);
    ASSERT_EQ(BTagSwapHeader(&h, 1), (RTS_RESULT)ERR_OK);
    EXPECT_EQ(Bytes((RTS_UI8 *)&h, (RTS_UI8 *)&h + sizeof h), GetParam().after);
}

// The header length decides whether the last two 16-bit fields are swapped, and it must be
// understood in either order: 00 10 reads as 0x1000 here and still means 16, so 12 34 becomes 34
// 12. With 12 the fields up to the service length are swapped and the last four bytes are left
// alone.
INSTANTIATE_TEST_SUITE_P(
    Lengths, SwapHeader,
    ::testing::Values(
        // reads 0x1000 before swapping: it came in the other order and is 16 in ours
        SwapRow{"OtherOrder16", {0xCD, 0x55, 0x00, 0x10, 0, 2, 0, 41, 0, 0, 0, 1, 0, 0, 0, 12, 0x12, 0x34, 0x56, 0x78},
                {0x55, 0xCD, 0x10, 0x00, 2, 0, 41, 0, 1, 0, 0, 0, 12, 0, 0, 0, 0x34, 0x12, 0x78, 0x56}},
        // a 12-byte header has no customer fields: what follows stays
        SwapRow{"Length12", {0x55, 0xCD, 0x0C, 0x00, 2, 0, 41, 0, 1, 0, 0, 0, 12, 0, 0, 0, 0x12, 0x34, 0x56, 0x78},
                {0xCD, 0x55, 0x00, 0x0C, 0, 2, 0, 41, 0, 0, 0, 1, 0, 0, 0, 12, 0x12, 0x34, 0x56, 0x78}}),
    [](const ::testing::TestParamInfo<SwapRow> &i) { return std::string(i.param.name); });

TEST(Service, TheHeaderGoesAheadOfTheStreamOnce)
{
    alignas(4) RTS_UI8 buf[64] = {};
    BINTAGWRITER w;
    RTS_UI8 *p = nullptr;
    RTS_UI32 n = 7;
    ASSERT_EQ(BTagWriterInit(&w, buf, sizeof buf), (RTS_RESULT)ERR_OK);
    EXPECT_EQ(BTagWriterFinishService(&w, &p, &n), (RTS_RESULT)ERR_PARAMETER); // no header to finish
    ASSERT_EQ(BTagWriterStartTag(&w, 0x10, a40, 0), (RTS_RESULT)ERR_OK);
    EXPECT_EQ(BTagWriterStartService(&w, 0, 0xCD55, 2, 41), (RTS_RESULT)ERR_PARAMETER); // would overwrite the tag

    // A new init drops the open tag and everything written, which makes room for a header again.
    ASSERT_EQ(BTagWriterInit(&w, buf, sizeof buf), (RTS_RESULT)ERR_OK);
    ASSERT_EQ(BTagWriterStartService(&w, 0, 0xCD55, 2, 41), (RTS_RESULT)ERR_OK);
    // A second header would push the stream past the end of the buffer.
    EXPECT_EQ(BTagWriterStartService(&w, 0, 0xCD55, 2, 41), (RTS_RESULT)ERR_PARAMETER);
    // The stream start has moved by one header, not two, so the refused second call left the
    // writer unchanged.
    EXPECT_EQ(w.pBuffer, buf + 20);
}

TEST(Service, ASwitchedBufferTakesTheHeaderAlong)
{
    // A plain init already sets 20 bytes aside for a header, so 36 bytes leave 16 for the stream.
    alignas(4) RTS_UI8 small[36] = {}; // 16 bytes of stream
    alignas(4) RTS_UI8 big[128] = {};
    BINTAGWRITER w;
    RTS_UI8 *old = nullptr;
    ASSERT_EQ(BTagWriterInit(&w, small, sizeof small), (RTS_RESULT)ERR_OK);
    ASSERT_EQ(BTagWriterStartService(&w, 7, 0xCD55, 0x10002, 41), (RTS_RESULT)ERR_OK);
    ASSERT_EQ(BTagWriterStartTag(&w, 0x81, a40, 0), (RTS_RESULT)ERR_OK);
    ASSERT_EQ(BTagWriterStartTag(&w, 0x10, a42, 0), (RTS_RESULT)ERR_OK);

    // The three refusals come before the good switch on the same writer, so they also show that a
    // refused switch leaves it usable. 19 bytes cannot hold even the header, and 25 leave 5 for
    // the 6 stream bytes already written, 4 for the parent's start and 2 for the data tag's.
    EXPECT_EQ(BTagWriterSwitchBuffer(&w, big, 19, &old), (RTS_RESULT)ERR_PARAMETER);
    EXPECT_EQ(BTagWriterSwitchBuffer(&w, big, 20 + 5, &old), (RTS_RESULT)ERR_BTAG_BUFFER_OVERFLOW); // 6 written
    EXPECT_EQ(BTagWriterSwitchBuffer(&w, big + 1, sizeof big - 4, &old), (RTS_RESULT)ERR_BTAG_ALIGNMENT);
    ASSERT_EQ(BTagWriterSwitchBuffer(&w, big, sizeof big, &old), (RTS_RESULT)ERR_OK);
    // The caller gets its previous buffer back through the last argument; from here on the writer
    // works in the new one.
    EXPECT_EQ(old, small);

    ASSERT_EQ(BTagWriterAppendString(&w, "abc"), (RTS_RESULT)ERR_OK);
    Bytes more(40, 0x11);
    ASSERT_EQ(BTagWriterAppendBlob(&w, more.data(), 40), (RTS_RESULT)ERR_OK); // beyond the old buffer
    ASSERT_EQ(BTagWriterAppendFillBytes(&w, 0, a40), (RTS_RESULT)ERR_OK);
    ASSERT_EQ(BTagWriterEndTag(&w, 0x10), (RTS_RESULT)ERR_OK);
    ASSERT_EQ(BTagWriterEndTag(&w, 0x81), (RTS_RESULT)ERR_OK);
    RTS_UI8 *p = nullptr;
    RTS_UI32 n = 0;
    ASSERT_EQ(BTagWriterFinishService(&w, &p, &n), (RTS_RESULT)ERR_OK);
    EXPECT_EQ(p, big);
    // The data tag holds 4 + 40 + 2 = 46 bytes (0x2E) and the parent 2 + 46 = 48, written as 0xB0
    // 0x00. With the parent's own 4 bytes the stream is 52 long.
    EXPECT_EQ(n, 20u + 52u);
    // The service group 0x10002 is split: its low half 2 stands at offset 4 and its high half 1 in
    // the field at offset 16.
    EXPECT_EQ(Bytes(big, big + 20), (Bytes{0x55, 0xCD, 0x10, 0x00, 0x02, 0x00, 0x29, 0x00, 7, 0, 0, 0, 52, 0, 0, 0,
                                           0x01, 0x00, 0x00, 0x00}));
    EXPECT_EQ(Bytes(big + 20, big + 28), (Bytes{0x81, 0x01, 0xB0, 0x00, 0x10, 0x2E, 'a', 'b'}));
}

TEST(Append, StringsGuidsDummiesAndSingleTagsHaveTheirBytes)
{
    alignas(4) RTS_UI8 buf[128] = {};
    BINTAGWRITER w;
    ASSERT_EQ(BTagWriterInit(&w, buf, sizeof buf), (RTS_RESULT)ERR_OK);
    const RTS_WCHAR wide[] = {u'h', u'\u00e9', 0};
    RTS_GUID g = {0x04030201, 0x0605, 0x0807, {9, 10, 11, 12, 13, 14, 15, 16}};
    ASSERT_EQ(BTagWriterStartTag(&w, 0x01, a40, 0), (RTS_RESULT)ERR_OK);
    ASSERT_EQ(BTagWriterAppendWString(&w, wide), (RTS_RESULT)ERR_OK);
    ASSERT_EQ(BTagWriterAppendDummyBytes(&w, 0xEE, 2), (RTS_RESULT)ERR_OK);
    ASSERT_EQ(BTagWriterAppendGUID(&w, &g), (RTS_RESULT)ERR_OK);
    ASSERT_EQ(BTagWriterEndTag(&w, 0x01), (RTS_RESULT)ERR_OK);
    ASSERT_EQ(BTagWriteSingleTag(&w, 0x02, a42, 1, "xy", 2), (RTS_RESULT)ERR_OK);
    const RTS_UI8 *pieces[] = {(const RTS_UI8 *)"ab", (const RTS_UI8 *)"cd", (const RTS_UI8 *)"zz"};
    // A zero size ends the list of pieces, so "zz" is never written although a size follows for
    // it. The tag holds "ab" and "cd", 4 bytes.
    const RTS_UI32 sizes[] = {2, 2, 0, 2};
    EXPECT_EQ(BTagWriteSingleTag2(&w, 0x03, a40, pieces, sizes), (RTS_RESULT)ERR_OK);
    RTS_UI8 *p = nullptr;
    RTS_UI32 n = 0;
    ASSERT_EQ(BTagWriterFinish(&w, &p, &n), (RTS_RESULT)ERR_OK);
    // The first tag's 24 bytes are 6 for the wide string with its terminator, 2 dummies and 16 for
    // the GUID. The dummies bring the GUID to a multiple of 4.
    EXPECT_EQ(Bytes(p, p + n), (Bytes{0x01, 0x98, 0x80, 0x00, 'h', 0, 0xE9, 0, 0, 0, 0xEE, 0xEE,
                                      1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16,
                                      0x02, 0x02, 'x', 'y',
                                      0x03, 0x84, 0x80, 0x00, 'a', 'b', 'c', 'd'}));

    // Dummy bytes that do not fit leave the writer as it was, overflow flag included.
    ASSERT_EQ(BTagWriterInit(&w, buf, 20 + 8), (RTS_RESULT)ERR_OK);
    ASSERT_EQ(BTagWriterStartTag(&w, 0x01, a40, 0), (RTS_RESULT)ERR_OK);
    EXPECT_EQ(BTagWriterAppendDummyBytes(&w, 0xEE, 5), (RTS_RESULT)ERR_BTAG_BUFFER_OVERFLOW);
    EXPECT_EQ(w.ulPos, 4u);
    EXPECT_FALSE(w.bBufferOverflow);
    EXPECT_EQ(BTagWriterAppendDummyBytes(&w, 0xEE, 4), (RTS_RESULT)ERR_OK);
    // A single tag whose SingleTag2 pieces overflowed shows it at the finish.
    ASSERT_EQ(BTagWriterEndTag(&w, 0x01), (RTS_RESULT)ERR_OK);
    EXPECT_EQ(BTagWriteSingleTag2(&w, 0x03, a40, pieces, sizes), (RTS_RESULT)ERR_OK);
    EXPECT_EQ(BTagWriterFinish(&w, &p, &n), (RTS_RESULT)ERR_BTAG_BUFFER_OVERFLOW);
}

TEST(Append, ADataTagRemainderPastTheModulusIsRefused)
{
    alignas(4) RTS_UI8 buf[256] = {};
    BINTAGWRITER w;
    ASSERT_EQ(BTagWriterInit(&w, buf, sizeof buf), (RTS_RESULT)ERR_OK);
    // The length field would be wider than 8 bytes, past every bound the writer knows.
    EXPECT_EQ(BTagWriterStartTag(&w, 0x10, BTAG_ALIGNMENT{4, 100}, 0), (RTS_RESULT)ERR_BTAG_ALIGNMENT);
    EXPECT_EQ(w.ulPos, 0u);
    // The remainder is used as given, not reduced by the modulus: one id byte and a 6-byte length
    // field put the content at offset 7.
    EXPECT_EQ(BTagWriterStartTag(&w, 0x10, BTAG_ALIGNMENT{4, 7}, 0), (RTS_RESULT)ERR_OK); // 6-byte field
}

// The same service through a buffer writer and a file writer, with a length field that
// widens on the way: the file holds exactly the buffer's bytes, and the file reader reads it.
TEST(FileWriter, WritesWhatTheBufferWriterWrites)
{
    alignas(4) RTS_UI8 buf[512] = {};
    BINTAGWRITER w;
    ASSERT_EQ(BTagWriterInit(&w, buf, sizeof buf), (RTS_RESULT)ERR_OK);
    writeExample(&w, 200);
    RTS_UI8 *p = nullptr;
    RTS_UI32 n = 0;
    ASSERT_EQ(BTagWriterFinishService(&w, &p, &n), (RTS_RESULT)ERR_OK);
    // The bytes are copied out now because the same buffer and variables are used again below.
    Bytes expected(p, p + n);
    ASSERT_EQ(BTagWriterFinish(&w, &p, &n), (RTS_RESULT)ERR_OK);

    rtstest::TempDir dir;
    std::string path = dir.file("service.bin");
    ASSERT_EQ(BTagWriterFileInit2(&w, path.c_str()), (RTS_RESULT)ERR_OK);
    // Finishing the writer does not close the file, so the test keeps the handle to close it
    // before reading the file back.
    RTS_HANDLE h = w.hFile;
    writeExample(&w, 200);
    // Starts out non-null so that the check below proves the file writer sets it to null: it has
    // no memory block to hand out.
    RTS_UI8 *none = buf;
    ASSERT_EQ(BTagWriterFinishService(&w, &none, &n), (RTS_RESULT)ERR_OK);
    EXPECT_EQ(none, nullptr);
    // Raw appending hands out a pointer for the caller to fill in, which a writer that goes
    // straight to a file does not offer.
    EXPECT_EQ(BTagWriterAppendRaw(&w, &none, 4), (RTS_RESULT)ERR_NOTIMPLEMENTED);
    ASSERT_EQ(BTagWriterFinish(&w, &p, &n), (RTS_RESULT)ERR_OK);
    EXPECT_EQ(n, expected.size() - 20);
    ASSERT_EQ(SysFileClose(h), (RTS_RESULT)ERR_OK);
    EXPECT_EQ(fileBytes(path), expected);

    // The file reader, started behind the header, copies contents into its scratch buffer.
    RTS_RESULT r = ERR_FAILED;
    h = SysFileOpen(path.c_str(), AM_READ, &r);
    ASSERT_EQ(r, (RTS_RESULT)ERR_OK);
    ASSERT_EQ(SysFileSetPos(h, 20), (RTS_RESULT)ERR_OK);
    // The data tag's 206 bytes fit into 300 once. Reads do not reuse the space, so a second
    // request for the same content finds only 94 bytes left.
    RTS_UI8 scratch[300];
    BINTAGREADER rd;
    ASSERT_EQ(BTagReaderFileInit(&rd, scratch, sizeof scratch, h), (RTS_RESULT)ERR_OK);
    int et = -5;
    ASSERT_EQ(BTagReaderMoveNext(&rd, &et), (RTS_RESULT)ERR_OK);
    EXPECT_EQ(et, BTAG_ET_STARTTAG);
    ASSERT_EQ(BTagReaderMoveNext(&rd, &et), (RTS_RESULT)ERR_OK);
    char *s = nullptr;
    RTS_UI32 len = 0;
    ASSERT_EQ(BTagReaderGetString(&rd, &s, &len, 1), (RTS_RESULT)ERR_OK);
    EXPECT_STREQ(s, "abc");
    EXPECT_EQ(s, (char *)scratch);
    RTS_UI8 *c = nullptr;
    EXPECT_EQ(BTagReaderGetContent(&rd, &c, &len), (RTS_RESULT)ERR_FAILED); // scratch used up
    for (int want : {BTAG_ET_ENDTAG, BTAG_ET_ENDTAG, BTAG_ET_EOF}) {
        ASSERT_EQ(BTagReaderMoveNext(&rd, &et), (RTS_RESULT)ERR_OK);
        EXPECT_EQ(et, want);
    }
    SysFileClose(h);
}

// The component's stream buffer: entered and initialised like the component manager does.
class StreamWriter : public ::testing::Test
{
protected:
    // The component's entry function fills in the hook, and the stream buffer is available only
    // after that hook has handled CH_INIT.
    void SetUp() override
    {
        INIT_STRUCT init{};
        ASSERT_EQ(CmpBinTagUtil__Info.pfEntry(&init), 0);
        hook = init.pfHookFunction;
        ASSERT_EQ(hook(CH_INIT, 0, 0), (RTS_RESULT)ERR_OK);
    }
    void TearDown() override { hook(CH_EXIT, 0, 0); }
    RTS_HANDLE open(const std::string &path)
    {
        // A function that returns a value cannot use the fatal assertions, so a failed open is
        // only recorded and the handle is returned regardless.
        RTS_RESULT r = ERR_FAILED;
        RTS_HANDLE h = SysFileOpen(path.c_str(), AM_WRITE, &r);
        EXPECT_EQ(r, (RTS_RESULT)ERR_OK);
        return h;
    }
    static RTS_RESULT crc(const RTS_UI8 *p, RTS_UI32 n, void *param)
    {
        // The parameter is the address of the test's running checksum. Each block is folded into
        // it, so the blocks must arrive in file order, and the variable must outlive the writer.
        auto *c = static_cast<uLong *>(param);
        *c = crc32(*c, p, n);
        return ERR_OK;
    }
    PF_HOOK_FUNCTION hook = nullptr;
    rtstest::TempDir dir;
};

TEST_F(StreamWriter, GrowsPastItsBufferAndWritesTheServiceWithItsChecksum)
{
    RTS_HANDLE h = open(dir.file("stream.bin"));
    BINTAGWRITER w, other;
    uLong sum = crc32(0, nullptr, 0);
    ASSERT_EQ(BTagWriterFileStreamInit2(&w, h, crc, &sum), (RTS_RESULT)ERR_OK);
    EXPECT_EQ(BTagWriterFileStreamInit(&other, h), (RTS_RESULT)ERR_NOMEMORY); // one claimant

    ASSERT_EQ(BTagWriterStartService(&w, 1, 0xCD55, 2, 41), (RTS_RESULT)ERR_OK);
    ASSERT_EQ(BTagWriterStartTag(&w, 0x81, a40, 0), (RTS_RESULT)ERR_OK);
    ASSERT_EQ(BTagWriterStartTag(&w, 0x10, a40, 0), (RTS_RESULT)ERR_OK);
    // The pattern repeats every 256 bytes and 1000 is no multiple of that, so content shifted by a
    // few bytes would not compare equal.
    Bytes chunk(1000);
    for (size_t i = 0; i < chunk.size(); ++i)
        chunk[i] = static_cast<RTS_UI8>(i * 7);
    for (int i = 0; i < 150; ++i)
        ASSERT_EQ(BTagWriterAppendBlob(&w, chunk.data(), 1000), (RTS_RESULT)ERR_OK) << i;
    ASSERT_EQ(BTagWriterEndTag(&w, 0x10), (RTS_RESULT)ERR_OK);
    ASSERT_EQ(BTagWriterEndTag(&w, 0x81), (RTS_RESULT)ERR_OK);
    RTS_UI8 *p = nullptr;
    RTS_UI32 n = 0;
    ASSERT_EQ(BTagWriterFinishService(&w, &p, &n), (RTS_RESULT)ERR_OK);
    // Copied before the writer is finished, because the pointer leads into the component's buffer,
    // which the finish releases for others.
    Bytes service(p, p + n);
    EXPECT_GT(n, 150000u);
    EXPECT_EQ(w.ulPos, 0u); // ready for the next service
    ASSERT_EQ(BTagWriterFinish(&w, &p, &n), (RTS_RESULT)ERR_OK);
    ASSERT_EQ(SysFileClose(h), (RTS_RESULT)ERR_OK);

    Bytes file = fileBytes(dir.file("stream.bin"));
    EXPECT_EQ(file, service);
    // The callback must have seen everything that went to the file, the header included, once and
    // in order.
    EXPECT_EQ(sum, crc32(crc32(0, nullptr, 0), file.data(), static_cast<uInt>(file.size())));
    // The content reads back whole behind its widened length fields.
    BINTAGREADER rd;
    ASSERT_EQ(BTagReaderInit(&rd, file.data() + 20, static_cast<RTS_UI32>(file.size() - 20)), (RTS_RESULT)ERR_OK);
    RTS_UI32 top, tag, size;
    RTS_RESULT r;
    RTS_UI8 *c = BTagReaderGetFirstTag(&rd, &top, &tag, &size, &r);
    ASSERT_EQ(r, (RTS_RESULT)ERR_OK);
    EXPECT_EQ(size, 150000u);
    // The last of the 150 blocks is compared, which was written long after the first length fields
    // had been laid down.
    EXPECT_EQ(Bytes(c + 149000, c + 150000), chunk);

    // Released by the finish: the buffer (now a heap block) serves the next writer.
    h = open(dir.file("second.bin"));
    ASSERT_EQ(BTagWriterFileStreamInit(&other, h), (RTS_RESULT)ERR_OK);
    ASSERT_EQ(BTagWriteSingleTag(&other, 0x01, a40, 0, "abcd", 4), (RTS_RESULT)ERR_OK);
    ASSERT_EQ(BTagWriterFinish(&other, &p, &n), (RTS_RESULT)ERR_OK);
    SysFileClose(h);
    EXPECT_EQ(fileBytes(dir.file("second.bin")), (Bytes{0x01, 0x84, 0x80, 0x00, 'a', 'b', 'c', 'd'}));
}

TEST_F(StreamWriter, AFailedFinishGivesTheBufferUpOnce)
{
    RTS_HANDLE h = open(dir.file("stream.bin"));
    BINTAGWRITER w, second, third;
    ASSERT_EQ(BTagWriterFileStreamInit(&w, h), (RTS_RESULT)ERR_OK);
    ASSERT_EQ(BTagWriterStartTag(&w, 0x01, a40, 0), (RTS_RESULT)ERR_OK);
    RTS_UI8 *p;
    RTS_UI32 n = 3;
    // The open tag makes the finish fail, and the reported size is reset from 3 to 0. The claim on
    // the buffer is released all the same, or the next init would be refused.
    EXPECT_EQ(BTagWriterFinish(&w, &p, &n), (RTS_RESULT)ERR_BTAG_TAGS_OPEN);
    EXPECT_EQ(n, 0u);
    ASSERT_EQ(BTagWriterFileStreamInit(&second, h), (RTS_RESULT)ERR_OK);
    // The failed writer finishing again does not take the claim from the second.
    EXPECT_EQ(BTagWriterFinish(&w, &p, &n), (RTS_RESULT)ERR_BTAG_TAGS_OPEN);
    EXPECT_EQ(BTagWriterFileStreamInit(&third, h), (RTS_RESULT)ERR_NOMEMORY);
    ASSERT_EQ(BTagWriterFinish(&second, &p, &n), (RTS_RESULT)ERR_OK);
    SysFileClose(h);

    // Without the component's start there is no stream buffer.
    hook(CH_EXIT, 0, 0);
    EXPECT_EQ(BTagWriterFileStreamInit(&third, h), (RTS_RESULT)ERR_NOMEMORY);
}

} // namespace
