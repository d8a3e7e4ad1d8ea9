/*
 * DIVAdizoreItf.h: the exported functions of the PLC handler for C callers, with the records
 * that cross them. Valid C on its own; "ul" fields and the unsigned and signed arguments are
 * 32 bits wide, handles pointer-sized.
 *
 * A handle is valid from the successful return of an Init function until DIVAdizoreExit. The
 * library keeps a registry of its live handles and issues no value twice (a handle is a number
 * of its own, not an address): a null, never issued or ended handle gets the function's null
 * answer (1 for signed results, 0 for DIVAdizoreGetLogging, a null name, and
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

/* ---- variable lists, symbols and services ---- */

/* A cyclic list's handle is the list's address; a synchronous list's is the handler's record. */
typedef void *HCYCLIST;
typedef void *HVARLIST;

typedef struct tagRTS_GUID
{
    RTS_UI32 data1;
    RTS_UI16 data2;
    RTS_UI16 data3;
    RTS_UI8 data4[8];
} RTS_GUID;

/* The strings belong to the handler's symbol table. */
typedef struct PlcSymbolDescStructTag
{
    char *pszName;
    RTS_UI32 ulTypeId;
    char *pszType;
    RTS_UI16 usRefId;
    RTS_UI32 ulOffset;
    RTS_UI32 ulSize;
    char szAccess[2];
    RTS_UI8 bySwapSize;
} PlcSymbolDescStruct;

/* As many data bytes follow as the symbol is long. */
typedef struct PlcVarValueStructTag
{
    RTS_UI32 ulTimeStamp;
    RTS_UI8 bQuality;
    RTS_UI8 byData[1];
} PlcVarValueStruct;

typedef struct ProjectInfoTag
{
    RTS_UI32 ulProjectId;
    RTS_UI32 ulTimestampUtc;
    char *pszProject;
    char *pszTitle;
    char *pszVersion;
    char *pszAuthor;
    char *pszDescription;
} ProjectInfoTag;

typedef struct ApplicationInfoTag
{
    RTS_UI32 ulLastChanges;
    char *pszProject;
    char *pszVersion;
    char *pszAuthor;
    char *pszDescription;
    char *pszProfile;
} ApplicationInfoTag;

typedef struct ApplicationInfoTag2
{
    RTS_UI32 ulLastChanges;
    char *pszProject;
    char *pszVersion;
    char *pszAuthor;
    char *pszDescription;
    char *pszProfile;
    RTS_GUID CodeGuid;
    RTS_GUID DataGuid;
} ApplicationInfoTag2;

typedef struct IpInfoTag
{
    char szIp[16];
    char szMask[16];
} IpInfoTag;

typedef struct DeviceInfoTag
{
    char *pszNodeAddress;
    RTS_WCHAR *pwszNodeName;
    RTS_WCHAR *pwszTargetName;
    RTS_WCHAR *pwszTargetVendorName;
    char *pszTargetVersion;
    RTS_UI32 ulTargetId;
    RTS_UI32 ulTargetType;
    RTS_UI32 ulBufferSize;
    RTS_UI32 DeviceSessionId;
    RTS_UI32 bMotorola;
} DeviceInfoTag;

typedef struct DeviceInfoTag2
{
    char *pszNodeAddress;
    RTS_WCHAR *pwszNodeName;
    RTS_WCHAR *pwszTargetName;
    RTS_WCHAR *pwszTargetVendorName;
    char *pszTargetVersion;
    RTS_UI32 ulTargetId;
    RTS_UI32 ulTargetType;
    RTS_UI32 ulBufferSize;
    RTS_UI32 DeviceSessionId;
    RTS_UI32 bMotorola;
    char *pszTargetSerialNumber;
    char *pszTargetCoreVersion;
    RTS_UI32 ulTargetIdentFlags;
    RTS_UI16 usTargetChannels;
    RTS_UI16 usNumOfIpAddresses;
    IpInfoTag *pIpAddressList;
} DeviceInfoTag2;

