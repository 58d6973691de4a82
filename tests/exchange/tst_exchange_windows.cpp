// The backup window and the accounting export window, driven as a user does with the dialogs
// answered by script.

#include "ContainerBytes.h"
#include "SampleDatabase.h"
#include "TableAway.h"
#include "WindowFixture.h"

#include "app/DialogService.h"
#include "app/ui/LookupCombo.h"
#include "exchange/DatabaseReplacement.h"
#include "exchange/LumidraxFile.h"
#include "exchange/LumidraxInventory.h"
#include "exchange/TBackupFile.h"
#include "exchange/ui/ExchangeMenu.h"
#include "exchange/ui/TfrmBackup.h"
#include "exchange/ui/TfrmExportaLumidrax.h"
#include "registers/ui/TfrmPesqEmp.h"

#include <QApplication>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QSqlQueryModel>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

using namespace armavelo;
using namespace armavelo::test;

namespace {

// Drives the backup window and the accounting export window the way a user would, with every
// dialog answered from a script held by the DialogService singleton. Each test queues the folder
// or file text and the button answers in the order the window will ask, calls the button handler
// or menu action, then reads back the log of shown dialogs, the files on disk and the database.
// init starts a fresh per-test fixture and installs the exchange menu. cleanup fails the test if
// any dialog went unanswered or any queued answer was left unused.
const QString noFile = QStringLiteral("Arquivo não encontrado\rInsira o disco correto");
// The question's warning; the backup's name and date follow (tst_backup_window).
const QString restoreWarning = QStringLiteral("Este processo repassa os arquivos de um\r"
                                              "   disco de backup para o seu disco,\r"
                                              "    podendo ocorrer perda de dados\r");

// Returns the bare file names (directories stripped) of the entries packed in a container, or an
// empty list when listar fails, so a bad container shows up as a failed comparison instead of a
// crash.
QStringList storedNames(const QString &container)
{
    TBackupFile reader;
    BackupContents contents;
    QStringList names;
    if (reader.listar(container, contents)) {
        for (const BackupEntry &entry : std::as_const(contents.entries))
            names << QFileInfo(entry.name).fileName();
    }
    return names;
}

} // namespace

// Test class: each private slot is one test case, and the `_data` slots feed rows to the test of
// the same name.
class TestExchangeWindows : public QObject
{
    Q_OBJECT

    PerTest<WindowFixture> m_fixture;
    WindowFixture &f() { return m_fixture.get(); }
    // The queues and the shown log are process-wide, so tests call reset() between phases when
    // they count dialogs again from zero.
    DialogService &dialogs() { return DialogService::instance(); }

