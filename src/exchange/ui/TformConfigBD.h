#pragma once

#include <QDialog>

class QCheckBox;
class QLineEdit;
class QProgressBar;
class QRadioButton;

namespace armavelo {

class ConfigFile;

// "Configuração do banco de dados do sistema": a choice between "Arquivo local" (the folder of
// Dados.mdb, a new database, or one made from an old platform's database or backup through
// OldDatabaseImport) and "Servidor PostgreSQL" (its URI and, optionally, the password).
// Confirming a folder writes [Dados] Banco and clears Servidor; confirming a server checks that it
// answers with a database of the program, then writes Servidor (and Senha, scrambled, when typed).
// Cancelling leaves the file as it was (start-up then ends).
class TformConfigBD : public QDialog
{
    Q_OBJECT
public:
    explicit TformConfigBD(ConfigFile &config, QWidget *parent = nullptr);

    QLineEdit *Edit1() const { return m_edit; }
    QRadioButton *rbArquivoLocal() const { return m_local; }
    QRadioButton *rbServidor() const { return m_server; }
    QLineEdit *edServidor() const { return m_serverUri; }
    QLineEdit *edSenha() const { return m_password; }

public Q_SLOTS:
    void btProcurarClick();
    void btConfirmaClick();
    void btCancelaClick();
    void btNovoBancoClick();
    void btImportarBancoClick();

private:
    void showChoice();
    bool confirmServer();

    ConfigFile &m_config;
    QLineEdit *m_edit;
    QRadioButton *m_local;
    QRadioButton *m_server;
    QLineEdit *m_serverUri;
    QLineEdit *m_password;
    QWidget *m_folderPart;
    QWidget *m_serverPart;
    QCheckBox *m_ignorarOrfaos;
    QProgressBar *m_progress;
};

} // namespace armavelo
