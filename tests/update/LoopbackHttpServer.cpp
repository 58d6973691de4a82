/*
 * Runs a small HTTP server on the loopback address for tests, with one request per connection.
 * Each accepted socket is owned by the server and handed to serve on every readyRead. serve
 * buffers bytes until the header ends and logs the request line. It then handles absolute
 * proxy-style targets and optional basic proxy authentication, and answers from the route table or
 * the fallback: at once, delayed, cut short, stalled or never.
 */
#include "LoopbackHttpServer.h"

#include <QTcpSocket>
#include <QTimer>
#include <QUrl>

namespace armavelo::test {

LoopbackHttpServer::LoopbackHttpServer(QObject *parent) : QObject(parent)
{
    connect(&m_server, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket *socket = m_server.nextPendingConnection()) {
            // Parenting to the server frees sockets still open when the server is destroyed; a
            // disconnected socket deletes itself earlier.
            socket->setParent(this);
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] { serve(socket); });
            connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        }
    });
}

bool LoopbackHttpServer::listen()
{
    // Port 0 lets the system pick a free port, which port() reads back.
    return m_server.listen(QHostAddress::LocalHost, 0);
}

QString LoopbackHttpServer::baseUrl() const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(port());
}

void LoopbackHttpServer::setProxyCredentials(const QByteArray &user, const QByteArray &password)
{
    m_proxyAuthorization = "Basic " + (user + ':' + password).toBase64();
}

quint16 LoopbackHttpServer::closedPort()
{
    // Binds a free port and releases it at once, so right afterwards nothing listens on the number
    // returned.
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    const quint16 port = probe.serverPort();
    probe.close();
    return port;
}

void LoopbackHttpServer::serve(QTcpSocket *socket)
{
    // The bytes of a header that is still incomplete wait in a dynamic property of the socket
    // between readyRead calls.
    QByteArray buffer = socket->property("buffer").toByteArray() + socket->readAll();
    const qsizetype end = buffer.indexOf("\r\n\r\n");
    if (end < 0) {
        socket->setProperty("buffer", buffer);
        return;
    }
    // Bytes after the blank line stay buffered for the socket, so a request split across reads is
    // handled once its header is whole.
    socket->setProperty("buffer", buffer.mid(end + 4));
    const QList<QByteArray> lines = buffer.left(end).split('\n');
    const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
    const QByteArray method = requestLine.value(0);
    QString target = QString::fromLatin1(requestLine.value(1));
    // The log keeps the target as sent, so a proxied request is logged with its full address.
    m_requests << QString::fromLatin1(method) + QLatin1Char(' ') + target;
    QByteArray authorization;
    for (const QByteArray &line : lines) {
        if (line.toLower().startsWith("proxy-authorization:"))
            authorization = line.mid(line.indexOf(':') + 1).trimmed();
    }
    // A proxy gets the whole address.
    const bool proxied = target.startsWith(QLatin1String("http://"));
    if (proxied)
        target = QUrl(target).path();

    auto send = [socket](int status, const QByteArray &extraHeaders, const QByteArray &body, const Reply &how,
                         bool headOnly) {
        // Every answer gives the full body length and "Connection: close", so a body cut by
        // cutAfter arrives short of its announced size.
        QByteArray head = "HTTP/1.1 " + QByteArray::number(status) +
                          " X\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\nConnection: close\r\n" +
                          extraHeaders + "\r\n";
        socket->write(head);
        if (!headOnly)
            socket->write(how.cutAfter >= 0 ? body.left(how.cutAfter) : body);
        if (!how.stall)
            socket->disconnectFromHost();
    };
    // Only proxied requests are checked; a direct request passes even when credentials are set.
    if (proxied && !m_proxyAuthorization.isEmpty()) {
        if (authorization != m_proxyAuthorization) {
            send(407, "Proxy-Authenticate: Basic realm=\"armavelo\"\r\n", QByteArray(), Reply{}, false);
            return;
        }
        ++m_authenticated;
    }
    // A path with no route gets m_fallback, which is 404 "not found" unless setFallback changed
    // it.
    const Reply reply = m_routes.value(target, m_fallback);
    if (reply.hang)
        return;
    const bool headOnly = method == "HEAD";
    if (reply.delayMs > 0) {
        // The timer is owned by the socket, so a socket deleted before the delay ends gets no
        // answer.
        QTimer::singleShot(reply.delayMs, socket,
                           [send, reply, headOnly] { send(reply.status, QByteArray(), reply.body, reply, headOnly); });
        return;
    }
    send(reply.status, QByteArray(), reply.body, reply, headOnly);
}

} // namespace armavelo::test
