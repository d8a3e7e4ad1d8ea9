/* RouterHeader.c: building, parsing and checking package headers, header sizes and the
 * broadcast-address test. */
#include "CmpChecksum.h"
#include "RouterInternal.h"
#include "SysTime.h"

#include <string.h>

#define HOP_COUNT_NEW 15u

RTS_UI32 PaddedSize(RTS_UI32 size)
{
    return (size % 4u) != 0 ? size + 2u : size;
}

RTS_UI32 WriteAddressesAndPad(RTS_UI8 *pOut, RTS_UI32 pos, const ADDRESSCOMPONENT *pReceiver, RTS_UI32 nReceiver,
                              const ADDRESSCOMPONENT *pSender, RTS_UI32 nSender)
{
    if (nReceiver > 0)
        memcpy(pOut + pos, pReceiver, 2u * nReceiver);
    pos += 2u * nReceiver;
    if (nSender > 0)
        memcpy(pOut + pos, pSender, 2u * nSender);
    pos += 2u * nSender;
    if (pos % 4u != 0) {
        pOut[pos] = 0;
        pOut[pos + 1] = 0;
        pos += 2;
    }
    return pos;
}

RTS_RESULT InitializeHeader(RTS_UI8 *pBuffer, ROUTERINSTANCE *pRouter, const PEERADDRESS *pReceiver, int nProtocolId,
                            RTS_UI8 byMessageId, ROUTERPRIORITY prio, RTS_UI32 *pulDataOffset, PEERADDRESS *pSender)
{
    PEERADDRESS rcv;
    RTS_UI32 nRouter, nSender, offset;
    const ADDRESSCOMPONENT *pSenderAddr;
    if (pBuffer == NULL || pRouter == NULL || pReceiver == NULL)
        return ERR_PARAMETER;
    rcv = *pReceiver;
    nRouter = pRouter->addrRouter.nLength;
    memset(pBuffer, 0, sizeof(ROUTERPKGHEADER));
    pBuffer[0] = ROUTER_PKG_MARKER;
    if (rcv.type == AT_ABSOLUTE) {
        pBuffer[1] = (RTS_UI8)(HOP_COUNT_NEW << 3);
    } else {
        if (rcv.nAddrOffset > 0) {
            if ((RTS_UI32)rcv.nAddrOffset > rcv.nLength)
                return ERR_ROUTER_OUT_OF_RANGE;
            rcv.nLength -= (RTS_UI32)rcv.nAddrOffset;
            rcv.pAddress += rcv.nAddrOffset;
            rcv.nAddrOffset = 0;
        }
        /* the sender of a negative offset is the tail of our own address */
        if (rcv.nAddrOffset < 0 && (RTS_UI32)(-rcv.nAddrOffset) > nRouter)
            return ERR_ROUTER_OUT_OF_RANGE;
        pBuffer[1] = (RTS_UI8)(((RTS_UI32)rcv.nAddrOffset & 0x1Fu) << 3);
        pBuffer[2] = RTR_FLAG2_RELATIVE;
    }
    /* the length nibble holds no more, and the buffer is sized for no more */
    if (rcv.nLength > ROUTER_MAX_ADDR_COMPONENTS || nRouter > ROUTER_MAX_ADDR_COMPONENTS ||
        (rcv.nLength > 0 && rcv.pAddress == NULL))
        return ERR_ROUTER_OUT_OF_RANGE;
    pBuffer[1] |= 3u;
    pBuffer[2] |= (RTS_UI8)(((RTS_UI32)prio & 3u) << 6);
    pBuffer[3] = (RTS_UI8)nProtocolId;
    pBuffer[4] = byMessageId;
    pBuffer[5] = (RTS_UI8)(rcv.nLength & 0x0Fu);

    if (rcv.type == AT_ABSOLUTE) {
        nSender = nRouter;
        pSenderAddr = pRouter->addrRouter.address;
    } else {
        nSender = rcv.nAddrOffset < 0 ? (RTS_UI32)(-rcv.nAddrOffset) : 0u;
        pSenderAddr = pRouter->addrRouter.address + (nRouter - nSender);
    }
    pBuffer[5] |= (RTS_UI8)(nSender << 4);
    if (pSender != NULL) {
        pSender->type = rcv.type;
        pSender->nAddrOffset = rcv.type == AT_ABSOLUTE ? 0 : (RTS_I32)nSender;
        pSender->nLength = nSender;
        pSender->pAddress = (ADDRESSCOMPONENT *)pSenderAddr;
    }
    offset = WriteAddressesAndPad(pBuffer, sizeof(ROUTERPKGHEADER), rcv.pAddress, rcv.nLength, pSenderAddr, nSender);
    if (pulDataOffset != NULL)
        *pulDataOffset = offset;
    return ERR_OK;
}

