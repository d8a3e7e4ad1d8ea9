/* CryptoBio.c: the byte-string, file and socket adapters behind OpenSSL's BIO interface. */
#include "CryptoBio.h"

#include "SysFile.h"
#include "SysSocket.h"

#include <openssl/bio.h>
#include <openssl/crypto.h>
#include <openssl/err.h>

#include <string.h>

/* Lets OpenSSL read and write byte strings, SysFile files and SysSocket sockets by supplying a BIO
   method table for each. RorIredOZECreateBioMethods has to succeed before the BIO_new functions
   here can return a BIO, and BIOs must be freed before the tables are destroyed, because a BIO
   keeps a pointer to its method. What a BIO works on hangs on its data pointer: a heap state for
   byte strings, the bare handle for files and sockets. OpenSSL then calls the static callbacks,
   which turn SysFile and SysSocket results into BIO return values and retry flags. */
#define CMPID_BIO CMPID_RorIredOZE

/* The three tables are null before creation and after RorIredOZEDestroyBioMethods; the
   constructors test for that and return null. */
static BIO_METHOD *s_pByteStringMethod;
static BIO_METHOD *s_pFileMethod;
static BIO_METHOD *s_pSocketMethod;

/* ---- byte strings ---- */

/* Positions are kept as offsets into the bound records' buffers. */
typedef struct
{
    /* Borrowed from the caller, as is WritingBuffer: both records and their buffers must outlive
       the binding, and BsDestroy doesn't free them. */
    RtsByteString *ReadingBuffer;
    RTS_UI32 ui32ReadPos;
    RtsByteString *WritingBuffer;
    RTS_UI32 ui32WritePos;
    int bDataWritten;
    int bActAsStream;
    RTS_UI32 ui32NumOfBlocksWritten;
} BIO_ByteString;

/* Yields null for a null BIO and for one whose state is gone, which the functions below treat as
   nothing to do. */
static BIO_ByteString *BsState(BIO *pBio)
{
    return pBio != NULL ? (BIO_ByteString *)BIO_get_data(pBio) : NULL;
}

/* Copies from the bound record and advances the read position. The return value separates three
   cases: a positive count, -1 with the retry flag for no data yet, and 0 for the end. */
static int BsRead(BIO *pBio, char *pBuf, int size)
{
    BIO_ByteString *s = BsState(pBio);
    RtsByteString *r;
    RTS_UI32 left, n;
    if (s == NULL || size < 0)
        return 0;
    BIO_clear_retry_flags(pBio);
    r = s->ReadingBuffer;
    /* An unbound or empty record counts as data still to come, even without stream mode, so the
       caller is asked to try again. */
    if (r == NULL || r->pByData == NULL || r->ui32Len == 0) {
        BIO_set_retry_read(pBio);
        return -1;
    }
    if (s->ui32ReadPos >= r->ui32Len) {
        /* In stream mode the record may still grow, so reaching its end means wait; otherwise it
           is a real end of input and returns 0. */
        if (s->bActAsStream) {
            BIO_set_retry_read(pBio);
            return -1;
        }
        return 0;
    }
    /* Can't underflow, since a position at or past the end has returned above. With 10 bytes,
       position 4 and size 4, left is 6, n is 4 and the position becomes 8. */
    left = r->ui32Len - s->ui32ReadPos;
    n = left <= (RTS_UI32)size ? left : (RTS_UI32)size;
    if (n > 0 && pBuf != NULL)
        memcpy(pBuf, r->pByData + s->ui32ReadPos, n);
    s->ui32ReadPos += n;
    /* Two bytes would remain in that example, so the retry flag is set along with the positive
       count. */
    if (n < left)
        BIO_set_retry_read(pBio);
    return (int)n;
}

/* Appends to the bound record, or only adds up lengths when the record has no buffer. That allows
   two passes: measure first, then allocate and write. */
