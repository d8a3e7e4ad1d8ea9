/* BlkDrvTcpConn.c: the connections of the TCP block driver: sending through BdSend, opening
 * connections, framing, reception with the address correction, supervision and the rounds of
 * the communication thread. Every connection record is changed under the table's lock; the
 * router is called without it. */
#include "BlkDrvTcpInternal.h"

#include "CmpMemPool.h"
#include "SysTime.h"

#include <string.h>

/* Carries router packages over TCP as frames with a magic and a size word, using one record per
   connection in a memory pool. BdSend puts a package into a record's transmit buffer, or has
   StartClientConnect open a connection with it as first frame. BlkDrvTcpRound drives the rest: it
   retries unsent remainders, closes flagged or idle records, finishes pending connects, then waits
   for readable sockets and hands complete frames to the router. Failures on a record set its close
   flag, and CheckConnections does the closing later. */
#define LOG_CMP CMPID_CmpBlkDrvTcp

/* Assembles the value bytewise, so neither alignment nor the machine's byte order matters: the
   bytes 10 02 00 00 give 0x210, which is 528. */
static RTS_UI32 GetLe32(const void *p)
{
    const RTS_UI8 *b = (const RTS_UI8 *)p;
    return (RTS_UI32)b[0] | ((RTS_UI32)b[1] << 8) | ((RTS_UI32)b[2] << 16) | ((RTS_UI32)b[3] << 24);
}

static void PutLe32(void *p, RTS_UI32 v)
{
    RTS_UI8 *b = (RTS_UI8 *)p;
    b[0] = (RTS_UI8)v;
    b[1] = (RTS_UI8)(v >> 8);
    b[2] = (RTS_UI8)(v >> 16);
    b[3] = (RTS_UI8)(v >> 24);
}

static TCPCONN *First(void)
{
    return (TCPCONN *)MemPoolGetFirstBlock(s_bdtcp.hTcpConnsPool, NULL);
}

static TCPCONN *Next(TCPCONN *c)
{
    return (TCPCONN *)MemPoolGetNextBlock(s_bdtcp.hTcpConnsPool, c, NULL);
}

static void Lock(void)
{
    (void)MemPoolLock(s_bdtcp.hTcpConnsPool);
}

static void Unlock(void)
{
    (void)MemPoolUnlock(s_bdtcp.hTcpConnsPool);
}

/* Dotted address and port of a connection's peer, for the log. */
static RTS_UI16 PeerText(const TCPCONN *c, char *psz, int size)
{
    RTS_UI16 port = 0;
    psz[0] = 0;
    (void)GetIpFromNetworkAddress(&c->PeerAddrTcpConn, psz, size, &port);
    return port;
}

/* Overwrites the record's single transmit buffer, so the previous frame must be fully sent and
   ulCount must fit the data field; BdSend sees to both. The size word counts the header too: 100
   bytes of package give 100 + BDTCP_HEADER_SIZE. */
static void BuildFrame(TCPCONN *c, PROTOCOL_DATA_UNIT pdu)
{
    PutLe32(&c->msgBufferTx.ulMagic, BDTCP_MAGIC);
    PutLe32(&c->msgBufferTx.ulSize, pdu.ulCount + BDTCP_HEADER_SIZE);
    memcpy(c->msgBufferTx.data, pdu.pData, pdu.ulCount);
    /* From 0 upward iNumSent is the count of bytes already sent; -1 means that no frame is
       waiting. */
    c->iNumSent = 0;
}

/* Answers ERR_OK even when the socket took just a part, so callers look at iNumSent to learn
   whether the frame is finished. Of a 300-byte frame, a send that takes 120 sets iNumSent to 120;
   the next call offers the remaining 180 from offset 120, and reaching 300 turns it into -1. */
