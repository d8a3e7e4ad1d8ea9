#pragma once

#include <QLabel>
#include <quenvale/qvelplugininterface.h>

// The document a stand-in plug-in opens: its type's name and nothing to store.
class QvelPlaceholderDocument : public QLabel, public QvelDocumentWidgetInterface
{
    Q_OBJECT
    Q_INTERFACES(QvelDocumentWidgetInterface)
public:
    explicit QvelPlaceholderDocument(const QString& type, QWidget* parent = nullptr);
    void saveSettings(QSettings* settings) override;
    void restoreSettings(QSettings* settings, const ServerIdMap& serverIdMap) override;
};
