// The backup commands of armavelo-cli, run as a separate process.

#include "ContainerBytes.h"
#include "SampleDatabase.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

using namespace armavelo::test;

namespace {

// Runs the command-line program as a child process through runCli and checks its exit codes, its
// messages and the files it leaves, for the bkp criar/listar/extrair actions and the backup and
// restaurar commands. runCli points the program at a private configuration file and at a system
// one that does not exist. As a result each run's default database folder is missing unless
// --banco names one. runCli can also cap file size with a shell ulimit to act out a full disk.
// Tests build sources, hand-made containers with ContainerBytes, or databases with SampleDatabase,
// then compare bytes and folder listings after each run. Run holds the result, with exitCode -1
// for a timeout or an abnormal exit.
struct Run
{
    int exitCode = -1;
    QString out;
    QString err;
};

// `fileSizeLimitKb`: when not 0, no file the tool writes may grow beyond it (a nearly full disk).
Run runCli(const QStringList &args, const QString &workingDir = QString(), int fileSizeLimitKb = 0,
           int timeoutMs = 120000)
{
    QProcess process;
    // A limit runs the program through bash so that the shell's ulimit applies to it.
    if (fileSizeLimitKb > 0) {
        // The ignored SIGXFSZ survives the exec, so a write past the limit fails instead of killing.
        process.setProgram(QStringLiteral("/bin/bash"));
        // bash receives ARMAVELO_CLI as $0 and the test's arguments as $@, so exec replaces the
        // shell with the program while keeping the limit. bash counts -f in 1024-byte blocks, so
        // 100 means 102400 bytes.
        process.setArguments(
            QStringList{QStringLiteral("-c"),
                        QStringLiteral("trap '' XFSZ; ulimit -f %1; exec \"$0\" \"$@\"").arg(fileSizeLimitKb),
                        QStringLiteral(ARMAVELO_CLI)} +
            args);
    } else {
        process.setProgram(QStringLiteral(ARMAVELO_CLI));
        process.setArguments(args);
    }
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
    // Both configuration paths are overridden, so no configuration of the user or of the system
    // takes part in a run.
    env.insert(QStringLiteral("ARMAVELO_CONF"), conf);
    env.insert(QStringLiteral("ARMAVELO_SYSTEM_CONF"), QStringLiteral("/nonexistent/system.conf"));
    process.setProcessEnvironment(env);
    process.start();
    Run run;
    // On timeout the process is killed and reaped, and the Run goes back with exitCode -1 and
    // empty output.
    if (!process.waitForFinished(timeoutMs)) {
        process.kill();
        process.waitForFinished();
        return run;
    }
    // An abnormal exit also gives -1, so a test expecting 0 or 1 fails the same way for a crash or
    // a timeout.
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
    void restoreRefusesForeignDatabase();
    void restoreOfOldProgramPointsToImport();
    void fileInTheWayIsAnError();
    void hostileVolumesEndQuickly_data();
    void hostileVolumesEndQuickly();
    void fullDiskKeepsTheOldContainer();
    void lowerCaseDatabaseTakesTheName_data();
    void lowerCaseDatabaseTakesTheName();
    void titleShownWithoutControlCharacters();
    void killedWriteKeepsTheOldContainer();
    void unreachableServerCreatesNoFolder();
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
    // The listing shows each stored path lower-cased and whole, as the file record keeps it.
    QVERIFY(run.out.contains(dir.filePath(QStringLiteral("dados/produtos.txt")).toLower()));
    // The size is right-aligned: seven spaces before the five digits of 80000.
    QVERIFY(run.out.contains(QStringLiteral("       80000")));

    run = runCli({"bkp", "extrair", dir.filePath(QStringLiteral("copia.bkp")), dir.filePath(QStringLiteral("saida"))});
    QCOMPARE(run.exitCode, 0);
    QVERIFY(run.out.contains(QStringLiteral("2 arquivo(s) restaurado(s)")));
    QCOMPARE(readFile(dir.filePath(QStringLiteral("saida/produtos.txt"))), products);
    QCOMPARE(readFile(dir.filePath(QStringLiteral("saida/logo.bmp"))), image);

    // --caminho-completo rebuilds the whole stored path under the output folder, so the expected
    // file is completo followed by the lower-cased absolute path of the source.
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
    // 60000 random bytes at a 20000-byte volume size spill into further volumes, and the program
    // names volume 2 as it writes it.
    Run run = runCli({"bkp", "criar", "x.bkp", "a.bin", "--volume", "20000"}, dir.path());
    QCOMPARE(run.exitCode, 0);
    QVERIFY(run.out.contains(QStringLiteral("Volume 2: x.002")));
    QVERIFY(QFileInfo::exists(dir.filePath(QStringLiteral("x.002"))));

    run = runCli({"bkp", "extrair", "x.bkp", "saida"}, dir.path());
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(readFile(dir.filePath(QStringLiteral("saida/a.bin"))), data);

    // Without volume 2 the extraction exits with 1, the message names the volume and its file, and
    // the output folder stays empty.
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
    // Only a.txt exists in saida, two days older than the stored copy, and b.txt is missing. The
    // two flags tell whether each mode replaces an older existing file and whether it creates a
    // missing one.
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
    // Bytes "XXXX" stand where the data mark belongs. The rows expect listing to report an invalid
    // type and extraction a read error, and a.txt serves as a file that is not a container at all.
    QVERIFY(ContainerBytes()
                .header({}, 3, 1)
                .fileRecord("c:\\a.txt", 0x00210000)
                .raw("XXXX")
                .storedChunk("abc")
                .chunkEnd()
                .endMark()
                .writeTo(dir.filePath(QStringLiteral("dano.bkp"))));
    // Every row runs in dir, beside the empty folder vazio, a.txt and the damaged dano.bkp.
    const Run run = runCli(args, dir.path());
    QCOMPARE(run.exitCode, exitCode);
    QVERIFY2(run.err.contains(message), qPrintable(run.err));
}

void TestCliBackup::databaseBackupAndRestore()
{
    QTemporaryDir dir;
    const QString bank = dir.filePath(QStringLiteral("Dados"));
    QVERIFY(QDir().mkpath(bank));
    // program stays open through both runs, so backup and restore must both work on a database
    // held open, and productCount then reads the restored contents.
    SampleDatabase program(bank + QStringLiteral("/Dados.mdb")); // the program keeps it open
    QVERIFY(program.addProducts(200));

    Run run = runCli({"backup", "--destino", dir.filePath(QStringLiteral("copias")), "--banco", bank});
    QCOMPARE(run.exitCode, 0);
    QVERIFY2(run.out.contains(QStringLiteral("Armavelo.bkp")), qPrintable(run.out + run.err));
    QVERIFY(QFileInfo::exists(dir.filePath(QStringLiteral("copias/Armavelo.bkp"))));

    // After all products are deleted, the restore must bring back 200 and keep the replaced
    // database, which is empty, as Dados.anterior.mdb.
    QVERIFY(program.exec("DELETE FROM Produtos"));
    run = runCli({"restaurar", "--origem", dir.filePath(QStringLiteral("copias")), "--banco", bank});
    QCOMPARE(run.exitCode, 0);
    QVERIFY2(run.out.contains(QStringLiteral("Banco de dados restaurado")), qPrintable(run.out + run.err));
    QVERIFY2(run.out.contains(QStringLiteral("Dados.anterior.mdb")), qPrintable(run.out));
    QCOMPARE(program.productCount(), 200);
    QCOMPARE(SampleDatabase::productCountOf(bank + QStringLiteral("/Dados.anterior.mdb")), 0);
}

// A container holding a database that is not the program's is refused: exit code 1, the message,
// and the live database as it was, with no copy of it made.
void TestCliBackup::restoreRefusesForeignDatabase()
{
    QTemporaryDir dir;
    const QString foreign = dir.filePath(QStringLiteral("outro/Dados.mdb"));
    QVERIFY(QDir().mkpath(dir.filePath(QStringLiteral("outro"))));
    {
        SampleDatabase db(foreign);
        // Without the Versao table the restore refuses this database, as the expectations below
        // show.
        QVERIFY(db.addProducts(4) && db.exec("DROP TABLE Versao"));
    }
    QVERIFY(QDir().mkpath(dir.filePath(QStringLiteral("copias"))));
    QCOMPARE(runCli({"bkp", "criar", dir.filePath(QStringLiteral("copias/Armavelo.bkp")), foreign}).exitCode, 0);
    const QString bank = dir.filePath(QStringLiteral("banco"));
    QVERIFY(QDir().mkpath(bank));
    {
        SampleDatabase db(bank + QStringLiteral("/Dados.mdb"));
        QVERIFY(db.addProducts(9));
    }
    const QByteArray live = readFile(bank + QStringLiteral("/Dados.mdb"));
    const Run run = runCli({"restaurar", "--origem", dir.filePath(QStringLiteral("copias")), "--banco", bank});
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(run.err.contains(QStringLiteral("O arquivo de backup não contém um banco de dados válido do Armavelo.")),
             qPrintable(run.err));
    // The live database is byte for byte as before and is the folder's only entry, so no previous
    // copy was made.
    QCOMPARE(readFile(bank + QStringLiteral("/Dados.mdb")), live);
    QCOMPARE(entriesOf(bank), QStringList{QStringLiteral("Dados.mdb")});
}

// An old program's backup (an Access file inside) is not restored; the message says where it goes.
void TestCliBackup::restoreOfOldProgramPointsToImport()
{
    QTemporaryDir dir;
    QVERIFY(QDir().mkpath(dir.filePath(QStringLiteral("antigo"))));
    // The source file is copied in under the program's database name, so only its contents tell it
    // apart.
    QVERIFY(QFile::copy(qEnvironmentVariable("ARMAVELO_TEST_DATA") + QStringLiteral("/access/nwind.mdb"),
                        dir.filePath(QStringLiteral("antigo/Dados.mdb"))));
    QVERIFY(QDir().mkpath(dir.filePath(QStringLiteral("copias"))));
    QCOMPARE(runCli({"bkp", "criar", dir.filePath(QStringLiteral("copias/Armavelo.bkp")),
                     dir.filePath(QStringLiteral("antigo/Dados.mdb"))})
                 .exitCode,
             0);
    const QString bank = dir.filePath(QStringLiteral("banco"));
    QVERIFY(QDir().mkpath(bank));
    {
        SampleDatabase db(bank + QStringLiteral("/Dados.mdb"));
        QVERIFY(db.addProducts(3));
    }
    const QByteArray live = readFile(bank + QStringLiteral("/Dados.mdb"));
    const Run run = runCli({"restaurar", "--origem", dir.filePath(QStringLiteral("copias")), "--banco", bank});
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(run.err.contains(QStringLiteral("importar-access")), qPrintable(run.err));
    QCOMPARE(readFile(bank + QStringLiteral("/Dados.mdb")), live);
}

// A stored file whose folder is an existing file cannot be restored: that is an error, not success.
// A backup of a server that does not answer fails before the destination folder is made.
void TestCliBackup::unreachableServerCreatesNoFolder()
{
    QTemporaryDir dir;
    // The destination is two levels under a copias folder that does not exist yet; the test relies
    // on nothing answering on port 1.
    const QString destination = dir.filePath(QStringLiteral("copias/novas"));
    const Run run =
        runCli({"backup", "--servidor", "postgresql://armavelo@127.0.0.1:1/armavelo", "--destino", destination});
    QCOMPARE(run.exitCode, 1);
    QVERIFY(!run.err.isEmpty());
    // Not even the parent folder may be created.
    QVERIFY(!QFileInfo::exists(dir.filePath(QStringLiteral("copias"))));
}

void TestCliBackup::fileInTheWayIsAnError()
{
    QTemporaryDir dir;
    // The stored path c:\sub\a.txt needs a folder saida/sub under --caminho-completo, but
    // saida/sub is a plain file.
    QVERIFY(ContainerBytes()
                .header({}, 3, 1)
                .fileRecord("c:\\sub\\a.txt", 0x00210000)
                .dataMark()
                .storedChunk("abc")
                .chunkEnd()
                .endMark()
                .writeTo(dir.filePath(QStringLiteral("x.bkp"))));
    QVERIFY(QDir().mkpath(dir.filePath(QStringLiteral("saida"))));
    QVERIFY(writeFile(dir.filePath(QStringLiteral("saida/sub")), "um arquivo"));
    const Run run = runCli({"bkp", "extrair", "x.bkp", "saida", "--caminho-completo"}, dir.path());
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(run.err.contains(QStringLiteral("Impossível gravar o arquivo")), qPrintable(run.err));
    QVERIFY(!run.out.contains(QStringLiteral("restaurado(s)")));
    // The file in the way is left untouched.
    QCOMPARE(readFile(dir.filePath(QStringLiteral("saida/sub"))), QByteArray("um arquivo"));
}

void TestCliBackup::hostileVolumesEndQuickly_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::newRow("listar") << QStringList{"bkp", "listar", "Armavelo.bkp"};
    QTest::newRow("extrair") << QStringList{"bkp", "extrair", "Armavelo.bkp", "saida"};
    QTest::newRow("restaurar") << QStringList{"restaurar", "--origem", ".", "--banco", "banco"};
}

