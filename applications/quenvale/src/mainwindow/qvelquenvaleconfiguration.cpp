// The main window's configuration: the keys in the per-user settings file and the
// trace settings they drive.
#include "qvelquenvale.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QSettings>
#include <clientsdk/libt.h>
#include <uastack/opcua_trace.h>

#include "qvelconfiguration.h"
#include "qvelconfigurationdialog.h"
#include "qvelquenvale_p.h"
#include "qvelprojectmodel.h"
#include "qvelprompt.h"
#include "qvelsettingsmodel.h"

namespace {
// Whether this program opened the SDK trace file: later changes use changeTrace.
bool traceInitialised = false;

// One row of a lookup table that pairs the text stored in a setting with the number handed to the
// trace or log call. levelOf searches these tables.
struct LevelName
{
    const char* name;
    int level;
};

const LevelName sdkTraceLevels[] = {
    {"Errors", 1}, {"Warning", 2}, {"Info", 3}, {"InterfaceCall", 4}, {"CtorDtor", 5}, {"ProgramFlow", 6}, {"Data", 7},
};

// Each named row keeps the bits of the row before and adds one: ERROR 0x20, WARNING 0x30, SYSTEM
// 0x38. ALL is -1, which becomes 0xFFFFFFFF, every bit set, when applyTraceSettings casts it to
// the unsigned type.
const LevelName stackTraceLevels[] = {
    {"ERROR", 0x20}, {"WARNING", 0x30}, {"SYSTEM", 0x38}, {"INFO", 0x3C},
    {"DEBUG", 0x3E}, {"CONTENT", 0x3F}, {"ALL", -1},
};

const LevelName logLevels[] = {
    {"ERROR", QvelLogLevel::Error}, {"WARNING", QvelLogLevel::Warning}, {"INFO", QvelLogLevel::Info},
    {"FUNCTION", QvelLogLevel::Function}, {"DATA", QvelLogLevel::Data}, {"PARANOID", QvelLogLevel::Paranoid},
    {"ALL", QvelLogLevel::All},
};

UaString productVersion()
{
    return UaString("V1.0.0 1");
}

// N is deduced from the array, so a table can grow without an end marker or a separate count. Case
// is ignored: "warning" finds "WARNING". On a miss the result is false and *level keeps its old
// value, so the caller has to supply the default.
template <size_t N>
bool levelOf(const LevelName (&table)[N], const QString& name, int* level)
{
    for (const LevelName& entry : table) {
        if (name.compare(QLatin1String(entry.name), Qt::CaseInsensitive) == 0) {
            *level = entry.level;
            return true;
        }
    }
    return false;
}
} // namespace

void QvelQuenvale::migrateDiscoverySettings()
{
    QSettings reader;
    QSettings writer;
    QvelConfiguration::migrateDiscoverySettings(reader, writer);
}

// Fills the settings model, the platform setup and the two remembered file paths in one pass.
// saveConfiguration writes back the model and the paths, but is not given the platform setup.
void QvelQuenvale::loadConfiguration()
{
    QSettings settings;
    QvelConfiguration::load(*d->settingsModel, settings, *d->platformSetup, &d->lastProjectFile, &d->lastLogFile);
}

void QvelQuenvale::saveConfiguration()
{
    QSettings settings;
    QvelConfiguration::save(*d->settingsModel, settings, d->lastProjectFile, d->lastLogFile);
}

