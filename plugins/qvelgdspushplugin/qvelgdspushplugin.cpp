#include "qvelgdspushplugin.h"

#include "qvelplaceholderdocument.h"

QStringList QvelGDSPushPlugin::documentTypes() const
{
    return QStringList() << tr("GDS Push View");
}

QWidget* QvelGDSPushPlugin::createDocument(const QString& type)
{
    return type == tr("GDS Push View") ? new QvelPlaceholderDocument(type) : nullptr;
}

QString QvelGDSPushPlugin::documentDescription(const QString& type) const
{
    return type == tr("GDS Push View") ? tr("GDS Push View") : QString();
}

