// The binary tag writer and reader: exact bytes of small streams, length fields widened by 4
// bytes, nesting and alignment limits, savepoints and the sticky overflow, and the two-level
// walk over well-formed and broken streams.
#include "CmpBinTagUtil.h"
#include "BinTagTesting.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// These tests build small streams in one aligned buffer and read hand-written ones back, checking
// bytes, positions and result codes after each step. The writer side opens tags, appends content,
// pads it and closes the tags innermost first. The reader side is covered in two ways: a walk that
// delivers data tags with the parent they belong to, and a stepper that reports each start and
// end. Most malformed input comes from tables, with the number of good elements before the
// failure. The writer fixture can be initialised again within a test, which discards all earlier
// state.
class Writer : public ::testing::Test
{
protected:
    // The size includes 20 bytes the writer sets aside for a service header, so the stream may use
    // 20 less than is passed in.
    void init(RTS_UI32 size)
    {
        ASSERT_EQ(BTagWriterInit(&w, buf, size), (RTS_RESULT)ERR_OK);
    }
    Bytes finish()
    {
        RTS_UI8 *p = nullptr;
        // A value no expected stream length matches, so a finish that leaves the size alone shows
        // up.
        RTS_UI32 n = 99;
        EXPECT_EQ(BTagWriterFinish(&w, &p, &n), (RTS_RESULT)ERR_OK);
        return p != nullptr ? Bytes(p, p + n) : Bytes();
    }
    alignas(4) RTS_UI8 buf[1024] = {};
    BINTAGWRITER w{};
};

TEST_F(Writer, AParentWithAStringTagHasTheKnownBytes)
{
    init(sizeof buf);
    ASSERT_EQ(BTagWriterStartTag(&w, 0x81, a40, 0), (RTS_RESULT)ERR_OK);
    ASSERT_EQ(BTagWriterStartTag(&w, 0x10, a42, 0), (RTS_RESULT)ERR_OK);
    // The size 4 takes the terminating zero along. The stream is then 10 bytes long, 4 + 2 + 4,
    // which is why the tag cannot end before two fill bytes are added.
    ASSERT_EQ(BTagWriterAppendBlob(&w, "abc", 4), (RTS_RESULT)ERR_OK);
    EXPECT_EQ(BTagWriterEndTag(&w, 0x10), (RTS_RESULT)ERR_BTAG_ALIGNMENT); // fill first
    ASSERT_EQ(BTagWriterAppendFillBytes(&w, 0, a40), (RTS_RESULT)ERR_OK);
    EXPECT_EQ(BTagWriterEndTag(&w, 0x81), (RTS_RESULT)ERR_PARAMETER); // not the innermost
    ASSERT_EQ(BTagWriterEndTag(&w, 0x10), (RTS_RESULT)ERR_OK);
    ASSERT_EQ(BTagWriterEndTag(&w, 0x81), (RTS_RESULT)ERR_OK);
    // The parent's length 8 is written as 0x88 0x00: the first byte's high bit announces another
    // byte, and the zero byte adds nothing but width, so the content starts at offset 4.
    EXPECT_EQ(finish(), (Bytes{0x81, 0x01, 0x88, 0x00, 0x10, 0x06, 0x61, 0x62, 0x63, 0x00, 0x00, 0x00}));
}

