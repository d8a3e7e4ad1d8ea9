/* CmpBlkDrvUdp.h: the block driver that carries router packages as UDP datagrams, one package
 * per datagram, on the ports 1740 to 1743.
 *
 * It registers one router interface (type 5) per usable IPv4 adapter, or the loopback
 * pseudo-adapter "ether local" when none is usable, and rescans the adapters every
 * UdpSysSocketUpdateCycleTime seconds. The network address on an adapter's network is the host
 * part of the IPv4 address with the port index above it.
 *
 * The driver is entered by name and offers no function of its own. */
#ifndef CMPBLKDRVUDP_H
#define CMPBLKDRVUDP_H

#include "CmpFrame.h"

#define CmpBlkDrvUdp_ITF(X)

/* No function of this component is offered to IEC callers. */
#define CmpBlkDrvUdp_EXT(X)

RTS_DECLARE_COMPONENT(CmpBlkDrvUdp)

#endif /* CMPBLKDRVUDP_H */
