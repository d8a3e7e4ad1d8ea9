/*
 * DIVAdizoreItf.h: the exported functions of the PLC handler for C callers, with the records
 * that cross them. Valid C on its own; "ul" fields and the unsigned and signed arguments are
 * 32 bits wide, handles pointer-sized.
 *
 * A handle is valid from the successful return of an Init function until DIVAdizoreExit. The
 * library keeps a registry of its live handles: a null, never issued or ended handle gets the
 * function's null answer (1 for signed results, 0 for DIVAdizoreGetLogging, a null name, and
 * DIVADIZORE_STATE_NO_INSTANCE from DIVAdizoreGetState). DIVAdizoreExit must not run while
 * another call on the same handle is still inside the library.
 *
 * With DIVADIZORE_ITF_HANDLER_TYPES defined (the library's own C++ sources), the records are
 * the handler's own twins instead of the C declarations below.
 */
#ifndef DIVADIZOREITF_H
#define DIVADIZOREITF_H

#include <stdarg.h>
#include <stddef.h>
#include <stdint.h>
#ifndef __cplusplus
#include <uchar.h>
#endif

#ifndef DIVADIZORE_ITF_HANDLER_TYPES

typedef uintptr_t RTS_UINTPTR;
typedef uint8_t RTS_UI8;
typedef uint16_t RTS_UI16;
typedef int16_t RTS_I16;
typedef uint32_t RTS_UI32;
typedef int32_t RTS_I32;
typedef char16_t RTS_WCHAR;
typedef char RTS_UTF8STRING;

