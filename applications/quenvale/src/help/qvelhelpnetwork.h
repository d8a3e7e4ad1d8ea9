#pragma once

#include <QNetworkAccessManager>
#include <QNetworkReply>

class QHelpEngineCore;

// Answers every request from the help collection, or with a page-not-found page;
// nothing goes to the network.
class HelpNetworkAccessManager : public QNetworkAccessManager
{
    Q_OBJECT
public:
    // The engine is not owned and must outlive the manager.
    HelpNetworkAccessManager(QHelpEngineCore* engine, QObject* parent);

    // The MIME type for a path by its extension, compared in lower case; empty
    // when the extension is not known.
    static QString mimeTypeOf(const QString& path);

protected:
    QNetworkReply* createRequest(Operation operation, const QNetworkRequest& request,
                                 QIODevice* outgoingData) override;

private:
    QHelpEngineCore* m_helpEngine;
};

// A reply whose whole body is in memory from the start.
class HelpNetworkReply : public QNetworkReply
{
    Q_OBJECT
public:
    HelpNetworkReply(const QNetworkRequest& request, const QByteArray& data, const QString& mimeType);

    void abort() override;
    qint64 bytesAvailable() const override;

protected:
    qint64 readData(char* buffer, qint64 maxLength) override;

private:
    QByteArray m_data;
    qint64 m_origLen;
};
