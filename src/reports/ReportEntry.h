#pragma once

#include <QList>
#include <QString>

#include <functional>
#include <memory>

namespace armavelo::reports {

class Report;

// One choice of a set of radio buttons: its caption in the window and its value on the command line
// (the value a report reads in ReportParameters).
struct ReportChoice
{
    QString caption; // "&Entrada", "Descrição"
    QString value;   // "entrada", "descricao"
};

// A set of exclusive choices: the report's type, or its list choice. The chosen value goes into
// ReportParameters::tipo.
struct ReportChoices
{
    QString caption; // box caption: "Tipo"
    QString option;  // command-line option without the dashes: "tipo", "lista", "selecao"
    QList<ReportChoice> values;
    int initial = 0; // on at start and taken when the command line names none

    bool isEmpty() const { return values.isEmpty(); }
};

// An option switch: a check box in the window, a flag on the command line. With an alternative
// caption it is a pair of radio buttons ("Última Impressão" or "Período Selecionado").
struct ReportFlag
{
    QString caption;             // "Última Impressão"
    QString flag;                // "ultima-impressao": --ultima-impressao, ReportParameters::opcoes
    bool initiallyOn = false;    // in the window; the command line takes only what it is given
    QString alternativeCaption;  // "Período Selecionado": the radio button for off
    bool replacesPeriod = false; // when on, the report needs no period
    QString onlyWithType = {};   // the switch applies with this type alone: off and disabled with the others
};

// One row of the table of reports: how the menu, the generic report window and the command line
// offer a report, and how to make it.
struct ReportEntry
{
    QString name;             // command line: armavelo-cli relatorio NAME
    QString menuName;         // objectName of the main-menu entry; empty when no menu entry opens it
    QString windowName;       // objectName of the report window (and its one-instance key)
    QString caption;          // window caption
    QString proposedFileName; // of the spreadsheet file
    int heightWithCompany = 400;
    int heightWithoutCompany = 330;

    bool company = false;
    bool group = false;
    bool period = false;
    bool periodStartsEmpty = false;
    bool periodRequired = false;   // the command line must give --de and --ate (unless a flag replaces it)
    QList<ReportChoice> orderings; // first one on at start; empty: fixed order
    bool product = false;
    bool productFollowsTyping = true;
    bool person = false;
    bool user = false;     // a user's name: --usuario NOME
    bool movement = false; // a movement's number: --movimento N
    ReportChoices types;
    ReportChoices lists;
    QList<ReportFlag> flags;

    std::function<std::unique_ptr<Report>()> create;

    // The type or list choice the report has (at most one of them), or nullptr.
    const ReportChoices *choices() const { return !types.isEmpty() ? &types : !lists.isEmpty() ? &lists : nullptr; }
};

} // namespace armavelo::reports
