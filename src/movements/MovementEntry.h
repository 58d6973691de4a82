#pragma once

#include "MovementService.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace armavelo {

class Database;

// A movement given as text (the options of `armavelo-cli movimento lancar`), checked against the
// database as the movement windows check it and recorded through MovementService. Where a window
// would ask the operator (an exit beyond the stored balance, a requisition the client already has)
// it refuses instead, unless told to let the balance go negative.
class MovementEntry
{
public:
    struct Campos
    {
        QString tipo;      // "E", "D", "S" or "O"
        QString data;      // dd/MM/yyyy
        QString hora;      // hh:mm:ss or hh:mm; empty: the time of `agora`
        QString empresa;   // Empresa_ID; empty: the only company there is
        QString pessoa;    // Pessoa_ID; empty: no party
        QString documento; // invoice or requisition
        QStringList itens; // "REFERENCIA:QUANTIDADE:PRECO[:SETOR]", the sector by its Setor_ID
        bool permitirNegativo = false;
        // A batch line's own key (ChavesLancamento): a key saved before refuses the movement, so
        // a batch run again skips the lines it already saved. None: no key; an empty one is refused.
        std::optional<QString> chave;
        QString usuario; // login written into the stamp
        QDateTime agora = QDateTime::currentDateTime();
    };

    // The movement the fields describe, or why it is refused (then nothing else is set).
    struct Verificacao
    {
        MovementHeader cabecalho;
        QList<MovementLine> itens;
        QString recusa;
        bool ok() const { return recusa.isEmpty(); }
    };

    // The movement written, or why nothing was.
    struct Resultado
    {
        int movimento = 0;
        QString recusa;
        bool ok() const { return recusa.isEmpty(); }
    };

    static const QString formatoItem; // "REFERENCIA:QUANTIDADE:PRECO[:SETOR]"
    static const QString requisicaoRepetida;
    // "A chave %1 já foi lançada: movimentação %2."
    static const QString chaveRepetida;

    explicit MovementEntry(Database &db);

    // Reads what the checks need; writes nothing. Database failures throw DatabaseError.
    Verificacao confere(const Campos &campos) const;
    // Checks and writes in one transaction, so the balances checked are the ones the movement is
    // written against: the stock and requisition checks run after the writers' locks of its
    // products are taken, so two workstations cannot both spend the same stock. A key is looked
    // up first (under the same locks): a line saved before is refused as such, whatever its other
    // checks would say now. Database failures throw DatabaseError and leave nothing behind.
    Resultado lanca(const Campos &campos);

    // A number with a decimal comma or point and no thousands separators ("2", "-1,5", "0.25").
    static std::optional<double> numero(const QString &text);

private:
    // The fields alone (what they name exists); `digitadas` gets the quantities as typed.
    Verificacao confereCampos(const Campos &campos, QStringList &digitadas) const;
    // What an exit is refused for by what is stored: a repeated requisition, a shortage.
    QString confereSaida(const Verificacao &movimento, const Campos &campos, const QStringList &digitadas) const;
    QString confereEmpresa(const QString &texto, QVariant &empresa) const;
    QString conferePessoa(const QString &texto, QVariant &pessoa) const;
    QString confereItem(const QString &texto, MovementLine &line, QString &quantidadeDigitada) const;
    // The refusal of a key saved before; empty when it is new or none was given.
    QString confereChave(const QString &chave) const;

    Database &m_db;
};

} // namespace armavelo
