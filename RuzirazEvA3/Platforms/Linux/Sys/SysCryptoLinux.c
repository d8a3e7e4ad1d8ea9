/* SysCryptoLinux.c: random bytes from getrandom() or "/dev/urandom", and the kernel's entropy
 * pool kept topped up from a hardware source and an entropy file of up to eight 256-byte slots. */
#define _GNU_SOURCE
#include "SysCrypto.h"
#include "SysCryptoLinux.h"

#include "CmpSettings.h"
#include "SysFile.h"

#include <errno.h>
#include <fcntl.h>
#include <linux/random.h>
#include <stdio.h>
#include <string.h>
#include <sys/ioctl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

/* Hands out random bytes in chunks and, driven by runtime hooks, tops up the kernel's entropy pool
   and refreshes an entropy file. CH_INIT chooses a source, probes the system call, feeds the pool
   and opens the file; CH_COMM_CYCLE repeats feeding and writing on a cycle counter; CH_EXIT closes
   the file. These steps share the state in s_c, and SysCryptoOSInit must run before CH_INIT
   because OnInit sets flags that it never clears. The system call and the two pool ioctls go
   through the replaceable table s_c.os, while sources and files are opened directly. */
#define CHUNK SYSCRYPTO_RANDOM_CHUNK
/* Inclusive limit in bits: a count of 1023 still asks for feeding, 1024 stops it. */
#define POOL_LOW 1023
#define FILE_SLOTS 8
#define URANDOM "/dev/urandom"

static ssize_t KernelGetRandom(void *pBuffer, size_t size, unsigned int flags)
{
    return getrandom(pBuffer, size, flags);
}

/* Every failure ends as -1, which PoolLow takes as a low pool, so feeding is still tried when the
   count cannot be read. */
static int KernelEntropyCount(void)
{
    int fd = open("/dev/random", O_RDONLY | O_CLOEXEC);
    int bits = -1;
    if (fd < 0) {
        LogAdd(NULL, CMPID_SysCrypto, LOG_DEBUG, 1, 0, "Could not open %s: %s (%d)", "/dev/random", strerror(errno),
               errno);
        return -1;
    }
    if (ioctl(fd, RNDGETENTCNT, &bits) != 0) {
        LogAdd(NULL, CMPID_SysCrypto, LOG_DEBUG, 1, 0, "Could read entropy from pool: %s (%d)", strerror(errno),
               errno);
        bits = -1;
    }
    close(fd);
    return bits;
}

static int KernelAddEntropy(int iEntropyBits, const void *pBuffer, int iSize)
{
    /* Same layout as the kernel's rand_pool_info: credited bits, byte count, then the bytes. The
       buffer is fixed, so iSize must not exceed CHUNK; the feeders below read at most that much. */
    struct {
        int entropy_count;
        int size;
        unsigned char buf[CHUNK];
    } rec;
    int fd = open("/dev/random", O_RDWR | O_CLOEXEC);
    if (fd < 0) {
        LogAdd(NULL, CMPID_SysCrypto, LOG_DEBUG, 1, 0, "Could not open %s: %s (%d)", "/dev/random", strerror(errno),
               errno);
        return -1;
    }
    rec.entropy_count = iEntropyBits;
    rec.size = iSize;
    memcpy(rec.buf, pBuffer, (size_t)iSize);
    int r = ioctl(fd, RNDADDENTROPY, &rec);
    /* memset and close come before the return, and close may change errno, which the caller still
       logs. */
    int e = errno;
    memset(rec.buf, 0, sizeof rec.buf);
    close(fd);
    errno = e;
    return r;
}

static const SysCryptoOsCalls s_kernel = {KernelGetRandom, KernelEntropyCount, KernelAddEntropy};

static struct {
    /* Borrowed pointer, never null; an installed table must stay alive until it is replaced. */
    const SysCryptoOsCalls *os;
    int bHaveSyscall;
    /* Survives SysCryptoOSInit, so a default set before start-up is still there when CH_INIT runs. */
    char szDefaultSource[255];
    char szEntropySource[255];
    int bEntropySource;
    char szEntropyFile[255];
    /* -1 means no file is open. The initial value matters, since SysCryptoOSInit closes anything
       from 0 upwards. */
    int fdEntropyFile;
    RTS_UI32 ulCycle;
    int iSlot;
} s_c = {&s_kernel, 0, "/dev/hwrng", "", 0, "", -1, 0, 0};

