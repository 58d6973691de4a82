#pragma once

#include <QMap>
#include <QString>

namespace armavelo {

class ConfigFile;
class Database;

// The message that hands a backup container to the program's maker: to the support address
// ([Suporte] Email in the configuration file), subject "Backup do Armavelo - " and the customer's
// name ([Suporte] Cliente, else the trade name of the first company), the container attached.
class BackupMail
{
public:
    static const QString defaultSupportEmail;

    static QString destinatario(const ConfigFile &config);
    static QString cliente(const ConfigFile &config, const Database &db);
    // The name=value list the mail routine (Rotinas::EnviaEmail) takes.
    static QMap<QString, QString> mensagem(const ConfigFile &config, const Database &db, const QString &container);
};

} // namespace armavelo
