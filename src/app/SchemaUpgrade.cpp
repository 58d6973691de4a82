#include "SchemaUpgrade.h"

#include "DialogService.h"
#include "Rotinas.h"
#include "TDados.h"

namespace armavelo {

int SchemaUpgrade::versionNumber(const QString &versao)
{
    return Rotinas::SoNumerosOuZero(versao).left(9).toInt();
}

bool SchemaUpgrade::run(TDados &dados, StartupUi &)
{
    if (dados.VersaoBanco >= currentVersionNumber)
        return true;
    // The conversion of older layouts is not part of this release yet: refuse rather than run
    // on a layout the windows do not know.
    DialogService::instance().error(
        QStringLiteral("Erro"),
        QStringLiteral("O banco de dados está na versão %1 e precisa ser atualizado para a versão 5.0.0.0.\r"
                       "Esta versão do programa ainda não faz essa atualização.")
            .arg(dados.VersaoBanco));
    return false;
}

} // namespace armavelo