    // A copy into `folder`: the folder chosen, the success box, no e-mail.
    void backupInto(TfrmBackup &window, const QString &folder)
    {
        // The answers must be queued in the order the window asks: the folder chooser, then the
        // success box, then the e-mail question. Any extra or missing answer makes cleanup fail.
        dialogs().queueText(folder);
        dialogs().queueAnswer(Ok); // "Cópia efetuada com Sucesso!"
        dialogs().queueAnswer(No); // e-mail
        window.btCopiaClick();
    }
    // Row count of the Produtos table in the live database. Restore tests use it to tell which
    // database is in place.
    int produtos() { return f().count(QStringLiteral("Produtos")); }
    // The mail program: a script in `dir` that writes its arguments, one a line, into `out`.
    bool useMailScript(const QTemporaryDir &dir, const QString &out)
    {
        // The script lives in the temporary directory, so it disappears with the test.
        const QString script = dir.filePath(QStringLiteral("mail.sh"));
        // printf '%s\n' "$@" writes each argument on its own line, so a test can compare the whole
        // argument list as one string. The output path is single-quoted inside the script. If the
        // write fails the function returns false.
        if (!writeFile(script, QStringLiteral("#!/bin/sh\nprintf '%s\\n' \"$@\" > '%1'\n").arg(out).toUtf8()))
            return false;
        // Owner execute permission is needed for the script to be launched at all.
        QFile::setPermissions(script, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        // Stored under Email/Comando in the configuration file, and emailOffered shows the window
        // then runs this script with the mail arguments.
        return f().dados().config().setValue(QStringLiteral("Email"), QStringLiteral("Comando"), script);
    }
    void seedExport(const QString &razaoSocial)
    {
        // Company 1 gets a CNPJ and the name given. The lists are refreshed afterwards so the
        // company drop-down can find it.
        f().db().exec(QStringLiteral("INSERT INTO Empresa (Empresa_ID, RazaoSocial, CNPJ) VALUES (1, :R, "
                                     "'12345678000195')"),
                      {{"R", razaoSocial}});
        f().listas().atualizaListas();
        const qint64 a = f().addProduto(QStringLiteral("A"), QStringLiteral("Arruela"));
        const qint64 b = f().addProduto(QStringLiteral("B"), QStringLiteral("Bucha"));
        // Movement 1 brings in 12.5 of A and movement 2 takes out 3 of B. That leaves B at -3, the
        // negative stock exportNegativeStockAsked expects, while exportWritesTheFile deletes
        // movement 2 to avoid it.
        f().addMovimento(1, 1, QStringLiteral("E"), a, 12.5);
        f().addMovimento(2, 1, QStringLiteral("S"), b, 3);
    }

private slots:
    void init()
    {
        // A fixture that fails to start stops the test here, before the menu is installed on a
        // missing main window.
        QVERIFY(m_fixture.start());
        ExchangeMenu::install(f().principal());
    }
    void cleanup()
    {
        // Zero on both counts means the script matched the dialogs exactly: no box appeared
        // without a queued answer and no answer was left over.
        QCOMPARE(dialogs().unanswered(), 0);
        QCOMPARE(dialogs().pendingAnswers(), 0);
        m_fixture.stop();
    }

    void backupTwiceIntoTwoFolders();
    void overwriteRefusedKeepsTheFirst();
    void emailOffered();
    void emailAsksWhileTheContainerIsMissing();
    void restoreWithoutContainerWritesNothing();
    void restoreRefusesForeignDatabase();
    void restoreKeepsThePreviousDatabase();
    void restoreAsksForEachVolume_data();
    void restoreAsksForEachVolume();

    void exportProposals();
    void exportCompanySearch();
    void exportMessages();
    void exportNegativeStockAsked();
    void exportWritesTheFile();

    void failureShownOnceNothingWritten_data();
    void failureShownOnceNothingWritten();
};

// One opening of the window, two folders: two containers, each with the database only; the bar
// ends full and the label empty.
void TestExchangeWindows::backupTwiceIntoTwoFolders()
{
    QTemporaryDir dir;
    TfrmBackup window(f(), &f().principal());
    QCOMPARE(window.windowTitle(), QStringLiteral("Backup e Restauração"));
    const QString a = dir.filePath(QStringLiteral("a"));
    const QString b = dir.filePath(QStringLiteral("b"));
    // Both folders must exist up front, because the folder chooser only returns a path.
    QVERIFY(QDir().mkpath(a) && QDir().mkpath(b));
    backupInto(window, a);
    backupInto(window, b);
    // Hidden files are listed too, so any stray temporary file left next to the container is
    // caught. The container must hold the database file alone.
    for (const QString &folder : {a, b}) {
        QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList{QStringLiteral("Armavelo.bkp")});
        QCOMPARE(storedNames(folder + QStringLiteral("/Armavelo.bkp")), QStringList{QStringLiteral("dados.mdb")});
    }
    const QList<ShownDialog> shown = dialogs().shown();
    // Six boxes means three per copy: folder chooser, success box, e-mail question.
    QCOMPARE(shown.size(), 6);
    QCOMPARE(shown.at(0).kind, QStringLiteral("folder"));
    QCOMPARE(shown.at(0).caption, QStringLiteral("Selecione a pasta em que será feito o Backup"));
    // On the first copy the folder chooser starts at the home directory.
    QCOMPARE(shown.at(0).text, QDir::homePath());
    QCOMPARE(shown.at(1).caption, QStringLiteral("Cópia"));
    QCOMPARE(shown.at(1).text, QStringLiteral("Cópia efetuada com Sucesso!"));
    QCOMPARE(shown.at(2).caption, QStringLiteral("Armavelo"));
    QCOMPARE(shown.at(2).text, QStringLiteral("Deseja enviar o Backup por e-mail?"));
    // After the second copy the bar stays full and the file label is cleared.
    QCOMPARE(window.findChild<QProgressBar *>(QStringLiteral("pbCopia"))->value(), 100);
    QCOMPARE(window.findChild<QLabel *>(QStringLiteral("lblArquivo"))->text(), QString());
}

