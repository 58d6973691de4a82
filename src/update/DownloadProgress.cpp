/*
 * Formats the download window's texts from the byte counts and the elapsed time, keeping no state
 * between calls.
 */
#include "DownloadProgress.h"

#include <QTime>

namespace armavelo {

QString DownloadProgress::conectando(const QString &host)
{
    return QStringLiteral("Conectando ao site ") + host + QStringLiteral("...");
}

QString DownloadProgress::baixando(qint64 received, qint64 total, const QString &unidade, qint64 qtdDiv)
{
    // Integer division rounds down: 12 800 bytes with qtdDiv 1024 read "Baixando 12 kb".
    QString text = QStringLiteral("Baixando %1 %2").arg(received / qtdDiv).arg(unidade);
    if (total > 0)
        text += QStringLiteral(" de %1 %2").arg(total / qtdDiv).arg(unidade);
    return text;
}

qint64 DownloadProgress::restanteMs(qint64 received, qint64 total, qint64 elapsedMs)
{
    if (received <= 0 || total <= 0 || elapsedMs < 0)
        return -1;
    // total × elapsed fits in 64 bits for any real download (terabytes over years would not).
    return total * elapsedMs / received - elapsedMs;
}

QString DownloadProgress::tempoRestante(qint64 received, qint64 total, qint64 elapsedMs)
{
    const qint64 ms = restanteMs(received, total, elapsedMs);
    // The 24-hour limit keeps the value inside one QTime day and within the int cast.
    if (ms < 0 || ms >= 24ll * 60 * 60 * 1000)
        return QStringLiteral("Aguarde alguns instantes");
    return QStringLiteral("Tempo Restante : ") + QTime(0, 0).addMSecs(int(ms)).toString(QStringLiteral("HH:mm:ss"));
}

} // namespace armavelo
