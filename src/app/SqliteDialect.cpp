#include "SqliteDialect.h"

#include "SqliteRows.h"
#include "TableStatements.h"

#include "DatabaseError.h"
#include "TextCompare.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>

#include <sqlite3.h>

namespace armavelo {

namespace {

int collate(void *, int lengthA, const void *a, int lengthB, const void *b)
{
    // SQLite passes UTF-8 byte spans that may lack a terminating NUL, so the given lengths decide
    // how much is decoded; the sign of the result orders the two values.
    const QString left = QString::fromUtf8(static_cast<const char *>(a), lengthA);
    const QString right = QString::fromUtf8(static_cast<const char *>(b), lengthB);
    return TextCompare::compare(left, right);
}

QString textArg(sqlite3_value *value)
{
    // A SQL NULL yields a null pointer here, which is returned as an empty QString.
    const auto *data = static_cast<const char16_t *>(sqlite3_value_text16(value));
    if (!data)
        return QString();
    // sqlite3_value_bytes16 counts bytes, so half of it is the number of UTF-16 units; it is
    // called after text16 so that it measures the converted text.
    return QString::fromUtf16(data, sqlite3_value_bytes16(value) / 2);
}

// like(pattern, text [, escape]) as SQLite calls it for "text LIKE pattern".
void likeFunction(sqlite3_context *context, int argc, sqlite3_value **argv)
{
    // Either operand NULL gives NULL, as SQL's LIKE does; argv[0] is the pattern and argv[1] the
    // text, which is why the call below takes them in reverse.
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL || sqlite3_value_type(argv[1]) == SQLITE_NULL) {
        sqlite3_result_null(context);
        return;
    }
    QChar escape;
    if (argc == 3) {
        const QString e = textArg(argv[2]);
        // An ESCAPE that is not exactly one character fails the statement; without ESCAPE the
        // QChar stays null.
        if (e.size() != 1) {
            sqlite3_result_error(context, "ESCAPE expression must be a single character", -1);
            return;
        }
        escape = e.at(0);
    }
    sqlite3_result_int(context, TextCompare::like(textArg(argv[1]), textArg(argv[0]), escape) ? 1 : 0);
}

// armavelo_agora(): the local date and time, "yyyy-MM-dd HH:mm:ss", as date('now', 'localtime')
// gives it; the audit trail's clock, which PostgreSQL provides as a function of the same name.
void nowFunction(sqlite3_context *context, int, sqlite3_value **)
{
    // The local time's text changes once a second; a save calls this twice for each of its audit
    // rows, and converting to local time is the expensive part.
    thread_local qint64 second = -1;
    // thread_local gives each thread its own cache, so connections used on different threads never
    // share it.
    thread_local QByteArray text;
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    if (now != second) {
        text = QDateTime::fromSecsSinceEpoch(now).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toUtf8();
        second = now;
    }
    // SQLITE_TRANSIENT makes SQLite copy the bytes, because `text` is replaced once the second
    // changes.
    sqlite3_result_text(context, text.constData(), int(text.size()), SQLITE_TRANSIENT);
}

} // namespace

bool SqliteDialect::configureConnection(QSqlDatabase &db, QString *error) const
{
    // The driver handle is a QVariant holding a sqlite3 pointer; an invalid handle or a null
    // pointer means no open connection.
    const QVariant handle = db.driver()->handle();
    auto *sqlite = handle.isValid() ? *static_cast<sqlite3 *const *>(handle.data()) : nullptr;
    if (!sqlite) {
        if (error)
            *error = QStringLiteral("Conexão SQLite indisponível.");
        return false;
    }
    // A name of its own: replacing the built-in NOCASE would order the file's indexes in a way no
    // other tool reproduces, and they would read as damaged there.
    int rc = sqlite3_create_collation_v2(sqlite, unicodeCollation, SQLITE_UTF8, nullptr, collate, nullptr);
    // SQLITE_DETERMINISTIC lets SQLite treat like() as depending only on its arguments;
    // armavelo_agora is registered without it because its result changes over time.
    const int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
    if (rc == SQLITE_OK)
        rc = sqlite3_create_function_v2(sqlite, "like", 2, flags, nullptr, likeFunction, nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK)
        rc = sqlite3_create_function_v2(sqlite, "like", 3, flags, nullptr, likeFunction, nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK)
        rc = sqlite3_create_function_v2(sqlite, "armavelo_agora", 0, SQLITE_UTF8, nullptr, nowFunction, nullptr,
                                        nullptr, nullptr);
    if (rc != SQLITE_OK) {
        if (error)
            *error = QString::fromUtf8(sqlite3_errmsg(sqlite));
        return false;
    }
    // Foreign keys on; a second workstation waits for the shared file instead of failing at once;
    // a rollback journal, since WAL does not work on network shares.
    const QStringList pragmas{QStringLiteral("PRAGMA foreign_keys = ON"),
                              QStringLiteral("PRAGMA busy_timeout = %1").arg(busyTimeoutMs),
                              QStringLiteral("PRAGMA journal_mode = DELETE")};
    for (const QString &pragma : pragmas) {
        QSqlQuery q(db);
        if (!q.exec(pragma)) {
            if (error)
                *error = errorText(q.lastError());
            return false;
        }
    }
    return true;
}