RTS_RESULT InitializeBroadcastHeader(RTS_UI8 *pBuffer, ROUTERINSTANCE *pRouter, const PEERADDRESS *pReceiver,
                                     int nProtocolId, RTS_UI8 byMessageId, ROUTERPRIORITY prio,
                                     RTS_UI32 *pulDataOffset, PEERADDRESS *pSender)
{
    RTS_UI16 id;
    RTS_UI32 nRouter, offset;
    (void)pReceiver;
    if (pBuffer == NULL || pRouter == NULL)
        return ERR_PARAMETER;
    nRouter = pRouter->addrRouter.nLength;
    if (nRouter > ROUTER_MAX_ADDR_COMPONENTS)
        return ERR_ROUTER_OUT_OF_RANGE;
    id = CreateNewBroadcastID(pRouter);
    memset(pBuffer, 0, sizeof(ROUTERPKGHEADER2));
    pBuffer[0] = ROUTER_PKG_MARKER;
    pBuffer[1] = (RTS_UI8)((HOP_COUNT_NEW << 3) | 4u);
    pBuffer[2] = (RTS_UI8)(((RTS_UI32)prio & 3u) << 6);
    pBuffer[3] = (RTS_UI8)nProtocolId;
    pBuffer[4] = byMessageId;
    pBuffer[5] = (RTS_UI8)(nRouter << 4);
    pBuffer[6] = (RTS_UI8)(id >> 8);
    pBuffer[7] = (RTS_UI8)(id & 0xFFu);
    if (pSender != NULL) {
        pSender->type = AT_ABSOLUTE;
        pSender->nAddrOffset = 0;
        pSender->nLength = nRouter;
        pSender->pAddress = pRouter->addrRouter.address;
    }
    offset = WriteAddressesAndPad(pBuffer, sizeof(ROUTERPKGHEADER2), NULL, 0, pRouter->addrRouter.address, nRouter);
    if (pulDataOffset != NULL)
        *pulDataOffset = offset;
    return ERR_OK;
}

RTS_UI16 CreateNewBroadcastID(ROUTERINSTANCE *pRouter)
{
    RTS_UI8 buf[4 + 2 * ROUTER_MAX_ADDR_COMPONENTS];
    RTS_UI32 tick, n;
    RTS_UI16 crc;
    if (pRouter == NULL || RTS_HANDLE_IS_BAD((RTS_HANDLE)pRouter))
        return 0;
    n = pRouter->addrRouter.nLength;
    if (n > ROUTER_MAX_ADDR_COMPONENTS)
        n = ROUTER_MAX_ADDR_COMPONENTS;
    tick = SysTimeGetMs();
    memcpy(buf, &tick, 4);
    memcpy(buf + 4, pRouter->addrRouter.address, 2u * n);
    crc = CRC16Update(CRC16Init(), buf, 4u + 2u * n);
    if (crc == 0)
        crc = (RTS_UI16)((tick & 0xFFFFu) | 1u);
    return crc;
}

RTS_RESULT RouterGetBlkAddresses(PROTOCOL_DATA_UNIT pduData, PEERADDRESS *pAddrReceiver, PEERADDRESS *pAddrSender,
                                 RTS_I32 *piDataOffset)
{
    const RTS_UI8 *p = pduData.pData;
    RTS_UI32 hdr, nRcv, nSnd, offset;
    ADDRESSTYPE type;
    if (p == NULL || pAddrReceiver == NULL || pAddrSender == NULL)
        return ERR_PARAMETER;
    if (pduData.ulCount < sizeof(ROUTERPKGHEADER) || pduData.ulCount > ROUTER_MAX_PACKAGE_SIZE)
        return ERR_FAILED;
    hdr = p[1] & 7u;
    if (hdr < 3 || p[0] != ROUTER_PKG_MARKER)
        return ERR_FAILED;
    nRcv = p[5] & 0x0Fu;
    nSnd = p[5] >> 4;
    offset = PaddedSize(2u * hdr + 2u * (nRcv + nSnd));
    if (pduData.ulCount < offset)
        return ERR_FAILED;
    type = (p[2] & RTR_FLAG2_RELATIVE) ? AT_RELATIVE : AT_ABSOLUTE;
    pAddrReceiver->type = type;
    pAddrReceiver->nLength = nRcv;
    pAddrReceiver->pAddress = (ADDRESSCOMPONENT *)(pduData.pData + 2u * hdr);
    pAddrSender->type = type;
    pAddrSender->nLength = nSnd;
    pAddrSender->pAddress = (ADDRESSCOMPONENT *)(pduData.pData + 2u * hdr + 2u * nRcv);
    if (type == AT_RELATIVE) {
        pAddrReceiver->nAddrOffset = ((RTS_I8)p[1]) >> 3;
        pAddrSender->nAddrOffset = -pAddrReceiver->nAddrOffset;
    } else {
        pAddrReceiver->nAddrOffset = 0;
        pAddrSender->nAddrOffset = 0;
    }
    if (piDataOffset != NULL)
        *piDataOffset = (RTS_I32)offset;
    return ERR_OK;
}

