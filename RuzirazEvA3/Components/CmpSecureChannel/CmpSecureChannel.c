/* CmpSecureChannel.c: the frame and the client end of secure channels over the TLS layer's
 * byte-string connections. TLS writes straight behind the header of the outgoing package and
 * reads straight from the received one. */
#include "CmpSecureChannel.h"

#include "RorIredOZE.h"
#include "RorIredOZETls.h"
#include "SysMem.h"

#include <string.h>

static RTS_RESULT HookFunction(RTS_UI32 ulHook, RTS_UINTPTR ulParam1, RTS_UINTPTR ulParam2);
static int EntryInit(INIT_STRUCT *pInit);
RTS_DEFAULT_IMPORT
RTS_NO_INSTANCES
RTS_COMPONENT_ENTRY(CmpSecureChannel, CMPID_CmpSecureChannel, 0x0305110A)

#define SECCH_CMP_NAME "CmpSecureChannel"
/* The largest TLS record and what each record keeps for its own framing. */
#define SECCH_TLS_RECORD 16384u
#define SECCH_TLS_OVERHEAD 344u

typedef struct tagSecureChannelClient
{
    RTS_UI32 ui32ChannelSize;
    RTS_UI32 ui32PlainChannelSize;
    RTS_BOOL bBigEndianPLC;
    RTS_HANDLE hTlsConnection;
    RTS_BOOL bConnected;
    PFSENDDATA pfSendData;
    void *pSendDataUserData;
    PFDATARECEIVED pfDataReceived;
    void *pReceiveUserData;
    RtsByteString tlsTxBuffer;
    RtsByteString tlsRxBuffer;
    PROTOCOL_DATA_UNIT pduTLS;
    PROTOCOL_DATA_UNIT pduPlain;
    PROTOCOL_DATA_UNIT pduOutstandingData;
} SecureChannelClient;

static int EntryInit(INIT_STRUCT *pInit)
{
    (void)pInit;
    return 0;
}

static RTS_RESULT HookFunction(RTS_UI32 ulHook, RTS_UINTPTR ulParam1, RTS_UINTPTR ulParam2)
{
    (void)ulHook;
    (void)ulParam1;
    (void)ulParam2;
    return ERR_OK;
}

RTS_UI32 SecChGetSecureChannelSize(RTS_UI32 ui32ChannelSize)
{
    RTS_UI32 s, n;
    if (ui32ChannelSize <= SECCH_HEADER_SIZE + SECCH_TLS_OVERHEAD - 1u)
        return 0;
    s = ui32ChannelSize - SECCH_HEADER_SIZE;
    n = s / SECCH_TLS_RECORD;
    return n == 0 ? s - SECCH_TLS_OVERHEAD : n * (SECCH_TLS_RECORD - SECCH_TLS_OVERHEAD);
}

static SecureChannelClient *FromHandle(RTS_HANDLE h)
{
    return RTS_HANDLE_IS_BAD(h) ? NULL : (SecureChannelClient *)h;
}

/* ---- the header, in the controller's byte order ---- */

static void Put16(RTS_UI8 *p, RTS_UI16 v, RTS_BOOL bBig)
{
    p[bBig ? 0 : 1] = (RTS_UI8)(v >> 8);
    p[bBig ? 1 : 0] = (RTS_UI8)(v & 0xFFu);
}

static void Put32(RTS_UI8 *p, RTS_UI32 v, RTS_BOOL bBig)
{
    int i;
    for (i = 0; i < 4; i++)
        p[bBig ? 3 - i : i] = (RTS_UI8)((v >> (8 * i)) & 0xFFu);
}

static RTS_UI16 Get16(const RTS_UI8 *p, RTS_BOOL bBig)
{
    return bBig ? (RTS_UI16)((p[0] << 8) | p[1]) : (RTS_UI16)((p[1] << 8) | p[0]);
}

static RTS_UI32 Get32(const RTS_UI8 *p, RTS_BOOL bBig)
{
    RTS_UI32 v = 0;
    int i;
    for (i = 0; i < 4; i++)
        v |= (RTS_UI32)p[bBig ? 3 - i : i] << (8 * i);
    return v;
}

