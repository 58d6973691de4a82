/*
 * Runs a reachability probe on a worker thread and reports the result once, on the object's own
 * thread. start() launches a thread that runs probe() and queues deliver() back to the object.
 * cancel() sets the shared stop flag and delivers false at once. deliver() acts only while
 * m_running is set, so whichever of cancel or the thread's answer arrives first is the result that
 * is emitted.
 */
#include "TThreadInternet.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QThread>
#include <QTimer>

namespace armavelo {

namespace {

// Runs on the worker thread, with an event loop of its own.
bool probe(const QUrl &site, const QNetworkProxy &proxy, int timeoutMs, const std::atomic_bool &stop)
{
    // The manager is created on the worker thread, and the event loop below drives its network
    // events.
    QNetworkAccessManager manager;
    manager.setProxy(proxy);
    QNetworkRequest request(site);
    request.setTransferTimeout(timeoutMs);
    // Redirects are not followed, because a 3xx answer already shows the site was reached.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    QNetworkReply *reply = manager.head(request);
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(&deadline, &QTimer::timeout, &loop, &QEventLoop::quit);
    // The deadline bounds the whole wait, beside the request's timeout for a silent transfer.
    deadline.start(timeoutMs);
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (stop)
            loop.quit();
    });
    // The stop flag is polled every 50 ms, which bounds how long the destructor waits.
    poll.start(50);
    loop.exec();
    const bool answered =
        reply->isFinished() && (reply->error() == QNetworkReply::NoError ||
                                reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() > 0);
    // Aborting first ends an unfinished request before the reply is deleted.
    reply->abort();
    delete reply;
    return answered && !stop;
}

} // namespace

TThreadInternet::TThreadInternet(const QUrl &site, const QNetworkProxy &proxy, int timeoutMs, QObject *parent)
    : QObject(parent), m_site(site), m_proxy(proxy), m_timeoutMs(timeoutMs),
      m_stop(std::make_shared<std::atomic_bool>(false))
{
}

TThreadInternet::~TThreadInternet()
{
    *m_stop = true;
    if (m_thread) {
        m_thread->wait();
        delete m_thread;
    }
}

void TThreadInternet::start()
{
    if (m_thread)
        return;
    m_running = true;
    // The object outlives the thread (its destructor waits), and a queued call to an object that
    // is gone by the time it would run is dropped.
    m_thread = QThread::create([this, site = m_site, proxy = m_proxy, timeout = m_timeoutMs, stop = m_stop] {
        const bool reached = probe(site, proxy, timeout, *stop);
        QMetaObject::invokeMethod(
            this, [this, reached] { deliver(reached); }, Qt::QueuedConnection);
    });
    m_thread->start();
}

void TThreadInternet::cancel()
{
    *m_stop = true;
    deliver(false);
}

void TThreadInternet::deliver(bool reached)
{
    if (!m_running)
        return;
    m_running = false;
    // A stop set by cancel() or by the destructor turns a late "reached" into false.
    m_reached = reached && !*m_stop;
    Q_EMIT finished(m_reached);
}

} // namespace armavelo
