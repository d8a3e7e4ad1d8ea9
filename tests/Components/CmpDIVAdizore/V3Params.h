// V3Params.h: a device description of string parameters, as the V3 tests hand their objects,
// and a leaf of the simulator's symbol tree.
#pragma once

#include <PLCConfig.h>

#include "ctlsim/V3Responder.h"

#include <string>
#include <utility>
#include <vector>

namespace plchtest {

class Params
{
public:
    explicit Params(std::vector<std::pair<std::string, std::string>> rows)
    {
        desc.ulNumParams = static_cast<uint32_t>(rows.size());
        desc.ppd = new PlcParameterDesc[rows.size()]();
        for (size_t i = 0; i < rows.size(); i++) {
            desc.ppd[i].pszName = UtlStrDup(rows[i].first.c_str());
            desc.ppd[i].pParameter = new PlcParameter { PLC_PT_STRING, {} };
            desc.ppd[i].pParameter->Value.psz = UtlStrDup(rows[i].second.c_str());
        }
    }
    ~Params() { UtlDeletePlcDeviceDesc(&desc); }
    Params(const Params &) = delete;
    Params &operator=(const Params &) = delete;
    PlcDeviceDesc desc;
};

inline ctlsim::V3Symbol symbolLeaf(
    const std::string &name, uint32_t typeClass = 7, uint32_t size = 2, uint32_t typeNode = 0)
{
    ctlsim::V3Symbol s;
    s.name = name;
    s.typeClass = typeClass;
    s.size = size;
    s.typeNode = typeNode;
    return s;
}

} // namespace plchtest
