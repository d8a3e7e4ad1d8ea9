/* SysSocket.h: IPv4 sockets with the runtime's handles, address records, option codes and
 * result codes, over BSD sockets. A handle is the descriptor itself; 0 and -1 are no socket and
 * creation never hands out descriptor 0. Host lookups fill per-thread storage: an entry stays
 * valid until the same thread's next lookup. */
#ifndef SYSSOCKET_H
#define SYSSOCKET_H

#include "CmpFrame.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Socket results */
#define ERR_SOCK_NOTSOCKET 0x202u
#define ERR_SOCK_PROTOTYPE 0x204u
#define ERR_SOCK_WOULDBLOCK 0x206u
#define ERR_SOCK_ADDRINUSE 0x207u
#define ERR_SOCK_ADDRNOTAVAILABLE 0x208u
#define ERR_SOCK_CONNREFUSED 0x209u
#define ERR_SOCK_TIMEDOUT 0x20Au
#define ERR_SOCK_HOSTUNREACHABLE 0x20Cu
#define ERR_SOCK_ISCONNECTED 0x20Du
#define ERR_SOCK_NOTCONNECTED 0x20Eu
#define ERR_SOCK_SHUTDOWN 0x20Fu
#define ERR_SOCK_MSGSIZE 0x210u
#define ERR_SOCK_CLOSED 0x211u

/* Levels and options of the runtime */
#define SOCKET_SOL 0xFFFF
#define SOCKET_IPPROTO_IP 0
#define SOCKET_IPPROTO_TCP 6
#define SOCKET_SO_DEBUG 0x0001
#define SOCKET_SO_ACCEPTCONN 0x0002
#define SOCKET_SO_REUSEADDR 0x0004
#define SOCKET_SO_KEEPALIVE 0x0008
#define SOCKET_SO_DONTROUTE 0x0010
#define SOCKET_SO_BROADCAST 0x0020
#define SOCKET_SO_LINGER 0x0080
#define SOCKET_SO_OOBINLINE 0x0100
#define SOCKET_SO_SNDBUF 0x1001
#define SOCKET_SO_RCVBUF 0x1002
#define SOCKET_SO_SNDLOWAT 0x1003
#define SOCKET_SO_RCVLOWAT 0x1004
#define SOCKET_SO_SNDTIMEO 0x1005
#define SOCKET_SO_RCVTIMEO 0x1006
#define SOCKET_SO_ERROR 0x1007
#define SOCKET_SO_TYPE 0x1008
#define SOCKET_IP_MULTICAST_IF 9
#define SOCKET_IP_MULTICAST_TTL 10
#define SOCKET_IP_MULTICAST_LOOP 11
#define SOCKET_IP_ADD_MEMBERSHIP 12
#define SOCKET_IP_DROP_MEMBERSHIP 13
#define SOCKET_IP_DONTFRAGMENT 14
#define SOCKET_TCP_NODELAY 1
#define SOCKET_TCP_MAXSEG 2

/* Flags */
#define SOCKET_MSG_OOB 0x1
#define SOCKET_MSG_PEEK 0x2
#define SOCKET_MSG_DONTROUTE 0x4
#define SOCKET_MSG_DONTWAIT 0x8

#define SOCKET_FIONREAD 1
#define SOCKET_FIONBIO 2

#define SOCKET_FD_SETSIZE 64
#define SOCKET_OS_FD_LIMIT 1024

typedef struct
{
    union {
        struct { RTS_UI8 s_b1, s_b2, s_b3, s_b4; } S_un_b;
        struct { RTS_UI16 s_w1, s_w2; } S_un_w;
        RTS_UI32 S_addr;
    } S_un;
} INADDR;

typedef struct
{
    RTS_I16 sin_family;
    RTS_UI16 sin_port;
    INADDR sin_addr;
    char sin_zero[8];
} SOCKADDRESS;

typedef struct
{
    RTS_UI32 fd_count;
    RTS_HANDLE fd_array[SOCKET_FD_SETSIZE];
} SOCKET_FD_SET;

typedef struct
{
    RTS_I32 tv_sec;
    RTS_I32 tv_usec;
} SOCKET_TIMEVAL;

typedef struct
{
    char *h_name;
    char **h_aliases;
    RTS_I16 h_addrtype;
    RTS_I16 h_length;
    char **h_addr_list;
} SOCK_HOSTENT;

typedef struct
{
    RTS_UI16 l_onoff;
    RTS_UI16 l_linger;
} SOCKOPT_LINGER;

/* An option value of this length (28) is the keep-alive record; times in milliseconds. */
typedef struct
{
    RTS_UI32 bOn;
    RTS_UI32 probes;
    RTS_RESULT probesResult;
    RTS_UI32 timeout;
    RTS_RESULT timeoutResult;
    RTS_UI32 interval;
    RTS_RESULT intervalResult;
} RTS_SOCKET_SO_VALUE_TCP_KEEPALIVE;

RTS_HANDLE SysSockCreate(int iAddressFamily, int iType, int iProtocol, RTS_RESULT *pResult);
/* Two connected local stream sockets, usable with every call here and in SysSockSelect; bytes
   written to one are read from the other. 0, or 2 for a null pointer, or 1 (both invalid). */
