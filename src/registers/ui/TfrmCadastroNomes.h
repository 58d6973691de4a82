#pragma once

#include "RegisterWindow.h"
#include "registers/NameRegisterKind.h"

namespace armavelo {

// The register of a list of names, groups or sectors, driven by the table of their differences.
class TfrmCadastroNomes : public RegisterWindow
{
    Q_OBJECT
public:
    TfrmCadastroNomes(WindowHost &host, const NameRegisterKind &kind, QWidget *parent = nullptr);

    const NameRegisterKind &kind() const { return m_kind; }

protected:
    QVariant procurar() override;
    // The list is only ever previewed.
    void imprimirClick() override { imprime(true); }

private:
    const NameRegisterKind &m_kind;
};

} // namespace armavelo