typedef struct DeviceInfoTag3
{
    char *pszNodeAddress;
    RTS_WCHAR *pwszNodeName;
    RTS_WCHAR *pwszTargetName;
    RTS_WCHAR *pwszTargetVendorName;
    char *pszTargetVersion;
    RTS_UI32 ulTargetId;
    RTS_UI32 ulTargetType;
    RTS_UI32 ulBufferSize;
    RTS_UI32 DeviceSessionId;
    RTS_UI32 bMotorola;
    char *pszTargetSerialNumber;
    char *pszTargetCoreVersion;
    RTS_UI32 ulTargetIdentFlags;
    RTS_UI16 usTargetChannels;
    RTS_UI16 usNumOfIpAddresses;
    IpInfoTag *pIpAddressList;
    RTS_UI32 ulSettings;
} DeviceInfoTag3;

/* 32 bits wide, as the handler's. */
typedef RTS_I32 PLC_STATUS_ENUM;
#define PLC_STATE_RUNNNING 0
#define PLC_STATE_STOP 1
#define PLC_STATE_STOP_ON_BP 2
#define PLC_STATE_UNKNOWN 255
typedef RTS_I32 RESET_OPTION_ENUM;
#define PLC_RESET_WARM 0
#define PLC_RESET_COLD 1
#define PLC_RESET_ORIGIN 2
typedef RTS_I32 DEVICE_OPERATION_MODE;
#define DEVICE_OPMODE_UNKNOWN 0
#define DEVICE_OPMODE_DEBUG 1
#define DEVICE_OPMODE_LOCKED 2
#define DEVICE_OPMODE_OPERATIONAL 3

typedef struct ApplicationStateTag
{
    char *pszApplicationName;
    ApplicationInfoTag2 *pApplicationInfo2;
    PLC_STATUS_ENUM eAppState;
} ApplicationStateTag;

typedef struct AppStateListTag
{
    RTS_UI32 ulNumOfApplications;
    ApplicationStateTag *pApplicationState;
} AppStateListTag;

typedef struct AppStateListCmpTag
{
    AppStateListTag AppStateListOld;
    AppStateListTag AppStateListNew;
} AppStateListCmpTag;

typedef RTS_I32 (*DIVADIZOREVARLISTCALLBACK)(RTS_UINTPTR hDIVAdizore, HCYCLIST hCycList, void *pCstData);
typedef RTS_I32 (*DIVADIZOREREADAPPSTATECALLBACK)(RTS_UINTPTR hDIVAdizore, AppStateListCmpTag *pAppStateListCmp,
                                                  void *pCstData);
typedef void (*DIVADIZOREBACKUPRESTORERESULTCALLBACK)(RTS_UINTPTR hDIVAdizore, RTS_I32 lResult);

#ifdef __cplusplus
}
#endif

#else /* the handler's own records */

typedef PlcConfig PlcConfigStruct;
typedef GatewayConnection GatewayConnectionStruct;
typedef PlcDeviceDesc PlcDeviceDescStruct;
typedef char RTS_UTF8STRING;
typedef PlcSymbolDesc PlcSymbolDescStruct;
typedef PlcVarValue PlcVarValueStruct;
typedef PLC_STATUS PLC_STATUS_ENUM;
typedef RESET_OPTION RESET_OPTION_ENUM;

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
/* The reports come one at a time on the library's own task, the one that also runs the
 * runtime's communication cycle (the channels' resends and time-outs, the name service): a
 * callback that takes long delays the exchanges of every handle. The last report has bComplete
 * set; a new scan of the handle is refused until that report has returned.
 *
 * What a callback may do while the handle ends: DIVAdizoreExit waits for a running scan and for
 * a report in the callback to return, up to the handle's configured time-out and 5 s more; then
 * it lets go of both and goes on, and returns. From the start of the exit the handle is not
 * valid (calls with it, from the callback too, get the null answer) and no later report is made
 * for it. A callback may therefore wait for the thread that calls DIVAdizoreExit, or for what
 * that thread does after the exit has returned (to show the result, say): the exit returns after
 * its bound, and the callback, when it returns, returns into nothing of the ended handle. A
 * callback that ends its own handle makes that exit wait the whole bound for itself. A callback
 * must not wait for ever: the library's runtime keeps running while one is inside it, also
 * after the last handle ended; at the library's unload it gets 5 s to return, then its task is
 * ended inside it (at its next cancellation point), and the runtime is left running and the
 * scans' memory unfreed from then on. */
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

