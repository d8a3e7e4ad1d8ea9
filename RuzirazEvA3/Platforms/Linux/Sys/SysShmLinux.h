/* SysShmLinux.h: what tests replace in the shared memory half: a prefix put in front of every
   OS object name (so parallel runs never share an area such as "ShmLog") and the device that
   physical windows map. */
#ifndef SYSSHMLINUX_H
#define SYSSHMLINUX_H

#ifdef __cplusplus
extern "C" {
#endif

/* Null or "" for none; copied. */
void SysShmOsSetNamePrefix(const char *pszPrefix);
/* Null for "/dev/mem"; copied. */
void SysShmOsSetDevMemPath(const char *pszPath);

#ifdef __cplusplus
}
#endif

#endif /* SYSSHMLINUX_H */
