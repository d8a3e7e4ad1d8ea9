/*
 * Moves the program's settings between the settings file, the settings model and the OPC UA stack.
 * Two tables describe the known keys; load() first copies the stored values into the model, then
 * registers each key of the main table so that gaps get defaults and values get their type, and
 * last configures the stack. After an edit, applyChanges() passes on just the affected groups, and
 * save() writes the model back. migrateDiscoverySettings() works on the file alone, without the
 * model. Table order matters, because some ranges are computed from keys registered earlier.
 */
#include "qvelconfiguration.h"

#include <QCoreApplication>
#include <QDir>
#include <QRegularExpression>
#include <QSettings>
#include <limits>
#include <uabase/uaplatformsetup.h>

#include "quenvalemain.h"
#include "qveldiscoverysetting.h"
#include "qvelsettingsmodel.h"

QvelPlatformSetup::~QvelPlatformSetup() = default;

void QvelPlatformSetup::setSerializerSettings(int maxAlloc, int maxStringLength, int maxByteStringLength,
                                              int maxArrayLength, int maxMessageSize)
{
    UaPlatformSetup::setSerializerSettings(maxAlloc, maxStringLength, maxByteStringLength, maxArrayLength,
                                           maxMessageSize);
}

// The stack takes its own boolean type, hence the explicit mapping to OpcUa_True and OpcUa_False.
void QvelPlatformSetup::setThreadPoolSettings(bool enabled, int minThreads, int maxThreads, int maxJobs,
                                              bool blockOnAdd, uint timeout)
{
    UaPlatformSetup::setThreadPoolSettings(enabled ? OpcUa_True : OpcUa_False, minThreads, maxThreads, maxJobs,
                                           blockOnAdd ? OpcUa_True : OpcUa_False, timeout);
}

// The message length comes before the chunk count, the reverse of their order in the key table.
// Both are int, so the compiler would not notice a swap.
void QvelPlatformSetup::setTcpSettings(bool clientThreadsEnabled, int listenerChunkSize, int connectionChunkSize,
                                       int maxMessageLength, int maxChunkCount)
{
    UaPlatformSetup::setTcpSettings(clientThreadsEnabled ? OpcUa_True : OpcUa_False, listenerChunkSize,
                                    connectionChunkSize, maxMessageLength, maxChunkCount);
}

void QvelPlatformSetup::setSecureConnectionSettings(int minRevisedLifetime, int maxRevisedLifetime)
{
    UaPlatformSetup::setSecureConnectionSettings(minRevisedLifetime, maxRevisedLifetime);
}

int QvelPlatformSetup::reInit()
{
    return UaPlatformSetup::reInit();
}

