/*
 * Offers one document type to the host application, builds its image widgets on request and passes
 * server events on to them. The host hands over its interface in initialize, which also makes this
 * object reachable through the static instance; appInterface and log go through that pointer and
 * do nothing useful without it. createDocument records the widgets it makes in a list, and both
 * server events walk that list.
 */
#include "qvelimageviewerplugin.h"

#include <quenvale/qvelguardedlist.h>

#include "qvelimage.h"

QvelImageViewerPlugin* QvelImageViewerPlugin::instance = nullptr;

namespace {

// The document type's id; its translation is only shown.
const char kDocumentType[] = "Image Viewer";

} // namespace

// Views may outlive the plug-in at the program's end: they find no instance then.
QvelImageViewerPlugin::~QvelImageViewerPlugin()
{
    // Only the object that is registered clears the pointer, so one that replaced it stays
    // reachable.
    if (instance == this)
        instance = nullptr;
}

void QvelImageViewerPlugin::initialize(QvelApplicationInterface* app)
{
    instance = this;
    m_pAppInterface = app;
    // Written back so that a key edited into text holds a double again.
    for (const char* key : {"ImageViewerPlugin.PublishingInterval", "ImageViewerPlugin.SamplingInterval"}) {
        const QString name = QLatin1String(key);
        // Text "250" becomes the double 250.0, and text that is no number becomes 0.0.
        const double value = m_pAppInterface->setting(name, 0.0).toDouble();
        m_pAppInterface->setSetting(name, value);
    }
}

QvelApplicationInterface* QvelImageViewerPlugin::appInterface()
{
    return instance ? instance->m_pAppInterface : nullptr;
}

void QvelImageViewerPlugin::log(int level, const QString& text, int serverId, const QString& source)
{
    if (QvelApplicationInterface* app = appInterface())
        app->addLog(level, text, serverId, source);
}

QStringList QvelImageViewerPlugin::documentTypes() const
{
    return QStringList(QLatin1String(kDocumentType));
}

QWidget* QvelImageViewerPlugin::createDocument(const QString& type)
{
    // Compared with the untranslated id, so the choice of type does not depend on the language.
    if (type != QLatin1String(kDocumentType))
        return nullptr;
    QvelImage* document = new QvelImage(tr("Drop an image variable on me."));
    // The list does not own the widget: the guarded pointer turns null when the document is
    // deleted elsewhere.
    m_documents.append(QPointer<QvelImage>(document));
    return document;
}

QString QvelImageViewerPlugin::documentDescription(const QString& type) const
{
    if (type != QLatin1String(kDocumentType))
        return QString();
    return tr("This simple document type can display images contained in OPC UA variables and currently supports "
              "the image types as defined by the OPC UA type system. It subscribes for the image, hence it can also "
              "be used for 'streaming' if a server provides a frequently changing image (video).");
}

void QvelImageViewerPlugin::serverStatusChanged(ProjectServerId serverId, QvelConnectionStatus status,
                                                const NamespaceMap& namespaceMap)
{
    qvelForEachLive(m_documents,
                    [&](QvelImage* document) { document->serverStatusChanged(serverId, status, namespaceMap); });
}

void QvelImageViewerPlugin::serverRemoved(ProjectServerId serverId)
{
    qvelForEachLive(m_documents, [&](QvelImage* document) { document->serverRemoved(serverId); });
}
