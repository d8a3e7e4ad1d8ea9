/* SysShmLinux.c: POSIX shared memory objects and "/dev/mem" windows, one mapping per area and
 * process, counted by reference. */
#define _GNU_SOURCE
#include "SysShm.h"
#include "SysShmLinux.h"

#include "SysMem.h"

#include <errno.h>
#include <fcntl.h>
#include <pthread.h>
#include <stdio.h>
#include <string.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

typedef struct tagSHM_OBJECT SHM_OBJECT;
struct tagSHM_OBJECT
{
    char *pszName;
    RTS_UINTPTR ulPhysicalAddress;
    void *pMemory;
    RTS_SIZE uiSize;
    RTS_I32 iRefCount;
    SHM_OBJECT *pNext;
};

static pthread_mutex_t s_lock = PTHREAD_MUTEX_INITIALIZER;
static SHM_OBJECT *s_pList;
static char s_szPrefix[64];
static char s_szDevMem[256] = "/dev/mem";

void SysShmOsSetNamePrefix(const char *pszPrefix)
{
    snprintf(s_szPrefix, sizeof s_szPrefix, "%s", pszPrefix != NULL ? pszPrefix : "");
}

void SysShmOsSetDevMemPath(const char *pszPath)
{
    snprintf(s_szDevMem, sizeof s_szDevMem, "%s", pszPath != NULL ? pszPath : "/dev/mem");
}

/* The OS name: leading slashes, the prefix, then the rest of the caller's name. */
static int OsName(const char *pszName, char *pszOs, size_t size)
{
    size_t lead = strspn(pszName, "/");
    int n = snprintf(pszOs, size, "/%s%s", s_szPrefix, pszName + lead);
    return n > 0 && (size_t)n < size;
}

static void SetResult(RTS_RESULT *pResult, RTS_RESULT r)
{
    if (pResult != NULL)
        *pResult = r;
}

static SHM_OBJECT *Find(RTS_HANDLE h)
{
    for (SHM_OBJECT *p = s_pList; p != NULL; p = p->pNext)
        if ((RTS_HANDLE)p == h)
            return p;
    return NULL;
}

static void FreeObject(SHM_OBJECT *p)
{
    if (p->pszName != NULL)
        SysMemFreeData("SysShm", p->pszName);
    SysMemFreeData("SysShm", p);
}

#define CREATE_EXCLUSIVE 2

/* Maps a named object. Only an object this call created is sized; an existing one of another
   size answers 15 with its size (0 asked accepts it). */