RTS_RESULT SysSockCreatePair(RTS_HANDLE *phSocket1, RTS_HANDLE *phSocket2);
RTS_RESULT SysSockClose(RTS_HANDLE hSocket);
RTS_RESULT SysSockSetOption(RTS_HANDLE hSocket, int iLevel, int iOption, const char *pcOptionValue, int iOptionLen);
RTS_RESULT SysSockGetOption(RTS_HANDLE hSocket, int iLevel, int iOption, char *pcOptionValue, int *piOptionLen);
RTS_RESULT SysSockBind(RTS_HANDLE hSocket, SOCKADDRESS *pSockAddr, int iSockAddrSize);
RTS_RESULT SysSockConnect(RTS_HANDLE hSocket, SOCKADDRESS *pSockAddr, int iSockAddrSize);
RTS_RESULT SysSockListen(RTS_HANDLE hSocket, int iMaxConnections);
RTS_HANDLE SysSockAccept(RTS_HANDLE hSocket, SOCKADDRESS *pSockAddr, int *piSockAddrSize, RTS_RESULT *pResult);
RTS_RESULT SysSockShutdown(RTS_HANDLE hSocket, int iHow);
RTS_RESULT SysSockIoctl(RTS_HANDLE hSocket, int iCommand, int *piParameter);
RTS_INTPTR SysSockRecv(RTS_HANDLE hSocket, char *pbyBuffer, int iBufferSize, int iFlags, RTS_RESULT *pResult);
RTS_INTPTR SysSockSend(RTS_HANDLE hSocket, const char *pbyBuffer, int iBufferSize, int iFlags, RTS_RESULT *pResult);
RTS_INTPTR SysSockRecvFrom(RTS_HANDLE hSocket, char *pbyBuffer, int iBufferSize, int iFlags, SOCKADDRESS *pSockAddr,
                           int iSockAddrSize, RTS_RESULT *pResult);
RTS_INTPTR SysSockSendTo(RTS_HANDLE hSocket, const char *pbyBuffer, int iBufferSize, int iFlags,
                         SOCKADDRESS *pSockAddr, int iSockAddrSize, RTS_RESULT *pResult);
RTS_RESULT SysSockGetSockName(RTS_HANDLE hSocket, SOCKADDRESS *pSockAddr, int *piSockAddrSize);
RTS_RESULT SysSockGetPeerName(RTS_HANDLE hSocket, SOCKADDRESS *pSockAddr, int *piSockAddrSize);
/* 0 something ready (sets reduced to it); 522 time-out; 2 a descriptor of 1024 or more; 1. */
RTS_RESULT SysSockSelect(int iWidth, SOCKET_FD_SET *fdRead, SOCKET_FD_SET *fdWrite, SOCKET_FD_SET *fdExcept,
                         SOCKET_TIMEVAL *ptvTimeout, int *pnReady);
RTS_RESULT SysSockFdZero(SOCKET_FD_SET *pfs);
RTS_RESULT SysSockFdInit(RTS_HANDLE hSocket, SOCKET_FD_SET *pfs);
int SysSockFdIsset(RTS_HANDLE hSocket, SOCKET_FD_SET *pfs);
RTS_RESULT SysSockGetHostName(char *pszHostName, int iNameLength);
RTS_RESULT SysSockGetHostByName(char *pszHostName, SOCK_HOSTENT *pHost);
RTS_RESULT SysSockInetNtoa(INADDR *pInAddr, char *pszIPAddr, int iIPAddrSize);
RTS_RESULT SysSockInetAddr(const char *pszIPAddress, RTS_UI32 *pInAddr);
RTS_UI16 SysSockHtons(RTS_UI16 usHost);
RTS_UI32 SysSockHtonl(RTS_UI32 ulHost);
RTS_UI16 SysSockNtohs(RTS_UI16 usNet);
RTS_UI32 SysSockNtohl(RTS_UI32 ulNet);
/* One ICMP echo: 0 reply, 5 time-out (also for time-out 0), 16 name not resolved, 2, 1. */
RTS_RESULT SysSockPing(const char *pszIPAddress, RTS_UI32 ulTimeout, RTS_UI32 *pulReplyTime);

/* ---- UDP helper sockets ---- */
typedef struct
{
    RTS_UI32 ulSourceAddress;  /* network order */
    char szSourceAddress[32];
    RTS_INTPTR iRecv;
    RTS_UI16 usRecvPort;       /* host order */
} UDP_REPLY;

/* A broadcast-capable datagram socket, bound to iRecvPort on all addresses when that is not 0;
   failure: the invalid handle with 1. */
RTS_HANDLE SysSockCreateUdp(int iSendPort, int iRecvPort, RTS_RESULT *pResult);
RTS_RESULT SysSockCloseUdp(RTS_HANDLE hSocket);
/* A destination text that does not parse gives 2 and sends nothing. */
RTS_INTPTR SysSockSendToUdp(RTS_HANDLE hSocket, int iPort, const char *pszDestAddress, const char *pbyData,
                            int iDataSize, RTS_RESULT *pResult);
RTS_INTPTR SysSockRecvFromUdp(RTS_HANDLE hSocket, char *pbyData, int iDataSize, UDP_REPLY *pReply,
                              RTS_RESULT *pResult);
/* Bytes ready; iTimeout 0 asks at once, -1 waits without limit, else milliseconds (522). */
RTS_INTPTR SysSockGetRecvSizeUdp(RTS_HANDLE hSocket, int iTimeout, RTS_RESULT *pResult);
RTS_HANDLE SysSockGetOSHandle(RTS_HANDLE hSocket);

/* Syslog priority of a log class: its severity, plus facility 1 (8) for bit 0x1000 of cmpID. */
RTS_UI8 MapLogClassToSysLogSeverity(RTS_UI32 logClass, CMPID cmpID);
/* Nothing is sent on this platform: 24. */
RTS_RESULT AddSysLog(RTS_HANDLE hLog, void *pLog);

/* ---- network adapters ---- */
#define SOCK_ADAPTER_FLAG_DISABLED 0x1u     /* not up, or without IPv4 address */
#define SOCK_ADAPTER_FLAG_VIRTUAL 0x2u      /* name holds ':' or '.' */
#define SOCK_ADAPTER_FLAG_SETIP_ALLOWED 0x10u
#define SOCK_ADAPTER_FLAG_GATEWAY_VALID 0x20u
#define SOCK_ADAPTER_FLAG_DNS_VALID 0x40u
#define SOCK_ADAPTER_FLAG_PRESENT 0x8000u

