#pragma once

#include <QString>
#include <QStringList>

class QSettings;
class QvelSettingsModel;

// The stack configuration calls of the start-up. The platform setup is all static;
// the settings code reaches it through this object so tests can record the calls.
// The base forwards each call to UaPlatformSetup.
class QvelPlatformSetup
{
public:
    virtual ~QvelPlatformSetup();
    virtual void setSerializerSettings(int maxAlloc, int maxStringLength, int maxByteStringLength,
                                       int maxArrayLength, int maxMessageSize);
    virtual void setThreadPoolSettings(bool enabled, int minThreads, int maxThreads, int maxJobs, bool blockOnAdd,
                                       uint timeout);
    virtual void setTcpSettings(bool clientThreadsEnabled, int listenerChunkSize, int connectionChunkSize,
                                int maxMessageLength, int maxChunkCount);
    virtual void setSecureConnectionSettings(int minRevisedLifetime, int maxRevisedLifetime);
    // 0, or -1 when the stack refused the configuration.
    virtual int reInit();
};

// The program's configuration keys in the group "Configuration" of the per-user
// settings file. GUI thread only.
namespace QvelConfiguration {

// Reads the stored keys into model, registers every known key with its default,
// type, range and description, applies the stack settings through platform and
// the password store switch. The window's last project and log file names come
// from its group "QvelQuenvale".
void load(QvelSettingsModel& model, QSettings& settings, QvelPlatformSetup& platform, QString* lastProjectFile,
          QString* lastLogFile);
// Hands the stack the groups of "Stack." keys among changedKeys (then reInit once),
// moves the lifetime and watchdog ranges after their keys and switches the password
// store. model holds the accepted values. True when the stack was re-initialised.
bool applyChanges(const QStringList& changedKeys, QvelSettingsModel& model, QvelPlatformSetup& platform);
// Writes every row of model back; keys the model lacks stay in the file.
void save(const QvelSettingsModel& model, QSettings& settings, const QString& lastProjectFile,
          const QString& lastLogFile);
// Moves the discovery settings of older versions into the group "DiscoveryWidget",
// once: a file that has that group is left alone. reader and writer are two
// settings objects on the same file.
void migrateDiscoverySettings(QSettings& reader, QSettings& writer);
// The user's trace file below the application-data folder, native separators.
QString defaultTraceFile();

} // namespace QvelConfiguration
