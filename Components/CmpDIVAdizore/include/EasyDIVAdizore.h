/*
 * EasyDIVAdizore.h: the handler the exported interface creates: CDIVAdizore plus fourteen
 * connect shortcuts. Each sets the configuration up for one way of reaching a controller (kind,
 * name "PLC_Inst<n>", byte order, gateway record, a device description with fixed parameter
 * names) and then connects; the settings stay for later connects.
 */
#pragma once

#include "DIVAdizore.h"

/* The extra serial settings; ulSize is the record's size as the caller knows it (12 or more). */
typedef struct tagEXT_RS232_PARAMS
{
    uint32_t ulSize;
    char *pszParity;  /* null: "No" */
    int nStopBits;
} EXT_RS232_PARAMStyp;

class CEasyDIVAdizore : public CDIVAdizore
{
public:
    explicit CEasyDIVAdizore(RTS_HANDLE hLogFile);
    CEasyDIVAdizore(PlcConfig *pPlcConfig, PlcDeviceDesc *pDeviceDesc, RTS_HANDLE hLogFile);
    CEasyDIVAdizore(const char *pszPlcName, const char *pszIniFile, RTS_HANDLE hLogFile);
    CEasyDIVAdizore(uint32_t ulId, const char *pszIniFile, RTS_HANDLE hLogFile);
    ~CEasyDIVAdizore() override;

    /* The handler's own forms. */
    long SyncSendService(unsigned char *pbySend, uint32_t ulSendSize, unsigned char **ppbyRecv,
                         uint32_t *pulRecvSize) override;
    long AsyncSendService(int *piInvokeId, unsigned char *pbySend, uint32_t ulSendSize,
                          CDIVAdizoreCallback *pAsyncServiceCallback) override;
    long AsyncGetServiceReply(int *piInvokeId, unsigned char **ppbyRecv, uint32_t *pulRecvSize,
                              long *plServiceResult) override;
    uint32_t GetDeviceSessionId() override;

    virtual long ConnectTcpipViaGateway(const char *pszGatewayIP, const char *pszPlcIP, const char *pszProtocol,
                                        int bMotorola, int bLoadSymbols, uint32_t ulTimeout, uint32_t ulPort,
                                        CDIVAdizoreCallback *pStateChangeCallback);
    virtual long ConnectRs232ViaGateway(const char *pszGatewayIP, int16_t sPort, uint32_t ulBaudrate, int bMotorola,
                                        int bLoadSymbols, uint32_t ulTimeout,
                                        CDIVAdizoreCallback *pStateChangeCallback);
    /* 9 without serial settings or with ulSize below 12; nothing changes then. */
    virtual long ConnectRs232ViaGatewayEx(const char *pszGatewayIP, int16_t sPort, uint32_t ulBaudrate, int bMotorola,
                                          int bLoadSymbols, uint32_t ulTimeout, EXT_RS232_PARAMStyp *pExtParams,
                                          CDIVAdizoreCallback *pStateChangeCallback);
    virtual long ConnectTcpipViaArti(const char *pszPlcIP, const char *pszProtocol, int bMotorola, int bLoadSymbols,
                                     uint32_t ulTimeout, uint32_t ulPort, CDIVAdizoreCallback *pStateChangeCallback);
    virtual long ConnectRs232ViaArti(int16_t sPort, uint32_t ulBaudrate, int bMotorola, int bLoadSymbols,
                                     uint32_t ulTimeout, CDIVAdizoreCallback *pStateChangeCallback);
    /* 9 without file. */
    virtual long ConnectToSimulation(const char *pszSdbFile, int bLoadSymbols, uint32_t ulTimeout,
                                     CDIVAdizoreCallback *pStateChangeCallback);
    virtual long ConnectViaGateway3(const char *pszGatewayIP, const char *pszAddress, int bLoadSymbols,
                                    uint32_t ulTimeout, CDIVAdizoreCallback *pStateChangeCallback);
    virtual long ConnectViaGateway3Ex(const char *pszGatewayIP, uint32_t ulPort, const char *pszAddress,
                                      int bLoadSymbols, uint32_t ulTimeout, CDIVAdizoreCallback *pStateChangeCallback);
    virtual long ConnectViaGateway3ByName(const char *pszGatewayIP, uint32_t ulPort, const RTS_WCHAR *pwszDeviceName,
                                          int bLoadSymbols, uint32_t ulTimeout,
                                          CDIVAdizoreCallback *pStateChangeCallback);
    virtual long ConnectViaArti3(const char *pszAddress, int bLoadSymbols, uint32_t ulTimeout,
                                 CDIVAdizoreCallback *pStateChangeCallback);
    virtual long ConnectViaArti3ByName(const RTS_WCHAR *pwszDeviceName, int bLoadSymbols, uint32_t ulTimeout,
                                       CDIVAdizoreCallback *pStateChangeCallback);
    virtual long ConnectToSimulation3(const char *pszSdb3XmlFile, int bLoadSymbols, uint32_t ulTimeout,
                                      CDIVAdizoreCallback *pStateChangeCallback);
    virtual long ConnectTcpipViaGateway3(const char *pszGatewayIP, uint32_t ulPort, const char *pszPlcIP,
                                         uint32_t ulPlcPort, int bLoadSymbols, uint32_t ulTimeout,
                                         CDIVAdizoreCallback *pStateChangeCallback);
    virtual long ConnectTcpipViaArti3(const char *pszPlcIP, uint32_t ulPlcPort, int bLoadSymbols, uint32_t ulTimeout,
                                      CDIVAdizoreCallback *pStateChangeCallback);

private:
    struct Shortcut;  // one row of settings
    long Apply(const Shortcut &s, int bLoadSymbols, uint32_t ulTimeout, CDIVAdizoreCallback *pStateChangeCallback);
    /* Kind and the name "PLC_Inst<n>"; false when the name buffer cannot be had. */
    bool SetKindAndName(PlcConfig *pConfig, ItfType it);
    long ConnectSimulation(ItfType it, const char *pszFile, int bLoadSymbols, uint32_t ulTimeout,
                           CDIVAdizoreCallback *pStateChangeCallback);
};

/* The handler behind a live handle of the exported interface, or null. */
CEasyDIVAdizore *PLCHHandlerOfHandle(RTS_UINTPTR ulDIVAdizore);
