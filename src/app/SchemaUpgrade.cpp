/*
 * Reads a layout version out of a Versao text and brings older databases up to the current layout.
 * It runs the upgrade ladder, which shows the splash's upgrading notice on announced steps and
 * shows the ladder's error in a dialog if it fails.
 */
#include "SchemaUpgrade.h"

#include "Database.h"
#include "DialogService.h"
#include "Rotinas.h"
#include "StartupUi.h"
#include "UpgradeLadder.h"

namespace armavelo {

int SchemaUpgrade::versionNumber(const QString &versao)
{
    // At most nine characters are kept, so the number always fits an int.
    return Rotinas::SoNumerosOuZero(versao).left(9).toInt();
}

bool SchemaUpgrade::run(Database &db, int version, StartupUi &ui)
{
    // A database at or above the current layout needs nothing, so the ladder runs only for older
    // ones.
    if (version >= currentVersionNumber)
        return true;
    const UpgradeLadder::Result result = UpgradeLadder::run(db, version, [&](const UpgradeStep &step) {
        if (step.announced)
            ui.showUpgrading();
    });
    if (result.ok)
        return true;
    DialogService::instance().error(QStringLiteral("Erro"), result.error);
    return false;
}

} // namespace armavelo
