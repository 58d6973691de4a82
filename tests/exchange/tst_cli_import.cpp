/*
 * Runs the command-line program as a child process through runCli and checks how its two import
 * commands, importar-access and importar-anterior, refuse input they cannot use. Each check covers
 * three things: the exit code, a fragment of the standard-error text and, where there is a
 * destination, that no database was created there. Data-driven slots pair a _data table with a
 * body that fetches each row with QFETCH. Inputs live in a QTemporaryDir or a test::TempDatabase,
 * so every file a slot makes is gone when the slot ends.
 */
#include "CliProcess.h"
#include "DamagedAccess.h"
#include "TestSupport.h"

#include "app/DatabaseCreator.h"
#include "exchange/TBackupFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace armavelo;
using test::runCli;

namespace {

// Builds the path of a fixture in the "access" folder under the directory named by
// ARMAVELO_TEST_DATA; if that variable is unset, the result is the bare "/access/<name>".
QString sample(const QString &name)
{
    return qEnvironmentVariable("ARMAVELO_TEST_DATA") + QStringLiteral("/access/") + name;
}

} // namespace

class TstCliImport : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Each row gives the arguments after the command name, the expected exit code and a fragment
    // the error output must contain. Exit code 2 marks a usage error and 1 a refused file. The
    // placeholders "@novo" and "@existente" are replaced in the test body by folders made for that
    // run.
    void importarAccessRefusals_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("message");
        // Without --destino the command stops at its usage text before looking at the file.
        QTest::newRow("no destination") << QStringList{sample("nwind.mdb")} << 2 << "Uso:";
        QTest::newRow("missing file") << QStringList{"nada.mdb", "--destino", "@novo"} << 1 << "não existe";
        // nwind.mdb is an Access file, but it is not one of the program's databases, so the
        // refusal mentions the Versao it looks for.
        QTest::newRow("not a database of the program")
            << QStringList{sample("nwind.mdb"), "--destino", "@novo"} << 1 << "Versao";
        // A text file is neither an Access file nor a backup container, so the message speaks of
        // the backup.
        QTest::newRow("not a container either")
            << QStringList{sample("README.md"), "--destino", "@novo"} << 1 << "backup";
        // The destination is the folder of an existing database, which the import refuses to write
        // over.
        QTest::newRow("folder holding a database")
            << QStringList{sample("nwind.mdb"), "--destino", "@existente"} << 1 << "Já existe um banco de dados";
    }
    void importarAccessRefusals()
    {
        QFETCH(QStringList, args);
        QFETCH(int, code);
        QFETCH(QString, message);
        // Made for every row even though only the "@existente" row uses it, because its folder is
        // a destination that already holds a database.
        test::TempDatabase existing;
        QVERIFY(existing.isValid());
        QTemporaryDir dir;
        // The loop takes each argument by reference, so it rewrites the fetched list in place. For
        // example, {"<sample>/nwind.mdb", "--destino", "@novo"} becomes {..., "--destino",
        // "<tmp>/novo"}.
        for (QString &arg : args) {
            if (arg == "@novo")
                arg = dir.filePath("novo");
            else if (arg == "@existente")
                arg = existing.folder();
        }
        const test::CliRun r = runCli(QStringList{"importar-access"} + args);
        QCOMPARE(r.code, code);
        QVERIFY2(r.err.contains(message), qPrintable(r.err));
        // Whatever the row, the fresh "novo" path must not hold a database after a refused run.
        QVERIFY(!DatabaseCreator::existsIn(dir.filePath("novo")));
    }

    // This program's own database or backup given to the import: said what it is, and for the
    // backup where it goes; a container holding something else is named by its own name.
    void programsOwnFilesNamed_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("message");
        QTest::newRow("own database") << "database"
                                      << "já é um banco de dados deste programa";
        QTest::newRow("own backup") << "backup"
                                    << "armavelo-cli restaurar";
        QTest::newRow("backup of no database") << "text"
                                               << "não contém um banco de dados do Access";
    }
    // For "database" the source is the program's own database file. Otherwise a file named
    // dados.mdb is packed into Armavelo.bkp: a copy of that database for "backup", or README.md
    // for "text". The container then becomes the source.
    void programsOwnFilesNamed()
    {
        QFETCH(QString, kind);
        QFETCH(QString, message);
        test::TempDatabase own;
        QVERIFY(own.isValid());
        QTemporaryDir dir;
        QString source = own.file();
        if (kind != "database") {
            const QString inside = dir.filePath("dados.mdb");
            if (kind == "backup")
                QVERIFY(QFile::copy(own.file(), inside));
            else
                QVERIFY(QFile::copy(sample("README.md"), inside));
            TBackupFile backup;
            QVERIFY(backup.backup({inside}, dir.filePath("Armavelo.bkp")));
            source = dir.filePath("Armavelo.bkp");
        }
        const test::CliRun r = runCli({"importar-access", source, "--destino", dir.filePath("novo")});
        QCOMPARE(r.code, 1);
        QVERIFY2(r.err.contains(message), qPrintable(r.err));
        // The message must name the file the user gave, written with the platform's native
        // separators.
        QVERIFY2(r.err.contains(QDir::toNativeSeparators(source)), qPrintable(r.err));
        // Only the "text" row may mention "o backup"; the database and backup rows must be
        // described without that phrase.
        QVERIFY2(!r.err.contains("o backup") || kind == "text", qPrintable(r.err));
        QVERIFY(!DatabaseCreator::existsIn(dir.filePath("novo")));
    }

    // The dados.mdb inside an old backup container is the one read.
    void importarAccessFromBackup()
    {
        // The container holds nwind.mdb stored under the name dados.mdb, the entry name the import
        // reads from a backup.
        QTemporaryDir dir;
        QVERIFY(QFile::copy(sample("nwind.mdb"), dir.filePath("dados.mdb")));
        TBackupFile backup;
        QVERIFY(backup.backup({dir.filePath("dados.mdb")}, dir.filePath("Armavelo.bkp")));
        const test::CliRun r =
            runCli({"importar-access", dir.filePath("Armavelo.bkp"), "--destino", dir.filePath("novo")});
        QCOMPARE(r.code, 1);
        // Read as an Access file, found not to be a database of the program.
        QVERIFY2(r.err.contains("Versao"), qPrintable(r.err));
        QVERIFY(!DatabaseCreator::existsIn(dir.filePath("novo")));
    }

    // Both imports refuse a damaged file in Portuguese, in bounded time, writing nothing; the Access
    // library's own lines never reach the terminal.
    void damagedFileRefused_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("kind");
        // One row for each pair of command and damaged kind from DamagedAccess::kinds(), named
        // like "importar-access <kind>".
        for (const char *command : {"importar-access", "importar-anterior"}) {
            for (const QString &kind : test::DamagedAccess::kinds())
                QTest::addRow("%s %s", command, qPrintable(kind)) << QString::fromLatin1(command) << kind;
        }
    }
    void damagedFileRefused()
    {
        QFETCH(QString, command);
        QFETCH(QString, kind);
        test::TempDatabase temp;
        QVERIFY(temp.isValid());
        QTemporaryDir dir;
        test::CliRun r;
        // importar-access takes a file and a --destino that does not exist yet. importar-anterior
        // takes a folder that must contain BDArmavelo.mdb, plus --banco naming an existing
        // database folder.
        if (command == "importar-access") {
            QVERIFY(test::DamagedAccess::write(kind, dir.filePath("Dados.mdb")));
            r = runCli({command, dir.filePath("Dados.mdb"), "--destino", dir.filePath("novo")});
            QVERIFY(!DatabaseCreator::existsIn(dir.filePath("novo")));
        } else {
            QVERIFY(test::DamagedAccess::write(kind, dir.filePath("BDArmavelo.mdb")));
            r = runCli({command, dir.path(), "--banco", temp.folder()});
        }
        QCOMPARE(r.code, 1);
        // Either of the two Portuguese word stems is accepted, depending on how the damage shows.
        QVERIFY2(r.err.contains("danificad") || r.err.contains("incompleto"), qPrintable(r.err));
        // English words that would come from the Access library's own diagnostics must not appear
        // in the program's error output.
        for (const char *english : {"warning", "page", "offset", "Unrecognized", "mdb_"})
            QVERIFY2(!r.err.contains(QLatin1String(english)), qPrintable(r.err));
        // The error output carries no blank line and does not begin with a newline.
        QVERIFY2(!r.err.contains("\n\n") && !r.err.startsWith('\n'), qPrintable(r.err));
    }

    // Three runs in turn. An empty old folder is refused with a message naming BDArmavelo.mdb. The
    // same folder holding nwind.mdb under that name is refused with the password message and a
    // statement that nothing was imported. No arguments at all gives the usage exit code 2.
    void importarAnteriorRefusals()
    {
        test::TempDatabase temp;
        QVERIFY(temp.isValid());
        QTemporaryDir old;
        test::CliRun r = runCli({"importar-anterior", old.path(), "--banco", temp.folder()});
        QCOMPARE(r.code, 1);
        QVERIFY2(r.err.contains("BDArmavelo.mdb"), qPrintable(r.err));
        QVERIFY(QFile::copy(sample("nwind.mdb"), old.filePath("BDArmavelo.mdb")));
        r = runCli({"importar-anterior", old.path(), "--banco", temp.folder()});
        QCOMPARE(r.code, 1);
        QVERIFY2(r.err.contains("Senha") && r.err.contains("Nada foi importado"), qPrintable(r.err));
        r = runCli({"importar-anterior"});
        QCOMPARE(r.code, 2);
    }
};

// QTEST_GUILESS_MAIN supplies main() without a GUI application. The .moc include is needed because
// the Q_OBJECT class is declared inside this .cpp.
QTEST_GUILESS_MAIN(TstCliImport)
#include "tst_cli_import.moc"
