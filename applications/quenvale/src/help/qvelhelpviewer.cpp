/*
 * Feeds QTextBrowser from the help collection by overriding its resource loading; HTML, style
 * sheets and Markdown are passed on as text, other kinds as raw bytes.
 */
#include "qvelhelpviewer.h"

#include <QHelpEngine>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QScopedPointer>
#include <QTextDocument>

#include "qvelhelpnetwork.h"

QvelHelpViewer::QvelHelpViewer(QHelpEngine* helpEngine, QWidget* parent)
    : QTextBrowser(parent)
    , m_helpEngine(helpEngine)
    , m_manager(new HelpNetworkAccessManager(helpEngine, this))
{
    setObjectName(QStringLiteral("QvelHelpViewer"));
}

QVariant QvelHelpViewer::loadResource(int type, const QUrl& name)
{
    // Pictures and style sheets are named relative to the page that uses them.
    const QUrl url = name.isRelative() ? source().resolved(name) : name;
    // The reply holds its whole body already, so readAll() needs no waiting; the scoped pointer
    // deletes it on return.
    QScopedPointer<QNetworkReply> reply(m_manager->get(QNetworkRequest(url)));
    const QByteArray data = reply->readAll();
    if (type == QTextDocument::HtmlResource || type == QTextDocument::StyleSheetResource
        || type == QTextDocument::MarkdownResource)
        return QString::fromUtf8(data);
    return data;
}
