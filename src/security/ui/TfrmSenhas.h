#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;

namespace armavelo {

class Session;

// The login window. It closes only after a successful login (accepted) or when the program must
// end (rejected: "&Cancelar", Esc, the service password refused, or the third wrong password).
class TfrmSenhas : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmSenhas(Session &dados, QWidget *parent = nullptr);

    QLineEdit *txtUsuario() const { return m_txtUsuario; }
    QLineEdit *txtSenha() const { return m_txtSenha; }

    // Shows the window modally; true when someone logged in.
    static bool executa(Session &dados, QWidget *parent = nullptr);

public Q_SLOTS:
    void SpeedButton1Click();
    void SpeedButton2Click();

protected:
    void closeEvent(QCloseEvent *event) override;
    void reject() override;

private:
    void endProgram();

    Session &m_dados;
    QLineEdit *m_txtUsuario;
    QLineEdit *m_txtSenha;
    bool m_fecha = false;
    bool m_ending = false;
};

} // namespace armavelo
