#pragma once

#include "RegisterWindow.h"

class QPushButton;

namespace armavelo {

// "Cadastro de Clientes e Fornecedores": the taxpayer number is checked as a CPF or a CNPJ and
// stored as digits, repeated numbers and codes are pointed out, the city comes from a drop-down
// (F2 opens the lookup), and an e-mail can be started to the person.
class TfrmPessoas : public RegisterWindow
{
    Q_OBJECT
public:
    explicit TfrmPessoas(WindowHost &host, QWidget *parent = nullptr);

    // Checks the taxpayer number (and, for a new row, whether it repeats); false when the user
    // refused to go on with a repeated number.
    bool verificaCPFCNPJ();
    bool campoValido() const { return m_campoValido; }

public Q_SLOTS:
    void btemailClick();
    void pesquisaCidade();

protected:
    bool antesDeGravar() override;
    void depoisDeMover() override;
    QVariant procurar() override;

private:
    void verificaCodigo();

    QLineEdit *m_codigo;
    QLineEdit *m_cnpjCpf;
    QComboBox *m_cidade;
    bool m_campoValido = true;
};

} // namespace armavelo
