/* ChannelMgrSetup.c: sizing and initialisation of channel buffers, the meta checksum, the
 * status and info queries. */
#include "ChannelMgrInternal.h"

#include "CmpChecksum.h"
#include "CmpSettings.h"
#include "SysTime.h"

#include <string.h>

#define HEADER_SIZE ((RTS_UI64)CHANNELBUFFER_HEADER_SIZE)
#define ENTRY_SIZE ((RTS_UI64)sizeof(BLOCKINFO))

/* 0 when the doubling leaves the signed 32-bit range. */
static RTS_UI32 RoundToNextPowerOf2(RTS_UI64 n)
{
    RTS_UI64 p = 1;
    while (p < n) {
        p <<= 1;
        if (p > 0x7FFFFFFFu)
            return 0;
    }
    return (RTS_UI32)p;
}

RTS_UI32 NetworkGetChBufferSize(RTS_UI32 dwCommBufferSize, RTS_UI16 wMaxBlockSize, int *pnNumBlocks)
{
    RTS_UI64 p, n, size;
    if (pnNumBlocks != NULL)
        *pnNumBlocks = 0;
    /* No room for data in a first block. */
    if (wMaxBlockSize <= L4_DATA_HEADER_FIRST)
        return 0;
    p = (RTS_UI16)(wMaxBlockSize - L4_DATA_HEADER_FIRST);
    n = RoundToNextPowerOf2(((RTS_UI64)dwCommBufferSize + p - 1) / p);
    if (n == 0)
        return 0;
    if (n <= 1)
        n = 2;
    size = HEADER_SIZE + ENTRY_SIZE * n + dwCommBufferSize;
    if (size > 0xFFFFFFFFu || n > 0xFFFFu)
        return 0;
    if (pnNumBlocks != NULL)
        *pnNumBlocks = (int)n;
    return (RTS_UI32)size;
}

RTS_UI32 GetCommBufferSize(RTS_UI32 dwChBufferSize, RTS_UI16 wMaxBlockSize, int *pnNumBlocks)
{
    RTS_UI64 p, n, best = 0;
    *pnNumBlocks = 1;
    if (wMaxBlockSize <= L4_DATA_HEADER_FIRST)
        return 0;
    p = (RTS_UI16)(wMaxBlockSize - L4_DATA_HEADER_FIRST);
    for (n = 2; n <= 0x8000u; n *= 2) {
        RTS_UI64 fixed = HEADER_SIZE + ENTRY_SIZE * n;
        RTS_UI64 room = fixed < dwChBufferSize ? dwChBufferSize - fixed : 0;
        RTS_UI64 candidate = n * p < room ? n * p : room;
        if (candidate <= best)
            break;
        best = candidate;
        *pnNumBlocks = (int)n;
    }
    return (RTS_UI32)best;
}

static RTS_I32 ReadSetting(const char *pszKey, RTS_I32 iDefault, int *pbPresent)
{
    RTS_I32 v = iDefault;
    *pbPresent = SettgGetIntValue(CHANNELMGR_CMP_NAME, pszKey, &v, iDefault, 0) == ERR_OK;
    return v;
}

