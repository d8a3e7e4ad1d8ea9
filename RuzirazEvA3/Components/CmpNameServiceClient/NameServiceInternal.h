/* NameServiceInternal.h: the request table and the reply checks shared by the frame and the
 * conversions. */
#ifndef NAMESERVICEINTERNAL_H
#define NAMESERVICEINTERNAL_H

#include "CmpNameServiceClient.h"

#ifdef __cplusplus
extern "C" {
#endif

enum
{
    ERR_NS_NO_SLOT = 11
};

/* The largest package the conversions take, and their work buffer. */
#define NS_MAX_PACKAGE 512u
#define NS_WORK_BUFFER 1024u

typedef enum
{
    RT_RESOLVENAME = 0,
    RT_RESOLVEADDRESS = 1,
    RT_RESOLVEALL = 2,
    RT_RESOLVEBLKDRVADDRESS = 3
} NS_REQUEST_TYPE;

typedef struct tagREQUESTELEM
{
    RTS_UI32 dwInternalRequestID;
    RTS_HANDLE hCallerRequestID;
    RTS_UI32 dwTimeStamp;
    int nRequestType;
    PFHANDLENSRESPONSE pfCallback;
    PFHANDLENSRESPONSE2 pfCallback2;
    PFHANDLENSRESPONSE3 pfCallback3;
    RTS_UI32 dwTimeout;
    NODEADDRESS *pAddInfo;
    RTS_BOOL bFinishWithFirstNode;
} REQUESTELEM;

typedef struct tagREQUESTLIST
{
    int nNumRequests;
    RTS_UI32 dwLastRequestId;
    REQUESTELEM request[NS_MAX_REQUESTS];
} REQUESTLIST;

/* A checked identification, in host order; the pointers point into the package. */
typedef struct tagNSIDENTIFICATION
{
    RTS_UI16 wVersion;
    RTS_UI32 dwRequestID;
    RTS_UI32 ulType; /* 0x0101: the target id */
    RTS_UI16 wMaxChannels;
    RTS_UI8 bIntelByteOrder;
    RTS_UI8 byAddrDifference;
    RTS_UI16 wParentAddrSize;
    RTS_UI16 wNodeNameLength;
    RTS_UI16 wDeviceNameLength;
    RTS_UI16 wVendorNameLength;
    RTS_UI32 ulTargetType;
    RTS_UI32 ulTargetId;
    RTS_UI32 ulTargetVersion;
    RTS_UI32 ulFlags;
    RTS_UI8 bySerialNumberLength;
    RTS_UI8 byOemDataLength;
    RTS_UI8 byBlkDrvType;
    const RTS_UI8 *pParent;     /* 2 bytes per component */
    const RTS_UI8 *pNodeName;   /* UTF-16LE with terminator */
    const RTS_UI8 *pDeviceName;
    const RTS_UI8 *pVendorName; /* null before 0x0102 */
    const RTS_UI8 *pSerial;     /* null before 0x0400 */
    const RTS_UI8 *pOem;
    RTS_UI32 ulPackageSize;
} NSIDENTIFICATION;

/* 0, or 288 malformed, 289 not an identification, 290 unsupported version. */
RTS_RESULT CheckAndSwapIdentificationPkg(PROTOCOL_DATA_UNIT pdu, NSIDENTIFICATION *pId);

/* Writes the record of that version (1, 2 or 3) into pOut (NS_WORK_BUFFER bytes, aligned);
   15 when it would not fit. pNode is the node address as received (for the parent address). */
RTS_RESULT NSConvertIdentification(const NSIDENTIFICATION *pId, int nRecordVersion, const NODEADDRESS *pNode,
                                   void *pOut, RTS_UI32 ulOutSize);

#ifdef __cplusplus
}
#endif

#endif /* NAMESERVICEINTERNAL_H */
