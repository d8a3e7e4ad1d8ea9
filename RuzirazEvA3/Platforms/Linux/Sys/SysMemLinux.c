/* SysMemLinux.c: heap blocks from the C allocator, areas from anonymous mappings, the memory
 * lock, and the pointer test.
 *
 * The pointer test hands the two bytes to the kernel (a write into a pipe) instead of reading
 * them: an unreadable address then comes back as EFAULT on any thread, with no signal handler
 * and nothing for the address sanitizer to see. */
#define _GNU_SOURCE
#include "SysMem.h"
#include "SysMemLinux.h"

#include <errno.h>
#include <fcntl.h>
#include <pthread.h>
#include <stdlib.h>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <unistd.h>

typedef RTS_RESULT (*PF_SETTG_GET_INT_VALUE)(const char *pszSection, const char *pszKey, RTS_I32 *piValue,
                                             RTS_I32 iDefault, int bCached);

typedef struct tagArealistElem
{
    struct
    {
        void *p;
        RTS_SIZE size;
    } ai;
    struct tagArealistElem *next;
} ArealistElem;

/* The raw system call keeps sanitizer interceptors out of the pointer test. */
static long WriteByte(int fd, const void *p)
{
    return syscall(SYS_write, fd, p, (size_t)1);
}

static const SysMemOsCalls s_defaultCalls = {calloc,     realloc, free,      mmap, munmap,
                                             mlockall,   munlockall, pipe2, WriteByte, close};
static const SysMemOsCalls *s_pCalls = &s_defaultCalls;

/* The area list outlives start and stop (areas live until freed), so it is not part of the
   state that an entry resets. */
static ArealistElem *s_pArealistHead = NULL;
static pthread_mutex_t s_areaLock = PTHREAD_MUTEX_INITIALIZER;

static struct
{
    INIT_STRUCT init;
    RTS_I32 bMemlock;
} s_os;

const SysMemOsCalls *SysMemOsDefaultCalls(void)
{
    return &s_defaultCalls;
}

const SysMemOsCalls *SysMemOsSetCalls(const SysMemOsCalls *pCalls)
{
    return __atomic_exchange_n(&s_pCalls, pCalls != NULL ? pCalls : &s_defaultCalls, __ATOMIC_ACQ_REL);
}

static const SysMemOsCalls *Os(void)
{
    return __atomic_load_n(&s_pCalls, __ATOMIC_ACQUIRE);
}

static void SetResult(RTS_RESULT *pResult, RTS_RESULT r)
{
    if (pResult != NULL)
        *pResult = r;
}

void *SysMemAllocData(const char *pszComponentName, RTS_SIZE ulSize, RTS_RESULT *pResult)
{
    void *p;
    (void)pszComponentName;
    if (ulSize == 0)
    {
        SetResult(pResult, ERR_PARAMETER);
        return NULL;
    }
    p = Os()->pfCalloc(1, ulSize);
    SetResult(pResult, p != NULL ? ERR_OK : ERR_NOMEMORY);
    return p;
}

void *SysMemReallocData(const char *pszComponentName, void *pData, RTS_SIZE ulSize, RTS_RESULT *pResult)
{
    void *p;
    (void)pszComponentName;
    /* Size 0 would free the block inside realloc and still read as a failure; refuse it. */
    if (pData == NULL || ulSize == 0)
    {
        SetResult(pResult, ERR_PARAMETER);
        return NULL;
    }
    p = Os()->pfRealloc(pData, ulSize);
    SetResult(pResult, p != NULL ? ERR_OK : ERR_NOMEMORY);
    return p;
}

RTS_RESULT SysMemFreeData(const char *pszComponentName, void *pData)
{
    (void)pszComponentName;
    if (pData == NULL)
        return ERR_PARAMETER;
    Os()->pfFree(pData);
    return ERR_OK;
}

void *SysMemAllocArea(const char *pszComponentName, RTS_UI16 usType, RTS_SIZE ulSize, RTS_RESULT *pResult)
{
    int prot = PROT_READ | PROT_WRITE;
    void *p;
    ArealistElem *e;
    (void)pszComponentName;
    if (usType & DA_NO_AREA)
    {
        SetResult(pResult, ERR_FAILED);
        return NULL;
    }
    if (usType & DA_CODE)
        prot |= PROT_EXEC;
    p = Os()->pfMmap(NULL, ulSize, prot, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED)
    {
        SetResult(pResult, ERR_NOMEMORY);
        return NULL;
    }
    /* Without a list element the area is still handed out, but cannot be freed later. */
    e = (ArealistElem *)Os()->pfCalloc(1, sizeof(ArealistElem));
    if (e != NULL)
    {
        e->ai.p = p;
        e->ai.size = ulSize;
        pthread_mutex_lock(&s_areaLock);
        e->next = s_pArealistHead;
        s_pArealistHead = e;
        pthread_mutex_unlock(&s_areaLock);
    }
    SetResult(pResult, ERR_OK);
    return p;
}

