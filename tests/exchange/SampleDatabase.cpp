/*
 * Opens or creates a SQLite file and gives it the tables a restore looks for, the Versao row and
 * the build's storage revision as user_version. A failed open leaves the handle null, and every
 * later call then fails or returns -1. addProducts appends numbered rows to Produtos in one
 * transaction, and productCount counts them. productCountOf counts a file's products without
 * creating it.
 */
#include "SampleDatabase.h"

#include "app/SqliteDialect.h"

#include <QFile>

namespace armavelo::test {

SampleDatabase::SampleDatabase(const QString &path)
{
    // sqlite3_open can hand back a handle even when it fails, so it is closed before being set to
    // null.
    if (sqlite3_open(QFile::encodeName(path).constData(), &m_db) != SQLITE_OK) {
        sqlite3_close(m_db);
        m_db = nullptr;
        return;
    }
    // Waits up to 5 s when another connection holds a lock instead of failing at once.
    sqlite3_busy_timeout(m_db, 5000);
    // Produto_ID: the key the ledger's lines refer to (none here).
    exec("CREATE TABLE IF NOT EXISTS Produtos (ID INTEGER PRIMARY KEY, Descricao TEXT, Quantidade REAL, "
         "Produto_ID INTEGER)");
    // Stored the way this build stores its layout, so opening it converts nothing.
    exec(QByteArray("PRAGMA user_version = " + QByteArray::number(SqliteDialect::storageRevision)).constData());
    // The other tables a restore looks for, empty.
    exec("CREATE TABLE IF NOT EXISTS Usuarios (Usuario_ID INTEGER PRIMARY KEY, Usuario TEXT, Senha TEXT)");
    // IF NOT EXISTS makes reopening an existing file keep its tables and rows.
    exec("CREATE TABLE IF NOT EXISTS Empresa (Empresa_ID INTEGER PRIMARY KEY, RazaoSocial TEXT)");
    exec("CREATE TABLE IF NOT EXISTS Pessoas (Pessoa_ID INTEGER PRIMARY KEY, Nome TEXT)");
    exec("CREATE TABLE IF NOT EXISTS Movimentacoes (Movimentacao_ID INTEGER PRIMARY KEY, Data TEXT, Hora TEXT, "
         "Tipo TEXT)");
    exec("CREATE TABLE IF NOT EXISTS ItensMovimentacoes (Movimentacao_ID INTEGER, Produto_ID INTEGER, "
         "Quantidade REAL, Preco REAL, Setor_ID INTEGER)");
    // The row that tells a database of the program from any other SQLite file.
    exec("CREATE TABLE IF NOT EXISTS Versao (Versao TEXT, DataSite TEXT)");
    // Inserts only into an empty Versao, so reopening adds no second row; DataSite stays null.
    exec("INSERT INTO Versao (Versao) SELECT '5.0.0.0' WHERE NOT EXISTS (SELECT 1 FROM Versao)");
}

SampleDatabase::~SampleDatabase()
{
    sqlite3_close(m_db);
}

bool SampleDatabase::exec(const char *sql)
{
    // False when the database is not open or the SQL fails; the error text is dropped.
    return m_db && sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

bool SampleDatabase::addProducts(int count)
{
    // Numbering follows the current count: with 3 rows, adding 2 writes ids 4 and 5, with
    // quantities 6.0 and 7.5.
    const int first = productCount();
    sqlite3_stmt *insert = nullptr;
    if (first < 0 || sqlite3_prepare_v2(m_db, "INSERT INTO Produtos (ID, Descricao, Quantidade) VALUES (?, ?, ?)", -1,
                                        &insert, nullptr) != SQLITE_OK)
        return false;
    // One transaction for all rows, unless the caller has one open already.
    const bool ownTransaction = sqlite3_get_autocommit(m_db) != 0 && exec("BEGIN");
    bool ok = true;
    for (int i = first + 1; ok && i <= first + count; ++i) {
        const QByteArray description = "Parafuso sextavado " + QByteArray::number(i) + " mm";
        sqlite3_bind_int(insert, 1, i);
        // SQLITE_TRANSIENT makes SQLite copy the text, since the buffer is gone after this pass of
        // the loop.
        sqlite3_bind_text(insert, 2, description.constData(), int(description.size()), SQLITE_TRANSIENT);
        sqlite3_bind_double(insert, 3, i * 1.5);
        ok = sqlite3_step(insert) == SQLITE_DONE;
        // Reset lets the same statement run again with the next bindings.
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    if (ownTransaction)
        ok = exec(ok ? "COMMIT" : "ROLLBACK") && ok;
    return ok;
}

int SampleDatabase::productCount()
{
    sqlite3_stmt *query = nullptr;
    if (!m_db || sqlite3_prepare_v2(m_db, "SELECT count(*) FROM Produtos", -1, &query, nullptr) != SQLITE_OK)
        return -1;
    // -1 on failure keeps it apart from an empty table, which gives 0.
    const int count = sqlite3_step(query) == SQLITE_ROW ? sqlite3_column_int(query, 0) : -1;
    sqlite3_finalize(query);
    return count;
}

int SampleDatabase::productCountOf(const QString &path)
{
    // Checked first because opening a missing path would create a new sample database there.
    if (!QFile::exists(path))
        return -1;
    SampleDatabase db(path);
    return db.productCount();
}

} // namespace armavelo::test