static int BsWrite(BIO *pBio, const char *pData, int size)
{
    BIO_ByteString *s = BsState(pBio);
    RtsByteString *w;
    RTS_UI32 room, n;
    if (s == NULL || size < 0 || s->WritingBuffer == NULL)
        return 0;
    w = s->WritingBuffer;
    if (w->pByData == NULL) {
        /* Only measures the output. */
        if ((RTS_UI64)w->ui32Len + (RTS_UI64)size > 0xFFFFFFFFu)
            return 0;
        /* The 64-bit sum above keeps this from wrapping: a total beyond 0xFFFFFFFF is refused with
           0 and the length stays as it was. */
        w->ui32Len += (RTS_UI32)size;
        return size;
    }
    /* A full record gives room 0 instead of wrapping. With a capacity of 100, 90 bytes in use and
       20 offered, 10 are copied and 10 is returned, so callers must look for short writes. */
    room = w->ui32Len < w->ui32MaxLen ? w->ui32MaxLen - w->ui32Len : 0;
    n = (RTS_UI32)size < room ? (RTS_UI32)size : room;
    if (n > 0 && pData != NULL) {
        memcpy(w->pByData + s->ui32WritePos, pData, n);
        /* Position and length grow by the same n, so they stay equal when the record started with
           length 0. */
        s->ui32WritePos += n;
        w->ui32Len += n;
        s->bDataWritten = 1;
        s->ui32NumOfBlocksWritten++;
    }
    return (int)n;
}

/* Writes the text without its terminator. */
static int BsPuts(BIO *pBio, const char *psz)
{
    return psz != NULL ? BsWrite(pBio, psz, (int)strlen(psz)) : 0;
}

/* Finds the end of the line in the record first, then lets BsRead copy that much and move the
   position. The line ending is kept: "ab\r\ncd" gives count 4 and returns "ab\r\n". */
static int BsGets(BIO *pBio, char *pBuf, int size)
{
    BIO_ByteString *s = BsState(pBio);
    const RtsByteString *r;
    RTS_UI32 i, count = 0;
    int n;
    if (s == NULL || pBuf == NULL || size <= 0)
        return 0;
    r = s->ReadingBuffer;
    if (r != NULL && r->pByData != NULL) {
        for (i = s->ui32ReadPos; i < r->ui32Len; i++) {
            count++;
            if (r->pByData[i] == '\r' || r->pByData[i] == '\n') {
                if (i + 1 < r->ui32Len && r->pByData[i + 1] == '\n')
                    count++;
                break;
            }
        }
    }
    pBuf[size - 1] = '\0';
    /* One byte is held back for the terminator, so a longer line comes in pieces. With nothing
       left count is 0, and BsRead decides between the end and a retry. */
    n = BsRead(pBio, pBuf, count < (RTS_UI32)(size - 1) ? (int)count : size - 1);
    if (n > 0)
        pBuf[n] = '\0';
    return n;
}

/* Handles just the close flag, flush and dup; other commands answer 0. Rewinding goes through the
   BIO_RtsByteString reset functions instead. */
static long BsCtrl(BIO *pBio, int cmd, long num, void *ptr)
{
    (void)ptr;
    switch (cmd) {
    case BIO_CTRL_GET_CLOSE:
        return BIO_get_shutdown(pBio);
    case BIO_CTRL_SET_CLOSE:
        BIO_set_shutdown(pBio, (int)num);
        return 0;
    case BIO_CTRL_FLUSH:
    case BIO_CTRL_DUP:
        return 1;
    default:
        return 0;
    }
}

static int BsCreate(BIO *pBio)
{
    /* Zeroed memory means nothing bound, both positions at 0 and stream mode off. */
    BIO_ByteString *s = (BIO_ByteString *)OPENSSL_zalloc(sizeof *s);
    if (s == NULL)
        return 0;
    BIO_set_data(pBio, s);
    BIO_set_init(pBio, 1);
    BIO_set_shutdown(pBio, 1);
    return 1;
}