// Each layout type becomes a SQLite type plus a CHECK limiting the column to the values that type
// allows. soleAutoKey is true only for an AutoNumber that is the table's whole primary key, which
// becomes INTEGER PRIMARY KEY AUTOINCREMENT; any other AutoNumber is plain INTEGER.
QString SqliteDialect::columnDefinition(const ColumnDef &c, bool soleAutoKey)
{
    const QString n = quoteIdentifier(c.name);
    QString def = n + QLatin1Char(' ');
    auto range = [&](qint64 lo, qint64 hi) {
        return QStringLiteral(" CHECK (%1 BETWEEN %2 AND %3)").arg(n).arg(lo).arg(hi);
    };
    switch (c.type) {
    case ColumnType::AutoNumber:
        def += soleAutoKey ? QStringLiteral("INTEGER PRIMARY KEY AUTOINCREMENT") : QStringLiteral("INTEGER");
        break;
    case ColumnType::Long:
        // For a column Qtd this appends CHECK ("Qtd" BETWEEN -2147483648 AND 2147483647), the
        // bounds of a signed 32-bit integer.
        def += QStringLiteral("INTEGER") + range(-2147483648LL, 2147483647LL);
        break;
    case ColumnType::Integer:
        def += QStringLiteral("INTEGER") + range(-32768, 32767);
        break;
    case ColumnType::Byte:
        def += QStringLiteral("INTEGER") + range(0, 255);
        break;
    case ColumnType::Double:
        // typeof admits only numbers and NULL, so text that the REAL column cannot turn into a
        // number is refused rather than stored.
        def += QStringLiteral("REAL CHECK (typeof(%1) IN ('real', 'integer', 'null'))").arg(n);
        break;
    case ColumnType::Currency:
        def += QStringLiteral("NUMERIC CHECK (typeof(%1) IN ('real', 'integer', 'null'))").arg(n);
        break;
    case ColumnType::Text:
        def += QStringLiteral("TEXT");
        // Text compares without regard to ASCII case through NOCASE unless exactText is set.
        // length() counts characters, so the width limits characters, not bytes.
        if (!c.exactText)
            def += QStringLiteral(" COLLATE NOCASE");
        // The width check is always written; a Text column with width 0 admits only the empty
        // string or NULL.
        def += QStringLiteral(" CHECK (length(%1) <= %2)").arg(n).arg(c.width);
        def += TableStatements::allowedValuesCheck(c, n);
        break;
    case ColumnType::YesNo:
        def += QStringLiteral("INTEGER CHECK (%1 IN (0, 1))").arg(n);
        break;
    case ColumnType::Date:
        // Dates and times are stored as text in the forms toStorage writes. GLOB checks only the
        // character layout and the range of some digits, not that the date or time exists.
        def += QStringLiteral("TEXT CHECK (%1 GLOB '[0-9][0-9][0-9][0-9]-[0-1][0-9]-[0-3][0-9]')").arg(n);
        break;
    case ColumnType::Time:
        def += QStringLiteral("TEXT CHECK (%1 GLOB '[0-2][0-9]:[0-5][0-9]:[0-5][0-9]')").arg(n);
        break;
    case ColumnType::Binary:
        def += QStringLiteral("BLOB");
        break;
    }
    // NOT NULL comes after the type's CHECK, for every type.
    if (c.notNull)
        def += QStringLiteral(" NOT NULL");
    return def;
}