/* Read in place, never written: a refused package stays as it came. */
static int HeaderValid(const RTS_UI8 *p, RTS_BOOL bBig)
{
    return Get16(p, bBig) == SECCH_HEADER_TAG && Get16(p + 2, bBig) == SECCH_HEADER_SIZE - 4u &&
           Get16(p + 4, bBig) == 0 && Get16(p + 6, bBig) == 0 && Get32(p + 8, bBig) == 0 &&
           Get32(p + 12, bBig) != 0 && Get32(p + 16, bBig) != 0 && p[20] == 1 && p[21] == 0 && p[22] == 0 &&
           p[23] == 0;
}

static RTS_RESULT SendPackage(SecureChannelClient *pCh)
{
    RTS_UI8 *p = pCh->pduTLS.pData;
    RTS_RESULT r;
    Put16(p, SECCH_HEADER_TAG, pCh->bBigEndianPLC);
    Put16(p + 2, SECCH_HEADER_SIZE - 4u, pCh->bBigEndianPLC);
    memset(p + 4, 0, 8);
    Put32(p + 12, pCh->tlsTxBuffer.ui32Len, pCh->bBigEndianPLC);
    Put32(p + 16, TlsBufferNumOfWrittenBlocks(pCh->hTlsConnection), pCh->bBigEndianPLC);
    p[20] = 1;
    p[21] = 0;
    p[22] = p[23] = 0;
    pCh->pduTLS.ulCount = pCh->tlsTxBuffer.ui32Len + SECCH_HEADER_SIZE;
    r = pCh->pfSendData(pCh->pduTLS, pCh->pSendDataUserData);
    if (r == ERR_OK)
        (void)TlsBufferDataSent(pCh->hTlsConnection);
    return r;
}

static void FreeChannel(SecureChannelClient *pCh)
{
    if (!RTS_HANDLE_IS_BAD(pCh->hTlsConnection))
        (void)TlsClose(pCh->hTlsConnection);
    if (pCh->pduTLS.pData != NULL)
        SysMemFreeData(SECCH_CMP_NAME, pCh->pduTLS.pData);
    if (pCh->pduPlain.pData != NULL)
        SysMemFreeData(SECCH_CMP_NAME, pCh->pduPlain.pData);
    memset(pCh, 0, sizeof *pCh);
    SysMemFreeData(SECCH_CMP_NAME, pCh);
}

RTS_HANDLE SecChClientInit(PFSENDDATA pfSendPDU, void *pSendUserData, PFDATARECEIVED pfDataReceived,
                           void *pReceiveUserData, RTS_HANDLE hTlsContext, RTS_UI32 ui32ChannelSize,
                           RTS_BOOL bPLCBigEndian, RTS_RESULT *pResult)
{
    RTS_RESULT r = ERR_OK;
    SecureChannelClient *pCh;
    RTS_UI32 plainAlloc;
    /* the TLS output lives behind the header: a smaller channel has no room for any */
    if (pfSendPDU == NULL || ui32ChannelSize <= SECCH_HEADER_SIZE) {
        if (pResult != NULL)
            *pResult = ERR_PARAMETER;
        return RTS_INVALID_HANDLE;
    }
    pCh = (SecureChannelClient *)SysMemAllocData(SECCH_CMP_NAME, sizeof *pCh, &r);
    if (pCh == NULL) {
        if (pResult != NULL)
            *pResult = ERR_NOMEMORY;
        return RTS_INVALID_HANDLE;
    }
    memset(pCh, 0, sizeof *pCh);
    pCh->ui32ChannelSize = ui32ChannelSize;
    pCh->ui32PlainChannelSize = SecChGetSecureChannelSize(ui32ChannelSize);
    pCh->bBigEndianPLC = bPLCBigEndian ? 1 : 0;
    pCh->pfSendData = pfSendPDU;
    pCh->pSendDataUserData = pSendUserData;
    pCh->pfDataReceived = pfDataReceived;
    pCh->pReceiveUserData = pReceiveUserData;
    pCh->hTlsConnection = RTS_INVALID_HANDLE;
    pCh->pduTLS.pData = (RTS_UI8 *)SysMemAllocData(SECCH_CMP_NAME, ui32ChannelSize, &r);
    plainAlloc = pCh->ui32PlainChannelSize != 0 ? pCh->ui32PlainChannelSize : 1u;
    pCh->pduPlain.pData = (RTS_UI8 *)SysMemAllocData(SECCH_CMP_NAME, plainAlloc, &r);
    if (pCh->pduTLS.pData == NULL || pCh->pduPlain.pData == NULL) {
        FreeChannel(pCh);
        if (pResult != NULL)
            *pResult = ERR_NOMEMORY;
        return RTS_INVALID_HANDLE;
    }
    pCh->pduTLS.ulCount = ui32ChannelSize;
    pCh->pduPlain.ulCount = pCh->ui32PlainChannelSize;
    (void)CryptoRtsByteStringInit2(&pCh->tlsTxBuffer, ui32ChannelSize - SECCH_HEADER_SIZE,
                                   pCh->pduTLS.pData + SECCH_HEADER_SIZE);
    pCh->tlsTxBuffer.ui32Len = 0;
    pCh->tlsTxBuffer.xDynamic = 0;
    memset(&pCh->tlsRxBuffer, 0, sizeof pCh->tlsRxBuffer);
    pCh->hTlsConnection = TlsBufferOpen(hTlsContext, &pCh->tlsRxBuffer, &pCh->tlsTxBuffer, &r);
    if (RTS_HANDLE_IS_BAD(pCh->hTlsConnection) || r != ERR_OK) {
        FreeChannel(pCh);
        if (pResult != NULL)
            *pResult = r != ERR_OK ? r : ERR_FAILED;
        return RTS_INVALID_HANDLE;
    }
    if (pResult != NULL)
        *pResult = ERR_OK;
    return (RTS_HANDLE)pCh;
}