#define SOCK_ADAPTER_TYPE_ETHERNET 1
#define SOCK_ADAPTER_TYPE_LOOPBACK 2
#define SOCK_ADAPTER_TYPE_PPP 3
#define SOCK_ADAPTER_TYPE_WIRELESS 4

/* A before-event listener that made the change itself answers this; nothing reaches the OS. */
#define ERR_SOCK_SETIP_DONE 56u

typedef struct
{
    RTS_UI32 ui32StructSize;
    RTS_UI32 ui32Version;
    RTS_UI32 ui32Index;       /* creation number, kept when the adapter vanishes and returns */
    RTS_UI32 ui32Reserved;
    RTS_WCHAR *pwszName;
    RTS_WCHAR *pwszDescription;
    RTS_UI8 aui8Mac[6];
    RTS_UI16 ui16Type;
    RTS_UI32 ui32Flags;
    INADDR IpAddr;
    INADDR NetMask;
    INADDR DefaultGateway;
    INADDR PrimaryNameServer;
    INADDR SecondaryNameServer;
    RTS_WCHAR *pwszDNSSuffix;
    INADDR DHCPServer;
} SOCK_ADAPTER_INFO;

/* The IEC records chosen by the caller's size. */
typedef struct
{
    RTS_UI32 udiStructSize;
    RTS_UI32 udiVersion;
    RTS_UI32 udiIndex;
    RTS_UI32 udiReserved;
    RTS_WCHAR wsName[256];
    RTS_WCHAR wsDescription[256];
    RTS_UI8 abyMac[6];
    RTS_UI16 wType;
    RTS_UI32 dwFlags;
    INADDR IpAddr;
    INADDR NetMask;
    INADDR DefaultGateway;
} SOCK_ADAPTER_INFORMATION;

typedef struct
{
    RTS_UI32 udiStructSize;
    RTS_UI32 udiVersion;
    RTS_UI32 udiIndex;
    RTS_UI32 udiReserved;
    RTS_WCHAR wsName[256];
    RTS_WCHAR wsDescription[256];
    RTS_UI8 abyMac[6];
    RTS_UI16 wType;
    RTS_UI32 dwFlags;
    INADDR IpAddr;
    INADDR NetMask;
    INADDR DefaultGateway;
    INADDR PrimaryNameServer;
    INADDR SecondaryNameServer;
    RTS_WCHAR wsDNSSuffix[256];
    INADDR DHCPServer;
} SOCK_ADAPTER_INFORMATION2;

#define SOCK_ADAPTER_INFORMATION_SIZE 1064
#define SOCK_ADAPTER_INFORMATION2_SIZE 1588

/* Events of the adapter operations (provider: this component). */
#define EVT_SysSocket_BeforeSetIpAndMask 0x10001u
#define EVT_SysSocket_AfterSetIpAndMask 0x10002u
#define EVT_SysSocket_BeforeSetGateway 0x10003u
#define EVT_SysSocket_AfterSetGateway 0x10004u
#define EVT_SysSocket_GetAdditionalAdapterInfo 0x10005u
#define EVTPARAMID_SysSocket_SetIpAndMask 1
#define EVTPARAMID_SysSocket_SetGateway 2
#define EVTPARAMID_SysSocket_GetAdditionalAdapterInfo 3
#define EVTVERSION_SysSocket 1

typedef struct
{
    RTS_WCHAR *pwszAdapterName;
    INADDR *pIpAddr;
    INADDR *pNetMask;
    RTS_RESULT rResult;
} EVTPARAM_SysSocket_SetIpAndMask;

typedef struct
{
    RTS_WCHAR *pwszAdapterName;
    INADDR *pGatewayAddr;
    RTS_RESULT rResult;
} EVTPARAM_SysSocket_SetGateway;

typedef struct
{
    SOCK_ADAPTER_INFO *pAdapter;
} EVTPARAM_SysSocket_GetAdditionalAdapterInfo;

/* First present adapter: 0; 1 none present; 3 no list (before CH_INIT2, after CH_EXIT2). */
SOCK_ADAPTER_INFO *SysSockGetFirstAdapterInfo(RTS_RESULT *pResult);
/* Next present adapter: 0; 21 at the end; 2 no previous; 3 no list. */
SOCK_ADAPTER_INFO *SysSockGetNextAdapterInfo(SOCK_ADAPTER_INFO *pPrevAdapter, RTS_RESULT *pResult);
/* Both announced by their before and after events; 39 unless the adapter's settings allow it. */
RTS_RESULT SysSockSetIpAddressAndNetMask(RTS_WCHAR *pwszAdapterName, INADDR *pIpAddr, INADDR *pNetMask);
RTS_RESULT SysSockSetDefaultGateway(RTS_WCHAR *pwszAdapterName, INADDR *pGatewayAddr);
/* 0 when a settings entry of this name has EnableSetIpAndMask 1; else 39. */
RTS_RESULT SysSockCheckAdapterForIpChangeEnable(RTS_WCHAR *pwszAdapterName);
/* The older operations by interface name or address text; guarded by the same settings (39). */
RTS_RESULT SysSockSetIPAddress(char *pszCard, char *pszIPAddress);
RTS_RESULT SysSockSetSubnetMask(char *pszIPAddress, char *pszSubnetMask);
RTS_RESULT SysSockGetSubnetMask(char *pszIPAddress, char *pszSubnetMask, int iMaxSubnetMask);