/* Frees the state whatever the close flag says, as it belongs to the BIO. The pointer is cleared
   so that BsState finds nothing afterwards. */
static int BsDestroy(BIO *pBio)
{
    if (pBio == NULL)
        return 0;
    OPENSSL_free(BIO_get_data(pBio));
    BIO_set_data(pBio, NULL);
    if (BIO_get_shutdown(pBio)) {
        BIO_set_init(pBio, 0);
        BIO_clear_flags(pBio, ~0);
    }
    return 1;
}

BIO *BIO_new_RtsByteString(void)
{
    return s_pByteStringMethod != NULL ? BIO_new(s_pByteStringMethod) : NULL;
}

/* Replaces both bindings, so a null unbinds that side. Binding doesn't touch the record's length,
   and the written flag and block count keep their values until BIO_RtsByteString_resetWritePos. */
static void BsBind(BIO *pBio, RtsByteString *pRead, RtsByteString *pWrite)
{
    BIO_ByteString *s = BsState(pBio);
    if (s == NULL)
        return;
    s->ReadingBuffer = pRead;
    s->WritingBuffer = pWrite;
    if (pRead != NULL)
        s->ui32ReadPos = 0;
    if (pWrite != NULL)
        s->ui32WritePos = 0;
}

void BIO_RtsByteString_set(BIO *pBio, RtsByteString *pRead, RtsByteString *pWrite)
{
    BsBind(pBio, pRead, pWrite);
}

/* Turns stream mode on for the rest of the BIO's life; a later BIO_RtsByteString_set doesn't turn
   it off. */
void BIO_RtsByteString_setStream(BIO *pBio, RtsByteString *pRead, RtsByteString *pWrite)
{
    BIO_ByteString *s = BsState(pBio);
    BsBind(pBio, pRead, pWrite);
    if (s != NULL)
        s->bActAsStream = 1;
}

void BIO_RtsByteString_resetReadPos(BIO *pBio)
{
    BIO_ByteString *s = BsState(pBio);
    if (s != NULL)
        s->ui32ReadPos = 0;
}

/* Empties the bound record too by setting its length to 0, so the next write starts at the front.
   The old bytes stay in the buffer. Without a bound record nothing is reset. */
void BIO_RtsByteString_resetWritePos(BIO *pBio)
{
    BIO_ByteString *s = BsState(pBio);
    if (s == NULL || s->WritingBuffer == NULL)
        return;
    s->ui32WritePos = 0;
    s->WritingBuffer->ui32Len = 0;
    s->bDataWritten = 0;
    s->ui32NumOfBlocksWritten = 0;
}

/* Stays 0 after a pass that only measured, because that path returns before the flag is set. */
int BIO_RtsByteString_dataWritten(BIO *pBio)
{
    BIO_ByteString *s = BsState(pBio);
    return s != NULL && s->WritingBuffer != NULL ? s->bDataWritten : 0;
}

/* Counts write calls that copied something and not bytes: writes of 10 and 20 bytes give 2. */
RTS_UI32 BIO_RtsByteString_numWrittenBlocks(BIO *pBio)
{
    BIO_ByteString *s = BsState(pBio);
    return s != NULL && s->WritingBuffer != NULL ? s->ui32NumOfBlocksWritten : 0;
}

/* ---- files ---- */

static RTS_HANDLE FileHandle(BIO *pBio)
{
    /* FileCreate and FileClose store null for no file, which is translated here into the invalid
       handle that the callers test for. */
    void *p = pBio != NULL ? BIO_get_data(pBio) : NULL;
    return p != NULL ? (RTS_HANDLE)p : RTS_INVALID_HANDLE;
}

/* Setting the position again clears the end-of-file condition underneath. */
static void ClearEof(RTS_HANDLE h)
{
    RTS_SIZE pos;
    if (SysFileGetPos(h, &pos) == ERR_OK)
        (void)SysFileSetPos(h, pos);
}

/* Needs the init flag, which is set only once a file is open. A read error is logged and returned
   as 0. */
