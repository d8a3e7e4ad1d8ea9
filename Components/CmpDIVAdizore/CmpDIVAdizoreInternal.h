/* CmpDIVAdizoreInternal.h: what the handler's own files share. */
#pragma once

#include <cstdint>

/* 3.5.17.20, the four numbers as bytes, most significant first. */
#define DIVADIZORE_VERSION 0x03051114u
#define DIVADIZORE_VERSION_TEXT "3.5.17.20"

class CPLCComBase;
class CDIVAdizore;
class CDIVAdizoreCallback;

/* Network scans their handlers let go before they ended: the name service or the gateway
   client may still call them, so they are kept here and freed once the runtime has stopped
   (ExitComponents, ExitComponentsFinal), when no callback can reach them any more. */
void PLCHKeepDetachedScan(CPLCComBase *pScan);
void PLCHFreeDetachedScans();

/* The reports of network scans, known by a token of their scan under one lock, so that a report
   finds its handler only while the handler still takes it. A report counts itself while it is
   in the client's callback; a handler that goes waits (bounded) for its reports under way and
   then lets go of those still in a callback, which return into nothing of it. */
/* A token for the handler's next scan, whose reports go to pCallback; 0 when out of memory. */
uintptr_t PLCHScanBegin(CDIVAdizore *pHandler, CDIVAdizoreCallback *pCallback);
/* The handler's reports under way. */
int PLCHScanReportsUnderWay(CDIVAdizore *pHandler);
/* No more reports for the handler, and *ppRunning (its running scan's callback) cleared under
   the same lock; true when a report is still under way: it is left to return by itself. */
bool PLCHScanLetGo(CDIVAdizore *pHandler, CDIVAdizoreCallback **ppRunning);
/* The callback object of an ended handle: deleted now, or by the last report still using it. */
void PLCHScanReleaseCallback(CDIVAdizoreCallback *pCallback);
/* Reports in a client's callback, of any handler, gone or not. */
int PLCHScanReportsInClient();
/* While closed, no report is made (the runtime is ending under open handlers). */
void PLCHScanReportsClose(bool bClosed);
/* The idle task was given up for killed while a report was in a client's callback: nothing
   waits for that report any more, and no scan object is freed until it has returned (one of
   them may still be under it), which a killed one never does. A task that did not die may
   bring it back later; it then counts nothing down. */
void PLCHScanReportsOrphaned();
bool PLCHScanObjectsMayGo();