namespace {

// Selects how a stored value is converted and which default field of KeyDefinition applies. Text
// means no conversion at all.
enum class KeyType { Bool, Int, UInt, Double, Text };

// Keys whose range or default follows from other keys are registered by hand.
enum class Registration { Plain, SessionTimeout, SecureChannelLifetime, WatchdogTime, TraceFilename };

struct KeyDefinition
{
    const char* key;
    KeyType type;
    // A double holds every 32-bit int and uint exactly, so one field serves all the numeric types,
    // up to the 4294967295 of Stack.ThreadPool_Timeout.
    double number;        // default of the numeric and bool keys
    // Null for numeric keys, and also for Trace.Filename, whose default is computed at run time.
    const char* text;     // default of the text keys
    // Untranslated source text, passed through tr() at registration; null when the key has no
    // description here.
    const char* description;
    // In this file the flag only selects the description that load() attaches; nothing here
    // refuses a change. The two SecureConnection keys begin with "Stack." too but do not have it.
    bool stackOnly;       // may only change while the project has no server
    Registration registration;
};

// Covers the keys without special handling. Keys that need another Registration are written out in
// full in the table.
#define QV_KEY(key, type, number, text, description, stackOnly) \
    {key, KeyType::type, number, text, description, stackOnly, Registration::Plain}

// QT_TRANSLATE_NOOP only marks the text for the translation tools and leaves the literal as it is.
// The lookup happens later in tr(), so the context named here must be the same as the one used
// there.
const char* const stackOnlyDescription =
    QT_TRANSLATE_NOOP("QvelQuenvale", "This setting can only be changed if there are no servers in the project.");
const char* const persistPasswordsDescription =
    QT_TRANSLATE_NOOP("QvelQuenvale", "Store passwords in the operating system's password store.");

// Kept apart from the main table because load() registers these two under a condition.
const KeyDefinition updateKeys[] = {
    QV_KEY("AutomaticUpdate.CheckForUpdates", Bool, 1, nullptr, nullptr, false),
    QV_KEY("AutomaticUpdate.UpdateInterval", Int, 7, nullptr, nullptr, false),
};

// In registration order: the order of the rows that a fresh file gets.
const KeyDefinition keys[] = {
    QV_KEY("Stack.Serializer_MaxAlloc", Int, 16777216, nullptr, nullptr, true),
    QV_KEY("Stack.Serializer_MaxStringLength", Int, 16646145, nullptr, nullptr, true),
    QV_KEY("Stack.Serializer_MaxByteStringLength", Int, 16646145, nullptr, nullptr, true),
    QV_KEY("Stack.Serializer_MaxArrayLength", Int, 65536, nullptr, nullptr, true),
    QV_KEY("Stack.Serializer_MaxMessageSize", Int, 16777216, nullptr, nullptr, true),
    QV_KEY("Stack.ThreadPool_Enabled", Bool, 1, nullptr, nullptr, true),
    QV_KEY("Stack.ThreadPool_MinThreads", Int, 5, nullptr, nullptr, true),
    QV_KEY("Stack.ThreadPool_MaxThreads", Int, 5, nullptr, nullptr, true),
    QV_KEY("Stack.ThreadPool_MaxJobs", Int, 20, nullptr, nullptr, true),
    QV_KEY("Stack.ThreadPool_BlockOnAdd", Bool, 1, nullptr, nullptr, true),
    QV_KEY("Stack.ThreadPool_Timeout", UInt, 4294967295.0, nullptr, nullptr, true),
    QV_KEY("Stack.TcpListener_ClientThreadsEnabled", Bool, 0, nullptr, nullptr, true),
    QV_KEY("Stack.TcpListener_DefaultChunkSize", Int, 65536, nullptr, nullptr, true),
    QV_KEY("Stack.TcpConnection_DefaultChunkSize", Int, 65536, nullptr, nullptr, true),
    QV_KEY("Stack.TcpTransport_MaxChunkCount", Int, 5000, nullptr, nullptr, true),
    QV_KEY("Stack.TcpTransport_MaxMessageLength", Int, 16777216, nullptr, nullptr, true),
    QV_KEY("Stack.SecureConnection_MinRevisedSecureChannelLifetime", Int, 300000, nullptr, nullptr, false),
    QV_KEY("Stack.SecureConnection_MaxRevisedSecureChannelLifetime", Int, 3600000, nullptr, nullptr, false),
    QV_KEY("General.DiscoveryTimeout", UInt, 10000, nullptr, nullptr, false),
    QV_KEY("General.ConnectTimeout", UInt, 10000, nullptr, nullptr, false),
    {"General.SessionTimeout", KeyType::Double, 1200000, nullptr, QT_TRANSLATE_NOOP("QvelQuenvale", "Minimum: 30000"),
     false, Registration::SessionTimeout},
    QV_KEY("General.PublishTimeout", UInt, 60000, nullptr, nullptr, false),
    {"General.SecureChannelLifetime", KeyType::UInt, 0, nullptr,
     QT_TRANSLATE_NOOP("QvelQuenvale", "Minimum: Stack.SecureConnection_MinRevisedSecureChannelLifetime\n"
                                       "Maximum: Stack.SecureConnection_MaxRevisedSecureChannelLifetime"),
     false, Registration::SecureChannelLifetime},
    QV_KEY("General.CallTimeout", Int, 10000, nullptr, nullptr, false),
    QV_KEY("General.BrowseTimeout", Int, 10000, nullptr, nullptr, false),
    QV_KEY("General.MaxReferencesToReturn", Int, 100, nullptr, nullptr, false),
    QV_KEY("General.MaxBrowseNextCalls", Int, 1000, nullptr, nullptr, false),
    QV_KEY("General.SuppressURLWarning", Bool, 0, nullptr, nullptr, false),
    QV_KEY("General.LocaleId", Text, 0, "en-US", nullptr, false),
    QV_KEY("General.LogLevel", Text, 0, "ALL", nullptr, false),
    QV_KEY("General.NoOfRecentFiles", Int, 5, nullptr, nullptr, false),
    QV_KEY("General.SubscribeForModelChangeEvents", Bool, 1, nullptr, nullptr, false),
    QV_KEY("General.AutomaticReconnect", Bool, 1, nullptr, nullptr, false),
    {"General.WatchdogTime", KeyType::UInt, 5000, nullptr,
     QT_TRANSLATE_NOOP("QvelQuenvale", "Minimum: 1000, Maximum: General.SessionTimeout / 2"), false,
     Registration::WatchdogTime},
    QV_KEY("General.WatchdogTimeout", UInt, 5000, nullptr, nullptr, false),
    QV_KEY("General.MaxOperationsPerServiceCall", UInt, 0, nullptr, nullptr, false),
    QV_KEY("General.SuppressSaveOnExit", Bool, 0, nullptr, nullptr, false),
    QV_KEY("General.RetrieveIcons", Bool, 0, nullptr, nullptr, false),
    QV_KEY("General.TypeDictionaryMode", Text, 0, "Reconnect", nullptr, false),
    QV_KEY("General.InternalServiceCallTimeout", UInt, 5000, nullptr, nullptr, false),
    QV_KEY("General.PersistPasswords", Bool, 0, nullptr, nullptr, false),
    QV_KEY("General.ForceSendClientCertificate", Bool, 0, nullptr,
           QT_TRANSLATE_NOOP("QvelQuenvale",
                             "Send the client certificate in CreateSessionRequest on non-secure connections."),
           false),
    QV_KEY("General.ShowUTCTimestamps", Bool, 0, nullptr, nullptr, false),
    QV_KEY("General.MaxRecursiveChildNodes", UInt, 1000, nullptr,
           QT_TRANSLATE_NOOP("QvelQuenvale", "The maximum number of nodes to retrieve when dropping an object.\n"
                                             "Set to 0 for no limit."),
           false),
    QV_KEY("General.DisableError.CertificateTimeInvalid", Bool, 0, nullptr, nullptr, false),
    QV_KEY("General.DisableError.CertificateIssuerTimeInvalid", Bool, 0, nullptr, nullptr, false),
    QV_KEY("General.DisableError.CertificateRevocationUnknown", Bool, 0, nullptr, nullptr, false),
    QV_KEY("General.DisableError.CertificateIssuerRevocationUnknown", Bool, 0, nullptr, nullptr, false),
    QV_KEY("Trace.SDKTraceEnabled", Bool, 1, nullptr, nullptr, false),
    QV_KEY("Trace.SDKTraceLevel", Text, 0, "Warning", nullptr, false),
    QV_KEY("Trace.StackTraceEnabled", Bool, 1, nullptr, nullptr, false),
    QV_KEY("Trace.StackTraceLevel", Text, 0, "WARNING", nullptr, false),
    {"Trace.Filename", KeyType::Text, 0, nullptr,
     QT_TRANSLATE_NOOP("QvelQuenvale", "'<PID>' can be used as placeholder for the process ID"), false,
     Registration::TraceFilename},
    QV_KEY("Trace.MaxTraceEntries", Int, 100000, nullptr, nullptr, false),
    QV_KEY("Trace.NumBackupFiles", Int, 5, nullptr, nullptr, false),
};

#undef QV_KEY

// QvelConfiguration is a namespace and has no QObject::tr, so this function supplies the context
// that the marked texts use.
QString tr(const char* text)
{
    return QCoreApplication::translate("QvelQuenvale", text);
}

// QSettings may hand back a number or a bool as a string, as it does for INI files. Converting
// gives the model a real type, so "5" becomes the int 5. Text that is not a number becomes 0
// rather than the key's default.
QVariant typed(const QVariant& value, KeyType type)
{
    switch (type) {
    case KeyType::Bool: return value.toBool();
    case KeyType::Int: return value.toInt();
    case KeyType::UInt: return value.toUInt();
    case KeyType::Double: return value.toDouble();
    case KeyType::Text: break;
    }
    return value;
}

// Text keys must have a non-null text here. Trace.Filename and General.SecureChannelLifetime never
// reach this function, as their defaults come from elsewhere.
QVariant defaultOf(const KeyDefinition& d)
{
    switch (d.type) {
    case KeyType::Bool: return d.number != 0;
    case KeyType::Int: return static_cast<int>(d.number);
    case KeyType::UInt: return static_cast<uint>(d.number);
    case KeyType::Double: return d.number;
    case KeyType::Text: break;
    }
    return QString::fromLatin1(d.text);
}

// Reads the key with the default as fallback, converts the result and stores it again. A value
// that load() has already copied from the file therefore wins over the default but still gets its
// registered type.
void registerKey(QvelSettingsModel& model, const KeyDefinition& d, const QVariant& defaultValue)
{
    const QString key = QString::fromLatin1(d.key);
    model.setValue(key, typed(model.value(key, defaultValue), d.type));
}

void registerKey(QvelSettingsModel& model, const KeyDefinition& d)
{
    const QString key = QString::fromLatin1(d.key);
    switch (d.registration) {
    case Registration::Plain:
        registerKey(model, d, defaultOf(d));
        // Keys marked stackOnly are left out because load() gives them their common description
        // after all keys are registered.
        if (d.description && !d.stackOnly)
            model.setDescription(key, tr(d.description));
        return;
    case Registration::SessionTimeout:
        // The largest double stands for no practical upper limit; the lower bound has to agree
        // with the "Minimum: 30000" in the description.
        model.setRange(key, 30000, std::numeric_limits<double>::max());
        model.setDescription(key, tr(d.description));
        registerKey(model, d, defaultOf(d));
        return;
    case Registration::SecureChannelLifetime: {
        // Both limits are read from the model, so their two keys must stand before this one in the
        // table. The maximum also serves as the default, and the 0 in the table is not used: with
        // the default limits the range is 300000 to 3600000 and the lifetime starts at 3600000.
        const QVariant maximum = model.value(QStringLiteral("Stack.SecureConnection_MaxRevisedSecureChannelLifetime"));
        model.setRange(key, model.value(QStringLiteral("Stack.SecureConnection_MinRevisedSecureChannelLifetime")).toInt(),
                       maximum.toInt());
        model.setDescription(key, tr(d.description));
        registerKey(model, d, maximum);
        return;
    }
    case Registration::WatchdogTime:
        // Needs General.SessionTimeout to be registered already. Its default of 1200000 gives an
        // upper limit of 600000.
        model.setRange(key, 1000, model.value(QStringLiteral("General.SessionTimeout")).toDouble() * 0.5);
        model.setDescription(key, tr(d.description));
        registerKey(model, d, defaultOf(d));
        return;
    case Registration::TraceFilename:
        // The path depends on the user's data folder, so it cannot be a constant in the table.
        registerKey(model, d, QvelConfiguration::defaultTraceFile());
        model.setDescription(key, tr(d.description));
        return;
    }
}

// A key that the model lacks reads as 0, so the apply functions below count on load() having
// registered every key they name.
int intOf(QvelSettingsModel& model, const char* key)
{
    return model.value(QString::fromLatin1(key)).toInt();
}

bool boolOf(QvelSettingsModel& model, const char* key)
{
    return model.value(QString::fromLatin1(key)).toBool();
}

void applySerializerSettings(QvelSettingsModel& model, QvelPlatformSetup& platform)
{
    platform.setSerializerSettings(intOf(model, "Stack.Serializer_MaxAlloc"),
                                   intOf(model, "Stack.Serializer_MaxStringLength"),
                                   intOf(model, "Stack.Serializer_MaxByteStringLength"),
                                   intOf(model, "Stack.Serializer_MaxArrayLength"),
                                   intOf(model, "Stack.Serializer_MaxMessageSize"));
}

// The timeout is read with toUInt() because its default, 4294967295, does not fit into an int.
void applyThreadPoolSettings(QvelSettingsModel& model, QvelPlatformSetup& platform)
{
    platform.setThreadPoolSettings(boolOf(model, "Stack.ThreadPool_Enabled"),
                                   intOf(model, "Stack.ThreadPool_MinThreads"),
                                   intOf(model, "Stack.ThreadPool_MaxThreads"),
                                   intOf(model, "Stack.ThreadPool_MaxJobs"),
                                   boolOf(model, "Stack.ThreadPool_BlockOnAdd"),
                                   model.value(QStringLiteral("Stack.ThreadPool_Timeout")).toUInt());
}

void applyTcpSettings(QvelSettingsModel& model, QvelPlatformSetup& platform)
{
    platform.setTcpSettings(boolOf(model, "Stack.TcpListener_ClientThreadsEnabled"),
                            intOf(model, "Stack.TcpListener_DefaultChunkSize"),
                            intOf(model, "Stack.TcpConnection_DefaultChunkSize"),
                            intOf(model, "Stack.TcpTransport_MaxMessageLength"),
                            intOf(model, "Stack.TcpTransport_MaxChunkCount"));
}

void applySecureConnectionSettings(QvelSettingsModel& model, QvelPlatformSetup& platform)
{
    platform.setSecureConnectionSettings(intOf(model, "Stack.SecureConnection_MinRevisedSecureChannelLifetime"),
                                         intOf(model, "Stack.SecureConnection_MaxRevisedSecureChannelLifetime"));
}

// Top-level groups of the settings file. Changing one of these strings cuts the program off from
// the values that users have already stored.
const QString configurationGroup = QStringLiteral("Configuration");
const QString windowGroup = QStringLiteral("QvelQuenvale");
const QString discoveryGroup = QStringLiteral("DiscoveryWidget");

} // namespace