void TestExchangeWindows::overwriteRefusedKeepsTheFirst()
{
    QTemporaryDir dir;
    TfrmBackup window(f(), &f().principal());
    backupInto(window, dir.path());
    // The first container's bytes are kept to prove a refused overwrite leaves it untouched.
    const QByteArray first = readFile(dir.filePath(QStringLiteral("Armavelo.bkp")));
    // The added product makes any later backup differ from the first one.
    f().addProduto(QStringLiteral("N"), QStringLiteral("Novo"));

    dialogs().reset();
    dialogs().queueText(dir.path());
    // No to the overwrite question.
    dialogs().queueAnswer(No);
    window.btCopiaClick();
    // Only the chooser and the overwrite question appear, with no success box and no e-mail
    // question.
    QCOMPARE(dialogs().shown().size(), 2);
    QCOMPARE(dialogs().last().caption, QStringLiteral("Atenção"));
    QCOMPARE(dialogs().last().text, QStringLiteral("Este backup já existe,\rDeseja sobrescrevê-lo?"));
    QCOMPARE(dialogs().last().icon, MessageIcon::Information);
    QCOMPARE(readFile(dir.filePath(QStringLiteral("Armavelo.bkp"))), first);

    // Yes replaces it with the database as it is now.
    dialogs().queueText(dir.path());
    // Yes to overwrite, Ok to the success box, No to e-mail: three answers for three boxes.
    dialogs().queueAnswer(Yes);
    dialogs().queueAnswer(Ok);
    dialogs().queueAnswer(No);
    window.btCopiaClick();
    // The new container differs because it now includes product N.
    QVERIFY(readFile(dir.filePath(QStringLiteral("Armavelo.bkp"))) != first);
}

// Yes to the e-mail question hands the container to the mail program: the support address and
// the customer's name from the configuration file, or the first company's trade name.
void TestExchangeWindows::emailOffered()
{
    QTemporaryDir dir;
    const QString out = dir.filePath(QStringLiteral("args.txt"));
    QVERIFY(useMailScript(dir, out));
    ConfigFile &config = f().dados().config();
    // Company 2 is inserted before company 1, so the expected "Primeira" shows the name taken is
    // company 1's trade name, not the first row inserted.
    f().db().exec(QStringLiteral("INSERT INTO Empresa (Empresa_ID, RazaoSocial, Fantasia) VALUES (2, 'B', 'Segunda')"));
    f().db().exec(
        QStringLiteral("INSERT INTO Empresa (Empresa_ID, RazaoSocial, Fantasia) VALUES (1, 'A', 'Primeira')"));

    const QString folder = dir.filePath(QStringLiteral("copia"));
    QVERIFY(QDir().mkpath(folder));
    TfrmBackup window(f(), &f().principal());
    dialogs().queueText(folder);
    dialogs().queueAnswer(Ok);
    dialogs().queueAnswer(Yes);
    window.btCopiaClick();
    // The test polls rather than assuming the window waits for the mail program to finish.
    QTRY_VERIFY(QFileInfo(out).size() > 0);
    // The expected arguments are the subject line with the customer name, the attach flag with the
    // container path, and the support address last.
    QCOMPARE(QString::fromUtf8(readFile(out)),
             QStringLiteral("--subject\nBackup do Armavelo - Primeira\n--attach\n%1/Armavelo.bkp\n"
                            "suporte@armavelo.com.br\n")
                 .arg(folder));

    // Removing the output makes the next poll wait for a fresh run of the script.
    QVERIFY(QFile::remove(out));
    // Once set, the Suporte entries in the configuration replace the default address and the
    // company's trade name.
    config.setValue(QStringLiteral("Suporte"), QStringLiteral("Email"), QStringLiteral("ajuda@exemplo.com.br"));
    config.setValue(QStringLiteral("Suporte"), QStringLiteral("Cliente"), QStringLiteral("Loja do Zé"));
    // Called directly so only the e-mail step runs, reusing the container from the copy above.
    window.EnviaBackup(folder + QStringLiteral("/Armavelo.bkp"));
    QTRY_VERIFY(QFileInfo(out).size() > 0);
    QCOMPARE(QString::fromUtf8(readFile(out)),
             QStringLiteral("--subject\nBackup do Armavelo - Loja do Zé\n--attach\n%1/Armavelo.bkp\n"
                            "ajuda@exemplo.com.br\n")
                 .arg(folder));
}

