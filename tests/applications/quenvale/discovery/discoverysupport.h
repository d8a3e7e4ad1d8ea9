#pragma once

// A host of the discovery model for tests: settings in a private INI file, the log
// collected from any thread. Waiting is qvtest::waitFor of connectionsupport.h.

#include <QMutex>
#include <QMutexLocker>
#include <QSettings>
#include <QStringList>
#include <QTemporaryDir>

#include "connectionsupport.h"
#include "qveldiscoverycbinterface.h"

namespace qvtest {

class DiscoveryHost : public QvelDiscoveryCBInterface
{
public:
    QSettings* createSettings() override
    {
        auto* settings = new QSettings(m_dir.filePath(QStringLiteral("discovery.ini")), QSettings::IniFormat);
        settings->beginGroup(QStringLiteral("DiscoveryWidget"));
        return settings;
    }
    void deleteSettings(QSettings* settings) override { delete settings; }
    QVariant settingValue(QSettings* settings, const QString& key) override
    {
        return settings ? settings->value(key) : QVariant();
    }
    void setSettingValue(QSettings* settings, const QString& key, const QVariant& value) override
    {
        if (settings)
            settings->setValue(key, value);
    }
    void logMessage(const QString& message) override
    {
        QMutexLocker lock(&m_mutex);
        m_log << message;
    }

    QStringList log()
    {
        QMutexLocker lock(&m_mutex);
        return m_log;
    }
    void clearLog()
    {
        QMutexLocker lock(&m_mutex);
        m_log.clear();
    }
    // The stored keys of the group with their values.
    QSettings* open() { return createSettings(); }

private:
    QTemporaryDir m_dir;
    QMutex m_mutex;
    QStringList m_log;
};

} // namespace qvtest
