/*
 * Runs the CLI's movimento lancar, movimento excluir and estoque commands as a child process
 * against a temporary database. Before each test, init fills it with one company, a client and a
 * supplier, a sector, three products and two movements made through MovementService. The test
 * keeps its own connection m_db open for seeding and for reading results, and cleanup closes it
 * before the database is removed. cli captures the exit code and both output streams. snapshot and
 * stored read back counts and stored balances, to prove that refused commands change nothing and
 * accepted ones leave the expected quantities and costs.
 */
#include "TestSupport.h"

#include "app/Database.h"
#include "movements/MovementService.h"
#include "movements/StockLedger.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSqlQuery>
#include <QTest>

#include <memory>

using namespace armavelo;

class TstCliMovimento : public QObject
{
    Q_OBJECT

    struct Run
    {
        // -1 when the process did not finish in time; otherwise the process exit code.
        int code;
        QString out;
        QString err;
    };

    std::unique_ptr<test::TempDatabase> m_temp;
    Database m_db;

    // With withDatabase false, no --banco is added, so tests can pass their own path or none (as
    // for --help). A run that passes the 60-second limit returns -1 with empty streams, which
    // fails every comparison. Both streams are decoded as UTF-8.
    Run cli(const QStringList &args, bool withDatabase = true)
    {
        QProcess p;
        p.start(QStringLiteral(ARMAVELO_CLI),
                withDatabase ? args + QStringList{QStringLiteral("--banco"), m_temp->folder()} : args);
        if (!p.waitForFinished(60000))
            return {-1, {}, {}};
        return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()),
                QString::fromUtf8(p.readAllStandardError())};
    }
    Run lancar(const QStringList &args) { return cli(QStringList{"movimento", "lancar"} + args); }

    // Everything a refused command must leave as it was.
    QString snapshot()
    {
        // The two sums over Produtos catch a refused command that changed stored quantity or cost
        // without adding rows. The four values are joined by '/' into one string to compare.
        QStringList parts;
        for (const char *sql : {"SELECT COUNT(*) FROM Movimentacoes", "SELECT COUNT(*) FROM ItensMovimentacoes",
                                "SELECT SUM(Quantidade) FROM Produtos", "SELECT SUM(Preco) FROM Produtos"})
            parts << m_db.scalar(QString::fromLatin1(sql)).toString();
        return parts.join(QLatin1Char('/'));
    }
    // The column name is pasted into the SQL, and only the product is bound; callers pass only
    // Quantidade or Preco.
    double stored(const char *column, int produto)
    {
        return m_db
            .scalar(QStringLiteral("SELECT %1 FROM Produtos WHERE Produto_ID = :P").arg(QLatin1String(column)),
                    {{"P", produto}})
            .toDouble();
    }
    // `estoque` output as product → "quantity;cost".
    static QMap<int, QString> balances(const QString &out)
    {
        // Keeps only lines with exactly five ';' fields, mapping the first to the fourth and
        // fifth. For example, "1;P1;Parafuso;12.00;2.4167" gives 1 → "12.00;2.4167"; lines with
        // another field count are dropped.
        QMap<int, QString> found;
        for (const QString &line : out.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
            const QStringList fields = line.split(QLatin1Char(';'));
            if (fields.size() == 5)
                found.insert(fields[0].toInt(), fields[3] + QLatin1Char(';') + fields[4]);
        }
        return found;
    }