// While the container cannot be found the window asks; OK looks again, Cancel drops the e-mail.
void TestExchangeWindows::emailAsksWhileTheContainerIsMissing()
{
    QTemporaryDir dir;
    const QString out = dir.filePath(QStringLiteral("args.txt"));
    QVERIFY(useMailScript(dir, out));
    TfrmBackup window(f(), &f().principal());
    // Two Oks mean looking again twice and the Cancel ends it, so exactly three identical boxes
    // are expected, since the container never appears.
    dialogs().queueAnswer(Ok);
    dialogs().queueAnswer(Ok);
    dialogs().queueAnswer(Cancel);
    window.EnviaBackup(dir.filePath(QStringLiteral("Armavelo.bkp")));
    QCOMPARE(dialogs().shown().size(), 3);
    for (const ShownDialog &box : dialogs().shown()) {
        QCOMPARE(box.caption, QStringLiteral("Backup Email"));
        QCOMPARE(box.text,
                 QStringLiteral("Arquivo não encontrado! Insira o disco correto e clique em OK para continuar!"));
        QCOMPARE(box.icon, MessageIcon::Question);
        QCOMPARE(box.buttons, Ok | Cancel);
    }
    // The pause gives a wrongly launched script time to write, so the missing output really shows
    // no e-mail was sent.
    QTest::qWait(200);
    QVERIFY(!QFileInfo::exists(out));
}

void TestExchangeWindows::restoreWithoutContainerWritesNothing()
{
    QTemporaryDir dir;
    // The database bytes and the listing of its folder are snapshotted to prove the failed restore
    // changed neither.
    const QString database = f().dados().location().file();
    const QByteArray before = readFile(database);
    const QStringList bankBefore = entriesOf(f().dados().location().folderPath());
    TfrmBackup window(f(), &f().principal());
    // An empty temporary folder, so there is no container to find.
    dialogs().queueText(dir.path());
    window.btRestauraClick();
    // The folder chooser and then the not-found error, with no warning question before it.
    QCOMPARE(dialogs().shown().size(), 2);
    QCOMPARE(dialogs().shown().first().caption, QStringLiteral("Onde está o Backup a ser restaurado"));
    QCOMPARE(dialogs().last().caption, QStringLiteral("Erro"));
    QCOMPARE(dialogs().last().text, noFile);
    QCOMPARE(readFile(database), before);
    QCOMPARE(entriesOf(f().dados().location().folderPath()), bankBefore);
    // Nothing is written into the chosen folder either.
    QCOMPARE(entriesOf(dir.path()), QStringList());

    // Cancelling the folder chooser does nothing either.
    dialogs().reset();
    // An empty text stands for a cancelled chooser, so only that one box is shown.
    dialogs().queueText(QString());
    window.btRestauraClick();
    QCOMPARE(dialogs().shown().size(), 1);
}

// A container holding a database that is not the program's: refused with the message, the live
// database and the folder as they were.
void TestExchangeWindows::restoreRefusesForeignDatabase()
{
    QTemporaryDir dir;
    const QString foreign = dir.filePath(QStringLiteral("outro/dados.mdb"));
    QVERIFY(QDir().mkpath(dir.filePath(QStringLiteral("outro"))));
    {
        // The block ends the sample database's lifetime, so it is closed before being packed.
        SampleDatabase db(foreign);
        // Dropping the Versao table is what makes this database not the program's own.
        QVERIFY(db.addProducts(3) && db.exec("DROP TABLE Versao"));
    }
    const QString copies = dir.filePath(QStringLiteral("copias"));
    QVERIFY(QDir().mkpath(copies));
    // The container is built directly with the packer, without going through the window.
    QVERIFY(TBackupFile().backup({foreign}, copies + QStringLiteral("/Armavelo.bkp")));
    // The live database gets one product, so produtos() == 1 later proves it is still the one in
    // use.
    f().addProduto(QStringLiteral("V"), QStringLiteral("Vivo"));
    const QString database = f().dados().location().file();
    const QByteArray before = readFile(database);
    const QStringList bankBefore = entriesOf(f().dados().location().folderPath());

    TfrmBackup window(f(), &f().principal());
    dialogs().queueText(copies);
    // Yes to the restore warning. The refusal has to come after the user agrees.
    dialogs().queueAnswer(Yes);
    window.btRestauraClick();
    // Box 0 is the folder chooser, and box 1 is the warning, followed by the backup's name and
    // date.
    QVERIFY(dialogs().shown().at(1).text.startsWith(restoreWarning));
    QCOMPARE(dialogs().last().caption, QStringLiteral("Erro"));
    // The full message is printed if the prefix check fails.
    QVERIFY2(dialogs().last().text.startsWith(DatabaseReplacement::invalidBackupText),
             qPrintable(dialogs().last().text));
    QCOMPARE(readFile(database), before);
    QCOMPARE(entriesOf(f().dados().location().folderPath()), bankBefore);
    // The program goes on with its database.
    QCOMPARE(produtos(), 1);
}

