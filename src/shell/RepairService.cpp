#include "RepairService.h"

#include "app/Rotinas.h"
#include "app/TDados.h"

#include <QDir>
#include <QFile>
#include <QSqlDatabase>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace armavelo {

QString RepairService::successText(const TDados &dados)
{
    if (!dados.ServidorBanco.isEmpty())
        return QStringLiteral("Banco de dados compactado (VACUUM ANALYZE). A verificação e o reparo do banco de "
                              "dados num servidor PostgreSQL são feitos pelo próprio servidor: fale com o "
                              "administrador dele se houver erros.");
    return QStringLiteral("Dados reparados com sucesso!");
}

bool RepairService::repair(TDados &dados, QString *error)
{
    if (!dados.ServidorBanco.isEmpty()) {
        QSqlDatabase connection = dados.Conexao.connection();
        return dados.Conexao.isOpen() && dados.Conexao.dialect().compactInPlace(connection, error);
    }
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
