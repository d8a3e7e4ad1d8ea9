/*
 * Serves help pages from a QHelpEngineCore through Qt's network interface. createRequest() looks
 * the address up, picks a MIME type from its path and wraps the bytes in a HelpNetworkReply. The
 * reply hands them out through readData(), shrinking its store as it goes, and sends its signals
 * from the event loop.
 */
#include "qvelhelpnetwork.h"

#include <QCoreApplication>
#include <QHelpEngineCore>
#include <QTimer>
#include <cstring>

namespace {
struct MimeRow
{
    const char* extension;
    const char* mimeType;
};

// Searched in this order; the first exact match wins.
const MimeRow mimeTable[] = {
    {".bmp", "image/bmp"},
    {".css", "text/css"},
    {".gif", "image/gif"},
    {".html", "text/html"},
    {".htm", "text/html"},
    {".ico", "image/x-icon"},
    {".jpeg", "image/jpeg"},
    {".jpg", "image/jpeg"},
    {".js", "application/x-javascript"},
    {".mng", "video/x-mng"},
    {".pbm", "image/x-portable-bitmap"},
    {".pgm", "image/x-portable-graymap"},
    {".pdf", "application/pdf"},
    {".png", "image/png"},
    {".ppm", "image/x-portable-pixmap"},
    {".rss", "application/rss+xml"},
    {".svg", "image/svg+xml"},
    {".svgz", "image/svg+xml"},
    {".text", "text/plain"},
    {".tif", "image/tiff"},
    {".tiff", "image/tiff"},
    {".txt", "text/plain"},
    {".xbm", "image/x-xbitmap"},
    {".xml", "text/xml"},
    {".xpm", "image/x-xpm"},
    {".xsl", "text/xsl"},
    {".xhtml", "application/xhtml+xml"},
    {".wml", "text/vnd.wap.wml"},
    {".wmlc", "application/vnd.wap.wmlc"},
    {"about:blank", ""},
};

QString pageNotFound()
{
    return QCoreApplication::translate(
        "HelpViewer", "<title>Error 404...</title><div align=\"center\"><br><br><h1>The page could not be "
                      "found.</h1><br><h3>'%1'</h3></div>");
}
} // namespace

HelpNetworkAccessManager::HelpNetworkAccessManager(QHelpEngineCore* engine, QObject* parent)
    : QNetworkAccessManager(parent)
    , m_helpEngine(engine)
{
}

QString HelpNetworkAccessManager::mimeTypeOf(const QString& path)
{
    // /doc/Index.HTML gives .html and so text/html. A path without a dot gives an empty extension,
    // which no row holds.
    const int dot = path.lastIndexOf(QLatin1Char('.'));
    const QString extension = dot < 0 ? QString() : path.mid(dot).toLower();
    for (const MimeRow& row : mimeTable) {
        if (extension == QLatin1String(row.extension))
            return QLatin1String(row.mimeType);
    }
    return QString();
}

QNetworkReply* HelpNetworkAccessManager::createRequest(Operation, const QNetworkRequest& request, QIODevice*)
{
    const QString text = request.url().toString();
    const QUrl url(text);
    // The engine answers any address in a registered namespace with a valid URL,
    // so a page it lacks shows as having no data.
    QByteArray data;
    // Without an engine, data stays empty and the request gets the page-not-found text; so does a
    // file that is found but has no content.
    if (m_helpEngine && m_helpEngine->findFile(url).isValid())
        data = m_helpEngine->fileData(url);
    // The address is the requester's text: it goes into the page as text, not markup.
    if (data.isEmpty())
        data = pageNotFound().arg(text.toHtmlEscaped()).toUtf8();
    const QString mimeType = mimeTypeOf(url.path());
    return new HelpNetworkReply(request, data,
                                mimeType.isEmpty() ? QStringLiteral("application/octet-stream") : mimeType);
}

HelpNetworkReply::HelpNetworkReply(const QNetworkRequest& request, const QByteArray& data, const QString& mimeType)
    : m_data(data)
    , m_origLen(data.size())
{
    setRequest(request);
    setUrl(request.url());
    setOpenMode(QIODevice::ReadOnly);
    setHeader(QNetworkRequest::ContentTypeHeader, mimeType);
    setHeader(QNetworkRequest::ContentLengthHeader, m_origLen);
    // Deferred to the event loop, the signals come after the caller has had the chance to connect.
    // With this as context, a reply deleted before then sends none.
    QTimer::singleShot(0, this, &QNetworkReply::metaDataChanged);
    QTimer::singleShot(0, this, &QNetworkReply::readyRead);
    QTimer::singleShot(0, this, &QNetworkReply::finished);
}

void HelpNetworkReply::abort()
{
    // The data is in memory already; there is nothing to stop.
}

qint64 HelpNetworkReply::bytesAvailable() const
{
    // The base class counts what QIODevice has already buffered. If 40 of 100 bytes have moved
    // into that buffer, m_data holds 60 and the sum is still 100.
    return m_data.size() + QNetworkReply::bytesAvailable();
}

qint64 HelpNetworkReply::readData(char* buffer, qint64 maxLength)
{
    // Reading takes bytes off the front, so the next call starts at the first unread one: with 10
    // bytes held and a limit of 4, calls return 4, 4, 2 and then 0.
    const qint64 n = qMin(maxLength, qint64(m_data.size()));
    if (n > 0) {
        std::memcpy(buffer, m_data.constData(), size_t(n));
        m_data.remove(0, int(n));
    }
    if (m_data.isEmpty())
        QTimer::singleShot(0, this, &QNetworkReply::finished);
    return n;
}
