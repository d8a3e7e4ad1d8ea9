/*
 * Shows the given type string as centred text and saves or restores no settings of its own.
 */
#include "qvelplaceholderdocument.h"

QvelPlaceholderDocument::QvelPlaceholderDocument(const QString& type, QWidget* parent)
    : QLabel(type, parent)
{
    setObjectName(type);
    setAlignment(Qt::AlignCenter);
}

void QvelPlaceholderDocument::saveSettings(QSettings*) {}

void QvelPlaceholderDocument::restoreSettings(QSettings*, const ServerIdMap&) {}