static RTS_RESULT MapNamed(SHM_OBJECT *p, int bCreate, mode_t mode, RTS_SIZE *puiSize)
{
    char os[300];
    int created = 0;
    struct stat st;
    if (!OsName(p->pszName, os, sizeof os))
        return ERR_PARAMETER;
    int fd = -1;
    if (bCreate == CREATE_EXCLUSIVE) {
        fd = shm_open(os, O_RDWR | O_CREAT | O_EXCL, mode);
        if (fd < 0)
            return errno == EEXIST ? ERR_DUPLICATE : ERR_NO_OBJECT;
        created = 1;
    } else {
        fd = shm_open(os, O_RDWR, 0770);
    }
    if (fd < 0 && bCreate) {
        fd = shm_open(os, O_RDWR | O_CREAT | O_EXCL, mode);
        if (fd >= 0)
            created = 1;
        else if (errno == EEXIST)
            fd = shm_open(os, O_RDWR, 0770);
    }
    if (fd < 0)
        return ERR_NO_OBJECT;
    RTS_RESULT r = ERR_OK;
    if (created) {
        if (ftruncate(fd, (off_t)p->uiSize) != 0)
            r = ERR_NOMEMORY;
    } else if (fstat(fd, &st) != 0) {
        r = ERR_NO_OBJECT;
    } else if (p->uiSize == 0) {
        p->uiSize = (RTS_SIZE)st.st_size;
    } else if ((RTS_SIZE)st.st_size != p->uiSize) {
        *puiSize = (RTS_SIZE)st.st_size;
        r = ERR_BUFFERSIZE;
    }
    if (r == ERR_OK) {
        p->pMemory = p->uiSize == 0 ? MAP_FAILED
                                    : mmap(NULL, p->uiSize, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
        if (p->pMemory == MAP_FAILED) {
            p->pMemory = NULL;
            r = ERR_NO_OBJECT;
        }
    }
    close(fd);
    if (r != ERR_OK && created)
        shm_unlink(os); /* nobody else knew it yet */
    return r;
}

static RTS_RESULT MapPhysical(SHM_OBJECT *p)
{
    int fd = open(s_szDevMem, O_RDWR | O_CLOEXEC);
    if (fd < 0)
        return ERR_NO_OBJECT;
    p->pMemory = p->uiSize == 0 ? MAP_FAILED
                                : mmap(NULL, p->uiSize, PROT_READ | PROT_WRITE, MAP_SHARED, fd,
                                       (off_t)p->ulPhysicalAddress);
    close(fd);
    if (p->pMemory == MAP_FAILED) {
        p->pMemory = NULL;
        return ERR_NO_OBJECT;
    }
    return ERR_OK;
}

static RTS_HANDLE NewSharedMemory(const char *pszName, RTS_UINTPTR ulPhys, RTS_SIZE *puiSize, int bCreate,
                                  mode_t mode, RTS_RESULT *pResult)
{
    RTS_RESULT r;
    SHM_OBJECT *p = (SHM_OBJECT *)SysMemAllocData("SysShm", sizeof(SHM_OBJECT), &r);
    if (p == NULL) {
        SetResult(pResult, ERR_NOMEMORY);
        return RTS_INVALID_HANDLE;
    }
    memset(p, 0, sizeof *p);
    p->iRefCount = 1;
    p->ulPhysicalAddress = ulPhys;
    p->uiSize = *puiSize;
    size_t n = strlen(pszName) + 1;
    p->pszName = (char *)SysMemAllocData("SysShm", n, &r);
    if (p->pszName == NULL) {
        FreeObject(p);
        SetResult(pResult, ERR_NOMEMORY);
        return RTS_INVALID_HANDLE;
    }
    memcpy(p->pszName, pszName, n);
    r = ulPhys != 0 ? MapPhysical(p) : MapNamed(p, bCreate, mode, puiSize);
    if (r != ERR_OK) {
        FreeObject(p);
        SetResult(pResult, r);
        return RTS_INVALID_HANDLE;
    }
    *puiSize = p->uiSize;
    pthread_mutex_lock(&s_lock);
    p->pNext = s_pList;
    s_pList = p;
    pthread_mutex_unlock(&s_lock);
    SetResult(pResult, ERR_OK);
    return (RTS_HANDLE)p;
}

RTS_HANDLE SysSharedMemoryOpen(const char *pszName, RTS_UINTPTR ulPhysicalAddress, RTS_SIZE *puiSize,
                               RTS_RESULT *pResult)
{
    if (pszName == NULL || puiSize == NULL) {
        SetResult(pResult, ERR_PARAMETER);
        return RTS_INVALID_HANDLE;
    }
    pthread_mutex_lock(&s_lock);
    for (SHM_OBJECT *p = s_pList; p != NULL; p = p->pNext) {
        if (p->pszName == NULL || strcmp(p->pszName, pszName) != 0 || p->ulPhysicalAddress != ulPhysicalAddress)
            continue;
        if (*puiSize != 0 && *puiSize != p->uiSize) {
            *puiSize = p->uiSize;
            pthread_mutex_unlock(&s_lock);
            SetResult(pResult, ERR_BUFFERSIZE);
            return RTS_INVALID_HANDLE;
        }
        p->iRefCount++;
        *puiSize = p->uiSize;
        pthread_mutex_unlock(&s_lock);
        SetResult(pResult, ERR_OK);
        return (RTS_HANDLE)p;
    }
    pthread_mutex_unlock(&s_lock);
    return NewSharedMemory(pszName, ulPhysicalAddress, puiSize, 0, 0, pResult);
}

static RTS_HANDLE CreateShm(const char *pszName, RTS_UINTPTR ulPhysicalAddress, RTS_SIZE *puiSize, mode_t mode,
                            RTS_RESULT *pResult)
{
    RTS_RESULT r = ERR_FAILED;
    if (pszName == NULL || puiSize == NULL) {
        SetResult(pResult, ERR_PARAMETER);
        return RTS_INVALID_HANDLE;
    }
    RTS_HANDLE h = SysSharedMemoryOpen(pszName, ulPhysicalAddress, puiSize, &r);
    if (h != RTS_INVALID_HANDLE && r == ERR_OK) {
        if (ulPhysicalAddress == 0)
            r = ERR_DUPLICATE;
        else
            r = SysSharedMemoryRefCount(h) > 1 ? ERR_DUPLICATE : ERR_OK;
        SetResult(pResult, r);
        return h;
    }
    if (r == ERR_BUFFERSIZE) {
        SetResult(pResult, r);
        return RTS_INVALID_HANDLE;
    }
    return NewSharedMemory(pszName, ulPhysicalAddress, puiSize, 1, mode, pResult);
}

RTS_HANDLE SysSharedMemoryCreate(const char *pszName, RTS_UINTPTR ulPhysicalAddress, RTS_SIZE *puiSize,
                                 RTS_RESULT *pResult)
{
    return CreateShm(pszName, ulPhysicalAddress, puiSize, 0770, pResult);
}

RTS_HANDLE SysSharedMemoryCreateOwnerOnly(const char *pszName, RTS_UINTPTR ulPhysicalAddress, RTS_SIZE *puiSize,
                                          RTS_RESULT *pResult)
{
    return CreateShm(pszName, ulPhysicalAddress, puiSize, 0600, pResult);
}

RTS_HANDLE SysSharedMemoryCreateExclusive(const char *pszName, RTS_SIZE *puiSize, RTS_RESULT *pResult)
{
    int bKnown = 0;
    if (pszName == NULL || puiSize == NULL || *puiSize == 0) {
        SetResult(pResult, ERR_PARAMETER);
        return RTS_INVALID_HANDLE;
    }
    pthread_mutex_lock(&s_lock);
    for (SHM_OBJECT *p = s_pList; p != NULL && !bKnown; p = p->pNext)
        bKnown = p->pszName != NULL && p->ulPhysicalAddress == 0 && strcmp(p->pszName, pszName) == 0;
    pthread_mutex_unlock(&s_lock);
    if (bKnown) {
        SetResult(pResult, ERR_DUPLICATE);
        return RTS_INVALID_HANDLE;
    }
    return NewSharedMemory(pszName, 0, puiSize, CREATE_EXCLUSIVE, 0770, pResult);
}

RTS_RESULT SysSharedMemoryUnlink(const char *pszName)
{
    char os[300];
    if (pszName == NULL || !OsName(pszName, os, sizeof os))
        return ERR_PARAMETER;
    return shm_unlink(os) == 0 ? ERR_OK : ERR_NO_OBJECT;
}

RTS_I32 SysSharedMemoryRefCount(RTS_HANDLE hShm)
{
    pthread_mutex_lock(&s_lock);
    SHM_OBJECT *p = Find(hShm);
    RTS_I32 n = p != NULL ? p->iRefCount : -1;
    pthread_mutex_unlock(&s_lock);
    return n;
}

static RTS_RESULT CloseShm(RTS_HANDLE hShm, int bDelete)
{
    if (RTS_HANDLE_IS_BAD(hShm))
        return ERR_PARAMETER;
    pthread_mutex_lock(&s_lock);
    SHM_OBJECT **pp = &s_pList;
    while (*pp != NULL && (RTS_HANDLE)*pp != hShm)
        pp = &(*pp)->pNext;
    SHM_OBJECT *p = *pp;
    if (p == NULL) {
        pthread_mutex_unlock(&s_lock);
        return ERR_PARAMETER;
    }
    if (p->iRefCount > 0)
        p->iRefCount--;
    if (p->iRefCount >= 1) {
        pthread_mutex_unlock(&s_lock);
        return ERR_OK;
    }
    *pp = p->pNext;
    pthread_mutex_unlock(&s_lock);
    RTS_RESULT r = ERR_OK;
    if (munmap(p->pMemory, p->uiSize) != 0)
        r = ERR_FAILED;
    if (bDelete && p->ulPhysicalAddress == 0) {
        char os[300];
        if (!OsName(p->pszName, os, sizeof os) || shm_unlink(os) != 0)
            r = ERR_FAILED;
    }
    FreeObject(p);
    return r;
}

RTS_RESULT SysSharedMemoryClose(RTS_HANDLE hShm)
{
    return CloseShm(hShm, 0);
}

RTS_RESULT SysSharedMemoryDelete(RTS_HANDLE hShm)
{
    return CloseShm(hShm, 1);
}

void *SysSharedMemoryGetPointer(RTS_HANDLE hShm, RTS_RESULT *pResult)
{
    if (RTS_HANDLE_IS_BAD(hShm)) {
        SetResult(pResult, ERR_PARAMETER);
        return NULL;
    }
    SetResult(pResult, ERR_OK);
    return ((SHM_OBJECT *)hShm)->pMemory;
}

/* The area's bytes at ulOffset when [ulOffset, ulOffset + uiSize) lies inside it, else null. */
static RTS_UI8 *Range(RTS_HANDLE hShm, RTS_UINTPTR ulOffset, const void *pbyData, RTS_SIZE uiSize,
                      RTS_RESULT *pResult)
{
    if (RTS_HANDLE_IS_BAD(hShm) || pbyData == NULL) {
        SetResult(pResult, ERR_PARAMETER);
        return NULL;
    }
    SHM_OBJECT *p = (SHM_OBJECT *)hShm;
    if (ulOffset > p->uiSize || uiSize > p->uiSize - ulOffset) {
        SetResult(pResult, ERR_PARAMETER);
        return NULL;
    }
    SetResult(pResult, ERR_OK);
    return (RTS_UI8 *)p->pMemory + ulOffset;
}

RTS_SIZE SysSharedMemoryRead(RTS_HANDLE hShm, RTS_UINTPTR ulOffset, RTS_UI8 *pbyData, RTS_SIZE uiSize,
                             RTS_RESULT *pResult)
{
    RTS_UI8 *src = Range(hShm, ulOffset, pbyData, uiSize, pResult);
    if (src == NULL)
        return 0;
    memcpy(pbyData, src, uiSize);
    return uiSize;
}

RTS_SIZE SysSharedMemoryWrite(RTS_HANDLE hShm, RTS_UINTPTR ulOffset, const RTS_UI8 *pbyData, RTS_SIZE uiSize,
                              RTS_RESULT *pResult)
{
    RTS_UI8 *dst = Range(hShm, ulOffset, pbyData, uiSize, pResult);
    if (dst == NULL)
        return 0;
    memcpy(dst, pbyData, uiSize);
    return uiSize;
}

/* Single-byte transfers for memory that refuses wider ones. */
RTS_SIZE SysSharedMemoryReadByte(RTS_HANDLE hShm, RTS_UINTPTR ulOffset, RTS_UI8 *pbyData, RTS_SIZE uiSize,
                                 RTS_RESULT *pResult)
{
    volatile RTS_UI8 *src = Range(hShm, ulOffset, pbyData, uiSize, pResult);
    if (src == NULL)
        return 0;
    for (RTS_SIZE i = 0; i < uiSize; i++)
        pbyData[i] = src[i];
    return uiSize;
}

RTS_SIZE SysSharedMemoryWriteByte(RTS_HANDLE hShm, RTS_UINTPTR ulOffset, const RTS_UI8 *pbyData,
                                  RTS_SIZE uiSize, RTS_RESULT *pResult)
{
    volatile RTS_UI8 *dst = Range(hShm, ulOffset, pbyData, uiSize, pResult);
    if (dst == NULL)
        return 0;
    for (RTS_SIZE i = 0; i < uiSize; i++)
        dst[i] = pbyData[i];
    return uiSize;
}

RTS_RESULT SysSharedMemoryOSInit(INIT_STRUCT *pInit)
{
    (void)pInit;
    return ERR_OK;
}

RTS_RESULT SysSharedMemoryOSHookFunction(RTS_UI32 ulHook, RTS_UINTPTR ulParam1, RTS_UINTPTR ulParam2)
{
    (void)ulParam1;
    (void)ulParam2;
    RTS_OS_HOOK_REACHED(CMPID_SysShm, ulHook);
    return ERR_OK;
}
