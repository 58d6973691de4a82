#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTcpServer>

namespace armavelo::test {

// A tiny HTTP/1.1 server on 127.0.0.1 (a free port) for the update tests. It serves fixed
// answers by path, counts requests, and can cut an answer short or never answer. As a proxy
// (requests with absolute addresses) it answers from its own routes too, and can demand basic
// authentication.
class LoopbackHttpServer : public QObject
{
    Q_OBJECT
public:
    struct Reply
    {
        int status = 200;
        QByteArray body;
        // Close the connection after this many bytes of the body (-1: send it all).
        qsizetype cutAfter = -1;
        // Accept the request and never answer.
        bool hang = false;
        // With cutAfter: keep the connection open after those bytes instead of closing it.
        bool stall = false;
        // Answer only after this long.
        int delayMs = 0;
    };

    explicit LoopbackHttpServer(QObject *parent = nullptr);

    bool listen();
    quint16 port() const { return m_server.serverPort(); }
    QString baseUrl() const;
    void setRoute(const QString &path, const Reply &reply) { m_routes.insert(path, reply); }
    void setBody(const QString &path, const QByteArray &body) { m_routes.insert(path, Reply{200, body}); }
    // Unknown paths answer this (404 by default); hang=true makes every unknown path hang.
    void setFallback(const Reply &reply) { m_fallback = reply; }
    void setProxyCredentials(const QByteArray &user, const QByteArray &password);

    int requestCount() const { return int(m_requests.size()); }
    // "GET /pub/armavelo/versao.txt", as the request line named it.
    const QStringList &requests() const { return m_requests; }
    int authenticatedCount() const { return m_authenticated; }

    // A port on 127.0.0.1 where nothing listens.
    static quint16 closedPort();

private:
    void serve(QTcpSocket *socket);

    QTcpServer m_server;
    QHash<QString, Reply> m_routes;
    Reply m_fallback{404, QByteArrayLiteral("not found")};
    QByteArray m_proxyAuthorization;
    QStringList m_requests;
    int m_authenticated = 0;
};

} // namespace armavelo::test