#ifdef __cplusplus
extern "C" {
#endif

typedef enum
{
    IT_INVALID = 0,
    IT_SIMULATION = 1,
    IT_ARTI = 2,
    IT_GATEWAY = 3,
    IT_DIRECT = 4,
    IT_GATEWAY3 = 5,
    IT_SIMULATION3 = 6,
    IT_ARTI3 = 7
} ItfType;

typedef enum
{
    PLC_PT_VOID = 0,
    PLC_PT_ULONG = 1,
    PLC_PT_REAL = 2,
    PLC_PT_LREAL = 3,
    PLC_PT_STRING = 4,
    PLC_PT_WSTRING = 5
} PlcParameterType;

typedef RTS_I32 DIVADIZORE_STATE;
#define STATE_TERMINATE (-1)
#define STATE_PLC_NOT_CONNECTED 0
#define STATE_PLC_CONNECTED 1
#define STATE_NO_SYMBOLS 2
#define STATE_SYMBOLS_LOADED 3
#define STATE_RUNNING 4
#define STATE_DISCONNECT 5
#define STATE_NO_CONFIGURATION 6
#define STATE_PLC_NOT_CONNECTED_SYMBOLS_LOADED 7
#define STATE_PLC_CONNECT_ERROR 8
#define STATE_PLC_CONFIG_ERROR 9

typedef struct GatewayConnectionStructTag
{
    char *pszDeviceName;
    char *pszAddress;
    RTS_UI32 ulPort;
    char *pszPassword;
} GatewayConnectionStruct;

typedef struct PlcConfigStructTag
{
    RTS_UI32 ulId;
    char *pszName;
    ItfType it;
    RTS_UI8 bActive;
    RTS_UI8 bMotorola;
    RTS_UI8 bLogin;
    RTS_UI8 bLogToFile;
    RTS_UI8 bPreCheckIdentity;
    RTS_UI32 ulTimeout;
    RTS_UI32 ulNumTries;
    RTS_UI32 ulWaitTime;
    RTS_UI32 ulReconnectTime;
    char *pszHwType;
    RTS_UI32 ulHwVersion;
    RTS_UI32 ulBufferSize;
    char *pszProjectName;
    char *pszDllDirectory;
    GatewayConnectionStruct *gwc;
    RTS_UI32 ulLogFilter;
} PlcConfigStruct;

/* 8 bytes; a wide-string parameter keeps its pointer in psz. */
typedef union PlcParameterValueUnionTag
{
    RTS_UI32 dw;
    float r;
    double lr;
    char *psz;
} PlcParameterValueUnion;

typedef struct PlcParameterStructTag
{
    PlcParameterType Type;
    PlcParameterValueUnion Value;
} PlcParameterStruct;

typedef struct PlcParameterDescStructTag
{
    RTS_UI32 ulId;
    char *pszName;
    PlcParameterStruct *pParameter;
} PlcParameterDescStruct;

typedef struct PlcDeviceDescStructTag
{
    char *pszName;
    char *pszInstance;
    char *pszProject;
    RTS_UI32 ulNumParams;
    PlcParameterDescStruct *ppd;
} PlcDeviceDescStruct;

/* One controller found by a scan; bComplete is set in the final report. */
typedef struct NodeInfoTag2
{
    RTS_I32 lResult;
    int bComplete;
    char *pszNodeAddr;
    char *pszParentAddr;
    RTS_WCHAR *pwszNodeName;
    RTS_WCHAR *pwszDeviceName;
    RTS_WCHAR *pwszVendorName;
    RTS_UI32 ulTargetType;
    RTS_UI32 ulTargetId;
    RTS_UI32 ulTargetVersion;
    RTS_UI16 wMaxChannels;
    RTS_UI16 wReserved;
    char *pszSerialNumber;
    RTS_UI8 *pbyOemData;
    RTS_UI32 ulOemDataLength;
    RTS_UI32 ulFlags;
    RTS_UI8 byIntelByteOrder;
    RTS_UI8 byReserved;
    RTS_UI16 wRtsBlkDrvType;
    RTS_UI16 wGwBlkDrvType;
    RTS_UI16 wGwRtsNsVersion;
    RTS_UI32 ulZaDezezuGwVersion;
} NodeInfoTag2;

typedef struct tagEXT_RS232_PARAMS
{
    RTS_UI32 ulSize;
    char *pszParity;
    int nStopBits;
} EXT_RS232_PARAMStyp;

typedef enum
{
    REQ_CREDENTIALS_V2_GW_PWD = 0,
    REQ_CREDENTIALS_V2_PLC_PWD = 1,
    REQ_CREDENTIALS_V3_PLC_USR_PWD = 2
} RequestCredentialsType;

typedef RTS_I32 (*DIVADIZORESTATECHANGECALLBACK)(RTS_UINTPTR hDIVAdizore, RTS_I32 lDIVAdizoreState);
typedef RTS_I32 (*DIVADIZORESTATECHANGECALLBACK2)(RTS_UINTPTR hDIVAdizore, RTS_I32 lDIVAdizoreState, void *pCstData);
typedef RTS_I32 (*DIVADIZOREVERIFYPLCCERTCALLBACK)(RTS_UINTPTR hDIVAdizore, const char *pszBase64PlcCert,
                                                   RTS_UI32 ulBase64PlcCertSize, RTS_I32 lVerifyResult);
typedef RTS_I32 (*DIVADIZOREVERIFYPLCCERTCALLBACK2)(RTS_UINTPTR hDIVAdizore, const char *pszBase64PlcCert,
                                                    RTS_UI32 ulBase64PlcCertSize, RTS_I32 lVerifyResult,
                                                    void *pCstData);
typedef RTS_I32 (*DIVADIZOREREQUESTCREDENTIALSCALLBACK)(RTS_UINTPTR hDIVAdizore,
                                                        RequestCredentialsType requestCredentialsType,
                                                        char *pUserName, RTS_UI32 userNameBufSize, char *pPassword,
                                                        RTS_UI32 passwordBufSize, void *pCstData);
typedef void (*DIVADIZORESCANNETWORKCALLBACK)(RTS_UINTPTR hDIVAdizore, NodeInfoTag2 *pNodeInfo);
typedef RTS_I32 (*DIVADIZORESCANNETWORKCALLBACK2)(RTS_UINTPTR hDIVAdizore, NodeInfoTag2 *pNodeInfo, void *pCstData);

#ifdef __cplusplus
}
#endif

#else /* the handler's own records */

typedef PlcConfig PlcConfigStruct;
typedef GatewayConnection GatewayConnectionStruct;
typedef PlcDeviceDesc PlcDeviceDescStruct;
typedef char RTS_UTF8STRING;

#endif

/* The answer of DIVAdizoreGetState for a handle that is no instance: outside the states. */
#define DIVADIZORE_STATE_NO_INSTANCE (-2)

