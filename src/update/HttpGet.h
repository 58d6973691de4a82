#pragma once

#include <QByteArray>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QObject>
#include <QPointer>
#include <QUrl>

#include <functional>

namespace armavelo {

// One HTTP GET into memory through the configured proxy (basic authentication when it has a
// user), following redirects, with progress and a time limit for silence. Emits finished()
// exactly once: success, failure or cancel.
class HttpGet : public QObject
{
    Q_OBJECT
public:
    explicit HttpGet(const QNetworkProxy &proxy, QObject *parent = nullptr);
    ~HttpGet() override;

    void setUserAgent(const QByteArray &userAgent) { m_userAgent = userAgent; }
    // Fails the transfer when nothing arrives for this long.
    void setTimeout(int ms) { m_timeoutMs = ms; }
    // Fails the transfer when the answer grows past this size.
    void setMaxSize(qint64 bytes) { m_maxSize = bytes; }

    void start(const QUrl &url);
    // Stops at once; finished() follows immediately with cancelled() set.
    void cancel();

    bool isRunning() const { return m_reply != nullptr; }
    bool ok() const { return m_ok; }
    bool cancelled() const { return m_cancelled; }
    // 404 and such: the server answered, but not with the file.
    int httpStatus() const { return m_status; }
    QString errorText() const { return m_error; }
    const QByteArray &data() const { return m_data; }

    // Bytes received so far and the announced total (-1 when the server does not say).
    std::function<void(qint64 received, qint64 total)> onProgress;

Q_SIGNALS:
    void finished();

private:
    void done(bool ok, const QString &error);
    // Fewer (or more) bytes than the server announced.
    bool isShort() const;

    QNetworkAccessManager m_manager;
    QPointer<QNetworkReply> m_reply;
    QByteArray m_userAgent;
    int m_timeoutMs = 30000;
    qint64 m_maxSize = 512ll * 1024 * 1024;
    QByteArray m_data;
    QString m_error;
    int m_status = 0;
    bool m_ok = false;
    bool m_cancelled = false;
};

} // namespace armavelo
