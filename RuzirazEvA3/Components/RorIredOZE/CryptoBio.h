/* CryptoBio.h: OpenSSL I/O adapters over the runtime's own resources: a byte-string adapter over
 * caller-owned RtsByteString records (never freed by the adapter), a file adapter over the file
 * layer and a socket adapter that owns its socket. Their method tables exist from CH_INIT to
 * CH_EXIT2; before and after, the constructors answer null. */
#ifndef CRYPTOBIO_H
#define CRYPTOBIO_H

#include "CryptoByteString.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct bio_st BIO;

RTS_RESULT RorIredOZECreateBioMethods(void);
void RorIredOZEDestroyBioMethods(void);

BIO *BIO_new_RtsByteString(void);
/* Binds the records (either may be null) and puts each position at the start of its buffer. */
void BIO_RtsByteString_set(BIO *pBio, RtsByteString *pRead, RtsByteString *pWrite);
/* The same, then stream mode: an exhausted read asks to retry instead of reporting the end. */
void BIO_RtsByteString_setStream(BIO *pBio, RtsByteString *pRead, RtsByteString *pWrite);
void BIO_RtsByteString_resetReadPos(BIO *pBio);
void BIO_RtsByteString_resetWritePos(BIO *pBio);
int BIO_RtsByteString_dataWritten(BIO *pBio);
RTS_UI32 BIO_RtsByteString_numWrittenBlocks(BIO *pBio);

/* am: the access modes of SysFileOpen. */
BIO *BIO_new_sysfile(const char *pszFile, RTS_UI32 am);
BIO *BIO_new_syssocket(RTS_HANDLE hSocket);

#ifdef __cplusplus
}
#endif

#endif /* CRYPTOBIO_H */