// Through the menu: the restore brings the backed-up data back, keeps the replaced database as
// Dados.anterior.mdb, and the open lists show the restored rows.
void TestExchangeWindows::restoreKeepsThePreviousDatabase()
{
    QTemporaryDir dir;
    f().addProduto(QStringLiteral("A"), QStringLiteral("Antes"));
    // The product search list is opened now, so the test can check that an open list shows the
    // restored rows.
    f().listas().abre(f().listas().qrPesqProdutos);
    bool done = false;
    // The callback runs once the menu opens the backup window modally. Everything inside happens
    // while that window is up, and close() lets the trigger below return.
    WindowFixture::whenModal([&](QWidget *modal) {
        auto *window = qobject_cast<TfrmBackup *>(modal);
        QVERIFY(window);
        backupInto(*window, dir.path());
        f().addProduto(QStringLiteral("B"), QStringLiteral("Depois"));
        f().listas().atualizaListas();
        // Before the restore the live database and the list both hold two products.
        QCOMPARE(f().listas().qrPesqProdutos->rowCount(), 2);
        dialogs().queueText(dir.path());
        // Yes to the restore warning. The restore then shows its success box, which the fixture
        // answers with no queued answer.
        dialogs().queueAnswer(Yes);
        window->btRestauraClick();
        // The flag proves the callback actually ran. Without it, a modal that never opened would
        // let the test pass silently.
        done = true;
        window->close();
    });
    f().principal().action(QStringLiteral("Backup1"))->trigger();
    QVERIFY(done);
    // The success box has no caption.
    QCOMPARE(dialogs().last().caption, QString());
    QCOMPARE(dialogs().last().text, QStringLiteral("Restauração efetuada com Sucesso!"));
    // The backup was taken before product B existed, so one product comes back.
    QCOMPARE(produtos(), 1);
    QCOMPARE(f().listas().qrPesqProdutos->rowCount(), 1);
    // The database that was replaced is kept beside the live one and still holds both products.
    const QString previous = f().dados().location().folderPath() + QStringLiteral("/Dados.anterior.mdb");
    QVERIFY(QFileInfo::exists(previous));
    Database kept;
    QVERIFY(kept.open(previous));
    QCOMPARE(kept.scalar(QStringLiteral("SELECT COUNT(*) FROM Produtos")).toInt(), 2);
    // The main window's status text still begins with the user label after the database is
    // swapped.
    QVERIFY(f().principal().statusText().startsWith(QStringLiteral("Usuário: ")));
}

void TestExchangeWindows::restoreAsksForEachVolume_data()
{
    // cancelled selects whether the answer at the second volume is Cancel or Ok.
    QTest::addColumn<bool>("cancelled");
    QTest::newRow("OK to every volume") << false;
    QTest::newRow("Cancel at the second") << true;
}

