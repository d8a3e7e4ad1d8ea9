/*
 * PLCComV2.h: the communication objects of the V2 interface kinds. This driver speaks no V2
 * link, so each kind exists only to refuse cleanly: its status is PLCCOMSTATUS_NOT_SUPPORTED
 * and every operation it must supply answers -1 with its out parameters untouched.
 */
#pragma once

#include "PLCComBase.h"
#include "PLCConfig.h"

/* The operations every kind must supply; here each answers -1. */
#define PLCCOM_V2_REFUSED_OPERATIONS                                                                          \
    long Open() override;                                                                                   \
    long Close() override;                                                                                  \
    long Login() override;                                                                                  \
    long Logout() override;                                                                                 \
    long CheckProjectIds() override;                                                                        \
    long GetPlcProjectName(char *pszProject, uint32_t ulLen) override;                                      \
    long LoadSymbols() override;                                                                            \
    long DeleteSymbols() override;                                                                          \
    long GetSymbols(PlcSymbolDesc **ppSymbolList, uint32_t *pulNumOfSymbols) override;                      \
    /* A null handle. */                                                                                    \
    HVARLIST DefineVarList(char **pszSymbols, uint32_t ulNumOfSymbols, int bDataChange, uint32_t ulFlags,  \
                           long *plResult) override;                                                        \
    long DeleteVarList(HVARLIST hVarList, int bDeleteLocalListOnly) override;                               \
    long SendVarList(HVARLIST hVarList, RTS_HANDLE hEvent, RTS_HANDLE hSem, int *pbSync,                   \
                     int bGetChangedValues, uint32_t *pulVarFlags) override;                                \
    long GetVarList(HVARLIST hVarList, PlcVarValue ***pppValues, uint32_t *pulNumOfValues) override;        \
    long GetValues(HVARLIST hVarList, PlcVarValue ***pppValues, uint32_t *pulNumOfValues) override;         \
    long WriteVarList(HVARLIST hVarList, uint32_t ulNumOfSymbols, unsigned char **ppValues,                 \
                      uint32_t *pulValueSizes) override;                                                    \
    long WriteVars(char **pszSymbols, uint32_t ulNumOfSymbols, unsigned char **ppValues,                    \
                   uint32_t *pulValueSizes) override;                                                       \
    /* Nothing is sent; the reply pointer and length stay as they are. */                                   \
    long SendService(unsigned char *pbySend, uint32_t ulSendSize, unsigned char **ppbyRecv,                 \
                     uint32_t *pulRecvSize) override;

/* IT_SIMULATION */
class CPLCComSim : public CPLCComBase
{
public:
    CPLCComSim(PlcConfig *pConfig, PlcDeviceDesc *pDevice, RTS_HANDLE hLogger);
    PLCCOM_V2_REFUSED_OPERATIONS
};

/* IT_ARTI */
class CPLCComARTI : public CPLCComBase
{
public:
    CPLCComARTI(PlcConfig *pConfig, PlcDeviceDesc *pDevice, RTS_HANDLE hLogger);
    PLCCOM_V2_REFUSED_OPERATIONS
};

/* IT_GATEWAY: keeps its own copies of the gateway connection and the device description. */
class CPLCComGateway : public CPLCComBase
{
public:
    CPLCComGateway(PlcConfig *pConfig, PlcDeviceDesc *pDevice, RTS_HANDLE hLogger);
    ~CPLCComGateway() override;
    PLCCOM_V2_REFUSED_OPERATIONS
    /* -1, the records stay as they are. */
    long GetConfigInteractive(PlcConfig *pPlcConfig, PlcDeviceDesc *pDeviceDesc) override;
    /* -1; the stored password stays. */
    long SetGWPwd(const char *pszPassword);

protected:
    GatewayConnection m_gwc;
    PlcDeviceDesc m_DeviceDesc;
};

/* IT_DIRECT */
class CPLCComDirect : public CPLCComBase
{
public:
    CPLCComDirect(PlcConfig *pConfig, PlcDeviceDesc *pDevice, RTS_HANDLE hLogger);
    PLCCOM_V2_REFUSED_OPERATIONS
};
