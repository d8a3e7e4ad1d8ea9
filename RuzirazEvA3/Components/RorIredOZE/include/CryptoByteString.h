/* CryptoByteString.h: the byte string every crypto operation takes, and the random-number call
 * other components draw on. The cryptography component provides the call. */
#ifndef CRYPTOBYTESTRING_H
#define CRYPTOBYTESTRING_H

#include "CmpFrame.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct tagRtsByteString
{
    RTS_UI32 ui32Len;    /* bytes in use */
    RTS_UI32 ui32MaxLen; /* capacity */
    RTS_UI8 *pByData;    /* may be null */
    RTS_IEC_BOOL xDynamic; /* the buffer belongs to the byte string */
} RtsByteString;

/* Fills the first ui32NumOfRandomBytes bytes of pRandom and sets its length. */
RTS_RESULT CryptoGenerateRandomNumber(RTS_UI32 ui32NumOfRandomBytes, RtsByteString *pRandom);

#ifdef __cplusplus
}
#endif

#endif /* CRYPTOBYTESTRING_H */
