#include "qveldataloggerplugin.h"

#include "qvelplaceholderdocument.h"

QStringList QvelDataLoggerPlugin::documentTypes() const
{
    return QStringList() << tr("Data Logger View");
}

QWidget* QvelDataLoggerPlugin::createDocument(const QString& type)
{
    return type == tr("Data Logger View") ? new QvelPlaceholderDocument(type) : nullptr;
}

QString QvelDataLoggerPlugin::documentDescription(const QString& type) const
{
    return type == tr("Data Logger View") ? tr("Data Logger View") : QString();
}