RTS_RESULT SendTcpMessage(TCPCONN *pConn)
{
    RTS_UI32 size;
    RTS_RESULT r = ERR_OK;
    RTS_INTPTR n;
    if (pConn->iNumSent < 0)
        return ERR_OK;
    size = GetLe32(&pConn->msgBufferTx.ulSize);
    n = SysSockSend(pConn->hSocket, (const char *)&pConn->msgBufferTx + pConn->iNumSent,
                    (int)(size - (RTS_UI32)pConn->iNumSent), 0, &r);
    if (r == ERR_OK) {
        pConn->iNumSent += (RTS_I32)n;
        if ((RTS_UI32)pConn->iNumSent >= size)
            pConn->iNumSent = -1;
        return ERR_OK;
    }
    if (r == ERR_SOCK_WOULDBLOCK || r == 517u) /* 517: the older would-block code */
        return ERR_NOBUFFER;
    {
        char ip[32];
        RTS_UI16 port = PeerText(pConn, ip, sizeof ip);
        LogAdd(NULL, LOG_CMP, LOG_DEBUG, ERR_FAILED, 15,
               "Failed to send data to <ipaddress>%s</ipaddress>, port <port>%d</port>", ip, port);
    }
    /* The flag is added to the state, so comparisons with TCPCONN_CONNECTED no longer match and
       the record is left alone until CheckConnections closes it. */
    pConn->ulState |= TCPCONN_CLOSE;
    return ERR_FAILED;
}

static void Connected(TCPCONN *c)
{
    char ip[32];
    RTS_UI16 port = PeerText(c, ip, sizeof ip);
    LogAdd(NULL, LOG_CMP, LOG_DEBUG, ERR_OK, 18, "Connected to address <ipaddress>%s</ipaddress>, port <port>%d</port>",
           ip, port);
    c->ulState = TCPCONN_CONNECTED;
    c->ulLastSend = c->ulLastReceive = SysTimeGetMs();
}

/* Runs under the lock that BdSend holds. Once created, the socket is closed here on each failing
   path until a record takes it over. ERR_SOCK_WOULDBLOCK means that the connect is under way and
   the package waits in the record. */
