// The nodeset export and certificate push documents of a project file from anywhere (see
// documentfuzz.h). Neither view keeps settings of its own: a project holding them, whatever
// else their sections hold, makes them and saves nothing for them.
#include <qvtest/documentfuzz.h>

#include "qvelgdspushplugin.h"
#include "qvelxmlnodesetexportplugin.h"

namespace {
using Fuzz = qvtest::documentfuzz::Target<QvelXmlNodesetExportPlugin, QvelGDSPushPlugin>;
const char* const warm
    = "[Documents]\nA\\DocumentType=XML Nodeset Export View\nB\\DocumentType=GDS Push View\n";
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
