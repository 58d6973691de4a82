#pragma once

#include "ConfigFile.h"
#include "Database.h"
#include "DatabaseLocation.h"

#include <QObject>
#include <QVariant>

namespace armavelo {

// What a logged-in run of the program works on: the one connection, where the database is, the
// configuration file it came from, the user and the company a printout last chose for the report
// header. Core services take it (or just its Database); it knows nothing of windows.
class Session : public QObject
{
    Q_OBJECT
public:
    explicit Session(const QString &configPath = ConfigFile::defaultPath(), QObject *parent = nullptr);
    ~Session() override;

    const DatabaseLocation &location() const { return m_location; }
    // A server location takes the configured password.
    void setLocation(const DatabaseLocation &location);
    // Opens the connection at the location (closing the one open first).
    bool abreConexao(QString *error = nullptr);
    // Tells every holder of a statement to let go (closing()), then closes the connection.
    void fechaConexao();

    ConfigFile &config() { return m_config; }
    const ConfigFile &config() const { return m_config; }

    int QuantidadeEmpresas() const;
    int ProximoCodigo(const QString &table, const QString &column) const;

    Database Conexao;
    QString Usuario;
    // Usuarios.Usuario_ID, as wide as the column.
    qint32 UsuarioID = 0;
    // The company a printout chose for the report header; it stays for later printouts that
    // choose none (null: the header shows the first company).
    QVariant filtroEmpresa;

    // The company header statement (names quoted as the program spells them).
    static const QString sqlQryEmpresa;

Q_SIGNALS:
    // The connection is about to close: statements reading from it must be finished.
    void closing();

private:
    ConfigFile m_config;
    DatabaseLocation m_location;
};

} // namespace armavelo
