/*
 * Turns trace lines into application log entries: errors get level 100 and warnings 50, while
 * other levels, or a hook without an application, yield nothing.
 */
#include "qveltracehook.h"

#include <QCoreApplication>
#include <quenvale/qvelapplicationinterface.h>

QvelTraceHook::QvelTraceHook(QvelApplicationInterface* app) : m_app(app) {}

void QvelTraceHook::traceOutput(OpcUa_Int32 level, const char* text, OpcUa_Int32)
{
    // Informational and finer lines stay in the trace file.
    const int logLevel = level == UaTrace::Errors ? 100 : level == UaTrace::Warning ? 50 : 0;
    if (logLevel == 0 || !m_app)
        return;
    m_app->addLog(logLevel, QString::fromLatin1(text), -1, QCoreApplication::translate("QvelQuenvale", "General"));
}