#ifdef __cplusplus
extern "C" {
#endif

/* ---- instances ---- */
RTS_UINTPTR DIVAdizoreInit(PlcConfigStruct *pPlcConfig, PlcDeviceDescStruct *pDeviceDesc, const char *pszLogFile);
RTS_UINTPTR DIVAdizoreInit2(ItfType it, const char *pszLogFile);
RTS_UINTPTR DIVAdizoreInitByFile(RTS_UI32 ulId, const char *pszIniFile, const char *pszLogFile);
RTS_UINTPTR DIVAdizoreInitByFilePlcName(const char *pszPlcName, const char *pszIniFile, const char *pszLogFile);
RTS_I32 DIVAdizoreExit(RTS_UINTPTR ulDIVAdizore);
/* 0x03051114 (3.5.17.20) for any handle. */
RTS_UI32 DIVAdizoreGetVersion(RTS_UINTPTR ulDIVAdizore);
RTS_I32 DIVAdizoreSetFinalShutDown(RTS_UINTPTR ulDIVAdizore);
RTS_I32 DIVAdizoreSetClientInformation(RTS_UINTPTR ulDIVAdizore, const RTS_UTF8STRING *pszClientName,
                                       const RTS_UTF8STRING *pszClientVendorName,
                                       const RTS_UTF8STRING *pszClientVersion, RTS_UI16 usClientSpecific);

/* ---- configuration ---- */
RTS_I32 DIVAdizoreSetConfig(RTS_UINTPTR ulDIVAdizore, PlcConfigStruct *pPlcConfig, PlcDeviceDescStruct *pDeviceDesc);
RTS_I32 DIVAdizoreSetConfigByString(RTS_UINTPTR ulDIVAdizore, const char *pszConfig, RTS_UI32 ulConfigLen,
                                    const char *pszLineEnd);
RTS_I32 DIVAdizoreSetConfigByFile(RTS_UINTPTR ulDIVAdizore, const char *pszIniFile);
RTS_I32 DIVAdizoreSetConfigInteractive(RTS_UINTPTR ulDIVAdizore);
/* Pointers to the handler's own records (a null *pp) or deep copies into the caller's. */
RTS_I32 DIVAdizoreGetConfig(RTS_UINTPTR ulDIVAdizore, PlcConfigStruct **ppPlcConfig,
                            PlcDeviceDescStruct **ppDeviceDesc);
RTS_I32 DIVAdizoreSaveConfigInFile(RTS_UINTPTR ulDIVAdizore, const char *pszIniFile);

/* ---- logging ---- */
int DIVAdizoreSetLogging(RTS_UINTPTR ulDIVAdizore, int bEnable, RTS_UI32 ulLogFilter);
int DIVAdizoreGetLogging(RTS_UINTPTR ulDIVAdizore);
RTS_I32 DIVAdizoreSetLogFileCapacity(RTS_UINTPTR ulDIVAdizore, int iMaxFileSize, int iMaxFiles);
RTS_I32 DIVAdizoreSetLogFile(RTS_UINTPTR ulDIVAdizore, const char *pszLogFile);
RTS_I32 DIVAdizoreAddLogEntry(RTS_UINTPTR ulDIVAdizore, RTS_UI32 CmpId, int iClassID, int iErrorID,
                              const char *pszInfo, ...);
RTS_I32 DIVAdizoreAddLogEntryArg(RTS_UINTPTR ulDIVAdizore, RTS_UI32 CmpId, int iClassID, int iErrorID,
                                 const char *pszInfo, va_list *pargList);

/* ---- connection and online access ---- */
/* The library owns hStateChangedEvent (an OS event or 0) from here on. */
RTS_I32 DIVAdizoreConnect(RTS_UINTPTR ulDIVAdizore, RTS_UI32 ulTimeout, RTS_UINTPTR hStateChangedEvent,
                          int bLoadSymbols);
RTS_I32 DIVAdizoreDisconnect(RTS_UINTPTR ulDIVAdizore);
int DIVAdizoreGetState(RTS_UINTPTR ulDIVAdizore);
char *DIVAdizoreGetName(RTS_UINTPTR ulDIVAdizore);
RTS_I32 DIVAdizoreGetLastError(RTS_UINTPTR ulDIVAdizore);
RTS_I32 DIVAdizoreStartKeeplive(RTS_UINTPTR ulDIVAdizore);
RTS_I32 DIVAdizoreStopKeeplive(RTS_UINTPTR ulDIVAdizore);
RTS_I32 DIVAdizoreEnterOnlineAccess(RTS_UINTPTR ulDIVAdizore);
RTS_I32 DIVAdizoreLeaveOnlineAccess(RTS_UINTPTR ulDIVAdizore);
RTS_I32 DIVAdizoreSetConnectionCallbacks(RTS_UINTPTR ulDIVAdizore, DIVADIZORESTATECHANGECALLBACK pfStateChangeCallback,
                                         DIVADIZOREVERIFYPLCCERTCALLBACK pfVerifyPlcCertCallback);
RTS_I32 DIVAdizoreSetConnectionCallbacks2(RTS_UINTPTR ulDIVAdizore,
                                          DIVADIZORESTATECHANGECALLBACK2 pfStateChangeCallback, void *pStateCstData,
                                          DIVADIZOREVERIFYPLCCERTCALLBACK2 pfVerifyPlcCertCallback,
                                          void *pVerifyCstData);
RTS_I32 DIVAdizoreSetConnectionCallbacks3(RTS_UINTPTR ulDIVAdizore,
                                          DIVADIZORESTATECHANGECALLBACK2 pfStateChangeCallback, void *pStateCstData,
                                          DIVADIZOREVERIFYPLCCERTCALLBACK2 pfVerifyPlcCertCallback,
                                          void *pVerifyCstData,
                                          DIVADIZOREREQUESTCREDENTIALSCALLBACK pfRequestCredentialsCallback,
                                          void *pRequestCredentialsCstData);

/* ---- network scan ---- */
RTS_I32 DIVAdizoreScanNetwork(RTS_UINTPTR ulDIVAdizore, GatewayConnectionStruct *pGatewayConnection,
                              DIVADIZORESCANNETWORKCALLBACK pfPlcFoundCallback);
RTS_I32 DIVAdizoreScanNetwork2(RTS_UINTPTR ulDIVAdizore, GatewayConnectionStruct *pGatewayConnection,
                               DIVADIZORESCANNETWORKCALLBACK2 pfPlcFoundCallback, void *pScanCstData);

/* ---- connect shortcuts ---- */
RTS_I32 DIVAdizoreConnectTcpipViaGateway(RTS_UINTPTR ulDIVAdizore, const char *pszGatewayIP, const char *pszPlcIP,
                                         const char *pszProtocol, int bMotorola, int bLoadSymbols,
                                         RTS_UI32 ulTimeout, RTS_UI32 ulPort);
RTS_I32 DIVAdizoreConnectRs232ViaGateway(RTS_UINTPTR ulDIVAdizore, const char *pszGatewayIP, RTS_I16 sPort,
                                         RTS_UI32 ulBaudrate, int bMotorola, int bLoadSymbols, RTS_UI32 ulTimeout);
RTS_I32 DIVAdizoreConnectRs232ViaGatewayEx(RTS_UINTPTR ulDIVAdizore, const char *pszGatewayIP, RTS_I16 sPort,
                                           RTS_UI32 ulBaudrate, int bMotorola, int bLoadSymbols, RTS_UI32 ulTimeout,
                                           EXT_RS232_PARAMStyp *pExtParams);
RTS_I32 DIVAdizoreConnectTcpipViaArti(RTS_UINTPTR ulDIVAdizore, const char *pszPlcIP, const char *pszProtocol,
                                      int bMotorola, int bLoadSymbols, RTS_UI32 ulTimeout, RTS_UI32 ulPort);
RTS_I32 DIVAdizoreConnectRs232ViaArti(RTS_UINTPTR ulDIVAdizore, RTS_I16 sPort, RTS_UI32 ulBaudrate, int bMotorola,
                                      int bLoadSymbols, RTS_UI32 ulTimeout);
RTS_I32 DIVAdizoreConnectToSimulation(RTS_UINTPTR ulDIVAdizore, const char *pszSdbFile, int bLoadSymbols,
                                      RTS_UI32 ulTimeout);
RTS_I32 DIVAdizoreConnectViaGateway3(RTS_UINTPTR ulDIVAdizore, const char *pszGatewayIP, const char *pszAddress,
                                     int bLoadSymbols, RTS_UI32 ulTimeout);
RTS_I32 DIVAdizoreConnectViaGateway3Ex(RTS_UINTPTR ulDIVAdizore, const char *pszGatewayIP, RTS_UI32 ulPort,
                                       const char *pszAddress, int bLoadSymbols, RTS_UI32 ulTimeout);
RTS_I32 DIVAdizoreConnectViaGateway3ByName(RTS_UINTPTR ulDIVAdizore, const char *pszGatewayIP, RTS_UI32 ulPort,
                                           const RTS_WCHAR *pwszDeviceName, int bLoadSymbols, RTS_UI32 ulTimeout);
RTS_I32 DIVAdizoreConnectViaArti3(RTS_UINTPTR ulDIVAdizore, const char *pszAddress, int bLoadSymbols,
                                  RTS_UI32 ulTimeout);
RTS_I32 DIVAdizoreConnectViaArti3ByName(RTS_UINTPTR ulDIVAdizore, const RTS_WCHAR *pwszDeviceName, int bLoadSymbols,
                                        RTS_UI32 ulTimeout);
RTS_I32 DIVAdizoreConnectToSimulation3(RTS_UINTPTR ulDIVAdizore, const char *pszSdb3XmlFile, int bLoadSymbols,
                                       RTS_UI32 ulTimeout);
RTS_I32 DIVAdizoreConnectTcpipViaGateway3(RTS_UINTPTR ulDIVAdizore, const char *pszGatewayIP, RTS_UI32 ulPort,
                                          const char *pszPlcIP, RTS_UI32 ulPlcPort, int bLoadSymbols,
                                          RTS_UI32 ulTimeout);
RTS_I32 DIVAdizoreConnectTcpipViaArti3(RTS_UINTPTR ulDIVAdizore, const char *pszPlcIP, RTS_UI32 ulPlcPort,
                                       int bLoadSymbols, RTS_UI32 ulTimeout);

#ifdef __cplusplus
}
#endif

#endif /* DIVADIZOREITF_H */
