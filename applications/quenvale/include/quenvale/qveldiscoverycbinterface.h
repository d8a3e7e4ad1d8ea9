#pragma once

#include <QObject>
#include <QString>
#include <QVariant>

class QSettings;

// What a window hosting the discovery widget provides: its settings group and the
// discovery log. logMessage is also called from the model's worker threads.
class QvelDiscoveryCBInterface
{
public:
    virtual ~QvelDiscoveryCBInterface() {}
    virtual QSettings* createSettings() = 0;
    // Takes an object made by createSettings; null is allowed.
    virtual void deleteSettings(QSettings* settings) = 0;
    // An invalid value for a missing key or a null settings object.
    virtual QVariant settingValue(QSettings* settings, const QString& key) = 0;
    virtual void setSettingValue(QSettings* settings, const QString& key, const QVariant& value) = 0;
    virtual void logMessage(const QString& message) = 0;
};

Q_DECLARE_INTERFACE(QvelDiscoveryCBInterface, "QvelDiscoveryCBInterface")
