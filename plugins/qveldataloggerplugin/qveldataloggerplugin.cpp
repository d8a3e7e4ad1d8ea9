/*
 * Creates the logger documents, remembers which directory each one logs into, and passes server
 * events on to those still open. initialize has to run before createDocument, because each new
 * document is handed the application interface stored there. The document list holds guarded
 * pointers, so an entry turns null when its widget is destroyed and stays in the list until the
 * next server event removes it. Log messages take a separate way in, through the static instance
 * pointer.
 */
#include "qveldataloggerplugin.h"

#include <quenvale/qvelguardedlist.h>

#include "qveldataloggerdocument.h"

QvelDataLoggerPlugin* QvelDataLoggerPlugin::instance = nullptr;

namespace {

// The document type's id: the registry and project files pass it untranslated.
const char kDocumentType[] = "Data Logger View";

// Accepts the untranslated id as well as its translation, so a caller may pass the name in either
// form.
bool isType(const QString& type)
{
    return type == QLatin1String(kDocumentType) || type == QvelDataLoggerPlugin::tr(kDocumentType);
}

} // namespace

QvelDataLoggerPlugin::~QvelDataLoggerPlugin()
{
    // Cleared only if it still points here: a plugin initialized later has put itself in this
    // place and must stay reachable.
    if (instance == this)
        instance = nullptr;
}

void QvelDataLoggerPlugin::initialize(QvelApplicationInterface* app)
{
    instance = this;
    m_pAppInterface = app;
    if (!app)
        return;
    const QString maxNodes = QStringLiteral("DataLoggerPlugin.MaxNodes");
    // Reads the setting with its default and stores the result back, so the key exists afterwards
    // even on a first start. A stored value that does not convert to a number becomes 0.
    app->setSetting(maxNodes, app->setting(maxNodes, 10u).toUInt());
    const QString separator = QStringLiteral("DataLoggerPlugin.Separator");
    app->setSetting(separator, app->setting(separator, QStringLiteral(",")).toString());
}

QStringList QvelDataLoggerPlugin::documentTypes() const
{
    return QStringList(QLatin1String(kDocumentType));
}

QWidget* QvelDataLoggerPlugin::createDocument(const QString& type)
{
    if (!isType(type))
        return nullptr;
    auto* document = new QvelDataLoggerDocument(m_pAppInterface, this, nullptr);
    m_documents.append(QPointer<QvelDataLoggerDocument>(document));
    // The placeholder keeps both lists the same length until setDocumentDirectory supplies the
    // real directory.
    m_directories.append(QDir(QString()));
    return document;
}

QString QvelDataLoggerPlugin::documentDescription(const QString& type) const
{
    if (!isType(type))
        return QString();
    return tr("This document type is a simple data logger that subscribes for value changes of a given Node and logs "
              "the information into a comma separated file.");
}

bool QvelDataLoggerPlugin::isDirectoryUsedByOther(const QvelDataLoggerDocument* document, const QDir& directory) const
{
    // The first live document registered for the directory is its user.
    for (int i = 0; i < m_documents.size(); ++i) {
        // Null entries are skipped here because closed documents are dropped only in
        // forEachDocument. With A registered before B for one directory, A gets false and B gets
        // true.
        const QvelDataLoggerDocument* owner = m_documents.at(i).data();
        if (owner && m_directories.at(i) == directory)
            return owner != document;
    }
    return false;
}

void QvelDataLoggerPlugin::setDocumentDirectory(const QvelDataLoggerDocument* document, const QDir& directory)
{
    // A document that is not in the list changes nothing.
    for (int i = 0; i < m_documents.size(); ++i) {
        if (m_documents.at(i).data() == document) {
            m_directories[i] = directory;
            return;
        }
    }
}

template <class Call>
void QvelDataLoggerPlugin::forEachDocument(Call call)
{
    // Closed documents leave both lists together; the walk goes over a copy, so a
    // document closed by a call cannot put them out of step.
    for (int i = 0; i < m_documents.size();) {
        // The index stays put after a removal, since the next entry has moved into this position.
        if (m_documents.at(i).isNull()) {
            m_documents.removeAt(i);
            m_directories.removeAt(i);
        } else {
            ++i;
        }
    }
    QList<QPointer<QvelDataLoggerDocument>> documents = m_documents;
    qvelForEachLive(documents, call);
}

void QvelDataLoggerPlugin::serverStatusChanged(ProjectServerId serverId, QvelConnectionStatus status,
                                               const NamespaceMap& namespaceMap)
{
    forEachDocument([&](QvelDataLoggerDocument* document) {
        document->serverStatusChanged(serverId, status, namespaceMap);
    });
}

void QvelDataLoggerPlugin::serverRemoved(ProjectServerId serverId)
{
    forEachDocument([&](QvelDataLoggerDocument* document) { document->serverRemoved(serverId); });
}

void QvelDataLoggerPlugin::logToApplication(int level, const QString& message, int serverId, const QString& source)
{
    QvelDataLoggerPlugin* plugin = instance;
    // Without an initialized plugin or an application interface the message is dropped.
    if (plugin && plugin->m_pAppInterface)
        plugin->m_pAppInterface->addLog(level, message, serverId, source);
}
