#pragma once

#include "NfeNote.h"

#include <QDate>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>

namespace armavelo {

class Database;

// Turns a supplier's NF-e into one entry movement of the company it was addressed to, through
// MovementService, in one transaction that also stores the note's key (so it is imported once),
// the supplier when it is new, the products created for it and what each of the supplier's codes
// is here (so its next note needs no choices).
class NfeImport
{
public:
    // What the user chose for a supplier's code the import did not find: a product and how many
    // of our units one unit of the note holds.
    struct Choice
    {
        int produtoId = 0;
        double fator = 1;
    };

    struct Options
    {
        std::optional<int> empresa;      // among the companies of the addressee's number
        std::optional<QDate> data;       // instead of the note's entry/exit or issue date
        bool criarProdutos = false;      // a line found nowhere becomes a new product
        QVariant setor;                  // the lines' sector; null: none
        bool semAutorizacao = false;     // a note without authorisation is imported too
        QString usuario;                 // the logged-in user, for the movement's stamp
        QHash<QString, Choice> escolhas; // by the supplier's code (cProd)
    };

    struct Result
    {
        int movimento = 0; // the entry saved; 0 when refused
        QString recusa;    // why nothing was written
        bool jaImportada = false;
        QStringList avisos;         // what was done besides (supplier or products created, texts cut)
        QStringList naoEncontrados; // the lines without a product, when that was the refusal
        bool ok() const { return movimento != 0; }
    };

    explicit NfeImport(Database &db);

    Result importa(const NfeNote &note, const Options &options);

    // The movement a note of this key became, if it was imported.
    std::optional<int> importada(const QString &chave) const;
    // "NF <number>/<series>", the entry's document.
    static QString documento(const NfeNote &note);

private:
    Result importaNaTransacao(const NfeNote &note, const Options &options);

    Database &m_db;
};

} // namespace armavelo
