#pragma once

#include <QString>
#include <QVariant>
#include <QVariantHash>

namespace armavelo {
class Session;
}

namespace armavelo::reports {

class ReportDefinition;

// The company block at the top of printouts: logo, trade name, address and e-mail lines, each
// printed or not by the company's switches, with the page number and the title.
class CompanyHeader
{
public:
    static constexpr const char *source = "empresa";
    // Height of the block in millimetres; column captions go below it.
    static constexpr double height = 34.0;

    // Chooses the company row for the header. With more than one company and `empresaId` set, that
    // company becomes the header's filter, which stays for later printouts that choose none.
    static QVariantHash prepara(Session &dados, const QVariant &empresaId = {});

    // Adds the block's items to the page header: imgLogo, lblFantasia, lblEndereco, lblEmail,
    // sysPagina ("Página n de m"), lblTitulo and lblGrupo (hidden).
    static void addTo(ReportDefinition &report, const QString &title);
    // Gives the items the company's values and shows or hides them by its switches.
    static void apply(ReportDefinition &report, const QVariantHash &company);
};

} // namespace armavelo::reports
