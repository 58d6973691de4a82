/*
 * Picks the benchmark's database from the command line, creates and fills it only when it does not
 * exist yet, and reads a statement through SQLite's C API to compare against the program's own
 * reads. The constructor fixes the location, and prepare then checks for the database or creates
 * it, on a server or in a folder, calling fill only for one it has just created. scale and scaled
 * turn ARMAVELO_BENCH_LINES into a size factor. bareSqliteRead needs an already open SQLite
 * Database and adds what it reads into g_bareReadSum.
 */
#include "BenchDatabase.h"

#include "app/Database.h"
#include "app/DatabaseCreator.h"
#include "app/DatabaseError.h"

#include <QDir>
#include <QElapsedTimer>
#include <QSqlDriver>

#include <sqlite3.h>

#include <cmath>
#include <cstdio>
#include <cstring>

namespace armavelo {

namespace {

// Takes "--name VALUE" out of the arguments; empty when absent.
QString takeOption(int &argc, char **argv, const char *name)
{
    // Only the first occurrence is taken, and only when a value follows it: a name given as the
    // last argument fails the i + 1 < argc test and stays in argv.
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], name) != 0)
            continue;
        const QString value = QString::fromLocal8Bit(argv[i + 1]);
        // Shifts everything after the pair two places left, including argv[argc]; with argc 5 and
        // the option at 1, argv[1..3] take argv[3..5] and argc becomes 3.
        for (int j = i; j + 2 <= argc; ++j)
            argv[j] = argv[j + 2];
        argc -= 2;
        return value;
    }
    return {};
}

} // namespace

// --servidor wins over --dados. With neither, the file goes in a Dados folder inside m_dir, which
// is removed with this object.
BenchDatabase::BenchDatabase(int &argc, char **argv)
{
    const QString folder = takeOption(argc, argv, "--dados");
    const QString server = takeOption(argc, argv, "--servidor");
    if (!server.isEmpty())
        m_location = DatabaseLocation::server(server);
    else
        m_location = DatabaseLocation::folder(folder.isEmpty() ? m_dir.filePath(QStringLiteral("Dados")) : folder);
}

QString BenchDatabase::describe() const
{
    return m_location.describe();
}

// Only a database created by this call is filled; one that already exists is used as it is,
// whatever it holds.
bool BenchDatabase::prepare(const std::function<void(Database &)> &fill, QString *error)
{
    if (!m_location.isValid()) {
        *error = QStringLiteral("invalid location");
        return false;
    }
    bool exists = true;
    if (isServer()) {
        Database admin;
        // Existence is checked and the database created through the server's "postgres" database,
        // reached with the same connection details.
        if (!admin.open(m_location.withDatabase(QStringLiteral("postgres")), error))
            return false;
        const QString name = m_location.databaseName();
        // The name is bound as a parameter here but placed into the text for CREATE DATABASE,
        // which takes an identifier rather than a bound value.
        exists = admin
                     .scalar(QStringLiteral("SELECT COUNT(*) FROM pg_database WHERE datname = :Nome"),
                             {{QStringLiteral("Nome"), name}})
                     .toInt() > 0;
        if (!exists) {
            admin.exec(QStringLiteral("CREATE DATABASE %1").arg(name));
            // The schema is then made in the new database with the same two fixed strings the
            // folder case uses.
            if (!DatabaseCreator::createOnServer(m_location, QStringLiteral("bench"), QStringLiteral("hash"), error))
                return false;
        }
    } else {
        exists = DatabaseCreator::existsIn(m_location.folderPath());
        if (!exists &&
            !DatabaseCreator::create(m_location.folderPath(), QStringLiteral("bench"), QStringLiteral("hash"), error))
            return false;
    }
    if (exists)
        return true;
    Database db;
    if (!db.open(m_location, error))
        return false;
    QElapsedTimer timer;
    timer.start();
    // fill runs once and is timed. The printed count is of ItensMovimentacoes rows, and stdout is
    // flushed so the line comes before the benchmark's own output.
    fill(db);
    std::printf("Generated %lld lines on %s in %.1f s\n",
                db.scalar(QStringLiteral("SELECT COUNT(*) FROM ItensMovimentacoes")).toLongLong(),
                qPrintable(describe()), double(timer.elapsed()) / 1000.0);
    std::fflush(stdout);
    return true;
}

