#pragma once

#include "NfeImport.h"
#include "NfeNote.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

#include <optional>
#include <utility>

namespace armavelo {

class Database;

// A note as the entry would take it, read before anything is written: the companies it is
// addressed to, the supplier, and each line with the product it finds (NfeImport::localiza), the
// factor and the quantity and unit cost in our units. The user's choices and the codes to create
// are given again whenever they change; the lines are read anew.
class NfeReview
{
public:
    struct Linha
    {
        NfeItem item;
        NfeImport::Match match;
        QString produto;       // "Referência - Descrição" of the product found; empty when none
        double quantidade = 0; // in our units
        Money custo;           // unit cost in our units
        Money valor;           // what the line adds to the entry
        bool repetida = false; // an earlier line has the same supplier's code
        bool encontrada() const { return match.produtoId != 0 || match.origem == NfeImport::Origem::Criado; }
    };

    NfeReview(Database &db, NfeNote note);

    const NfeNote &nota() const { return m_note; }
    // Reads the lines again with these choices (by the supplier's code), the codes whose product
    // is to be created from the line, and the unit cost rule.
    void confere(const QHash<QString, NfeImport::Choice> &escolhas, const QSet<QString> &criar, bool precoDaNota);

    const QList<Linha> &linhas() const { return m_linhas; }
    // Our companies of the addressee's number: key and name.
    const QList<std::pair<int, QString>> &empresas() const { return m_empresas; }
    // The registered supplier, if the issuer is one.
    std::optional<int> fornecedorId() const { return m_fornecedor; }
    // The supplier's name, or the issuer's with "(novo)" when the import will register it.
    QString fornecedor() const;
    // The supplier's codes of the lines still without a product, once each, in note order.
    QStringList naoEncontrados() const;
    // What the lines cost by the note (NfeItem::cost), to compare with its total (vNF).
    Money totalItens() const;
    bool totalConfere() const { return totalItens() == m_note.total; }
    // The entry's value: each line's quantity times its unit cost in our units.
    Money totalEntrada() const;

private:
    Database &m_db;
    NfeNote m_note;
    QList<std::pair<int, QString>> m_empresas;
    std::optional<int> m_fornecedor;
    QString m_nomeFornecedor;
    QList<Linha> m_linhas;
};

} // namespace armavelo
