/*
 * Builds the product search window: four filter boxes (reference, description, cost and sale
 * price) over a five-column result grid keyed on Produto_ID. composicao turns the current filters
 * into a statement through ProductSearch for the SearchWindow base to run. The two price boxes
 * accept only numeric text, and they reach the search as numbers only when DecimalText can parse
 * them.
 */
#include "TfrmPesqProd.h"

#include "app/DecimalText.h"
#include "registers/FieldFormat.h"
#include "registers/ProductSearch.h"

#include <QLineEdit>
#include <QRegularExpressionValidator>

namespace armavelo {

namespace {

// Yields nullopt whenever DecimalText::parse gives nothing, so that price filter stays unset
// instead of turning into some number.
std::optional<double> price(const QLineEdit *edit)
{
    const auto number = DecimalText::parse(edit->text());
    return number ? std::optional<double>(number->toDouble()) : std::nullopt;
}

} // namespace

TfrmPesqProd::TfrmPesqProd(WindowHost &host, QWidget *parent)
    : SearchWindow(host, "frmPesqProd", QStringLiteral("Pesquisa de Produtos"), parent)
{
    m_referencia = addFiltro(0, 0, "txtReferencia", QStringLiteral("Referência"), true);
    m_descricao = addFiltro(0, 1, "txtDescricao", QStringLiteral("Descrição"), true);
    m_custo = addFiltro(1, 0, "txtCusto", QStringLiteral("Pr. Custo"), true);
    m_venda = addFiltro(1, 1, "txtVenda", QStringLiteral("Pr. Venda"), true);
    // One validator owned by the window serves both price boxes; it allows an empty box, a leading
    // minus and either separator, e.g. "-12,5", "3." or ",5".
    auto *numbers = new QRegularExpressionValidator(QRegularExpression(QStringLiteral("-?\\d*([.,]\\d*)?")), this);
    for (QLineEdit *edit : {m_custo, m_venda}) {
        edit->setValidator(numbers);
        edit->setPlaceholderText(QStringLiteral("0.00"));
    }
    const auto right = Qt::AlignRight | Qt::AlignVCenter;
    // The same money formatter is used by both price columns, while Quantidade is shown with two
    // decimals.
    auto money = [](const QVariant &v) { return FieldFormat::money(v); };
    setChave(QStringLiteral("Produto_ID"));
    setColunas({{QStringLiteral("Referencia"), QStringLiteral("Referência")},
                {QStringLiteral("Descricao"), QStringLiteral("Descrição")},
                {QStringLiteral("Quantidade"), QStringLiteral("Quantidade"),
                 [](const QVariant &v) { return FieldFormat::fixed(v, 2); }, right},
                {QStringLiteral("Preco"), QStringLiteral("Pr. Custo"), money, right},
                {QStringLiteral("PrecoVenda"), QStringLiteral("Pr. Venda"), money, right}});
}

// A new ProductSearch is filled from the boxes on every call, so nothing is carried over between
// searches.
SqlStatement TfrmPesqProd::composicao() const
{
    ProductSearch search;
    search.referencia = m_referencia->text();
    search.descricao = m_descricao->text();
    search.custo = price(m_custo);
    search.venda = price(m_venda);
    return search.statement();
}

} // namespace armavelo
