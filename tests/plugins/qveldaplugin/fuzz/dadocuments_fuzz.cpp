// The data access documents of a project file from anywhere (see documentfuzz.h).
#include <qvtest/documentfuzz.h>

#include "qveldaplugin.h"

namespace {
using Fuzz = qvtest::documentfuzz::Target<QvelDaPlugin>;
const char* const warm = "[Documents]\nD\\DocumentType=Data Access View\n";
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