RTS_RESULT StartClientConnect(NETWORKADDRESS *pnaReceiver, PROTOCOL_DATA_UNIT pduData)
{
    RTS_UI16 port = 0;
    RTS_UI32 ipNet;
    char ip[32];
    SOCKADDRESS sa;
    RTS_RESULT r = ERR_FAILED, rc;
    RTS_HANDLE s;
    int on = 1;
    TCPCONN *c;
    (void)GetIpFromNetworkAddress(pnaReceiver, ip, sizeof ip, &port);
    /* The address bytes are copied as they stand, in network order, the form compared with
       ulPeerIp and stored in the socket address. A ulPeerIp of 0 turns the restriction to one peer
       off. */
    memcpy(&ipNet, &pnaReceiver->address[2], 4);
    if (s_bdtcp.ulPeerIp != 0 && ipNet != s_bdtcp.ulPeerIp) {
        LogAdd(NULL, LOG_CMP, LOG_DEBUG, ERR_OK, 32,
               "Connect to banned address <ipaddress>%s</ipaddress> port <port>%d</port> suppressed", ip, port);
        return ERR_FAILED;
    }
    LogAdd(NULL, LOG_CMP, LOG_DEBUG, ERR_OK, 31, "Try to connect to address <ipaddress>%s</ipaddress>, port <port>%d</port>...",
           ip, port);
    s = SysSockCreate(2, 1, SOCKET_IPPROTO_TCP, &r);
    if (RTS_HANDLE_IS_BAD(s)) {
        LogAdd(NULL, LOG_CMP, LOG_ERROR, ERR_FAILED, 11, "Failed to create a client socket");
        return ERR_FAILED;
    }
    (void)SysSockSetOption(s, SOCKET_SOL, SOCKET_SO_REUSEADDR, (const char *)&on, sizeof on);
    memset(&sa, 0, sizeof sa);
    sa.sin_family = 2;
    sa.sin_addr.S_un.S_addr = s_bdtcp.ulLocalBindIp;
    r = SysSockBind(s, &sa, sizeof sa);
    /* Non-blocking mode has to be set before the connect: otherwise SysSockConnect could wait for
       the peer while the table's lock is held, and senders and the communication thread would wait
       with it. */
    if (r == ERR_OK)
        r = SysSockIoctl(s, SOCKET_FIONBIO, &on);
    if (r != ERR_OK) {
        LogAdd(NULL, LOG_CMP, LOG_ERROR, ERR_FAILED, 12, "Failed to config the client socket");
        (void)SysSockClose(s);
        return ERR_FAILED;
    }
    r = SysSockSetOption(s, SOCKET_SOL, SOCKET_SO_KEEPALIVE, (const char *)&on, sizeof on);
    if (r != ERR_OK)
        LogAdd(NULL, LOG_CMP, LOG_WARNING, r, 7, "Could not set socket option KEEPALIVE");
    r = SysSockSetOption(s, SOCKET_IPPROTO_TCP, SOCKET_TCP_NODELAY, (const char *)&on, sizeof on);
    if (r != ERR_OK)
        LogAdd(NULL, LOG_CMP, LOG_WARNING, r, 8, "Could not disable the nagle algorithm");
    memset(&sa, 0, sizeof sa);
    sa.sin_family = 2;
    sa.sin_port = SysSockHtons(port);
    sa.sin_addr.S_un.S_addr = ipNet;
    rc = SysSockConnect(s, &sa, sizeof sa);
    if (rc != ERR_OK && rc != ERR_SOCK_WOULDBLOCK) {
        LogAdd(NULL, LOG_CMP, LOG_DEBUG, rc, 13,
               "Connect call to address <ipaddress>%s</ipaddress>, port <port>%d</port> failed", ip, port);
        (void)SysSockClose(s);
        return ERR_FAILED;
    }
    c = (TCPCONN *)MemPoolGetBlock2(s_bdtcp.hTcpConnsPool, 1, BDTCP_CMP_NAME, &r);
    if (c == NULL) {
        (void)SysSockClose(s);
        LogAdd(NULL, LOG_CMP, LOG_ERROR, r, 10, "Could not allocate memory");
        return ERR_FAILED;
    }
    c->hSocket = s;
    BdTcpCreateNetworkAddress(&c->PeerAddrTcpConn, SysSockNtohl(ipNet), port);
    BuildFrame(c, pduData);
    c->iNumReceived = 0;
    if (rc == ERR_SOCK_WOULDBLOCK) {
        c->ulState = TCPCONN_PENDING;
        (void)MemPoolAppendUsedBlock(c);
        return ERR_SOCK_WOULDBLOCK;
    }
    Connected(c);
    /* A failed first send still puts the record into the table, with the close flag set, so that
       CheckConnections can close its socket. */
    r = SendTcpMessage(c);
    (void)MemPoolAppendUsedBlock(c);
    return r;
}

/* For a package that passes the checks, ERR_NOBUFFER says that it was not taken because the
   connection is still busy. Search and connect run under one lock, so two senders cannot both miss
   the record and open a connection each. */
