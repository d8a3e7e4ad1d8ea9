/* CmpCommunicationLib.h: comparing and copying node addresses (the types are the router's). */
#ifndef CMPCOMMUNICATIONLIB_H
#define CMPCOMMUNICATIONLIB_H

#include "CmpRouter.h"

#ifdef __cplusplus
extern "C" {
#endif

/* True when both hold the same number of components, at most 15, and all match. */
RTS_BOOL AddrEquals(NODEADDRESS addr1, NODEADDRESS addr2);
RTS_BOOL AddrEqualsBuffer(NODEADDRESS addr1, ADDRESSCOMPONENT *pBuffer, RTS_UI32 nLength);
/* *pnDestLength is the capacity in components on entry and the copied length on success; a
   source longer than the capacity gives 2 and leaves the destination unchanged. */
RTS_RESULT CopyAddrToBuffer(ADDRESSCOMPONENT *pDest, RTS_UI32 *pnDestLength, const ADDRESSCOMPONENT *pSource,
                            RTS_UI32 nSourceLength);

#ifdef __cplusplus
}
#endif

#define CmpCommunicationLib_ITF(X) X(AddrEquals) X(AddrEqualsBuffer) X(CopyAddrToBuffer)

/* No function of this component is offered to IEC callers. */
#define CmpCommunicationLib_EXT(X)

RTS_DECLARE_COMPONENT(CmpCommunicationLib)

#endif /* CMPCOMMUNICATIONLIB_H */