private Q_SLOTS:
    void init()
    {
        m_temp = std::make_unique<test::TempDatabase>();
        QVERIFY(m_temp->isValid());
        // This connection stays open for the whole test and is closed only in cleanup.
        QVERIFY(m_db.open(m_temp->file()));
        m_db.exec(QStringLiteral("INSERT INTO Empresa (Empresa_ID, RazaoSocial) VALUES (1, 'Loja Um')"));
        m_db.exec(QStringLiteral("INSERT INTO Pessoas (Pessoa_ID, Nome, Cliente, Fornecedor) VALUES "
                                 "(1, 'Ana', 1, 0), (2, 'Bia', 0, 1)"));
        m_db.exec(QStringLiteral("INSERT INTO Setores (Setor_ID, Nome) VALUES (3, 'Loja')"));
        m_db.exec(QStringLiteral("INSERT INTO Produtos (Produto_ID, Referencia, Descricao) VALUES "
                                 "(1, 'P1', 'Parafuso'), (2, 'P2', 'Porca'), (3, 'P3', 'Arruela')"));
        // 10 P1 in, 2 P1 out to Ana with requisition R1: P1 holds 8.
        MovementService service(m_db);
        // P2 also gets 5 in at 1.0, so it holds 5. These two movements take numbers 1 and 2, so
        // the first movement the CLI creates in any test is 3.
        service.cria({0, 1, QDate(2026, 3, 1), QTime(8, 0), QStringLiteral("E"), 2, QStringLiteral("NF1"), {}},
                     {{1, 10, 2.0, {}}, {2, 5, 1.0, {}}});
        service.cria({0, 1, QDate(2026, 3, 2), QTime(8, 0), QStringLiteral("S"), 1, QStringLiteral("R1"), {}},
                     {{1, 2, 3.0, {}}});
    }
    void cleanup()
    {
        // The connection is closed before the temporary database is removed, so the file is not
        // held open while it is deleted.
        m_db.close();
        m_temp.reset();
    }

    void help()
    {
        // --help needs no database, so no --banco is added.
        const Run r = cli({QStringLiteral("--help")}, false);
        QCOMPARE(r.code, 0);
        QVERIFY(r.out.contains(QStringLiteral("movimento lancar --tipo E|D|S|O --data dd/mm/aaaa")));
        QVERIFY(r.out.contains(QStringLiteral("movimento excluir N")));
        QVERIFY(r.out.contains(QStringLiteral("estoque [--empresa N]")));
    }

    void refusals_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("message");
        // Shared start of an exit for person 1 on 05/03/2026; each row appends its items and
        // options to it.
        const QStringList exit{"movimento", "lancar", "--tipo", "S", "--data", "05/03/2026", "--pessoa", "1"};
        // P1 holds 8, so taking out 9 is refused without --permitir-negativo.
        QTest::newRow("exit beyond the balance")
            << exit + QStringList{"--item", "P1:9:1"} << 1
            << "Você tem 8 itens em estoque e quer dar saída em 9!\nDeseja continuar mesmo assim?\n";
        // R1 is already on person 1's exit from init; --permitir-negativo is given so that only
        // the repeated document can cause the refusal.
        QTest::newRow("requisition the client has")
            << exit + QStringList{"--documento", "R1", "--item", "P1:1:1", "--permitir-negativo"} << 1
            << "Este cliente já possui uma requisição com o número informado!\n";
        QTest::newRow("repeated product") << exit + QStringList{"--item", "P1:1:1", "--item", "P1:2:1"} << 1
                                          << "O produto do item P1:2:1 aparece mais de uma vez na movimentação.\n";
        QTest::newRow("unknown reference")
            << exit + QStringList{"--item", "P9:1:1"} << 1 << "Produto inexistente: referência P9.\n";
        // References are compared case-sensitively, so p1 does not find P1.
        QTest::newRow("reference matched exactly")
            << exit + QStringList{"--item", "p1:1:1"} << 1 << "Produto inexistente: referência p1.\n";
        QTest::newRow("unknown company") << exit + QStringList{"--empresa", "4", "--item", "P1:1:1"} << 1
                                         << "Empresa inexistente: 4.\n";
        QTest::newRow("unknown person") << QStringList{"movimento",  "lancar",   "--tipo", "E",      "--data",
                                                       "05/03/2026", "--pessoa", "8",      "--item", "P1:1:1"}
                                        << 1 << "Cliente ou fornecedor inexistente: 8.\n";
        QTest::newRow("unknown sector") << exit + QStringList{"--item", "P1:1:1:5"} << 1
                                        << "Setor inexistente no item P1:1:1:5: 5.\n";
        QTest::newRow("bad date") << QStringList{"movimento", "lancar", "--tipo", "E",
                                                 "--data",    "5/3/26", "--item", "P1:1:1"}
                                  << 1 << "Data inválida: 5/3/26 (use dd/mm/aaaa).\n";
        QTest::newRow("bad time") << exit + QStringList{"--hora", "10h", "--item", "P1:1:1"} << 1
                                  << "Hora inválida: 10h (use hh:mm:ss).\n";
        // A thousands separator is not accepted, although recordedAndListed shows both "3,25" and
        // "2.5" accepted as decimal numbers.
        QTest::newRow("bad quantity") << exit + QStringList{"--item", "P1:1.000,5:1"} << 1
                                      << "Quantidade inválida no item P1:1.000,5:1: 1.000,5.\n";
        QTest::newRow("bad price") << exit + QStringList{"--item", "P1:1:R$2"} << 1
                                   << "Preço inválido no item P1:1:R$2: R$2.\n";
        // These messages continue past the shown text, and refusals compares by prefix only.
        QTest::newRow("quantity out of range")
            << exit + QStringList{"--item", "P1:922337203685478:1", "--permitir-negativo"} << 1
            << "Item P1:922337203685478:1: Quantidade fora da faixa aceita";
        QTest::newRow("price out of range")
            << exit + QStringList{"--item", "P1:1:1000000"} << 1 << "Item P1:1:1000000: Preço fora da faixa aceita";
        QTest::newRow("no type") << QStringList{"movimento", "lancar", "--data", "05/03/2026", "--item", "P1:1:1"} << 1
                                 << "Informe o tipo da movimentação: E, D, S ou O.\n";
        QTest::newRow("no date") << QStringList{"movimento", "lancar", "--tipo", "E", "--item", "P1:1:1"} << 1
                                 << "Informe a data da movimentação (dd/mm/aaaa).\n";
        QTest::newRow("no item") << exit << 1 << "Informe ao menos um item (REFERENCIA:QUANTIDADE:PRECO[:SETOR]).\n";
        // --segunda-empresa is not a CLI option: refusals removes it and first inserts company 2,
        // so the command runs with two companies and no --empresa.
        QTest::newRow("two companies, none chosen")
            << exit + QStringList{"--item", "P1:1:1", "--segunda-empresa"} << 1
            << "Há mais de uma empresa cadastrada: informe a empresa da movimentação.\n";
        // 21 characters, one over the 20 the message allows.
        QTest::newRow("document longer than its column")
            << exit + QStringList{"--documento", QString(21, QLatin1Char('9')), "--item", "P1:1:1"} << 1
            << "O campo Documento (Nota Fiscal / Requisição) aceita no máximo 20 caracteres.\n";
        // Option errors exit 2, while data errors above exit 1.
        QTest::newRow("unknown option") << exit + QStringList{"--item", "P1:1:1", "--quantidade", "3"} << 2
                                        << "Opção desconhecida: --quantidade\n";
        QTest::newRow("repeated option") << exit + QStringList{"--item", "P1:1:1", "--tipo", "E"} << 2
                                         << "Opção repetida: --tipo\n";
        // All the movement options given beside --arquivo are named, in the order given.
        QTest::newRow("movement options beside a file")
            << QStringList{"movimento", "lancar", "--arquivo", "lote.txt", "--tipo", "E", "--permitir-negativo"} << 2
            << "Com --arquivo, as opções da movimentação vão em cada linha do arquivo, não ao lado dele: --tipo, "
               "--permitir-negativo.\n";
        QTest::newRow("no action") << QStringList{"movimento"} << 2 << "Informe a ação: lancar ou excluir.\n";
        QTest::newRow("delete an unknown movement")
            << QStringList{"movimento", "excluir", "9"} << 1 << "A movimentação 9 não existe.\n";
        QTest::newRow("delete without a number")
            << QStringList{"movimento", "excluir", "x"} << 2 << "Número de movimentação inválido: x\n";
        QTest::newRow("stock of an unknown company")
            << QStringList{"estoque", "--empresa", "6"} << 1 << "Empresa inexistente: 6.\n";
    }
    void refusals()
    {
        QFETCH(QStringList, args);
        QFETCH(int, code);
        QFETCH(QString, message);
        // The second company is inserted before snapshot is taken, so it is part of the state that
        // must be left unchanged.
        if (args.removeAll(QStringLiteral("--segunda-empresa")) > 0)
            m_db.exec(QStringLiteral("INSERT INTO Empresa (Empresa_ID, RazaoSocial) VALUES (2, 'Loja Dois')"));
        const QString before = snapshot();
        const Run r = cli(args);
        QCOMPARE(r.code, code);
        // Compared by prefix so that messages that go on past the row's text still match. Empty
        // standard output means no movement number was reported as saved.
        QVERIFY2(r.err.startsWith(message), qPrintable(r.err));
        QVERIFY(r.out.isEmpty());
        // An equal snapshot means no movement or item was added and no stored quantity or cost
        // changed.
        QCOMPARE(snapshot(), before);
    }

    // Output that cannot be written (a full disk) is a failure said on standard error, not a
    // silent success; a batch stops at the first number it cannot write.
    void outputThatCannotBeWritten_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("saved");
        // saved is how many movements the run commits before writing fails. The listing saves
        // none; the batch saves its first line, fails to write that number, and stops, so the
        // second line is never saved.
        QTest::newRow("listing") << QStringList{"estoque"} << 0;
        QTest::newRow("batch") << QStringList{"movimento", "lancar", "--arquivo", "LOTE"} << 1;
    }
    void outputThatCannotBeWritten()
    {
        QFETCH(QStringList, args);
        QFETCH(int, saved);
        // /dev/full accepts no writes, so it stands for a full disk; the test is skipped where it
        // does not exist.
        if (!QFileInfo::exists(QStringLiteral("/dev/full")))
            QSKIP("no /dev/full here");
        const QString batch = m_temp->root() + QStringLiteral("/lote.txt");
        QFile file(batch);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("--tipo E --data 05/03/2026 --item P1:1:1\n--tipo E --data 05/03/2026 --item P2:1:1\n");
        file.close();
        // LOTE in the row's arguments becomes the real batch path.
        args.replaceInStrings(QStringLiteral("LOTE"), batch);
        const QString before = m_db.scalar(QStringLiteral("SELECT COUNT(*) FROM Movimentacoes")).toString();
        QProcess p;
        // Only standard output goes to /dev/full; standard error is still read below.
        p.setStandardOutputFile(QStringLiteral("/dev/full"));
        p.start(QStringLiteral(ARMAVELO_CLI), args + QStringList{QStringLiteral("--banco"), m_temp->folder()});
        QVERIFY(p.waitForFinished(60000));
        QCOMPARE(p.exitCode(), 1);
        const QString err = QString::fromUtf8(p.readAllStandardError());
        QVERIFY2(err.contains(QStringLiteral("Não foi possível escrever a saída do comando")), qPrintable(err));
        QCOMPARE(m_db.scalar(QStringLiteral("SELECT COUNT(*) FROM Movimentacoes")).toInt(), before.toInt() + saved);
    }

    // A batch killed after a commit and before its number was written is run again: the lines
    // whose keys were saved are refused as saved, the others saved once; a database of the
    // earlier layout gets the keys' table on the way.
    void batchRunAgainSkipsSavedLines()
    {
        m_db.exec(QStringLiteral("DROP TABLE ChavesLancamento"));
        m_db.exec(QStringLiteral("UPDATE Versao SET Versao = '5.0.0.0'"));
        const QString batch = m_temp->root() + QStringLiteral("/lote.txt");
        QFile file(batch);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The first line takes all 8 of P1 out, so P1 ends at 0 if it is applied once.
        file.write("--tipo S --data 05/03/2026 --item P1:8:1 --chave lote9-1\n"
                   "--tipo E --data 05/03/2026 --item P2:1:1 --chave lote9-2\n");
        file.close();
        Run r = lancar({QStringLiteral("--arquivo"), batch});
        QVERIFY2(r.code == 0, qPrintable(r.err));
        // One number per saved line, 3 and 4, after init's 1 and 2.
        QCOMPARE(r.out, QStringLiteral("3\n4\n"));
        QCOMPARE(m_db.scalar(QStringLiteral("SELECT Versao FROM Versao")).toString(), QStringLiteral("5.5.0.0"));
        const QString saved = snapshot();

        QVERIFY(file.open(QIODevice::Append));
        file.write("--tipo E --data 06/03/2026 --item P3:2:1 --chave lote9-3\n");
        file.close();
        r = lancar({QStringLiteral("--arquivo"), batch});
        QCOMPARE(r.code, 1);
        QCOMPARE(r.out, QStringLiteral("5\n"));
        QCOMPARE(r.err, QStringLiteral("Linha 1: A chave lote9-1 já foi lançada: movimentação 3.\n"
                                       "Linha 2: A chave lote9-2 já foi lançada: movimentação 4.\n"));
        QCOMPARE(m_db.scalar(QStringLiteral("SELECT COUNT(*) FROM Movimentacoes")).toInt(), 5);
        QCOMPARE(stored("Quantidade", 1), 0.0);
        QVERIFY(saved != snapshot());

        // One movement given with a key is remembered the same way.
        r = lancar({"--tipo", "E", "--data", "06/03/2026", "--item", "P3:1:1", "--chave", "lote9-3"});
        // A single command is refused the same way, with exit 1 but without the "Linha N:" prefix
        // a batch adds.
        QCOMPARE(r.code, 1);
        QCOMPARE(r.err, QStringLiteral("A chave lote9-3 já foi lançada: movimentação 5.\n"));
    }

    // A database file that cannot be one, or a file where the folder goes, is named for what it is.
    void unusableDatabaseFile_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("message");
        QTest::newRow("empty file") << "vazio"
                                    << "está vazio (0 bytes)";
        QTest::newRow("folder in the file's place") << "pasta"
                                                    << "é uma pasta, não o arquivo do banco de dados";
        QTest::newRow("the file given as the folder") << "arquivo"
                                                      << "é um arquivo; --banco recebe a pasta";
    }
    void unusableDatabaseFile()
    {
        QFETCH(QString, kind);
        QFETCH(QString, message);
        // A separate folder under the temporary root, so the test database folder is left alone.
        const QString folder = m_temp->root() + QStringLiteral("/outro");
        QVERIFY(QDir().mkpath(folder));
        QString banco = folder;
        // vazio puts a zero-byte Dados.mdb in the folder, pasta puts a directory named Dados.mdb
        // there, and the remaining case passes the database file itself where --banco expects its
        // folder.
        if (kind == QLatin1String("vazio")) {
            QFile empty(folder + QStringLiteral("/Dados.mdb"));
            QVERIFY(empty.open(QIODevice::WriteOnly));
        } else if (kind == QLatin1String("pasta")) {
            QVERIFY(QDir().mkpath(folder + QStringLiteral("/Dados.mdb")));
        } else {
            banco = m_temp->file();
        }
        const Run r = cli({QStringLiteral("estoque"), QStringLiteral("--banco"), banco}, false);
        QCOMPARE(r.code, 1);
        QVERIFY2(r.err.contains(message), qPrintable(r.err));
        // The empty file is still 0 bytes, so the CLI did not write into it.
        if (kind == QLatin1String("vazio"))
            QCOMPARE(QFileInfo(folder + QStringLiteral("/Dados.mdb")).size(), 0);
    }

    // Bytes that are no UTF-8, in an argument or a line of a batch, are refused rather than stored
    // as replacement characters.
    void textThatIsNoUtf8()
    {
        const QString before = snapshot();
        QProcess p;
        // The shell builds the --documento argument with a byte that is not valid UTF-8. $0 and $1
        // take the executable and the database folder passed after the script.
        p.start(QStringLiteral("/bin/sh"),
                {QStringLiteral("-c"),
                 QStringLiteral("exec \"$0\" movimento lancar --tipo E --data 05/03/2026 --item "
                                "P1:1:1 --documento \"$(printf 'NF\\351')\" --banco \"$1\""),
                 QStringLiteral(ARMAVELO_CLI), m_temp->folder()});
        QVERIFY(p.waitForFinished(60000));
        // A bad argument exits 2, while the same bytes in a batch line below exit 1 with a "Linha
        // 1:" prefix.
        QCOMPARE(p.exitCode(), 2);
        QVERIFY2(QString::fromUtf8(p.readAllStandardError()).contains(QStringLiteral("não é texto UTF-8 válido")),
                 "no refusal");
        const QString batch = m_temp->root() + QStringLiteral("/lote.txt");
        QFile file(batch);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("--tipo E --data 05/03/2026 --item P1:1:1 --documento NF\xe9\n");
        file.close();
        const Run r = lancar({QStringLiteral("--arquivo"), batch});
        QCOMPARE(r.code, 1);
        QVERIFY2(r.err.startsWith(QStringLiteral("Linha 1: o texto não é UTF-8 válido.")), qPrintable(r.err));
        // Neither refusal wrote anything.
        QCOMPARE(snapshot(), before);
    }

    void missingDatabase()
    {
        // The folder nada does not exist; the run fails with exit 1 and creates no Dados.mdb
        // there.
        const Run r = cli({QStringLiteral("estoque"), QStringLiteral("--banco"), m_temp->root() + "/nada"}, false);
        QCOMPARE(r.code, 1);
        QVERIFY2(r.err.contains(QStringLiteral("não existe")), qPrintable(r.err));
        QVERIFY(!QFile::exists(m_temp->root() + "/nada/Dados.mdb"));
    }

    // Movements written by the tool are listed by `estoque` exactly as the ledger computes them.
    void recordedAndListed()
    {
        m_db.exec(QStringLiteral("INSERT INTO Empresa (Empresa_ID, RazaoSocial) VALUES (2, 'Loja Dois')"));
        // "3,25" uses a comma and "2.5" and "1.1" use a dot as the decimal separator. The fourth
        // field of P3's item puts it in sector 3, as itens(3).at(1) checks below.
        Run r = lancar({"--tipo", "E", "--data", "03/03/2026", "--hora", "09:30:00", "--empresa", "2", "--pessoa", "2",
                        "--documento", "NF 9", "--item", "P1:4:3,25", "--item", "P3:2.5:1.1:3"});
        QVERIFY2(r.code == 0, qPrintable(r.err));
        QCOMPARE(r.out, QStringLiteral("3\n"));
        // Taking 7 of P2 while it holds 5 leaves -2, allowed only because of --permitir-negativo.
        r = lancar({"--tipo", "S", "--data", "04/03/2026", "--empresa", "1", "--pessoa", "1", "--item", "P2:7:1,5",
                    "--permitir-negativo"});
        QVERIFY2(r.code == 0, qPrintable(r.err));
        QCOMPARE(r.out, QStringLiteral("4\n"));
        // The type O movement of 100 P1 does not reach the listing: P1 shows 12, that is 8 + 4.
        r = lancar({"--tipo", "O", "--data", "04/03/2026", "--empresa", "2", "--item", "P1:100:1"});
        QCOMPARE(r.code, 0);

        const std::optional<MovementHeader> h = MovementService(m_db).cabecalho(3);
        QVERIFY(h);
        QCOMPARE(h->hora, QTime(9, 30));
        QCOMPARE(h->empresaId.toInt(), 2);
        QCOMPARE(h->documento, QStringLiteral("NF 9"));
        // The test only checks that the user field of a movement written by the CLI starts with a
        // space.
        QVERIFY(h->usuario.startsWith(QLatin1Char(' ')));
        QCOMPARE(MovementService(m_db).itens(3).at(1).setorId.toInt(), 3);

        // The average cost of P1 is (8 × 2.00 + 4 × 3.25) / 12 = 29 / 12 = 2.4167. P2 shows 5 - 7
        // = -2.00.
        r = cli({QStringLiteral("estoque")});
        QCOMPARE(r.code, 0);
        QCOMPARE(r.out, QStringLiteral("1;P1;Parafuso;12.00;2.4167\n"
                                       "2;P2;Porca;-2.00;1.0000\n"
                                       "3;P3;Arruela;2.50;1.1000\n"));
        // The stored balances the listing shows are those a full recompute of the ledger gives.
        const QMap<int, QString> listed = balances(r.out);
        StockLedger ledger(m_db);
        for (int produto : {1, 2, 3}) {
            // RecalculaSaldo rewrites the stored values from the ledger, so equal values after it
            // show the listing matched a full recompute.
            ledger.RecalculaSaldo(produto);
            QCOMPARE(listed.value(produto), QStringLiteral("%1;%2")
                                                .arg(stored("Quantidade", produto), 0, 'f', 2)
                                                .arg(stored("Preco", produto), 0, 'f', 4));
        }

        // Per company: its own lines only, quotes left out, the average cost as stored.
        r = cli({QStringLiteral("estoque"), QStringLiteral("--empresa"), QStringLiteral("1")});
        QCOMPARE(r.code, 0);
        // Company 1 holds init's movements and the P2 exit: P1 10 - 2 = 8, P2 -2, P3 0. Company 2
        // holds P1 4 and P3 2.5. The cost column is the product's stored average, the same for
        // both companies.
        QCOMPARE(balances(r.out), (QMap<int, QString>{{1, "8.00;2.4167"}, {2, "-2.00;1.0000"}, {3, "0.00;1.1000"}}));
        r = cli({QStringLiteral("estoque"), QStringLiteral("--empresa"), QStringLiteral("2")});
        QCOMPARE(balances(r.out), (QMap<int, QString>{{1, "4.00;2.4167"}, {2, "0.00;1.0000"}, {3, "2.50;1.1000"}}));
    }

    void deleting()
    {
        Run r = lancar({"--tipo", "E", "--data", "03/03/2026", "--item", "P1:5:4", "--item", "P2:1:1"});
        QCOMPARE(r.out, QStringLiteral("3\n"));
        // Movement 3 adds 5 of P1 at 4 to the 8 it held, giving 13.
        QCOMPARE(stored("Quantidade", 1), 13.0);
        // Deleting movement 3 removes its items and header. P1 goes back to 8 at 2.0 and P2 to 5,
        // as the remaining movements give.
        r = cli({QStringLiteral("movimento"), QStringLiteral("excluir"), QStringLiteral("3")});
        QVERIFY2(r.code == 0, qPrintable(r.err));
        QCOMPARE(r.out, QStringLiteral("Movimentação 3 excluída.\n"));
        QCOMPARE(
            m_db.scalar(QStringLiteral("SELECT COUNT(*) FROM ItensMovimentacoes WHERE Movimentacao_ID = 3")).toInt(),
            0);
        QVERIFY(!MovementService(m_db).cabecalho(3));
        // Both products are back where the remaining movements put them.
        QCOMPARE(stored("Quantidade", 1), 8.0);
        QCOMPARE(stored("Preco", 1), 2.0);
        QCOMPARE(stored("Quantidade", 2), 5.0);
        // A number freed at the end is drawn again.
        QCOMPARE(lancar({"--tipo", "D", "--data", "06/03/2026", "--pessoa", "1", "--item", "P1:1:0"}).out,
                 QStringLiteral("3\n"));
    }
};

QTEST_GUILESS_MAIN(TstCliMovimento)
#include "tst_cli_movimento.moc"
