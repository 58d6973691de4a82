// The backup window on whichever engine the test run uses (a file, or a PostgreSQL server in the
// _pg run): a copy and a restore do what armavelo-cli backup and restaurar do, and the questions
// whose careless answer would harm default to No.

#include "ContainerBytes.h"
#include "WindowFixture.h"

#include "app/Database.h"
#include "app/DialogService.h"
#include "app/UpgradeLadder.h"
#include "exchange/DatabaseBackup.h"
#include "exchange/ui/TfrmBackup.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

using namespace armavelo;
using namespace armavelo::test;

class TestBackupWindow : public QObject
{
    Q_OBJECT

    PerTest<WindowFixture> m_fixture;
    WindowFixture &f() { return m_fixture.get(); }
    DialogService &dialogs() { return DialogService::instance(); }
    int produtos() { return f().count(QStringLiteral("Produtos")); }
    // A copy into `folder`, declining the e-mail; true when the window says it was made.
    bool copia(TfrmBackup &window, const QString &folder)
    {
        dialogs().queueText(folder);
        dialogs().queueAnswer(Ok);
        dialogs().queueAnswer(No);
        window.btCopiaClick();
        return dialogs().shown().size() > 1 &&
               dialogs().shown().at(1).text == QStringLiteral("Cópia efetuada com Sucesso!");
    }
    // The restore of the copy in `folder`, confirmed; true when the window says it was made.
    bool restaura(TfrmBackup &window, const QString &folder)
    {
        dialogs().reset();
        dialogs().queueText(folder);
        dialogs().queueAnswer(Yes);
        window.btRestauraClick();
        if (dialogs().last().text == QStringLiteral("Restauração efetuada com Sucesso!"))
            return true;
        qWarning("%s", qPrintable(dialogs().shownTexts().join(QLatin1Char('\n'))));
        return false;
    }

private slots:
    void init() { QVERIFY(m_fixture.start()); }
    void cleanup()
    {
        QCOMPARE(dialogs().pendingAnswers(), 0);
        m_fixture.stop();
    }

    // A copy, then a restore of it: the data as it was at the copy, on either engine.
    void copyThenRestore()
    {
        QTemporaryDir dir;
        f().addProduto(QStringLiteral("A"), QStringLiteral("Antes"));
        TfrmBackup window(f(), &f().principal());
        QVERIFY(copia(window, dir.path()));
        QVERIFY(QFileInfo(dir.filePath(QStringLiteral("Armavelo.bkp"))).isFile());

        f().addProduto(QStringLiteral("B"), QStringLiteral("Depois"));
        QCOMPARE(produtos(), 2);
        QVERIFY(restaura(window, dir.path()));
        QCOMPARE(produtos(), 1);
        QVERIFY(f().dados().Conexao.isOpen());
    }

    // A database of an earlier layout (without the batch keys' and the invoices' tables) is copied
    // and restored on either engine; the restored one then gets the tables as every program
    // opening it does.
    void earlierLayoutCopiedAndRestored()
    {
        QTemporaryDir dir;
        Database &db = f().dados().Conexao;
        for (const char *table :
             {"SaldosItens", "InventariosSaldos", "InventariosItens", "InventariosSetores", "InventariosGrupos", "Inventarios",
              "NotasImportadas", "FornecedoresProdutos", "ProdutosCodigos", "ChavesLancamento"})
            db.exec(QStringLiteral("DROP TABLE ") + QLatin1String(table));
        db.exec(QStringLiteral("UPDATE Versao SET Versao = '5.0.0.0'"));
        f().addProduto(QStringLiteral("A"), QStringLiteral("Antes"));
        TfrmBackup window(f(), &f().principal());
        QVERIFY(copia(window, dir.path()));

        // The live database moved on to the current layout meanwhile.
        QVERIFY(UpgradeLadder::runMissingSteps(db).ok);
        db.exec(QStringLiteral("INSERT INTO ChavesLancamento (Chave, Movimentacao_ID) VALUES ('k', 1)"));
        QVERIFY(restaura(window, dir.path()));
        Database &restored = f().dados().Conexao;
        const UpgradeLadder::Result upgrade = UpgradeLadder::runMissingSteps(restored);
        QVERIFY2(upgrade.ok, qPrintable(upgrade.error));
        QCOMPARE(UpgradeLadder::storedVersion(restored), 5500);
        QCOMPARE(restored.scalar(QStringLiteral("SELECT COUNT(*) FROM ChavesLancamento")).toInt(), 0);
        QCOMPARE(restored.scalar(QStringLiteral("SELECT COUNT(*) FROM NotasImportadas")).toInt(), 0);
        QCOMPARE(restored.scalar(QStringLiteral("SELECT COUNT(*) FROM Inventarios")).toInt(), 0);
        QCOMPARE(produtos(), 1);
    }

    // Enter on "Deseja enviar o Backup por e-mail?" sends nothing.
    void emailDefaultsToNo()
    {
        QTemporaryDir dir;
        const QString out = dir.filePath(QStringLiteral("args.txt"));
        const QString script = dir.filePath(QStringLiteral("mail.sh"));
        QVERIFY(writeFile(script, QStringLiteral("#!/bin/sh\necho \"$@\" > '%1'\n").arg(out).toUtf8()));
        QFile::setPermissions(script, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        QVERIFY(f().dados().config().setValue(QStringLiteral("Email"), QStringLiteral("Comando"), script));
        const QString folder = dir.filePath(QStringLiteral("copia"));
        TfrmBackup window(f(), &f().principal());
        dialogs().queueText(folder);
        dialogs().queueAnswer(Ok);
        window.btCopiaClick(); // the e-mail question unanswered: its default
        QCOMPARE(dialogs().last().text, QStringLiteral("Deseja enviar o Backup por e-mail?"));
        QCOMPARE(dialogs().unanswered(), 1);
        QTest::qWait(200);
        QVERIFY(!QFileInfo::exists(out));
        dialogs().reset();
    }

    // The restore question names the backup and the date its database was stored with; Enter
    // restores nothing.
    void restoreQuestionNamesTheBackup()
    {
        QTemporaryDir dir;
        TfrmBackup window(f(), &f().principal());
        dialogs().queueText(dir.path());
        dialogs().queueAnswer(Ok);
        dialogs().queueAnswer(No);
        window.btCopiaClick();
        const QDateTime stored = DatabaseBackup::stored(dir.path()).date;
        QVERIFY(stored.isValid());
        QVERIFY(qAbs(stored.secsTo(QDateTime::currentDateTime())) < 24 * 3600);
        f().addProduto(QStringLiteral("N"), QStringLiteral("Novo"));

        dialogs().reset();
        dialogs().queueText(dir.path());
        window.btRestauraClick();
        QCOMPARE(dialogs().shown().size(), 2);
        const ShownDialog question = dialogs().last();
        QCOMPARE(question.caption, QStringLiteral("Atenção"));
        QVERIFY2(question.text.contains(QDir::toNativeSeparators(dir.filePath(QStringLiteral("Armavelo.bkp")))),
                 qPrintable(question.text));
        QVERIFY2(question.text.contains(stored.toString(QStringLiteral("dd/MM/yyyy hh:mm"))),
                 qPrintable(question.text));
        QVERIFY(question.text.endsWith(QStringLiteral("Deseja continuar?")));
        QCOMPARE(dialogs().unanswered(), 1);
        QCOMPARE(produtos(), 1);
        dialogs().reset();
    }
};

QTEST_MAIN(TestBackupWindow)
#include "tst_backup_window.moc"