// A second volume announcing itself as the next one: refused at once, nothing written.
void TestCliBackup::hostileVolumesEndQuickly()
{
    QFETCH(QStringList, args);
    QTemporaryDir dir;
    // The header declares three chunks of 16384 bytes, but volume 2 names itself as the next
    // volume.
    const QByteArray chunk = randomBytes(16384);
    QVERIFY(ContainerBytes()
                .header({}, 3 * 16384, 1)
                .fileRecord("c:\\dados\\dados.mdb", 0x00210000)
                .dataMark()
                .storedChunk(chunk)
                .chunkEnd()
                .nextDisk(2)
                .writeTo(dir.filePath(QStringLiteral("Armavelo.bkp"))));
    QVERIFY(ContainerBytes().dataMark().storedChunk(chunk).chunkEnd().nextDisk(2).writeTo(
        dir.filePath(QStringLiteral("Armavelo.002"))));
    QVERIFY(QDir().mkpath(dir.filePath(QStringLiteral("banco"))));
    // A 20000 ms timeout instead of the default: a reader that looped would be killed, and its -1
    // would fail the exit code check.
    const Run run = runCli(args, dir.path(), 0, 20000);
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(run.err.contains(QStringLiteral("Volume trocado ou de outro backup")), qPrintable(run.err));
    // banco stays empty, and saida is either not created or empty.
    QCOMPARE(entriesOf(dir.filePath(QStringLiteral("banco"))), QStringList());
    QVERIFY(!QFileInfo::exists(dir.filePath(QStringLiteral("saida"))) ||
            entriesOf(dir.filePath(QStringLiteral("saida"))).isEmpty());
}

