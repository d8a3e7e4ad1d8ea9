#include "qveleventplugin.h"

#include "qvelplaceholderdocument.h"

QStringList QvelEventPlugin::documentTypes() const
{
    return QStringList() << tr("Event View");
}

QWidget* QvelEventPlugin::createDocument(const QString& type)
{
    return type == tr("Event View") ? new QvelPlaceholderDocument(type) : nullptr;
}

QString QvelEventPlugin::documentDescription(const QString& type) const
{
    return type == tr("Event View") ? tr("Event View") : QString();
}

