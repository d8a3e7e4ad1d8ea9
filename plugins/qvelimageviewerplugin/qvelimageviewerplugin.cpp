#include "qvelimageviewerplugin.h"

#include "qvelplaceholderdocument.h"

QStringList QvelImageViewerPlugin::documentTypes() const
{
    return QStringList() << tr("Image Viewer");
}

QWidget* QvelImageViewerPlugin::createDocument(const QString& type)
{
    return type == tr("Image Viewer") ? new QvelPlaceholderDocument(type) : nullptr;
}

QString QvelImageViewerPlugin::documentDescription(const QString& type) const
{
    return type == tr("Image Viewer") ? tr("Image Viewer") : QString();
}

