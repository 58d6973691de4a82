#pragma once

#include "ConfigFile.h"
#include "Database.h"

#include <QHash>
#include <QNetworkProxy>
#include <QObject>
#include <QSqlQueryModel>

#include <functional>

namespace armavelo {

class StartupUi;

enum class StartupResult { Ok, NoDatabase, ConnectionFailed, QueryFailed, UpgradeFailed, LoginFailed, Replaced };

// The data module: the one connection, the shared lists every window reads, the company header
// query, the settings and version rows, the logged-in user, and the whole start-up sequence.
class TDados : public QObject
{
    Q_OBJECT
public:
    explicit TDados(const QString &configPath = ConfigFile::defaultPath(), QObject *parent = nullptr);
    ~TDados() override;

    // The start-up sequence, from the configuration file to the login.
    StartupResult DataModuleCreate(StartupUi &ui);

    // Steps of the start-up, usable on their own: finds the database folder (asking through `ui`
    // when needed) and returns it, or an empty text when there is none.
    QString localizaBanco(StartupUi &ui);
    bool abreConexao(QString *error = nullptr);
    void fechaConexao();
    // Empties every shared list so that none keeps a statement open on the connection; each is
    // read again when a window opens it.
    void fechaListas();
    // Opens (or re-reads) qryEmpresa and qrConfig.
    void abreCabecalho();

    QString arquivoBanco() const;
    // Where the database is: the server named by ServidorBanco (with the configured password), or
    // the folder CaminhoBanco.
    DatabaseLocation localBanco() const;
    ConfigFile &config() { return m_config; }

    int casasDecimais() const;
    QString MascaraDecimais() const;
    int QuantidadeEmpresas() const;
    int ProximoCodigo(const QString &table, const QString &column) const;

    // Opens a shared list if it is not open yet.
    void abre(QSqlQueryModel *list);
    // Re-reads every shared list that is open (after a register saved or deleted a row).
    void atualizaListas();
    QSqlQueryModel *lista(const QString &name) const;

    // Fields
    Database Conexao;
    QString CaminhoBanco;
    // The server's connection URI ([Dados] Servidor); when set, CaminhoBanco is not used.
    QString ServidorBanco;
    QString Usuario;
    // Usuarios.Usuario_ID, as wide as the column.
    qint32 UsuarioID = 0;
    int VersaoBanco = 0;
    QNetworkProxy download;
    // The company a printout chose for the report header; it stays for later printouts that
    // choose none (null: the header shows the first company).
    QVariant filtroEmpresa;

    // Shared lists and queries
    QSqlQueryModel *qrPesqProdutos;
    QSqlQueryModel *qrPesqEmpresa;
    QSqlQueryModel *qrPesqPessoas;
    QSqlQueryModel *qrPesqClientes;
    QSqlQueryModel *qrPesqFornecedores;
    QSqlQueryModel *qrPesqGrupos;
    QSqlQueryModel *qrPesqSetores;
    QSqlQueryModel *qrPesqEstados;
    QSqlQueryModel *qrPesqCidades;
    QSqlQueryModel *qryEmpresa;
    QSqlQueryModel *qrConfig;
    QSqlQueryModel *qrUsuarios;

    static const QString sqlQryEmpresa;

Q_SIGNALS:
    void listasAtualizadas();

private:
    using ListSql = std::function<QString(const SqlDialect &)>;
    QSqlQueryModel *makeList(const char *name, ListSql sql);
    void run(QSqlQueryModel *list);

    ConfigFile m_config;
    QList<QSqlQueryModel *> m_lists;
    // Each list's statement for the dialect of the connection it runs on.
    QHash<QSqlQueryModel *, ListSql> m_listSql;
};

} // namespace armavelo
