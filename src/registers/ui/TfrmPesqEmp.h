#pragma once

#include "SearchWindow.h"

namespace armavelo {

// "Pesquisa de Empresas": legal and trade name filters; every change searches again.
class TfrmPesqEmp : public SearchWindow
{
    Q_OBJECT
public:
    explicit TfrmPesqEmp(WindowHost &host, QWidget *parent = nullptr);

    QLineEdit *txtRazaoSocial() const { return m_razaoSocial; }
    QLineEdit *txtFantasia() const { return m_fantasia; }

protected:
    SqlStatement composicao() const override;

private:
    QLineEdit *m_razaoSocial;
    QLineEdit *m_fantasia;
};

} // namespace armavelo
