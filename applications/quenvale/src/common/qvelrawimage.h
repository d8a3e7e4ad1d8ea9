#pragma once

#include <cstddef>
#include <cstdint>

// The pre-decoded form of an image resource: this header, then the rows of 32-bit
// pixels without padding, in the byte order of the machine that built them (the
// resource is built into the program that reads it).
struct QvelRawImageHeader
{
    char magic[4]; // "QVR1"
    std::uint32_t width;
    std::uint32_t height;
    std::uint32_t format; // QImage::Format_RGB32 or QImage::Format_ARGB32_Premultiplied
    // The PNG it was made from: another collection may hold a different picture
    // under the same name, and the one Qt resolves is what is shown.
    std::uint32_t pngSize;
    std::uint32_t pngHash; // qvelRawImageHash of the PNG's bytes
};
static_assert(sizeof(QvelRawImageHeader) == 24, "the header is read as stored");

// FNV-1a: cheap enough to check a PNG on every read.
inline std::uint32_t qvelRawImageHash(const unsigned char* data, std::size_t size)
{
    std::uint32_t hash = 2166136261u;
    for (std::size_t i = 0; i < size; ++i)
        hash = (hash ^ data[i]) * 16777619u;
    return hash;
}