RTS_RESULT SysMemFreeArea(const char *pszComponentName, void *pData)
{
    ArealistElem **pp;
    ArealistElem *found = NULL;
    RTS_SIZE size = 0;
    (void)pszComponentName;
    if (pData == NULL)
        return ERR_PARAMETER;
    pthread_mutex_lock(&s_areaLock);
    for (pp = &s_pArealistHead; *pp != NULL; pp = &(*pp)->next)
    {
        if ((*pp)->ai.p == pData)
        {
            found = *pp;
            *pp = found->next;
            break;
        }
    }
    pthread_mutex_unlock(&s_areaLock);
    if (found != NULL)
    {
        size = found->ai.size;
        Os()->pfFree(found);
    }
    if (size == 0)
        return ERR_PARAMETER; /* munmap of length 0 fails anyway; never an area */
    return Os()->pfMunmap(pData, size) == 0 ? ERR_OK : ERR_PARAMETER;
}

void *SysMemAllocCode(const char *pszComponentName, RTS_SIZE ulSize, RTS_RESULT *pResult)
{
    (void)pszComponentName;
    (void)ulSize;
    SetResult(pResult, ERR_NOMEMORY);
    return NULL;
}

RTS_RESULT SysMemFreeCode(const char *pszComponentName, void *pCode)
{
    (void)pszComponentName;
    (void)pCode;
    return ERR_FAILED;
}

/* 1 when the kernel cannot read the byte. */
static int ByteUnreadable(int fd, const void *p)
{
    long n;
    do
        n = Os()->pfWriteByte(fd, p);
    while (n < 0 && errno == EINTR);
    return n != 1;
}

RTS_RESULT SysMemIsValidPointer(void *ptr, RTS_SIZE ulSize, RTS_BOOL bWrite)
{
    int fds[2];
    int bad;
    (void)bWrite; /* a readable page counts as valid for writing too */
    if ((RTS_UINTPTR)ptr <= 0xFFFFu)
        return ERR_FAILED;
    if (Os()->pfPipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0)
        return ERR_FAILED; /* cannot tell: not valid */
    bad = ByteUnreadable(fds[1], ptr);
    if (!bad && ulSize > 1)
        bad = ByteUnreadable(fds[1], (const RTS_UI8 *)ptr + (ulSize - 1));
    (void)Os()->pfClose(fds[0]);
    (void)Os()->pfClose(fds[1]);
    return bad ? ERR_FAILED : ERR_OK;
}

RTS_RESULT SysMemOSInit(INIT_STRUCT *pInit)
{
    s_os.init = *pInit;
    s_os.bMemlock = 0;
    return ERR_OK;
}

static RTS_I32 ReadMemlockSetting(void)
{
    RTS_VOID_FCTPTR fn = NULL;
    RTS_I32 value = 0;
    if (s_os.init.pfCMGetAPI2 == NULL ||
        s_os.init.pfCMGetAPI2("SettgGetIntValue", &fn, 2 /* optional */, 0, 0) != ERR_OK || fn == NULL)
        return 0;
    ((PF_SETTG_GET_INT_VALUE)fn)("SysMem", "Linux.Memlock", &value, 0, 0);
    return value;
}

RTS_RESULT SysMemOSHookFunction(RTS_UI32 ulHook, RTS_UINTPTR ulParam1, RTS_UINTPTR ulParam2)
{
    (void)ulParam1;
    (void)ulParam2;
    RTS_OS_HOOK_REACHED(CMPID_SysMem, ulHook);
    switch (ulHook)
    {
    case CH_INIT2:
        s_os.bMemlock = ReadMemlockSetting();
        if (s_os.bMemlock != 0)
            (void)Os()->pfMlockall(MCL_CURRENT | MCL_FUTURE); /* without the right memory stays unlocked */
        break;
    case CH_EXIT2:
        if (s_os.bMemlock != 0)
            (void)Os()->pfMunlockall();
        break;
    default:
        break;
    }
    return ERR_OK;
}
