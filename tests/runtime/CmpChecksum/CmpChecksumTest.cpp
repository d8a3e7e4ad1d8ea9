// CRC-16 (augmented CCITT) and CRC-32 (ISO-HDLC); zlib's crc32 is the oracle on random data.
#include "CmpChecksum.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

RTS_UI16 crc16(const std::string &s)
{
    return CRC16Finish(CRC16Update(CRC16Init(), s.data(), s.size()));
}

RTS_UI32 crc32Standard(const std::string &s)
{
    return CRC32Finish2(CRC32Update2(CRC32Init(), s.data(), s.size()));
}

struct CrcCase
{
    const char *name;
    const char *text;
    RTS_UI16 crc16;
    RTS_UI32 crc32;
};

const CrcCase kCrc[] = {
    {"check", "123456789", 0xE5CC, 0xCBF43926},
    {"abc", "abc", 0x8CDA, 0x352441C2},
    {"empty", "", 0x1D0F, 0x00000000},
};

class Crc : public ::testing::TestWithParam<CrcCase>
{
};

TEST_P(Crc, KnownValues)
{
    const CrcCase &c = GetParam();
    EXPECT_EQ(crc16(c.text), c.crc16);
    EXPECT_EQ(crc32Standard(c.text), c.crc32);
    // one CRC32Update over all the data is the standard CRC as well
    EXPECT_EQ(CRC32Finish(CRC32Update(CRC32Init(), c.text, std::strlen(c.text))), c.crc32);
}

INSTANTIATE_TEST_SUITE_P(Checksum, Crc, ::testing::ValuesIn(kCrc),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(Crc16, MessageFollowedByItsCrcGivesZero)
{
    std::string msg = "123456789";
    RTS_UI16 crc = crc16(msg);
    msg.push_back(static_cast<char>(crc >> 8));
    msg.push_back(static_cast<char>(crc & 0xFF));
    EXPECT_EQ(CRC16Update(CRC16Init(), msg.data(), msg.size()), 0);
    EXPECT_EQ(crc16(msg), 0);
}

TEST(Crc16, HighBytesAreUnsigned)
{
    const unsigned char hi[] = {0x80, 0xFF};
    const unsigned char lo[] = {0x7F};
    // table entry 0x80 and the shifted byte must not sign-extend into the register
    EXPECT_EQ(CRC16Update(0, hi, 1), 0x0080);
    EXPECT_NE(CRC16Update(CRC16Init(), hi, 2), CRC16Update(CRC16Init(), lo, 1));
}

TEST(Crc32, Update2FeedsPiecesUpdateDoesNot)
{
    RTS_UI32 r = CRC32Update2(CRC32Init(), "1234", 4);
    r = CRC32Update2(r, "56789", 5);
    EXPECT_EQ(CRC32Finish2(r), 0xCBF43926u);

    RTS_UI32 c = CRC32Update(CRC32Init(), "1234", 4);
    c = CRC32Update(c, "56789", 5);
    EXPECT_NE(CRC32Finish(c), 0xCBF43926u);
    // the chaining continues from the complemented value: exactly this
    EXPECT_EQ(CRC32Finish(c), ~CRC32Update2(~CRC32Update2(CRC32Init(), "1234", 4), "56789", 5));
}

TEST(Crc32, EmptyData)
{
    EXPECT_EQ(CRC32Finish2(CRC32Update2(CRC32Init(), "x", 0)), 0u);
    EXPECT_EQ(CRC32Update(CRC32Init(), "x", 0), 0u);
}

TEST(Crc32, AgreesWithZlibOnRandomBuffers)
{
    std::mt19937 rng(1234);
    for (int round = 0; round < 200; ++round)
    {
        std::vector<unsigned char> data(rng() % 4096);
        for (unsigned char &b : data)
            b = static_cast<unsigned char>(rng());
        const uLong expected = crc32(crc32(0L, Z_NULL, 0), data.data(), static_cast<uInt>(data.size()));
        size_t split = data.empty() ? 0 : rng() % data.size();
        RTS_UI32 r = CRC32Update2(CRC32Init(), data.data(), split);
        r = CRC32Update2(r, data.data() + split, data.size() - split);
        ASSERT_EQ(CRC32Finish2(r), expected) << "size " << data.size();
        ASSERT_EQ(CRC32Update(CRC32Init(), data.data(), data.size()), expected);
    }
}

TEST(Checksum, TwinsForwardToTheFunctions)
{
    unsigned char data[] = "123456789";
    crc32update2_struct u2{0xFFFFFFFFu, data, 9, 0};
    crc32update2(&u2);
    EXPECT_EQ(~u2.CRC32Update2, 0xCBF43926u);
    crc16init_struct i16{0};
    crc16init(&i16);
    EXPECT_EQ(i16.CRC16Init, 0xFFFF);
    crc16update_struct u16{i16.CRC16Init, data, 9, 0};
    crc16update(&u16);
    crc16finish_struct f16{u16.CRC16Update, 0};
    crc16finish(&f16);
    EXPECT_EQ(f16.CRC16Finish, 0xE5CC);
}

} // namespace
