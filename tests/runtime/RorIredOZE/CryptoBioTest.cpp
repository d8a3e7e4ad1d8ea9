// The I/O adapters: byte strings read in pieces with and without stream mode, writes cut to the
// free room or only measured, lines; files opened again through the file-name control with the
// access mode from OpenSSL's open bits; sockets over real loopback sockets.
#include "CryptoBio.h"
#include "rtstest/CryptoTestKit.h"

#include <openssl/bio.h>
#include <openssl/err.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace cryptotest;

namespace {

class Bio : public CryptoRuntime
{
protected:
    void SetUp() override
    {
        CryptoRuntime::SetUp();
        start();
    }
};

struct BioPtr
{
    BIO *b;
    ~BioPtr() { BIO_free(b); }
};

TEST_F(Bio, ByteStringReadsInPiecesAndEndsByMode)
{
    std::string data = "0123456789AB";
    RtsByteString rec = view(data);
    for (bool stream : {false, true}) {
        BioPtr b{BIO_new_RtsByteString()};
        ASSERT_NE(b.b, nullptr);
        if (stream)
            BIO_RtsByteString_setStream(b.b, &rec, nullptr);
        else
            BIO_RtsByteString_set(b.b, &rec, nullptr);
        char buf[16] = {};
        EXPECT_EQ(BIO_read(b.b, buf, 8), 8);
        EXPECT_TRUE(BIO_should_read(b.b)); // more is there
        EXPECT_EQ(std::string(buf, 8), "01234567");
        EXPECT_EQ(BIO_read(b.b, buf, 8), 4);
        EXPECT_EQ(std::string(buf, 4), "89AB");
        EXPECT_FALSE(BIO_should_retry(b.b));
        if (stream) {
            EXPECT_EQ(BIO_read(b.b, buf, 8), -1);
            EXPECT_TRUE(BIO_should_read(b.b));
        } else {
            EXPECT_EQ(BIO_read(b.b, buf, 8), 0);
            EXPECT_FALSE(BIO_should_retry(b.b));
        }
        BIO_RtsByteString_resetReadPos(b.b);
        EXPECT_EQ(BIO_read(b.b, buf, 16), 12);
    }
    // An empty read record asks to retry, whatever the mode.
    RtsByteString none{0, 0, nullptr, 0};
    BioPtr e{BIO_new_RtsByteString()};
    BIO_RtsByteString_setStream(e.b, &none, nullptr);
    char c;
    EXPECT_EQ(BIO_read(e.b, &c, 1), -1);
    EXPECT_TRUE(BIO_should_read(e.b));
}

TEST_F(Bio, ByteStringWritesAreCutToTheRoomOrOnlyMeasured)
{
    std::vector<RTS_UI8> buf(80, 0);
    RtsByteString out{20, 80, buf.data(), 0}; // 60 bytes free
    BioPtr b{BIO_new_RtsByteString()};
    BIO_RtsByteString_set(b.b, nullptr, &out);
    EXPECT_EQ(BIO_RtsByteString_dataWritten(b.b), 0);
    std::string hundred(100, 'w');
    EXPECT_EQ(BIO_write(b.b, hundred.data(), 100), 60);
    EXPECT_EQ(out.ui32Len, 80u);
    EXPECT_FALSE(BIO_should_retry(b.b));
    EXPECT_EQ(BIO_write(b.b, "x", 1), 0);
    EXPECT_EQ(BIO_RtsByteString_dataWritten(b.b), 1);
    EXPECT_EQ(BIO_RtsByteString_numWrittenBlocks(b.b), 1u);
    BIO_RtsByteString_resetWritePos(b.b);
    EXPECT_EQ(out.ui32Len, 0u);
    EXPECT_EQ(BIO_RtsByteString_numWrittenBlocks(b.b), 0u);
    EXPECT_EQ(BIO_RtsByteString_dataWritten(b.b), 0);
    EXPECT_EQ(BIO_puts(b.b, "abc"), 3);
    EXPECT_EQ(BIO_write(b.b, "de", 2), 2);
    EXPECT_EQ(std::string(buf.begin(), buf.begin() + out.ui32Len), "abcde");
    EXPECT_EQ(BIO_RtsByteString_numWrittenBlocks(b.b), 2u);

    RtsByteString measure{0, 0, nullptr, 0};
    BioPtr m{BIO_new_RtsByteString()};
    BIO_RtsByteString_set(m.b, nullptr, &measure);
    EXPECT_EQ(BIO_write(m.b, hundred.data(), 100), 100);
    EXPECT_EQ(BIO_write(m.b, hundred.data(), 7), 7);
    EXPECT_EQ(measure.ui32Len, 107u);
    EXPECT_EQ(BIO_RtsByteString_dataWritten(m.b), 0);

    EXPECT_EQ(BIO_ctrl(m.b, BIO_CTRL_FLUSH, 0, nullptr), 1);
    EXPECT_EQ(BIO_ctrl(m.b, BIO_CTRL_PENDING, 0, nullptr), 0);
}

TEST_F(Bio, ByteStringLinesKeepTheirEnds)
{
    std::string data = "one\r\ntwo\nthree";
    RtsByteString rec = view(data);
    BioPtr b{BIO_new_RtsByteString()};
    BIO_RtsByteString_set(b.b, &rec, nullptr);
    char line[32];
    EXPECT_EQ(BIO_gets(b.b, line, sizeof line), 5);
    EXPECT_STREQ(line, "one\r\n");
    EXPECT_EQ(BIO_gets(b.b, line, sizeof line), 4);
    EXPECT_STREQ(line, "two\n");
    EXPECT_EQ(BIO_gets(b.b, line, 4), 3); // cut to the buffer
    EXPECT_STREQ(line, "thr");
    EXPECT_EQ(BIO_gets(b.b, line, sizeof line), 2);
    EXPECT_STREQ(line, "ee");
}

TEST_F(Bio, FilesReadWriteAndReopenWithTheModeOfTheOpenBits)
{
    std::string path = dir.write("f.txt", "first line\nsecond\n");
    BioPtr b{BIO_new_sysfile(path.c_str(), AM_READ)};
    ASSERT_NE(b.b, nullptr);
    char line[64];
    EXPECT_EQ(BIO_gets(b.b, line, sizeof line), 11);
    EXPECT_STREQ(line, "first line\n");
    EXPECT_EQ(BIO_tell(b.b), 11);
    char rest[64];
    EXPECT_EQ(BIO_read(b.b, rest, sizeof rest), 7);
    EXPECT_EQ(BIO_read(b.b, rest, sizeof rest), 0);
    EXPECT_EQ(BIO_eof(b.b), 0); // every read clears the end condition: data added later is read
    EXPECT_EQ(BIO_reset(b.b), 1);
    EXPECT_EQ(BIO_read(b.b, rest, 5), 5);

    // Append with read (bits 8 and 2) is mode 5: a missing file is made, writes go to its end.
    std::string made = dir.file("made.txt");
    ASSERT_EQ(BIO_ctrl(b.b, BIO_C_SET_FILENAME, BIO_CLOSE | BIO_FP_APPEND | BIO_FP_READ, (void *)made.c_str()), 1);
    EXPECT_EQ(BIO_puts(b.b, "abc"), 3);
    EXPECT_EQ(BIO_seek(b.b, 0), 1);
    EXPECT_EQ(BIO_read(b.b, rest, sizeof rest), 3);
    EXPECT_EQ(BIO_write(b.b, "de", 2), 2);
    EXPECT_EQ(BIO_flush(b.b), 1);
    EXPECT_EQ(run("cat " + made), "abcde");

    // Append alone is mode 2, which needs the file: the failure names the call and the mode.
    ERR_clear_error();
    std::string missing = dir.file("missing.txt");
    EXPECT_EQ(BIO_ctrl(b.b, BIO_C_SET_FILENAME, BIO_CLOSE | BIO_FP_APPEND, (void *)missing.c_str()), 0);
    const char *data = nullptr;
    int flags = 0;
    unsigned long e = ERR_get_error_all(nullptr, nullptr, nullptr, &data, &flags);
    EXPECT_EQ(ERR_GET_LIB(e), ERR_LIB_BIO);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(std::string(data), "CAL_SysFileOpen('" + missing + "','2')");
    EXPECT_EQ(BIO_ctrl(b.b, BIO_C_SET_FILENAME, BIO_CLOSE, (void *)made.c_str()), 0);
    EXPECT_EQ(ERR_GET_REASON(ERR_get_error()), BIO_R_BAD_FOPEN_MODE);
    ERR_clear_error();

    EXPECT_EQ(BIO_new_sysfile(missing.c_str(), AM_READ), nullptr);
    EXPECT_TRUE(log.contains("BIO_new_sysfile: Failed to open file = " + missing));
    EXPECT_EQ(BIO_new_sysfile(nullptr, AM_READ), nullptr);
}

TEST_F(Bio, SocketsRetryOnWouldBlockAndEndOnRefusal)
{
    int sv[2];
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK, 0, sv), 0);
    BioPtr b{BIO_new_syssocket((RTS_HANDLE)(RTS_INTPTR)sv[0])}; // owns sv[0]
    ASSERT_NE(b.b, nullptr);
    char buf[8];
    EXPECT_EQ(BIO_read(b.b, buf, sizeof buf), -1); // 518: would block
    EXPECT_TRUE(BIO_should_retry(b.b));
    EXPECT_TRUE(BIO_should_write(b.b)); // the same retry flag for both directions
    EXPECT_EQ(BIO_write(b.b, "hi", 2), 2);
    EXPECT_FALSE(BIO_should_retry(b.b));
    EXPECT_EQ(read(sv[1], buf, sizeof buf), 2);
    EXPECT_EQ(BIO_ctrl(b.b, BIO_CTRL_SET_CLOSE, BIO_CLOSE, nullptr), 1);
    EXPECT_EQ(BIO_ctrl(b.b, BIO_CTRL_GET_CLOSE, 0, nullptr), BIO_CLOSE);
    close(sv[1]);
    EXPECT_EQ(BIO_read(b.b, buf, sizeof buf), 0); // the peer closed
    EXPECT_TRUE(log.contains("Create Socket BIO using handle"));

    // A datagram to a closed loopback port: the next receive meets 521, the end.
    int u = socket(AF_INET, SOCK_DGRAM, 0);
    ASSERT_GE(u, 0);
    int probe = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    ASSERT_EQ(bind(probe, (sockaddr *)&a, sizeof a), 0);
    ASSERT_EQ(getsockname(probe, (sockaddr *)&a, &len), 0);
    close(probe); // the port is free again: nobody listens
    ASSERT_EQ(connect(u, (sockaddr *)&a, sizeof a), 0);
    BioPtr ub{BIO_new_syssocket((RTS_HANDLE)(RTS_INTPTR)u)};
    EXPECT_EQ(BIO_write(ub.b, "x", 1), 1);
    EXPECT_EQ(BIO_read(ub.b, buf, sizeof buf), 0);
    EXPECT_FALSE(BIO_should_retry(ub.b));
}

} // namespace
