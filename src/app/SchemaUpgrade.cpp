#include "SchemaUpgrade.h"

#include "DialogService.h"
#include "Rotinas.h"
#include "StartupUi.h"
#include "TDados.h"
#include "UpgradeLadder.h"

namespace armavelo {

int SchemaUpgrade::versionNumber(const QString &versao)
{
    return Rotinas::SoNumerosOuZero(versao).left(9).toInt();
}

bool SchemaUpgrade::run(TDados &dados, StartupUi &ui)
{
    if (dados.VersaoBanco >= currentVersionNumber)
        return true;
    const UpgradeLadder::Result result =
        UpgradeLadder::run(dados.Conexao, dados.VersaoBanco, [&](const UpgradeStep &step) {
            if (step.announced)
                ui.showUpgrading();
        });
    if (result.ok)
        return true;
    DialogService::instance().error(QStringLiteral("Erro"), result.error);
    return false;
}

} // namespace armavelo
