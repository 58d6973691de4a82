#pragma once

#include "reports/PersonListReport.h"

#include <QDialog>

class QRadioButton;

namespace armavelo::reports {

// "Ordem de Impressão": order and selection of the client and supplier list. Closing it in any
// way goes on to the printout with what is chosen.
class TfrmOrdemImpPessoas : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmOrdemImpPessoas(QWidget *parent = nullptr);

    PersonListReport::Order ordem() const;
    PersonListReport::Selection selecao() const;

private:
    QRadioButton *m_codigo;
    QRadioButton *m_nome;
    QRadioButton *m_clientes;
    QRadioButton *m_fornecedores;
    QRadioButton *m_ambos;
    QRadioButton *m_todos;
};

} // namespace armavelo::reports