RTS_RESULT BdSend(RTS_HANDLE hInterface, NETWORKADDRESS naReceiver, PROTOCOL_DATA_UNIT pduData)
{
    RTS_RESULT r = ERR_OK;
    int bFound = 0;
    TCPCONN *c;
    if (hInterface != BDTCP_INTERFACE_TAG)
        return ERR_PARAMETER;
    if (naReceiver.nLength != 0 && naReceiver.nLength != BDTCP_ADDRESS_LENGTH)
        return ERR_PARAMETER;
    if (IsBroadcastAddress(&naReceiver))
        return ERR_OK;
    /* A frame holds at most 512 bytes of package; the router never offers more. */
    if (pduData.pData == NULL || pduData.ulCount == 0 || pduData.ulCount > BDTCP_MAX_DATA)
        return ERR_PARAMETER;
    if (__atomic_load_n(&s_bdtcp.bFaulted, __ATOMIC_ACQUIRE) || s_bdtcp.hTcpConnsPool == RTS_INVALID_HANDLE)
        return ERR_FAILED;
    Lock();
    for (c = First(); c != NULL; c = Next(c)) {
        if (!IsIdenticalAddress(&c->PeerAddrTcpConn, &naReceiver))
            continue;
        if (c->ulState == TCPCONN_PENDING) {
            r = ERR_NOBUFFER;
            bFound = 1;
            break;
        }
        if (c->ulState != TCPCONN_CONNECTED)
            continue; /* flagged for closing: a new connection takes over */
        bFound = 1;
        /* The rest of the previous frame must leave first. Overwriting it halfway would make the
           peer count bytes of the new frame towards the old one and lose the frame boundaries. */
        if (c->iNumSent != -1) {
            r = SendTcpMessage(c);
            if (c->iNumSent != -1) {
                r = r == ERR_FAILED ? ERR_FAILED : ERR_NOBUFFER;
                break;
            }
        }
        BuildFrame(c, pduData);
        c->ulLastSend = SysTimeGetMs();
        /* Once in the transmit buffer the package is taken: a full socket only delays it, and
           asking the router to offer it again would send it twice. */
        r = SendTcpMessage(c) == ERR_FAILED ? ERR_FAILED : ERR_OK;
        break;
    }
    if (!bFound) {
        if (!s_bdtcp.bEnableClient) {
            r = ERR_FAILED;
        } else {
            r = StartClientConnect(&naReceiver, pduData);
            /* ERR_SOCK_WOULDBLOCK and ERR_NOBUFFER become ERR_OK because in both cases the new
               record already holds the package. */
            r = (r == ERR_OK || r == ERR_SOCK_WOULDBLOCK || r == ERR_NOBUFFER) ? ERR_OK : ERR_FAILED;
        }
    }
    Unlock();
    return r;
}

/* A finished connect that failed: the system reports it as an exception condition or, as on
   Linux, as a writable socket that carries the error. */
static int ConnectFailed(RTS_HANDLE hSocket, int bWritable)
{
    int err = 0, len = sizeof err;
    if (!bWritable)
        return 1;
    return SysSockGetOption(hSocket, SOCKET_SOL, SOCKET_SO_ERROR, (char *)&err, &len) != ERR_OK || err != 0;
}

void FinishClientConnects(void)
{
    TCPCONN *c;
    Lock();
    for (c = First(); c != NULL; c = Next(c)) {
        SOCKET_FD_SET set;
        /* A time-out of zero makes both selects a poll, so the lock is not held while a connect is
           still under way. */
        SOCKET_TIMEVAL tv = {0, 0};
        int n = 0, bExcept, bWritable = 0;
        if (c->ulState != TCPCONN_PENDING)
            continue;
        (void)SysSockFdZero(&set);
        (void)SysSockFdInit(c->hSocket, &set);
        bExcept = SysSockSelect(SOCKET_OS_FD_LIMIT, NULL, NULL, &set, &tv, &n) == ERR_OK;
        if (!bExcept) {
            (void)SysSockFdZero(&set);
            (void)SysSockFdInit(c->hSocket, &set);
            bWritable = SysSockSelect(SOCKET_OS_FD_LIMIT, NULL, &set, NULL, &tv, &n) == ERR_OK;
            if (!bWritable)
                continue; /* still pending */
        }
        if (ConnectFailed(c->hSocket, bWritable)) {
            char ip[32];
            RTS_UI16 port = PeerText(c, ip, sizeof ip);
            LogAdd(NULL, LOG_CMP, LOG_DEBUG, ERR_FAILED, 14,
                   "Connect to address <ipaddress>%s</ipaddress>, port <port>%d</port> failed", ip, port);
            c->ulState |= TCPCONN_CLOSE;
            break;
        }
        Connected(c);
        (void)SendTcpMessage(c);
    }
    Unlock();
}