// A container over several volumes (written by another tool): the window asks for each next one;
// Cancel stops the restore with the database as it was.
void TestExchangeWindows::restoreAsksForEachVolume()
{
    QFETCH(bool, cancelled);
    QTemporaryDir dir;
    // A copy of the live database, taken while it holds no products, is what gets packed.
    const QString copy = dir.filePath(QStringLiteral("banco/Dados.mdb"));
    QVERIFY(QDir().mkpath(dir.filePath(QStringLiteral("banco"))));
    QVERIFY(QFile::copy(f().dados().location().file(), copy));
    const QString copies = dir.filePath(QStringLiteral("copias"));
    QVERIFY(QDir().mkpath(copies));
    TBackupFile packer;
    // One chunk plus 1000 bytes per volume forces a container of several files.
    packer.setMaxSize(TBackupFile::chunkSize + 1000); // a chunk or two per volume
    QVERIFY(packer.backup({copy}, copies + QStringLiteral("/Armavelo.bkp")));
    // Volumes are counted from the files the packer wrote into the folder.
    const int volumes = int(QDir(copies).entryList(QDir::Files).size());
    QVERIFY(volumes >= 2);
    // Product N is added after packing, so a completed restore brings the count back to 0 and a
    // cancelled one keeps 1.
    f().addProduto(QStringLiteral("N"), QStringLiteral("Novo"));
    const QByteArray before = readFile(f().dados().location().file());

    TfrmBackup window(f(), &f().principal());
    dialogs().queueText(copies);
    dialogs().queueAnswer(Yes);
    // One answer is queued for each volume after the first. For example, with 3 volumes and no
    // cancel, v = 2 and 3 each get Ok, and two prompts are expected. With cancel, only volume 2's
    // Cancel is queued.
    for (int v = 2; v <= (cancelled ? 2 : volumes); ++v)
        dialogs().queueAnswer(cancelled ? Cancel : Ok);
    window.btRestauraClick();
    QStringList prompts;
    for (const ShownDialog &box : dialogs().shown()) {
        if (box.caption == QStringLiteral("Confirmação")) {
            prompts << box.text;
            QCOMPARE(box.icon, MessageIcon::Question);
        }
    }
    // On failure every shown text is printed, to show what the window asked instead.
    QVERIFY2(!prompts.isEmpty(), qPrintable(dialogs().shownTexts().join(QLatin1Char('\n'))));
    // The first prompt is always for disk 2, because disk 1 is the folder already chosen.
    QCOMPARE(prompts.value(0), QStringLiteral("Coloque o disco 2\re pressione Ok para continuar."));
    QCOMPARE(prompts.size(), cancelled ? 1 : volumes - 1);
    if (cancelled) {
        QCOMPARE(readFile(f().dados().location().file()), before);
        QCOMPARE(produtos(), 1);
    } else {
        QCOMPARE(dialogs().last().text, QStringLiteral("Restauração efetuada com Sucesso!"));
        QCOMPARE(produtos(), 0);
    }
}

void TestExchangeWindows::exportProposals()
{
    // Opened through the menu, and the open window is then found through the main window's form
    // registry.
    f().principal().action(QStringLiteral("ExportaLumidrax1"))->trigger();
    auto *window =
        qobject_cast<TfrmExportaLumidrax *>(f().principal().forms().form(QStringLiteral("TfrmExportaLumidrax")));
    QVERIFY(window);
    QCOMPARE(window->windowTitle(), QStringLiteral("Exportação - Lumidrax"));
    // The proposed date comes from dataProposta applied to today.
    QCOMPARE(window->txtData()->date(), LumidraxFile::dataProposta(QDate::currentDate()));
    // No company is chosen when the window opens.
    QVERIFY(!window->lcbEmpresa()->hasChoice());
    QVERIFY(WindowFixture::closeFrame(window));
}

// F2 in the company drop-down opens the company search; its choice is selected.
void TestExchangeWindows::exportCompanySearch()
{
    f().addEmpresa(1, QStringLiteral("Alfa"));
    f().addEmpresa(2, QStringLiteral("Beta"));
    f().listas().atualizaListas();
    f().principal().action(QStringLiteral("ExportaLumidrax1"))->trigger();
    auto *window =
        qobject_cast<TfrmExportaLumidrax *>(f().principal().forms().form(QStringLiteral("TfrmExportaLumidrax")));
    QVERIFY(window);
    // When the search opens modally, typing "Bet" and pressing Return on the grid picks company 2.
    WindowFixture::whenModal([](QWidget *modal) {
        auto *search = qobject_cast<TfrmPesqEmp *>(modal);
        QVERIFY(search);
        WindowFixture::type(search->txtRazaoSocial(), QStringLiteral("Bet"));
        QTest::keyClick(search->grade(), Qt::Key_Return);
    });
    window->lcbEmpresa()->setFocus();
    // F2 needs the drop-down to have focus, which is why setFocus comes first.
    QTest::keyClick(window->lcbEmpresa(), Qt::Key_F2);
    QCOMPARE(window->lcbEmpresa()->key().toInt(), 2);
    QCOMPARE(window->lcbEmpresa()->currentText(), QStringLiteral("Beta"));
    QVERIFY(WindowFixture::closeFrame(window));
}

