#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace armavelo {

class Database;

// The kinds of change the trail records, stored by their Portuguese names (AuditTrail::nome).
enum class AuditOperation { Inclusao, Alteracao, Exclusao, Senha, Acessos, Restauracao, Reparo, Importacao };

// One change: what was done to which object, and the field with its value before and after
// (a whole record's description in `antes` or `depois` when it was removed or added).
struct AuditEntry
{
    AuditOperation operacao = AuditOperation::Alteracao;
    QString objeto;     // "Movimentação", "Item", "Produto", "Usuário", "Banco de dados"
    QString chave;      // the object's key as people read it
    QVariant movimento; // Movimentacao_ID the change concerns, or null
    QVariant produto;   // Produto_ID the change concerns, or null
    QString campo;
    QString antes;
    QString depois;
};

// Writes the audit trail (table Alteracoes) on the caller's connection, inside the caller's
// transaction, so a change and its rows are committed or rolled back together. The date and time
// come from the engine's clock (armavelo_agora(), which each dialect provides); the user and origin
// from the connection's AuditContext (falling back on the program's), the station from the host
// name. Rows are only ever added.
class AuditTrail
{
public:
    explicit AuditTrail(Database &db);

    void registra(const AuditEntry &entry) const;
    void registra(const QList<AuditEntry> &entries) const;

    // Appends to `entries` a change of `campo` from `antes` to `depois` on the object of `base`,
    // when the two differ.
    static void comparaCampo(QList<AuditEntry> &entries, const AuditEntry &base, const QString &campo,
                             const QString &antes, const QString &depois);

    static QString nome(AuditOperation operacao);
    // Every kind in its order, for choice lists.
    static QStringList nomes();
    // A number as the trail writes it: Brazilian decimal comma, no grouping, no trailing zeros.
    static QString numero(double value);
    // A value that may be null (an empty price, no sector) as the trail writes it.
    static QString numero(const QVariant &value);
    // This workstation's host name.
    static QString estacao();
    // The table of the trail (Alteracoes), whose rows are only ever added: on a server a trigger
    // refuses UPDATE and DELETE on it.
    static bool isTrailTable(const QString &table);

private:
    Database &m_db;
};

} // namespace armavelo
