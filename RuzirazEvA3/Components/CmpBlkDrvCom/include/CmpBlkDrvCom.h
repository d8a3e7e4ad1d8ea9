/* CmpBlkDrvCom.h: the serial-line block driver. Up to three serial ports, each one network of
 * the router (type 2). Blocks travel in frames delimited and stuffed with '#' and protected by
 * a CRC-16; on the same line a port may run automatic addressing (address frames "#H" ... "#h")
 * or half duplex (telegrams "#T" ... "#t", roles and a token).
 *
 * Settings, section "CmpBlkDrvCom": Com.<n>.Port, .Name, .Baudrate, .Parity, .Stopbit,
 * .PortTimeout, .LocalAddress, .EnableAutoAddressing, .HalfDuplexAutoNegotiate and
 * .EnableRtsToggleHandshake for n = 0 to 2, or for one port the older keys without prefix
 * ("ComPort", "Name", "Baudrate", "LocalAddress", "EnableAutoAddressing",
 * "HalfDuplexAutoNegotiate").
 *
 * The component exports nothing: the router reaches it through the send function it registers. */
#ifndef CMPBLKDRVCOM_H
#define CMPBLKDRVCOM_H

#include "CmpFrame.h"

#define CmpBlkDrvCom_ITF(X)
#define CmpBlkDrvCom_EXT(X)

RTS_DECLARE_COMPONENT(CmpBlkDrvCom)

#endif /* CMPBLKDRVCOM_H */
