// V3Params.h: a device description of string parameters, as the V3 tests hand their objects.
#pragma once

#include <PLCConfig.h>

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
            desc.ppd[i].pParameter = new PlcParameter{PLC_PT_STRING, {}};
            desc.ppd[i].pParameter->Value.psz = UtlStrDup(rows[i].second.c_str());
        }
    }
    ~Params() { UtlDeletePlcDeviceDesc(&desc); }
    Params(const Params &) = delete;
    Params &operator=(const Params &) = delete;
    PlcDeviceDesc desc;
};

} // namespace plchtest
