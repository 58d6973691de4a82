/*
 * Turns movement writes into AuditTrail rows. Headers are recorded field by field through
 * comparaCampo, using the names and order from campos. Lines are recorded as one descricao text
 * when added or removed, or field by field when changed. Each public method builds its entries
 * from cabecalho or item and hands them to the trail in one registra call.
 */
#include "MovementAudit.h"

namespace armavelo {

namespace {

QString data(const MovementHeader &h)
{
    // An invalid date or time is recorded as an empty text, not as Qt's invalid rendering.
    return h.data.isValid() ? h.data.toString(QStringLiteral("dd/MM/yyyy")) : QString();
}

QString hora(const MovementHeader &h)
{
    return h.hora.isValid() ? h.hora.toString(QStringLiteral("HH:mm:ss")) : QString();
}

QString chave(const QVariant &key)
{
    // A null or invalid key (no company, person or sector) is recorded as empty, so clearing it
    // reads as a change to blank.
    return key.isNull() || !key.isValid() ? QString() : QString::number(key.toInt());
}

} // namespace

MovementAudit::MovementAudit(Database &db) : m_trail(db) {}

AuditEntry MovementAudit::cabecalho(AuditOperation operacao, int movimento)
{
    AuditEntry e;
    e.operacao = operacao;
    e.objeto = QStringLiteral("Movimentação");
    e.chave = QString::number(movimento);
    e.movimento = movimento;
    return e;
}

AuditEntry MovementAudit::item(AuditOperation operacao, int movimento, int produto)
{
    AuditEntry e;
    e.operacao = operacao;
    e.objeto = QStringLiteral("Item");
    // Movement 12, product 40 gives the key "12 / 40", so a line's rows can be told apart within
    // one movement.
    e.chave = QStringLiteral("%1 / %2").arg(movimento).arg(produto);
    e.movimento = movimento;
    e.produto = produto;
    return e;
}

QList<std::pair<QString, QString>> MovementAudit::campos(const MovementHeader &h)
{
    return {{QStringLiteral("Data"), data(h)},
            {QStringLiteral("Hora"), hora(h)},
            {QStringLiteral("Tipo"), h.tipo},
            {QStringLiteral("Empresa"), chave(h.empresaId)},
            {QStringLiteral("Pessoa"), chave(h.pessoaId)},
            {QStringLiteral("Documento"), h.documento},
            {QStringLiteral("Usuário"), h.usuario}};
}

QString MovementAudit::descricao(const MovementLine &line)
{
    return QStringLiteral("Produto %1; Quantidade %2; Preço %3; Setor %4")
        .arg(QString::number(line.produtoId), AuditTrail::numero(line.quantidade), AuditTrail::numero(line.preco),
             chave(line.setorId));
}

void MovementAudit::criado(int movimento, const MovementHeader &header, const QList<MovementLine> &lines) const
{
    // One row per field, as a change is kept: each one short enough to read on paper.
    QList<AuditEntry> entries;
    const AuditEntry head = cabecalho(AuditOperation::Inclusao, movimento);
    for (const auto &[campo, valor] : campos(header))
        AuditTrail::comparaCampo(entries, head, campo, QString(), valor);
    for (const MovementLine &line : lines) {
        AuditEntry e = item(AuditOperation::Inclusao, movimento, line.produtoId);
        // A new line is kept as one text in the after column rather than one row per field.
        e.depois = descricao(line);
        entries << e;
    }
    m_trail.registra(entries);
}

void MovementAudit::cabecalhoAlterado(const MovementHeader &antes, const MovementHeader &depois) const
{
    // The user stamp changes with every save; the trail's own user column says who saved.
    QList<AuditEntry> entries;
    const AuditEntry base = cabecalho(AuditOperation::Alteracao, antes.id);
    const auto before = campos(antes);
    const auto after = campos(depois);
    // Indexing both lists together relies on campos always returning the same fields in the same
    // order.
    for (qsizetype i = 0; i < before.size(); ++i)
        if (before.at(i).first != QStringLiteral("Usuário"))
            AuditTrail::comparaCampo(entries, base, before.at(i).first, before.at(i).second, after.at(i).second);
    m_trail.registra(entries);
}

void MovementAudit::itemIncluido(int movimento, const MovementLine &line) const
{
    AuditEntry e = item(AuditOperation::Inclusao, movimento, line.produtoId);
    e.depois = descricao(line);
    m_trail.registra(e);
}

void MovementAudit::itemAlterado(int movimento, const MovementLine &antes, const MovementLine &depois) const
{
    QList<AuditEntry> entries;
    const AuditEntry base = item(AuditOperation::Alteracao, movimento, depois.produtoId);
    // The product is compared too, because the entry is keyed by the new product while antes may
    // hold the old one.
    AuditTrail::comparaCampo(entries, base, QStringLiteral("Produto"), QString::number(antes.produtoId),
                             QString::number(depois.produtoId));
    AuditTrail::comparaCampo(entries, base, QStringLiteral("Quantidade"), AuditTrail::numero(antes.quantidade),
                             AuditTrail::numero(depois.quantidade));
    AuditTrail::comparaCampo(entries, base, QStringLiteral("Preço"), AuditTrail::numero(antes.preco),
                             AuditTrail::numero(depois.preco));
    AuditTrail::comparaCampo(entries, base, QStringLiteral("Setor"), chave(antes.setorId), chave(depois.setorId));
    m_trail.registra(entries);
}

void MovementAudit::itemExcluido(int movimento, const MovementLine &line) const
{
    AuditEntry e = item(AuditOperation::Exclusao, movimento, line.produtoId);
    e.antes = descricao(line);
    m_trail.registra(e);
}

void MovementAudit::excluido(const MovementHeader &header, const QList<MovementLine> &lines) const
{
    QList<AuditEntry> entries;
    const AuditEntry head = cabecalho(AuditOperation::Exclusao, header.id);
    for (const auto &[campo, valor] : campos(header))
        AuditTrail::comparaCampo(entries, head, campo, valor, QString());
    for (const MovementLine &line : lines) {
        AuditEntry e = item(AuditOperation::Exclusao, header.id, line.produtoId);
        e.antes = descricao(line);
        entries << e;
    }
    m_trail.registra(entries);
}

} // namespace armavelo
