// The backup commands of armavelo-cli, run as a separate process.

#include "ContainerBytes.h"
#include "SampleDatabase.h"

#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace armavelo::test;

namespace {

struct Run
{
    int exitCode = -1;
    QString out;
    QString err;
};

Run runCli(const QStringList &args, const QString &workingDir = QString())
{
    QProcess process;
    process.setProgram(QStringLiteral(ARMAVELO_CLI));
    process.setArguments(args);
    if (!workingDir.isEmpty())
        process.setWorkingDirectory(workingDir);
    // The default database comes from the program's configuration: point it at a missing folder.
    static QTemporaryDir confDir;
    const QString conf = confDir.filePath(QStringLiteral("armavelo.conf"));
    if (!QFile::exists(conf)) {
        QFile file(conf);
        if (file.open(QIODevice::WriteOnly))
            file.write("[Dados]\nBanco=/nonexistent/Dados\n");
    }
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("ARMAVELO_CONF"), conf);
    env.insert(QStringLiteral("ARMAVELO_SYSTEM_CONF"), QStringLiteral("/nonexistent/system.conf"));
    process.setProcessEnvironment(env);
    process.start();
    Run run;
    if (!process.waitForFinished(120000))
        return run;
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = QString::fromUtf8(process.readAllStandardOutput());
    run.err = QString::fromUtf8(process.readAllStandardError());
    return run;
}

} // namespace

class TestCliBackup : public QObject
{
    Q_OBJECT

private slots:
    void createListExtract();
    void volumesBesideTheFirst();
    void extractModes_data();
    void extractModes();
    void failures_data();
    void failures();
    void databaseBackupAndRestore();
};

void TestCliBackup::createListExtract()
{
    QTemporaryDir dir;
    QVERIFY(QDir().mkpath(dir.filePath(QStringLiteral("dados"))));
    const QByteArray products = textBytes(80000);
    const QByteArray image = randomBytes(20000);
    QVERIFY(writeFile(dir.filePath(QStringLiteral("dados/Produtos.txt")), products));
    QVERIFY(writeFile(dir.filePath(QStringLiteral("dados/logo.bmp")), image));

    Run run =
        runCli({"bkp", "criar", "copia.bkp", "dados/*", "--titulo", "Cópia de março", "--nivel", "maximo", "--lista"},
               dir.path());
    QCOMPARE(run.exitCode, 0);
    QVERIFY2(run.out.contains(QStringLiteral("Backup gravado em copia.bkp: 2 arquivo(s)")), qPrintable(run.out));
    QVERIFY(!run.out.contains(QLatin1Char('\r'))); // no progress line off a terminal

    run = runCli({"bkp", "listar", dir.filePath(QStringLiteral("copia.bkp"))});
    QCOMPARE(run.exitCode, 0);
    QVERIFY(run.out.contains(QStringLiteral("Título: Cópia de março")));
    QVERIFY(run.out.contains(QStringLiteral("Arquivos: 2")));
    QVERIFY(run.out.contains(QStringLiteral("FILE:LIST")));
    QVERIFY(run.out.contains(dir.filePath(QStringLiteral("dados/produtos.txt")).toLower()));
    QVERIFY(run.out.contains(QStringLiteral("       80000")));

    run = runCli({"bkp", "extrair", dir.filePath(QStringLiteral("copia.bkp")), dir.filePath(QStringLiteral("saida"))});
    QCOMPARE(run.exitCode, 0);
    QVERIFY(run.out.contains(QStringLiteral("2 arquivo(s) restaurado(s)")));
    QCOMPARE(readFile(dir.filePath(QStringLiteral("saida/produtos.txt"))), products);
    QCOMPARE(readFile(dir.filePath(QStringLiteral("saida/logo.bmp"))), image);

    run = runCli({"bkp", "extrair", dir.filePath(QStringLiteral("copia.bkp")), dir.filePath(QStringLiteral("completo")),
                  "--caminho-completo"});
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(
        readFile(dir.filePath(QStringLiteral("completo")) + dir.filePath(QStringLiteral("dados/logo.bmp")).toLower()),
        image);
}

void TestCliBackup::volumesBesideTheFirst()
{
    QTemporaryDir dir;
    const QByteArray data = randomBytes(60000);
    QVERIFY(writeFile(dir.filePath(QStringLiteral("a.bin")), data));
    Run run = runCli({"bkp", "criar", "x.bkp", "a.bin", "--volume", "20000"}, dir.path());
    QCOMPARE(run.exitCode, 0);
    QVERIFY(run.out.contains(QStringLiteral("Volume 2: x.002")));
    QVERIFY(QFileInfo::exists(dir.filePath(QStringLiteral("x.002"))));

    run = runCli({"bkp", "extrair", "x.bkp", "saida"}, dir.path());
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(readFile(dir.filePath(QStringLiteral("saida/a.bin"))), data);

    QVERIFY(QFile::remove(dir.filePath(QStringLiteral("x.002"))));
    run = runCli({"bkp", "extrair", "x.bkp", "outra"}, dir.path());
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(run.err.contains(QStringLiteral("volume 2 do backup não encontrado: x.002")), qPrintable(run.err));
    QCOMPARE(entriesOf(dir.filePath(QStringLiteral("outra"))), QStringList());
}

void TestCliBackup::extractModes_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<bool>("overwrites"); // an existing, older file
    QTest::addColumn<bool>("creates");    // a missing file
    QTest::newRow("todos") << "todos" << true << true;
    QTest::newRow("sem-sobrescrever") << "sem-sobrescrever" << false << true;
    QTest::newRow("mais-novos") << "mais-novos" << true << true;
    QTest::newRow("existentes") << "existentes" << true << false;
    QTest::newRow("existentes-mais-novos") << "existentes-mais-novos" << true << false;
}

