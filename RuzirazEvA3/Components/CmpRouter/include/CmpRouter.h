/* CmpRouter.h: the router of the communication stack, and the types every layer of the stack
 * shares: node and peer addresses, block-driver network addresses, the borrowed data unit and
 * the block driver's registration record.
 *
 * A package starts with a header: marker 0xC5, two flag bytes, protocol id, message id, the two
 * address lengths (receiver in the low nibble, sender in the high one), the receiver's and the
 * sender's address components and padding to 4 bytes. A broadcast header carries a 16-bit id
 * in bytes 6 and 7 and its addresses start at offset 8. A package is at most 512 bytes.
 *
 * Block drivers register a network with RouterRegisterNetworkInterface2 and hand every block
 * they receive to RouterHandleData; the layers above send with RouterSend2 and receive through
 * the protocol handlers they put into the router's table (RouterSetProtocolHandler). */
#ifndef CMPROUTER_H
#define CMPROUTER_H

#include "CmpFrame.h"

#ifdef __cplusplus
extern "C" {
#endif

/* ---- results shared by the stack (beside the frame's list) ---- */
enum
{
    ERR_ROUTER_TCP_NOT_SUBNET = 32, /* a TCP interface would become a subnet */
    ERR_MSGSIZE = 258,              /* the package does not fit into 512 bytes */
    ERR_ROUTER_REFUSED = 259,       /* not routable or not allowed */
    ERR_ROUTER_OUT_OF_RANGE = 262,  /* address or offset out of range */
    ERR_ROUTER_MALFORMED = 288,     /* malformed package */
    ERR_ROUTER_UNHANDLED = 289,     /* protocol or package type not handled here */
    ERR_ROUTER_VERSION = 290        /* unsupported version */
};

#define ROUTER_MAX_PACKAGE_SIZE 512u
#define ROUTER_PKG_MARKER 0xC5u
#define ROUTER_MAX_ADDR_COMPONENTS 15u
#define ROUTER_MAX_NETWORK_ADDRESS 8u
#define ROUTER_DEFAULT_BLOCK_SIZE 512

/* ---- address types; addresses hold their bytes as on the wire ---- */

/* One component of a node address; the first byte is the more significant one. */
typedef struct tagADDRESSCOMPONENT
{
    RTS_UI8 b[2];
} ADDRESSCOMPONENT;

typedef struct tagNODEADDRESS
{
    RTS_UI32 nLength; /* components, 0 to 15; a receiver with none is a broadcast */
    ADDRESSCOMPONENT address[15];
} NODEADDRESS;

typedef enum
{
    AT_ABSOLUTE = 0,
    AT_RELATIVE = 1
} ADDRESSTYPE;

/* A borrowed reference: after parsing it points into the package, when sending into the
   caller's memory. */
typedef struct tagPEERADDRESS
{
    ADDRESSTYPE type;
    RTS_I32 nAddrOffset; /* relative addressing only */
    RTS_UI32 nLength;
    ADDRESSCOMPONENT *pAddress;
} PEERADDRESS;

/* An address on one block driver's network; length 0 is that network's broadcast. */
typedef struct tagNETWORKADDRESS
{
    RTS_UI32 nLength;
    RTS_UI8 address[8];
} NETWORKADDRESS;

typedef struct tagPROTOCOL_DATA_UNIT
{
    RTS_UI8 *pData;
    RTS_UI32 ulCount;
} PROTOCOL_DATA_UNIT;

typedef struct tagNODEADDRESS_OLD
{
    ADDRESSCOMPONENT *pAddress;
    RTS_UI16 nLength;
} NODEADDRESS_OLD;

typedef struct tagRTR_AddrComponent
{
    RTS_UI8 Component[2];
} RTR_AddrComponent;

typedef struct tagRTR_NodeAddress
{
    RTS_UI32 nAddrComponentCount;
    RTR_AddrComponent AddrComponents[15];
} RTR_NodeAddress;

typedef enum tagProtocolId
{
    PID_ADDRESSREQUEST = 1,
    PID_ADDRESSNOTIFICATION = 2,
    PID_NAMINGREQUEST = 3,
    PID_NAMINGRESPONSE = 4,
    PID_LAYER4 = 64
} PROTOCOLID;

typedef enum tagRouterPriority
{
    RPRIO_LOW = 0,
    RPRIO_NORMAL = 1,
    RPRIO_HIGH = 2,
    RPRIO_EMERGENCY = 3
} ROUTERPRIORITY;

/* The wire headers (bytes only, so the compiler adds no padding). */
typedef struct tagRouterPkgHeader
{
    RTS_UI8 byPkgMarker;
    RTS_UI8 byFlag1;  /* bits 0-2 header length in words; bits 3-7 hop count or relative offset */
    RTS_UI8 byFlag2;  /* bits 6-7 priority; bit 5 error prefix; bit 4 relative addressing */
    RTS_UI8 byServiceId;
    RTS_UI8 byMessageId;
    RTS_UI8 byAddrLength; /* receiver components low nibble, sender high nibble */
} ROUTERPKGHEADER;

typedef struct tagRouterPkgHeader2
{
    RTS_UI8 byPkgMarker;
    RTS_UI8 byFlag1;
    RTS_UI8 byFlag2;
    RTS_UI8 byServiceId;
    RTS_UI8 byMessageId;
    RTS_UI8 byAddrLength;
    RTS_UI8 byUid1; /* broadcast id, high byte */
    RTS_UI8 byUid2;
} ROUTERPKGHEADER2;

/* ---- block drivers ---- */

/* Block-driver types (types 3, 6 and 7 are known but not present in this system). */
#define RTR_BLKDRV_TYPE_NONE 0
#define RTR_BLKDRV_TYPE_TCP 1
#define RTR_BLKDRV_TYPE_COM 2
#define RTR_BLKDRV_TYPE_SHM 4
#define RTR_BLKDRV_TYPE_UDP 5

/* The data unit is borrowed for the call. 0: taken; ERR_NOBUFFER: not now (the router may
   queue and retry); anything else: the block is lost. Called with the router's lock held. */
typedef RTS_RESULT (*PFBDSEND)(RTS_HANDLE hInterface, NETWORKADDRESS addrReceiver, PROTOCOL_DATA_UNIT pduData);

typedef struct tagNETWORKINTERFACEINFO
{
    PFBDSEND pfBDSend;
    RTS_HANDLE hInterface;
    int nMaxBlockSize;
    int nNetworkAddressBitSize;
    int bServiceChannel;
    NETWORKADDRESS addrDevice;
} NETWORKINTERFACEINFO;

typedef struct tagNETWORKINTERFACEINFO2
{
    PFBDSEND pfBDSend;
    RTS_HANDLE hInterface;
    int nMaxBlockSize;
    int nNetworkAddressBitSize;
    int bServiceChannel;
    NETWORKADDRESS addrDevice;
    char szName[20];
    RTS_UI16 usType;
    RTS_UI16 usDummy;
    void *pTypeSpecific;
} NETWORKINTERFACEINFO2;

typedef struct tagONDEMANDNETWORKINTERFACE
{
    RTS_RESULT (*pfBDOpen)(RTS_HANDLE hInterface);
    RTS_RESULT (*pfBDClose)(RTS_HANDLE hInterface);
} ONDEMANDNETWORKINTERFACE;

RTS_RESULT RouterRegisterNetworkInterface2(NETWORKINTERFACEINFO2 *pInterfaceInfo, RTS_HANDLE *phSubnet);
RTS_RESULT RouterRegisterNetworkInterface(NETWORKINTERFACEINFO *pInterfaceInfo, RTS_HANDLE *phSubnet);
RTS_RESULT RouterRegisterOnDemandNWInterface(NETWORKINTERFACEINFO *pInterfaceInfo,
                                             ONDEMANDNETWORKINTERFACE *pOnDemand, RTS_HANDLE *phSubnet);
RTS_RESULT RouterUnregisterNetworkInterface(RTS_HANDLE hSubnet);
/* The receive entry: 3 before start, otherwise 0; a package that cannot be routed is dropped.
   The package is worked on in place (byte 1 may change), so it must be writable. */
RTS_RESULT RouterHandleData(RTS_HANDLE hNetwork, NETWORKADDRESS naSender, PROTOCOL_DATA_UNIT pduData,
                            int bIsBroadcast);

/* ---- headers and addresses ---- */

/* 2 for a null argument; 1 for a malformed package (no byte read past pduData.ulCount). */
RTS_RESULT RouterGetBlkAddresses(PROTOCOL_DATA_UNIT pduData, PEERADDRESS *pAddrReceiver, PEERADDRESS *pAddrSender,
                                 RTS_I32 *piDataOffset);
/* 0 when the package may be routed, 259 otherwise. */
RTS_RESULT RouterCheckPackage(PROTOCOL_DATA_UNIT pduData, PEERADDRESS *pAddrReceiver, PEERADDRESS *pAddrSender);
/* 259 when the address is its network's broadcast address (or too short to tell). */
RTS_RESULT SuppressLocalBroadcastAddresses(const NETWORKADDRESS *pAddr, int nNetworkAddressBitSize, int iBlkDrvType);
RTS_BOOL RouterAddrEquals(const ADDRESSCOMPONENT *pAddr1, RTS_UI32 nLength1, const ADDRESSCOMPONENT *pAddr2,
                          RTS_UI32 nLength2);
RTS_BOOL RouterCompareAddresses(PEERADDRESS *pAddr1, PEERADDRESS *pAddr2);
int CalculateHeaderSizeByAddressLength(int nSumAddrLength, int nBaseSize);

/* ---- the layers above ---- */

RTS_RESULT RouterGetInstanceByName(char *szName, RTS_HANDLE *phRouter);
RTS_RESULT RouterSend2(RTS_HANDLE hRouter, PEERADDRESS addrReceiver, int nProtocolId, RTS_UI8 byMessageId,
                       ROUTERPRIORITY prio, PROTOCOL_DATA_UNIT pduData, RTS_BOOL bUseQueue);
RTS_RESULT RouterSend(RTS_HANDLE hRouter, PEERADDRESS addrReceiver, int nProtocolId, RTS_UI8 byMessageId,
                      ROUTERPRIORITY prio, PROTOCOL_DATA_UNIT pduData);
RTS_RESULT RouterGetMaxMessageSize(RTS_HANDLE hRouter, PEERADDRESS addrPeer, RTS_UI16 *usMaxSize);
RTS_RESULT RouterGetMaxMessageSizeByAddressLength(RTS_HANDLE hRouter, RTS_UI16 usSumAddrLen, RTS_UI16 *usMaxSize);
RTS_RESULT RouterGetMaxAddressSize(RTS_HANDLE hRouter, PEERADDRESS addrPeer, RTS_UI8 *byMaxSize);
RTS_RESULT RouterGetHostAddress(RTS_HANDLE hRouter, NODEADDRESS *pAddrRouter);
RTS_RESULT RouterGetParentAddress(RTS_HANDLE hRouter, NODEADDRESS *pAddrParent);
RTS_RESULT RouterGetName(RTS_HANDLE hRouter, char *pszName, int nMaxLen);
RTS_RESULT RouterGetBlkDrvType(RTS_HANDLE hNetworkInterface, RTS_UI8 *pbyBlkDrvType);
/* The node address, as the first instance sees it, of the device with that address on a
   network of that block-driver type. */
RTS_RESULT RouterCalculateNodeAddr(RTS_UI16 usBlkDrvType, RTS_UI8 byNetworkAddressBitSize,
                                   NETWORKADDRESS *pNetworkAddr, NODEADDRESS *pNodeAddr);

/* ---- local delivery upwards ----
 *
 * The name service and the channel manager sit above the router, so they put their receive
 * functions into this table from their entries; protocols 3 (naming request), 4 (naming
 * response) and 64 (layer 4) have a slot each, an empty slot answers 289. hNetworkInterface is
 * the interface the package came from, all bits set for one this node sent. The handler of
 * protocol 64 runs without the router's lock, the others with it held. The slots belong to the
 * components above: the router never clears them. */
typedef RTS_RESULT (*PFROUTERHANDLEDATA)(RTS_HANDLE hRouter, RTS_HANDLE hNetworkInterface, RTS_UI8 byServiceId,
                                         RTS_UI8 byMessageId, PEERADDRESS addrSender, PEERADDRESS addrReceiver,
                                         PROTOCOL_DATA_UNIT pduData, RTS_RESULT nRouterError);
/* 2 for a protocol without a slot; a null handler empties the slot. */
RTS_RESULT RouterSetProtocolHandler(RTS_UI8 byProtocolId, PFROUTERHANDLEDATA pfHandler);

#ifdef __cplusplus
}
#endif