/* ---- symbols ---- */
RTS_I32 DIVAdizoreLoadSymbolsFromPlc(RTS_UINTPTR ulDIVAdizore);
RTS_I32 DIVAdizoreLoadSymbolsFromPlc2(RTS_UINTPTR ulDIVAdizore, int bLoadSymbolsOnReconnect);
RTS_I32 DIVAdizoreGetAllItems(RTS_UINTPTR ulDIVAdizore, PlcSymbolDescStruct **ppSymbolList,
                              RTS_UI32 *pulNumOfSymbols);
RTS_I32 DIVAdizoreEnterItemAccess(RTS_UINTPTR ulDIVAdizore);
RTS_I32 DIVAdizoreLeaveItemAccess(RTS_UINTPTR ulDIVAdizore);
RTS_I32 DIVAdizoreGetItem(RTS_UINTPTR ulDIVAdizore, const char *pszSymbol, PlcSymbolDescStruct *pSymbol);
RTS_I32 DIVAdizoreGetAddressOfMappedItem(RTS_UINTPTR ulDIVAdizore, const char *pszSymbol, char *pszMappedAddr,
                                         RTS_I32 lLen);
RTS_I32 DIVAdizoreExpandItem(RTS_UINTPTR ulDIVAdizore, const char *pszSymbol, PlcSymbolDescStruct **ppSymbolList,
                             RTS_UI32 *pulNumOfSymbols);
RTS_I32 DIVAdizoreReleaseExpandedItems(RTS_UINTPTR ulDIVAdizore, PlcSymbolDescStruct *pSymbolList);

/* ---- cyclic variable lists ----
 * The library makes a callback object for each event (neither 0 nor all bits set; it owns the
 * event from then on) and for each non-null function, and deletes them when the list is
 * redefined or deleted. A handle the handler does not know answers 3 (or null with *plResult
 * 3), and nothing is touched. */
HCYCLIST DIVAdizoreCycDefineVarList(RTS_UINTPTR ulDIVAdizore, char **pszSymbols, RTS_UI32 ulNumOfSymbols,
                                    RTS_UI32 ulUpdateRate, RTS_UINTPTR hUpdateReadyEvent,
                                    RTS_UINTPTR hDataChangeEvent);
HCYCLIST DIVAdizoreCycDefineVarList2(RTS_UINTPTR ulDIVAdizore, char **pszSymbols, RTS_UI32 ulNumOfSymbols,
                                     RTS_UI32 ulUpdateRate, RTS_UINTPTR hUpdateReadyEvent,
                                     RTS_UINTPTR hDataChangeEvent, RTS_UI32 ulFlags, RTS_I32 *plResult);
HCYCLIST DIVAdizoreCycDefineVarList3(RTS_UINTPTR ulDIVAdizore, char **pszSymbols, RTS_UI32 ulNumOfSymbols,
                                     RTS_UI32 ulUpdateRate, DIVADIZOREVARLISTCALLBACK pfUpdateReadyCallback,
                                     void *pUpdateReadyCstData, DIVADIZOREVARLISTCALLBACK pfDataChangedCallback,
                                     void *pDataChangedCstData, RTS_UI32 ulFlags, RTS_I32 *plResult);