static int FileRead(BIO *pBio, char *pBuf, int size)
{
    RTS_HANDLE h = FileHandle(pBio);
    RTS_RESULT r = ERR_OK;
    RTS_SIZE n;
    if (pBio == NULL || pBuf == NULL || size <= 0 || !BIO_get_init(pBio) || RTS_HANDLE_IS_BAD(h))
        return 0;
    n = SysFileRead(h, (unsigned char *)pBuf, (RTS_SIZE)size, &r);
    ClearEof(h);
    if (r != ERR_OK) {
        LogAdd(NULL, CMPID_BIO, LOG_ERROR, r, 0, "BIO sysfile_read: Failed to read from file.");
        return 0;
    }
    return (int)n;
}

/* Returns the count SysFileWrite reports, which the caller has to compare with the size. */
static int FileWrite(BIO *pBio, const char *pData, int size)
{
    RTS_HANDLE h = FileHandle(pBio);
    RTS_RESULT r = ERR_OK;
    RTS_SIZE n;
    if (pBio == NULL || pData == NULL || size <= 0 || !BIO_get_init(pBio) || RTS_HANDLE_IS_BAD(h))
        return 0;
    n = SysFileWrite(h, (const unsigned char *)pData, (RTS_SIZE)size, &r);
    if (r != ERR_OK) {
        LogAdd(NULL, CMPID_BIO, LOG_ERROR, r, 0, "BIO sysfile_write: Failed to write to file.");
        return 0;
    }
    return (int)n;
}

static int FilePuts(BIO *pBio, const char *psz)
{
    return psz != NULL ? FileWrite(pBio, psz, (int)strlen(psz)) : 0;
}

/* Reads a whole block, looks for the line end in it and sets the file back to just behind that
   line, so the file must be seekable. From position 100, a block starting "ab\r\ncd" returns 4 and
   leaves the position at 104. */
static int FileGets(BIO *pBio, char *pBuf, int size)
{
    RTS_HANDLE h = FileHandle(pBio);
    RTS_RESULT r = ERR_OK;
    RTS_SIZE pos, n, i, len;
    if (pBio == NULL || pBuf == NULL || size <= 0 || !BIO_get_init(pBio) || RTS_HANDLE_IS_BAD(h))
        return 0;
    pBuf[0] = '\0';
    if (size == 1 || SysFileGetPos(h, &pos) != ERR_OK)
        return 0;
    /* Reading size - 1 bytes keeps room for the terminator, so pBuf[len] below is in bounds even
       when no line end is found. */
    n = SysFileRead(h, (unsigned char *)pBuf, (RTS_SIZE)size - 1, &r);
    ClearEof(h);
    if (n == 0)
        return 0;
    len = n;
    for (i = 0; i < n; i++)
        if (pBuf[i] == '\r' || pBuf[i] == '\n') {
            len = i + 1;
            if (i + 1 < n && pBuf[i] == '\r' && pBuf[i + 1] == '\n')
                len++;
            break;
        }
    pBuf[len] = '\0';
    (void)SysFileSetPos(h, pos + len);
    return (int)len;
}

/* Returns the BIO to its unopened state. Clearing the data pointer and init flag makes a second
   call harmless, which matters because both BIO_C_SET_FILENAME and FileDestroy come through here. */
static void FileClose(BIO *pBio)
{
    RTS_HANDLE h = FileHandle(pBio);
    if (BIO_get_init(pBio) && !RTS_HANDLE_IS_BAD(h))
        (void)SysFileClose(h);
    BIO_set_data(pBio, NULL);
    BIO_clear_flags(pBio, ~0);
    BIO_set_init(pBio, 0);
}

