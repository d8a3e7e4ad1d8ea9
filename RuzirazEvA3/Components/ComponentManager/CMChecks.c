/* Self-tests of the build's basic assumptions, run once at start-up. */
#include "CMInternal.h"

#include "CMUtils.h"

#include <string.h>

/* Every failed check goes out as an error entry of the component manager; info is the number that
   tells the messages apart. */
#define PrintfAndLog(info, ...) LogAdd(NULL, CMPID_CM, LOG_ERROR, ERR_FAILED, (info), __VA_ARGS__)

/* Returns exactly 1 or 0, so that callers can combine results with a bitwise AND. With
   bMayBeLarger set, expected is a minimum: for an expected 2, a real size of 4 passes and 1 fails. */
static int CheckSize(const char *pszType, size_t real, size_t expected, RTS_I32 infoId, int bMayBeLarger)
{
    if (real == expected || (bMayBeLarger && real > expected))
        return 1;
    /* The casts are needed because %u reads an unsigned int, while size_t is wider on a 64-bit
       build. */
    PrintfAndLog(infoId, "<cmp>%s</cmp>: sizeof(%s) is <size>%u</size> instead of %u byte", "CMBasicChecks", pszType,
                 (unsigned)real, (unsigned)expected);
    return 0;
}

static int CheckSizes(void)
{
    int ok = 1;
    /* The results are joined with &= and not &&, so a wrong size does not stop the later checks
       and one start logs all mismatches. */
    ok &= CheckSize("RTS_I8", sizeof(RTS_I8), 1, 73, 0);
    ok &= CheckSize("RTS_I16", sizeof(RTS_I16), 2, 54, 0);
    ok &= CheckSize("RTS_I32", sizeof(RTS_I32), 4, 55, 0);
    ok &= CheckSize("RTS_UI8", sizeof(RTS_UI8), 1, 56, 0);
    ok &= CheckSize("RTS_UI16", sizeof(RTS_UI16), 2, 57, 0);
    ok &= CheckSize("RTS_UI32", sizeof(RTS_UI32), 4, 58, 0);
    ok &= CheckSize("RTS_WCHAR", sizeof(RTS_WCHAR), 2, 61, 0);
    /* This build is 64-bit: pointer-sized integers are 8 bytes. */
    ok &= CheckSize("RTS_UINTPTR", sizeof(RTS_UINTPTR), 8, 67, 0);
    ok &= CheckSize("RTS_SIZE", sizeof(RTS_SIZE), 8, 68, 0);
    ok &= CheckSize("RTS_GUID", sizeof(RTS_GUID), 16, 80, 0);
    ok &= CheckSize("RTS_RESULT", sizeof(RTS_RESULT), 2, 59, 1);
    return ok;
}

/* Copies known values into bytes and expects the lowest byte first: 0xD372 must lie in memory as
   72 D3. A big-endian target would give D3 72 and fail. */
static int CheckByteOrder(void)
{
    int ok = 1;
    RTS_UI16 u16 = 0xD372;
    RTS_I16 s16 = 0x5372;
    RTS_UI32 u32 = 0xD3725A86u;
    RTS_I32 s32 = (RTS_I32)0xD3725A86u;
    RTS_UI8 b[4];
    memcpy(b, &u16, 2);
    if (b[0] != 0x72 || b[1] != 0xD3) {
        PrintfAndLog(62, "<cmp>%s</cmp>: SWAP16u failed with values <swap>{%x, %x}</swap>", "CMBasicChecks", b[0], b[1]);
        ok = 0;
    }
    memcpy(b, &s16, 2);
    if (b[0] != 0x72 || b[1] != 0x53) {
        PrintfAndLog(63, "<cmp>%s</cmp>: SWAP16s failed with values <swap>{%x, %x}</swap>", "CMBasicChecks", b[0], b[1]);
        ok = 0;
    }
    memcpy(b, &u32, 4);
    if (b[0] != 0x86 || b[1] != 0x5A || b[2] != 0x72 || b[3] != 0xD3) {
        PrintfAndLog(64, "<cmp>%s</cmp>: SWAP32u failed with values <swap>{%x, %x, %x, %x}</swap>", "CMBasicChecks",
                     b[0], b[1], b[2], b[3]);
        ok = 0;
    }
    memcpy(b, &s32, 4);
    if (b[0] != 0x86 || b[1] != 0x5A || b[2] != 0x72 || b[3] != 0xD3) {
        PrintfAndLog(65, "<cmp>%s</cmp>: SWAP32s failed with values <swap>{%x, %x, %x, %x}</swap>", "CMBasicChecks",
                     b[0], b[1], b[2], b[3]);
        ok = 0;
    }
    return ok;
}

