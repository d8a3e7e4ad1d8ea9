// The event and trend view documents of a project file from anywhere (see documentfuzz.h).
#include <qvtest/documentfuzz.h>

#include "qveleventplugin.h"
#include "qvelhistoryplugin.h"

namespace {
using Fuzz = qvtest::documentfuzz::Target<QvelEventPlugin, QvelHistoryPlugin>;
const char* const warm = "[Documents]\nE\\DocumentType=Event View\nT\\DocumentType=History Trend View\n";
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
