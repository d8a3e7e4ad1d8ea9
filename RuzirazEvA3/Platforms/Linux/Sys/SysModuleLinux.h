/* SysModuleLinux.h: the dynamic loader behind the module half, replaceable by tests. */
#ifndef SYSMODULELINUX_H
#define SYSMODULELINUX_H

#ifdef __cplusplus
extern "C" {
#endif

typedef struct tagSysModuleOsCalls
{
    void *(*pfDlopen)(const char *file, int mode);
    void *(*pfDlsym)(void *handle, const char *name);
    int (*pfDlclose)(void *handle);
    char *(*pfDlerror)(void);
} SysModuleOsCalls;

/* Installs a table (null: the libc default); answers the previous one. */
const SysModuleOsCalls *SysModuleOsSetCalls(const SysModuleOsCalls *pCalls);
/* The flags every load passes to the loader. */
int SysModuleOsLoadFlags(void);

#ifdef __cplusplus
}
#endif

#endif /* SYSMODULELINUX_H */