// `bkp criar` on a disk that fills up: failure, and the container it was to replace stays whole.
void TestCliBackup::fullDiskKeepsTheOldContainer()
{
    QTemporaryDir dir;
    QVERIFY(writeFile(dir.filePath(QStringLiteral("a.bin")), randomBytes(40000)));
    QCOMPARE(runCli({"bkp", "criar", "x.bkp", "a.bin"}, dir.path()).exitCode, 0);
    const QByteArray old = readFile(dir.filePath(QStringLiteral("x.bkp")));
    // 400000 random bytes cannot fit under the 100 KB cap used for the second run.
    QVERIFY(writeFile(dir.filePath(QStringLiteral("a.bin")), randomBytes(400000, 7)));
    const Run run = runCli({"bkp", "criar", "x.bkp", "a.bin"}, dir.path(), 100);
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(run.err.contains(QStringLiteral("Impossível gravar no arquivo")), qPrintable(run.err));
    QCOMPARE(readFile(dir.filePath(QStringLiteral("x.bkp"))), old);
    // Nothing else is left beside the source and the old container.
    QCOMPARE(entriesOf(dir.path()), (QStringList{QStringLiteral("a.bin"), QStringLiteral("x.bkp")}));
}

void TestCliBackup::lowerCaseDatabaseTakesTheName_data()
{
    QTest::addColumn<bool>("restoring");
    QTest::newRow("backup") << false;
    QTest::newRow("restaurar") << true;
}

