/*
 * Reads and writes the single settings row of Configuracoes. le reads only the first row and keeps
 * each default whose column is NULL. grava checks both ranges before touching the database, then,
 * inside one transaction, inserts a row when the table is empty or updates every row otherwise.
 */
#include "SettingsStore.h"

#include "app/Database.h"
#include "app/Transaction.h"

namespace armavelo {

SettingsStore::SettingsStore(Database &db) : m_db(db) {}

SettingsStore::Values SettingsStore::le() const
{
    Values values;
    QSqlQuery q = m_db.exec(
        QStringLiteral("SELECT CasasDecimais, QtdCopiasProtocoloSaida, CustoNotaPrecoUnitario FROM Configuracoes"));
    if (q.next()) {
        if (!q.value(0).isNull())
            values.casasDecimais = q.value(0).toInt();
        if (!q.value(1).isNull())
            values.copiasProtocolo = q.value(1).toInt();
        // NULL or any value other than 1 reads as false, so only a stored 1 selects the note's
        // unit price alone.
        values.custoPrecoDaNota = q.value(2).toInt() == 1;
    }
    return values;
}

QString SettingsStore::grava(const Values &values)
{
    if (values.casasDecimais < minCasas || values.casasDecimais > maxCasas)
        return QStringLiteral("As casas decimais devem ficar entre %1 e %2.").arg(minCasas).arg(maxCasas);
    if (values.copiasProtocolo < minCopias || values.copiasProtocolo > maxCopias)
        return QStringLiteral("As cópias por folha devem ficar entre %1 e %2.").arg(minCopias).arg(maxCopias);
    const QVariantMap params{{QStringLiteral("Casas"), values.casasDecimais},
                             {QStringLiteral("Copias"), values.copiasProtocolo},
                             {QStringLiteral("Custo"), values.custoPrecoDaNota ? 1 : 0}};
    // The count and the write share one transaction, so they act as one step; an exception from
    // either exec skips the commit.
    Transaction transaction(m_db);
    if (m_db.scalar(QStringLiteral("SELECT COUNT(*) FROM Configuracoes")).toInt() == 0)
        m_db.exec(QStringLiteral("INSERT INTO Configuracoes (CasasDecimais, QtdCopiasProtocoloSaida, "
                                 "CustoNotaPrecoUnitario) VALUES (:Casas, :Copias, :Custo)"),
                  params);
    else
        m_db.exec(QStringLiteral("UPDATE Configuracoes SET CasasDecimais = :Casas, QtdCopiasProtocoloSaida = :Copias, "
                                 "CustoNotaPrecoUnitario = :Custo"),
                  params);
    transaction.commit();
    return QString();
}

} // namespace armavelo