/* The access mode from OpenSSL's open flags; -1 for none. */
static int FileMode(long num)
{
    /* Append is decided first and needs no write flag. Read and write together give AM_READ_PLUS,
       write alone AM_WRITE. */
    int rd = (num & BIO_FP_READ) != 0, wr = (num & BIO_FP_WRITE) != 0;
    if (num & BIO_FP_APPEND)
        return rd ? AM_APPEND_PLUS : AM_APPEND;
    if (rd && wr)
        return AM_READ_PLUS;
    if (wr)
        return AM_WRITE;
    if (rd)
        return AM_READ;
    return -1;
}

static long FileCtrl(BIO *pBio, int cmd, long num, void *ptr)
{
    RTS_HANDLE h = FileHandle(pBio);
    RTS_SIZE pos;
    RTS_RESULT r = ERR_OK;
    int am;
    switch (cmd) {
    case BIO_CTRL_RESET:
        (void)SysFileSetPos(h, 0);
        return 1;
    case BIO_CTRL_EOF:
        return SysFileEOF(h) == ERR_OK ? 1 : 0;
    case BIO_CTRL_INFO:
    case BIO_C_FILE_TELL:
        /* The position is returned as a long, with -1 when it can't be determined. */
        return SysFileGetPos(h, &pos) == ERR_OK ? (long)pos : -1;
    case BIO_CTRL_GET_CLOSE:
        return BIO_get_shutdown(pBio);
    case BIO_CTRL_SET_CLOSE:
        BIO_set_shutdown(pBio, (int)num);
        return 1;
    case BIO_CTRL_FLUSH:
        (void)SysFileFlush(h);
        return 1;
    case BIO_CTRL_DUP:
        return 1;
    case BIO_C_SET_FILENAME:
        /* The previous file is closed before the new mode or name is examined, so a failed call
           leaves the BIO with no file at all. */
        FileClose(pBio);
        BIO_set_shutdown(pBio, (int)(num & BIO_CLOSE));
        am = FileMode(num);
        if (am < 0) {
            ERR_raise(ERR_LIB_BIO, BIO_R_BAD_FOPEN_MODE);
            return 0;
        }
        /* Unlike BIO_new_sysfile, failures here go to OpenSSL's error queue, where callers of the
           BIO interface look for them. */
        h = ptr != NULL ? SysFileOpen((const char *)ptr, (RTS_UI32)am, &r) : RTS_INVALID_HANDLE;
        if (RTS_HANDLE_IS_BAD(h)) {
            ERR_raise_data(ERR_LIB_BIO, ERR_R_SYS_LIB, "CAL_SysFileOpen('%s','%d')",
                           ptr != NULL ? (const char *)ptr : "", am);
            return 0;
        }
        BIO_set_data(pBio, h);
        /* Set last, because the read and write callbacks take this flag as the sign that the
           handle is usable. */
        BIO_set_init(pBio, 1);
        return 1;
    case BIO_C_FILE_SEEK:
        (void)SysFileSetPos(h, (RTS_SIZE)num);
        return 1;
    default:
        return 0;
    }
}

/* A fresh file BIO is uninitialised, so reads and writes return 0 until a handle is attached. */
static int FileCreate(BIO *pBio)
{
    BIO_set_data(pBio, NULL);
    BIO_set_init(pBio, 0);
    return 1;
}

static int FileDestroy(BIO *pBio)
{
    if (pBio == NULL)
        return 0;
    FileClose(pBio);
    return 1;
}

/* Opens the file and wraps it in a BIO that then owns the handle. The mode is passed straight to
   SysFileOpen, so it is one of the AM_ values and not OpenSSL's BIO_FP flags. */
