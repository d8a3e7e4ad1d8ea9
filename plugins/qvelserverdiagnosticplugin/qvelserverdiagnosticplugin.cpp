#include "qvelserverdiagnosticplugin.h"

#include "qvelplaceholderdocument.h"

QStringList QvelServerDiagnosticPlugin::documentTypes() const
{
    return QStringList() << tr("Server Diagnostics View");
}

QWidget* QvelServerDiagnosticPlugin::createDocument(const QString& type)
{
    return type == tr("Server Diagnostics View") ? new QvelPlaceholderDocument(type) : nullptr;
}

QString QvelServerDiagnosticPlugin::documentDescription(const QString& type) const
{
    return type == tr("Server Diagnostics View") ? tr("Server Diagnostics View") : QString();
}

