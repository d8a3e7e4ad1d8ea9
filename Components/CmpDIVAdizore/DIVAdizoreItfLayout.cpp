/* DIVAdizoreItfLayout.cpp: every C record of the exported header matches its handler twin
 * field by field, so the interface hands a caller's record on as it stands. Nothing here runs. */
#include <stdarg.h>
#include <stddef.h>
#include <stdint.h>
#include <uchar.h>

#include "EasyDIVAdizore.h"
#include "HelperClasses.h"
#include "PLCComBase.h"
#include "PLCConfig.h"

namespace citf {
#include "DIVAdizoreItf.h"
}

#define SAME_FIELD(c, h, field)                                                                              \
    static_assert(offsetof(citf::c, field) == offsetof(h, field) &&                                         \
                      sizeof(citf::c::field) == sizeof(h::field),                                            \
                  #c "." #field)
#define SAME_SIZE(c, h) static_assert(sizeof(citf::c) == sizeof(h), #c " size")

SAME_FIELD(GatewayConnectionStruct, GatewayConnection, pszDeviceName);
SAME_FIELD(GatewayConnectionStruct, GatewayConnection, pszAddress);
SAME_FIELD(GatewayConnectionStruct, GatewayConnection, ulPort);
SAME_FIELD(GatewayConnectionStruct, GatewayConnection, pszPassword);
SAME_SIZE(GatewayConnectionStruct, GatewayConnection);

SAME_FIELD(PlcConfigStruct, PlcConfig, ulId);
SAME_FIELD(PlcConfigStruct, PlcConfig, pszName);
SAME_FIELD(PlcConfigStruct, PlcConfig, it);
SAME_FIELD(PlcConfigStruct, PlcConfig, bActive);
SAME_FIELD(PlcConfigStruct, PlcConfig, bMotorola);
SAME_FIELD(PlcConfigStruct, PlcConfig, bLogin);
SAME_FIELD(PlcConfigStruct, PlcConfig, bLogToFile);
SAME_FIELD(PlcConfigStruct, PlcConfig, bPreCheckIdentity);
SAME_FIELD(PlcConfigStruct, PlcConfig, ulTimeout);
SAME_FIELD(PlcConfigStruct, PlcConfig, ulNumTries);
SAME_FIELD(PlcConfigStruct, PlcConfig, ulWaitTime);
SAME_FIELD(PlcConfigStruct, PlcConfig, ulReconnectTime);
SAME_FIELD(PlcConfigStruct, PlcConfig, pszHwType);
SAME_FIELD(PlcConfigStruct, PlcConfig, ulHwVersion);
SAME_FIELD(PlcConfigStruct, PlcConfig, ulBufferSize);
SAME_FIELD(PlcConfigStruct, PlcConfig, pszProjectName);
SAME_FIELD(PlcConfigStruct, PlcConfig, pszDllDirectory);
SAME_FIELD(PlcConfigStruct, PlcConfig, gwc);
SAME_FIELD(PlcConfigStruct, PlcConfig, ulLogFilter);
SAME_SIZE(PlcConfigStruct, PlcConfig);

SAME_FIELD(PlcParameterValueUnion, PlcParameterValue, dw);
SAME_FIELD(PlcParameterValueUnion, PlcParameterValue, r);
SAME_FIELD(PlcParameterValueUnion, PlcParameterValue, lr);
SAME_FIELD(PlcParameterValueUnion, PlcParameterValue, psz);
SAME_SIZE(PlcParameterValueUnion, PlcParameterValue);
SAME_FIELD(PlcParameterStruct, PlcParameter, Type);
SAME_FIELD(PlcParameterStruct, PlcParameter, Value);
SAME_SIZE(PlcParameterStruct, PlcParameter);
SAME_FIELD(PlcParameterDescStruct, PlcParameterDesc, ulId);
SAME_FIELD(PlcParameterDescStruct, PlcParameterDesc, pszName);
SAME_FIELD(PlcParameterDescStruct, PlcParameterDesc, pParameter);
SAME_SIZE(PlcParameterDescStruct, PlcParameterDesc);
SAME_FIELD(PlcDeviceDescStruct, PlcDeviceDesc, pszName);
SAME_FIELD(PlcDeviceDescStruct, PlcDeviceDesc, pszInstance);
SAME_FIELD(PlcDeviceDescStruct, PlcDeviceDesc, pszProject);
SAME_FIELD(PlcDeviceDescStruct, PlcDeviceDesc, ulNumParams);
SAME_FIELD(PlcDeviceDescStruct, PlcDeviceDesc, ppd);
SAME_SIZE(PlcDeviceDescStruct, PlcDeviceDesc);

SAME_FIELD(NodeInfoTag2, NodeInfoTag2, lResult);
SAME_FIELD(NodeInfoTag2, NodeInfoTag2, bComplete);
SAME_FIELD(NodeInfoTag2, NodeInfoTag2, pszNodeAddr);
SAME_FIELD(NodeInfoTag2, NodeInfoTag2, pszParentAddr);
SAME_FIELD(NodeInfoTag2, NodeInfoTag2, pwszNodeName);
SAME_FIELD(NodeInfoTag2, NodeInfoTag2, pwszDeviceName);
SAME_FIELD(NodeInfoTag2, NodeInfoTag2, pwszVendorName);
SAME_FIELD(NodeInfoTag2, NodeInfoTag2, ulTargetType);
SAME_FIELD(NodeInfoTag2, NodeInfoTag2, ulTargetId);
SAME_FIELD(NodeInfoTag2, NodeInfoTag2, ulTargetVersion);
SAME_FIELD(NodeInfoTag2, NodeInfoTag2, wMaxChannels);
SAME_FIELD(NodeInfoTag2, NodeInfoTag2, wReserved);
SAME_FIELD(NodeInfoTag2, NodeInfoTag2, pszSerialNumber);
SAME_FIELD(NodeInfoTag2, NodeInfoTag2, pbyOemData);
SAME_FIELD(NodeInfoTag2, NodeInfoTag2, ulOemDataLength);
SAME_FIELD(NodeInfoTag2, NodeInfoTag2, ulFlags);
SAME_FIELD(NodeInfoTag2, NodeInfoTag2, byIntelByteOrder);
SAME_FIELD(NodeInfoTag2, NodeInfoTag2, byReserved);
SAME_FIELD(NodeInfoTag2, NodeInfoTag2, wRtsBlkDrvType);
SAME_FIELD(NodeInfoTag2, NodeInfoTag2, wGwBlkDrvType);
SAME_FIELD(NodeInfoTag2, NodeInfoTag2, wGwRtsNsVersion);
SAME_FIELD(NodeInfoTag2, NodeInfoTag2, ulZaDezezuGwVersion);
SAME_SIZE(NodeInfoTag2, NodeInfoTag2);

SAME_FIELD(EXT_RS232_PARAMStyp, EXT_RS232_PARAMStyp, ulSize);
SAME_FIELD(EXT_RS232_PARAMStyp, EXT_RS232_PARAMStyp, pszParity);
SAME_FIELD(EXT_RS232_PARAMStyp, EXT_RS232_PARAMStyp, nStopBits);
SAME_SIZE(EXT_RS232_PARAMStyp, EXT_RS232_PARAMStyp);

SAME_FIELD(PlcSymbolDescStruct, PlcSymbolDesc, pszName);
SAME_FIELD(PlcSymbolDescStruct, PlcSymbolDesc, ulTypeId);
SAME_FIELD(PlcSymbolDescStruct, PlcSymbolDesc, pszType);
SAME_FIELD(PlcSymbolDescStruct, PlcSymbolDesc, usRefId);
SAME_FIELD(PlcSymbolDescStruct, PlcSymbolDesc, ulOffset);
SAME_FIELD(PlcSymbolDescStruct, PlcSymbolDesc, ulSize);
SAME_FIELD(PlcSymbolDescStruct, PlcSymbolDesc, szAccess);
SAME_FIELD(PlcSymbolDescStruct, PlcSymbolDesc, bySwapSize);
SAME_SIZE(PlcSymbolDescStruct, PlcSymbolDesc);
SAME_FIELD(PlcVarValueStruct, PlcVarValue, ulTimeStamp);
SAME_FIELD(PlcVarValueStruct, PlcVarValue, bQuality);
SAME_FIELD(PlcVarValueStruct, PlcVarValue, byData);
SAME_SIZE(PlcVarValueStruct, PlcVarValue);
SAME_FIELD(RTS_GUID, RTS_GUID, data1);
SAME_FIELD(RTS_GUID, RTS_GUID, data2);
SAME_FIELD(RTS_GUID, RTS_GUID, data3);
SAME_FIELD(RTS_GUID, RTS_GUID, data4);
SAME_SIZE(RTS_GUID, RTS_GUID);
SAME_FIELD(ProjectInfoTag, ProjectInfoTag, ulProjectId);
SAME_FIELD(ProjectInfoTag, ProjectInfoTag, ulTimestampUtc);
SAME_FIELD(ProjectInfoTag, ProjectInfoTag, pszProject);
SAME_FIELD(ProjectInfoTag, ProjectInfoTag, pszTitle);
SAME_FIELD(ProjectInfoTag, ProjectInfoTag, pszVersion);
SAME_FIELD(ProjectInfoTag, ProjectInfoTag, pszAuthor);
SAME_FIELD(ProjectInfoTag, ProjectInfoTag, pszDescription);
SAME_SIZE(ProjectInfoTag, ProjectInfoTag);
SAME_FIELD(ApplicationInfoTag, ApplicationInfoTag, ulLastChanges);
SAME_FIELD(ApplicationInfoTag, ApplicationInfoTag, pszProject);
SAME_FIELD(ApplicationInfoTag, ApplicationInfoTag, pszVersion);
SAME_FIELD(ApplicationInfoTag, ApplicationInfoTag, pszAuthor);
SAME_FIELD(ApplicationInfoTag, ApplicationInfoTag, pszDescription);
SAME_FIELD(ApplicationInfoTag, ApplicationInfoTag, pszProfile);
SAME_SIZE(ApplicationInfoTag, ApplicationInfoTag);
SAME_FIELD(ApplicationInfoTag2, ApplicationInfoTag2, ulLastChanges);
SAME_FIELD(ApplicationInfoTag2, ApplicationInfoTag2, pszProject);
SAME_FIELD(ApplicationInfoTag2, ApplicationInfoTag2, pszVersion);
SAME_FIELD(ApplicationInfoTag2, ApplicationInfoTag2, pszAuthor);
SAME_FIELD(ApplicationInfoTag2, ApplicationInfoTag2, pszDescription);
SAME_FIELD(ApplicationInfoTag2, ApplicationInfoTag2, pszProfile);
SAME_FIELD(ApplicationInfoTag2, ApplicationInfoTag2, CodeGuid);
SAME_FIELD(ApplicationInfoTag2, ApplicationInfoTag2, DataGuid);
SAME_SIZE(ApplicationInfoTag2, ApplicationInfoTag2);
SAME_FIELD(IpInfoTag, IpInfoTag, szIp);
SAME_FIELD(IpInfoTag, IpInfoTag, szMask);
SAME_SIZE(IpInfoTag, IpInfoTag);
SAME_FIELD(DeviceInfoTag, DeviceInfoTag, pszNodeAddress);
SAME_FIELD(DeviceInfoTag, DeviceInfoTag, pwszNodeName);
SAME_FIELD(DeviceInfoTag, DeviceInfoTag, pwszTargetName);
SAME_FIELD(DeviceInfoTag, DeviceInfoTag, pwszTargetVendorName);
SAME_FIELD(DeviceInfoTag, DeviceInfoTag, pszTargetVersion);
SAME_FIELD(DeviceInfoTag, DeviceInfoTag, ulTargetId);
SAME_FIELD(DeviceInfoTag, DeviceInfoTag, ulTargetType);
SAME_FIELD(DeviceInfoTag, DeviceInfoTag, ulBufferSize);
SAME_FIELD(DeviceInfoTag, DeviceInfoTag, DeviceSessionId);
SAME_FIELD(DeviceInfoTag, DeviceInfoTag, bMotorola);
SAME_SIZE(DeviceInfoTag, DeviceInfoTag);
SAME_FIELD(DeviceInfoTag2, DeviceInfoTag2, pszNodeAddress);
SAME_FIELD(DeviceInfoTag2, DeviceInfoTag2, pwszNodeName);
SAME_FIELD(DeviceInfoTag2, DeviceInfoTag2, pwszTargetName);
SAME_FIELD(DeviceInfoTag2, DeviceInfoTag2, pwszTargetVendorName);
SAME_FIELD(DeviceInfoTag2, DeviceInfoTag2, pszTargetVersion);
SAME_FIELD(DeviceInfoTag2, DeviceInfoTag2, ulTargetId);
SAME_FIELD(DeviceInfoTag2, DeviceInfoTag2, ulTargetType);
SAME_FIELD(DeviceInfoTag2, DeviceInfoTag2, ulBufferSize);
SAME_FIELD(DeviceInfoTag2, DeviceInfoTag2, DeviceSessionId);
SAME_FIELD(DeviceInfoTag2, DeviceInfoTag2, bMotorola);
SAME_FIELD(DeviceInfoTag2, DeviceInfoTag2, pszTargetSerialNumber);
SAME_FIELD(DeviceInfoTag2, DeviceInfoTag2, pszTargetCoreVersion);
SAME_FIELD(DeviceInfoTag2, DeviceInfoTag2, ulTargetIdentFlags);
SAME_FIELD(DeviceInfoTag2, DeviceInfoTag2, usTargetChannels);
SAME_FIELD(DeviceInfoTag2, DeviceInfoTag2, usNumOfIpAddresses);
SAME_FIELD(DeviceInfoTag2, DeviceInfoTag2, pIpAddressList);
SAME_SIZE(DeviceInfoTag2, DeviceInfoTag2);
SAME_FIELD(DeviceInfoTag3, DeviceInfoTag3, pszNodeAddress);
SAME_FIELD(DeviceInfoTag3, DeviceInfoTag3, pwszNodeName);
SAME_FIELD(DeviceInfoTag3, DeviceInfoTag3, pwszTargetName);
SAME_FIELD(DeviceInfoTag3, DeviceInfoTag3, pwszTargetVendorName);
SAME_FIELD(DeviceInfoTag3, DeviceInfoTag3, pszTargetVersion);
SAME_FIELD(DeviceInfoTag3, DeviceInfoTag3, ulTargetId);
SAME_FIELD(DeviceInfoTag3, DeviceInfoTag3, ulTargetType);
SAME_FIELD(DeviceInfoTag3, DeviceInfoTag3, ulBufferSize);
SAME_FIELD(DeviceInfoTag3, DeviceInfoTag3, DeviceSessionId);
SAME_FIELD(DeviceInfoTag3, DeviceInfoTag3, bMotorola);
SAME_FIELD(DeviceInfoTag3, DeviceInfoTag3, pszTargetSerialNumber);
SAME_FIELD(DeviceInfoTag3, DeviceInfoTag3, pszTargetCoreVersion);
SAME_FIELD(DeviceInfoTag3, DeviceInfoTag3, ulTargetIdentFlags);
SAME_FIELD(DeviceInfoTag3, DeviceInfoTag3, usTargetChannels);
SAME_FIELD(DeviceInfoTag3, DeviceInfoTag3, usNumOfIpAddresses);
SAME_FIELD(DeviceInfoTag3, DeviceInfoTag3, pIpAddressList);
SAME_FIELD(DeviceInfoTag3, DeviceInfoTag3, ulSettings);
SAME_SIZE(DeviceInfoTag3, DeviceInfoTag3);
SAME_FIELD(ApplicationStateTag, ApplicationStateTag, pszApplicationName);
SAME_FIELD(ApplicationStateTag, ApplicationStateTag, pApplicationInfo2);
SAME_FIELD(ApplicationStateTag, ApplicationStateTag, eAppState);
SAME_SIZE(ApplicationStateTag, ApplicationStateTag);
SAME_FIELD(AppStateListTag, AppStateListTag, ulNumOfApplications);
SAME_FIELD(AppStateListTag, AppStateListTag, pApplicationState);
SAME_SIZE(AppStateListTag, AppStateListTag);
SAME_FIELD(AppStateListCmpTag, AppStateListCmpTag, AppStateListOld);
SAME_FIELD(AppStateListCmpTag, AppStateListCmpTag, AppStateListNew);
SAME_SIZE(AppStateListCmpTag, AppStateListCmpTag);

static_assert(sizeof(citf::PLC_STATUS_ENUM) == sizeof(PLC_STATUS) && PLC_STATE_UNKNOWN == 255 &&
                  PLC_STATE_STOP_ON_BP == 2,
              "PLC_STATUS");
static_assert(sizeof(citf::RESET_OPTION_ENUM) == sizeof(RESET_OPTION) && PLC_RESET_ORIGIN == 2, "RESET_OPTION");
static_assert(sizeof(citf::DEVICE_OPERATION_MODE) == sizeof(DEVICE_OPERATION_MODE) &&
                  DEVICE_OPMODE_OPERATIONAL == 3,
              "DEVICE_OPERATION_MODE");

static_assert(sizeof(citf::ItfType) == sizeof(ItfType) && citf::IT_ARTI3 == static_cast<int>(IT_ARTI3), "ItfType");
static_assert(sizeof(citf::PlcParameterType) == sizeof(PlcParameterType) &&
                  citf::PLC_PT_WSTRING == static_cast<int>(PLC_PT_WSTRING),
              "PlcParameterType");
static_assert(sizeof(citf::RequestCredentialsType) == sizeof(RequestCredentialsType) &&
                  citf::REQ_CREDENTIALS_V3_PLC_USR_PWD == static_cast<int>(REQ_CREDENTIALS_V3_PLC_USR_PWD),
              "RequestCredentialsType");
static_assert(STATE_PLC_CONFIG_ERROR == 9 && STATE_TERMINATE == -1 && STATE_RUNNING == 4, "states");
