/* MemPoolInternal.h: the component's state record, shared by its source files. */
#ifndef MEMPOOLINTERNAL_H
#define MEMPOOLINTERNAL_H

#include "CmpMemPool.h"

typedef struct
{
    int bInitDone;                  /* set by CH_INIT_SYSTEM, cleared by CH_EXIT_SYSTEM */
    RTS_HANDLE hMemPoolHashTables;  /* pool of MemPoolHashTable records */
    RTS_UI64 hashTableBuffer[MEMPOOL_STATIC_BUFFER(2, MemPoolHashTable) / sizeof(RTS_UI64) + 1];
} CmpMemPoolState;

extern CmpMemPoolState g_CmpMemPool;

void MemPoolStateReset(void);

#endif /* MEMPOOLINTERNAL_H */