#pragma pack(push, 1)
/* Packed, this is 2 + 4 = 6 bytes; with natural alignment b would move to offset 4 and the size
   would be 8. */
typedef struct { RTS_UI16 a; RTS_UI32 b; } PackTest6;
typedef struct { RTS_UI8 a; RTS_UI8 b; } PackTest2;
/* Packed, this is 1 + 2 + 1 + 4 = 8 bytes; natural alignment would put d at offset 8 and give 12. */
typedef struct { RTS_UI8 a; RTS_UI16 b; RTS_UI8 c; RTS_UI32 d; } PackTest8;
#pragma pack(pop)

static int CheckPacking(void)
{
    if (sizeof(PackTest6) == 6 && sizeof(PackTest2) == 2 && sizeof(PackTest8) == 8)
        return 1;
    PrintfAndLog(77, "<cmp>%s</cmp>: Pack mode check failed", "CMBasicChecks");
    return 0;
}

/* Fills the target with bytes that differ from the expected GUID, so a parser that reports success
   without writing its output is caught by the memcmp. */
static void Prefill(RTS_GUID *g)
{
    static const RTS_UI8 fill[16] = { 0x00, 0x11, 0x22, 0x03, 0x04, 0x55, 0x66, 0x07,
                                      0x08, 0x99, 0xAA, 0x0B, 0x0C, 0xDD, 0xEE, 0xFF };
    memcpy(g, fill, sizeof *g);
}

static int CheckGuid(void)
{
    static const RTS_UI8 d4[8] = { 0xA7, 0x65, 0x00, 0xA0, 0xC9, 0x1E, 0x6B, 0xF6 };
    RTS_GUID test;
    RTS_GUID g;
    /* The dashed text form has 36 characters and needs 37 bytes with its terminator. */
    char text[40];
    memset(&test, 0, sizeof test);
    test.data1 = 0xF81D4FAEu;
    test.data2 = 0x7DEC;
    test.data3 = 0x11D0;
    memcpy(test.data4, d4, 8);
    int ok = 1;
    Prefill(&g);
    ok = CMUtlStringToGUID("f81d4fae-7dec-11d0-a765-00a0c91e6bf6", &g) == ERR_OK && memcmp(&g, &test, sizeof g) == 0
         && CMUtlGUIDToString(&g, text, sizeof text) == ERR_OK
         && strcmp(text, "f81d4fae-7dec-11d0-a765-00a0c91e6bf6") == 0;
    if (ok) {
        Prefill(&g);
        /* Braces are accepted and the dashes may stand elsewhere, as long as the digits keep their
           order. */
        ok = CMUtlStringToGUID("{f81d4fae-7dec11d0-a76500a0-c91e6bf6}", &g) == ERR_OK
             && memcmp(&g, &test, sizeof g) == 0;
    }
    if (ok) {
        Prefill(&g);
        /* Here the text is four 32-bit words as they lie in little-endian memory: the bytes A7 65
           00 A0 are written a00065a7, and data3 comes before data2. The trailing text must be
           ignored. */
        ok = CMUtlStringToGUID("f81d4fae-11d07dec-a00065a7-f66b1ec9 XX", &g) == ERR_OK
             && memcmp(&g, &test, sizeof g) == 0;
    }
    if (ok) {
        Prefill(&g);
        /* A last word cut down to two digits must be refused as invalid input. */
        ok = CMUtlStringToGUID("f81d4fae-11d07dec-a00065a7-f6", &g) == ERR_INVALID_INPUT;
    }
    if (!ok)
        PrintfAndLog(81, "<cmp>%s</cmp>: CMUtlStringToGUID()/CMUtlGUIDToString() check failed", "CMBasicChecks");
    return ok;
}

int CMBasicChecks(void)
{
    int ok = CheckSizes();
    ok &= CheckByteOrder();
    ok &= CheckPacking();
    ok &= CheckGuid();
    return ok;
}
