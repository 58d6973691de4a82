#include "Session.h"

#include "Rotinas.h"

namespace armavelo {

// Names quoted as the program spells them, so a server that folds unquoted names to lower case
// returns them the same (report headers look them up by name).
const QString Session::sqlQryEmpresa = QStringLiteral(
    "SELECT E.RazaoSocial AS \"RazaoSocial\", E.Fantasia AS \"Fantasia\", E.Empresa_ID AS \"Empresa_ID\",\n"
    "(COALESCE(E.Endereco || COALESCE(', ' || CAST(E.Nro AS VARCHAR(11)), '') || COALESCE(' - ' || E.Complemento, ''), "
    "'') || COALESCE(' - ' || E.Bairro, '') || COALESCE(' - ' || E.Municipio, '') || COALESCE('/' || U.Sigla, '') || "
    "COALESCE(' CEP: ' || E.CEP, '')) AS \"EnderecoCompleto\",\n"
    "COALESCE('e-mail: ' || E.email, '') AS \"emailCompleto\", E.Logotipo AS \"Logotipo\", "
    "E.ImpLogotipo AS \"ImpLogotipo\", E.ImpFantasia AS \"ImpFantasia\", E.ImpEndereco AS \"ImpEndereco\", "
    "E.ImpEmail AS \"ImpEmail\"\n"
    "FROM Empresa E LEFT JOIN UFs U ON E.UF_ID = U.UF_ID");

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