/* The Linux operations behind them, without settings check or events (16: name too long). */
RTS_RESULT SysSockOSSetIpAddressAndNetMask(RTS_WCHAR *pwszAdapterName, INADDR *pIpAddr, INADDR *pNetMask);
RTS_RESULT SysSockOSSetDefaultGateway(RTS_WCHAR *pwszAdapterName, INADDR *pGatewayAddr);
RTS_RESULT SysSockOSUpdateNetworkAdapterInfo(void);

/* One block of the adapter list; blocks live until CH_EXIT2 so handed-out pointers stay valid. */
#define SOCK_ADAPTER_INT_HAS_IPV4 0x1u
#define SOCK_ADAPTER_INT_NOT_SEEN 0x2u
#define SOCK_ADAPTER_INT_OWNS_TEXTS 0x4u
#define SOCK_ADAPTER_INT_OWNS_OSNAME 0x8u

typedef struct tagSOCK_ADAPTER_INFO_INT
{
    char *hOsSpecific;
    RTS_UI32 ui32InternalFlags;
    SOCK_ADAPTER_INFO Adapter;
    struct tagSOCK_ADAPTER_INFO_INT *pNext;
} SOCK_ADAPTER_INFO_INT;

/* The list's lock. A refresh changes records in place while other threads enumerate them, so
   the refresh, the list's growth and its end hold it; it is recursive and the list takes no other
   lock under it apart from the refresh's event and log entry. */
void SysSockAdapterListEnterInternal(void);
void SysSockAdapterListLeaveInternal(void);
/* A copy of an adapter's record taken under the list's lock, for a reader that looks at the
   fields of an adapter it keeps: the pointer stays the adapter's identity until CH_EXIT2, the
   copy is what the last refresh left. 0; 2 for an adapter not in the list; 3 without the list. */
RTS_RESULT SysSockCopyAdapterInfoInternal(const SOCK_ADAPTER_INFO *pAdapter, SOCK_ADAPTER_INFO *pCopy);
/* Between the halves: the list in the order first seen (null when empty or missing); walked
   under the list's lock. */
SOCK_ADAPTER_INFO_INT *SysSockGetAdapterListInternal(void);
int SysSockAdapterListExists(void);
/* A zeroed block with size, version and the next index; null (26) once the counter is used up. */
SOCK_ADAPTER_INFO_INT *SysSockGetAdapterInfoBlockInternal(RTS_RESULT *pResult);
RTS_RESULT SysSockAppendAdapterInfoBlockInternal(SOCK_ADAPTER_INFO_INT *pBlock);
/* The portable half's adapter start-up (CH_INIT2) and shut-down (CH_EXIT2), and its reset. */
void SysSockAdapterInit2(void);
void SysSockAdapterExit2(void);
void SysSockAdapterReset(void);
/* The Linux half's adapter refresh at its hooks, and its reset. */
void SysSockOSAdapterHook(RTS_UI32 ulHook);
void SysSockOSAdapterReset(void);

/* ---- the socket class 309 and its interface 304 ---- */
#define SYSSOCKET_CLASS 309
#define SYSSOCKET_ITF2 304
#define SYSSOCKET_CLASS_TLS 103

typedef struct
{
    RTS_UI32 ui32Type;  /* 1 plain socket; 2, 3 TLS sockets */
    union {
        struct { RTS_I32 i32AddressFamily, i32Type, i32Protocol; } stdSockets;
        struct { RTS_HANDLE hTlsContext; } tlsSockets;
    } specific;
} SysSock_Parameter;

typedef struct
{
    RTS_I16 parameterType;
    union {
        struct { RTS_I16 i32AddressFamily; RTS_I32 i32Type; RTS_I32 i32Protocol; } stdSockets;
        struct { RTS_HANDLE hTlsContext; } tlsSockets;
    } specific;
} SysSocket2_Parameter;

/* hSocket in every slot is the OS handle kept in the instance's hInstance. */
typedef struct
{
    IBase *pBase;
    RTS_HANDLE (*ISysSock2Create)(RTS_HANDLE hISysSocket, CLASSID ClassId, SysSock_Parameter *pParameter,
                                  RTS_RESULT *pResult);
    RTS_RESULT (*ISysSock2Close)(RTS_HANDLE hSocket);
    RTS_RESULT (*ISysSock2SetOption)(RTS_HANDLE, int, int, const char *, int);
    RTS_RESULT (*ISysSock2GetOption)(RTS_HANDLE, int, int, char *, int *);
    RTS_RESULT (*ISysSock2Bind)(RTS_HANDLE, SOCKADDRESS *, int);
    RTS_RESULT (*ISysSock2Listen)(RTS_HANDLE, int);
    RTS_HANDLE (*ISysSock2Accept)(RTS_HANDLE hISysSocket, CLASSID ClassId, RTS_HANDLE hSocket, SOCKADDRESS *,
                                  int *, RTS_RESULT *);
    RTS_RESULT (*ISysSock2Connect)(RTS_HANDLE, SOCKADDRESS *, int);
    RTS_RESULT (*ISysSock2Select)(RTS_HANDLE, int, SOCKET_FD_SET *, SOCKET_FD_SET *, SOCKET_FD_SET *,
                                  SOCKET_TIMEVAL *, int *);
    RTS_RESULT (*ISysSock2Shutdown)(RTS_HANDLE, int);
    RTS_RESULT (*ISysSock2Ioctl)(RTS_HANDLE, int, int *);
    int (*ISysSock2FdIsset)(RTS_HANDLE, SOCKET_FD_SET *);
    RTS_RESULT (*ISysSock2FdInit)(RTS_HANDLE, SOCKET_FD_SET *);
    RTS_INTPTR (*ISysSock2Recv)(RTS_HANDLE, char *, int, int, RTS_RESULT *);
    RTS_INTPTR (*ISysSock2Send)(RTS_HANDLE, const char *, int, int, RTS_RESULT *);
    RTS_INTPTR (*ISysSock2RecvFrom)(RTS_HANDLE, char *, int, int, SOCKADDRESS *, int, RTS_RESULT *);
    RTS_INTPTR (*ISysSock2SendTo)(RTS_HANDLE, const char *, int, int, SOCKADDRESS *, int, RTS_RESULT *);
    RTS_RESULT (*ISysSock2GetPeerName)(RTS_HANDLE, SOCKADDRESS *, int *);
    RTS_RESULT (*ISysSock2GetSockName)(RTS_HANDLE, SOCKADDRESS *, int *);
    CLASSID (*ISysSock2GetClassId)(RTS_HANDLE hSocket, RTS_RESULT *pResult);
} ISysSocket2;