QString QvelConfiguration::defaultTraceFile()
{
    return QDir::toNativeSeparators(applicationDataPath() + tr("/tarrowind/quenvale/trace/trace.log"));
}

// The steps depend on their order: stored values go in first so that registration does not replace
// them with defaults, and the stack is configured only when every key has a value. Either output
// pointer may be null if the caller does not need that name.
void QvelConfiguration::load(QvelSettingsModel& model, QSettings& settings, QvelPlatformSetup& platform,
                             QString* lastProjectFile, QString* lastLogFile)
{
    settings.beginGroup(configurationGroup);
    // This is a copy of the key list, so the loop can rename keys in the file without disturbing
    // its own iteration.
    const QStringList stored = settings.allKeys();
    for (const QString& key : stored) {
        const QVariant value = settings.value(key);
        if (!key.contains(QLatin1String("Intervall"))) {
            model.setValue(key, value);
            continue;
        }
        // Older versions misspelt the update interval.
        const QString renamed = QString(key).replace(QLatin1String("Intervall"), QLatin1String("Interval"));
        // The value is written under the new name before the old key goes, and the model only ever
        // sees the new name. "AutomaticUpdate.UpdateIntervall" with 7 thus becomes
        // "AutomaticUpdate.UpdateInterval" with 7.
        settings.setValue(renamed, value);
        settings.remove(key);
        model.setValue(renamed, value);
    }
    // The update keys appear once the first-run question stored the user's answer.
    if (settings.contains(QStringLiteral("AutomaticUpdate.CheckForUpdates"))) {
        for (const KeyDefinition& d : updateKeys)
            registerKey(model, d);
    }
    for (const KeyDefinition& d : keys)
        registerKey(model, d);
    // Replaces the value "Manual" by "Off". This runs after registration, so a file without the
    // key has "Reconnect" by now and is not affected. Only the model changes here; the file
    // follows with the next save().
    const QString dictionaryMode = QStringLiteral("General.TypeDictionaryMode");
    if (model.value(dictionaryMode).toString() == QLatin1String("Manual"))
        model.setValue(dictionaryMode, QStringLiteral("Off"));
    settings.endGroup();

    // The previous group had to be closed first, since QSettings nests groups and would otherwise
    // look in "Configuration/QvelQuenvale".
    settings.beginGroup(windowGroup);
    if (lastProjectFile)
        *lastProjectFile = settings.value(QStringLiteral("LastProjectFile")).toString();
    if (lastLogFile)
        *lastLogFile = settings.value(QStringLiteral("LastLogFile")).toString();
    settings.endGroup();

    for (const KeyDefinition& d : keys) {
        if (d.stackOnly)
            model.setDescription(QString::fromLatin1(d.key), tr(stackOnlyDescription));
    }
    model.setDescription(QStringLiteral("General.PersistPasswords"), tr(persistPasswordsDescription));

    // The four groups are handed over first and reInit() follows once, so the stack starts with
    // the complete configuration.
    applySerializerSettings(model, platform);
    applyThreadPoolSettings(model, platform);
    applyTcpSettings(model, platform);
    applySecureConnectionSettings(model, platform);
    platform.reInit();

    QvelDiscoverySetting::setPersistPasswords(boolOf(model, "General.PersistPasswords"));
}