QStringList SqliteDialect::createTableStatements(const TableDef &t) const
{
    // Only a single-column primary key on an AutoNumber column qualifies; with a composite key
    // every column is declared normally.
    const bool soleAutoKey = t.primaryKey.size() == 1 && std::any_of(t.columns.begin(), t.columns.end(), [&](auto &c) {
                                 return c.name == t.primaryKey.first() && c.type == ColumnType::AutoNumber;
                             });
    QStringList parts;
    for (const auto &c : t.columns)
        parts << columnDefinition(c, soleAutoKey && c.name == t.primaryKey.first());
    // The first statement returned is the CREATE TABLE that upgradeStorage compares with the
    // stored text; the rest follow the rename there.
    return TableStatements::compose(*this, t, parts, soleAutoKey);
}

QString SqliteDialect::textOrder(const QString &expression) const
{
    // textOrder(Nome) appends COLLATE and the collation name registered in configureConnection, so
    // ordering goes through TextCompare::compare.
    return expression + QStringLiteral(" COLLATE ") + QLatin1String(unicodeCollation);
}

QString SqliteDialect::textEquals(const QString &left, const QString &right) const
{
    // Only the right side carries the COLLATE. SQLite applies an explicit collation on either
    // operand to the whole comparison, so the equality uses the Unicode collation.
    return left + QStringLiteral(" = ") + textOrder(right);
}

namespace {

bool run(QSqlDatabase &db, const QString &sql, QString *error)
{
    QSqlQuery q(db);
    if (q.exec(sql))
        return true;
    // The raw driver text is reported here, without errorText's Portuguese explanation.
    if (error)
        *error = q.lastError().text();
    return false;
}

QString storedTableSql(QSqlDatabase &db, const QString &table)
{
    QSqlQuery q(db);
    // Returns the CREATE TABLE text as SQLite stored it, or empty when the table is absent or the
    // query fails.
    q.prepare(QStringLiteral("SELECT sql FROM sqlite_master WHERE type = 'table' AND name = ?"));
    q.addBindValue(table);
    return q.exec() && q.next() ? q.value(0).toString() : QString();
}

QStringList storedColumns(QSqlDatabase &db, const QString &table)
{
    QStringList names;
    QSqlQuery q(db);
    if (q.exec(QStringLiteral("PRAGMA table_info(%1)").arg(SqlDialect::quoteIdentifier(table)))) {
        while (q.next())
            names << q.value(1).toString();
    }
    return names;
}

} // namespace

bool SqliteDialect::markStorageCurrent(QSqlDatabase &db, QString *error) const
{
    return run(db, QStringLiteral("PRAGMA user_version = %1").arg(storageRevision), error);
}

