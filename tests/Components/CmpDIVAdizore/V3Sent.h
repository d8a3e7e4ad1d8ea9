// What a V3 object sent to the simulator, parsed, for the tests' checks.
#pragma once

#include "V3SimKind.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace plchtest {

inline ctlsim::Bytes bytes(const std::string &s)
{
    return ctlsim::Bytes(s.begin(), s.end());
}

inline ctlsim::V3Request parsed(const ctlsim::Bytes &message)
{
    ctlsim::V3Request r;
    EXPECT_EQ(ctlsim::parseV3(message, r), "");
    return r;
}

// Group and service of each request from the from-th on.
inline std::vector<std::pair<uint16_t, uint16_t>> sentServices(const V3SimKind &k, size_t from = 0)
{
    std::vector<std::pair<uint16_t, uint16_t>> out;
    const auto all = k.requests();
    for (size_t i = from; i < all.size(); i++) {
        const ctlsim::V3Request r = parsed(all[i]);
        out.emplace_back(r.group, r.service);
    }
    return out;
}

} // namespace plchtest