TEST_F(Writer, ALengthFieldWidensByFourBytesAndKeepsTheAlignment)
{
    init(sizeof buf);
    ASSERT_EQ(BTagWriterStartTag(&w, 0x81, a40, 0), (RTS_RESULT)ERR_OK);
    ASSERT_EQ(BTagWriterStartTag(&w, 0x10, a42, 0), (RTS_RESULT)ERR_OK);
    Bytes data(128, 0x5A);
    // 128 no longer fits the single length byte. One more byte would move the content from 6 to 7
    // and break its alignment, so the field grows by 4 and the content moves to 10.
    ASSERT_EQ(BTagWriterAppendBlob(&w, data.data(), 128), (RTS_RESULT)ERR_OK);
    EXPECT_EQ(Bytes(buf + 4, buf + 10), (Bytes{0x10, 0x80, 0x81, 0x80, 0x80, 0x00}));
    EXPECT_EQ(buf[10], 0x5A); // content at offset 6 of the tag: still 2 mod 4
    ASSERT_EQ(BTagWriterAppendFillBytes(&w, 0, a40), (RTS_RESULT)ERR_OK);
    // The lengths of open tags are kept current in the buffer on each append, not first at the end
    // tag: after two fill bytes the data tag already says 130.
    EXPECT_EQ(Bytes(buf + 5, buf + 10), (Bytes{0x82, 0x81, 0x80, 0x80, 0x00}));
    EXPECT_EQ(Bytes(buf + 2, buf + 4), (Bytes{0x88, 0x01})); // the parent holds 136
    ASSERT_EQ(BTagWriterEndTag(&w, 0x10), (RTS_RESULT)ERR_OK);
    ASSERT_EQ(BTagWriterEndTag(&w, 0x81), (RTS_RESULT)ERR_OK);
    EXPECT_EQ(finish().size(), 140u);
}

TEST_F(Writer, NestingAlignmentAndTagKindLimits)
{
    init(sizeof buf);
    // The same remainder 2 that data tags accept is refused for a parent, and a modulus of 8 is
    // refused for a data tag.
    EXPECT_EQ(BTagWriterStartTag(&w, 0x81, a42, 0), (RTS_RESULT)ERR_BTAG_ALIGNMENT);
    EXPECT_EQ(BTagWriterStartTag(&w, 0x10, BTAG_ALIGNMENT{8, 0}, 0), (RTS_RESULT)ERR_BTAG_ALIGNMENT);
    EXPECT_EQ(BTagWriterAppendBlob(&w, "x", 1), (RTS_RESULT)ERR_BTAG_NOT_DATA_TAG);
    EXPECT_EQ(BTagWriterEndTag(&w, 0x81), (RTS_RESULT)ERR_BTAG_NO_TAG);
    // Nine parents may be open at once; the tenth is refused and the nine stay open, as the finish
    // below shows.
    for (int i = 0; i < 9; i++)
        ASSERT_EQ(BTagWriterStartTag(&w, 0x81, a40, 0), (RTS_RESULT)ERR_OK);
    EXPECT_EQ(BTagWriterStartTag(&w, 0x81, a40, 0), (RTS_RESULT)ERR_BTAG_TOO_DEEP);
    // The innermost open tag is a parent, and content can only be appended to a data tag.
    EXPECT_EQ(BTagWriterAppendBlob(&w, "x", 1), (RTS_RESULT)ERR_BTAG_NOT_DATA_TAG);
    RTS_UI8 *p;
    RTS_UI32 n = 5;
    EXPECT_EQ(BTagWriterFinish(&w, &p, &n), (RTS_RESULT)ERR_BTAG_TAGS_OPEN);
    EXPECT_EQ(n, 0u);

    init(sizeof buf);
    ASSERT_EQ(BTagWriterStartTag(&w, 0x100, a40, 0), (RTS_RESULT)ERR_OK); // bit 7 clear: a data tag
    // The kind comes from bit 7 of the id alone, not from its size, so this tag holds content and
    // can have no children.
    EXPECT_EQ(BTagWriterStartTag(&w, 0x10, a40, 0), (RTS_RESULT)ERR_BTAG_IN_DATA_TAG);

    alignas(4) RTS_UI8 odd[64];
    EXPECT_EQ(BTagWriterInit(&w, odd + 1, 40), (RTS_RESULT)ERR_BTAG_ALIGNMENT);
    EXPECT_EQ(BTagWriterInit(&w, nullptr, 40), (RTS_RESULT)ERR_PARAMETER);
    EXPECT_EQ(BTagWriterInit(&w, odd, 0), (RTS_RESULT)ERR_PARAMETER);
}