RTS_RESULT SecChClientSendData(RTS_HANDLE hSecureChannel, PROTOCOL_DATA_UNIT pduData)
{
    SecureChannelClient *pCh = FromHandle(hSecureChannel);
    RTS_RESULT r;
    if (pCh == NULL)
        return ERR_PARAMETER;
    if (pCh->bConnected) {
        (void)TlsWrite(pCh->hTlsConnection, pduData.pData, (RTS_I32)pduData.ulCount, &r);
    } else {
        /* replacing the held package would lose its caller's request while it saw "pending" */
        if (pCh->pduOutstandingData.pData != NULL)
            return ERR_SECCH_HELD;
        pCh->pduOutstandingData = pduData;
        r = TlsConnect(pCh->hTlsConnection);
        if (r == ERR_OK)
            pCh->bConnected = 1;
    }
    if (TlsBufferDataToSendAvailable(pCh->hTlsConnection))
        r = SendPackage(pCh);
    return r;
}

RTS_RESULT SecChClientDataReceived(RTS_HANDLE hSecureChannel, PROTOCOL_DATA_UNIT pduData)
{
    SecureChannelClient *pCh = FromHandle(hSecureChannel);
    RTS_RESULT r = ERR_OK;
    RTS_BOOL bWasConnected;
    if (pCh == NULL)
        return ERR_PARAMETER;
    if (pduData.pData == NULL || pduData.ulCount < SECCH_HEADER_SIZE ||
        !HeaderValid(pduData.pData, pCh->bBigEndianPLC))
        return ERR_SECCH_NOT_SECURE;
    bWasConnected = pCh->bConnected;
    pCh->tlsRxBuffer.pByData = pduData.pData + SECCH_HEADER_SIZE;
    pCh->tlsRxBuffer.ui32Len = pCh->tlsRxBuffer.ui32MaxLen = pduData.ulCount - SECCH_HEADER_SIZE;
    (void)TlsBufferDataReveived(pCh->hTlsConnection);
    pCh->pduPlain.ulCount = 0;
    for (;;) {
        if (!pCh->bConnected) {
            r = TlsConnect(pCh->hTlsConnection);
            if (r == ERR_OK)
                pCh->bConnected = 1;
        } else {
            RTS_I32 n = TlsRead(pCh->hTlsConnection, pCh->pduPlain.pData + pCh->pduPlain.ulCount,
                                (RTS_I32)(pCh->ui32PlainChannelSize - pCh->pduPlain.ulCount), &r);
            if (r == ERR_OK && n <= 0)
                break;
            if (r == ERR_OK)
                pCh->pduPlain.ulCount += (RTS_UI32)n;
        }
        if (r != ERR_OK || pCh->pduPlain.ulCount >= pCh->ui32PlainChannelSize)
            break;
    }
    if (r == ERR_TLS_WANT_READ)
        r = ERR_OK;
    /* TLS 1.3 completes with the client's last flight still to send; the held package goes in
       the same channel message, as a half-duplex channel takes no second one */
    if (r == ERR_OK && !bWasConnected && pCh->bConnected && pCh->pduOutstandingData.pData != NULL &&
        TlsBufferDataToSendAvailable(pCh->hTlsConnection)) {
        PROTOCOL_DATA_UNIT held = pCh->pduOutstandingData;
        memset(&pCh->pduOutstandingData, 0, sizeof pCh->pduOutstandingData);
        (void)TlsWrite(pCh->hTlsConnection, held.pData, (RTS_I32)held.ulCount, &r);
    }
    if (TlsBufferDataToSendAvailable(pCh->hTlsConnection))
        (void)SendPackage(pCh);
    if (r != ERR_OK)
        return r;
    if (pCh->pduPlain.ulCount > 0) {
        if (pCh->pfDataReceived != NULL)
            (void)pCh->pfDataReceived(pCh->pduPlain, pCh->pReceiveUserData);
    } else if (pCh->bConnected && pCh->pduOutstandingData.pData != NULL) {
        PROTOCOL_DATA_UNIT held = pCh->pduOutstandingData;
        memset(&pCh->pduOutstandingData, 0, sizeof pCh->pduOutstandingData);
        r = SecChClientSendData(hSecureChannel, held);
    }
    return r;
}