void CheckConnections(void)
{
    RTS_UI32 now;
    TCPCONN *c;
    Lock();
    /* Taken under the lock: a send stamped after it would otherwise look 49 days old. */
    now = SysTimeGetMs();
    for (c = First(); c != NULL; c = Next(c)) {
        int bFlagged, bIdle;
        /* Finishes a partly sent frame even if the router offers nothing more for this peer. It
           comes before the flag is read, so a send that fails here closes the connection in the
           same pass. */
        if (c->ulState == TCPCONN_CONNECTED && c->iNumSent != -1)
            (void)SendTcpMessage(c);
        bFlagged = (c->ulState & TCPCONN_CLOSE) != 0;
        /* Silence in either direction is enough: a connection that keeps sending but receives
           nothing also times out. The unsigned differences survive the tick's wrap: 0x10 -
           0xFFFFFFF0 gives 0x20, that is 32 ms. */
        bIdle = c->ulState == TCPCONN_CONNECTED && (now - c->ulLastSend > s_bdtcp.ulTcpSocketTimeout ||
                                                     now - c->ulLastReceive > s_bdtcp.ulTcpSocketTimeout);
        if (bFlagged || bIdle) {
            char ip[32];
            RTS_UI16 port = PeerText(c, ip, sizeof ip);
            if (bFlagged)
                LogAdd(NULL, LOG_CMP, LOG_DEBUG, ERR_OK, 16,
                       "Connection to <ipaddress>%s</ipaddress>, port <port>%d</port> closed", ip, port);
            else
                LogAdd(NULL, LOG_CMP, LOG_DEBUG, ERR_OK, 17,
                       "Connection to <ipaddress>%s</ipaddress>, port <port>%d</port> closed by timeout", ip, port);
            BlkDrvTcpCloseConn(c);
            /* The walk stops after a close, so further flagged or idle records wait for the next
               call. */
            break;
        }
    }
    Unlock();
}

/* Rewrites the package in place: the receiver field then begins with this device's address, the
   sender field with the peer's. Lengths in the package count 2-byte units, those of NETWORKADDRESS
   bytes, so an own address of 6 bytes needs an rcv.nLength of at least 3. Shorter fields are
   refused because the copy would run over what follows them. */
RTS_RESULT CorrectAdresses(PROTOCOL_DATA_UNIT pduData, TCPCONN *pConn)
{
    PEERADDRESS rcv, snd;
    const NETWORKADDRESS *own = &s_bdtcp.niiBlkDrvTcp.addrDevice;
    if (g_pBdTcpRouter->pfGetBlkAddresses(pduData, &rcv, &snd, NULL) != ERR_OK)
        return ERR_FAILED;
    if (own->nLength > ROUTER_MAX_NETWORK_ADDRESS || rcv.nLength * 2u < own->nLength ||
        snd.nLength * 2u < pConn->PeerAddrTcpConn.nLength)
        return ERR_FAILED;
    memcpy(rcv.pAddress, own->address, own->nLength);
    memcpy(snd.pAddress, pConn->PeerAddrTcpConn.address, pConn->PeerAddrTcpConn.nLength);
    return ERR_OK;
}

/* One receive on a connection: up to want bytes at the receive position. Answers the bytes
   received, 0 when none were there; on failure sets the close flag. */
static RTS_UI32 ReceivePart(TCPCONN *c, RTS_UI32 want, int bHeader)
{
    int avail = 0;
    RTS_RESULT r = ERR_OK;
    RTS_INTPTR n;
    if (SysSockIoctl(c->hSocket, SOCKET_FIONREAD, &avail) != ERR_OK) {
        LogAdd(NULL, LOG_CMP, LOG_DEBUG, ERR_FAILED, 19,
               bHeader ? "Get number of received header bytes failed" : "Get number of received bytes failed");
        c->ulState |= TCPCONN_CLOSE;
        return 0;
    }
    if (avail <= 0)
        return 0;
    /* Reading no more than want leaves the bytes of a following frame in the socket, so they
       cannot mix into this one. */
    if ((RTS_UI32)avail < want)
        want = (RTS_UI32)avail;
    n = SysSockRecv(c->hSocket, (char *)&c->msgBufferRx + c->iNumReceived, (int)want, 0, &r);
    if (r == ERR_OK && n > 0) {
        c->bReceived = 1;
        c->iNumReceived += (RTS_I32)n;
        return (RTS_UI32)n;
    }
    if (r == ERR_SOCK_WOULDBLOCK)
        return 0;
    if (r == ERR_OK)
        r = ERR_SOCK_CLOSED;
    c->ulState |= TCPCONN_CLOSE;
    c->resultLast = r;
    if (bHeader && !(n <= 0 && r == ERR_SOCK_CLOSED))
        LogAdd(NULL, LOG_CMP, LOG_DEBUG, r, 35,
               "Receive of header failed, <expected length>%d</expected length>, <length>%d</length>, <result>%d</result>",
               (int)want, (int)n, (int)r);
    else if (!bHeader)
        LogAdd(NULL, LOG_CMP, LOG_DEBUG, r, 20,
               "Receive failed, <expected length>%d</expected length>, <length>%d</length>, <result>%d</result>",
               (int)want, (int)n, (int)r);
    return 0;
}