TEST_F(Writer, OverflowIsStickyUntilASavepointBeforeItIsRestored)
{
    init(20 + 16); // 16 bytes of stream
    // The tag's start takes 4 of the 16 bytes, which leaves the 12 checked below.
    ASSERT_EQ(BTagWriterStartTag(&w, 0x10, a40, 0), (RTS_RESULT)ERR_OK);
    BINTAGSAVEPOINT sp;
    ASSERT_EQ(BTagWriterCreateSavepoint(&w, &sp), (RTS_RESULT)ERR_OK);
    EXPECT_EQ(BTagWriterGetAvailableBuffer(&w), 12u);
    RTS_UI8 *raw = nullptr;
    // The raw append moves the position to 12 at once and leaves the 8 bytes for the caller to
    // fill in.
    ASSERT_EQ(BTagWriterAppendRaw(&w, &raw, 8), (RTS_RESULT)ERR_OK);
    EXPECT_EQ(raw, buf + 4);
    // A remainder the modulus never leaves pads until the buffer is full, then undoes it.
    EXPECT_EQ(BTagWriterAppendFillBytes(&w, 0xEE, BTAG_ALIGNMENT{4, 5}), (RTS_RESULT)ERR_BTAG_BUFFER_OVERFLOW);
    EXPECT_EQ(w.ulPos, 12u);
    EXPECT_FALSE(w.bBufferOverflow);
    Bytes big(40, 1);
    EXPECT_EQ(BTagWriterAppendBlob(&w, big.data(), 40), (RTS_RESULT)ERR_BTAG_BUFFER_OVERFLOW);
    // A single byte would fit into the 4 that are left, but after an overflow each append fails,
    // so that a stream with a gap cannot be finished by mistake.
    EXPECT_EQ(BTagWriterAppendBlob(&w, big.data(), 1), (RTS_RESULT)ERR_BTAG_BUFFER_OVERFLOW);
    EXPECT_EQ(BTagWriterGetAvailableBuffer(&w), 0u);
    EXPECT_EQ(BTagWriterEndTag(&w, 0x10), (RTS_RESULT)ERR_BTAG_BUFFER_OVERFLOW);
    // The savepoint was taken at position 4, before the overflow. Going back clears the flag and
    // drops the 8 raw bytes, so the final length is 4 and not 12.
    ASSERT_EQ(BTagWriterRestoreSavepoint(&w, &sp), (RTS_RESULT)ERR_OK);
    EXPECT_FALSE(w.bBufferOverflow);
    ASSERT_EQ(BTagWriterAppendBlob(&w, "abcd", 4), (RTS_RESULT)ERR_OK);
    ASSERT_EQ(BTagWriterEndTag(&w, 0x10), (RTS_RESULT)ERR_OK);
    EXPECT_EQ(finish(), (Bytes{0x10, 0x84, 0x80, 0x00, 'a', 'b', 'c', 'd'}));

    init(sizeof buf);
    BINTAGSAVEPOINT ahead;
    ASSERT_EQ(BTagWriterStartTag(&w, 0x10, a40, 0), (RTS_RESULT)ERR_OK);
    ASSERT_EQ(BTagWriterCreateSavepoint(&w, &ahead), (RTS_RESULT)ERR_OK);
    init(sizeof buf);
    // The savepoint lies at position 4 while the writer has been reset to 0. Restoring may only go
    // back, never forward over bytes that were not written.
    EXPECT_EQ(BTagWriterRestoreSavepoint(&w, &ahead), (RTS_RESULT)ERR_PARAMETER);
}

