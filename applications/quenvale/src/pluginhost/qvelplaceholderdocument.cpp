/*
 * A label showing its document type's name that meets the document interface with empty save and
 * restore steps, plus the factory method that creates it.
 */
#include "qvelplaceholderdocument.h"

#include "qvelstandinplugin.h"

QvelPlaceholderDocument::QvelPlaceholderDocument(const QString& type, QWidget* parent)
    : QLabel(type, parent)
{
    setObjectName(type);
    setAlignment(Qt::AlignCenter);
}

void QvelPlaceholderDocument::saveSettings(QSettings*) {}

void QvelPlaceholderDocument::restoreSettings(QSettings*, const ServerIdMap&) {}

QWidget* QvelStandInDocuments::createDocument(const QString& type)
{
    // The new widget has no parent, so the caller must take it over.
    return type == m_type ? new QvelPlaceholderDocument(type) : nullptr;
}
