#pragma once

#include <QDialog>

class QLineEdit;
class QProgressBar;

namespace armavelo {

class ConfigFile;

// "Configuração do banco de dados do sistema": asks for the folder of Dados.mdb, creates a new
// database, or makes one from an old platform's database or backup (OldDatabaseImport). Confirming writes [Dados]
// Banco; cancelling leaves it (start-up then ends).
class TformConfigBD : public QDialog
{
    Q_OBJECT
public:
    explicit TformConfigBD(ConfigFile &config, QWidget *parent = nullptr);

    QLineEdit *Edit1() const { return m_edit; }

public Q_SLOTS:
    void btProcurarClick();
    void btConfirmaClick();
    void btCancelaClick();
    void btNovoBancoClick();
    void btImportarBancoClick();

private:
    ConfigFile &m_config;
    QLineEdit *m_edit;
    QProgressBar *m_progress;
};

} // namespace armavelo