void TestExchangeWindows::exportMessages()
{
    // A company with a CNPJ but no movements at all.
    f().db().exec(QStringLiteral("INSERT INTO Empresa (Empresa_ID, RazaoSocial, CNPJ) VALUES (1, 'Vazia', "
                                 "'12345678000195')"));
    f().listas().atualizaListas();
    TfrmExportaLumidrax window(f().principal());
    // Generating with no company chosen gives the warning.
    window.btnGerarClick();
    QCOMPARE(dialogs().last().text, QStringLiteral("Selecione a empresa que deseja gerar o arquivo."));
    QCOMPARE(dialogs().last().caption, QStringLiteral("Atenção"));
    QCOMPARE(dialogs().last().icon, MessageIcon::Warning);
    window.lcbEmpresa()->setKey(1);
    window.btnGerarClick();
    QCOMPARE(dialogs().last().text,
             QStringLiteral("Não existem lançamentos da empresa selecionada no período informado!"));
    // Two boxes only: the window never reaches the save dialog.
    QCOMPARE(dialogs().shown().size(), 2);
}

// Products with negative stock are listed and the operator decides: No writes nothing and asks
// for no file.
void TestExchangeWindows::exportNegativeStockAsked()
{
    seedExport(QStringLiteral("Loja"));
    TfrmExportaLumidrax window(f().principal());
    window.lcbEmpresa()->setKey(1);
    // The period ends after the seeded movements.
    window.txtData()->setDate(QDate(2024, 12, 31));
    // No to the negative stock question.
    dialogs().queueAnswer(No);
    window.btnGerarClick();
    QCOMPARE(dialogs().shown().size(), 1);
    // B is listed as -3,00, with a comma as the decimal separator. A, whose stock is positive, is
    // not listed.
    QVERIFY2(dialogs().last().text.contains(QStringLiteral("B - Bucha: -3,00")), qPrintable(dialogs().last().text));
    QVERIFY(!dialogs().last().text.contains(QStringLiteral("Arruela")));

    // A stock below zero by less than a cent shows its value, not "-0,00".
    dialogs().reset();
    const qint64 c = f().addProduto(QStringLiteral("C"), QStringLiteral("Cola"));
    // An exit of 0.004 leaves C at -0.004, which must show three decimals rather than round to
    // zero.
    f().addMovimento(3, 1, QStringLiteral("S"), c, 0.004);
    dialogs().queueAnswer(No);
    window.btnGerarClick();
    QVERIFY2(dialogs().last().text.contains(QStringLiteral("C - Cola: -0,004")), qPrintable(dialogs().last().text));

    // Yes goes on to the save dialog; cancelling it stops there.
    dialogs().reset();
    // Yes to the stock question, then an empty text cancels the save dialog. That makes three
    // boxes: the question, the save dialog and the cancellation message.
    dialogs().queueAnswer(Yes);
    dialogs().queueText(QString());
    window.btnGerarClick();
    QCOMPARE(dialogs().shown().size(), 3);
    QCOMPARE(dialogs().last().text, QStringLiteral("Geração cancelada pelo usuário!"));
}