// Checks each group of keys separately, so an edit to one thread pool key resends all the thread
// pool values but not the TCP ones. An empty list changes nothing and returns false.
bool QvelConfiguration::applyChanges(const QStringList& changedKeys, QvelSettingsModel& model,
                                     QvelPlatformSetup& platform)
{
    const auto changed = [&changedKeys](const char* pattern) {
        // The pattern must match the whole key, not a part of it. "General\.SessionTimeout"
        // therefore matches that key alone, while "Stack\.Tcp.+" takes in both the TcpListener and
        // the TcpConnection and TcpTransport keys.
        const QRegularExpression whole(QRegularExpression::anchoredPattern(QLatin1String(pattern)));
        for (const QString& key : changedKeys) {
            if (whole.match(key).hasMatch())
                return true;
        }
        return false;
    };
    bool stack = false;
    if (changed("Stack\\.Serializer.+")) {
        applySerializerSettings(model, platform);
        stack = true;
    }
    if (changed("Stack\\.ThreadPool.+")) {
        applyThreadPoolSettings(model, platform);
        stack = true;
    }
    if (changed("Stack\\.Tcp.+")) {
        applyTcpSettings(model, platform);
        stack = true;
    }
    if (changed("Stack\\.SecureConnection.+")) {
        applySecureConnectionSettings(model, platform);
        const int minimum = intOf(model, "Stack.SecureConnection_MinRevisedSecureChannelLifetime");
        const int maximum = intOf(model, "Stack.SecureConnection_MaxRevisedSecureChannelLifetime");
        const QString lifetimeKey = QStringLiteral("General.SecureChannelLifetime");
        // The lifetime's limits are themselves settings, so the range that load() set is out of
        // date as soon as one of them changes.
        model.setRange(lifetimeKey, minimum, maximum);
        // A new range moves the stored lifetime into it at once, as its registered type.
        const int lifetime = intOf(model, "General.SecureChannelLifetime");
        // If the maximum drops from 3600000 to 1800000, a stored lifetime of 3600000 becomes
        // 1800000; if the minimum rises to 600000, one of 300000 becomes 600000. The cast keeps
        // the value a uint, the type registered for the key.
        if (lifetime < minimum)
            model.setValue(lifetimeKey, static_cast<uint>(minimum));
        else if (lifetime > maximum)
            model.setValue(lifetimeKey, static_cast<uint>(maximum));
        stack = true;
    }
    // Keeps the upper limit at half the session timeout, as at registration: a new timeout of
    // 600000 gives 300000. The stack has no part in this, so the result stays false.
    if (changed("General\\.SessionTimeout"))
        model.setRange(QStringLiteral("General.WatchdogTime"), 1000,
                       model.value(QStringLiteral("General.SessionTimeout")).toDouble() * 0.5);
    // Waits until all changed groups are handed over, so several changes cost one
    // re-initialisation.
    if (stack)
        platform.reInit();
    if (changedKeys.contains(QStringLiteral("General.PersistPasswords")))
        QvelDiscoverySetting::setPersistPasswords(boolOf(model, "General.PersistPasswords"));
    return stack;
}

