/* RorIredOZE.h: the cryptography component: its state (only ever rising; the error state is
 * never left), the state check every crypto call makes first, the registration of the entropy
 * provider that seeds OpenSSL's generator, the maps from OpenSSL's I/O and certificate
 * verification codes to result codes, and random numbers into byte strings.
 *
 * OpenSSL is set up once per process and never cleaned up here: it cannot be initialised a
 * second time, and the runtime may start again after a shutdown. */
#ifndef RORIREDOZE_H
#define RORIREDOZE_H

#include "CmpFrame.h"
#include "CryptoByteString.h"
#include "SysCrypto.h"

#ifdef __cplusplus
extern "C" {
#endif

enum
{
    RORIREDOZE_STATE_CREATED = 1,
    RORIREDOZE_STATE_INITIALIZED = 2,
    RORIREDOZE_STATE_RUNNING = 4,
    RORIREDOZE_STATE_SHUTDOWN = 16,
    RORIREDOZE_STATE_ERROR = 128
};

/* TLS and verification results. */
enum
{
    ERR_TLS_CLOSED = 1552,
    ERR_TLS_CONNECT = 1553,
    ERR_TLS_SYSCALL = 1554,
    ERR_TLS_WANT_READ = 1555,
    ERR_TLS_WANT_WRITE = 1556,
    ERR_X509_VERIFY_BASE = 1791,
    ERR_X509_APPLICATION = 1845,
    ERR_X509_UNKNOWN = 1847
};

void RorIredOZESetState(RTS_I32 lState);
RTS_I32 RorIredOZEGetState(void);
/* 0 when the state has a bit in the mask and is not the error state; otherwise logged with the
   caller's name and 1. */
RTS_RESULT RorIredOZECheckIfValidState(const char *pszFunction, RTS_I32 lMask);

/* The seed check asks this function whether the generator is seeded (OpenSSL's by default; null
   restores it). */
typedef int (*PF_RORIREDOZE_RAND_STATUS)(void);
void RorIredOZESetRandStatus(PF_RORIREDOZE_RAND_STATUS pfStatus);
RTS_RESULT RorIredOZEInitRand(void);
RTS_HANDLE GetCryptoBackend(void);

/* The map behind RorIredOZEMatchIoErrors: an SSL_get_error code and the connection's
   verification result. A library error with an ok verification is still a failure (1). */
RTS_RESULT RorIredOZEMapIoError(int sslError, long verifyResult);
/* pSsl is an OpenSSL connection (SSL *). */
void RorIredOZEMatchIoErrors(void *pSsl, int ret, RTS_RESULT *pResult);
void RorIredOZEMatchVerifyErrors(long verifyCode, RTS_RESULT *pResult);

/* Running only: 2 no buffer, capacity 0, count 0 or above the capacity; 1 no random bytes. */
RTS_RESULT CryptoGenerateRandomNumber(RTS_UI32 ui32NumOfRandomBytes, RtsByteString *pRandom);

#ifdef __cplusplus
}
#endif

#define RorIredOZE_ITF(X) X(CryptoRegisterProvider) X(CryptoGenerateRandomNumber)

#define RorIredOZE_EXT(X)                                                                                    \
    X(FWD, cryptogeneraterandomnumber, CryptoGenerateRandomNumber, 0x8F2A61C4, RTS_EXT_VERSION, RTS_IEC_RESULT,       \
      (RTS_IEC_UDINT, ui32NumOfRandomBytes)(RtsByteString *, pRandom))

RTS_DECLARE_TWINS(RorIredOZE_EXT)
RTS_DECLARE_COMPONENT(RorIredOZE)

#endif /* RORIREDOZE_H */
