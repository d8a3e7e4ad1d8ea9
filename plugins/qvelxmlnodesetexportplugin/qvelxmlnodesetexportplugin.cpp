#include "qvelxmlnodesetexportplugin.h"

#include "qvelplaceholderdocument.h"

QStringList QvelXmlNodesetExportPlugin::documentTypes() const
{
    return QStringList() << tr("XML Nodeset Export View");
}

QWidget* QvelXmlNodesetExportPlugin::createDocument(const QString& type)
{
    return type == tr("XML Nodeset Export View") ? new QvelPlaceholderDocument(type) : nullptr;
}

QString QvelXmlNodesetExportPlugin::documentDescription(const QString& type) const
{
    return type == tr("XML Nodeset Export View") ? tr("XML Nodeset Export View") : QString();
}

