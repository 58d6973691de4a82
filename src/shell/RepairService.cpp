#include "RepairService.h"

#include "app/Rotinas.h"
#include "app/TDados.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace armavelo {

bool RepairService::repair(TDados &dados, QString *error)
{
    const QString file = dados.arquivoBanco();
    const QString copy = QDir(dados.CaminhoBanco).filePath(QStringLiteral("Dados.new"));
    dados.fechaConexao();
    bool ok = Rotinas::CompactaBanco(file, copy, error);
    if (ok && std::rename(QFile::encodeName(copy).constData(), QFile::encodeName(file).constData()) != 0) {
        if (error)
            *error = QString::fromLocal8Bit(std::strerror(errno));
        ok = false;
    }
    QFile::remove(copy);
    QString reopenError;
    if (dados.abreConexao(&reopenError)) {
        try {
            dados.abreCabecalho();
        } catch (const std::exception &) {
        }
    } else if (error && ok) {
        *error = reopenError;
        ok = false;
    }
    return ok;
}

} // namespace armavelo
