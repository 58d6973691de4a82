#pragma once

#include <QByteArray>
#include <QString>
#include <QVariant>

namespace armavelo {
class Database;
}

namespace armavelo::reports {

class ReportDefinition;

// The company block at the top of printouts: logo, trade name, address and e-mail lines, each
// printed or not by the company's switches, with the page number and the title. A value: the
// caller reads it for the company it chose, and a report run only prints it.
class CompanyHeader
{
public:
    static constexpr const char *source = "empresa";
    // Height of the block in millimetres; column captions go below it.
    static constexpr double height = 34.0;

    QString fantasia;
    QString endereco;
    QString email;
    QByteArray logotipo;
    bool imprimeLogotipo = false;
    bool imprimeFantasia = false;
    bool imprimeEndereco = false;
    bool imprimeEmail = false;

    // The header of company `empresaId`, or of the first company when none is given (an empty
    // header when there is no such company).
    static CompanyHeader read(const Database &db, const QVariant &empresaId = {});

    // Adds the block's items to the page header: imgLogo, lblFantasia, lblEndereco, lblEmail,
    // sysPagina ("Página n de m"), lblTitulo and lblGrupo (hidden).
    static void addTo(ReportDefinition &report, const QString &title);
    // Gives the items the company's values and shows or hides them by its switches.
    void apply(ReportDefinition &report) const;
};

} // namespace armavelo::reports