// A folder holding only "dados.mdb" (as an old backup restores it): the file is renamed to the
// program's name once, with a message, and used; no second database appears beside it.
void TestCliBackup::lowerCaseDatabaseTakesTheName()
{
    QFETCH(bool, restoring);
    QTemporaryDir dir;
    const QString bank = dir.filePath(QStringLiteral("banco"));
    QVERIFY(QDir().mkpath(bank));
    {
        SampleDatabase db(dir.filePath(QStringLiteral("Dados.mdb")));
        QVERIFY(db.addProducts(30));
    }
    // The backup is taken from dir itself, whose Dados.mdb holds 30 products, into copia.
    QCOMPARE(runCli({"backup", "--destino", "copia", "--banco", "."}, dir.path()).exitCode, 0);
    {
        // Only a lower-case dados.mdb exists in banco, with 5 products in the restore row and 12
        // in the backup row.
        SampleDatabase db(bank + QStringLiteral("/dados.mdb"));
        QVERIFY(db.addProducts(restoring ? 5 : 12));
    }
    const Run run = restoring ? runCli({"restaurar", "--origem", "copia", "--banco", "banco"}, dir.path())
                              : runCli({"backup", "--destino", "copia2", "--banco", "banco"}, dir.path());
    QVERIFY2(run.exitCode == 0, qPrintable(run.err));
    QVERIFY2(run.err.contains(QStringLiteral("renomeado para Dados.mdb")), qPrintable(run.err));
    const QStringList expected = restoring
                                     ? QStringList{QStringLiteral("Dados.anterior.mdb"), QStringLiteral("Dados.mdb")}
                                     : QStringList{QStringLiteral("Dados.mdb")};
    QCOMPARE(entriesOf(bank), expected);
    // Restoring brings in the 30 from the backup and keeps the renamed local file, with its 5, as
    // the previous copy; the backup row uses the renamed file with its 12.
    QCOMPARE(SampleDatabase::productCountOf(bank + QStringLiteral("/Dados.mdb")), restoring ? 30 : 12);
    if (restoring)
        QCOMPARE(SampleDatabase::productCountOf(bank + QStringLiteral("/Dados.anterior.mdb")), 5);
    if (!restoring)
        QVERIFY(QFileInfo::exists(dir.filePath(QStringLiteral("copia2/Armavelo.bkp"))));
}

