// The V3 object the handler tests let the handler make: a V3SimKind over the responder the
// test sets, remembered as the last one made. The interface kind the tests register it for
// is kTestKind.
#pragma once

#include "V3SimKind.h"

#include <DIVAdizore.h>

constexpr ItfType kTestKind = IT_ARTI3;

inline ctlsim::V3Responder *s_pResponder = nullptr;
inline plchtest::V3SimKind *s_pMade = nullptr;

inline CPLCComBase *CreateSim(PlcConfig *pConfig, PlcDeviceDesc *pDevice, RTS_HANDLE hLogger, CDIVAdizore *)
{
    auto *p = new plchtest::V3SimKind(*s_pResponder, pConfig, pDevice, hLogger);
    p->m_Status = PLCCOMSTATUS_OK;
    s_pMade = p;
    return p;
}
