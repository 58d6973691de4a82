#include "MnemonicCheck.h"
#include "TestSupport.h"

#include "app/ConfigFile.h"
#include "app/DialogService.h"
#include "app/ProgramInfo.h"
#include "exchange/ui/TformConfigBD.h"
#include "exchange/ui/TformNovoBanco.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

using namespace armavelo;

class TstStartupWindows : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init() { test::scriptDialogs(); }

    void locationWindow()
    {
        test::TempDatabase temp;
        ConfigFile config(temp.configPath());
        config.setBanco(temp.root() + QStringLiteral("/antigo"));
        TformConfigBD window(config);
        window.show();
        QCOMPARE(window.Edit1()->text(), temp.root() + QStringLiteral("/antigo"));
        window.findChild<QPushButton *>(QStringLiteral("btConfirma"))->click();
        QCOMPARE(DialogService::instance().last().text, QStringLiteral("O caminho informado não é válido!"));
        QCOMPARE(DialogService::instance().last().caption, QStringLiteral("Aviso"));
        QVERIFY(window.isVisible());
        window.Edit1()->setText(temp.folder());
        window.findChild<QPushButton *>(QStringLiteral("btConfirma"))->click();
        QVERIFY(!window.isVisible());
        QCOMPARE(window.result(), int(QDialog::Accepted));
        QCOMPARE(ConfigFile(temp.configPath()).banco(), temp.folder());
    }

    // Every command of the first-start windows has an Alt letter of its own: at first start there is
    // nothing else but the keyboard to reach them with.
    void firstStartWindowsHaveDistinctAltLetters()
    {
        test::TempDatabase temp;
        ConfigFile config(temp.configPath());
        TformConfigBD location(config);
        location.show();
        QCOMPARE(test::mnemonicClashes(location), QStringList());
        TformNovoBanco creation;
        creation.show();
        QCOMPARE(test::mnemonicClashes(creation), QStringList());
    }

    // At first start the cursor waits in the folder field: typed keys land there.
    void firstStartTypesIntoTheFolder()
    {
        test::TempDatabase temp;
        ConfigFile config(temp.configPath());
        config.setBanco(QString());
        TformConfigBD window(config);
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QCOMPARE(QApplication::focusWidget(), window.Edit1());
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("/srv/dados"));
        QCOMPARE(window.Edit1()->text(), QStringLiteral("/srv/dados"));
    }

    // The server choice: an address that is not a server's is refused in the window; one that
    // answers with a database of the program is written as [Dados] Servidor, and choosing the
    // local file again clears it.
    void serverChoice()
    {
        test::TempDatabase temp(test::testServer().isValid() ? test::TempDatabase::Engine::Server
                                                             : test::TempDatabase::Engine::File);
        ConfigFile config(temp.configPath());
        TformConfigBD window(config);
        window.show();
        QVERIFY(window.rbArquivoLocal()->isChecked());
        QVERIFY(!window.edServidor()->isVisible());
        window.rbServidor()->setChecked(true);
        QVERIFY(window.edServidor()->isVisible());
        QVERIFY(!window.Edit1()->isVisible());
        window.edServidor()->setText(QStringLiteral("postgresql://ana:segredo@localhost/armavelo"));
        window.findChild<QPushButton *>(QStringLiteral("btConfirma"))->click();
        QVERIFY(DialogService::instance().last().text.contains(QStringLiteral("a senha não vai no endereço")));
        QVERIFY(window.isVisible());
        QVERIFY(ConfigFile(temp.configPath()).servidor().isEmpty());
        if (!temp.isServer())
            QSKIP("ARMAVELO_TEST_PG is not set");
        window.edServidor()->setText(temp.location().uri());
        window.edSenha()->setText(QStringLiteral("qualquer"));
        window.findChild<QPushButton *>(QStringLiteral("btConfirma"))->click();
        QVERIFY2(!window.isVisible(), qPrintable(DialogService::instance().last().text));
        QCOMPARE(ConfigFile(temp.configPath()).servidor(), temp.location().uri());
        QCOMPARE(ConfigFile(temp.configPath()).senhaServidor(), QStringLiteral("qualquer"));

        TformConfigBD again(config);
        QVERIFY(again.rbServidor()->isChecked());
        again.rbArquivoLocal()->setChecked(true);
        test::TempDatabase file(test::TempDatabase::Engine::File);
        again.Edit1()->setText(file.folder());
        again.findChild<QPushButton *>(QStringLiteral("btConfirma"))->click();
        QCOMPARE(ConfigFile(temp.configPath()).servidor(), QString());
        QCOMPARE(ConfigFile(temp.configPath()).banco(), file.folder());
    }

    void folderPickerReplacesTheText()
    {
        QTemporaryDir dir;
        ConfigFile config(dir.filePath(QStringLiteral("a.conf")));
        TformConfigBD window(config);
        DialogService::instance().queueText(QStringLiteral("/srv/dados"));
        window.btProcurarClick();
        QCOMPARE(window.Edit1()->text(), QStringLiteral("/srv/dados"));
        QCOMPARE(DialogService::instance().last().caption,
                 QStringLiteral("Selecione a pasta em que está o banco de dados"));
    }

    // "Importar banco antigo...": a file and a new folder are chosen; a file that cannot be read
    // is reported and the window stays, with the configuration as it was.
    void oldDatabaseImportRefused()
    {
        QTemporaryDir dir;
        ConfigFile config(dir.filePath(QStringLiteral("a.conf")));
        config.setBanco(QStringLiteral("/srv/antigo"));
        TformConfigBD window(config);
        window.show();
        QFile junk(dir.filePath(QStringLiteral("Dados.mdb")));
        QVERIFY(junk.open(QIODevice::WriteOnly));
        junk.write("not an Access file");
        junk.close();
        DialogService::instance().queueText(QString()); // the file choice cancelled: nothing happens
        window.findChild<QPushButton *>(QStringLiteral("btImportarBanco"))->click();
        QCOMPARE(DialogService::instance().shown().size(), 1);
        DialogService::instance().queueText(junk.fileName());
        DialogService::instance().queueText(dir.filePath(QStringLiteral("novo")));
        window.findChild<QPushButton *>(QStringLiteral("btImportarBanco"))->click();
        const ShownDialog shown = DialogService::instance().last();
        QCOMPARE(shown.caption, QStringLiteral("Importação"));
        QVERIFY2(shown.text.contains(QStringLiteral("backup")), qPrintable(shown.text));
        QVERIFY(window.isVisible());
        QVERIFY(window.isEnabled());
        QCOMPARE(ConfigFile(config.path()).banco(), QStringLiteral("/srv/antigo"));
        QVERIFY(!QFileInfo::exists(dir.filePath(QStringLiteral("novo/Dados.mdb"))));
    }

    void newDatabaseWindow()
    {
        QTemporaryDir dir;
        ProgramInfo::setProgramDir(dir.path());
        TformNovoBanco window;
        QCOMPARE(window.pasta(), dir.filePath(QStringLiteral("Dados")));
        auto *user = window.findChild<QLineEdit *>(QStringLiteral("txtUsuario"));
        auto *password = window.findChild<QLineEdit *>(QStringLiteral("txtSenha"));
        auto *confirm = window.findChild<QLineEdit *>(QStringLiteral("txtConfirma"));
        window.btCriarClick();
        QCOMPARE(DialogService::instance().last().text, QStringLiteral("Informe o nome do primeiro usuário!"));
        user->setText(QStringLiteral("ana"));
        password->setText(QStringLiteral("um"));
        confirm->setText(QStringLiteral("dois"));
        window.btCriarClick();
        QCOMPARE(DialogService::instance().last().text, QStringLiteral("A senha não confere com a confirmação dela!"));
        QVERIFY(!QFileInfo::exists(dir.filePath(QStringLiteral("Dados/Dados.mdb"))));
        confirm->setText(QStringLiteral("um"));
        window.btCriarClick();
        QVERIFY(QFileInfo::exists(dir.filePath(QStringLiteral("Dados/Dados.mdb"))));
        QCOMPARE(window.result(), int(QDialog::Accepted));
    }
};

QTEST_MAIN(TstStartupWindows)
#include "tst_startup_windows.moc"