RTS_UI32 NetworkInitChannelBuffer2(CHANNELBUFFER *pChBuffer, RTS_HANDLE hRouter, RTS_UI32 dwBufferSize,
                                   RTS_UI16 wChannelId, PEERADDRESS addrSender, RTS_UI8 byChFlags,
                                   RTS_UI32 dwMaxCommBuffer, RTS_UI16 wMaxBlockSize)
{
    RTS_UI32 comm;
    int n = 0, bWindow = 0, bRto = 0, bPrint = 0;
    RTS_I32 window, rto, print;
    RTS_UI16 wFlags = byChFlags;
    RTS_UI32 now;
    if (pChBuffer == NULL)
        return 0;
    /* The record holds pointers: it needs their alignment, not just 4 bytes. */
    if (((RTS_UINTPTR)pChBuffer % _Alignof(CHANNELBUFFER)) != 0) {
        LogAdd(NULL, CMPID_CmpChannelMgr, LOG_ERROR, 0, 2,
               "pChBuffer not aligned on a <boundary>%d</boundary> boundary. Refusing to create the channel",
               (int)_Alignof(CHANNELBUFFER));
        return 0;
    }
    if (addrSender.nLength > ROUTER_MAX_ADDR_COMPONENTS || (addrSender.nLength > 0 && addrSender.pAddress == NULL) ||
        dwBufferSize < CHANNELBUFFER_HEADER_SIZE)
        return 0;
    if (wMaxBlockSize == 0 && RouterGetMaxMessageSize(hRouter, addrSender, &wMaxBlockSize) != ERR_OK)
        return 0;
    if (wMaxBlockSize <= L4_DATA_HEADER_FIRST)
        return 0;
    if (addrSender.type == AT_RELATIVE)
        wFlags |= CHF_RELATIVE;
    comm = GetCommBufferSize(dwBufferSize, wMaxBlockSize, &n);
    if (comm > dwMaxCommBuffer)
        comm = dwMaxCommBuffer;
    if (comm == 0)
        return 0;

    window = ReadSetting("WindowSize", CHANNELMGR_DEFAULT_WINDOW, &bWindow);
    rto = ReadSetting("RetransmissionTimeout", CHANNELMGR_DEFAULT_RTO_MS, &bRto);
    print = ReadSetting("RtoPrintInterval", (RTS_I32)0xFFFFFFFF, &bPrint);
    now = SysTimeGetMs();

    /* The buffer is not reachable by anyone yet: no lock, so the client may call this under its
       own lock without ever holding both. */
    if (bWindow)
        __atomic_store_n(&g_chm.bDisableCWndCalculation, 1, __ATOMIC_RELAXED);
    if (bRto)
        __atomic_store_n(&g_chm.bDisableRtoCalculation, 1, __ATOMIC_RELAXED);
    __atomic_store_n(&g_chm.dwRtoPrintInterval, (RTS_UI32)print, __ATOMIC_RELAXED);

    memset(pChBuffer, 0, CHANNELBUFFER_HEADER_SIZE);
    pChBuffer->ucAddrOffset = addrSender.type == AT_RELATIVE ? (RTS_UI8)addrSender.nAddrOffset : 0;
    pChBuffer->ucAddrPeerLen = (RTS_UI8)addrSender.nLength;
    if (addrSender.nLength > 0)
        memcpy(pChBuffer->addrPeer, addrSender.pAddress, addrSender.nLength * sizeof(ADDRESSCOMPONENT));
    pChBuffer->hRouter = hRouter;
    pChBuffer->dwCommBufferSize = comm;
    pChBuffer->dwRTO = (RTS_UI32)rto;
    pChBuffer->dwRTT = 0;
    pChBuffer->pReceiveBuffer = (RTS_UI8 *)pChBuffer + CHANNELBUFFER_HEADER_SIZE + sizeof(BLOCKINFO) * (RTS_SIZE)n;
    pChBuffer->pSendBuffer = NULL;
    pChBuffer->wChannelId = wChannelId;
    pChBuffer->wCWnd = (RTS_UI16)window;
    pChBuffer->wMaxBlockSize = wMaxBlockSize;
    pChBuffer->wNumBlockBuffers = (RTS_UI16)n;
    pChBuffer->wFlags = wFlags;
    memset(pChBuffer->blockBuffer, 0, dwBufferSize - CHANNELBUFFER_HEADER_SIZE);
    pChBuffer->sendState.dwNextAck = 1;
    pChBuffer->sendState.dwNextBlock = 1;
    pChBuffer->sendState.dwLastTime = now;
    pChBuffer->recState.dwLastTime = now;
    return comm;
}

RTS_UI32 NetworkInitChannelBuffer(CHANNELBUFFER *pChBuffer, RTS_HANDLE hRouter, RTS_UI32 dwBufferSize,
                                  RTS_UI16 wChannelId, PEERADDRESS addrSender, RTS_UI8 byChFlags,
                                  RTS_UI32 dwMaxCommBuffer)
{
    return NetworkInitChannelBuffer2(pChBuffer, hRouter, dwBufferSize, wChannelId, addrSender, byChFlags,
                                     dwMaxCommBuffer, 0);
}

