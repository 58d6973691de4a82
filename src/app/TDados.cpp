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

const QString TDados::sqlQryEmpresa = QStringLiteral(
    "SELECT E.RazaoSocial, E.Fantasia, E.Empresa_ID,\n"
    "(COALESCE(E.Endereco || COALESCE(', ' || CAST(E.Nro AS VARCHAR(11)), '') || COALESCE(' - ' || E.Complemento, ''), "
    "'') || COALESCE(' - ' || E.Bairro, '') || COALESCE(' - ' || E.Municipio, '') || COALESCE('/' || U.Sigla, '') || "
    "COALESCE(' CEP: ' || E.CEP, '')) AS EnderecoCompleto,\n"
    "COALESCE('e-mail: ' || E.email, '') AS emailCompleto, E.Logotipo, E.ImpLogotipo, E.ImpFantasia, E.ImpEndereco, "
    "E.ImpEmail\n"
    "FROM Empresa E LEFT JOIN UFs U ON E.UF_ID = U.UF_ID");

namespace {
const QString kNoDatabase = QStringLiteral("Informe o caminho onde encontra-se o banco de dados!");
}

TDados::TDados(const QString &configPath, QObject *parent) : QObject(parent), m_config(configPath)
{
    // Lists of names read in the order people expect (accents among their letters).
    auto text = [this](const char *column) { return Conexao.dialect().textOrder(QString::fromLatin1(column)); };
    qrPesqProdutos =
        makeList("qrPesqProdutos", QStringLiteral("SELECT *\n\nFROM Produtos \n\nORDER BY ") + text("Descricao"));
    qrPesqEmpresa = makeList("qrPesqEmpresa", QStringLiteral("SELECT Empresa_ID, RazaoSocial \nFROM Empresa\n"
                                                             "ORDER BY ") +
                                                  text("RazaoSocial"));
    qrPesqPessoas = makeList("qrPesqPessoas", QStringLiteral("SELECT * \nFROM Pessoas\nWHERE Pessoa_ID <> 0 \n"
                                                             "ORDER BY ") +
                                                  text("Nome"));
    qrPesqClientes = makeList("qrPesqClientes", QStringLiteral("SELECT * \nFROM Pessoas\nWHERE Cliente = true\n"
                                                               "AND Pessoa_ID <> 0 \nORDER BY ") +
                                                    text("Nome"));
    qrPesqFornecedores = makeList("qrPesqFornecedores", QStringLiteral("SELECT * \nFROM Pessoas\n"
                                                                       "WHERE Fornecedor = true\n"
                                                                       "AND Pessoa_ID <> 0 \nORDER BY ") +
                                                            text("Nome"));
    qrPesqGrupos = makeList("qrPesqGrupos", QStringLiteral("SELECT * FROM GRUPOS"));
    qrPesqSetores = makeList("qrPesqSetores", QStringLiteral("SELECT * FROM SETORES"));
    qrPesqEstados = makeList("qrPesqEstados", QStringLiteral("SELECT * FROM UFs\nORDER BY Sigla"));
    // A municipality without a state (5583, "Não informado") keeps its name.
    qrPesqCidades = makeList(
        "qrPesqCidades", QStringLiteral("SELECT M.Municipio_ID, (M.Nome || COALESCE(' - ' || U.Sigla, '')) AS Nome\n"
                                        "FROM Municipios M LEFT JOIN UFs U ON M.UF_ID = U.UF_ID\n"
                                        "ORDER BY ") +
                             text("M.Nome") + QStringLiteral(", U.Sigla"));
    qryEmpresa = makeList("qryEmpresa", sqlQryEmpresa);
    qrConfig = makeList("qrConfig", QStringLiteral("SELECT * FROM Configuracoes"));
    qrUsuarios = makeList("qrUsuarios", QStringLiteral("SELECT Usuario_ID, Usuario \nFROM Usuarios"));
}

TDados::~TDados()
{
    fechaConexao();
}

QSqlQueryModel *TDados::makeList(const char *name, const QString &sql)
{
    auto *list = new QSqlQueryModel(this);
    list->setObjectName(QString::fromLatin1(name));
    list->setProperty("sql", sql);
    list->setProperty("open", false);
    m_lists << list;
    return list;
}

