/*
 * Builds the support mail for a backup. The address and the customer name come from the [Suporte]
 * section of the configuration file, and each falls back when it is blank. mensagem puts them with
 * the container path into the map the mail routine takes.
 */
#include "BackupMail.h"

#include "app/ConfigFile.h"
#include "app/Database.h"

#include <QSqlQuery>
#include <QVariant>

namespace armavelo {

const QString BackupMail::defaultSupportEmail = QStringLiteral("suporte@armavelo.com.br");

QString BackupMail::destinatario(const ConfigFile &config)
{
    const QString address = config.value(QStringLiteral("Suporte"), QStringLiteral("Email")).trimmed();
    // A blank or whitespace-only address uses the default.
    return address.isEmpty() ? defaultSupportEmail : address;
}

QString BackupMail::cliente(const ConfigFile &config, const Database &db)
{
    const QString name = config.value(QStringLiteral("Suporte"), QStringLiteral("Cliente")).trimmed();
    if (!name.isEmpty())
        return name;
    // The first company: its trade name, or its legal name when it has none.
    QSqlQuery q = db.exec(QStringLiteral("SELECT Fantasia, RazaoSocial FROM Empresa ORDER BY Empresa_ID"));
    // With no company row the name is empty, so the subject ends with the dash.
    if (!q.next())
        return {};
    const QString fantasia = q.value(0).toString().trimmed();
    return fantasia.isEmpty() ? q.value(1).toString().trimmed() : fantasia;
}

QMap<QString, QString> BackupMail::mensagem(const ConfigFile &config, const Database &db, const QString &container)
{
    // The body is left empty and the container is the only attachment.
    return {{QStringLiteral("to"), destinatario(config)},
            {QStringLiteral("subject"), QStringLiteral("Backup do Armavelo - ") + cliente(config, db)},
            {QStringLiteral("body"), QString()},
            {QStringLiteral("attachment0"), container}};
}

} // namespace armavelo
