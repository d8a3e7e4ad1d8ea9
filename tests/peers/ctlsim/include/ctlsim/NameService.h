// NameService.h: the node's side of naming: reading the resolve requests and writing the
// identification in each of its layouts, little-endian whatever the node's byte order.
#pragma once

#include "ctlsim/Codec.h"

#include <cstdint>
#include <string>

namespace ctlsim {

constexpr std::uint16_t kNsResolveName = 0xC201;
constexpr std::uint16_t kNsResolveAddress = 0xC202;
constexpr std::uint16_t kNsIdentification = 0xC280;

struct NameRequest
{
    std::uint16_t type = 0;
    std::uint16_t version = 0;
    std::uint32_t requestId = 0;
    std::string name;  // resolve name only; characters above 0xFF are not expected here
};

// Empty on success, else what is wrong with the request.
std::string parseNameRequest(const Bytes &content, NameRequest &out);
Bytes encodeNameRequest(const NameRequest &r);

// What a node tells about itself; the layout follows version (0x0101, 0x0102, 0x0103, 0x0400),
// and fields a layout lacks are left out.
struct NodeIdentity
{
    std::uint16_t version = 0x0400;
    std::uint16_t maxChannels = 4;
    bool intelByteOrder = true;
    std::uint8_t addrDifference = 0;
    Bytes parentAddress;  // two bytes per component
    std::string nodeName = "ctlsim";
    std::string deviceName = "Simulated controller";
    std::string vendorName = "Test";
    std::uint32_t targetType = 0x1000;
    std::uint32_t targetId = 0x10000001;
    std::uint32_t targetVersion = 0x03050A00;
    std::uint32_t flags = 0;
    std::string serialNumber;
    Bytes oemData;
    std::uint8_t blkDrvType = 1;
};

Bytes encodeIdentification(std::uint32_t requestId, const NodeIdentity &id);

} // namespace ctlsim