/* Services one connected connection; answers 1 when it completed a frame, with the package
   and its sender, and whether the address correction let it through. */
static int ServiceConn(TCPCONN *c, PROTOCOL_DATA_UNIT *pPdu, NETWORKADDRESS *pSender, RTS_BOOL *pbDeliver)
{
    RTS_UI32 size;
    /* iNumReceived doubles as the phase: below BDTCP_HEADER_SIZE the header is still being
       collected, over as many calls as it takes; from there on it is the package. */
    if ((RTS_UI32)c->iNumReceived < BDTCP_HEADER_SIZE) {
        if (ReceivePart(c, BDTCP_HEADER_SIZE - (RTS_UI32)c->iNumReceived, 1) > 0 &&
            (RTS_UI32)c->iNumReceived == BDTCP_HEADER_SIZE) {
            RTS_UI32 magic = GetLe32(&c->msgBufferRx.ulMagic);
            size = GetLe32(&c->msgBufferRx.ulSize);
            /* Both header words are checked before the size is used: its lower bound guarantees at
               least one byte of package, its upper one keeps the receive inside the buffer. */
            if (magic != BDTCP_MAGIC) {
                LogAdd(NULL, LOG_CMP, LOG_DEBUG, ERR_FAILED, 21,
                       "Check of MagicTag failed, received tag: <tag>0x%08lX</tag>, synchronization lost",
                       (unsigned long)magic);
                c->ulState |= TCPCONN_CLOSE;
            } else if (size <= BDTCP_HEADER_SIZE || size > BDTCP_MAX_FRAME) {
                LogAdd(NULL, LOG_CMP, LOG_DEBUG, ERR_FAILED, 24, "Invalid receive message length: <length>%ld</length>",
                       (long)size);
                c->ulState |= TCPCONN_CLOSE;
            }
        }
    }
    if ((RTS_UI32)c->iNumReceived < BDTCP_HEADER_SIZE || (c->ulState & TCPCONN_CLOSE) != 0)
        return 0;
    size = GetLe32(&c->msgBufferRx.ulSize);
    /* The position includes the header: of a 300-byte frame with 180 bytes there, 120 are wanted.
       A partial receive keeps its place and the next call goes on from it. */
    if (ReceivePart(c, size - (RTS_UI32)c->iNumReceived, 0) == 0 || (RTS_UI32)c->iNumReceived < size)
        return 0;
    c->iNumReceived = 0;
    c->ulLastReceive = SysTimeGetMs();
    pPdu->pData = c->msgBufferRx.data;
    pPdu->ulCount = size - BDTCP_HEADER_SIZE;
    *pSender = c->PeerAddrTcpConn;
    c->resultLast = CorrectAdresses(*pPdu, c);
    *pbDeliver = c->resultLast == ERR_OK;
    if (!*pbDeliver) {
        c->ulState |= TCPCONN_CLOSE;
        LogAdd(NULL, LOG_CMP, LOG_DEBUG, c->resultLast, 36, "Receive failed in CorrectAdresses(), <result>%d</result>",
               (int)c->resultLast);
    }
    return 1;
}

