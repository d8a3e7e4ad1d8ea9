/*
 * Gives the SDK's text for a status code, read as UTF-8.
 */
#include "qvelstatustext.h"

#include <uabase/uastring.h>

QString qvelStatusText(OpcUa_StatusCode status)
{
    return QString::fromUtf8(UaStatusCode(status).toString().toUtf8());
}
