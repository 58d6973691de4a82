#pragma once

#include <QNetworkProxy>
#include <QObject>
#include <QUrl>

#include <atomic>
#include <memory>

class QThread;

namespace armavelo {

// The connectivity check: on a thread of its own, a HEAD request to the site (through the
// proxy) with a time limit. Any HTTP answer counts as reached; no answer, a refused connection or
// the time limit as not reached. cancel() answers "not reached" at once and the thread's late
// answer is ignored.
class TThreadInternet : public QObject
{
    Q_OBJECT
public:
    TThreadInternet(const QUrl &site, const QNetworkProxy &proxy, int timeoutMs, QObject *parent = nullptr);
    // Tells the thread to stop and waits for it (it notices within a fraction of a second).
    ~TThreadInternet() override;

    const QUrl &Site() const { return m_site; }
    void start();
    void cancel();
    bool isRunning() const { return m_running; }
    bool reached() const { return m_reached; }

Q_SIGNALS:
    void finished(bool reached);

private:
    void deliver(bool reached);

    QUrl m_site;
    QNetworkProxy m_proxy;
    int m_timeoutMs;
    std::shared_ptr<std::atomic_bool> m_stop;
    QThread *m_thread = nullptr;
    bool m_running = false;
    bool m_reached = false;
};

} // namespace armavelo
