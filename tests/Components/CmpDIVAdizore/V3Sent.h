// What a V3 object sent to the simulator, parsed, for the tests' checks.
#pragma once

#include "V3SimKind.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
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

inline bool hostIsBig()
{
    const uint16_t one = 1;
    uint8_t first = 0;
    std::memcpy(&first, &one, 1);
    return first == 0;
}

// Where a message's tags begin.
inline size_t tagsAt(const ctlsim::Bytes &message, bool big)
{
    HEADER_TAG_EXT header;
    std::memcpy(&header, message.data(), sizeof(header));
    BTagSwapHeader(&header, big != hostIsBig());
    return header.usHeaderLength + 4u;
}

// Containers a reply may hold that no service reads: an empty one, and one whose container
// inside holds tags the services know (results, names), which must not be taken for theirs.
inline ctlsim::Bytes unknownContainers(bool big)
{
    ctlsim::V3Writer w(big, 0, 0x80, 0);
    w.open(200);
    w.close(200);
    w.open(201);
    w.u32(0x7E, 1);
    w.open(202);
    w.u16(1, 0x303);
    w.text(3, "Ghost");
    w.u16(32, 7);
    w.open(203);
    w.close(203);
    w.close(202);
    w.close(201);
    const ctlsim::Bytes message = w.finish();
    return ctlsim::Bytes(message.begin() + static_cast<long>(tagsAt(message, big)), message.end());
}

// The tags go in front of the reply's own, so everything the service reads comes after them.
inline void prependTags(ctlsim::Bytes &reply, const ctlsim::Bytes &tags, bool big)
{
    HEADER_TAG_EXT header;
    std::memcpy(&header, reply.data(), sizeof(header));
    const bool bSwap = big != hostIsBig();
    BTagSwapHeader(&header, bSwap);
    const size_t at = header.usHeaderLength + 4u;
    header.ulServiceLength += static_cast<RTS_UI32>(tags.size());
    BTagSwapHeader(&header, bSwap);
    std::memcpy(reply.data(), &header, sizeof(header));
    reply.insert(reply.begin() + static_cast<long>(at), tags.begin(), tags.end());
}

} // namespace plchtest
