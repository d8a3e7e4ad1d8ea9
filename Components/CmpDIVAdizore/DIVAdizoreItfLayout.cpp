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

static_assert(sizeof(citf::ItfType) == sizeof(ItfType) && citf::IT_ARTI3 == static_cast<int>(IT_ARTI3), "ItfType");
static_assert(sizeof(citf::PlcParameterType) == sizeof(PlcParameterType) &&
                  citf::PLC_PT_WSTRING == static_cast<int>(PLC_PT_WSTRING),
              "PlcParameterType");
static_assert(sizeof(citf::RequestCredentialsType) == sizeof(RequestCredentialsType) &&
                  citf::REQ_CREDENTIALS_V3_PLC_USR_PWD == static_cast<int>(REQ_CREDENTIALS_V3_PLC_USR_PWD),
              "RequestCredentialsType");
static_assert(STATE_PLC_CONFIG_ERROR == 9 && STATE_TERMINATE == -1 && STATE_RUNNING == 4, "states");