HCYCLIST DIVAdizoreCycDefineVarList4(RTS_UINTPTR ulDIVAdizore, char **pszSymbols, RTS_UI32 ulNumOfSymbols,
                                     RTS_UI32 ulUpdateRate, DIVADIZOREVARLISTCALLBACK pfUpdateReadyCallback,
                                     void *pUpdateReadyCstData, DIVADIZOREVARLISTCALLBACK pfDataChangedCallback,
                                     void *pDataChangedCstData, RTS_UI32 ulFlags, RTS_I32 *plResult,
                                     DIVADIZOREVARLISTCALLBACK pfReactivateInactiveVarListCallback,
                                     void *pReactivateInactiveVarListCstData);
HCYCLIST DIVAdizoreCycUpdateVarList(RTS_UINTPTR ulDIVAdizore, HCYCLIST hCycVarList, char **pszSymbols,
                                    RTS_UI32 ulNumOfSymbols, RTS_UI32 ulUpdateRate, RTS_UINTPTR hUpdateReadyEvent,
                                    RTS_UINTPTR hDataChangeEvent);
HCYCLIST DIVAdizoreCycUpdateVarList2(RTS_UINTPTR ulDIVAdizore, HCYCLIST hCycVarList, char **pszSymbols,
                                     RTS_UI32 ulNumOfSymbols, RTS_UI32 ulUpdateRate, RTS_UINTPTR hUpdateReadyEvent,
                                     RTS_UINTPTR hDataChangeEvent, RTS_UI32 ulFlags, RTS_I32 *plResult);
HCYCLIST DIVAdizoreCycUpdateVarList3(RTS_UINTPTR ulDIVAdizore, HCYCLIST hCycVarList, char **pszSymbols,
                                     RTS_UI32 ulNumOfSymbols, RTS_UI32 ulUpdateRate,
                                     DIVADIZOREVARLISTCALLBACK pfUpdateReadyCallback, void *pUpdateReadyCstData,
                                     DIVADIZOREVARLISTCALLBACK pfDataChangedCallback, void *pDataChangedCstData,
                                     RTS_UI32 ulFlags, RTS_I32 *plResult);
HCYCLIST DIVAdizoreCycUpdateVarList4(RTS_UINTPTR ulDIVAdizore, HCYCLIST hCycVarList, char **pszSymbols,
                                     RTS_UI32 ulNumOfSymbols, RTS_UI32 ulUpdateRate,
                                     DIVADIZOREVARLISTCALLBACK pfUpdateReadyCallback, void *pUpdateReadyCstData,
                                     DIVADIZOREVARLISTCALLBACK pfDataChangedCallback, void *pDataChangedCstData,
                                     RTS_UI32 ulFlags, RTS_I32 *plResult,
                                     DIVADIZOREVARLISTCALLBACK pfReactivateInactiveVarListCallback,
                                     void *pReactivateInactiveVarListCstData);
RTS_I32 DIVAdizoreCycAddSymbolsToVarList(RTS_UINTPTR ulDIVAdizore, HCYCLIST hCycVarList, char **ppszSymbols,
                                         RTS_UI32 ulNumOfSymbolsToAdd);
RTS_I32 DIVAdizoreCycRemoveSymbolsFromVarList(RTS_UINTPTR ulDIVAdizore, HCYCLIST hCycVarList, char **ppszSymbols,
                                              RTS_UI32 ulNumOfSymbolsToRemove);
RTS_I32 DIVAdizoreCycDeleteVarList2(RTS_UINTPTR ulDIVAdizore, HCYCLIST hCycVarList, int bKeepalive);
RTS_I32 DIVAdizoreCycDeleteVarList(RTS_UINTPTR ulDIVAdizore, HCYCLIST hCycVarList);
RTS_I32 DIVAdizoreCycEnableList(RTS_UINTPTR ulDIVAdizore, HCYCLIST hCycVarList);
RTS_I32 DIVAdizoreCycDisableList(RTS_UINTPTR ulDIVAdizore, HCYCLIST hCycVarList);
void DIVAdizoreCycEnterVarAccess(RTS_UINTPTR ulDIVAdizore, HCYCLIST hCycVarList);
void DIVAdizoreCycLeaveVarAccess(RTS_UINTPTR ulDIVAdizore, HCYCLIST hCycVarList);
RTS_I32 DIVAdizoreCycReadVars(RTS_UINTPTR ulDIVAdizore, HCYCLIST hCycVarList, PlcVarValueStruct ***pppValues,
                              RTS_UI32 *pulNumOfValues);