// Tables of the current layout whose stored definition differs from this build's (same columns,
// other declarations) are rebuilt, and every index is rebuilt under the built-in collations, in one
// transaction. Foreign keys are off meanwhile, or dropping a parent table would cascade.
bool SqliteDialect::upgradeStorage(QSqlDatabase &db, QString *error) const
{
    QSqlQuery version(db);
    if (!version.exec(QStringLiteral("PRAGMA user_version")) || !version.next()) {
        if (error)
            *error = version.lastError().text();
        return false;
    }
    // A file already at or beyond this build's revision is left as it is.
    if (version.value(0).toInt() >= storageRevision)
        return true;
    version.finish();
    if (storedTableSql(db, QStringLiteral("Movimentacoes")).isEmpty())
        return true; // an empty file: whoever creates the layout marks it

    // Must precede BEGIN IMMEDIATE, because SQLite ignores a change to foreign_keys inside a
    // transaction.
    if (!run(db, QStringLiteral("PRAGMA foreign_keys = OFF"), error))
        return false;
    // IMMEDIATE takes the write lock at once, so no other workstation writes between the
    // comparisons and the rebuild.
    bool ok = run(db, QStringLiteral("BEGIN IMMEDIATE"), error);
    if (ok) {
        for (const TableDef &table : SchemaDefinition::tables()) {
            const QString stored = storedTableSql(db, table.name);
            const QStringList statements = createTableStatements(table);
            QStringList columns;
            for (const ColumnDef &c : table.columns)
                columns << c.name;
            // A table is rebuilt only when it exists, its stored text differs from this build's
            // CREATE statement, and its stored columns match the layout's names in order. The copy
            // below names those columns on both sides, so a table with other columns is skipped.
            if (stored.isEmpty() || stored == statements.first() || storedColumns(db, table.name) != columns)
                continue;
            const QString quoted = quoteIdentifier(table.name);
            const QString fresh = quoteIdentifier(table.name + QStringLiteral("_novo"));
            QStringList quotedColumns;
            for (const QString &c : columns)
                quotedColumns << quoteIdentifier(c);
            QString create = statements.first();
            // Replaces a prefix as long as CREATE TABLE plus the bare table name: for Clientes the
            // first 21 characters become CREATE TABLE "Clientes_novo".
            create.replace(0, QStringLiteral("CREATE TABLE %1").arg(table.name).size(),
                           QStringLiteral("CREATE TABLE %1").arg(fresh));
            // Copy, drop, then rename, so the new table takes the old name; the statements after
            // the first CREATE are appended, since DROP TABLE removed what they make.
            QStringList steps{create,
                              QStringLiteral("INSERT INTO %1 (%2) SELECT %2 FROM %3")
                                  .arg(fresh, quotedColumns.join(QStringLiteral(", ")), quoted),
                              QStringLiteral("DROP TABLE %1").arg(quoted),
                              QStringLiteral("ALTER TABLE %1 RENAME TO %2").arg(fresh, quoted)};
            steps << statements.mid(1);
            // The first failure leaves ok false with error set, and the break after this loop ends
            // the table loop as well.
            for (const QString &step : std::as_const(steps)) {
                if (!(ok = run(db, step, error)))
                    break;
            }
            if (!ok)
                break;
        }
    }
    if (ok)
        ok = run(db, QStringLiteral("REINDEX"), error);
    if (ok) {
        QSqlQuery check(db);
        // foreign_key_check returns one row per violation, so any row at all fails the conversion;
        // the keys were off during the copy, so nothing checked them then.
        if (!check.exec(QStringLiteral("PRAGMA foreign_key_check")) || check.next()) {
            ok = false;
            if (error)
                *error = QStringLiteral("Referências inválidas entre tabelas ao converter o banco de dados.");
        }
    }
    if (ok)
        ok = markStorageCurrent(db, error) && run(db, QStringLiteral("COMMIT"), error);
    if (!ok)
        run(db, QStringLiteral("ROLLBACK"), nullptr);
    // Foreign keys come back on whether the conversion succeeded or not.
    run(db, QStringLiteral("PRAGMA foreign_keys = ON"), nullptr);
    return ok;
}

namespace {

// The comma-separated parts of a CREATE TABLE body, commas inside brackets or quotes left alone.
QStringList topLevelParts(const QString &body)
{
    // Scans once, tracking the open quote and the parenthesis depth; a comma splits only at depth
    // zero outside quotes. a INT CHECK (a IN (0, 1)), b TEXT yields two parts. A doubled quote
    // inside a quoted name closes it and reopens it at once, so the state stays right.
    QStringList parts;
    int depth = 0;
    QChar quote;
    qsizetype start = 0;
    for (qsizetype i = 0; i < body.size(); ++i) {
        const QChar c = body.at(i);
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == QLatin1Char('\'') || c == QLatin1Char('"') || c == QLatin1Char('`')) {
            quote = c;
        } else if (c == QLatin1Char('[')) {
            // A bracketed name ends at ], so the bracket is treated as a quote that closes on a
            // different character.
            quote = QLatin1Char(']');
        } else if (c == QLatin1Char('(')) {
            ++depth;
        } else if (c == QLatin1Char(')')) {
            --depth;
        } else if (c == QLatin1Char(',') && depth == 0) {
            parts << body.mid(start, i - start).trimmed();
            start = i + 1;
        }
    }
    // The last part has no trailing comma; an empty body still yields one empty part.
    parts << body.mid(start).trimmed();
    return parts;
}