void TestExchangeWindows::exportWritesTheFile()
{
    seedExport(QStringLiteral("ACME/LTDA"));
    // Removing B's exit leaves no negative stock, so no question comes before the save dialog.
    f().db().exec(QStringLiteral("DELETE FROM ItensMovimentacoes WHERE Movimentacao_ID = 2"));
    TfrmExportaLumidrax window(f().principal());
    window.lcbEmpresa()->setKey(1);
    window.txtData()->setDate(QDate(2024, 12, 31));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("inventario"));
    // The path is given without a suffix, because the dialog appends it.
    dialogs().queueText(path);
    window.btnGerarClick();
    // Two boxes: the save dialog and the success box.
    QCOMPARE(dialogs().shown().size(), 2);
    const ShownDialog save = dialogs().shown().first();
    QCOMPARE(save.kind, QStringLiteral("saveFile"));
    QCOMPARE(save.caption, QStringLiteral("Salvar como..."));
    // The dialog adds the suffix itself, so its overwrite question is about the name written.
    QCOMPARE(save.suffix, QStringLiteral("txt"));
    // The proposed name turns the slash in the company name into a hyphen and writes the date as
    // dd-MM-yyyy.
    QVERIFY2(save.text.endsWith(QStringLiteral("/Lumidrax ACME-LTDA - Estoque em 31-12-2024.txt")),
             qPrintable(save.text));
    QCOMPARE(dialogs().last().text, QStringLiteral("Geração concluída com sucesso!"));

    const QByteArray file = readFile(path + QStringLiteral(".txt"));
    // With B's exit gone, the inventory holds one row, product A.
    const QList<InventoryRow> rows = LumidraxInventory::qrInventario(f().db(), 1, QDate(2024, 12, 31));
    QCOMPARE(rows.size(), 1);
    // The generation time is read back from the file itself, so comparing with conteudo does not
    // depend on the clock.
    const QDateTime generated =
        QDateTime::fromString(QString::fromLatin1(file.mid(63, 14)), QStringLiteral("ddMMyyyyhhmmss"));
    QCOMPARE(file, LumidraxFile::conteudo(rows, QDate(2024, 12, 31), generated));
    // Past the first record and two more bytes, the quantity 12.5 of A is expected as 125000,
    // zero-padded to twelve digits.
    QCOMPARE(file.mid(LumidraxFile::recordLength + 2 + 77, 12), QByteArray("000000125000"));
}

// A database that fails under the e-mail of a backup, the companies of the export or its
// inventory: one error box, no e-mail sent, no file asked for.
void TestExchangeWindows::failureShownOnceNothingWritten_data()
{
    QTest::addColumn<QString>("step");
    QTest::addColumn<QString>("table"); // out of the way during the step
    // Each row names the step that reads the database and the table moved away during it.
    QTest::newRow("e-mail of a backup") << "email"
                                        << "Empresa";
    QTest::newRow("companies of the export") << "companies"
                                             << "Empresa";
    QTest::newRow("inventory of the export") << "inventory"
                                             << "Movimentacoes";
}

void TestExchangeWindows::failureShownOnceNothingWritten()
{
    QFETCH(QString, step);
    QFETCH(QString, table);
    QTemporaryDir dir;
    const QString out = dir.filePath(QStringLiteral("args.txt"));
    QVERIFY(useMailScript(dir, out));
    const QString container = dir.filePath(QStringLiteral("Armavelo.bkp"));
    // Placeholder bytes are enough, because the e-mail step only needs the container to exist so
    // it does not ask for it.
    QVERIFY(writeFile(container, "bkp"));
    seedExport(QStringLiteral("Loja"));
    // The shared lists are closed before the table is moved away.
    f().listas().fechaListas();
    TfrmBackup backup(f(), &f().principal());
    std::unique_ptr<TfrmExportaLumidrax> exporting;
    // For the inventory row the window must be built before the table goes, because building it
    // reads the companies.
    if (step == QLatin1String("inventory")) {
        exporting = std::make_unique<TfrmExportaLumidrax>(f().principal());
        exporting->lcbEmpresa()->setKey(1);
        exporting->txtData()->setDate(QDate(2024, 12, 31));
    }
    {
        // The table is out of the way only inside this block and is put back when `away` is
        // destroyed.
        TableAway away(f().db(), table);
        // Only the chosen step runs against the missing table. In the companies row, constructing
        // the window is the step.
        if (step == QLatin1String("email"))
            backup.EnviaBackup(container);
        else if (step == QLatin1String("companies"))
            exporting = std::make_unique<TfrmExportaLumidrax>(f().principal());
        else
            exporting->btnGerarClick();
    }
    // Exactly one box: the error, with no retry, question or save dialog after it.
    QCOMPARE(dialogs().shown().size(), 1);
    QCOMPARE(dialogs().last().caption, QStringLiteral("Erro"));
    QCOMPARE(dialogs().last().icon, MessageIcon::Error);
    // The error text must name the missing table, matched case-insensitively.
    QVERIFY2(dialogs().last().text.contains(table, Qt::CaseInsensitive), qPrintable(dialogs().last().text));
    // The short wait lets a wrongly launched mail script write, before checking that it did not.
    QTest::qWait(100);
    QVERIFY(!QFileInfo::exists(out));
}

// Creates the QApplication and runs every private slot as a test.
QTEST_MAIN(TestExchangeWindows)
#include "tst_exchange_windows.moc"
