/*
 * Builds audit rows for Alteracoes and sends them through BatchInsert on the trail's connection.
 * Each registra call resolves user, origin and station once and gives them to every row, while
 * each entry's texts are cut to their column widths by fitted. The static helpers name the
 * operations, format numbers for the antes and depois texts and tell the trail table apart.
 */
#include "AuditTrail.h"

#include "AuditContext.h"
#include "BatchInsert.h"
#include "Database.h"
#include "DisplayFormat.h"
#include "SchemaDefinition.h"

#include <QCoreApplication>
#include <QSqlQuery>
#include <QSysInfo>

namespace armavelo {

namespace {

const QString tableName = QStringLiteral("Alteracoes");

// `text` cut to the width of its column, marked when cut, so a long value never fails the change.
QString fitted(const QString &column, const QString &text)
{
    // The table definition is looked up once and kept, and it must exist. Example: width 50 and a
    // 60-character text give 49 characters plus the ellipsis, exactly 50.
    static const TableDef *table = SchemaDefinition::table(tableName);
    for (const ColumnDef &c : table->columns) {
        if (c.name == column && text.size() > c.width)
            return text.left(c.width - 1) + QChar(0x2026);
    }
    return text;
}

QVariant keyOrNull(const QVariant &key)
{
    // An absent key is bound as a null of type Int rather than an untyped null, so the parameter
    // keeps an integer type; any other value goes through toInt.
    return key.isNull() || !key.isValid() ? QVariant(QMetaType(QMetaType::Int)) : QVariant(key.toInt());
}

QString firstOf(const QString &own, const QString &fallback, const QString &last)
{
    // The first non-empty of the three wins; the last is returned even when it is empty.
    if (!own.isEmpty())
        return own;
    return fallback.isEmpty() ? last : fallback;
}

} // namespace

AuditTrail::AuditTrail(Database &db) : m_db(db) {}

void AuditTrail::registra(const AuditEntry &entry) const
{
    registra(QList<AuditEntry>{entry});
}

void AuditTrail::registra(const QList<AuditEntry> &entries) const
{
    // An empty list sends no statement at all.
    if (entries.isEmpty())
        return;
    const AuditContext own = AuditContext::get(m_db);
    const AuditContext &program = AuditContext::processDefault();
    const QString usuario =
        fitted(QStringLiteral("Usuario"), firstOf(own.usuario, program.usuario, qEnvironmentVariable("USER")));
    const QString origem =
        fitted(QStringLiteral("Origem"), firstOf(own.origem, program.origem, QCoreApplication::applicationName()));
    const QString estacaoAtual = fitted(QStringLiteral("Estacao"), estacao());
    // Date and time are taken inside the statement from the engine's clock, characters 1 to 10 and
    // 12 to 19 of armavelo_agora(), so the rows carry the engine's time rather than this
    // machine's.
    BatchInsert insert(m_db,
                       QStringLiteral("INSERT INTO Alteracoes (Data, Hora, Usuario, Estacao, Origem, Operacao, Objeto, "
                                      "Chave, Movimentacao_ID, Produto_ID, Campo, Antes, Depois) VALUES "),
                       QStringLiteral("substr(armavelo_agora(), 1, 10), substr(armavelo_agora(), 12, 8), :Usuario%1, "
                                      ":Estacao%1, :Origem%1, :Operacao%1, :Objeto%1, :Chave%1, :Mov%1, :Prod%1, "
                                      ":Campo%1, :Antes%1, :Depois%1"));
    for (const AuditEntry &e : entries) {
        insert.add({{QStringLiteral("Usuario"), usuario},
                    {QStringLiteral("Estacao"), estacaoAtual},
                    {QStringLiteral("Origem"), origem},
                    {QStringLiteral("Operacao"), nome(e.operacao)},
                    {QStringLiteral("Objeto"), fitted(QStringLiteral("Objeto"), e.objeto)},
                    {QStringLiteral("Chave"), fitted(QStringLiteral("Chave"), e.chave)},
                    {QStringLiteral("Mov"), keyOrNull(e.movimento)},
                    {QStringLiteral("Prod"), keyOrNull(e.produto)},
                    {QStringLiteral("Campo"), fitted(QStringLiteral("Campo"), e.campo)},
                    {QStringLiteral("Antes"), fitted(QStringLiteral("Antes"), e.antes)},
                    {QStringLiteral("Depois"), fitted(QStringLiteral("Depois"), e.depois)}});
    }
    // Sends the rows left over after the last full batch; without it a list shorter than one batch
    // would never be written.
    insert.flush();
}

void AuditTrail::comparaCampo(QList<AuditEntry> &entries, const AuditEntry &base, const QString &campo,
                              const QString &antes, const QString &depois)
{
    // An unchanged field adds nothing, so only real differences are recorded.
    if (antes == depois)
        return;
    AuditEntry entry = base;
    entry.campo = campo;
    entry.antes = antes;
    entry.depois = depois;
    entries.append(entry);
}

QString AuditTrail::nome(AuditOperation operacao)
{
    switch (operacao) {
    case AuditOperation::Inclusao:
        return QStringLiteral("Inclusão");
    case AuditOperation::Alteracao:
        return QStringLiteral("Alteração");
    case AuditOperation::Exclusao:
        return QStringLiteral("Exclusão");
    case AuditOperation::Senha:
        return QStringLiteral("Senha redefinida");
    case AuditOperation::Acessos:
        return QStringLiteral("Acessos");
    case AuditOperation::Restauracao:
        return QStringLiteral("Restauração");
    case AuditOperation::Reparo:
        return QStringLiteral("Reparo");
    case AuditOperation::Importacao:
        return QStringLiteral("Importação");
    }
    // Reached only for a value outside the enumerators, and gives an empty name.
    return {};
}

QStringList AuditTrail::nomes()
{
    QStringList all;
    for (AuditOperation o :
         {AuditOperation::Inclusao, AuditOperation::Alteracao, AuditOperation::Exclusao, AuditOperation::Senha,
          AuditOperation::Acessos, AuditOperation::Restauracao, AuditOperation::Reparo, AuditOperation::Importacao})
        all << nome(o);
    return all;
}

QString AuditTrail::numero(double value)
{
    return DisplayFormat::plainNumber(value);
}

QString AuditTrail::numero(const QVariant &value)
{
    // A null or invalid value is written as an empty text, so an empty price differs from zero.
    return value.isNull() || !value.isValid() ? QString() : numero(value.toDouble());
}

bool AuditTrail::isTrailTable(const QString &table)
{
    return table.compare(tableName, Qt::CaseInsensitive) == 0;
}

QString AuditTrail::estacao()
{
    // Looked up once per process and kept for every later call.
    static const QString host = QSysInfo::machineHostName();
    return host;
}

} // namespace armavelo
