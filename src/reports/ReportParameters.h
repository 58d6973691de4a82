#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace armavelo::reports {

// One value of what a report window or the command line chose. A report reads the fields it uses
// and ignores the rest.
struct ReportParameters
{
    QVariant empresa;   // Empresa_ID; null: none chosen
    QVariant grupo;     // Grupo_ID
    QVariant produto;   // Produto_ID
    QVariant pessoa;    // Pessoa_ID
    QString usuario;    // a program user's name; empty: any
    QVariant movimento; // Movimentacao_ID; null: any
    QDate inicio;       // null: the period is open on that side
    QDate fim;
    QString ordem;       // "descricao", "data" or "referencia"
    QString tipo;        // the report's own choice: "entrada", "abaixo-minimo", "fornecedores", ...
    QStringList opcoes;  // flags: "ultima-impressao", "ultima-entrada", ...
    bool toFile = false; // the pages go to a spreadsheet file (some reports hide frame lines there)

    bool hasOption(const QString &option) const { return opcoes.contains(option); }
};

} // namespace armavelo::reports