// Brings the trace library in line with the current settings. It can run repeatedly:
// traceInitialised decides whether the trace file is opened anew or only changed. SDK and stack
// trace share one file, so that file is needed as soon as either is enabled.
void QvelQuenvale::applyTraceSettings()
{
    const QString traceSource = tr("TraceSettings");
    const bool sdk = setting(QStringLiteral("Trace.SDKTraceEnabled")).toBool();
    const bool stack = setting(QStringLiteral("Trace.StackTraceEnabled")).toBool();
    if (sdk || stack) {
        UaClientSdk::LibT::setTraceActive(true);
        const uint maxEntries = setting(QStringLiteral("Trace.MaxTraceEntries")).toUInt();
        const uint backups = setting(QStringLiteral("Trace.NumBackupFiles")).toUInt();
        // The process id replaces the placeholder, so two running instances can write to different
        // files: "trace_<PID>.log" becomes "trace_4711.log" in process 4711. A name without the
        // placeholder is used as it is.
        const UaString fileName(setting(QStringLiteral("Trace.Filename"))
                                    .toString()
                                    .replace(QLatin1String("<PID>"),
                                             QString::number(QCoreApplication::applicationPid()))
                                    .toUtf8()
                                    .constData());
        // Both branches below open the file through this, with the same size, backup count and
        // name; only the level differs. A result of 0 means success.
        const auto open = [&](int level) {
            if (traceInitialised)
                return UaTrace::changeTrace(level, maxEntries, backups, fileName);
            // Closing the trace forgets the version; a file opened anew names it again.
            UaTrace::setProductVersion(productVersion());
            return UaTrace::initTrace(level, maxEntries, backups, fileName,
                                      UaString(tr("Quenvale").toUtf8().constData()));
        };
        const QString openFailed =
            tr("Could not init trace. Please recheck trace settings under Settings->Configure Quenvale...");
        if (sdk) {
            // An earlier run may have left the stack trace on, so it is switched off here when
            // only the SDK trace is wanted.
            if (!stack)
                UaClientSdk::LibT::setStackTraceActive(false);
            const QString name = setting(QStringLiteral("Trace.SDKTraceLevel")).toString();
            int level = 0;
            // An unknown level name does not stop tracing: it is logged and the Info level is
            // used.
            if (!levelOf(sdkTraceLevels, name, &level)) {
                addLog(QvelLogLevel::Error, tr("Invalid Trace.SDKTraceLevel value '%1'; defaulting to 'Info'").arg(name), -1,
                       traceSource);
                level = UaTrace::Info;
            }
            // A failed change clears the flag as well, so the next run tries a full initTrace
            // instead of changeTrace.
            traceInitialised = open(level) == 0;
            if (!traceInitialised)
                addLog(QvelLogLevel::Error, openFailed, -1, traceSource);
        }
        if (stack) {
            // With the SDK trace enabled, the block above has already tried to open the file.
            // Otherwise it is opened here at the Errors level, which keeps the SDK's own output
            // low.
            if (!sdk) {
                // The SDK trace file still carries the stack's lines.
                if (open(UaTrace::Errors) == 0)
                    traceInitialised = true;
                else
                    addLog(QvelLogLevel::Error, openFailed, -1, traceSource);
            }
            const QString name = setting(QStringLiteral("Trace.StackTraceLevel")).toString();
            int level = 0;
            if (!levelOf(stackTraceLevels, name, &level)) {
                addLog(QvelLogLevel::Error, tr("Invalid Trace.StackTraceLevel value '%1'; defaulting to 'INFO'").arg(name), -1,
                       traceSource);
                level = 0x3C;
            }
            UaClientSdk::LibT::setStackTraceActive(true);
            OpcUa_Trace_ChangeTraceLevel(static_cast<OpcUa_UInt32>(level));
        }
    } else {
        UaClientSdk::LibT::setStackTraceActive(false);
        UaClientSdk::LibT::setTraceActive(false);
        closeTrace();
    }
    // The application log's level does not depend on the two trace switches, so it is set in both
    // cases.
    applyLogLevel();
}

void QvelQuenvale::applyLogLevel()
{
    const QString name = setting(QStringLiteral("General.LogLevel")).toString();
    int minimum = 0;
    if (!levelOf(logLevels, name, &minimum)) {
        addLog(QvelLogLevel::Error, tr("Invalid General.LogLevel value '%1'; defaulting to 'ALL'").arg(name), -1,
               tr("TraceSettings"));
        minimum = 0;
    }
    d->services.setMinimumLogLevel(minimum);
}

// Shows the settings dialog and, once accepted, applies what changed and then writes the file. A
// dialog that is not accepted returns before anything is applied or saved.
void QvelQuenvale::sltSettingsConfigure()
{
    // Stack settings can be edited only while the project holds no server.
    d->settingsModel->setStackSettingsEditable(d->projectModel->serversNode()->children().isEmpty());
    QvelConfigurationDlg dialog(d->settingsModel, this);
    if (QvelPrompt::exec(dialog) != QDialog::Accepted)
        return;
    const QStringList changed = dialog.changedValues().keys();
    // Matches a whole key with at least one character after the dot: "Trace.Filename" fits,
    // "General.LogLevel" does not.
    const QRegularExpression trace(QRegularExpression::anchoredPattern(QStringLiteral("Trace\\..+")));
    // applyTraceSettings ends with applyLogLevel, so the log level needs its own call only when no
    // trace key changed.
    if (!changed.filter(trace).isEmpty())
        applyTraceSettings();
    else if (changed.contains(QStringLiteral("General.LogLevel")))
        // The log's level holds from now on, not only from the next start.
        applyLogLevel();
    QvelConfiguration::applyChanges(changed, *d->settingsModel, *d->platformSetup);
    if (changed.contains(QStringLiteral("General.RetrieveIcons"))) {
        const bool retrieveIcons = setting(QStringLiteral("General.RetrieveIcons")).toBool();
        // Server nodes hold their own copy of this flag, so the new value is handed to those
        // already in the project.
        for (QvelProjectNode* node : d->projectModel->serversNode()->children()) {
            if (QvelProjectNodeServer* server = qobject_cast<QvelProjectNodeServer*>(node))
                server->retrieveIcons = retrieveIcons;
        }
    }
    if (changed.contains(QStringLiteral("General.CallTimeout"))) {
        // Type caches read on workers, so they get the value rather than the settings.
        const uint callTimeout = setting(QStringLiteral("General.CallTimeout")).toUInt();
        for (QvelProjectNode* node : d->projectModel->serversNode()->children()) {
            if (QvelProjectNodeServer* server = qobject_cast<QvelProjectNodeServer*>(node))
                server->typeCache()->setCallTimeout(callTimeout);
        }
    }
    // The file gets the applied values, not edits still pending in the table.
    d->settingsModel->discardChanges();
    saveConfiguration();
}

// Also called by applyTraceSettings when both traces are switched off.
void QvelQuenvale::closeTrace()
{
    UaTrace::closeTrace();
    // A trace closed here is opened anew by the next application of the settings.
    traceInitialised = false;
}

void QvelQuenvale::traceOutput(OpcUa_Int32 level, const char* text, OpcUa_Int32 reserved)
{
    d->traceHook.traceOutput(level, text, reserved);
}
