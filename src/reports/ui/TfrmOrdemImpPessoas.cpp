/*
 * A small dialog that lets the user pick the order (code or name) and the selection (clients,
 * suppliers, both or everyone) of the person list printout. The caller reads the choice through
 * ordem and selecao after the dialog closes. The constructor builds the two radio groups with code
 * and everyone checked, and the single button only accepts the dialog.
 */
#include "TfrmOrdemImpPessoas.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace armavelo::reports {

TfrmOrdemImpPessoas::TfrmOrdemImpPessoas(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmOrdemImpPessoas"));
    setWindowTitle(QStringLiteral("Ordem de Impressão"));
    auto *layout = new QVBoxLayout(this);
    // Creates each radio button with the dialog as parent and an object name, adds it to the given
    // group's layout and returns it to be kept in a member.
    auto radio = [this](const char *name, const QString &text, QLayout *box) {
        auto *button = new QRadioButton(text, this);
        button->setObjectName(QString::fromLatin1(name));
        box->addWidget(button);
        return button;
    };
    auto *ordem = new QGroupBox(QStringLiteral("Ordem da Impressão"), this);
    auto *ordemLayout = new QHBoxLayout(ordem);
    m_codigo = radio("rbCodigo", QStringLiteral("Código"), ordemLayout);
    m_nome = radio("rbNome", QStringLiteral("Nome"), ordemLayout);
    // Radio buttons are exclusive only within their own group box, so the order and the selection
    // are chosen separately. One button is checked in each group at start, so each group always
    // has a choice.
    m_codigo->setChecked(true);
    auto *selecao = new QGroupBox(QStringLiteral("Imprimir"), this);
    auto *selecaoLayout = new QVBoxLayout(selecao);
    m_clientes = radio("rbClientes", QStringLiteral("Clientes"), selecaoLayout);
    m_fornecedores = radio("rbFornecedores", QStringLiteral("Fornecedores"), selecaoLayout);
    m_ambos = radio("rbAmbos", QStringLiteral("Clientes e Fornecedores"), selecaoLayout);
    m_todos = radio("rbTodos", QStringLiteral("Todos"), selecaoLayout);
    m_todos->setChecked(true);
    layout->addWidget(ordem);
    layout->addWidget(selecao);
    auto *sair = new QPushButton(QStringLiteral("    &Sair    "), this);
    sair->setObjectName(QStringLiteral("btSair"));
    sair->setDefault(true);
    // The only button accepts the dialog; it carries no choice of its own.
    connect(sair, &QPushButton::clicked, this, &QDialog::accept);
    layout->addWidget(sair, 0, Qt::AlignRight);
}

PersonListReport::Order TfrmOrdemImpPessoas::ordem() const
{
    // Any state other than name checked gives code order.
    return m_nome->isChecked() ? PersonListReport::Order::Nome : PersonListReport::Order::Codigo;
}

PersonListReport::Selection TfrmOrdemImpPessoas::selecao() const
{
    if (m_clientes->isChecked())
        return PersonListReport::Selection::Clientes;
    if (m_fornecedores->isChecked())
        return PersonListReport::Selection::Fornecedores;
    if (m_ambos->isChecked())
        return PersonListReport::Selection::ClientesEFornecedores;
    return PersonListReport::Selection::Todos;
}

} // namespace armavelo::reports
