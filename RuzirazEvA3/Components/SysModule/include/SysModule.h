/* SysModule.h: shared libraries loaded at run time, functions found in them by name. A module
   handle is the loader's handle; each load needs its own unload. Any thread may call. Failures
   of the loader are logged (component 265, class error) with the loader's own text. */
#ifndef SYSMODULE_H
#define SYSMODULE_H

#include "CmpFrame.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Loads "lib" + name + ".so" from the loader's search path only: a null or empty name, or one
   with "/" or "..", answers 2 without loading. Loader refuses: 1 (logged); no memory: 17. */
RTS_HANDLE SysModuleLoad(const char *pszModuleName, RTS_RESULT *pResult);
/* Loads pszModuleFileName exactly as given; both names are required (2). Refused: 1 (logged). */
RTS_HANDLE SysModuleLoad2(const char *pszModuleName, const char *pszModuleFileName, RTS_RESULT *pResult);
/* 0; 1 loader error; 2 bad handle. */
RTS_RESULT SysModuleUnload(RTS_HANDLE hModule);
/* 0 with the address; 1 not found (null written, "dlsym:..." logged); 2 bad arguments. */
RTS_RESULT SysModuleGetFunctionPointer(RTS_HANDLE hModule, const char *pszFctName, RTS_VOID_FCTPTR *ppfFunction);

RTS_RESULT SysModuleOSInit(INIT_STRUCT *pInit);
RTS_RESULT SysModuleOSHookFunction(RTS_UI32 ulHook, RTS_UINTPTR ulParam1, RTS_UINTPTR ulParam2);

#ifdef __cplusplus
}
#endif

#define SysModule_ITF(X) X(SysModuleGetFunctionPointer) X(SysModuleUnload) X(SysModuleLoad2) X(SysModuleLoad)
#define SysModule_EXT(X)

RTS_DECLARE_TWINS(SysModule_EXT)
RTS_DECLARE_COMPONENT(SysModule)

#endif /* SYSMODULE_H */