const SysCryptoOsCalls *SysCryptoOsSetCalls(const SysCryptoOsCalls *pCalls)
{
    const SysCryptoOsCalls *old = s_c.os;
    s_c.os = pCalls != NULL ? pCalls : &s_kernel;
    return old;
}

void SysCryptoOsSetDefaultSource(const char *pszPath)
{
    /* Only stored here, cut to 254 characters if longer; OnInit reads it at the next CH_INIT. */
    snprintf(s_c.szDefaultSource, sizeof s_c.szDefaultSource, "%s", pszPath != NULL ? pszPath : "/dev/hwrng");
}

const char *SysCryptoOsGetSource(void)
{
    return s_c.bEntropySource ? s_c.szEntropySource : "";
}

/* One kernel request of at most 256 bytes; answers the bytes had. */
static size_t GetChunk(RTS_UI8 *p, size_t n)
{
    if (s_c.bHaveSyscall) {
        /* Flags 0 lets the call wait until the kernel's generator is ready. A signal during that
           wait gives EINTR and is simply retried. */
        ssize_t got;
        do
            got = s_c.os->pfGetRandom(p, n, 0);
        while (got < 0 && errno == EINTR);
        if (got < 0) {
            if (errno != EAGAIN)
                LogAdd(NULL, CMPID_SysCrypto, LOG_DEBUG, 1, 0, "Could not execute syscall: %s (%d)", strerror(errno),
                       errno);
            return 0;
        }
        return (size_t)got;
    }
    int fd = open(URANDOM, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return 0;
    ssize_t got = read(fd, p, n);
    close(fd);
    return got > 0 ? (size_t)got : 0;
}

/* Collects chunks until the buffer is full or a request yields nothing: 600 bytes are asked for as
   256, 256 and 88. A partly filled buffer still answers ERR_OK and *pBufferSize is not updated, so
   *pEntropy (bytes had times 8) is the only sign of a short result. */
RTS_RESULT SysCryptoOsGetRandomBytes(RTS_UI8 *pBuffer, RTS_UI32 *pBufferSize, RTS_UI32 *pEntropy)
{
    if (pBuffer == NULL || pBufferSize == NULL || *pBufferSize == 0)
        return ERR_PARAMETER;
    size_t want = *pBufferSize, have = 0;
    while (have < want) {
        size_t n = want - have < CHUNK ? want - have : CHUNK;
        size_t got = GetChunk(pBuffer + have, n);
        if (got == 0)
            break;
        have += got;
    }
    if (have == 0)
        return ERR_FAILED;
    if (pEntropy != NULL)
        *pEntropy = (RTS_UI32)(have * 8);
    return ERR_OK;
}

static int PoolLow(void)
{
    return s_c.os->pfGetEntropyCount() <= POOL_LOW;
}

/* Feeds bytes; iBits is what the pool may count for them. 0, 1 refused, 2 nothing to feed. */
static RTS_RESULT FeedEntropyPool(const RTS_UI8 *p, size_t n, int iBits)
{
    /* An empty or failed read arrives here as n = 0, and the error ends the feeding loop of the
       caller. */
    if (p == NULL || n == 0)
        return ERR_PARAMETER;
    if (s_c.os->pfAddEntropy(iBits, p, (int)n) != 0) {
        LogAdd(NULL, CMPID_SysCrypto, LOG_DEBUG, 1, 0, "Could not add entropy to pool: %s (%d)", strerror(errno),
               errno);
        return ERR_FAILED;
    }
    return ERR_OK;
}

/* The kernel's own devices give back what the pool already holds: nothing to credit. */
static int SourceIsKernel(const char *pszPath)
{
    return strcmp(pszPath, "/dev/urandom") == 0 || strcmp(pszPath, "/dev/random") == 0;
}

static void TestEntropySource(void)
{
    RTS_UI8 buf[CHUNK];
    /* O_NONBLOCK keeps a device without data from stalling start-up; a source that delivers
       nothing at this moment counts as not working. */
    int fd = open(s_c.szEntropySource, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return;
    if (read(fd, buf, sizeof buf) > 0) {
        LogAdd(NULL, CMPID_SysCrypto, LOG_DEBUG, 1, 0, "Found entropy source at %s", s_c.szEntropySource);
        s_c.bEntropySource = 1;
    }
    memset(buf, 0, sizeof buf);
    close(fd);
}

/* Reads the chosen source until the pool is no longer low, a read or feed fails, or the rounds run
   out. */
static RTS_RESULT FeedFromSource(void)
{
    RTS_UI8 buf[CHUNK];
    int fd = open(s_c.szEntropySource, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return ERR_INVALID_HANDLE;
    /* A full 256-byte chunk from a hardware source is credited with 2048 bits, the same chunk from
       a kernel device with 0. */
    int perByte = SourceIsKernel(s_c.szEntropySource) ? 0 : 8;
    RTS_RESULT r = ERR_OK;
    /* The limit is needed because uncredited bytes need not raise the count: at most 40 chunks, or
       10240 bytes, are fed per call. */
    for (int round = 0; round < 40 && r == ERR_OK && PoolLow(); round++) {
        ssize_t n = read(fd, buf, sizeof buf);
        r = FeedEntropyPool(buf, n > 0 ? (size_t)n : 0, (int)(n > 0 ? n : 0) * perByte);
    }
    memset(buf, 0, sizeof buf);
    close(fd);
    return r;
}

static void FeedFromRandom(void)
{
    RTS_UI8 buf[CHUNK];
    RTS_UI32 size = CHUNK, bits = 0;
    /* bits / 8 is the number of bytes really had, so a short result feeds only the filled part of
       buf. The credit is 0 because the bytes came from the kernel itself. */
    if (SysCryptoOsGetRandomBytes(buf, &size, &bits) == ERR_OK)
        FeedEntropyPool(buf, bits / 8, 0);
    memset(buf, 0, sizeof buf);
}

static void FeedFromFile(int fd)
{
    RTS_UI8 buf[CHUNK];
    /* Walks the file chunk by chunk until pread finds the end or feeding fails. The stored bytes
       are mixed in with a credit of 0, so they never make the pool look fuller. */
    for (off_t off = 0;; off += CHUNK) {
        ssize_t n = pread(fd, buf, sizeof buf, off);
        if (n <= 0 || FeedEntropyPool(buf, (size_t)n, 0) != ERR_OK)
            break;
    }
    memset(buf, 0, sizeof buf);
}

static RTS_RESULT WriteEntropyFile(void)
{
    RTS_UI8 buf[CHUNK];
    RTS_UI32 size = CHUNK, bits = 0;
    /* ERR_OK alone may mean a short result, so the bit count is checked too; only a full chunk
       reaches the disk. */
    if (SysCryptoOsGetRandomBytes(buf, &size, &bits) != ERR_OK || bits != CHUNK * 8) {
        LogAdd(NULL, CMPID_SysCrypto, LOG_DEBUG, 1, 0, "Could not get %d bytes of randomness: %s (%d))", CHUNK,
               strerror(errno), errno);
        return ERR_FAILED;
    }
    /* Slot 3 starts at byte 768; the other slots keep their contents. */
    ssize_t n = pwrite(s_c.fdEntropyFile, buf, sizeof buf, (off_t)s_c.iSlot * CHUNK);
    memset(buf, 0, sizeof buf);
    if (n != CHUNK) {
        LogAdd(NULL, CMPID_SysCrypto, LOG_DEBUG, 1, 0,
               "Could not write %d to bytes entropy file %s: %s (%d) - wrote %zu bytes", CHUNK, s_c.szEntropyFile,
               strerror(errno), errno, n > 0 ? (size_t)n : 0);
        return ERR_FAILED;
    }
    /* Moves on only after a full write, so a failed slot is tried again next time. Slot 7 is
       followed by slot 0. */
    s_c.iSlot = (s_c.iSlot + 1) % FILE_SLOTS;
    return ERR_OK;
}

/* The entropy file's place on disk, through the file layer's paths when it knows them. */
static void EntropyFilePath(char *psz, size_t size)
{
    if (SysFileGetFullPath(s_c.szEntropyFile, psz, size) != ERR_OK)
        snprintf(psz, size, "%s", s_c.szEntropyFile);
}

static void OnInit(void)
{
    RTS_I32 len = (RTS_I32)sizeof s_c.szEntropySource;
    RTS_UI8 probe;
    char path[512];
    s_c.szEntropySource[0] = '\0';
    SettgGetStringValue("SysCrypto", "Linux.EntropySource", s_c.szEntropySource, &len, "", 0);
    /* Remembered before the default is filled in, because only an unset source may fall back to
       another one. */
    int bSet = s_c.szEntropySource[0] != '\0';
    if (!bSet)
        snprintf(s_c.szEntropySource, sizeof s_c.szEntropySource, "%s", s_c.szDefaultSource);
    TestEntropySource();
    /* A configured source that fails is left unused, whereas a failing default gives way to
       urandom, whose bytes earn no credit. */
    if (!bSet && !s_c.bEntropySource) {
        snprintf(s_c.szEntropySource, sizeof s_c.szEntropySource, "%s", URANDOM);
        TestEntropySource();
    }
    len = (RTS_I32)sizeof s_c.szEntropyFile;
    s_c.szEntropyFile[0] = '\0';
    SettgGetStringValue("SysCrypto", "Linux.EntropyFile", s_c.szEntropyFile, &len, "", 0);

    /* One byte without waiting tells whether the call works. If it fails, even only because the
       generator is not ready yet, GetChunk reads urandom until the next CH_INIT. */
    if (s_c.os->pfGetRandom(&probe, 1, GRND_NONBLOCK) >= 1) {
        LogAdd(NULL, CMPID_SysCrypto, LOG_DEBUG, 1, 0, "Found syscall with number %d", (int)SYS_getrandom);
        s_c.bHaveSyscall = 1;
    } else {
        LogAdd(NULL, CMPID_SysCrypto, LOG_DEBUG, 1, 0,
               "Could not execute syscall: %s (%d) - falling back to read from urandom", strerror(errno), errno);
    }

    /* The source goes first, since its bytes can carry credit; kernel bytes follow only if the
       pool is still low. */
    if (PoolLow() && s_c.bEntropySource)
        FeedFromSource();
    if (PoolLow())
        FeedFromRandom();
    if (s_c.szEntropyFile[0] != '\0') {
        EntropyFilePath(path, sizeof path);
        /* The old contents must be read before the O_TRUNC open below empties the file. */
        if (PoolLow()) {
            int fd = open(path, O_RDONLY | O_CLOEXEC);
            if (fd >= 0) {
                FeedFromFile(fd);
                close(fd);
            }
        }
        /* Random bytes on disk: readable by this user only, also when the file was there. */
        s_c.fdEntropyFile = open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (s_c.fdEntropyFile < 0 || fchmod(s_c.fdEntropyFile, 0600) != 0) {
            LogAdd(NULL, CMPID_SysCrypto, LOG_DEBUG, 1, 0, "Could not open entropy file %s for writing: %s (%d)",
                   s_c.szEntropyFile, strerror(errno), errno);
            if (s_c.fdEntropyFile >= 0)
                close(s_c.fdEntropyFile);
            s_c.fdEntropyFile = -1;
        }
    }
}

static void OnCommCycle(void)
{
    /* The counter starts at 0, so the first cycle feeds and writes at once; feeding is then
       considered every 100 cycles. */
    if (s_c.ulCycle % 100 == 0) {
        if (s_c.bEntropySource && PoolLow())
            FeedFromSource();
        if (PoolLow())
            FeedFromRandom();
    }
    /* One slot per 10000 cycles, so slot 0 is overwritten again after 80000. */
    if (s_c.ulCycle % 10000 == 0 && s_c.fdEntropyFile >= 0)
        WriteEntropyFile();
    s_c.ulCycle++;
}

RTS_RESULT SysCryptoOSInit(INIT_STRUCT *pInit)
{
    (void)pInit;
    /* Closes the file of an earlier run, so repeated initialisation leaks no descriptor. */
    if (s_c.fdEntropyFile >= 0)
        close(s_c.fdEntropyFile);
    s_c.bHaveSyscall = 0;
    s_c.szEntropySource[0] = '\0';
    s_c.bEntropySource = 0;
    s_c.szEntropyFile[0] = '\0';
    s_c.fdEntropyFile = -1;
    s_c.ulCycle = 0;
    s_c.iSlot = 0;
    return ERR_OK;
}

RTS_RESULT SysCryptoOSHookFunction(RTS_UI32 ulHook, RTS_UINTPTR ulParam1, RTS_UINTPTR ulParam2)
{
    (void)ulParam1;
    (void)ulParam2;
    RTS_OS_HOOK_REACHED(CMPID_SysCrypto, ulHook);
    switch (ulHook) {
    case CH_INIT:
        OnInit();
        break;
    case CH_COMM_CYCLE:
        OnCommCycle();
        break;
    case CH_EXIT:
        if (s_c.fdEntropyFile >= 0)
            close(s_c.fdEntropyFile);
        /* Later cycles see -1 and do not write to a closed descriptor. */
        s_c.fdEntropyFile = -1;
        break;
    default:
        break;
    }
    return ERR_OK;
}
