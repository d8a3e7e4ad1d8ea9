/* RorIredOZELinux.h: the OS calls of the cryptography component's key and export files. */
#ifndef RORIREDOZELINUX_H
#define RORIREDOZELINUX_H

#include "CmpFrame.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Makes the folder (its parent must exist) owner-only from its creation; a folder already
   there is narrowed to owner-only. A link or a file in its place: 1. */
RTS_RESULT RorIredOZEPrivateFolder_(const char *pszDir);

/* Writes the file owner-only from its creation into a working file beside it (name + ".tmp-"
   and six characters) and renames that over the path: a file or link already there is
   replaced whole, never followed or truncated. Missing folder: 16, full device: 41. */
RTS_RESULT RorIredOZEPrivateFileWrite_(const char *pszPath, const void *pData, RTS_SIZE nSize);

#ifdef __cplusplus
}
#endif

#endif /* RORIREDOZELINUX_H */