// The first word of a part, without the quotes or brackets around it.
QString leadingName(const QString &part, qsizetype *end = nullptr)
{
    qsizetype i = 0;
    QString name;
    // A quoted first word runs to its matching closing character, with [ closed by ]; a bare one
    // ends at whitespace or an opening parenthesis. *end is set just past the word.
    if (part.startsWith(QLatin1Char('"')) || part.startsWith(QLatin1Char('[')) || part.startsWith(QLatin1Char('`'))) {
        const QChar close = part.at(0) == QLatin1Char('[') ? QLatin1Char(']') : part.at(0);
        const qsizetype closing = part.indexOf(close, 1);
        name = part.mid(1, closing - 1);
        i = closing + 1;
    } else {
        while (i < part.size() && !part.at(i).isSpace() && part.at(i) != QLatin1Char('('))
            ++i;
        name = part.left(i);
    }
    if (end)
        *end = i;
    return name;
}

// The constraint name of a part "CONSTRAINT name ...", or empty.
QString constraintName(const QString &part)
{
    qsizetype end = 0;
    // For CONSTRAINT "fk_x" FOREIGN KEY (...), the first word is CONSTRAINT, end stops after it,
    // and the word read from the rest is fk_x without its quotes.
    if (leadingName(part, &end).compare(QLatin1String("CONSTRAINT"), Qt::CaseInsensitive) != 0)
        return {};
    return leadingName(part.mid(end).trimmed());
}

} // namespace

QStringList SqliteDialect::alterTable(QSqlDatabase &db, const TableChange &change) const
{
    // Adding a column is the one change made here with the base's ALTER TABLE statement; every
    // other change rebuilds the table.
    if (change.kind == TableChange::Kind::AddColumn)
        return SqlDialect::alterTable(db, change);

    QSqlQuery stored(db);
    // The table is found without regard to letter case, and its stored spelling is used from then
    // on.
    stored.prepare(
        QStringLiteral("SELECT name, sql FROM sqlite_master WHERE type = 'table' AND lower(name) = lower(?)"));
    stored.addBindValue(change.table);
    if (!stored.exec() || !stored.next())
        throw DatabaseError(QStringLiteral("A tabela %1 não existe.").arg(change.table));
    const QString table = stored.value(0).toString();
    const QString sql = stored.value(1).toString();
    // Releases the lookup before further queries run on the same connection.
    stored.finish();
    // The body lies between the first opening and the last closing parenthesis of the stored
    // statement.
    const qsizetype open = sql.indexOf(QLatin1Char('('));
    const qsizetype close = sql.lastIndexOf(QLatin1Char(')'));
    QStringList parts = topLevelParts(sql.mid(open + 1, close - open - 1));

    switch (change.kind) {
    case TableChange::Kind::DropConstraint: {
        const qsizetype before = parts.size();
        // Constraint names match without regard to case. When nothing was removed, the empty list
        // makes dropping an absent constraint change nothing.
        parts.removeIf([&](const QString &part) {
            return constraintName(part).compare(change.constraint, Qt::CaseInsensitive) == 0;
        });
        if (parts.size() == before)
            return {};
        break;
    }
    case TableChange::Kind::AddForeignKey:
        // The new foreign key goes after the existing columns and constraints.
        parts << foreignKeyClause(change.foreignKey);
        break;
    case TableChange::Kind::ChangeColumn: {
        // The column's part is found by its leading name without regard to case and replaced by
        // the new declaration; an absent column throws.
        auto it = std::find_if(parts.begin(), parts.end(), [&](const QString &part) {
            return leadingName(part).compare(change.column.name, Qt::CaseInsensitive) == 0;
        });
        if (it == parts.end())
            throw DatabaseError(
                QStringLiteral("A coluna %1 não existe na tabela %2.").arg(change.column.name, change.table));
        *it = columnDeclaration(change.column);
        break;
    }
    // AddColumn already returned above; it is listed so the switch names every kind.
    case TableChange::Kind::AddColumn:
        break;
    }

    QStringList columns;
    // The stored table's column list is named on both sides of the copy, so every existing value
    // moves to the column of the same name.
    for (const QString &column : storedColumns(db, table))
        columns << quoteIdentifier(column);
    QStringList indexes;
    QSqlQuery index(db);
    // Only indexes with SQL text are kept. Automatic indexes of UNIQUE and PRIMARY KEY constraints
    // have none, and the rebuilt table makes its own.
    index.prepare(QStringLiteral("SELECT sql FROM sqlite_master WHERE type = 'index' AND tbl_name = ? "
                                 "AND sql IS NOT NULL"));
    index.addBindValue(table);
    if (index.exec()) {
        while (index.next())
            indexes << index.value(0).toString();
    }
    const QString quoted = quoteIdentifier(table);
    const QString fresh = quoteIdentifier(table + QStringLiteral("_novo"));
    QStringList statements{
        QStringLiteral("CREATE TABLE %1 (\n  %2\n)").arg(fresh, parts.join(QStringLiteral(",\n  "))),
        QStringLiteral("INSERT INTO %1 (%2) SELECT %2 FROM %3").arg(fresh, columns.join(QStringLiteral(", ")), quoted),
        QStringLiteral("DROP TABLE %1").arg(quoted), QStringLiteral("ALTER TABLE %1 RENAME TO %2").arg(fresh, quoted)};
    // The index statements follow the rename, because DROP TABLE removed the old indexes;
    // everything runs in the caller's transaction.
    return statements + indexes;
}

