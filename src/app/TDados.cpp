/*
 * Owns the one database connection and a set of named shared list models that windows read, and it
 * drives start-up. localizaBanco picks a server URI or a folder from the configuration,
 * abreConexao opens it, and DataModuleCreate then reads the Versao row, may check for a program
 * update, runs the schema upgrade, loads the company and settings queries and last asks the UI for
 * the login. Each list keeps its SQL in m_listSql as a function of the connection's dialect,
 * together with an "open" property. run executes a list and fetches all of it, abre does so only
 * once, atualizaListas re-reads only the lists already open, and fechaListas detaches every list
 * before the connection closes.
 */
#include "TDados.h"

#include "DatabaseCreator.h"
#include "DialogService.h"
#include "Rotinas.h"
#include "SchemaUpgrade.h"
#include "StartupUi.h"

#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlRecord>

namespace armavelo {

// Names quoted as the program spells them, so a server that folds unquoted names to lower case
// returns them the same (report headers look them up by name).
const QString TDados::sqlQryEmpresa = Rotinas::sqlEmpresas();

namespace {
const QString kNoDatabase = QStringLiteral("Informe o caminho onde encontra-se o banco de dados!");
}

// Every list is built here, closed, and no SQL runs yet. ordered appends the dialect's text
// ordering of one column, plus an optional tail, to a fixed head, while fixed ignores the dialect.
TDados::TDados(const QString &configPath, QObject *parent) : QObject(parent), m_config(configPath)
{
    // Lists of names read in the order people expect (accents among their letters), in the order
    // of the engine the connection opens on.
    auto ordered = [](const QString &head, const char *column, const QString &tail = QString()) {
        // Example: for qrPesqCidades the statement becomes the head, then the dialect's ordering
        // expression for M.Nome, then ", U.Sigla", so two cities with the same name sort by state.
        return [=](const SqlDialect &d) { return head + d.textOrder(QString::fromLatin1(column)) + tail; };
    };
    auto fixed = [](const QString &sql) { return [=](const SqlDialect &) { return sql; }; };
    qrPesqProdutos =
        makeList("qrPesqProdutos", ordered(QStringLiteral("SELECT *\n\nFROM Produtos \n\nORDER BY "), "Descricao"));
    qrPesqEmpresa = makeList("qrPesqEmpresa", ordered(QStringLiteral("SELECT Empresa_ID, RazaoSocial \nFROM Empresa\n"
                                                                     "ORDER BY "),
                                                      "RazaoSocial"));
    // Pessoa_ID 0 is left out of every person list.
    qrPesqPessoas = makeList("qrPesqPessoas", ordered(QStringLiteral("SELECT * \nFROM Pessoas\nWHERE Pessoa_ID <> 0 \n"
                                                                     "ORDER BY "),
                                                      "Nome"));
    qrPesqClientes = makeList("qrPesqClientes", ordered(QStringLiteral("SELECT * \nFROM Pessoas\nWHERE Cliente = 1\n"
                                                                       "AND Pessoa_ID <> 0 \nORDER BY "),
                                                        "Nome"));
    qrPesqFornecedores = makeList("qrPesqFornecedores", ordered(QStringLiteral("SELECT * \nFROM Pessoas\n"
                                                                               "WHERE Fornecedor = 1\n"
                                                                               "AND Pessoa_ID <> 0 \nORDER BY "),
                                                                "Nome"));
    qrPesqGrupos = makeList("qrPesqGrupos", fixed(QStringLiteral("SELECT * FROM GRUPOS")));
    qrPesqSetores = makeList("qrPesqSetores", fixed(QStringLiteral("SELECT * FROM SETORES")));
    qrPesqEstados = makeList("qrPesqEstados", fixed(QStringLiteral("SELECT * FROM UFs\nORDER BY Sigla")));
    // A municipality without a state (5583, "Não informado") keeps its name.
    qrPesqCidades =
        makeList("qrPesqCidades",
                 ordered(QStringLiteral("SELECT M.Municipio_ID, (M.Nome || COALESCE(' - ' || U.Sigla, '')) AS Nome\n"
                                        "FROM Municipios M LEFT JOIN UFs U ON M.UF_ID = U.UF_ID\n"
                                        "ORDER BY "),
                         "M.Nome", QStringLiteral(", U.Sigla")));
    // qryEmpresa and qrConfig are the two lists that abreCabecalho always reads, and casasDecimais
    // takes its value from qrConfig's first row.
    qryEmpresa = makeList("qryEmpresa", fixed(sqlQryEmpresa));
    qrConfig = makeList("qrConfig", fixed(QStringLiteral("SELECT * FROM Configuracoes")));
    qrUsuarios = makeList("qrUsuarios", fixed(QStringLiteral("SELECT Usuario_ID, Usuario \nFROM Usuarios")));
}

TDados::~TDados()
{
    // Closing through fechaConexao detaches every list first, so no model still holds a query on
    // the connection being closed.
    fechaConexao();
}

// Makes the list a child of this object, so it is deleted with it, and names it for lista. It
// starts closed. The SQL builder goes into m_listSql, and the list's place in m_lists sets the
// order in which atualizaListas and fechaListas visit it.
QSqlQueryModel *TDados::makeList(const char *name, ListSql sql)
{
    auto *list = new QSqlQueryModel(this);
    list->setObjectName(QString::fromLatin1(name));
    list->setProperty("open", false);
    m_listSql.insert(list, std::move(sql));
    m_lists << list;
    return list;
}

QSqlQueryModel *TDados::lista(const QString &name) const
{
    // A linear search by object name. An unknown name gives nullptr, which the caller must check.
    for (auto *list : m_lists) {
        if (list->objectName() == name)
            return list;
    }
    return nullptr;
}

void TDados::run(QSqlQueryModel *list)
{
    QSqlQuery q = Conexao.query();
    // The SQL is produced for the current connection's dialect, so the same list reads differently
    // on a server and on a file. The text is stored as the "sql" property even when the statement
    // then fails.
    const QString sql = m_listSql.value(list)(Conexao.dialect());
    list->setProperty("sql", sql);
    if (!q.exec(sql))
        throw DatabaseError(Conexao.dialect().errorText(q.lastError()));
    list->setQuery(std::move(q));
    // Fetching every row now makes rowCount the full count, not just the driver's first batch.
    while (list->canFetchMore())
        list->fetchMore();
    list->setProperty("open", true);
}

void TDados::abre(QSqlQueryModel *list)
{
    // A list that is already open is not re-read here; only atualizaListas does that.
    if (!list->property("open").toBool())
        run(list);
}

void TDados::atualizaListas()
{
    // Closed lists stay closed, so a refresh costs only the lists some window has opened. A
    // DatabaseError from any list stops the loop and the signal is not emitted.
    for (auto *list : m_lists) {
        if (list->property("open").toBool())
            run(list);
    }
    Q_EMIT listasAtualizadas();
}

QString TDados::arquivoBanco() const
{
    // Meaningful only when CaminhoBanco is set: with an empty folder, QDir resolves the file name
    // against the current directory.
    return QDir(CaminhoBanco).filePath(DatabaseCreator::databaseFileName());
}

DatabaseLocation TDados::localBanco() const
{
    // An empty ServidorBanco means a file database in CaminhoBanco. The configured password is
    // applied only in the server case.
    if (ServidorBanco.isEmpty())
        return DatabaseLocation::folder(CaminhoBanco);
    DatabaseLocation server = DatabaseLocation::server(ServidorBanco);
    server.setPassword(m_config.senhaServidor());
    return server;
}

QString TDados::localizaBanco(StartupUi &ui)
{
    const auto databaseIn = &DatabaseCreator::existsIn;
    // Both locations and the connection are reset first, so a failed search leaves nothing behind
    // from an earlier one.
    CaminhoBanco.clear();
    ServidorBanco.clear();
    Conexao.close();
    // A server named in the configuration file is the database; the folder is not looked at.
    ServidorBanco = m_config.servidor();
    if (!ServidorBanco.isEmpty()) {
        QString error;
        // The URI is only validated here, not connected to. An invalid URI is reported with the
        // validator's message, and the search ends without trying any folder.
        if (DatabaseLocation::server(ServidorBanco, &error).isValid())
            return ServidorBanco;
        DialogService::instance().error(QStringLiteral("Erro"), error);
        ServidorBanco.clear();
        return QString();
    }
    // Steps 2 to 6: configuration file, system-wide file, "Dados" beside the program, else ask.
    CaminhoBanco = m_config.banco();
    if (CaminhoBanco.isEmpty()) {
        // The system-wide path is copied into the user's configuration, so later starts read it at
        // step 2.
        CaminhoBanco = m_config.systemBanco();
        m_config.setBanco(CaminhoBanco);
    }
    // After the dialog, both values are read back from the configuration, because the user may
    // have chosen a server instead of a folder.
    auto ask = [&] {
        DialogService::instance().message(MessageIcon::Error, QStringLiteral("Aviso"), kNoDatabase);
        ui.askDatabaseLocation(m_config);
        CaminhoBanco = m_config.banco();
        ServidorBanco = m_config.servidor();
    };
    if (!CaminhoBanco.isEmpty()) {
        if (!databaseIn(CaminhoBanco))
            ask();
    } else {
        // The default folder beside the program is tried only when no path is configured at all. A
        // configured path that lacks the database goes straight to asking.
        const QString besideProgram = DatabaseCreator::defaultFolder();
        if (databaseIn(besideProgram)) {
            CaminhoBanco = besideProgram;
            m_config.setBanco(CaminhoBanco);
        } else {
            ask();
        }
    }
    // A server chosen in the dialog wins over any folder. It is validated again, and a failure
    // here shows no message.
    if (!ServidorBanco.isEmpty()) {
        CaminhoBanco.clear();
        return DatabaseLocation::server(ServidorBanco).isValid() ? ServidorBanco : QString();
    }
    // Trailing slashes are trimmed, but a lone "/" is kept: "/dados//" becomes "/dados".
    while (CaminhoBanco.endsWith(QLatin1Char('/')) && CaminhoBanco.size() > 1)
        CaminhoBanco.chop(1);
    // The folder is checked again, because the user may have cancelled or picked a folder without
    // the database.
    if (!databaseIn(CaminhoBanco)) {
        CaminhoBanco.clear();
        return QString();
    }
    QString notice;
    QString error;
    // adoptLegacyName has the last say. If it fails, its error is shown and the path is cleared;
    // if it succeeds, it may hand back a notice for the user.
    if (!DatabaseCreator::adoptLegacyName(CaminhoBanco, &notice, &error)) {
        DialogService::instance().error(QStringLiteral("Erro"), error);
        CaminhoBanco.clear();
        return QString();
    }
    if (!notice.isEmpty())
        DialogService::instance().information(QStringLiteral("Aviso"), notice);
    return CaminhoBanco;
}

bool TDados::abreConexao(QString *error)
{
    // Any open connection and its lists are closed first. The server takes precedence over the
    // folder, as in localizaBanco.
    fechaConexao();
    if (!ServidorBanco.isEmpty())
        return Conexao.open(localBanco(), error);
    return Conexao.open(arquivoBanco(), error);
}

void TDados::fechaListas()
{
    // A query on no connection keeps a list safely empty until it is opened again.
    for (auto *list : m_lists) {
        list->setQuery(QSqlQuery(QString(), QSqlDatabase()));
        list->setProperty("open", false);
    }
}

void TDados::fechaConexao()
{
    // A list must let go of the connection's driver before the connection goes away.
    fechaListas();
    Conexao.close();
}

void TDados::abreCabecalho()
{
    // Both lists are run even when already open, so they are re-read, and a failure throws
    // DatabaseError.
    run(qryEmpresa);
    run(qrConfig);
}

StartupResult TDados::DataModuleCreate(StartupUi &ui)
{
    if (localizaBanco(ui).isEmpty())
        return StartupResult::NoDatabase;

    QString error;
    if (!abreConexao(&error)) {
        DialogService::instance().error(QStringLiteral("Erro"), error);
        return StartupResult::ConnectionFailed;
    }
    // The splash appears only once the connection is open. Each exit below closes it before
    // returning or before the login.
    ui.showSplash();
    try {
        QSqlQuery versao = Conexao.exec(QStringLiteral("SELECT Versao, DataSite FROM Versao"));
        // A Versao table with no rows gives an empty version text and an invalid date, and an
        // invalid date counts as already reached.
        const bool hasRow = versao.next();
        const QString versaoTexto = hasRow ? versao.value(0).toString() : QString();
        const QDate dataSite = hasRow ? QDate::fromString(versao.value(1).toString(), Qt::ISODate) : QDate();
        // finish releases the statement before other queries run on the same connection.
        versao.finish();

        // The proxy is stored on the module before checkForUpdate receives the module.
        download = Rotinas::LeProxy(m_config);
        // An empty date counts as long past, so the check runs.
        if (!dataSite.isValid() || QDate::currentDate() >= dataSite) {
            ui.checkForUpdate(*this);
            if (ui.programReplaced()) {
                ui.closeSplash();
                return StartupResult::Replaced;
            }
        }

        // VersaoBanco is set from the text read before the upgrade runs, so it holds the
        // pre-upgrade version.
        VersaoBanco = SchemaUpgrade::versionNumber(versaoTexto);
        if (!SchemaUpgrade::run(*this, ui)) {
            ui.closeSplash();
            return StartupResult::UpgradeFailed;
        }
        ui.closeSplash();
        // The header queries are read after the upgrade, so they see the current layout. A
        // DatabaseError from them ends start-up as QueryFailed.
        abreCabecalho();
    } catch (const DatabaseError &e) {
        ui.closeSplash();
        DialogService::instance().error(QStringLiteral("Erro"), e.message());
        return StartupResult::QueryFailed;
    }
    // The login runs outside the try, so any DatabaseError it throws is not turned into
    // QueryFailed here.
    return ui.login(*this) ? StartupResult::Ok : StartupResult::LoginFailed;
}

int TDados::casasDecimais() const
{
    // Zero decimals when the settings were never read or the table has no row. The value is looked
    // up by column name in the first row.
    if (!qrConfig->property("open").toBool() || qrConfig->rowCount() == 0)
        return 0;
    return qrConfig->record(0).value(QStringLiteral("CasasDecimais")).toInt();
}

QString TDados::MascaraDecimais() const
{
    return Rotinas::MascaraDecimais(casasDecimais());
}

int TDados::QuantidadeEmpresas() const
{
    return Rotinas::QuantidadeEmpresas(Conexao);
}

int TDados::ProximoCodigo(const QString &table, const QString &column) const
{
    return Rotinas::ProximoCodigo(Conexao, table, column);
}

} // namespace armavelo