BIO *BIO_new_sysfile(const char *pszFile, RTS_UI32 am)
{
    /* Preset for a null name, where no open is tried and this is the result that gets logged. */
    RTS_RESULT r = ERR_PARAMETER;
    RTS_HANDLE h = RTS_INVALID_HANDLE;
    BIO *pBio;
    if (pszFile == NULL)
        LogAdd(NULL, CMPID_BIO, LOG_DEBUG, ERR_PARAMETER, 0, "BIO_new_sysfile: Invalid filename = %s", "(null)");
    else
        h = SysFileOpen(pszFile, am, &r);
    if (RTS_HANDLE_IS_BAD(h)) {
        LogAdd(NULL, CMPID_BIO, LOG_DEBUG, r, 0, "BIO_new_sysfile: Failed to open file = %s",
               pszFile != NULL ? pszFile : "(null)");
        return NULL;
    }
    /* The file is already open at this point, so when no BIO can be made the handle has to be
       closed here or it would leak. */
    pBio = s_pFileMethod != NULL ? BIO_new(s_pFileMethod) : NULL;
    if (pBio == NULL) {
        LogAdd(NULL, CMPID_BIO, LOG_DEBUG, ERR_NOMEMORY, 0, "BIO_new_sysfile: Failed to allocate new bio. file = %s",
               pszFile);
        (void)SysFileClose(h);
        return NULL;
    }
    BIO_set_data(pBio, h);
    BIO_set_init(pBio, 1);
    return pBio;
}

/* ---- sockets ---- */

static int SocketResult(BIO *pBio, RTS_INTPTR n, RTS_RESULT r)
{
    /* Translates a SysSocket result for OpenSSL. Old retry flags are cleared first, since one left
       from an earlier call would make a final failure look temporary. */
    BIO_clear_retry_flags(pBio);
    if (r == ERR_OK)
        return (int)n;
    switch (r) {
    case 517: case 518: case 522: case 525: case 526: case 528:
        /* Both directions ask for a retry the same way. */
        BIO_set_retry_write(pBio);
        return -1;
    /* Returns 0 without a retry flag, which ends the transfer for the caller; codes not listed
       give -1, also without the flag. */
    case 513: case 514: case 515: case 516: case 519: case 520:
    case 521: case 523: case 524: case 527: case 529:
        return 0;
    default:
        return -1;
    }
}

static int SocketRead(BIO *pBio, char *pBuf, int size)
{
    RTS_RESULT r = ERR_OK;
    RTS_INTPTR n;
    if (pBuf == NULL || size <= 0)
        return 0;
    /* Makes one receive attempt and leaves repeating it to the caller, guided by the retry flag. */
    n = SysSockRecv((RTS_HANDLE)BIO_get_data(pBio), pBuf, size, 0, &r);
    return SocketResult(pBio, n, r);
}

static int SocketWrite(BIO *pBio, const char *pData, int size)
{
    RTS_RESULT r = ERR_OK;
    RTS_INTPTR n;
    if (pData == NULL || size <= 0)
        return 0;
    n = SysSockSend((RTS_HANDLE)BIO_get_data(pBio), pData, size, 0, &r);
    return SocketResult(pBio, n, r);
}

static long SocketCtrl(BIO *pBio, int cmd, long num, void *ptr)
{
    (void)ptr;
    switch (cmd) {
    case BIO_CTRL_GET_CLOSE:
        return BIO_get_shutdown(pBio);
    case BIO_CTRL_SET_CLOSE:
        BIO_set_shutdown(pBio, (int)num);
        return 1;
    case BIO_CTRL_FLUSH:
    case BIO_CTRL_DUP:
        return 1;
    default:
        return 0;
    }
}

/* Marks the BIO ready and as owner of its socket; the handle itself is attached afterwards by
   BIO_new_syssocket. */
static int SocketCreate(BIO *pBio)
{
    BIO_set_init(pBio, 1);
    BIO_set_shutdown(pBio, 1);
    return 1;
}

static int SocketDestroy(BIO *pBio)
{
    if (pBio == NULL)
        return 0;
    /* With the close flag cleared the socket is left open and remains the caller's to close. */
    if (!BIO_get_shutdown(pBio))
        return 1;
    if (BIO_get_init(pBio)) {
        RTS_HANDLE h = (RTS_HANDLE)BIO_get_data(pBio);
        LogAdd(NULL, CMPID_BIO, LOG_DEBUG, ERR_OK, 0, "Closed Socket BIO using handle '0%x'", (unsigned)(RTS_UINTPTR)h);
        (void)SysSockClose(h);
    }
    BIO_set_init(pBio, 0);
    BIO_clear_flags(pBio, ~0);
    return 1;
}

