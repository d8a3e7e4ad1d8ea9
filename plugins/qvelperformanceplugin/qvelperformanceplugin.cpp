#include "qvelperformanceplugin.h"

#include "qvelplaceholderdocument.h"

QStringList QvelPerformancePlugin::documentTypes() const
{
    return QStringList() << tr("Performance View");
}

QWidget* QvelPerformancePlugin::createDocument(const QString& type)
{
    return type == tr("Performance View") ? new QvelPlaceholderDocument(type) : nullptr;
}

QString QvelPerformancePlugin::documentDescription(const QString& type) const
{
    return type == tr("Performance View") ? tr("Performance View") : QString();
}