RTS_RESULT RouterCheckPackage(PROTOCOL_DATA_UNIT pduData, PEERADDRESS *pAddrReceiver, PEERADDRESS *pAddrSender)
{
    RTS_UI8 pid, hops;
    if (pduData.pData == NULL || pduData.ulCount < sizeof(ROUTERPKGHEADER) || pAddrReceiver == NULL ||
        pAddrSender == NULL)
        return ERR_ROUTER_REFUSED;
    pid = pduData.pData[3];
    hops = (RTS_UI8)(pduData.pData[1] >> 3);
    if (pAddrSender->type == AT_RELATIVE) {
        if (pid == PID_ADDRESSNOTIFICATION && pAddrReceiver->nAddrOffset >= 0 &&
            (RTS_UI32)pAddrReceiver->nAddrOffset == pAddrReceiver->nLength)
            return ERR_OK;
        return ERR_ROUTER_REFUSED;
    }
    if (pAddrSender->nLength == 0)
        return ERR_ROUTER_REFUSED;
    if (pAddrReceiver->nLength > 0)
        return ERR_OK;
    if (pid == PID_NAMINGREQUEST)
        return ERR_OK;
    if ((pid == PID_ADDRESSREQUEST || pid == PID_ADDRESSNOTIFICATION) && hops == 1)
        return ERR_OK;
    return ERR_ROUTER_REFUSED;
}

RTS_RESULT SuppressLocalBroadcastAddresses(const NETWORKADDRESS *pAddr, int nNetworkAddressBitSize, int iBlkDrvType)
{
    int b = nNetworkAddressBitSize;
    int n, i, last;
    RTS_UI8 mask;
    if (iBlkDrvType == 2 || iBlkDrvType == 3 || b == 1)
        return ERR_OK;
    /* an address the record cannot hold is refused like one too short to tell */
    if (pAddr == NULL || b < 0 || pAddr->nLength > ROUTER_MAX_NETWORK_ADDRESS ||
        (int)pAddr->nLength < (b + 7) / 8)
        return ERR_ROUTER_REFUSED;
    if (iBlkDrvType == RTR_BLKDRV_TYPE_UDP && b > 2)
        b -= 2;
    n = b / 8;
    last = (int)pAddr->nLength - 1;
    for (i = 0; i < n; i++)
        if (pAddr->address[last - i] != 0xFFu)
            return ERR_OK;
    if (b % 8 == 0)
        return ERR_ROUTER_REFUSED;
    if (last - n < 0)
        return ERR_OK;
    mask = (RTS_UI8)((1u << (b % 8)) - 1u);
    return (pAddr->address[last - n] & mask) == mask ? ERR_ROUTER_REFUSED : ERR_OK;
}

int CalculateHeaderSize(ROUTERINSTANCE *pRouter, const PEERADDRESS *pPeer, int nBaseSize)
{
    int size = nBaseSize + 2 * (int)pPeer->nLength;
    if (pPeer->type == AT_ABSOLUTE)
        size += pRouter != NULL ? 2 * (int)pRouter->addrRouter.nLength : 0;
    else
        size += 2 * -pPeer->nAddrOffset;
    if (size % 4 == 2)
        size += 2;
    return size;
}

int CalculateHeaderSizeByAddressLength(int nSumAddrLength, int nBaseSize)
{
    int size = nBaseSize + 2 * nSumAddrLength;
    if (size % 4 == 2)
        size += 2;
    return size;
}

RTS_BOOL RouterAddrEquals(const ADDRESSCOMPONENT *pAddr1, RTS_UI32 nLength1, const ADDRESSCOMPONENT *pAddr2,
                          RTS_UI32 nLength2)
{
    if (nLength1 != nLength2)
        return 0;
    if (nLength1 == 0)
        return 1;
    if (pAddr1 == NULL || pAddr2 == NULL)
        return 0;
    return memcmp(pAddr1, pAddr2, 2u * nLength1) == 0;
}

RTS_BOOL RouterCompareAddresses(PEERADDRESS *pAddr1, PEERADDRESS *pAddr2)
{
    if (pAddr1 == NULL || pAddr2 == NULL || pAddr1->type != pAddr2->type)
        return 0;
    if (pAddr1->type == AT_RELATIVE && pAddr1->nAddrOffset != pAddr2->nAddrOffset)
        return 0;
    return RouterAddrEquals(pAddr1->pAddress, pAddr1->nLength, pAddr2->pAddress, pAddr2->nLength);
}
