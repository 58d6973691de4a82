#pragma once

#include <QDialog>

class QLineEdit;

namespace armavelo {

class Session;

// "Trocar Senha": the logged-in user changes his own password.
class TfrmTrocaSenha : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmTrocaSenha(Session &dados, QWidget *parent = nullptr);

    // Opens the window modally, or says "Usuário não encontrado!" when nobody registered is
    // logged in (after the service login).
    static void executa(Session &dados, QWidget *parent = nullptr);

    QLineEdit *txtAtual() const { return m_txtAtual; }
    QLineEdit *txtNova() const { return m_txtNova; }
    QLineEdit *txtConfirma() const { return m_txtConfirma; }

public Q_SLOTS:
    void btGravaClick();

private:
    Session &m_dados;
    QLineEdit *m_txtAtual;
    QLineEdit *m_txtNova;
    QLineEdit *m_txtConfirma;
};

} // namespace armavelo