TEST_F(Writer, ASavepointUndoesAWidenedLengthField)
{
    init(sizeof buf);
    ASSERT_EQ(BTagWriterStartTag(&w, 0x81, a40, 0), (RTS_RESULT)ERR_OK);
    ASSERT_EQ(BTagWriterStartTag(&w, 0x10, a40, 0), (RTS_RESULT)ERR_OK);
    ASSERT_EQ(BTagWriterAppendBlob(&w, "abcd", 4), (RTS_RESULT)ERR_OK);
    ASSERT_EQ(BTagWriterEndTag(&w, 0x10), (RTS_RESULT)ERR_OK);
    BINTAGSAVEPOINT sp;
    // At this point the parent holds 8 bytes and the tag 0x10 is already closed.
    ASSERT_EQ(BTagWriterCreateSavepoint(&w, &sp), (RTS_RESULT)ERR_OK);
    ASSERT_EQ(BTagWriterStartTag(&w, 0x11, a40, 0), (RTS_RESULT)ERR_OK);
    Bytes big(300, 7);
    ASSERT_EQ(BTagWriterAppendBlob(&w, big.data(), 300), (RTS_RESULT)ERR_OK);
    // The second tag had raised the parent's length from 8 to 312, that is from 0x88 0x00 to 0xB8
    // 0x02, so the old value has to be written back. The tag 0x11 must also leave the stack, or
    // ending 0x81 would be refused as not the innermost.
    ASSERT_EQ(BTagWriterRestoreSavepoint(&w, &sp), (RTS_RESULT)ERR_OK);
    ASSERT_EQ(BTagWriterEndTag(&w, 0x81), (RTS_RESULT)ERR_OK);
    EXPECT_EQ(finish(), (Bytes{0x81, 0x01, 0x88, 0x00, 0x10, 0x84, 0x80, 0x00, 'a', 'b', 'c', 'd'}));
}

// One delivered data tag. The top id is 0xFFFFFFFF when the tag has no parent.
struct Walked
{
    RTS_UI32 top, tag, size;
    Bytes content;
};

// Every data tag of the walk, and the result that ended it.
std::vector<Walked> walk(Bytes stream, RTS_RESULT *pEnd)
{
    // The reader keeps pointing into the stream, which is this function's own copy. That is why
    // the contents are copied into the result before returning.
    BINTAGREADER r;
    EXPECT_EQ(BTagReaderInit(&r, stream.data(), (RTS_UI32)stream.size()), (RTS_RESULT)ERR_OK);
    std::vector<Walked> out;
    RTS_UI32 top = 0, tag = 0, size = 0;
    RTS_RESULT res;
    RTS_UI8 *p = BTagReaderGetFirstTag(&r, &top, &tag, &size, &res);
    while (res == ERR_OK) {
        out.push_back({top, tag, size, Bytes(p, p + size)});
        p = BTagReaderGetNextTag(&r, &top, &tag, &size, &res);
    }
    *pEnd = res;
    return out;
}

TEST(Reader, WalksTopLevelDataTagsAndTheChildrenOfParents)
{
    RTS_RESULT end;
    // 01:[aa bb] 81{ 02:[cc] 03:[] } 04:[dd]; id 0x81 takes two bytes
    auto tags = walk({0x01, 0x02, 0xAA, 0xBB, 0x81, 0x01, 0x05, 0x02, 0x01, 0xCC, 0x03, 0x00, 0x04, 0x01, 0xDD}, &end);
    // This code marks a regular end of the stream; a broken one ends with ERR_FAILED instead.
    EXPECT_EQ(end, (RTS_RESULT)ERR_NO_OBJECT);
    ASSERT_EQ(tags.size(), 4u);
    EXPECT_EQ(tags[0].top, 0xFFFFFFFFu);
    EXPECT_EQ(tags[0].content, (Bytes{0xAA, 0xBB}));
    EXPECT_EQ(tags[1].top, 0x81u);
    EXPECT_EQ(tags[1].tag, 2u);
    EXPECT_EQ(tags[2].top, 0x81u);
    // An empty data tag is delivered like any other, with size 0, and does not end the walk.
    EXPECT_EQ(tags[2].size, 0u);
    EXPECT_EQ(tags[3].top, 0xFFFFFFFFu);
    EXPECT_EQ(tags[3].content, (Bytes{0xDD}));

    // Stretched encodings read as their value.
    tags = walk({0x85, 0x80, 0x00, 0x80, 0x80, 0x00}, &end); // id 5 in 2 bytes, length 0 in 3
    ASSERT_EQ(tags.size(), 1u);
    EXPECT_EQ(tags[0].tag, 5u);
    EXPECT_TRUE(walk({}, &end).empty());
    EXPECT_EQ(end, (RTS_RESULT)ERR_NO_OBJECT);
}

