/* CmpChecksum.h: CRC-16 (CCITT polynomial, augmented) and CRC-32 (ISO-HDLC) in init/update/finish
   steps, so data can be fed in pieces. No state beyond the register the caller keeps. */
#ifndef CMPCHECKSUM_H
#define CMPCHECKSUM_H

#include "CmpFrame.h"

#ifdef __cplusplus
extern "C" {
#endif

RTS_UI16 CRC16Init(void);
RTS_UI16 CRC16Update(RTS_UI16 usCRC, const void *pData, RTS_SIZE ulSize);
/* Runs the two zero bytes of the augmentation through the register. */
RTS_UI16 CRC16Finish(RTS_UI16 usCRC);

RTS_UI32 CRC32Init(void);
/* Plain register; CRC32Init, CRC32Update2 over pieces and CRC32Finish2 give the standard CRC-32. */
RTS_UI32 CRC32Update2(RTS_UI32 ulCRC, const void *pData, RTS_SIZE ulSize);
RTS_UI32 CRC32Finish2(RTS_UI32 ulCRC);
/* Complements on every call: one call over all data gives the standard CRC-32, but feeding
   pieces gives another value. The file layer's file CRC is defined by exactly this chaining. */
RTS_UI32 CRC32Update(RTS_UI32 ulCRC, const void *pData, RTS_SIZE ulSize);
RTS_UI32 CRC32Finish(RTS_UI32 ulCRC);

#ifdef __cplusplus
}
#endif

#define CmpChecksum_ITF(X)                                                                                   \
    X(CRC32Finish2) X(CRC32Update2) X(CRC32Finish) X(CRC32Update) X(CRC32Init) X(CRC16Finish) X(CRC16Update) \
    X(CRC16Init)

#define CmpChecksum_EXT(X)                                                                                   \
    X(FWD, crc32update2, CRC32Update2, 0, RTS_EXT_VERSION, RTS_IEC_UDINT,                                    \
      (RTS_IEC_UDINT, ulCRC)(RTS_IEC_BYTE *, pData)(RTS_IEC_XWORD, ulSize))                                  \
    X(FWD, crc32update, CRC32Update, 0, RTS_EXT_VERSION, RTS_IEC_UDINT,                                      \
      (RTS_IEC_UDINT, ulCRC)(RTS_IEC_BYTE *, pData)(RTS_IEC_XWORD, ulSize))                                  \
    X(FWD, crc32init, CRC32Init, 0x4847BC72, RTS_EXT_VERSION, RTS_IEC_UDINT, )                               \
    X(FWD, crc32finish, CRC32Finish, 0x4BF5AEF0, RTS_EXT_VERSION, RTS_IEC_UDINT, (RTS_IEC_UDINT, ulCRC))     \
    X(FWD, crc16update, CRC16Update, 0, RTS_EXT_VERSION, RTS_IEC_WORD,                                       \
      (RTS_IEC_WORD, ulCRC)(RTS_IEC_BYTE *, pData)(RTS_IEC_XWORD, ulSize))                                   \
    X(FWD, crc16init, CRC16Init, 0xED70411E, RTS_EXT_VERSION, RTS_IEC_WORD, )                                \
    X(FWD, crc16finish, CRC16Finish, 0x614D590C, RTS_EXT_VERSION, RTS_IEC_WORD, (RTS_IEC_WORD, ulCRC))

RTS_DECLARE_TWINS(CmpChecksum_EXT)
RTS_DECLARE_COMPONENT(CmpChecksum)

#endif /* CMPCHECKSUM_H */
