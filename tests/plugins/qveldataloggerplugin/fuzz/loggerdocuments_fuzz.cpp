// The data logger, image viewer and server diagnostics documents of a project file from
// anywhere (see documentfuzz.h).
#include <qvtest/documentfuzz.h>

#include "qveldataloggerplugin.h"
#include "qvelimageviewerplugin.h"
#include "qvelserverdiagnosticplugin.h"

namespace {
using Fuzz
    = qvtest::documentfuzz::Target<QvelDataLoggerPlugin, QvelImageViewerPlugin, QvelServerDiagnosticPlugin>;
const char* const warm = "[Documents]\nA\\DocumentType=Data Logger View\nB\\DocumentType=Image Viewer\n"
                         "C\\DocumentType=Server Diagnostics View\n";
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