QSqlQueryModel *TDados::lista(const QString &name) const
{
    for (auto *list : m_lists) {
        if (list->objectName() == name)
            return list;
    }
    return nullptr;
}

void TDados::run(QSqlQueryModel *list)
{
    QSqlQuery q = Conexao.query();
    if (!q.exec(list->property("sql").toString()))
        throw DatabaseError(Conexao.dialect().errorText(q.lastError()));
    list->setQuery(std::move(q));
    while (list->canFetchMore())
        list->fetchMore();
    list->setProperty("open", true);
}

void TDados::abre(QSqlQueryModel *list)
{
    if (!list->property("open").toBool())
        run(list);
}

void TDados::atualizaListas()
{
    for (auto *list : m_lists) {
        if (list->property("open").toBool())
            run(list);
    }
    Q_EMIT listasAtualizadas();
}

QString TDados::arquivoBanco() const
{
    return QDir(CaminhoBanco).filePath(DatabaseCreator::databaseFileName());
}

QString TDados::localizaBanco(StartupUi &ui)
{
    const auto databaseIn = &DatabaseCreator::existsIn;
    // Steps 2 to 6: configuration file, system-wide file, "Dados" beside the program, else ask.
    CaminhoBanco.clear();
    Conexao.close();
    CaminhoBanco = m_config.banco();
    if (CaminhoBanco.isEmpty()) {
        CaminhoBanco = m_config.systemBanco();
        m_config.setBanco(CaminhoBanco);
    }
    auto ask = [&] {
        DialogService::instance().message(MessageIcon::Error, QStringLiteral("Aviso"), kNoDatabase);
        ui.askDatabaseLocation(m_config);
        CaminhoBanco = m_config.banco();
    };
    if (!CaminhoBanco.isEmpty()) {
        if (!databaseIn(CaminhoBanco))
            ask();
    } else {
        const QString besideProgram = DatabaseCreator::defaultFolder();
        if (databaseIn(besideProgram)) {
            CaminhoBanco = besideProgram;
            m_config.setBanco(CaminhoBanco);
        } else {
            ask();
        }
    }
    while (CaminhoBanco.endsWith(QLatin1Char('/')) && CaminhoBanco.size() > 1)
        CaminhoBanco.chop(1);
    if (!databaseIn(CaminhoBanco)) {
        CaminhoBanco.clear();
        return QString();
    }
    QString notice;
    QString error;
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
    fechaConexao();
    return Conexao.open(arquivoBanco(), error);
}

void TDados::fechaConexao()
{
    // A list must let go of the connection's driver before the connection goes away; a query on
    // no connection keeps it safely empty until it is opened again.
    for (auto *list : m_lists) {
        list->setQuery(QSqlQuery(QString(), QSqlDatabase()));
        list->setProperty("open", false);
    }
    Conexao.close();
}

void TDados::abreCabecalho()
{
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
    ui.showSplash();
    try {
        QSqlQuery versao = Conexao.exec(QStringLiteral("SELECT Versao, DataSite FROM Versao"));
        const bool hasRow = versao.next();
        const QString versaoTexto = hasRow ? versao.value(0).toString() : QString();
        const QDate dataSite = hasRow ? QDate::fromString(versao.value(1).toString(), Qt::ISODate) : QDate();
        versao.finish();

        download = Rotinas::LeProxy(m_config);
        // An empty date counts as long past, so the check runs.
        if (!dataSite.isValid() || QDate::currentDate() >= dataSite) {
            ui.checkForUpdate(*this);
            if (ui.programReplaced()) {
                ui.closeSplash();
                return StartupResult::Replaced;
            }
        }

        VersaoBanco = SchemaUpgrade::versionNumber(versaoTexto);
        if (!SchemaUpgrade::run(*this, ui)) {
            ui.closeSplash();
            return StartupResult::UpgradeFailed;
        }
        ui.closeSplash();
        abreCabecalho();
    } catch (const DatabaseError &e) {
        ui.closeSplash();
        DialogService::instance().error(QStringLiteral("Erro"), e.message());
        return StartupResult::QueryFailed;
    }
    return ui.login(*this) ? StartupResult::Ok : StartupResult::LoginFailed;
}

int TDados::casasDecimais() const
{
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
