#pragma once

#include "NfeNote.h"

#include <QDate>
#include <QHash>
#include <QSet>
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

    // How a product of the note was found.
    enum class Origem {
        NaoEncontrado,
        Vinculo, // the supplier's code, remembered from an earlier note
        Escolha, // chosen by the user
        Gtin,    // the product's GTIN
        Criado,  // to be created from the line
    };

    struct Match
    {
        int produtoId = 0; // 0: not found (also while it is only to be created)
        double fator = 1;
        Origem origem = Origem::NaoEncontrado;
    };

    // Lines of one product in our units: quantities added exactly (four decimals of the note's
    // quantity times four of the factor), their value kept exactly until the unit cost is rounded
    // once, to the money's four decimals.
    class Valor
    {
    public:
        // Adds a line taken `fator` times; with `precoDaNota` its value is the note's unit price
        // times its quantity, otherwise its cost with the additions (NfeItem::cost). Throws
        // std::range_error when it does not fit.
        void soma(const NfeItem &item, double fator, bool precoDaNota);
        double quantidade() const;
        Money custoUnitario() const;

    private:
        qint64 m_quantity8 = 0; // 1e-8 units
        __int128 m_value14 = 0; // 1e-14 reais
    };

    struct Options
    {
        std::optional<int> empresa;      // among the companies of the addressee's number
        std::optional<QDate> data;       // instead of the note's entry/exit or issue date
        bool criarProdutos = false;      // a line found nowhere becomes a new product
        QSet<QString> criar;             // the supplier's codes (cProd) whose product is created from the line
        bool precoDaNota = false;        // unit cost: the note's unit price alone, without the additions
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

    // The person whose CPF/CNPJ is the issuer's, if there is one.
    std::optional<int> fornecedor(const NfeNote &note) const;
    // A line's product without writing anything: the supplier's remembered code, the user's choice,
    // then the GTIN (`fornecedor` 0: a supplier not registered yet, who has no remembered codes).
    Match localiza(int fornecedor, const NfeItem &item, const QHash<QString, Choice> &escolhas) const;
    // The description a product created from the line gets, cut to its column; `cortada` tells
    // whether it was cut.
    static QString descricaoNova(const NfeItem &item, bool *cortada = nullptr);

private:
    Result importaNaTransacao(const NfeNote &note, const Options &options);

    Database &m_db;
};

} // namespace armavelo
