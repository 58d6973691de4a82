/*
 * End-to-end tests of the command-line "relatorio" command. Each test prepares a temporary
 * database through Database, runs the tool at the ARMAVELO_CLI path as a child process with
 * "--banco" pointing at that database, and checks the exit code, the messages on stdout or stderr,
 * and the files left behind. The expected exit codes are 0 when the file is written, 2 for wrong
 * or inapplicable arguments, 3 when there is nothing to report, and 1 for a record not found, a
 * database that cannot be opened, or a failed write. Two tests simulate a disk filling up and a
 * process killed mid-write, to check that an earlier output file is kept whole.
 */
#include "TestSupport.h"

#include "app/Database.h"
#include "app/Transaction.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

using namespace armavelo;

class TstCliRelatorio : public QObject
{
    Q_OBJECT

    static int cli(const QStringList &args, QString *err = nullptr)
    {
        // Returns -1 when the tool runs past 60 seconds, a code no row expects, so a hang fails
        // the comparison. Stderr is read only when a pointer is given.
        QProcess p;
        p.start(QStringLiteral(ARMAVELO_CLI), args);
        if (!p.waitForFinished(60000))
            return -1;
        if (err)
            *err = QString::fromUtf8(p.readAllStandardError());
        return p.exitCode();
    }

    // The tool with no file of it allowed to grow beyond `kb` KiB, as on a nearly full disk; the
    // ignored SIGXFSZ survives the exec, so the write fails instead of ending the process.
    static int cliOnFullDisk(int kb, const QStringList &args, QString *out, QString *err)
    {
        QProcess p;
        // bash's ulimit -f caps each file at kb blocks of 1 KiB, so 40 allows 40 KiB. trap '' XFSZ
        // leaves the signal ignored. exec then replaces bash with the tool, with "$0" as the tool
        // path and "$@" as its arguments.
        p.start(QStringLiteral("/bin/bash"),
                QStringList{QStringLiteral("-c"),
                            QStringLiteral("trap '' XFSZ; ulimit -f %1; exec \"$0\" \"$@\"").arg(kb),
                            QStringLiteral(ARMAVELO_CLI)} +
                    args);
        if (!p.waitForFinished(120000))
            return -1;
        *out = QString::fromUtf8(p.readAllStandardOutput());
        *err = QString::fromUtf8(p.readAllStandardError());
        // A crash or death by signal maps to -1, so the comparison with exit code 1 in fullDisk
        // also fails when the tool dies instead of reporting the error.
        return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    }