/* Instances of class 309 alive now; for tests and diagnostics. */
int SysSock2InstanceCount(void);

/* errno to result code. */
RTS_RESULT SysSockErrnoToResult(int iErrno);
/* RFC 1071 sum of the bytes as stored. */
RTS_UI16 SysSockInCksum(const void *pData, int iLen);

RTS_RESULT SysSockOSInit(INIT_STRUCT *pInit);
RTS_RESULT SysSockOSHookFunction(RTS_UI32 ulHook, RTS_UINTPTR ulParam1, RTS_UINTPTR ulParam2);

#ifdef __cplusplus
}
#endif

#define SysSocket_ITF(X)                                                                                     \
    X(SysSockCreate) X(SysSockClose) X(SysSockSetOption) X(SysSockGetOption) X(SysSockBind)                 \
    X(SysSockGetHostName) X(SysSockGetHostByName) X(SysSockInetNtoa) X(SysSockInetAddr) X(SysSockHtons)     \
    X(SysSockHtonl) X(SysSockNtohs) X(SysSockNtohl) X(SysSockListen) X(SysSockAccept) X(SysSockConnect)     \
    X(SysSockSelect) X(SysSockShutdown) X(SysSockIoctl) X(SysSockRecv) X(SysSockSend) X(SysSockRecvFrom)   \
    X(SysSockSendTo) X(SysSockPing) X(SysSockFdIsset) X(SysSockFdInit) X(SysSockFdZero)                     \
    X(SysSockGetPeerName) X(SysSockGetSockName) X(SysSockCreateUdp) X(SysSockCloseUdp) X(SysSockSendToUdp)   \
    X(SysSockRecvFromUdp) X(SysSockGetRecvSizeUdp) X(SysSockGetOSHandle) X(SysSockSetIPAddress)             \
    X(SysSockSetSubnetMask) X(SysSockGetSubnetMask) X(SysSockGetFirstAdapterInfo) X(SysSockGetNextAdapterInfo) \
    X(SysSockSetIpAddressAndNetMask) X(SysSockSetDefaultGateway)

