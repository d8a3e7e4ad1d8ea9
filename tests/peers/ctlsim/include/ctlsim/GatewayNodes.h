// GatewayNodes.h: the node-information records a gateway's name service answers resolves
// with (three formats, little-endian, names in UTF-16LE), and the resolve request contents.
#pragma once

#include "ctlsim/Codec.h"

#include <cstdint>
#include <string>
#include <vector>

namespace ctlsim {

// What a gateway knows of one node; each record format carries a part of it.
struct GatewayNode
{
    std::uint32_t maxChannels = 4;
    Bytes address;  // two bytes per component
    Bytes parent;
    std::uint32_t targetType = 0;
    std::uint32_t targetId = 0;
    std::uint32_t targetVersion = 0;
    std::u16string nodeName;
    std::u16string deviceName;  // the target name of the oldest format
    std::u16string vendorName;
    std::string serialNumber;
    Bytes oemData;
    std::uint32_t flags = 0;
    bool intelByteOrder = true;
    std::uint16_t rtsBlkDrvType = 0;
    std::uint16_t gwBlkDrvType = 0;
    std::uint16_t gwRtsNsVersion = 0;
    // Resolve by block-driver address finds the node by these.
    std::uint8_t blkDrvType = 1;
    Bytes blkDrvAddress;

    bool operator==(const GatewayNode &o) const;
};

// Record formats: 1 NSNODEINFO (84-byte fixed part), 2 NSNODEINFO2 (96), 3 NSNODEINFO3 (116).
Bytes encodeNodeInfo(const GatewayNode &node, int format);
// Reads one record at `at`; empty on success with its size, else what is wrong. Only the
// fields of that format are filled.
std::string decodeNodeInfo(const Bytes &b, std::size_t at, int format, GatewayNode &node, std::size_t &size);
// The record format a reply holds, by resolve sub-service (1 scan, 2 name, 3 address,
// 5 block-driver address) and gateway version (major * 65536 + minor).
int nodeInfoFormat(std::uint16_t sub, std::uint32_t version);
// A resolve reply's content: the count, then the records.
Bytes encodeResolveContent(const std::vector<Bytes> &records, std::uint32_t numNodes);
Bytes encodeResolveContent(const std::vector<Bytes> &records);

// Resolve request contents as a client sends them to a gateway of that version.
Bytes encodeResolveAll(std::uint32_t version, std::uint32_t timeout);
Bytes encodeResolveName(std::uint32_t version, const std::u16string &name, bool finishWithFirst, std::uint32_t timeout);
Bytes encodeResolveAddress(std::uint32_t version, const Bytes &address, std::uint32_t timeout);
Bytes encodeResolveBlkDrvAddress(std::uint32_t version, std::uint8_t type, std::uint8_t flags, std::uint8_t bits,
                                 const Bytes &address, std::uint32_t timeout);

} // namespace ctlsim