    static void addProducts(const QString &file, int count)
    {
        // One company plus count products go in under one Transaction with a single commit, which
        // keeps inserting thousands of rows quick.
        Database db;
        QVERIFY(db.open(file));
        Transaction t(db);
        db.exec(QStringLiteral("INSERT INTO Empresa (Empresa_ID, RazaoSocial, Fantasia, ImpFantasia) "
                               "VALUES (1, 'Loja', 'Loja', 1)"));
        for (int i = 1; i <= count; ++i)
            db.exec(QStringLiteral("INSERT INTO Produtos (Referencia, Descricao) VALUES (:Ref, :Desc)"),
                    {{"Ref", QString::number(i)}, {"Desc", QStringLiteral("Parafuso sextavado %1 mm").arg(i)}});
        t.commit();
    }

private Q_SLOTS:
    void writesEachReport_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("extension");
        // Each row pairs a report with an output format, and the format follows the extension
        // given to --saida.
        QTest::newRow("products pdf") << QStringList{"produtos", "--ordem", "descricao"} << "pdf";
        QTest::newRow("products xlsx") << QStringList{"produtos"} << "xlsx";
        QTest::newRow("people") << QStringList{"pessoas", "--selecao", "clientes", "--ordem", "nome"} << "pdf";
        QTest::newRow("groups") << QStringList{"grupos"} << "xlsx";
        QTest::newRow("sectors") << QStringList{"setores"} << "pdf";
    }
    void writesEachReport()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, extension);
        test::TempDatabase temp;
        {
            // The Database lives in its own block so it is closed before the tool opens the same
            // file.
            Database db;
            QVERIFY(db.open(temp.file()));
            db.exec(QStringLiteral("INSERT INTO Empresa (Empresa_ID, RazaoSocial, Fantasia, ImpFantasia) "
                                   "VALUES (1, 'Loja', 'Loja', 1)"));
            db.exec(QStringLiteral("INSERT INTO Pessoas (Pessoa_ID, Nome, Cliente) VALUES (1, 'Ana', 1)"));
            db.exec(QStringLiteral("INSERT INTO Produtos (Referencia, Descricao) VALUES ('1', 'Prego')"));
        }
        const QString output = temp.root() + QStringLiteral("/saida.") + extension;
        QString err;
        QCOMPARE(cli(QStringList{"relatorio"} + args + QStringList{"--saida", output, "--banco", temp.folder()}, &err),
                 0);
        // The size check proves the tool wrote something; on failure, stderr is printed to show
        // why.
        QVERIFY2(QFileInfo(output).size() > 0, qPrintable(err));
    }

    // Argument mistakes give 2. A people report on an empty database finds nobody and gives 3.
    void refusals_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("code");
        QTest::newRow("unknown report") << QStringList{"inexistente", "--saida", "x.pdf"} << 2;
        QTest::newRow("no output") << QStringList{"produtos"} << 2;
        QTest::newRow("other extension") << QStringList{"produtos", "--saida", "x.txt"} << 2;
        QTest::newRow("bad selection") << QStringList{"pessoas", "--saida", "x.pdf", "--selecao", "x"} << 2;
        QTest::newRow("no person") << QStringList{"pessoas", "--saida", "x.pdf"} << 3;
    }
    void refusals()
    {
        QFETCH(QStringList, args);
        QFETCH(int, code);
        test::TempDatabase temp;
        QString err;
        QCOMPARE(cli(QStringList{"relatorio"} + args + QStringList{"--banco", temp.folder()}, &err), code);
        // Every refusal must explain itself on stderr.
        QVERIFY(!err.isEmpty());
    }

    void movementReports_data();
    void movementReports();
    void refusedOptions_data();
    void refusedOptions();
    void fullDisk_data();
    void fullDisk();
    void engineFailuresInPortuguese();
    void lowerCaseDatabaseTakesTheName();
    void killedWriteKeepsTheOldFile();
};

void TstCliRelatorio::movementReports_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("message");
    const QStringList march{"--de", "01/03/2024", "--ate", "31/03/2024"};
    // Each row gives arguments, an exit code and a text that the joined stdout and stderr must
    // contain: "gravado" when the file was written, otherwise the specific refusal.
    QTest::newRow("by type") << QStringList{"movimentacao", "--tipo", "entrada", "--ordem", "data", "--grupo", "1"} +
                                    march
                             << 0 << "gravado";
    QTest::newRow("after the last printout")
        << QStringList{"movimentacao", "--tipo", "todos", "--ultima-impressao"} << 0 << "gravado";
    // The reference "abc" must find the product stored as "ABC", so product lookup ignores case.
    QTest::newRow("per product, reference in any case")
        << QStringList{"mov-produto", "--produto", "abc", "--ordem", "descricao", "--empresa", "1"} + march << 0
        << "gravado";
    QTest::newRow("per person") << QStringList{"mov-pessoa", "--pessoa", "1", "--ordem", "referencia"} + march << 0
                                << "gravado";
    QTest::newRow("per person and product")
        << QStringList{"mov-pessoa-produto", "--lista", "clientes", "--produto", "ABC"} + march << 0 << "gravado";
    // The seeded movements all lie inside the march period, so an earlier period finds none and
    // gives exit 3 with no file.
    QTest::newRow("nothing in the period: exit 3, no file")
        << QStringList{"mov-pessoa", "--de", "01/01/2020", "--ate", "31/01/2020"} << 3
        << "Não foram movimentados Produtos no período indicado!";
    QTest::newRow("no period") << QStringList{"mov-produto"} << 2 << "--de dd/mm/aaaa";
    QTest::newRow("period and last printout")
        << QStringList{"movimentacao", "--ultima-impressao"} + march << 2 << "não os dois";
    QTest::newRow("list on another report") << QStringList{"mov-pessoa", "--lista", "clientes"} + march << 2
                                            << "--lista não se aplica ao relatório mov-pessoa";
    QTest::newRow("unknown type") << QStringList{"movimentacao", "--tipo", "x"} + march << 2 << "--tipo";
    // An unknown product reference is a missing record, exit 1, not an argument error.
    QTest::newRow("unknown product") << QStringList{"mov-produto", "--produto", "zz"} + march << 1
                                     << "Produto de referência zz não encontrado";
    QTest::newRow("bad date") << QStringList{"mov-pessoa", "--de", "32/01/2024", "--ate", "01/02/2024"} << 2
                              << "data inválida";
}

