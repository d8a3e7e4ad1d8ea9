/* CmpBlkDrvShm.h: the block driver that carries router blocks between processes of one machine
 * through named shared memories.
 *
 * Every process running the driver is one node of a network of at most 100: it claims a free
 * node index (its one-byte network address) and owns the receive channel of that index, a
 * shared memory of five block slots that other nodes fill, with a named event that wakes it.
 * Broadcasts go through one ring of five slots guarded by a named process semaphore. The
 * objects are named after the setting "BaseName" and created for their owner alone.
 *
 * The driver is entered by name and registers one interface of type 4 with the router; it
 * offers no function of its own. */
#ifndef CMPBLKDRVSHM_H
#define CMPBLKDRVSHM_H

#include "CmpFrame.h"

#define CmpBlkDrvShm_ITF(X)

/* No function of this component is offered to IEC callers. */
#define CmpBlkDrvShm_EXT(X)

RTS_DECLARE_COMPONENT(CmpBlkDrvShm)

#endif /* CMPBLKDRVSHM_H */
