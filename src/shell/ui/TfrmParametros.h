#pragma once

#include <QDialog>

class QLineEdit;

namespace armavelo {

class ConfigFile;

// "Parâmetros do sistema": the proxy of this workstation (configuration file, section Proxy). It
// opens showing what is stored and writes nothing until "OK" or "Aplicar"; the proxy is read at
// the next start.
class TfrmParametros : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmParametros(ConfigFile &config, QWidget *parent = nullptr);

public Q_SLOTS:
    void btOKClick();
    void btAplicarClick();

private:
    bool grava();

    ConfigFile &m_config;
    QLineEdit *m_servidor;
    QLineEdit *m_porta;
    QLineEdit *m_usuario;
    QLineEdit *m_senha;
};

} // namespace armavelo
