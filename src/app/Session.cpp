/*
 * Holds one run's connection, location and configuration. Setting a server location fills in the
 * configured password. Opening always closes the current connection first. Closing, destruction
 * included, emits closing() before the connection goes.
 */
#include "Session.h"

#include "Rotinas.h"

namespace armavelo {

const QString Session::sqlQryEmpresa = Rotinas::sqlEmpresas();

Session::Session(const QString &configPath, QObject *parent) : QObject(parent), m_config(configPath) {}

Session::~Session()
{
    fechaConexao();
}

void Session::setLocation(const DatabaseLocation &location)
{
    m_location = location;
    if (m_location.isServer())
        m_location.setPassword(m_config.senhaServidor());
}

bool Session::abreConexao(QString *error)
{
    fechaConexao();
    return Conexao.open(m_location, error);
}

void Session::fechaConexao()
{
    // Emitted first so that listeners can finish their statements while the connection still
    // works.
    Q_EMIT closing();
    Conexao.close();
}

int Session::QuantidadeEmpresas() const
{
    return Rotinas::QuantidadeEmpresas(Conexao);
}

int Session::ProximoCodigo(const QString &table, const QString &column) const
{
    return Rotinas::ProximoCodigo(Conexao, table, column);
}

} // namespace armavelo