// A title is shown on the terminal, so its control characters must not reach it.
void TestCliBackup::titleShownWithoutControlCharacters()
{
    QTemporaryDir dir;
    // A container with no files and no data: just a header whose title holds control characters,
    // followed by the end mark.
    QVERIFY(ContainerBytes()
                .header("Backup\x1b[2J\x1b]0;x\x07 de ontem", 0, 0)
                .endMark()
                .writeTo(dir.filePath(QStringLiteral("x.bkp"))));
    const Run run = runCli({"bkp", "listar", "x.bkp"}, dir.path());
    QCOMPARE(run.exitCode, 0);
    // Each control character is shown as '?' and printable characters pass unchanged.
    QVERIFY2(run.out.contains(QStringLiteral("Título: Backup?[2J?]0;x? de ontem")), qPrintable(run.out));
    QVERIFY(!run.out.contains(QChar(0x1b)));
}

// `bkp criar` killed while it writes over an earlier container: the earlier one is still there and
// whole (or, when the kill came after the end, the new one is), and the next run clears what the
// killed one left.
void TestCliBackup::killedWriteKeepsTheOldContainer()
{
    QTemporaryDir dir;
    QVERIFY(writeFile(dir.filePath(QStringLiteral("a.bin")), randomBytes(40000)));
    QCOMPARE(runCli({"bkp", "criar", "x.bkp", "a.bin"}, dir.path()).exitCode, 0);
    const QByteArray old = readFile(dir.filePath(QStringLiteral("x.bkp")));
    // 30000000 bytes at the maximum level keep the write going long enough to be caught in the
    // middle.
    QVERIFY(writeFile(dir.filePath(QStringLiteral("a.bin")), randomBytes(30000000, 5)));

    QProcess writer;
    writer.setWorkingDirectory(dir.path());
    writer.start(QStringLiteral(ARMAVELO_CLI), {"bkp", "criar", "x.bkp", "a.bin", "--nivel", "maximo"});
    QVERIFY(writer.waitForStarted());
    // Killed as soon as it has begun to write, wherever that is.
    const QDeadlineTimer deadline(60000);
    // Polls every millisecond for up to 60 s until a third entry appears beside a.bin and x.bkp,
    // or x.bkp changes.
    while (writer.state() == QProcess::Running && !deadline.hasExpired()) {
        const QStringList now = entriesOf(dir.path());
        if (now.size() > 2 || readFile(dir.filePath(QStringLiteral("x.bkp"))) != old)
            break;
        QThread::msleep(1);
    }
    writer.kill();
    writer.waitForFinished();

    const QByteArray after = readFile(dir.filePath(QStringLiteral("x.bkp")));
    // If x.bkp did change, it must be a whole container that lists successfully.
    if (after != old)
        QCOMPARE(runCli({"bkp", "listar", "x.bkp"}, dir.path()).exitCode, 0);
    QVERIFY(writeFile(dir.filePath(QStringLiteral("a.bin")), randomBytes(1000, 6)));
    // The next criar, even of another container, must clear what the killed run left, leaving
    // exactly these three entries.
    QCOMPARE(runCli({"bkp", "criar", "y.bkp", "a.bin"}, dir.path()).exitCode, 0);
    QCOMPARE(entriesOf(dir.path()), (QStringList{"a.bin", "x.bkp", "y.bkp"}));
}

QTEST_GUILESS_MAIN(TestCliBackup)
#include "tst_cli_backup.moc"
