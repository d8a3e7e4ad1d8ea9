// The core components plus the first n probe components, as a static component table.
#pragma once

#include "rtstest/CmRuntime.h"

#include <vector>

const char *const kNames[rtstest::kProbeCount] = {"Probe0", "Probe1", "Probe2", "Probe3"};

inline std::vector<StaticComponent> probes(int n)
{
    std::vector<StaticComponent> rows = rtstest::coreComponents();
    for (int i = 0; i < n; ++i)
        rows.push_back({kNames[i], rtstest::probeEntry(i), 0});
    return rows;
}