RTS_I32 DIVAdizoreCycReadChangedVars(RTS_UINTPTR ulDIVAdizore, HCYCLIST hCycVarList,
                                     PlcVarValueStruct ***pppChangedValues, RTS_UI32 **ppChangedValueIndex,
                                     RTS_UI32 *pulNumOfChangedValues);
RTS_UI32 DIVAdizoreCycGetUpdateRate(RTS_UINTPTR ulDIVAdizore, HCYCLIST hCycVarList);
RTS_I32 DIVAdizoreCycSetUpdateRate(RTS_UINTPTR ulDIVAdizore, HCYCLIST hCycVarList, RTS_UI32 ulUpdateRate);
RTS_I32 DIVAdizoreCycGetSymbolList(RTS_UINTPTR ulDIVAdizore, HCYCLIST hCycVarList, char ***pppCycSymbolList);
RTS_UI32 DIVAdizoreCycGetOperatingRate(RTS_UINTPTR ulDIVAdizore, HCYCLIST hCycVarList);

/* ---- synchronous lists, one-shot reads and writes ---- */
HVARLIST DIVAdizoreSyncDefineVarList(RTS_UINTPTR ulDIVAdizore, char **ppszSymbols, RTS_UI32 ulNumOfSymbols,
                                     RTS_UI32 ulFlags, RTS_I32 *plResult);
RTS_I32 DIVAdizoreSyncDeleteVarList(RTS_UINTPTR ulDIVAdizore, HVARLIST hSyncVarList);
RTS_I32 DIVAdizoreSyncReadVarListFromPlc(RTS_UINTPTR ulDIVAdizore, HVARLIST hSyncVarList,
                                         PlcVarValueStruct ***pppValues, RTS_UI32 *pulNumOfValues);
RTS_I32 DIVAdizoreSyncWriteVarListToPlc(RTS_UINTPTR ulDIVAdizore, HVARLIST hSyncVarList, RTS_UI32 ulNumOfSymbols,
                                        unsigned char **ppbyValues, RTS_UI32 *pulValueSizes);
/* The values stay valid until DIVAdizoreSyncReadVarsFromPlcReleaseValues on the handle. */
HVARLIST DIVAdizoreSyncReadVarsFromPlc(RTS_UINTPTR ulDIVAdizore, char **pszSymbols, RTS_UI32 ulNumOfSymbols,
                                       PlcVarValueStruct ***pppValues, RTS_UI32 *pulNumOfValues);
RTS_I32 DIVAdizoreSyncReadVarsFromPlcReleaseValues(RTS_UINTPTR ulDIVAdizore, HVARLIST hSyncRead);
RTS_I32 DIVAdizoreSyncWriteVarsToPlc2(RTS_UINTPTR ulDIVAdizore, char **pszSymbols, RTS_UI32 ulNumOfSymbols,
                                      unsigned char **ppbyValues, RTS_UI32 *pulValueSizes);
RTS_I32 DIVAdizoreSyncWriteVarsToPlc(RTS_UINTPTR ulDIVAdizore, char **pszSymbols, RTS_UI32 ulNumOfSymbols,
                                     unsigned char **ppbyValues);

