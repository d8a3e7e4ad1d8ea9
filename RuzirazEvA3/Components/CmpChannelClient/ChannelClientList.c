/* ChannelClientList.c: the channel table and the request list, handles, request ids and
 * references. Everything here runs under the channel-client lock. */
#include "ChannelClientInternal.h"

#include "SysMem.h"
#include "SysTime.h"

#include <string.h>

void CcLogFatal(int nLine, const char *pszWhat)
{
    LogAdd(NULL, CMPID_CmpChannelClient, LOG_ERROR, 1, 0, "<file>%s</file> (<line>%d</line>) FATAL ERROR: %s",
           __FILE_NAME__, nLine, pszWhat);
}

void CcAppend(CCLINK **ppHead, CCLINK *pLink)
{
    CCLINK *head = *ppHead;
    if (head == NULL) {
        pLink->pNext = pLink->pPrev = pLink;
        *ppHead = pLink;
        return;
    }
    pLink->pNext = head;
    pLink->pPrev = head->pPrev;
    head->pPrev->pNext = pLink;
    head->pPrev = pLink;
}

static int IsLinked(CCLINK *pHead, const CCLINK *pLink)
{
    CCLINK *p = pHead;
    if (p == NULL)
        return 0;
    do {
        if (p == pLink)
            return 1;
        p = p->pNext;
    } while (p != pHead);
    return 0;
}

typedef struct
{
    const char *pszNull;
    const char *pszNotLinked;
    const char *pszEmpty; /* null: the request list does not check it apart */
    const char *pszBadLinks;
} UNLINK_TEXTS;

static int Unlink(CCLINK **ppHead, CCLINK *pLink, const UNLINK_TEXTS *pTexts, int nLine)
{
    if (pLink == NULL) {
        CcLogFatal(nLine, pTexts->pszNull);
        return 1;
    }
    if (*ppHead == NULL && pTexts->pszEmpty != NULL) {
        CcLogFatal(nLine, pTexts->pszEmpty);
        return 1;
    }
    if (!IsLinked(*ppHead, pLink)) {
        CcLogFatal(nLine, pTexts->pszNotLinked);
        return 1;
    }
    if (pLink->pNext == pLink) {
        if (*ppHead != pLink) {
            CcLogFatal(nLine, pTexts->pszBadLinks);
            return 1;
        }
        *ppHead = NULL;
    } else {
        if (*ppHead == pLink)
            *ppHead = pLink->pNext;
        pLink->pPrev->pNext = pLink->pNext;
        pLink->pNext->pPrev = pLink->pPrev;
    }
    pLink->pNext = pLink->pPrev = NULL;
    return 0;
}

static const UNLINK_TEXTS s_requestTexts = {"Invalid Request pointer", "Request not in list", NULL,
                                            "Invalid list pointers"};
static const UNLINK_TEXTS s_channelTexts = {"Invalid BufferStatus pointer", "Channel not in list",
                                            "Channel list is empty", "Invalid list pointers in channel list"};

int CcUnlinkRequest(PENDINGREQUEST *pRequest)
{
    return Unlink(&g_ccl.pRequestList, pRequest != NULL ? &pRequest->link : NULL, &s_requestTexts, __LINE__);
}

static int HandleInUse(RTS_UI16 wHandle)
{
    return (g_ccl.handlesInUse[wHandle / 32] >> (wHandle % 32)) & 1u;
}

static void MarkHandle(RTS_UI16 wHandle, int bUsed)
{
    if (bUsed)
        g_ccl.handlesInUse[wHandle / 32] |= 1u << (wHandle % 32);
    else
        g_ccl.handlesInUse[wHandle / 32] &= ~(1u << (wHandle % 32));
}

int CcUnlinkChannel(CHANNELBUFFERSTATUS *pStatus)
{
    int r = Unlink(&g_ccl.pChannelBufferList, pStatus != NULL ? &pStatus->link : NULL, &s_channelTexts, __LINE__);
    if (r == 0 && pStatus->wChannelHandle != 0)
        MarkHandle(pStatus->wChannelHandle, 0);
    return r;
}

