#include "qveldaplugin.h"

#include <atomic>

#include <quenvale/qvelapplicationinterface.h>

namespace {
std::atomic<QvelDaPlugin*> g_instance{nullptr};
}

QvelDaPlugin::~QvelDaPlugin()
{
    QvelDaPlugin* self = this;
    g_instance.compare_exchange_strong(self, nullptr);
}

void QvelDaPlugin::initialize(QvelApplicationInterface* app)
{
    QvelStandInPlugin::initialize(app);
    g_instance = this;
}

void QvelDaPlugin::cleanup()
{
    QvelStandInPlugin::cleanup();
    QvelDaPlugin* self = this;
    g_instance.compare_exchange_strong(self, nullptr);
}

QvelDaPlugin* QvelDaPlugin::instance()
{
    return g_instance;
}

void QvelDaPlugin::log(int level, const QString& text, int serverId)
{
    QvelDaPlugin* plugin = g_instance;
    if (plugin && plugin->m_app)
        plugin->m_app->addLog(level, text, serverId, tr("DA Plugin"));
}
