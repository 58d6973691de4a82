/*
 * Builds the movement-line search window on top of MovementSearchWindow, adding a reference field
 * and a product lookup to the shared filters and product, quantity, party and price columns after
 * the shared ones. composicao adds the chosen product's key to the shared filters and asks for
 * line rows in the session's SQL dialect, and devolve hands back a row's movement and product
 * keys. The reference field and the lookup keep each other in step through produtoEscolhido and
 * referenciaDigitada. m_digitando stops a lookup change made from typed text from writing back
 * over that text.
 */
#include "TfrmPesqMovimentacao.h"

#include "app/Session.h"
#include "app/ui/GuardedCall.h"
#include "app/ui/KeyHandler.h"
#include "app/ui/LookupCombo.h"
#include "app/ui/SharedLists.h"
#include "app/ui/WindowHost.h"
#include "registers/FieldFormat.h"
#include "registers/ui/TfrmPesqProd.h"

#include <QAbstractItemView>
#include <QLineEdit>
#include <QTableView>

namespace armavelo {

namespace {

QList<MovementSearchWindow::TipoOpcao> opcoes()
{
    return {{"rbEntrada", QStringLiteral("Entrada"), QStringLiteral("E")},
            {"rbDevolucao", QStringLiteral("Devol."), QStringLiteral("D")},
            {"rbSaida", QStringLiteral("Saída"), QStringLiteral("S")},
            {"rbTodos", QStringLiteral("Todos"), QString()}};
}

} // namespace

TfrmPesqMovimentacao::TfrmPesqMovimentacao(WindowHost &host, QWidget *parent)
    : MovementSearchWindow(host, "frmPesqMovimentacao", QStringLiteral("Pesquisa de Movimentação"), 1, "lcbPessoa",
                           QStringLiteral("Cliente - Fornecedor ( F2 - Pesquisa )"),
                           QStringLiteral("Nota Fiscal / Requisição"), opcoes(), 4, parent)
{
    SharedLists &listas = host.lists();
    // The product list is opened before the lookup below is built on it.
    guarded([&] { listas.abre(listas.qrPesqProdutos); });
    m_referencia = new QLineEdit(this);
    m_referencia->setObjectName(QStringLiteral("txtRefProd"));
    place(0, 0, QStringLiteral("Referência"), m_referencia);
    // The lookup is keyed by Produto_ID and shows Descricao, both read from the list opened above.
    m_produto = new LookupCombo(listas.qrPesqProdutos, QStringLiteral("Produto_ID"), QStringLiteral("Descricao"), this);
    m_produto->setObjectName(QStringLiteral("lcbProduto"));
    m_produto->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_produto->setMinimumContentsLength(20);
    place(0, 1, QStringLiteral("Descrição  ( F2 - Pesquisa )"), m_produto);
    // A change of product copies that product's reference into the reference field.
    connect(m_produto, &LookupCombo::keyChanged, this, &TfrmPesqMovimentacao::produtoEscolhido);
    // Only what the user types selects a product: the reference copied from a chosen product must
    // not switch to another product whose reference differs only in letter case.
    connect(m_referencia, &QLineEdit::textEdited, this, &TfrmPesqMovimentacao::referenciaDigitada);
    // F2 is bound on the combo, its popup list and the reference field, so the product search
    // opens from whichever of them has focus.
    for (QWidget *w : {static_cast<QWidget *>(m_produto), static_cast<QWidget *>(m_produto->view()),
                       static_cast<QWidget *>(m_referencia)})
        KeyHandler::on(w, Qt::Key_F2, [this] { pesquisaProduto(); });
    // Delete clears the lookup and the reference together, so no stale reference stays behind for
    // a cleared product.
    KeyHandler::on(m_produto, Qt::Key_Delete, [this] { limpaProduto(); });

    const auto centred = Qt::AlignCenter;
    const auto right = Qt::AlignRight | Qt::AlignVCenter;
    setChave(QStringLiteral("Movimentacao_ID"));
    // Product columns follow the shared ones. Quantity shows two fixed decimals centred, and price
    // uses the money pattern aligned right.
    setColunas(colunasDoMomento() +
               QList<RecordTableModel::Column>{{QStringLiteral("Referencia"), QStringLiteral("Referência")},
                                               {QStringLiteral("Descricao"), QStringLiteral("Descrição")},
                                               {QStringLiteral("Quantidade"), QStringLiteral("Qtde"),
                                                [](const QVariant &v) { return FieldFormat::fixed(v, 2); }, centred},
                                               {QStringLiteral("Nome"), QStringLiteral("Cliente - Fornecedor")},
                                               {QStringLiteral("Preco"), QStringLiteral("Preço"),
                                                [](const QVariant &v) { return FieldFormat::money(v); }, right}});
    // Names need more room than dates and codes.
    for (int column : {4, 6})
        grade()->setColumnWidth(column, 170);
    grade()->setColumnWidth(2, 40);
}

SqlStatement TfrmPesqMovimentacao::composicao() const
{
    // Starts from the shared filters and only narrows them by product.
    MovementSearch search = filtros();
    const QVariant produto = m_produto->key();
    // A null key means no product is chosen, so no product filter is added.
    if (!produto.isNull())
        search.produto = produto.toLongLong();
    return search.linhas(host().session().Conexao.dialect());
}

void TfrmPesqMovimentacao::devolve(int row)
{
    // The second key is the row's product, taken from the same row as its movement.
    devolveEscolha({resultado()->value(row, QStringLiteral("Movimentacao_ID")).toLongLong(),
                    resultado()->value(row, QStringLiteral("Produto_ID")).toLongLong()});
}

void TfrmPesqMovimentacao::produtoEscolhido()
{
    // A product found by the typed reference leaves the text as typed.
    if (!m_produto->hasChoice() || m_digitando)
        return;
    // Only a real choice copies its reference; a cleared lookup leaves the field as it is.
    m_referencia->setText(m_produto->value(QStringLiteral("Referencia")).toString());
}

void TfrmPesqMovimentacao::referenciaDigitada(const QString &text)
{
    // A fresh search carries only the current product key. aplicaReferencia looks the typed text
    // up and leaves the matching product, or none, in search.produto.
    MovementSearch search;
    const QVariant produto = m_produto->key();
    if (!produto.isNull())
        search.produto = produto.toLongLong();
    bool found = false;
    // A failed lookup or a text matching nothing leaves the product choice unchanged.
    if (!guarded([&] { found = search.aplicaReferencia(host().session().Conexao, text); }) || !found)
        return;
    // The flag is raised around the lookup change so that produtoEscolhido returns early if
    // keyChanged fires during these calls.
    m_digitando = true;
    // An empty search.produto after a successful lookup clears the current choice instead of
    // keeping a product the text no longer names.
    if (search.produto)
        m_produto->setKey(*search.produto);
    else
        m_produto->clearChoice();
    m_digitando = false;
}

void TfrmPesqMovimentacao::pesquisaProduto()
{
    // The popup is closed before the product search window opens over it.
    m_produto->hidePopup();
    // The product search is opened by its class name with a factory. An empty result means nothing
    // was chosen, and then the current product stays.
    const std::optional<qint64> chosen =
        escolheEm(QStringLiteral("TfrmPesqProd"), [this] { return new TfrmPesqProd(host()); });
    if (chosen)
        m_produto->setKey(*chosen);
}

void TfrmPesqMovimentacao::limpaProduto()
{
    m_produto->clearChoice();
    m_referencia->clear();
}

} // namespace armavelo
