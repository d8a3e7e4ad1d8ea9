/*
 * PLCComFactory.h: which communication object a handler makes for its interface kind. Each kind
 * has at most one creator; a kind without one is refused by Connect (result 6). The V2 kinds
 * are registered from the start; the other kinds register theirs when they are built in.
 */
#pragma once

#include "PLCConfig.h"

#include <CmpFrame.h>

class CPLCComBase;  // pointer only
class CDIVAdizore;  // pointer only

/* A new object for the handler (which owns it); null without memory. */
typedef CPLCComBase *(*PFPLCCOMCREATOR)(PlcConfig *pConfig, PlcDeviceDesc *pDevice, RTS_HANDLE hLogger,
                                        CDIVAdizore *pHandler);

/* Null for a kind without creator, or outside the kinds. */
PFPLCCOMCREATOR PLCHGetComCreator(ItfType it);
/* Replaces a kind's creator (null: none) and answers the one before; outside the kinds nothing
   changes and null is answered. */
PFPLCCOMCREATOR PLCHSetComCreator(ItfType it, PFPLCCOMCREATOR pfCreator);
