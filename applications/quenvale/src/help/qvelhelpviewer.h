#pragma once

#include <QTextBrowser>

class QHelpEngine;
class QNetworkAccessManager;

// Shows the manual's pages; every page, picture and style sheet is fetched through
// the help network access manager, so a page the collection lacks shows the
// page-not-found text.
class QvelHelpViewer : public QTextBrowser
{
    Q_OBJECT
public:
    // The engine is not owned and must outlive the viewer.
    QvelHelpViewer(QHelpEngine* helpEngine, QWidget* parent);

    QVariant loadResource(int type, const QUrl& name) override;
    QHelpEngine* helpEngine() const { return m_helpEngine; }
    QNetworkAccessManager* networkAccessManager() const { return m_manager; }

private:
    QHelpEngine* m_helpEngine;
    QNetworkAccessManager* m_manager;
};