/* Each pass lets the connections receive under the lock until one completes a frame, delivers that
   frame without the lock and starts again from the first record. ERR_FAILED says that no frame was
   completed, ERR_PENDING that the frame limit was reached and more may be waiting. */
RTS_RESULT TcpReceive(SOCKET_FD_SET *pFdRead)
{
    int nFrames = 0, bFirst = 1, bCompleted;
    do {
        PROTOCOL_DATA_UNIT pdu = {NULL, 0};
        NETWORKADDRESS sender;
        RTS_BOOL bDeliver = 0;
        TCPCONN *c;
        bCompleted = 0;
        Lock();
        for (c = First(); c != NULL && !bCompleted; c = Next(c)) {
            if (c->ulState != TCPCONN_CONNECTED)
                continue;
            c->bReceived = 0;
            c->resultLast = ERR_OK;
            bCompleted = ServiceConn(c, &pdu, &sender, &bDeliver);
            /* Readable but nothing came: the peer closed its side. */
            if (!bCompleted && bFirst && !c->bReceived && pFdRead != NULL && SysSockFdIsset(c->hSocket, pFdRead)) {
                LogAdd(NULL, LOG_CMP, LOG_DEBUG, c->resultLast, 33, "Connection closed by peer");
                c->ulState |= TCPCONN_CLOSE;
            }
        }
        Unlock();
        /* The read set describes the time before the first pass. Later a socket may still be
           marked there although its data has been consumed, so the test for a closed peer no
           longer holds. */
        bFirst = 0;
        if (bCompleted) {
            nFrames++;
            /* The record's receive side is the thread's alone: the package stays put meanwhile. */
            if (bDeliver)
                (void)g_pBdTcpRouter->pfHandleData(s_bdtcp.hDriverHandle, sender, pdu, 0);
        }
    } while (bCompleted && nFrames < BDTCP_MAX_FRAMES_PER_RECEIVE);
    if (nFrames == 0)
        return ERR_FAILED;
    return nFrames >= BDTCP_MAX_FRAMES_PER_RECEIVE ? ERR_PENDING : ERR_OK;
}

/* Supervision comes before the read set is built, so a connect that finishes in this round is
   already waited on in it. */
RTS_UI32 BlkDrvTcpRound(void)
{
    SOCKET_FD_SET set;
    SOCKET_TIMEVAL tv = {0, BDTCP_SELECT_TIMEOUT_US};
    int nConnected = 0, nReady = 0;
    RTS_RESULT r;
    TCPCONN *c;
    CheckConnections();
    FinishClientConnects();
    (void)SysSockFdZero(&set);
    Lock();
    /* nConnected also counts the connections that no longer fit into the set, which is how the
       time-out branch below notices them. */
    for (c = First(); c != NULL; c = Next(c))
        if (c->ulState == TCPCONN_CONNECTED && nConnected++ < SOCKET_FD_SETSIZE)
            (void)SysSockFdInit(c->hSocket, &set);
    Unlock();
    if (set.fd_count == 0)
        return 100;
    r = SysSockSelect(SOCKET_OS_FD_LIMIT, &set, NULL, NULL, &tv, &nReady);
    if (r == ERR_OK) {
        r = TcpReceive(&set);
        return r == ERR_PENDING ? 1 : r == ERR_FAILED ? 5 : 0;
    }
    if (r == ERR_SOCK_TIMEDOUT) {
        /* Connections beyond the read set were not waited for: a pass over all of them keeps
           their wait within the select's time-out. */
        if (nConnected > SOCKET_FD_SETSIZE)
            (void)TcpReceive(NULL);
        return 0;
    }
    /* The counter stops at five, and the warning with it, so a lasting failure does not flood the
       log. */
    if (s_bdtcp.nSelectFailures < 5) {
        s_bdtcp.nSelectFailures++;
        LogAdd(NULL, LOG_CMP, LOG_WARNING, r, 23, "CAL_SysSockSelect failed, this may decrease the communication performance");
    }
    return 20;
}