// The movement reports: each option its row declares, the last printout without moving the mark,
// and an empty result said with exit code 3 and no file.
void TstCliRelatorio::movementReports()
{
    QFETCH(QStringList, args);
    QFETCH(int, code);
    QFETCH(QString, message);
    test::TempDatabase temp;
    {
        Database db;
        QVERIFY(db.open(temp.file()));
        db.exec(QStringLiteral("INSERT INTO Empresa (Empresa_ID, RazaoSocial) VALUES (1, 'Loja')"));
        db.exec(QStringLiteral("INSERT INTO Pessoas (Pessoa_ID, Nome, Cliente) VALUES (1, 'Ana', 1)"));
        db.exec(QStringLiteral("INSERT INTO Grupos (Grupo_ID, Nome) VALUES (1, 'Ferragens')"));
        db.exec(QStringLiteral("INSERT INTO Produtos (Produto_ID, Referencia, Descricao, Grupo_ID) "
                               "VALUES (1, 'ABC', 'Prego', 1)"));
        // Two movements share the company, person and product, one of type 'E' and one of type
        // 'S', both inside the march period, so the successful rows have something to print.
        db.exec(QStringLiteral("INSERT INTO Movimentacoes (Movimentacao_ID, Empresa_ID, Data, Tipo, Pessoa_ID) "
                               "VALUES (1, 1, '2024-03-05', 'E', 1), (2, 1, '2024-03-06', 'S', 1)"));
        db.exec(QStringLiteral("INSERT INTO ItensMovimentacoes (Movimentacao_ID, Produto_ID, Quantidade, Preco) "
                               "VALUES (1, 1, 10, 2), (2, 1, 4, 3)"));
    }
    const QString output = temp.root() + QStringLiteral("/saida.pdf");
    QString err;
    QProcess p;
    p.start(QStringLiteral(ARMAVELO_CLI),
            QStringList{"relatorio"} + args + QStringList{"--saida", output, "--banco", temp.folder()});
    QVERIFY(p.waitForFinished(60000));
    // Both streams are joined because success messages and refusals are checked without caring
    // which stream carries them.
    const QString all = QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError());
    QVERIFY2(p.exitCode() == code, qPrintable(all));
    QVERIFY2(all.contains(message), qPrintable(all));
    // A file exists only for exit 0, so refusals and the empty case leave nothing at the output
    // path.
    QCOMPARE(QFileInfo::exists(output), code == 0);
    Database db;
    QVERIFY(db.open(temp.file()));
    // Whatever the row, Controle must end with no row whose Entrada or Saida is above zero, so
    // running a report leaves those counters untouched.
    QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM Controle WHERE Entrada > 0 OR Saida > 0")).toInt(), 0);
}