// A broken stream, together with how far the walk may get in it.
struct BrokenRow
{
    const char *name;
    Bytes stream;
    size_t good;      // data tags delivered before the failure
    RTS_RESULT end;   // what the walk ended with
};

class ReaderBroken : public ::testing::TestWithParam<BrokenRow>
{
};

TEST_P(ReaderBroken, StopsWithoutReadingPastItsBounds)
{
    RTS_RESULT end;
    auto tags = walk(GetParam().stream, &end);
    EXPECT_EQ(tags.size(), GetParam().good);
    EXPECT_EQ(end, GetParam().end);
}

// A child is checked against its parent's end: a parent of 3 bytes cannot hold a tag that claims
// 5. The length of five bytes fails because four groups of 7 bits leave room for 4 more, and 0x1F
// has 5. A parent inside a parent is well formed but still refused, since this walk knows two
// levels only.
INSTANTIATE_TEST_SUITE_P(
    Rows, ReaderBroken,
    ::testing::Values(BrokenRow{"EndsInsideAHeader", {0x01, 0x80}, 0, ERR_FAILED},
                      BrokenRow{"ContentPastTheBuffer", {0x01, 0x05, 0xAA}, 0, ERR_FAILED},
                      BrokenRow{"ChildPastItsParent", {0x81, 0x01, 0x03, 0x01, 0x05, 0xAA}, 0, ERR_FAILED},
                      BrokenRow{"LengthOver32Bits", {0x01, 0xFF, 0xFF, 0xFF, 0xFF, 0x1F}, 0, ERR_FAILED},
                      BrokenRow{"EmptyParent", {0x81, 0x01, 0x00}, 0, ERR_FAILED},
                      BrokenRow{"ParentInParent", {0x81, 0x01, 0x05, 0x82, 0x01, 0x02, 0x01, 0x00}, 0, ERR_FAILED},
                      BrokenRow{"BrokenAfterAGoodTag", {0x01, 0x00, 0x02, 0x09}, 1, ERR_FAILED}),
    [](const ::testing::TestParamInfo<BrokenRow> &i) { return std::string(i.param.name); });

