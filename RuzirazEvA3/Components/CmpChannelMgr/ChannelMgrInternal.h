/* State of the channel manager (internal). */
#ifndef CHANNELMGRINTERNAL_H
#define CHANNELMGRINTERNAL_H

#include "CmpChannelMgr.h"

#ifdef __cplusplus
extern "C" {
#endif

#define CHANNELMGR_CMP_NAME "CmpChannelMgr"
#define CHANNELMGR_DEFAULT_TIMEOUT_MS 30000u
#define CHANNELMGR_MIN_TIMEOUT_MS 5000
#define CHANNELMGR_MAX_TIMEOUT_MS 600000
#define CHANNELMGR_DEFAULT_WINDOW 2
#define CHANNELMGR_DEFAULT_RTO_MS 2000
#define CHANNELMGR_MIN_RTO_MS 400u
#define CHANNELMGR_MAX_RTO_MS 4000u
#define CHANNELMGR_MAX_WINDOW 15u
#define CHANNELMGR_FREEZE_MS 60000u
#define CHANNELMGR_ACK_DELAY_MS 200u
#define CHANNELMGR_KEEPALIVE_MS 1000u
#define CHANNELMGR_PUMP_BUDGET_MS 1u
#define CHANNELMGR_WINDOW_FROZEN 0xFFFFu

/* PackageLogFilter bits */
#define PLF_DUPLICATE 0x01u
#define PLF_RECEIVED 0x02u
#define PLF_SENT 0x04u
#define PLF_ACK_PKG 0x10u
#define PLF_ACK_TIMEOUT 0x20u
#define PLF_STORE_IN_ORDER 0x40u
#define PLF_MERGE 0x80u
#define PLF_STORE_OUT_OF_ORDER 0x100u

typedef struct
{
    RTS_HANDLE hSem;
    int bServerEnabled;
    int bClientEnabled;
    RTS_UI32 ulChannelTimeoutMs;
    RTS_UI32 ulPackageLogFilter;
    int bDisableCWndCalculation;
    int bDisableRtoCalculation;
    RTS_UI32 dwRtoPrintInterval;
} CHANNELMGR_STATE;

extern CHANNELMGR_STATE g_chm;

/* The channel client's calls, or null while none is registered. */
const CHANNELMGR_CLIENT_CALLS *ChannelMgrClient(void);

void ChannelMgrLock(void);
void ChannelMgrUnlock(void);
void ChannelMgrTrace(RTS_UI32 ulBit, const char *pszFormat, ...);
void ChannelMgrDebug(const char *pszFormat, ...);

/* Runs when a send pump's passes are done, before it lets the channel go; null outside tests. */
extern void (*g_chmPumpDoneSeam)(CHANNELBUFFER *pCh);

RTS_UI32 GetCommBufferSize(RTS_UI32 dwChBufferSize, RTS_UI16 wMaxBlockSize, int *pnNumBlocks);

#ifdef __cplusplus
}
#endif

#endif