/* ---- PLC services ---- */
RTS_I32 DIVAdizoreUploadFile(RTS_UINTPTR ulDIVAdizore, const char *pszPlc, const char *pszHost);
RTS_I32 DIVAdizoreDownloadFile(RTS_UINTPTR ulDIVAdizore, const char *pszHost, const char *pszPlc);
RTS_I32 DIVAdizoreReloadBootproject(RTS_UINTPTR ulDIVAdizore);
RTS_I32 DIVAdizoreRegisterBootApplication(RTS_UINTPTR ulDIVAdizore, const char *pszApplication);
RTS_I32 DIVAdizoreReloadBootApplication(RTS_UINTPTR ulDIVAdizore, const char *pszApplication);
RTS_I32 DIVAdizoreSaveRetains(RTS_UINTPTR ulDIVAdizore, char *pszRetainFile, RTS_I32 lBufferLen,
                              const char *pszApplication);
RTS_I32 DIVAdizoreRestoreRetains(RTS_UINTPTR ulDIVAdizore, char *pszRetainFile, RTS_I32 lBufferLen,
                                 const char *pszApplication);
RTS_I32 DIVAdizoreSendPlcEcho(RTS_UINTPTR ulDIVAdizore, RTS_UI32 *pulSendDataLen, RTS_UI32 *pulReceiveDataLen);
RTS_I32 DIVAdizoreCheckTarget(RTS_UINTPTR ulDIVAdizore, RTS_UI32 ulTargetId, RTS_UI32 ulHookId, RTS_UI32 ulMagic);
RTS_I32 DIVAdizoreGetProjectInfo(RTS_UINTPTR ulDIVAdizore, ProjectInfoTag **ppProjectInfo);
RTS_I32 DIVAdizoreGetApplicationList(RTS_UINTPTR ulDIVAdizore, char ***pppszApplications,
                                     RTS_UI32 *pulNumOfApplications);
RTS_I32 DIVAdizoreCheckApplicationFileConsistency(RTS_UINTPTR ulDIVAdizore, const char *pszApplication,
                                                  RTS_I32 *plBootProjectResult, RTS_I32 *plArchiveResult);
RTS_I32 DIVAdizoreGetApplicationInfo(RTS_UINTPTR ulDIVAdizore, const char *pszApplication,
                                     ProjectInfoTag **ppPrjInfo, ApplicationInfoTag **ppAppInfo);
RTS_I32 DIVAdizoreGetApplicationInfo2(RTS_UINTPTR ulDIVAdizore, const char *pszApplication,
                                      ProjectInfoTag **ppPrjInfo, ApplicationInfoTag2 **ppAppInfo);
RTS_I32 DIVAdizoreGetDeviceInfo(RTS_UINTPTR ulDIVAdizore, DeviceInfoTag **ppDeviceInfo);
RTS_I32 DIVAdizoreGetDeviceInfo2(RTS_UINTPTR ulDIVAdizore, DeviceInfoTag2 **ppDeviceInfo);
RTS_I32 DIVAdizoreGetDeviceInfo3(RTS_UINTPTR ulDIVAdizore, DeviceInfoTag3 **ppDeviceInfo);
RTS_I32 DIVAdizoreGetPlcStatus(RTS_UINTPTR ulDIVAdizore, PLC_STATUS_ENUM *pPlcStatus);
RTS_I32 DIVAdizoreSetPlcStatus(RTS_UINTPTR ulDIVAdizore, PLC_STATUS_ENUM PlcStatus);
RTS_I32 DIVAdizoreResetPlc(RTS_UINTPTR ulDIVAdizore, RESET_OPTION_ENUM ResetCommand);
RTS_I32 DIVAdizoreGetApplicationStatus(RTS_UINTPTR ulDIVAdizore, PLC_STATUS_ENUM *pAppStatus,
                                       const char *pszApplication);
RTS_I32 DIVAdizoreSetApplicationStatus(RTS_UINTPTR ulDIVAdizore, PLC_STATUS_ENUM AppStatus,
                                       const char *pszApplication);
RTS_I32 DIVAdizoreResetApplication(RTS_UINTPTR ulDIVAdizore, RESET_OPTION_ENUM ResetCommand,
                                   const char *pszApplication);
