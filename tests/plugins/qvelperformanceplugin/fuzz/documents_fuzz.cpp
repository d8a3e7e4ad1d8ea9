// The performance and devices documents of a project file from anywhere (see documentfuzz.h).
#include <qvtest/documentfuzz.h>

#include "qveldevicesplugin.h"
#include "qvelperformanceplugin.h"

namespace {
using Fuzz = qvtest::documentfuzz::Target<QvelPerformancePlugin, QvelDevicesPlugin>;
const char* const warm = "[Documents]\nP\\DocumentType=Performance View\nD\\DocumentType=Devices View\n";
} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    Fuzz::initialize(argc, argv, warm);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return Fuzz::run(data, size);
}