// Stepping through the worked example's stream element by element.
TEST(Reader, StepsThroughStartAndEndTagsToTheEnd)
{
    Bytes s{0x81, 0x01, 0x88, 0x00, 0x10, 0x06, 0x61, 0x62, 0x63, 0x00, 0x00, 0x00};
    BINTAGREADER r;
    ASSERT_EQ(BTagReaderInit(&r, s.data(), (RTS_UI32)s.size()), (RTS_RESULT)ERR_OK);
    RTS_UI32 v = 0;
    // Before the first move the reader stands on no tag, so there is no id to ask for.
    EXPECT_EQ(BTagReaderGetTagId(&r, &v), (RTS_RESULT)ERR_BTAG_NO_TAG);
    int et = -5;
    // Peeking leaves the reader where it is, so the move below still reports the same start tag.
    EXPECT_EQ(BTagReaderPeekNext(&r), BTAG_ET_STARTTAG);
    ASSERT_EQ(BTagReaderMoveNext(&r, &et), (RTS_RESULT)ERR_OK);
    EXPECT_EQ(et, BTAG_ET_STARTTAG);
    ASSERT_EQ(BTagReaderGetTagId(&r, &v), (RTS_RESULT)ERR_OK);
    EXPECT_EQ(v, 0x81u);
    ASSERT_EQ(BTagReaderGetTagLen(&r, &v), (RTS_RESULT)ERR_OK);
    EXPECT_EQ(v, 8u);
    RTS_UI8 *c = nullptr;
    RTS_UI32 n = 0;
    EXPECT_EQ(BTagReaderGetContent(&r, &c, &n), (RTS_RESULT)ERR_BTAG_NOT_DATA_TAG);
    ASSERT_EQ(BTagReaderGetComplexContent(&r, &c, &n), (RTS_RESULT)ERR_OK);
    // The content is not copied: the pointer leads into the stream itself, behind the parent's 4
    // bytes of id and length.
    EXPECT_EQ(c, s.data() + 4);
    EXPECT_EQ(n, 8u);

    BINTAGREADERSAVEPOINT sp;
    ASSERT_EQ(BTagReaderCreateSavepoint(&r, &sp), (RTS_RESULT)ERR_OK);
    ASSERT_EQ(BTagReaderMoveNext(&r, &et), (RTS_RESULT)ERR_OK);
    EXPECT_EQ(et, BTAG_ET_STARTTAG);
    RTS_BOOL data = 0;
    ASSERT_EQ(BTagReaderIsDataTag(&r, &data), (RTS_RESULT)ERR_OK);
    EXPECT_TRUE(data);
    // A data tag's content is not searched for tags, so its own end comes next.
    EXPECT_EQ(BTagReaderPeekNext(&r), BTAG_ET_ENDTAG);
    char *str = nullptr;
    ASSERT_EQ(BTagReaderGetString(&r, &str, &n, 1), (RTS_RESULT)ERR_OK);
    EXPECT_EQ(str, (char *)s.data() + 6);
    EXPECT_STREQ(str, "abc");
    // The size counts "abc" and its zero, not the two fill bytes that belong to the 6-byte
    // content.
    EXPECT_EQ(n, 4u);
    // Back to the savepoint and forward again; a savepoint ahead of the reader is refused.
    BINTAGREADERSAVEPOINT ahead;
    ASSERT_EQ(BTagReaderCreateSavepoint(&r, &ahead), (RTS_RESULT)ERR_OK);
    // Restoring goes back to the parent's start, so the savepoint taken on the data tag now lies
    // ahead. The move after it has to reach the data tag again.
    ASSERT_EQ(BTagReaderRestoreSavepoint(&r, &sp), (RTS_RESULT)ERR_OK);
    EXPECT_EQ(BTagReaderRestoreSavepoint(&r, &ahead), (RTS_RESULT)ERR_PARAMETER);
    ASSERT_EQ(BTagReaderMoveNext(&r, &et), (RTS_RESULT)ERR_OK);
    ASSERT_EQ(BTagReaderSkipContent(&r), (RTS_RESULT)ERR_OK);
    // The end may be asked for repeatedly and gives the same answer each time.
    for (int want : {BTAG_ET_ENDTAG, BTAG_ET_ENDTAG, BTAG_ET_EOF, BTAG_ET_EOF}) {
        ASSERT_EQ(BTagReaderMoveNext(&r, &et), (RTS_RESULT)ERR_OK);
        EXPECT_EQ(et, want);
    }
    EXPECT_EQ(BTagReaderSkipContent(&r), (RTS_RESULT)ERR_BTAG_NO_TAG);
}

struct StepRow
{
    const char *name;
    Bytes stream;
    int good;           // elements read before the refused one
    RTS_RESULT result;  // of the refused step
};

class ReaderStep : public ::testing::TestWithParam<StepRow>
{
};