QString SqliteDialect::errorText(const QSqlError &error) const
{
    // The native code arrives as text; its number chooses the Portuguese explanation.
    return describeError(error.nativeErrorCode().toInt(), error.text());
}

bool SqliteDialect::isTransient(const QSqlError &error) const
{
    // The mask keeps the primary code of an extended result code, so a variant such as
    // SQLITE_BUSY_SNAPSHOT still counts as busy.
    const int code = error.nativeErrorCode().toInt() & 0xff;
    return code == SQLITE_BUSY || code == SQLITE_LOCKED;
}

std::unique_ptr<RowSource> SqliteDialect::openRows(const QSqlDatabase &db, const QString &sql,
                                                   const QVariantMap &values) const
{
    return openSqliteRows(db, *this, sql, values);
}

namespace {

// A refused constraint, naming the field and the rule it broke.
QString constraintText(const QString &engineText)
{
    // The checks are tried in order: the length CHECK, a BETWEEN range, foreign keys, then
    // uniqueness and NOT NULL by keyword. The column pattern takes the word after failed: and
    // skips a table prefix, so NOT NULL constraint failed: Clientes.Nome names Nome.
    static const QRegularExpression length(QStringLiteral(R"re(length\("?(\w+)"?\)\s*<=\s*(\d+))re"));
    static const QRegularExpression between(
        QStringLiteral(R"re(failed:\s*"?(\w+)"?\s+BETWEEN\s+(-?\d+)\s+AND\s+(-?\d+))re"));
    static const QRegularExpression column(QStringLiteral(R"re(failed:\s*(?:\w+\.)?"?(\w+)"?)re"));
    if (const auto m = length.match(engineText); m.hasMatch())
        return QStringLiteral("O campo %1 aceita no máximo %2 caracteres.").arg(m.captured(1), m.captured(2));
    if (const auto m = between.match(engineText); m.hasMatch())
        return QStringLiteral("O campo %1 deve estar entre %2 e %3.").arg(m.captured(1), m.captured(2), m.captured(3));
    if (engineText.contains(QLatin1String("FOREIGN KEY")))
        return QStringLiteral("O registro está ligado a outro que não existe ou que ainda o usa.");
    // An engine text without a recognisable column leaves field empty, and only the last message
    // falls back to naming no field.
    const QString field = column.match(engineText).captured(1);
    if (engineText.contains(QLatin1String("UNIQUE")) || engineText.contains(QLatin1String("PRIMARY KEY")))
        return QStringLiteral("Já existe um registro com este valor no campo %1.").arg(field);
    if (engineText.contains(QLatin1String("NOT NULL")))
        return QStringLiteral("O campo %1 é de preenchimento obrigatório.").arg(field);
    return field.isEmpty() ? QStringLiteral("Valor não permitido para o campo.")
                           : QStringLiteral("Valor não permitido para o campo %1.").arg(field);
}

} // namespace

