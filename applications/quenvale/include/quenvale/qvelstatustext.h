#pragma once

#include <QString>
#include <uabase/uastatuscode.h>

// A status code as the log and the dialogs show it: the stack's name, with the
// whole code in hex where low bits are set, or the hex code alone where the
// stack has no name for it. Any thread.
QString qvelStatusText(OpcUa_StatusCode status);