#define SysSocket_EXT(X)                                                                                     \
    X(FWD, syssockcreateudp, SysSockCreateUdp, 0x7A3C1E01, RTS_EXT_VERSION, RTS_IEC_HANDLE,                  \
      (RTS_IEC_DINT, diSendPort)(RTS_IEC_DINT, diRecvPort)(RTS_IEC_RESULT *, pResult))                       \
    X(FWD, syssockcloseudp, SysSockCloseUdp, 0x7A3C1E02, RTS_EXT_VERSION, RTS_IEC_RESULT,                    \
      (RTS_IEC_HANDLE, hSocket))                                                                             \
    X(FWD, syssocksendtoudp, SysSockSendToUdp, 0x7A3C1E03, RTS_EXT_VERSION, RTS_INTPTR,                      \
      (RTS_IEC_HANDLE, hSocket)(RTS_IEC_DINT, diPort)(RTS_IEC_STRING *, pszDestAddress)                      \
      (RTS_IEC_STRING *, pbyData)(RTS_IEC_DINT, diDataSize)(RTS_IEC_RESULT *, pResult))                      \
    X(OWN, syssockrecvfromudp, SysSockRecvFromUdp, 0x7A3C1E04, RTS_EXT_VERSION, RTS_INTPTR,                  \
      (RTS_IEC_HANDLE, hSocket)(RTS_IEC_STRING *, pbyData)(RTS_IEC_DINT, diDataSize)                         \
      (UDP_REPLY *, pRecvParams)(RTS_IEC_RESULT *, pResult))                                                 \
    X(FWD, syssockrecvfromudp2, SysSockRecvFromUdp, 0x7A3C1E05, RTS_EXT_VERSION, RTS_INTPTR,                 \
      (RTS_IEC_HANDLE, hSocket)(RTS_IEC_STRING *, pbyData)(RTS_IEC_DINT, diDataSize)                         \
      (UDP_REPLY *, pRecvParams)(RTS_IEC_RESULT *, pResult))                                                 \
    X(FWD, syssockgetrecvsizeudp, SysSockGetRecvSizeUdp, 0x7A3C1E06, RTS_EXT_VERSION, RTS_INTPTR,            \
      (RTS_IEC_HANDLE, hSocket)(RTS_IEC_DINT, diTimeout)(RTS_IEC_RESULT *, pResult))                         \
    X(FWD, syssockgetoshandle, SysSockGetOSHandle, 0x7A3C1E07, RTS_EXT_VERSION, RTS_IEC_HANDLE,              \
      (RTS_IEC_HANDLE, hSocket))                                                                             \
    X(FWD, syssockcreate, SysSockCreate, 0x7A3C2000, RTS_EXT_VERSION, RTS_IEC_HANDLE, (RTS_IEC_DINT, diAddressFamily)(RTS_IEC_DINT, diType)(RTS_IEC_DINT, diProtocol)(RTS_IEC_RESULT *, pResult)) \
    X(FWD, syssockclose, SysSockClose, 0x7A3C2001, RTS_EXT_VERSION, RTS_IEC_RESULT, (RTS_IEC_HANDLE, hSocket)) \
    X(FWD, syssocksetoption, SysSockSetOption, 0x7A3C2002, RTS_EXT_VERSION, RTS_IEC_RESULT, (RTS_IEC_HANDLE, hSocket)(RTS_IEC_DINT, diLevel)(RTS_IEC_DINT, diOption)(RTS_IEC_STRING *, pcOptionValue)(RTS_IEC_DINT, diOptionLen)) \
    X(FWD, syssockgetoption, SysSockGetOption, 0x7A3C2003, RTS_EXT_VERSION, RTS_IEC_RESULT, (RTS_IEC_HANDLE, hSocket)(RTS_IEC_DINT, diLevel)(RTS_IEC_DINT, diOption)(RTS_IEC_STRING *, pcOptionValue)(RTS_IEC_DINT *, pdiOptionLen)) \
    X(FWD, syssockbind, SysSockBind, 0x7A3C2004, RTS_EXT_VERSION, RTS_IEC_RESULT, (RTS_IEC_HANDLE, hSocket)(SOCKADDRESS *, pSockAddr)(RTS_IEC_DINT, diSockAddrSize)) \
    X(FWD, syssockconnect, SysSockConnect, 0x7A3C2005, RTS_EXT_VERSION, RTS_IEC_RESULT, (RTS_IEC_HANDLE, hSocket)(SOCKADDRESS *, pSockAddr)(RTS_IEC_DINT, diSockAddrSize)) \
    X(FWD, syssocklisten, SysSockListen, 0x7A3C2006, RTS_EXT_VERSION, RTS_IEC_RESULT, (RTS_IEC_HANDLE, hSocket)(RTS_IEC_DINT, diMaxConnections)) \
    X(FWD, syssockaccept, SysSockAccept, 0x7A3C2007, RTS_EXT_VERSION, RTS_IEC_HANDLE, (RTS_IEC_HANDLE, hSocket)(SOCKADDRESS *, pSockAddr)(RTS_IEC_DINT *, pdiSockAddrSize)(RTS_IEC_RESULT *, pResult)) \
    X(FWD, syssockshutdown, SysSockShutdown, 0x7A3C2008, RTS_EXT_VERSION, RTS_IEC_RESULT, (RTS_IEC_HANDLE, hSocket)(RTS_IEC_DINT, diHow)) \
    X(FWD, syssockioctl, SysSockIoctl, 0x7A3C2009, RTS_EXT_VERSION, RTS_IEC_RESULT, (RTS_IEC_HANDLE, hSocket)(RTS_IEC_DINT, diCommand)(RTS_IEC_DINT *, pdiParameter)) \
    X(FWD, syssockrecv, SysSockRecv, 0x7A3C200A, RTS_EXT_VERSION, RTS_INTPTR, (RTS_IEC_HANDLE, hSocket)(RTS_IEC_STRING *, pbyBuffer)(RTS_IEC_DINT, diBufferSize)(RTS_IEC_DINT, diFlags)(RTS_IEC_RESULT *, pResult)) \
    X(FWD, syssocksend, SysSockSend, 0x7A3C200B, RTS_EXT_VERSION, RTS_INTPTR, (RTS_IEC_HANDLE, hSocket)(RTS_IEC_STRING *, pbyBuffer)(RTS_IEC_DINT, diBufferSize)(RTS_IEC_DINT, diFlags)(RTS_IEC_RESULT *, pResult)) \
    X(FWD, syssockrecvfrom, SysSockRecvFrom, 0x7A3C200C, RTS_EXT_VERSION, RTS_INTPTR, (RTS_IEC_HANDLE, hSocket)(RTS_IEC_STRING *, pbyBuffer)(RTS_IEC_DINT, diBufferSize)(RTS_IEC_DINT, diFlags)(SOCKADDRESS *, pSockAddr)(RTS_IEC_DINT, diSockAddrSize)(RTS_IEC_RESULT *, pResult)) \
    X(FWD, syssocksendto, SysSockSendTo, 0x7A3C200D, RTS_EXT_VERSION, RTS_INTPTR, (RTS_IEC_HANDLE, hSocket)(RTS_IEC_STRING *, pbyBuffer)(RTS_IEC_DINT, diBufferSize)(RTS_IEC_DINT, diFlags)(SOCKADDRESS *, pSockAddr)(RTS_IEC_DINT, diSockAddrSize)(RTS_IEC_RESULT *, pResult)) \
    X(FWD, syssockgetsockname, SysSockGetSockName, 0x7A3C200E, RTS_EXT_VERSION, RTS_IEC_RESULT, (RTS_IEC_HANDLE, hSocket)(SOCKADDRESS *, pSockAddr)(RTS_IEC_DINT *, pdiSockAddrSize)) \
    X(FWD, syssockgetpeername, SysSockGetPeerName, 0x7A3C200F, RTS_EXT_VERSION, RTS_IEC_RESULT, (RTS_IEC_HANDLE, hSocket)(SOCKADDRESS *, pSockAddr)(RTS_IEC_DINT *, pdiSockAddrSize)) \
    X(FWD, syssockselect, SysSockSelect, 0x7A3C2010, RTS_EXT_VERSION, RTS_IEC_RESULT, (RTS_IEC_DINT, diWidth)(SOCKET_FD_SET *, fdRead)(SOCKET_FD_SET *, fdWrite)(SOCKET_FD_SET *, fdExcept)(SOCKET_TIMEVAL *, ptvTimeout)(RTS_IEC_DINT *, pnReady)) \
    X(OWN, syssockfdzero, SysSockFdZero, 0x7A3C2011, RTS_EXT_VERSION, RTS_IEC_RESULT, (SOCKET_FD_SET *, pfs)) \
    X(FWD, syssockfdinit, SysSockFdInit, 0x7A3C2012, RTS_EXT_VERSION, RTS_IEC_RESULT, (RTS_IEC_HANDLE, hSocket)(SOCKET_FD_SET *, pfs)) \
    X(FWD, syssockfdisset, SysSockFdIsset, 0x7A3C2013, RTS_EXT_VERSION, RTS_IEC_BOOL, (RTS_IEC_HANDLE, hSocket)(SOCKET_FD_SET *, pfs)) \
    X(FWD, syssockgethostname, SysSockGetHostName, 0x7A3C2014, RTS_EXT_VERSION, RTS_IEC_RESULT, (RTS_IEC_STRING *, pszHostName)(RTS_IEC_DINT, diNameLength)) \
    X(FWD, syssockgethostbyname, SysSockGetHostByName, 0x7A3C2015, RTS_EXT_VERSION, RTS_IEC_RESULT, (RTS_IEC_STRING *, pszHostName)(SOCK_HOSTENT *, pHost)) \
    X(FWD, syssockinetntoa, SysSockInetNtoa, 0x7A3C2016, RTS_EXT_VERSION, RTS_IEC_RESULT, (INADDR *, pInAddr)(RTS_IEC_STRING *, pszIPAddr)(RTS_IEC_DINT, diIPAddrSize)) \
    X(FWD, syssockinetaddr, SysSockInetAddr, 0x7A3C2017, RTS_EXT_VERSION, RTS_IEC_RESULT, (RTS_IEC_STRING *, pszIPAddress)(RTS_IEC_UDINT *, pInAddr)) \
    X(FWD, syssockhtons, SysSockHtons, 0x7A3C2018, RTS_EXT_VERSION, RTS_IEC_WORD, (RTS_IEC_WORD, wHost)) \
    X(FWD, syssockhtonl, SysSockHtonl, 0x7A3C2019, RTS_EXT_VERSION, RTS_IEC_UDINT, (RTS_IEC_UDINT, ulHost)) \
    X(FWD, syssockntohs, SysSockNtohs, 0x7A3C201A, RTS_EXT_VERSION, RTS_IEC_WORD, (RTS_IEC_WORD, wNet)) \
    X(FWD, syssockntohl, SysSockNtohl, 0x7A3C201B, RTS_EXT_VERSION, RTS_IEC_UDINT, (RTS_IEC_UDINT, ulNet)) \
    X(FWD, syssockping, SysSockPing, 0x7A3C201C, RTS_EXT_VERSION, RTS_IEC_RESULT, (RTS_IEC_STRING *, pszIPAddress)(RTS_IEC_UDINT, ulTimeout)(RTS_IEC_UDINT *, pulReplyTime)) \
    X(OWN, syssock2create, SysSock2Create, 0x7A3C1E10, RTS_EXT_VERSION, RTS_IEC_HANDLE,                      \
      (SysSocket2_Parameter *, pParameter)(RTS_IEC_RESULT *, pResult))                                       \
    X(OWN, syssock2close, SysSock2Close, 0x7A3C1E11, RTS_EXT_VERSION, RTS_IEC_RESULT,                        \
      (RTS_IEC_HANDLE, hSocket)) \
    X(FWD, syssocksetipaddress, SysSockSetIPAddress, 0x7A3C2020, RTS_EXT_VERSION, RTS_IEC_RESULT, (RTS_IEC_STRING *, pszCard)(RTS_IEC_STRING *, pszIPAddress)) \
    X(FWD, syssocksetsubnetmask, SysSockSetSubnetMask, 0x7A3C2021, RTS_EXT_VERSION, RTS_IEC_RESULT, (RTS_IEC_STRING *, pszIPAddress)(RTS_IEC_STRING *, pszSubnetMask)) \
    X(FWD, syssockgetsubnetmask, SysSockGetSubnetMask, 0x7A3C2022, RTS_EXT_VERSION, RTS_IEC_RESULT, (RTS_IEC_STRING *, pszIPAddress)(RTS_IEC_STRING *, pszSubnetMask)(RTS_IEC_DINT, diMaxSubnetMask)) \
    X(FWD, syssocksetipaddressandnetmask, SysSockSetIpAddressAndNetMask, 0x7A3C2023, RTS_EXT_VERSION, RTS_IEC_RESULT, (RTS_WCHAR *, pwszAdapterName)(INADDR *, pIpAddr)(INADDR *, pNetMask)) \
    X(FWD, syssocksetdefaultgateway, SysSockSetDefaultGateway, 0x7A3C2024, RTS_EXT_VERSION, RTS_IEC_RESULT, (RTS_WCHAR *, pwszAdapterName)(INADDR *, pGatewayAddr)) \
    X(OWN, syssockgetfirstadapterinfo, SysSockGetFirstAdapterInfo, 0x7A3C2025, RTS_EXT_VERSION, RTS_IEC_HANDLE, (void *, pAdapterInfo)(RTS_IEC_XWORD *, puxiAdapterInfoSize)(RTS_IEC_RESULT *, pResult)) \
    X(OWN, syssockgetnextadapterinfo, SysSockGetNextAdapterInfo, 0x7A3C2026, RTS_EXT_VERSION, RTS_IEC_HANDLE, (RTS_IEC_HANDLE, hPrevAdapter)(void *, pAdapterInfo)(RTS_IEC_XWORD *, puxiAdapterInfoSize)(RTS_IEC_RESULT *, pResult)) \
    X(OWN, syssock2bind, SysSock2Bind, 0x7A3C2027, RTS_EXT_VERSION, RTS_IEC_RESULT, (RTS_IEC_HANDLE, hSocket)(SOCKADDRESS *, pSockAddr)(RTS_IEC_DINT, diSockAddrSize)) \
    X(OWN, syssock2connect, SysSock2Connect, 0x7A3C2028, RTS_EXT_VERSION, RTS_IEC_RESULT, (RTS_IEC_HANDLE, hSocket)(SOCKADDRESS *, pSockAddr)(RTS_IEC_DINT, diSockAddrSize)) \
    X(OWN, syssock2listen, SysSock2Listen, 0x7A3C2029, RTS_EXT_VERSION, RTS_IEC_RESULT, (RTS_IEC_HANDLE, hSocket)(RTS_IEC_DINT, diMaxConnections)) \
    X(OWN, syssock2accept, SysSock2Accept, 0x7A3C202A, RTS_EXT_VERSION, RTS_IEC_HANDLE, (RTS_IEC_HANDLE, hSocket)(SOCKADDRESS *, pSockAddr)(RTS_IEC_DINT *, pdiSockAddrSize)(RTS_IEC_RESULT *, pResult)) \
    X(OWN, syssock2shutdown, SysSock2Shutdown, 0x7A3C202B, RTS_EXT_VERSION, RTS_IEC_RESULT, (RTS_IEC_HANDLE, hSocket)(RTS_IEC_DINT, diHow)) \
    X(OWN, syssock2setoption, SysSock2SetOption, 0x7A3C202C, RTS_EXT_VERSION, RTS_IEC_RESULT, (RTS_IEC_HANDLE, hSocket)(RTS_IEC_DINT, diLevel)(RTS_IEC_DINT, diOption)(RTS_IEC_STRING *, pcOptionValue)(RTS_IEC_DINT, diOptionLen)) \
    X(OWN, syssock2getoption, SysSock2GetOption, 0x7A3C202D, RTS_EXT_VERSION, RTS_IEC_RESULT, (RTS_IEC_HANDLE, hSocket)(RTS_IEC_DINT, diLevel)(RTS_IEC_DINT, diOption)(RTS_IEC_STRING *, pcOptionValue)(RTS_IEC_DINT *, pdiOptionLen)) \
    X(OWN, syssock2ioctl, SysSock2Ioctl, 0x7A3C202E, RTS_EXT_VERSION, RTS_IEC_RESULT, (RTS_IEC_HANDLE, hSocket)(RTS_IEC_DINT, diCommand)(RTS_IEC_DINT *, pdiParameter)) \
    X(OWN, syssock2recv, SysSock2Recv, 0x7A3C202F, RTS_EXT_VERSION, RTS_INTPTR, (RTS_IEC_HANDLE, hSocket)(RTS_IEC_STRING *, pbyBuffer)(RTS_IEC_DINT, diBufferSize)(RTS_IEC_DINT, diFlags)(RTS_IEC_RESULT *, pResult)) \
    X(OWN, syssock2send, SysSock2Send, 0x7A3C2030, RTS_EXT_VERSION, RTS_INTPTR, (RTS_IEC_HANDLE, hSocket)(RTS_IEC_STRING *, pbyBuffer)(RTS_IEC_DINT, diBufferSize)(RTS_IEC_DINT, diFlags)(RTS_IEC_RESULT *, pResult)) \
    X(OWN, syssock2recvfrom, SysSock2RecvFrom, 0x7A3C2031, RTS_EXT_VERSION, RTS_INTPTR, (RTS_IEC_HANDLE, hSocket)(RTS_IEC_STRING *, pbyBuffer)(RTS_IEC_DINT, diBufferSize)(RTS_IEC_DINT, diFlags)(SOCKADDRESS *, pSockAddr)(RTS_IEC_DINT, diSockAddrSize)(RTS_IEC_RESULT *, pResult)) \
    X(OWN, syssock2sendto, SysSock2SendTo, 0x7A3C2032, RTS_EXT_VERSION, RTS_INTPTR, (RTS_IEC_HANDLE, hSocket)(RTS_IEC_STRING *, pbyBuffer)(RTS_IEC_DINT, diBufferSize)(RTS_IEC_DINT, diFlags)(SOCKADDRESS *, pSockAddr)(RTS_IEC_DINT, diSockAddrSize)(RTS_IEC_RESULT *, pResult)) \
    X(OWN, syssock2select, SysSock2Select, 0x7A3C2033, RTS_EXT_VERSION, RTS_IEC_RESULT, (RTS_IEC_HANDLE, hSocket)(RTS_IEC_DINT, diWidth)(SOCKET_FD_SET *, fdRead)(SOCKET_FD_SET *, fdWrite)(SOCKET_FD_SET *, fdExcept)(SOCKET_TIMEVAL *, ptvTimeout)(RTS_IEC_DINT *, pnReady)) \
    X(OWN, syssock2fdisset, SysSock2FdIsset, 0x7A3C2034, RTS_EXT_VERSION, RTS_IEC_BOOL, (RTS_IEC_HANDLE, hSocket)(SOCKET_FD_SET *, pfs)) \
    X(OWN, syssock2fdinit, SysSock2FdInit, 0x7A3C2035, RTS_EXT_VERSION, RTS_IEC_RESULT, (RTS_IEC_HANDLE, hSocket)(SOCKET_FD_SET *, pfs)) \
    X(OWN, syssock2getpeername, SysSock2GetPeerName, 0x7A3C2036, RTS_EXT_VERSION, RTS_IEC_RESULT, (RTS_IEC_HANDLE, hSocket)(SOCKADDRESS *, pSockAddr)(RTS_IEC_DINT *, pdiSockAddrSize)) \
    X(OWN, syssock2getsockname, SysSock2GetSockName, 0x7A3C2037, RTS_EXT_VERSION, RTS_IEC_RESULT, (RTS_IEC_HANDLE, hSocket)(SOCKADDRESS *, pSockAddr)(RTS_IEC_DINT *, pdiSockAddrSize))

RTS_DECLARE_TWINS(SysSocket_EXT)
RTS_DECLARE_COMPONENT(SysSocket)

#endif /* SYSSOCKET_H */