RTS_RESULT NetworkSendMetaPkg(RTS_HANDLE hRouter, PEERADDRESS addrReceiver, L4METAPACKAGE *pMetaPkg, int nPkgSize)
{
    RTS_UI8 *p = (RTS_UI8 *)pMetaPkg;
    RTS_UI32 crc;
    PROTOCOL_DATA_UNIT pdu;
    if (pMetaPkg == NULL || nPkgSize < (int)L4_META_HEADER)
        return ERR_PARAMETER;
    memset(p + 4, 0, 4);
    crc = CRC32Finish2(CRC32Update2(CRC32Init(), p, (RTS_SIZE)nPkgSize));
    L4PutLe32(p + 4, crc);
    pdu.pData = p;
    pdu.ulCount = (RTS_UI32)nPkgSize;
    return RouterSend2(hRouter, addrReceiver, PID_LAYER4, 0, RPRIO_NORMAL, pdu, 1);
}

RTS_RESULT NetworkGetChannelInfo(CHANNELBUFFER *pChBuffer, CHANNELBUFFER *pChInfoBuffer, RTS_SIZE *psiBufferLen)
{
    if (pChBuffer == NULL || pChInfoBuffer == NULL || psiBufferLen == NULL || *psiBufferLen < sizeof(CHANNELBUFFER))
        return ERR_PARAMETER;
    ChannelMgrLock();
    memcpy(pChInfoBuffer, pChBuffer, sizeof(CHANNELBUFFER));
    ChannelMgrUnlock();
    *psiBufferLen = sizeof(CHANNELBUFFER);
    return ERR_OK;
}

static void Scale(RTS_UI32 dwDone, RTS_UI32 dwTotal, RTS_UI8 *pbyScaling, RTS_I32 *pnDone, RTS_I32 *pnTotal)
{
    RTS_UI8 s = dwTotal >= 0x40000000u ? 3 : 0;
    *pbyScaling = s;
    *pnDone = (RTS_I32)(dwDone >> s);
    *pnTotal = (RTS_I32)(dwTotal >> s);
}

RTS_RESULT NetworkGetStatus(CHANNELBUFFER *pChBuffer, RTS_UI16 *pusStatus, RTS_UI8 *pbyScalingFactor,
                            RTS_I32 *pnItemsComplete, RTS_I32 *pnTotalItems)
{
    if (pChBuffer == NULL || pusStatus == NULL || pbyScalingFactor == NULL || pnItemsComplete == NULL ||
        pnTotalItems == NULL)
        return ERR_PARAMETER;
    *pusStatus = 0xFFFF;
    *pnItemsComplete = -1;
    *pnTotalItems = -1;
    ChannelMgrLock();
    *pbyScalingFactor = 0;
    if (__atomic_load_n(&pChBuffer->wFlags, __ATOMIC_ACQUIRE) & CHF_SENDMODE) {
        if (pChBuffer->pSendBuffer != NULL) {
            *pusStatus = NETWORK_STATUS_SENDING;
            Scale(pChBuffer->sendState.dwNextByte, pChBuffer->sendState.dwMsgSize, pbyScalingFactor,
                  pnItemsComplete, pnTotalItems);
        } else {
            *pusStatus = NETWORK_STATUS_READY;
            *pnItemsComplete = 0;
        }
    } else if (pChBuffer->recState.dwMsgSize != 0) {
        *pusStatus = NETWORK_STATUS_RECEIVING;
        Scale(pChBuffer->recState.dwNextByte, pChBuffer->recState.dwMsgSize, pbyScalingFactor, pnItemsComplete,
              pnTotalItems);
    } else {
        *pusStatus = NETWORK_STATUS_WAITING;
        *pnItemsComplete = 0;
    }
    ChannelMgrUnlock();
    return ERR_OK;
}