TEST_P(ReaderStep, RefusesInPlace)
{
    Bytes s = GetParam().stream;
    BINTAGREADER r;
    ASSERT_EQ(BTagReaderInit(&r, s.data(), (RTS_UI32)s.size()), (RTS_RESULT)ERR_OK);
    int et = -5;
    for (int i = 0; i < GetParam().good; ++i) {
        ASSERT_EQ(BTagReaderMoveNext(&r, &et), (RTS_RESULT)ERR_OK) << i;
        ASSERT_NE(et, BTAG_ET_INVALID);
    }
    // Position and depth are noted before the refused step, since a failed move must leave both as
    // they were and may only set the element type to invalid.
    RTS_UI32 pos = r.ulPos;
    int depth = r.nStackPos;
    EXPECT_EQ(BTagReaderMoveNext(&r, &et), GetParam().result);
    EXPECT_EQ(et, BTAG_ET_INVALID);
    EXPECT_EQ(r.ulPos, pos);
    EXPECT_EQ(r.nStackPos, depth);
}

Bytes nested(int levels)
{
    // Parent 0x81 tags inside each other, each with a 1-byte length, around one empty data tag.
    Bytes s{0x01, 0x00};
    // Each level adds 3 bytes, so ten levels make 2 + 3 * 10 = 32. The one-byte length holds only
    // below 128, which limits how many levels can be asked for.
    for (int i = 0; i < levels; ++i) {
        Bytes outer{0x81, 0x01, static_cast<RTS_UI8>(s.size())};
        outer.insert(outer.end(), s.begin(), s.end());
        s = outer;
    }
    return s;
}

// A tag past the end of the stream and one past its parent give different results, and the
// parent's bound wins when both are broken, as with a child of 5 bytes in a parent of 3. Ten
// parents around a data tag make eleven levels, of which ten are read. In a sixth length byte any
// value bit is too many, as 32 bits are used up in the fifth.
INSTANTIATE_TEST_SUITE_P(
    Rows, ReaderStep,
    ::testing::Values(StepRow{"EndsInATagHeader", {0x01}, 0, ERR_BTAG_BUFFER_OVERFLOW},
                      StepRow{"ContentPastTheStream", {0x01, 0x05, 0xAA}, 0, ERR_BTAG_BUFFER_OVERFLOW},
                      StepRow{"ChildPastItsParent", {0x81, 0x01, 0x03, 0x01, 0x05, 0xAA}, 1, ERR_BTAG_TAG_OVERRUN},
                      StepRow{"ChildHeaderPastItsParent", {0x81, 0x01, 0x01, 0x01, 0x00}, 1, ERR_BTAG_TAG_OVERRUN},
                      StepRow{"EleventhLevel", nested(10), 10, ERR_BTAG_TOO_DEEP},
                      StepRow{"FifthByteOver4Bits", {0x01, 0xFF, 0xFF, 0xFF, 0xFF, 0x1F}, 0, ERR_TIME_OUT_OF_RANGE},
                      StepRow{"SixthByteWithBits", {0x01, 0x80, 0x80, 0x80, 0x80, 0x80, 0x01}, 0, ERR_TIME_OUT_OF_RANGE}),
    [](const ::testing::TestParamInfo<StepRow> &i) { return std::string(i.param.name); });

TEST(Reader, TenLevelsAndStretchedNumbersAreRead)
{
    Bytes s = nested(9);
    BINTAGREADER r;
    ASSERT_EQ(BTagReaderInit(&r, s.data(), (RTS_UI32)s.size()), (RTS_RESULT)ERR_OK);
    int et;
    for (int i = 0; i < 10; ++i) {
        ASSERT_EQ(BTagReaderMoveNext(&r, &et), (RTS_RESULT)ERR_OK);
        ASSERT_EQ(et, BTAG_ET_STARTTAG);
    }
    // Nine parents and the data tag are open; the stack position counts from zero, so ten levels
    // end at 9.
    EXPECT_EQ(r.nStackPos, 9);

    // The second length is a zero spread over five bytes. Extra bytes without value bits are
    // accepted, unlike the oversized numbers in the table above.
    Bytes z{0x01, 0x80, 0x80, 0x00, 0x02, 0x80, 0x80, 0x80, 0x80, 0x00};
    ASSERT_EQ(BTagReaderInit(&r, z.data(), (RTS_UI32)z.size()), (RTS_RESULT)ERR_OK);
    RTS_UI32 len = 9;
    ASSERT_EQ(BTagReaderMoveNext(&r, &et), (RTS_RESULT)ERR_OK);
    ASSERT_EQ(BTagReaderGetTagLen(&r, &len), (RTS_RESULT)ERR_OK);
    EXPECT_EQ(len, 0u);
    // This move reaches the first tag's end, the next one the start of the second tag.
    ASSERT_EQ(BTagReaderMoveNext(&r, &et), (RTS_RESULT)ERR_OK);
    ASSERT_EQ(BTagReaderMoveNext(&r, &et), (RTS_RESULT)ERR_OK);
    EXPECT_EQ(et, BTAG_ET_STARTTAG);
    ASSERT_EQ(BTagReaderGetTagId(&r, &len), (RTS_RESULT)ERR_OK);
    EXPECT_EQ(len, 2u);
}

