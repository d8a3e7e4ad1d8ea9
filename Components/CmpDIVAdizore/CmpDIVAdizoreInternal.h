/* CmpDIVAdizoreInternal.h: what the handler's own files share. */
#pragma once

/* 3.5.17.20, the four numbers as bytes, most significant first. */
#define DIVADIZORE_VERSION 0x03051114u
#define DIVADIZORE_VERSION_TEXT "3.5.17.20"

class CPLCComBase;

/* Network scans their handlers let go before they ended: the name service or the gateway
   client may still call them, so they are kept here and freed once the runtime has stopped
   (ExitComponents, ExitComponentsFinal), when no callback can reach them any more. */
void PLCHKeepDetachedScan(CPLCComBase *pScan);
void PLCHFreeDetachedScans();
