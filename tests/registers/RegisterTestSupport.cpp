/*
 * Builds a session on a throwaway copy of the test database and gives tests small helpers that
 * seed rows and read values back. The constructor points the config file at the temporary folder
 * before the Session reads that file, then builds the shared lists and the host on top of that
 * session. The destructor tears these down in reverse order. Seeding goes through db(): some
 * helpers run fixed SQL, while Pessoas and Produtos go through a local insert() that builds its
 * column list from a map. count() and value() both end in one scalar query.
 */
#include "RegisterTestSupport.h"

#include "app/ConfigFile.h"

#include <QTime>

namespace armavelo::test {

// The order is required: ConfigFile must name the temp folder before Session is built from the
// config path, and SharedLists and SessionHost take references to the session, so they can only be
// built after it.
RegisterFixture::RegisterFixture() : m_temp(std::make_unique<TempDatabase>())
{
    ConfigFile(m_temp->configPath()).setBanco(m_temp->folder());
    m_dados = std::make_unique<Session>(m_temp->configPath());
    m_listas = std::make_unique<SharedLists>(*m_dados);
    m_host = std::make_unique<SessionHost>(*m_dados, *m_listas);
    m_dados->setLocation(m_temp->location());
    // m_valid is false if the temporary database is invalid or the connection fails, and the
    // header lists are opened only when both succeed.
    m_valid = m_temp->isValid() && m_dados->abreConexao();
    if (m_valid)
        m_listas->abreCabecalho();
}

// Members are reset in reverse order of construction, because the host holds references to the
// lists and the session, and the lists hold a reference to the session.
RegisterFixture::~RegisterFixture()
{
    m_host.reset();
    m_listas.reset();
    m_dados.reset();
    m_temp.reset();
}

// Returns the key the database generated for the new group, read back through the Grupo_ID column.
qint64 RegisterFixture::addGrupo(const QString &nome)
{
    return db()
        .insertReturningKey(QStringLiteral("INSERT INTO Grupos (Nome) VALUES (:N)"), {{"N", nome}},
                            QStringLiteral("Grupo_ID"))
        .toLongLong();
}

void RegisterFixture::addSetor(int id, const QString &nome)
{
    db().exec(QStringLiteral("INSERT INTO Setores (Setor_ID, Nome) VALUES (:I, :N)"), {{"I", id}, {"N", nome}});
}

void RegisterFixture::addEmpresa(int id, const QString &razaoSocial)
{
    db().exec(QStringLiteral("INSERT INTO Empresa (Empresa_ID, RazaoSocial) VALUES (:I, :R)"),
              {{"I", id}, {"R", razaoSocial}});
}

namespace {

// Each map key becomes a column quoted by the dialect and is bound as p0, p1 and so on, in the
// map's key order. For example {Nome, Pessoa_ID} gives "INSERT INTO Pessoas (<Nome>, <Pessoa_ID>)
// VALUES (:p0, :p1)".
void insert(Database &db, const QString &table, QVariantMap values)
{
    QStringList columns;
    QStringList placeholders;
    QVariantMap params;
    for (auto it = values.constBegin(); it != values.constEnd(); ++it) {
        // The placeholder number is taken from the count of parameters already bound, so names are
        // unique and follow column order.
        const QString p = QStringLiteral("p%1").arg(params.size());
        columns << db.dialect().identifier(it.key());
        placeholders << QLatin1Char(':') + p;
        params.insert(p, it.value());
    }
    db.exec(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                .arg(table, columns.join(QStringLiteral(", ")), placeholders.join(QStringLiteral(", "))),
            params);
}

} // namespace

void RegisterFixture::addPessoa(qint64 id, const QString &nome, const QVariantMap &more)
{
    QVariantMap values = more;
    // `id` and `nome` overwrite any entries with the same key in `more`.
    values.insert(QStringLiteral("Pessoa_ID"), id);
    values.insert(QStringLiteral("Nome"), nome);
    insert(db(), QStringLiteral("Pessoas"), values);
}

qint64 RegisterFixture::addProduto(const QString &referencia, const QString &descricao, const QVariantMap &more)
{
    QVariantMap values = more;
    values.insert(QStringLiteral("Referencia"), referencia);
    values.insert(QStringLiteral("Descricao"), descricao);
    insert(db(), QStringLiteral("Produtos"), values);
    // The new product's key is read back as the largest Produto_ID in the table.
    return value(QStringLiteral("SELECT MAX(Produto_ID) FROM Produtos")).toLongLong();
}

void RegisterFixture::addMovimento(int id, int empresa, const QString &tipo, qint64 produto, double quantidade,
                                   const QVariant &pessoa)
{
    // The header always gets the same fixed date and time, and the item line has its price fixed
    // at 1.
    db().exec(QStringLiteral("INSERT INTO Movimentacoes (Movimentacao_ID, Empresa_ID, Data, Hora, Tipo, Pessoa_ID) "
                             "VALUES (:I, :E, :D, :H, :T, :P)"),
              {{"I", id}, {"E", empresa}, {"D", QDate(2024, 5, 2)}, {"H", QTime(10, 0)}, {"T", tipo}, {"P", pessoa}});
    db().exec(QStringLiteral("INSERT INTO ItensMovimentacoes (Movimentacao_ID, Produto_ID, Quantidade, Preco) "
                             "VALUES (:I, :P, :Q, 1)"),
              {{"I", id}, {"P", produto}, {"Q", quantidade}});
}

// `where` is appended as raw SQL with nothing bound. When it is empty the whole table is counted,
// so count("Empresa") runs "SELECT COUNT(*) FROM Empresa".
int RegisterFixture::count(const QString &table, const QString &where)
{
    return value(QStringLiteral("SELECT COUNT(*) FROM ") + table +
                 (where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + where))
        .toInt();
}

QVariant RegisterFixture::value(const QString &sql, const QVariantMap &params)
{
    return db().scalar(sql, params);
}

} // namespace armavelo::test