/* On success the BIO takes over the socket and closes it when freed, unless the close flag is
   changed. On null the socket still belongs to the caller. */
BIO *BIO_new_syssocket(RTS_HANDLE hSocket)
{
    BIO *pBio = s_pSocketMethod != NULL ? BIO_new(s_pSocketMethod) : NULL;
    if (pBio == NULL)
        return NULL;
    BIO_set_data(pBio, hSocket);
    LogAdd(NULL, CMPID_BIO, LOG_DEBUG, ERR_OK, 0, "Create Socket BIO using handle '0%x'",
           (unsigned)(RTS_UINTPTR)hSocket);
    return pBio;
}

/* ---- method tables ---- */

static BIO_METHOD *NewMethod(int type, const char *pszName, int (*pfWrite)(BIO *, const char *, int),
                             int (*pfRead)(BIO *, char *, int), int (*pfPuts)(BIO *, const char *),
                             int (*pfGets)(BIO *, char *, int), long (*pfCtrl)(BIO *, int, long, void *),
                             int (*pfCreate)(BIO *), int (*pfDestroy)(BIO *))
{
    /* OpenSSL hands out a fresh index per method, or -1 when none are left. It is combined with
       the type bits so that the table gets its own type number. */
    int index = BIO_get_new_index();
    BIO_METHOD *m = index > 0 ? BIO_meth_new(index | type, pszName) : NULL;
    if (m == NULL)
        return NULL;
    /* Puts and gets are optional, as the socket table shows. If one setter fails the half-filled
       table is freed, so callers get a complete table or null. */
    if (BIO_meth_set_write(m, pfWrite) != 1 || BIO_meth_set_read(m, pfRead) != 1 ||
        (pfPuts != NULL && BIO_meth_set_puts(m, pfPuts) != 1) || (pfGets != NULL && BIO_meth_set_gets(m, pfGets) != 1) ||
        BIO_meth_set_ctrl(m, pfCtrl) != 1 || BIO_meth_set_create(m, pfCreate) != 1 ||
        BIO_meth_set_destroy(m, pfDestroy) != 1) {
        BIO_meth_free(m);
        return NULL;
    }
    return m;
}

RTS_RESULT RorIredOZECreateBioMethods(void)
{
    /* Frees tables from an earlier call, so repeating the creation doesn't leak them. On the first
       call the pointers are null, which BIO_meth_free accepts. */
    RorIredOZEDestroyBioMethods();
    s_pByteStringMethod = NewMethod(BIO_TYPE_SOURCE_SINK, "RtsByteString", BsWrite, BsRead, BsPuts, BsGets, BsCtrl,
                                    BsCreate, BsDestroy);
    s_pFileMethod = NewMethod(BIO_TYPE_SOURCE_SINK, "SysFile", FileWrite, FileRead, FilePuts, FileGets, FileCtrl,
                              FileCreate, FileDestroy);
    s_pSocketMethod = NewMethod(BIO_TYPE_SOURCE_SINK, "SysSocket", SocketWrite, SocketRead, NULL,
                                NULL, SocketCtrl, SocketCreate, SocketDestroy);
    /* If one table failed, the others remain allocated until RorIredOZEDestroyBioMethods runs. */
    return s_pByteStringMethod != NULL && s_pFileMethod != NULL && s_pSocketMethod != NULL ? ERR_OK : ERR_FAILED;
}

void RorIredOZEDestroyBioMethods(void)
{
    BIO_meth_free(s_pByteStringMethod);
    BIO_meth_free(s_pFileMethod);
    BIO_meth_free(s_pSocketMethod);
    /* Nulling the pointers makes a second call harmless and lets the constructors return null
       instead of using a freed table. */
    s_pByteStringMethod = s_pFileMethod = s_pSocketMethod = NULL;
}