struct StringRow
{
    const char *name;
    Bytes content;
    RTS_BOOL addEnd;
    Bytes string;       // what the answer points at, through its size
    RTS_RESULT result;
};

class ReaderString : public ::testing::TestWithParam<StringRow>
{
};

TEST_P(ReaderString, EndsAtTheFirstZeroOrCutsTheLastCharacter)
{
    const StringRow &row = GetParam();
    // The length is written as a single byte, so a row's content must stay below 128 bytes.
    Bytes s{0x01, static_cast<RTS_UI8>(row.content.size())};
    s.insert(s.end(), row.content.begin(), row.content.end());
    BINTAGREADER r;
    ASSERT_EQ(BTagReaderInit(&r, s.data(), (RTS_UI32)s.size()), (RTS_RESULT)ERR_OK);
    int et;
    ASSERT_EQ(BTagReaderMoveNext(&r, &et), (RTS_RESULT)ERR_OK);
    char *str = nullptr;
    RTS_UI32 n = 99;
    EXPECT_EQ(BTagReaderGetString(&r, &str, &n, row.addEnd), row.result);
    ASSERT_NE(str, nullptr);
    EXPECT_EQ(Bytes(str, str + n), row.string);
    // With empty content there is no byte in the stream to hold the added zero, so the test asks
    // only for a non-null pointer.
    if (!row.content.empty()) {
        EXPECT_EQ(str, (char *)s.data() + 2);
    }
}

// When an end is asked for and the content has none, the last character is overwritten with the
// zero: 'a', 'b' becomes 'a', 0 with ERR_BUFFERSIZE, and the string is still delivered. The
// pointer leads into the stream, so this changes the caller's bytes in place.
INSTANTIATE_TEST_SUITE_P(
    Rows, ReaderString,
    ::testing::Values(StringRow{"Terminated", {'a', 'b', 'c', 0, 0, 0}, 1, {'a', 'b', 'c', 0}, ERR_OK},
                      StringRow{"UnterminatedCut", {'a', 'b'}, 1, {'a', 0}, ERR_BUFFERSIZE},
                      StringRow{"UnterminatedAsItIs", {'a', 'b'}, 0, {'a', 'b'}, ERR_OK},
                      StringRow{"EmptyTerminated", {}, 1, {0}, ERR_OK},
                      StringRow{"EmptyBare", {}, 0, {}, ERR_OK}),
    [](const ::testing::TestParamInfo<StringRow> &i) { return std::string(i.param.name); });

TEST(Reader, MissingPointersAreRefused)
{
    BINTAGREADER r;
    Bytes s{0x01, 0x00};
    ASSERT_EQ(BTagReaderInit(&r, s.data(), 2), (RTS_RESULT)ERR_OK);
    RTS_UI32 tag;
    RTS_RESULT res;
    // The refusal has to arrive twice, as a null pointer and through the result argument, because
    // callers loop on the result.
    EXPECT_EQ(BTagReaderGetFirstTag(&r, nullptr, &tag, nullptr, &res), nullptr);
    EXPECT_EQ(res, (RTS_RESULT)ERR_PARAMETER);
}

} // namespace
