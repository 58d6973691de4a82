#pragma once

#include <QString>

namespace armavelo {

// The texts of the download window, as pure functions of the counts.
class DownloadProgress
{
public:
    static QString conectando(const QString &host);
    // "Baixando 12 kb de 340 kb" (without " de ..." when the size is not known).
    static QString baixando(qint64 received, qint64 total, const QString &unidade = QStringLiteral("kb"),
                            qint64 qtdDiv = 1024);
    // Milliseconds still to go, extrapolated from the pace so far; -1 when it cannot be told.
    static qint64 restanteMs(qint64 received, qint64 total, qint64 elapsedMs);
    // "Tempo Restante : 00:01:05", or "Aguarde alguns instantes" when the time cannot be formed
    // (unknown, negative, or 24 hours or more).
    static QString tempoRestante(qint64 received, qint64 total, qint64 elapsedMs);
};

} // namespace armavelo