RTS_RESULT SecChClientCleanup(RTS_HANDLE hSecureChannel)
{
    SecureChannelClient *pCh = FromHandle(hSecureChannel);
    if (pCh == NULL)
        return ERR_PARAMETER;
    FreeChannel(pCh);
    return ERR_OK;
}

/* ---- the server side is not there ---- */

RTS_RESULT SecChServerHandleRequest(RTS_UI32 ui32ChannelHandle, PROTOCOL_DATA_UNIT pduRequest,
                                    PROTOCOL_DATA_UNIT pduReply, RTS_BOOL bFirstCall)
{
    (void)ui32ChannelHandle;
    (void)pduRequest;
    (void)pduReply;
    (void)bFirstCall;
    return ERR_NOTIMPLEMENTED;
}

RTS_RESULT SecChServerGetMaxChannels(RTS_UI16 *pui16MaxChannels)
{
    (void)pui16MaxChannels;
    return ERR_NOTIMPLEMENTED;
}

RTS_RESULT SecChServerGetChannelInfoByIndex(RTS_UI16 ui16ChannelIndex, RTS_UI32 *pui32ServerState,
                                            CHANNELINFO *pChInfoBuffer, RTS_I32 *psiBufferLen)
{
    (void)ui16ChannelIndex;
    (void)pui32ServerState;
    (void)pChInfoBuffer;
    (void)psiBufferLen;
    return ERR_NOTIMPLEMENTED;
}

RTS_RESULT SecChServerGetStatus(RTS_UI32 ui32ChannelHandle, RTS_UI16 *pui16Status, RTS_UI8 *pui8ScalingFactor,
                                RTS_I32 *pi32ItemsComplete, RTS_I32 *pi32TotalItems)
{
    (void)ui32ChannelHandle;
    (void)pui16Status;
    (void)pui8ScalingFactor;
    (void)pi32ItemsComplete;
    (void)pi32TotalItems;
    return ERR_NOTIMPLEMENTED;
}

RTS_RESULT SecChServerGetRequest(RTS_UI32 ui32ChannelHandle, PROTOCOL_DATA_UNIT **ppduRequest,
                                 PROTOCOL_DATA_UNIT **ppduReplyBuffer)
{
    (void)ui32ChannelHandle;
    (void)ppduRequest;
    (void)ppduReplyBuffer;
    return ERR_NOTIMPLEMENTED;
}

RTS_RESULT SecChServerFinishRequest(RTS_UI32 ui32ChannelHandle, PROTOCOL_DATA_UNIT pduData)
{
    (void)ui32ChannelHandle;
    (void)pduData;
    return ERR_NOTIMPLEMENTED;
}