// Goes by the model's rows, not by the key tables, so stored keys that the tables do not know are
// written back too.
void QvelConfiguration::save(const QvelSettingsModel& model, QSettings& settings, const QString& lastProjectFile,
                             const QString& lastLogFile)
{
    settings.beginGroup(configurationGroup);
    // Column 0 holds the key and column 1 its value.
    for (int row = 0; row < model.rowCount(); ++row)
        settings.setValue(model.data(model.index(row, 0)).toString(), model.data(model.index(row, 1)));
    settings.endGroup();
    settings.beginGroup(windowGroup);
    settings.setValue(QStringLiteral("LastProjectFile"), lastProjectFile);
    settings.setValue(QStringLiteral("LastLogFile"), lastLogFile);
    settings.endGroup();
    // Writes the file now instead of leaving it to QSettings to do so later.
    settings.sync();
}

// Two objects are needed because each QSettings has its own current group: the writer stays in
// "DiscoveryWidget" while the reader moves through the old groups. The reader must be at the top
// level on entry. Old entries are removed once copied.
void QvelConfiguration::migrateDiscoverySettings(QSettings& reader, QSettings& writer)
{
    // The new group doubles as the mark that the move is done. QSettings keeps no empty groups, so
    // a file with nothing to move passes this check each time and comes out unchanged.
    if (reader.childGroups().contains(discoveryGroup))
        return;
    writer.beginGroup(discoveryGroup);

    reader.beginGroup(QStringLiteral("ServerProperties"));
    for (const QString& key : {QStringLiteral("LocalDiscoveryUrl"), QStringLiteral("LastUsedNode")}) {
        if (reader.contains(key)) {
            writer.setValue(key, reader.value(key));
            reader.remove(key);
        }
    }
    reader.endGroup();

    // Read only after the reader has left "ServerProperties", since childGroups() lists the groups
    // below the current one.
    const QStringList groups = reader.childGroups();
    if (groups.contains(QStringLiteral("DiscoveryModel"))) {
        reader.beginGroup(QStringLiteral("DiscoveryModel"));
        // The list is taken before anything is removed, so the indices stay valid during the loop.
        // The old key names are dropped and only the values live on, as "DiscoveryServer0",
        // "DiscoveryServer1" and so on.
        const QStringList urls = reader.childKeys();
        writer.setValue(QStringLiteral("NoOfDiscoveryServers"), urls.size());
        for (int i = 0; i < urls.size(); ++i) {
            writer.setValue(QStringLiteral("DiscoveryServer%1").arg(i), reader.value(urls[i]));
            reader.remove(urls[i]);
        }
        reader.endGroup();
    }

    if (groups.contains(QStringLiteral("QvelServerSettings"))) {
        reader.beginGroup(QStringLiteral("QvelServerSettings"));
        const QStringList servers = reader.childGroups();
        writer.setValue(QStringLiteral("NoOfRecentServers"), servers.size());
        for (int i = 0; i < servers.size(); ++i) {
            // The prefix ends in a dot, not a slash, so the entries are plain keys such as
            // "RecentServer0.ServerUrl" directly in the new group and not subgroups.
            const QString prefix = QStringLiteral("RecentServer%1.").arg(i);
            reader.beginGroup(servers[i]);
            // Reads relative to the reader's current group, so it may only be called while the
            // reader stands in the server's own group.
            const auto copy = [&](const QString& key) { writer.setValue(prefix + key, reader.value(key)); };
            // The old layout used the display name as the group's name, so it is taken from there
            // and not from a key.
            writer.setValue(prefix + QStringLiteral("DisplayName"), servers[i]);
            for (const char* key : {"ServerUrl", "SecurityPolicy", "MessageSecurityMode", "UserTokenType"})
                copy(QString::fromLatin1(key));
            reader.beginGroup(QStringLiteral("SupportedUserTokenTypes"));
            const QStringList tokens = reader.childKeys();
            // The count is stored next to the numbered token entries, as with the servers, so that
            // the list can be read back by index.
            writer.setValue(prefix + QStringLiteral("NoOfUserIdentityTokens"), tokens.size());
            for (int j = 0; j < tokens.size(); ++j)
                writer.setValue(prefix + tr("UserIdentityToken%1.TokenType").arg(j), reader.value(tokens[j]));
            reader.endGroup();
            // These two belong to the server itself, so the token subgroup has to be closed before
            // they are copied.
            copy(QStringLiteral("UserName"));
            copy(QStringLiteral("SessionName"));
            reader.endGroup();
            // Called from the parent group, where the name stands for the server's whole group, so
            // this removes all its keys and the token subgroup at once.
            reader.remove(servers[i]);
        }
        reader.endGroup();
    }
    writer.endGroup();
    reader.sync();
    writer.sync();
}
