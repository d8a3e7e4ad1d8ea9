// ScanClient.h: a handler client that keeps the result and completion of each network scan
// report, from whatever thread the handler calls it.
#pragma once

#include <HelperClasses.h>
#include <PLCComBase.h>

#include <mutex>
#include <utility>
#include <vector>

namespace plchtest {

class ScanClient : public CDIVAdizoreCallback
{
public:
    ScanClient() : CDIVAdizoreCallback(RTS_INVALID_HANDLE, 0) {}
    long Notify(CDIVAdizore *, CallbackAddInfoTag info) override
    {
        std::lock_guard<std::mutex> lock(mutex);
        if (info.ulType == CALLBACK_PLC_FOUND)
            reports.push_back({info.AddInf.pNodeInfo2->lResult, info.AddInf.pNodeInfo2->bComplete});
        return 0;
    }
    size_t count()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return reports.size();
    }
    std::mutex mutex;
    std::vector<std::pair<long, int>> reports;
};

} // namespace plchtest