QString SqliteDialect::describeError(int resultCode, const QString &engineText)
{
    QString text;
    // Extended codes are reduced to their primary code before a message is chosen.
    switch (resultCode & 0xff) {
    case SQLITE_CONSTRAINT:
        text = constraintText(engineText);
        break;
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        text = QStringLiteral("O banco de dados está sendo usado por outra estação. Aguarde e tente novamente.");
        break;
    case SQLITE_READONLY:
        text = QStringLiteral("O banco de dados não pode ser alterado: o arquivo ou a sua pasta está protegido contra "
                              "gravação.");
        break;
    case SQLITE_PERM:
        text = QStringLiteral("Sem permissão de acesso ao banco de dados.");
        break;
    case SQLITE_CANTOPEN:
        text =
            QStringLiteral("Não foi possível abrir o banco de dados: verifique se o arquivo existe e se há permissão "
                           "para lê-lo e gravá-lo.");
        break;
    case SQLITE_NOTADB:
        text = QStringLiteral("O arquivo não é um banco de dados do Armavelo ou está danificado.");
        break;
    case SQLITE_CORRUPT:
        text = QStringLiteral("O banco de dados está danificado.");
        break;
    case SQLITE_FULL:
        text = QStringLiteral("Não há espaço livre no disco para gravar o banco de dados.");
        break;
    case SQLITE_IOERR:
        text = QStringLiteral("Erro de leitura ou gravação no disco do banco de dados.");
        break;
    default:
        // Any other code returns the engine's own text unchanged.
        return engineText;
    }
    // The engine text follows the explanation on a new line, in parentheses.
    return engineText.isEmpty() ? text : text + QStringLiteral("\r(%1)").arg(engineText.trimmed());
}

bool SqliteDialect::integrityCheck(QSqlDatabase &db, QString *error) const
{
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("PRAGMA integrity_check"))) {
        if (error)
            *error = q.lastError().text();
        return false;
    }
    QStringList problems;
    // integrity_check yields one row per problem found, or the single row ok when it finds none.
    while (q.next())
        problems << q.value(0).toString();
    if (problems == QStringList{QStringLiteral("ok")})
        return true;
    if (error)
        *error = problems.join(QLatin1Char('\n'));
    return false;
}

bool SqliteDialect::compactInPlace(QSqlDatabase &db, QString *error) const
{
    // On the live connection: VACUUM takes the file's exclusive lock, waiting (busy timeout) for
    // other workstations' writes to finish or refusing, so none of them is lost; the file itself
    // stays where it is, so a connection kept open elsewhere goes on writing into it.
    QString problems;
    // A damaged file is refused before VACUUM, which rewrites every page from what it reads.
    if (!integrityCheck(db, &problems)) {
        if (error)
            *error = QStringLiteral("O banco de dados está danificado e não pode ser reparado aqui; restaure uma "
                                    "cópia de segurança.\n%1")
                         .arg(problems);
        return false;
    }
    // VACUUM rebuilds the file without free pages, REINDEX rebuilds the indexes, and ANALYZE
    // refreshes the planner's statistics. The first failure stops with the explained engine
    // message.
    for (const QString &statement : {QStringLiteral("VACUUM"), QStringLiteral("REINDEX"), QStringLiteral("ANALYZE")}) {
        QSqlQuery q(db);
        if (!q.exec(statement)) {
            if (error)
                *error = errorText(q.lastError());
            return false;
        }
    }
    return true;
}

bool SqliteDialect::compactCopy(QSqlDatabase &db, const QString &destination, QString *error) const
{
    if (!integrityCheck(db, error))
        return false;
    QSqlQuery q(db);
    // VACUUM INTO writes a compacted copy to the bound path and leaves the open file unchanged; it
    // fails when the destination already holds data.
    q.prepare(QStringLiteral("VACUUM INTO ?"));
    q.addBindValue(destination);
    if (!q.exec()) {
        // The raw engine text is reported here, unlike compactInPlace, which passes it through
        // errorText.
        if (error)
            *error = q.lastError().text();
        return false;
    }
    return true;
}

} // namespace armavelo
