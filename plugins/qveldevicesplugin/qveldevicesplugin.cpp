#include "qveldevicesplugin.h"

#include "qvelplaceholderdocument.h"

QStringList QvelDevicesPlugin::documentTypes() const
{
    return QStringList() << tr("Devices View");
}

QWidget* QvelDevicesPlugin::createDocument(const QString& type)
{
    return type == tr("Devices View") ? new QvelPlaceholderDocument(type) : nullptr;
}

QString QvelDevicesPlugin::documentDescription(const QString& type) const
{
    return type == tr("Devices View") ? tr("Devices View") : QString();
}

