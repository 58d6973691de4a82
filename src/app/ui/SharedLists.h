#pragma once

#include <QHash>
#include <QObject>
#include <QSqlQueryModel>

#include <functional>

namespace armavelo {

class Session;
class SqlDialect;

// The lists the windows share (products, companies, people, groups, sectors, states, cities,
// the company header, the settings row, users), read on the session's connection when a window
// first opens them and read again together after a save, so that every combo showing one
// follows. They let go of the connection whenever the session closes it.
class SharedLists : public QObject
{
    Q_OBJECT
public:
    explicit SharedLists(Session &session, QObject *parent = nullptr);

    Session &session() const { return m_session; }

    // Opens a shared list if it is not open yet.
    void abre(QSqlQueryModel *list);
    // Re-reads every shared list that is open (after a register saved or deleted a row).
    void atualizaListas();
    // Empties every shared list so that none keeps a statement open on the connection; each is
    // read again when a window opens it.
    void fechaListas();
    // Opens (or re-reads) qryEmpresa and qrConfig.
    void abreCabecalho();
    QSqlQueryModel *lista(const QString &name) const;

    int casasDecimais() const;
    QString MascaraDecimais() const;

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

Q_SIGNALS:
    void listasAtualizadas();

private:
    using ListSql = std::function<QString(const SqlDialect &)>;
    QSqlQueryModel *makeList(const char *name, ListSql sql);
    void run(QSqlQueryModel *list);

    Session &m_session;
    QList<QSqlQueryModel *> m_lists;
    // Each list's statement for the dialect of the connection it runs on.
    QHash<QSqlQueryModel *, ListSql> m_listSql;
};

} // namespace armavelo