RTS_I32 DIVAdizoreGetResetOriginDeviceConfig(RTS_UINTPTR ulDIVAdizore, RTS_UI32 *pulConfigOptions,
                                             RTS_UI32 *pulRights, char ***pppszDescriptions);
RTS_I32 DIVAdizoreResetOriginDevice2(RTS_UINTPTR ulDIVAdizore, RTS_UI32 ulConfiguration, RTS_UI32 *pulResults);
RTS_I32 DIVAdizoreResetOriginDevice(RTS_UINTPTR ulDIVAdizore);
RTS_I32 DIVAdizoreGetDeviceOperationMode(RTS_UINTPTR ulDIVAdizore, DEVICE_OPERATION_MODE *pOpMode);
RTS_I32 DIVAdizoreSetDeviceOperationMode(RTS_UINTPTR ulDIVAdizore, DEVICE_OPERATION_MODE OpMode);
RTS_I32 DIVAdizoreRenameDevice(RTS_UINTPTR ulDIVAdizore, const RTS_WCHAR *pwszNodeName);
/* A result callback is refused with 9: backup and restore run synchronously here. */
RTS_I32 DIVAdizoreBackupIECApplications(RTS_UINTPTR ulDIVAdizore, const char *pszBackupFilePath,
                                        DIVADIZOREBACKUPRESTORERESULTCALLBACK pfBackupResultCallback,
                                        int bForceBackup, int bCreateTbf);
RTS_I32 DIVAdizoreRestoreIECApplications(RTS_UINTPTR ulDIVAdizore, const char *pszRestoreFilePath,
                                         DIVADIZOREBACKUPRESTORERESULTCALLBACK pfRestoreResultCallback,
                                         int bStartBootprojects);
RTS_I32 DIVAdizoreStartReadAppState(RTS_UINTPTR ulDIVAdizore, RTS_UI32 ulCheckInterval,
                                    DIVADIZOREREADAPPSTATECALLBACK pfReadAppStateCallback,
                                    void *pReadAppStateCstData);
RTS_I32 DIVAdizoreStopReadAppState(RTS_UINTPTR ulDIVAdizore);
/* A complete request. The reply goes into the caller's buffer (*ppbyRecv, *pulRecvSize bytes),
 * or with a null *ppbyRecv into memory the library allocates with malloc and the caller frees. */
RTS_I32 DIVAdizoreSyncSendService(RTS_UINTPTR ulDIVAdizore, unsigned char *pbySend, RTS_UI32 ulSendSize,
                                  unsigned char **ppbyRecv, RTS_UI32 *pulRecvSize);

#ifdef __cplusplus
}
#endif

#if defined(__cplusplus) && defined(DIVADIZORE_ITF_HANDLER_TYPES)
/* The object forms for C++ callers inside the library: the list owns the callback objects
 * given; an update deletes those it replaces. */
HCYCLIST DIVAdizoreCycDefineVarList(RTS_UINTPTR ulDIVAdizore, char **pszSymbols, RTS_UI32 ulNumOfSymbols,
                                    RTS_UI32 ulUpdateRate, CDIVAdizoreCallback *pUpdateReadyCallback,
                                    CDIVAdizoreCallback *pDataChangeCallback, RTS_UI32 ulFlags, RTS_I32 *plResult,
                                    CDIVAdizoreCallback *pReactivateInactiveVarListCallback);
HCYCLIST DIVAdizoreCycUpdateVarList(RTS_UINTPTR ulDIVAdizore, HCYCLIST hCycVarList, char **pszSymbols,
                                    RTS_UI32 ulNumOfSymbols, RTS_UI32 ulUpdateRate,
                                    CDIVAdizoreCallback *pUpdateReadyCallback, CDIVAdizoreCallback *pDataChangeCallback,
                                    RTS_UI32 ulFlags, RTS_I32 *plResult,
                                    CDIVAdizoreCallback *pReactivateInactiveVarListCallback);
#endif

#endif /* DIVADIZOREITF_H */