/* The eighteen exported functions, in registration order. */
#define CmpRouter_ITF(X)                                                                                     \
    X(RouterGetBlkDrvType) X(RouterGetParentAddress) X(RouterGetHostAddress) X(RouterSend) X(RouterSend2)     \
    X(RouterGetMaxAddressSize) X(RouterGetMaxMessageSizeByAddressLength) X(RouterGetMaxMessageSize)          \
    X(RouterGetName) X(RouterGetInstanceByName) X(RouterCalculateNodeAddr) X(RouterCompareAddresses)         \
    X(RouterGetBlkAddresses) X(RouterHandleData) X(RouterUnregisterNetworkInterface)                         \
    X(RouterRegisterOnDemandNWInterface) X(RouterRegisterNetworkInterface) X(RouterRegisterNetworkInterface2)

#define CmpRouter_EXT(X)                                                                                     \
    X(OWN, routergetparentaddress, RouterGetParentAddress, 0xD64907DE, RTS_EXT_VERSION, RTS_IEC_UDINT,       \
      (RTS_IEC_HANDLE, hRouter)(RTR_NodeAddress *, resAddr))                                                 \
    X(OWN, routergethostaddress, RouterGetHostAddress, 0xC47F4C13, RTS_EXT_VERSION, RTS_IEC_UDINT,           \
      (RTS_IEC_HANDLE, hRouter)(RTR_NodeAddress *, resAddr))                                                 \
    X(FWD, routergetname, RouterGetName, 0xE4FB4AAA, RTS_EXT_VERSION, RTS_IEC_UDINT,                         \
      (RTS_IEC_HANDLE, hRouter)(RTS_IEC_STRING *, pBuffer)(RTS_IEC_INT, nBufferSize))                        \
    X(OWN, routergetinstancebyname, RouterGetInstanceByName, 0xBA8CBF9D, RTS_EXT_VERSION, RTS_IEC_HANDLE,    \
      (RTS_IEC_STRING *, pstName)(RTS_IEC_UDINT *, pResult))

RTS_DECLARE_TWINS(CmpRouter_EXT)
RTS_DECLARE_COMPONENT(CmpRouter)

#endif /* CMPROUTER_H */