double BenchDatabase::scale()
{
    bool ok = false;
    const double lines = qEnvironmentVariable("ARMAVELO_BENCH_LINES").toDouble(&ok);
    // For example 250000 gives 0.25. An unset, unparsable, zero or negative value gives 1.0.
    return ok && lines > 0 ? lines / 1e6 : 1.0;
}

int BenchDatabase::scaled(int count)
{
    // Rounds half away from zero and never goes below 1. With scale 0.25, 10 gives 3 (2.5 rounded
    // up) and 1 gives 1 (0.25 rounds to 0, then is raised to 1).
    return qMax(1, int(std::lround(count * scale())));
}

// What the bare reads add up to, kept where the compiler cannot drop the reads.
double g_bareReadSum = 0;

qint64 bareSqliteRead(const Database &db, const QString &sql, const QVariantMap &values)
{
    // The Qt SQLite driver exposes its connection as a QVariant holding a sqlite3*. A null handle
    // or any other handle type raises DatabaseError.
    const QVariant handle = db.connection().driver()->handle();
    sqlite3 *connection = handle.isValid() ? *static_cast<sqlite3 *const *>(handle.constData()) : nullptr;
    if (!connection || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        throw DatabaseError(QStringLiteral("not a SQLite connection"));
    const QByteArray text = sql.toUtf8();
    sqlite3_stmt *statement = nullptr;
    if (sqlite3_prepare_v2(connection, text.constData(), int(text.size()), &statement, nullptr) != SQLITE_OK)
        throw DatabaseError(QString::fromUtf8(sqlite3_errmsg(connection)));
    // The values as the program binds them (dates and times as text, booleans as 0 or 1).
    for (auto it = values.constBegin(); it != values.constEnd(); ++it) {
        // Parameters are looked up as ":key". A key the statement does not use gives index 0 and
        // is skipped.
        const int index = sqlite3_bind_parameter_index(statement, (QLatin1Char(':') + it.key()).toUtf8().constData());
        if (index == 0)
            continue;
        // Converting through the dialect first makes the bound types match what the program
        // stores.
        const QVariant value = db.dialect().toStorage(it.value());
        if (value.isNull()) {
            sqlite3_bind_null(statement, index);
        } else if (value.typeId() == QMetaType::Int || value.typeId() == QMetaType::LongLong) {
            sqlite3_bind_int64(statement, index, value.toLongLong());
        } else if (value.typeId() == QMetaType::Double) {
            sqlite3_bind_double(statement, index, value.toDouble());
        } else {
            const QByteArray bytes = value.toString().toUtf8();
            sqlite3_bind_text(statement, index, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
        }
    }
    const int columns = sqlite3_column_count(statement);
    qint64 rows = 0;
    // What the reads add up to, so that none of them is optimised away.
    double sum = 0;
    int result;
    while ((result = sqlite3_step(statement)) == SQLITE_ROW) {
        for (int c = 0; c < columns; ++c) {
            switch (sqlite3_column_type(statement, c)) {
            case SQLITE_INTEGER:
                sum += double(sqlite3_column_int64(statement, c));
                break;
            case SQLITE_FLOAT:
                sum += sqlite3_column_double(statement, c);
                break;
            case SQLITE_TEXT:
                // Adding the text's first byte to its length makes the content itself be read, not
                // just its size.
                sum += sqlite3_column_bytes(statement, c) + *sqlite3_column_text(statement, c);
                break;
            // BLOB and NULL columns add nothing.
            default:
                break;
            }
        }
        ++rows;
    }
    // Any ending other than SQLITE_DONE is an error. The statement is finalized before the throw
    // so it is released either way.
    const bool done = result == SQLITE_DONE;
    sqlite3_finalize(statement);
    if (!done)
        throw DatabaseError(QString::fromUtf8(sqlite3_errmsg(connection)));
    g_bareReadSum += sum;
    return rows;
}

} // namespace armavelo