// Options that do not apply, unknown options and a company that does not exist are refused by name.
void TstCliRelatorio::refusedOptions_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("message");
    QTest::newRow("company that does not exist")
        << QStringList{"produtos", "--saida", "x.pdf", "--empresa", "7"} << 1 << "Empresa 7 não encontrada";
    QTest::newRow("selection on products") << QStringList{"produtos", "--saida", "x.pdf", "--selecao", "clientes"} << 2
                                           << "--selecao não se aplica ao relatório produtos";
    QTest::newRow("order on groups") << QStringList{"grupos", "--saida", "x.pdf", "--ordem", "nome"} << 2
                                     << "--ordem não se aplica ao relatório grupos";
    QTest::newRow("unknown option") << QStringList{"setores", "--saida", "x.pdf", "--formato", "a4"} << 2
                                    << "Opção desconhecida: --formato";
}

void TstCliRelatorio::refusedOptions()
{
    QFETCH(QStringList, args);
    QFETCH(int, code);
    QFETCH(QString, message);
    test::TempDatabase temp;
    // One product is enough, since each refusal must come before anything is written.
    addProducts(temp.file(), 1);
    const QString output = temp.root() + QStringLiteral("/x.pdf");
    // "x.pdf" in the row is swapped for a path in the temporary folder, so the final check looks
    // exactly where the tool would have written.
    args.replaceInStrings(QStringLiteral("x.pdf"), output);
    QString err;
    QCOMPARE(cli(QStringList{"relatorio"} + args + QStringList{"--banco", temp.folder()}, &err), code);
    QVERIFY2(err.contains(message), qPrintable(err));
    QVERIFY(!QFileInfo::exists(output));
}

void TstCliRelatorio::fullDisk_data()
{
    QTest::addColumn<QString>("extension");
    QTest::newRow("pdf") << "pdf";
    QTest::newRow("xlsx") << "xlsx";
}

// The disk fills up while the report is written: an error, never "gravado", and the earlier file
// with that name is left as it was, with nothing half-written beside it.
void TstCliRelatorio::fullDisk()
{
    QFETCH(QString, extension);
    test::TempDatabase temp;
    // 1500 products make the report need more than the 40 KiB that the call below allows, so the
    // write runs into the limit.
    addProducts(temp.file(), 1500);
    const QString folder = temp.root() + QStringLiteral("/saida");
    QVERIFY(QDir().mkpath(folder));
    const QString output = folder + QStringLiteral("/produtos.") + extension;
    QFile old(output);
    // The earlier file holds the 8 bytes "anterior", which must still be its content after the
    // failed write.
    QVERIFY(old.open(QIODevice::WriteOnly) && old.write("anterior") == 8);
    old.close();
    QString out;
    QString err;
    // The expected code is 1, not -1: the tool must survive the refused write and exit normally
    // with its own error.
    QCOMPARE(cliOnFullDisk(40, {"relatorio", "produtos", "--saida", output, "--banco", temp.folder()}, &out, &err), 1);
    QVERIFY2(!out.contains(QStringLiteral("gravado")), qPrintable(out));
    QVERIFY2(err.contains(QStringLiteral("Não foi possível gravar")), qPrintable(err));
    QVERIFY(old.open(QIODevice::ReadOnly));
    QCOMPARE(old.readAll(), QByteArray("anterior"));
    // The listing includes hidden entries, so any leftover beside the output, even a dot-file,
    // makes this comparison fail.
    QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{QStringLiteral("produtos.") + extension});
}

// The engine's English text comes only as a detail line under a Portuguese explanation.
void TstCliRelatorio::engineFailuresInPortuguese()
{
    QTemporaryDir dir;
    // A directory named Dados.mdb makes opening the database fail with the engine's own error
    // text, without needing a broken file.
    QVERIFY(QDir().mkpath(dir.filePath(QStringLiteral("banco/Dados.mdb")))); // a folder, not a file
    QString err;
    QCOMPARE(cli({"relatorio", "grupos", "--saida", dir.filePath(QStringLiteral("g.pdf")), "--banco",
                  dir.filePath(QStringLiteral("banco"))},
                 &err),
             1);
    // With empty parts skipped, the first line must be the Portuguese explanation, and the
    // engine's detail must follow on a later line.
    const QStringList lines = err.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QVERIFY2(lines.size() >= 2, qPrintable(err));
    QVERIFY2(lines.first().contains(QStringLiteral("Não foi possível abrir o banco de dados")), qPrintable(err));
    QVERIFY2(!lines.first().contains(QStringLiteral("unable to open")), qPrintable(err));
    QVERIFY2(err.contains(QStringLiteral("(unable to open database file")), qPrintable(err));
    // No carriage return may appear anywhere in stderr.
    QVERIFY(!err.contains(QLatin1Char('\r')));
}

