#include "HttpGet.h"

#include <QNetworkReply>
#include <QNetworkRequest>

namespace armavelo {

HttpGet::HttpGet(const QNetworkProxy &proxy, QObject *parent) : QObject(parent)
{
    m_manager.setProxy(proxy);
}

HttpGet::~HttpGet()
{
    if (m_reply) {
        m_reply->disconnect(this);
        m_reply->abort();
        delete m_reply;
    }
}

void HttpGet::start(const QUrl &url)
{
    m_data.clear();
    m_error.clear();
    m_status = 0;
    m_ok = false;
    m_cancelled = false;
    QNetworkRequest request(url);
    if (!m_userAgent.isEmpty())
        request.setHeader(QNetworkRequest::UserAgentHeader, m_userAgent);
    request.setRawHeader("Accept", "*/*");
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    // A cached copy of an old release must never stand in for the server's answer.
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setTransferTimeout(m_timeoutMs);
    m_reply = m_manager.get(request);
    // Progress follows the data as it arrives: QNetworkReply::downloadProgress is held back while
    // a server pauses.
    connect(m_reply, &QNetworkReply::readyRead, this, [this] {
        m_data += m_reply->readAll();
        if (m_data.size() > m_maxSize) {
            m_reply->disconnect(this);
            m_reply->abort();
            done(false, QStringLiteral("resposta maior que o esperado"));
            return;
        }
        if (onProgress) {
            bool known = false;
            const qint64 total = m_reply->header(QNetworkRequest::ContentLengthHeader).toLongLong(&known);
            onProgress(m_data.size(), known && total > 0 ? total : -1);
        }
    });
    connect(m_reply, &QNetworkReply::finished, this, [this] {
        if (m_reply->isOpen())
            m_data += m_reply->readAll();
        m_status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        // Only the time limit aborts a reply that nobody cancelled.
        if (m_reply->error() == QNetworkReply::OperationCanceledError)
            done(false, QStringLiteral("o servidor parou de responder"));
        else if (m_reply->error() != QNetworkReply::NoError)
            done(false, m_reply->errorString());
        else if (m_status != 200)
            done(false, QStringLiteral("o servidor respondeu %1").arg(m_status));
        else if (isShort())
            // A connection closed early is not always reported as an error.
            done(false, QStringLiteral("a transferência foi interrompida (%1 de %2 bytes)")
                            .arg(m_data.size())
                            .arg(m_reply->header(QNetworkRequest::ContentLengthHeader).toLongLong()));
        else
            done(true, QString());
    });
}

bool HttpGet::isShort() const
{
    bool known = false;
    const qint64 announced = m_reply->header(QNetworkRequest::ContentLengthHeader).toLongLong(&known);
    // A compressed answer announces its compressed size, while the data is already unpacked.
    const bool compressed = !m_reply->rawHeader("Content-Encoding").isEmpty();
    return known && !compressed && m_data.size() != announced;
}

void HttpGet::cancel()
{
    if (!m_reply)
        return;
    m_reply->disconnect(this);
    m_reply->abort();
    m_cancelled = true;
    done(false, QStringLiteral("cancelado"));
}

void HttpGet::done(bool ok, const QString &error)
{
    m_ok = ok;
    m_error = error;
    if (!ok)
        m_data.clear();
    if (m_reply) {
        m_reply->deleteLater();
        m_reply = nullptr;
    }
    Q_EMIT finished();
}

} // namespace armavelo
