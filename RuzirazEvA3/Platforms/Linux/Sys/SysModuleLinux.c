/* SysModuleLinux.c: the module functions over the C library's dynamic loader.
 *
 * Loads bind immediately, so a library with an unresolved symbol fails at load time, and
 * deep-bind, so the library prefers its own symbols. The address sanitizer aborts on deep
 * binding; its builds leave that flag out. */
#define _GNU_SOURCE
#include "SysModule.h"
#include "SysModuleLinux.h"

#include <dlfcn.h>
#include <stdlib.h>
#include <string.h>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define SYSMODULE_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define SYSMODULE_SANITIZED 1
#endif
#endif

static const SysModuleOsCalls s_defaultCalls = {dlopen, dlsym, dlclose, dlerror};
static const SysModuleOsCalls *s_pCalls = &s_defaultCalls;

const SysModuleOsCalls *SysModuleOsSetCalls(const SysModuleOsCalls *pCalls)
{
    return __atomic_exchange_n(&s_pCalls, pCalls != NULL ? pCalls : &s_defaultCalls, __ATOMIC_ACQ_REL);
}

static const SysModuleOsCalls *Os(void)
{
    return __atomic_load_n(&s_pCalls, __ATOMIC_ACQUIRE);
}

int SysModuleOsLoadFlags(void)
{
#ifdef SYSMODULE_SANITIZED
    return RTLD_NOW | RTLD_LOCAL;
#else
    return RTLD_NOW | RTLD_LOCAL | RTLD_DEEPBIND;
#endif
}

static void SetResult(RTS_RESULT *pResult, RTS_RESULT r)
{
    if (pResult != NULL)
        *pResult = r;
}

static const char *LoaderText(void)
{
    const char *t = Os()->pfDlerror();
    return t != NULL ? t : "unknown loader error";
}

RTS_HANDLE SysModuleLoad(const char *pszModuleName, RTS_RESULT *pResult)
{
    size_t len;
    char *file;
    void *h;
    if (pszModuleName == NULL || pszModuleName[0] == '\0' || strchr(pszModuleName, '/') != NULL ||
        strstr(pszModuleName, "..") != NULL)
    {
        SetResult(pResult, ERR_PARAMETER);
        return RTS_INVALID_HANDLE;
    }
    len = strlen(pszModuleName);
    file = (char *)malloc(len + 8);
    if (file == NULL)
    {
        SetResult(pResult, ERR_NOMEMORY);
        return RTS_INVALID_HANDLE;
    }
    memcpy(file, "lib", 3);
    memcpy(file + 3, pszModuleName, len);
    memcpy(file + 3 + len, ".so", 4);
    h = Os()->pfDlopen(file, SysModuleOsLoadFlags());
    free(file);
    if (h == NULL)
    {
        LogAdd(NULL, CMPID_SysModule, LOG_ERROR, 1, 0, "%s", LoaderText());
        SetResult(pResult, ERR_FAILED);
        return RTS_INVALID_HANDLE;
    }
    SetResult(pResult, ERR_OK);
    return (RTS_HANDLE)h;
}

RTS_HANDLE SysModuleLoad2(const char *pszModuleName, const char *pszModuleFileName, RTS_RESULT *pResult)
{
    void *h;
    if (pszModuleName == NULL || pszModuleFileName == NULL)
    {
        SetResult(pResult, ERR_PARAMETER);
        return RTS_INVALID_HANDLE;
    }
    h = Os()->pfDlopen(pszModuleFileName, SysModuleOsLoadFlags());
    if (h == NULL)
    {
        LogAdd(NULL, CMPID_SysModule, LOG_ERROR, 1, 0, "Could not load module %s: %s", pszModuleFileName,
               LoaderText());
        SetResult(pResult, ERR_FAILED);
        return RTS_INVALID_HANDLE;
    }
    SetResult(pResult, ERR_OK);
    return (RTS_HANDLE)h;
}

RTS_RESULT SysModuleUnload(RTS_HANDLE hModule)
{
    if (RTS_HANDLE_IS_BAD(hModule))
        return ERR_PARAMETER;
    return Os()->pfDlclose(hModule) == 0 ? ERR_OK : ERR_FAILED;
}

RTS_RESULT SysModuleGetFunctionPointer(RTS_HANDLE hModule, const char *pszFctName, RTS_VOID_FCTPTR *ppfFunction)
{
    void *p;
    if (RTS_HANDLE_IS_BAD(hModule) || pszFctName == NULL || pszFctName[0] == '\0' || ppfFunction == NULL)
        return ERR_PARAMETER;
    (void)Os()->pfDlerror(); /* clear a stale text */
    p = Os()->pfDlsym(hModule, pszFctName);
    if (p == NULL)
    {
        LogAdd(NULL, CMPID_SysModule, LOG_ERROR, 1, 0, "dlsym:%s", LoaderText());
        *ppfFunction = NULL;
        return ERR_FAILED;
    }
    *ppfFunction = (RTS_VOID_FCTPTR)p;
    return ERR_OK;
}

RTS_RESULT SysModuleOSInit(INIT_STRUCT *pInit)
{
    (void)pInit;
    return ERR_OK;
}

RTS_RESULT SysModuleOSHookFunction(RTS_UI32 ulHook, RTS_UINTPTR ulParam1, RTS_UINTPTR ulParam2)
{
    (void)ulParam1;
    (void)ulParam2;
    RTS_OS_HOOK_REACHED(CMPID_SysModule, ulHook);
    return ERR_OK;
}