// A folder holding only "dados.mdb", as an old backup restores it: renamed once to Dados.mdb, with a
// message, and used.
void TstCliRelatorio::lowerCaseDatabaseTakesTheName()
{
    test::TempDatabase temp;
    addProducts(temp.file(), 3);
    // Only the lower-case file is left in the folder, as after the restored backup.
    QVERIFY(QFile::rename(temp.file(), temp.folder() + QStringLiteral("/dados.mdb")));
    const QString output = temp.root() + QStringLiteral("/p.pdf");
    QString err;
    QCOMPARE(cli({"relatorio", "produtos", "--saida", output, "--banco", temp.folder()}, &err), 0);
    QVERIFY2(err.contains(QStringLiteral("dados.mdb foi renomeado para Dados.mdb")), qPrintable(err));
    // Only Dados.mdb remains, so the file was renamed rather than copied.
    QCOMPARE(QDir(temp.folder()).entryList(QDir::Files), QStringList{QStringLiteral("Dados.mdb")});
    QVERIFY(QFileInfo(output).size() > 0);
    // Once renamed, nothing more is said.
    QCOMPARE(cli({"relatorio", "produtos", "--saida", output, "--banco", temp.folder()}, &err), 0);
    QVERIFY2(!err.contains(QStringLiteral("renomeado")), qPrintable(err));
}

// The tool killed while it writes a PDF over an earlier one: the earlier file is still there (or,
// when the kill came after the end, the whole new one), never a truncated file under that name.
void TstCliRelatorio::killedWriteKeepsTheOldFile()
{
    test::TempDatabase temp;
    // 3000 products make the write last long enough for the polling loop to catch it in progress.
    addProducts(temp.file(), 3000);
    const QString folder = temp.root() + QStringLiteral("/saida");
    QVERIFY(QDir().mkpath(folder));
    const QString output = folder + QStringLiteral("/produtos.pdf");
    const QByteArray old("%PDF anterior");
    QFile file(output);
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write(old) == old.size());
    file.close();
    // Reads the output file afresh on each call. A missing or unreadable file yields an empty
    // array, which differs from old and so also ends the wait.
    auto current = [&] {
        QFile f(output);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };

    QProcess writer;
    writer.start(QStringLiteral(ARMAVELO_CLI), {"relatorio", "produtos", "--saida", output, "--banco", temp.folder()});
    QVERIFY(writer.waitForStarted());
    // Killed as soon as it has begun to write, wherever that is.
    const QDeadlineTimer deadline(60000);
    // Polls every millisecond until a second entry appears in the folder or the output's content
    // changes, then kills the tool. The loop also ends when the tool exits or 60 seconds pass.
    while (writer.state() == QProcess::Running && !deadline.hasExpired()) {
        if (QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).size() > 1 ||
            current() != old)
            break;
        QThread::msleep(1);
    }
    writer.kill();
    writer.waitForFinished();
    const QByteArray after = current();
    // After the kill, the file must hold the old bytes exactly or a complete PDF ending in %%EOF.
    // On failure, its last 40 bytes are shown.
    QVERIFY2(after == old || after.trimmed().endsWith("%%EOF"), after.right(40).constData());
}

// The moc include is needed because the Q_OBJECT class is declared in this .cpp.
QTEST_GUILESS_MAIN(TstCliRelatorio)
#include "tst_cli_relatorio.moc"
