#include "qvelhistoryplugin.h"

#include "qvelplaceholderdocument.h"

QStringList QvelHistoryPlugin::documentTypes() const
{
    return QStringList() << tr("History Trend View");
}

QWidget* QvelHistoryPlugin::createDocument(const QString& type)
{
    return type == tr("History Trend View") ? new QvelPlaceholderDocument(type) : nullptr;
}

QString QvelHistoryPlugin::documentDescription(const QString& type) const
{
    return type == tr("History Trend View") ? tr("History Trend View") : QString();
}