/* Walks a list from its head; the visitor's non-zero answer ends the walk with that record. */
#define CC_FIND(head, Type, cond)                                                                            \
    do {                                                                                                     \
        CCLINK *p_ = (head);                                                                                 \
        if (p_ == NULL)                                                                                      \
            return NULL;                                                                                     \
        do {                                                                                                 \
            Type *r = (Type *)p_;                                                                            \
            if (cond)                                                                                        \
                return r;                                                                                    \
            p_ = p_->pNext;                                                                                  \
        } while (p_ != (head));                                                                              \
        return NULL;                                                                                         \
    } while (0)

CHANNELBUFFERSTATUS *CcChannelByHandle(RTS_UI16 wHandle)
{
    CC_FIND(g_ccl.pChannelBufferList, CHANNELBUFFERSTATUS, r->wChannelHandle == wHandle);
}

CHANNELBUFFERSTATUS *CcChannelByBuffer(const CHANNELBUFFER *pChBuffer)
{
    CC_FIND(g_ccl.pChannelBufferList, CHANNELBUFFERSTATUS, r->pChBuffer == pChBuffer);
}

static int PeerMatches(const CHANNELBUFFER *pCh, const PEERADDRESS *pPeer)
{
    if (pPeer->nLength > ROUTER_MAX_ADDR_COMPONENTS || pCh->ucAddrPeerLen > ROUTER_MAX_ADDR_COMPONENTS) {
        LogAdd(NULL, CMPID_CmpChannelClient, LOG_ERROR, 0, 0,
               "ChannelBufferMatchesAddress: length of peeraddress exceeds MAX_NODEADDR_LEN");
        return 0;
    }
    /* wFlags: the manager sets its pumping bit from other threads. */
    return pPeer->type == AT_ABSOLUTE && !(__atomic_load_n(&pCh->wFlags, __ATOMIC_ACQUIRE) & CHF_RELATIVE) && pPeer->nLength == pCh->ucAddrPeerLen &&
           (pPeer->nLength == 0 ||
            (pPeer->pAddress != NULL &&
             memcmp(pPeer->pAddress, pCh->addrPeer, pPeer->nLength * sizeof(ADDRESSCOMPONENT)) == 0));
}

CHANNELBUFFERSTATUS *CcChannelByIdAndPeer(RTS_UI16 wChannelId, const PEERADDRESS *pPeer)
{
    CC_FIND(g_ccl.pChannelBufferList, CHANNELBUFFERSTATUS,
            r->pChBuffer->wChannelId == wChannelId && PeerMatches(r->pChBuffer, pPeer));
}

PENDINGREQUEST *CcRequestById(RTS_UI32 dwId)
{
    CC_FIND(g_ccl.pRequestList, PENDINGREQUEST, r->dwMasterRequestId == dwId || r->dwMessageRequestId == dwId);
}

void CcFreeChannel(CHANNELBUFFERSTATUS *pStatus)
{
    SysMemFreeData(CHANNELCLIENT_CMP_NAME, pStatus);
}

void CcReleaseChannelChecked(CHANNELBUFFERSTATUS *pStatus)
{
    if (pStatus->wReferences == 0) {
        CcLogFatal(__LINE__, "Channel references already 0");
        return;
    }
    pStatus->wReferences--;
    if (pStatus->bClosing && pStatus->wReferences == 0 && CcUnlinkChannel(pStatus) == 0)
        CcFreeChannel(pStatus);
}

RTS_UI32 CcCreateRequestId(void)
{
    if (g_ccl.dwLastRequestId == 0) {
        RTS_SYSTIME us = 0;
        SysTimeGetUs(&us);
        g_ccl.dwLastRequestId = (RTS_UI32)us ^ SysTimeGetMs();
    }
    return ++g_ccl.dwLastRequestId;
}

/* The new record is already in the table with handle 0. */
RTS_RESULT CcCreateChannelHandle(CHANNELBUFFERSTATUS *pStatus)
{
    RTS_UI16 before = g_ccl.wLastChannelHandle;
    do {
        g_ccl.wLastChannelHandle++;
        if (g_ccl.wLastChannelHandle == before) {
            pStatus->wChannelHandle = 0;
            return ERR_FAILED;
        }
    } while (g_ccl.wLastChannelHandle == 0 || HandleInUse(g_ccl.wLastChannelHandle));
    pStatus->wChannelHandle = g_ccl.wLastChannelHandle;
    MarkHandle(pStatus->wChannelHandle, 1);
    return ERR_OK;
}
