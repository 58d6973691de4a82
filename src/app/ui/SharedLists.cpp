/*
 * Holds the named lists that windows share, each built from a function that writes its SQL for the
 * connection's dialect. run executes that statement on the session's connection, fetches every row
 * and marks the list "open". abre reads a list only once, atualizaListas re-reads the open lists
 * and then signals, and fechaListas detaches all of them when the session closes. casasDecimais
 * reads the settings row that abreCabecalho loads.
 */
#include "SharedLists.h"

#include "app/Rotinas.h"
#include "app/Session.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

namespace armavelo {

SharedLists::SharedLists(Session &session, QObject *parent) : QObject(parent), m_session(session)
{
    // Lists of names read in the order people expect (accents among their letters), in the order
    // of the engine the connection opens on.
    auto ordered = [](const QString &head, const char *column, const QString &tail = QString()) {
        // The statement is built at each run from the head, the dialect's text ordering of the
        // column, and the tail, so it always matches the dialect of the current connection.
        return [=](const SqlDialect &d) { return head + d.textOrder(QString::fromLatin1(column)) + tail; };
    };
    // A fixed statement ignores the dialect.
    auto fixed = [](const QString &sql) { return [=](const SqlDialect &) { return sql; }; };
    // Each object name repeats the member's name, which is what lista() searches by.
    qrPesqProdutos =
        makeList("qrPesqProdutos", ordered(QStringLiteral("SELECT *\n\nFROM Produtos \n\nORDER BY "), "Descricao"));
    qrPesqEmpresa = makeList("qrPesqEmpresa", ordered(QStringLiteral("SELECT Empresa_ID, RazaoSocial \nFROM Empresa\n"
                                                                     "ORDER BY "),
                                                      "RazaoSocial"));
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
    // The company header uses the statement that Session defines.
    qryEmpresa = makeList("qryEmpresa", fixed(Session::sqlQryEmpresa));
    qrConfig = makeList("qrConfig", fixed(QStringLiteral("SELECT * FROM Configuracoes")));
    qrUsuarios = makeList("qrUsuarios", fixed(QStringLiteral("SELECT Usuario_ID, Usuario \nFROM Usuarios")));
    // A list must let go of the connection's driver before the connection goes away.
    connect(&m_session, &Session::closing, this, &SharedLists::fechaListas);
}

QSqlQueryModel *SharedLists::makeList(const char *name, ListSql sql)
{
    // Each list is owned by this object, and its "open" flag stays false until its first
    // successful run.
    auto *list = new QSqlQueryModel(this);
    list->setObjectName(QString::fromLatin1(name));
    list->setProperty("open", false);
    m_listSql.insert(list, std::move(sql));
    m_lists << list;
    return list;
}

QSqlQueryModel *SharedLists::lista(const QString &name) const
{
    // The search is linear over the lists in creation order, and an unknown name gives nullptr.
    for (auto *list : m_lists) {
        if (list->objectName() == name)
            return list;
    }
    return nullptr;
}

void SharedLists::run(QSqlQueryModel *list)
{
    Database &db = m_session.Conexao;
    QSqlQuery q = db.query();
    // The statement is rebuilt on every run and stored in the "sql" property before it is
    // executed, so the property holds it even when execution fails.
    const QString sql = m_listSql.value(list)(db.dialect());
    list->setProperty("sql", sql);
    // On failure the list keeps its previous query and "open" flag, and the DatabaseError carries
    // the dialect's error text.
    if (!q.exec(sql))
        throw DatabaseError(db.dialect().errorText(q.lastError()));
    list->setQuery(std::move(q));
    // QSqlQueryModel fetches rows in batches, so fetching everything here makes rowCount the full
    // count for the combos.
    while (list->canFetchMore())
        list->fetchMore();
    list->setProperty("open", true);
}

void SharedLists::abre(QSqlQueryModel *list)
{
    // A list that is already open is left as it is. atualizaListas is the way to re-read it.
    if (!list->property("open").toBool())
        run(list);
}

void SharedLists::atualizaListas()
{
    for (auto *list : m_lists) {
        // Lists never opened stay unread. The signal is sent even when nothing was re-read, but an
        // exception from run stops the loop before it is sent.
        if (list->property("open").toBool())
            run(list);
    }
    Q_EMIT listasAtualizadas();
}

void SharedLists::fechaListas()
{
    // A query on no connection keeps a list safely empty until it is opened again.
    for (auto *list : m_lists) {
        // A query on a default-constructed QSqlDatabase detaches the model from the session's
        // connection.
        list->setQuery(QSqlQuery(QString(), QSqlDatabase()));
        list->setProperty("open", false);
    }
}

void SharedLists::abreCabecalho()
{
    // Both lists are run directly, so calling this again re-reads them even when they are open.
    run(qryEmpresa);
    run(qrConfig);
}

int SharedLists::casasDecimais() const
{
    // The result is 0 when the settings were never read or have no row.
    if (!qrConfig->property("open").toBool() || qrConfig->rowCount() == 0)
        return 0;
    // Only the first settings row is used.
    return qrConfig->record(0).value(QStringLiteral("CasasDecimais")).toInt();
}

QString SharedLists::MascaraDecimais() const
{
    return Rotinas::MascaraDecimais(casasDecimais());
}

} // namespace armavelo