void TestCliBackup::extractModes()
{
    QFETCH(QString, mode);
    QFETCH(bool, overwrites);
    QFETCH(bool, creates);
    QTemporaryDir dir;
    const QDateTime now = QDateTime::currentDateTime();
    QVERIFY(writeFile(dir.filePath(QStringLiteral("a.txt")), "novo a", now));
    QVERIFY(writeFile(dir.filePath(QStringLiteral("b.txt")), "novo b", now));
    QCOMPARE(runCli({"bkp", "criar", "x.bkp", "a.txt", "b.txt"}, dir.path()).exitCode, 0);
    QVERIFY(QDir().mkpath(dir.filePath(QStringLiteral("saida"))));
    QVERIFY(writeFile(dir.filePath(QStringLiteral("saida/a.txt")), "velho", now.addDays(-2)));

    const Run run = runCli({"bkp", "extrair", "x.bkp", "saida", "--modo", mode}, dir.path());
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(readFile(dir.filePath(QStringLiteral("saida/a.txt"))), overwrites ? QByteArray("novo a") : "velho");
    QCOMPARE(QFileInfo::exists(dir.filePath(QStringLiteral("saida/b.txt"))), creates);
}

void TestCliBackup::failures_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("message");
    QTest::newRow("no action") << QStringList{"bkp"} << 2 << "Informe a ação";
    QTest::newRow("unknown action") << QStringList{"bkp", "apagar"} << 2 << "Ação desconhecida: apagar";
    QTest::newRow("no files") << QStringList{"bkp", "criar", "x.bkp"} << 2 << "ao menos um arquivo";
    QTest::newRow("nothing matches") << QStringList{"bkp", "criar", "x.bkp", "*.nada"} << 1 << "nenhum arquivo";
    QTest::newRow("bad level") << QStringList{"bkp", "criar", "x.bkp", "a.txt", "--nivel", "turbo"} << 2
                               << "Nível de compressão inválido: turbo";
    QTest::newRow("bad volume") << QStringList{"bkp", "criar", "x.bkp", "a.txt", "--volume", "muito"} << 2
                                << "Tamanho de volume inválido";
    QTest::newRow("unknown option") << QStringList{"bkp", "listar", "x.bkp", "--tudo"} << 2
                                    << "Opção desconhecida: --tudo";
    QTest::newRow("missing container") << QStringList{"bkp", "listar", "nada.bkp"} << 1
                                       << "arquivo não encontrado: nada.bkp";
    QTest::newRow("bad mode") << QStringList{"bkp", "extrair", "dano.bkp", "saida", "--modo", "alguns"} << 2
                              << "Modo de restauração inválido";
    QTest::newRow("damaged data mark") << QStringList{"bkp", "extrair", "dano.bkp", "saida"} << 1
                                       << "Erro: Impossível ler o arquivo";
    QTest::newRow("damaged, listed") << QStringList{"bkp", "listar", "dano.bkp"} << 1
                                     << "Erro: Tipo de arquivo inválido";
    QTest::newRow("unreadable header") << QStringList{"bkp", "listar", "a.txt"} << 1
                                       << "Erro: Impossível ler o arquivo";
    QTest::newRow("backup without --banco") << QStringList{"backup", "--destino", "d"} << 2 << "--banco PASTA";
    QTest::newRow("backup without database")
        << QStringList{"backup", "--destino", "d", "--banco", "vazio"} << 1 << "Banco de dados não encontrado";
    QTest::newRow("restore without container")
        << QStringList{"restaurar", "--origem", "vazio", "--banco", "b"} << 1 << "Arquivo não encontrado";
}

void TestCliBackup::failures()
{
    QFETCH(QStringList, args);
    QFETCH(int, exitCode);
    QFETCH(QString, message);
    QTemporaryDir dir;
    QVERIFY(QDir().mkpath(dir.filePath(QStringLiteral("vazio"))));
    QVERIFY(writeFile(dir.filePath(QStringLiteral("a.txt")), "a"));
    QVERIFY(ContainerBytes()
                .header({}, 3, 1)
                .fileRecord("c:\\a.txt", 0x00210000)
                .raw("XXXX")
                .storedChunk("abc")
                .chunkEnd()
                .endMark()
                .writeTo(dir.filePath(QStringLiteral("dano.bkp"))));
    const Run run = runCli(args, dir.path());
    QCOMPARE(run.exitCode, exitCode);
    QVERIFY2(run.err.contains(message), qPrintable(run.err));
}

void TestCliBackup::databaseBackupAndRestore()
{
    QTemporaryDir dir;
    const QString bank = dir.filePath(QStringLiteral("Dados"));
    QVERIFY(QDir().mkpath(bank));
    SampleDatabase program(bank + QStringLiteral("/Dados.mdb")); // the program keeps it open
    QVERIFY(program.addProducts(200));

    Run run = runCli({"backup", "--destino", dir.filePath(QStringLiteral("copias")), "--banco", bank});
    QCOMPARE(run.exitCode, 0);
    QVERIFY2(run.out.contains(QStringLiteral("Armavelo.bkp")), qPrintable(run.out + run.err));
    QVERIFY(QFileInfo::exists(dir.filePath(QStringLiteral("copias/Armavelo.bkp"))));

    QVERIFY(program.exec("DELETE FROM Produtos"));
    run = runCli({"restaurar", "--origem", dir.filePath(QStringLiteral("copias")), "--banco", bank});
    QCOMPARE(run.exitCode, 0);
    QVERIFY2(run.out.contains(QStringLiteral("Banco de dados restaurado")), qPrintable(run.out + run.err));
    QCOMPARE(program.productCount(), 200);
}

QTEST_GUILESS_MAIN(TestCliBackup)
#include "tst_cli_backup.moc"
