#pragma once

#include "RegisterWindow.h"

class QLabel;

namespace armavelo {

// "Cadastro da Empresa": the user's own companies with the data of the report header, the
// switches for what it prints and the logo (the chosen picture file's bytes as they are).
class TfrmEmpresa : public RegisterWindow
{
    Q_OBJECT
public:
    explicit TfrmEmpresa(WindowHost &host, QWidget *parent = nullptr);

    // Checks a CNPJ of 14 digits; false after telling the user it is wrong.
    bool verificaCNPJ();
    bool campoValido() const { return m_campoValido; }
    QLabel *imgLogotipo() const { return m_logo; }

public Q_SLOTS:
    void btLogotipoClick();

protected:
    bool antesDeGravar() override;
    void depoisDeMover() override;
    QVariant procurar() override;

private:
    void mostraLogotipo(const QByteArray &bytes);

    QLineEdit *m_cnpj;
    QLabel *m_logo;
    bool m_campoValido = true;
};

} // namespace armavelo
