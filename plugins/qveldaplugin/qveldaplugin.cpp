#include "qveldaplugin.h"

#include "qvelplaceholderdocument.h"

QStringList QvelDaPlugin::documentTypes() const
{
    return QStringList() << tr("Data Access View");
}

QWidget* QvelDaPlugin::createDocument(const QString& type)
{
    return type == tr("Data Access View") ? new QvelPlaceholderDocument(type) : nullptr;
}

QString QvelDaPlugin::documentDescription(const QString& type) const
{
    return type == tr("Data Access View") ? tr("Data Access View") : QString();
}

