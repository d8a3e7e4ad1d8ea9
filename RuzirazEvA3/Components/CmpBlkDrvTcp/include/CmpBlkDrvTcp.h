/* CmpBlkDrvTcp.h: the TCP block driver. It carries router packages to controllers over TCP
 * connections that it opens itself (client role only) on the first package for a peer, one
 * package per frame: the bytes 00 01 17 E8, the frame's total length (little-endian, header
 * included) and the package. It is entered by name when first needed and registers one
 * network interface with the router; it exports no functions. */
#ifndef CMPBLKDRVTCP_H
#define CMPBLKDRVTCP_H

#include "CmpFrame.h"

#define CmpBlkDrvTcp_ITF(X)
#define CmpBlkDrvTcp_EXT(X)

RTS_DECLARE_COMPONENT(CmpBlkDrvTcp)

#endif /* CMPBLKDRVTCP_H */
