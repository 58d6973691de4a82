/*
 * Builds the product register: bound fields, plus margin and package boxes kept in step by hand,
 * and GTIN and NCM boxes that are read and written through ProductCodes outside the dataset. A
 * grid shows the stock per company. The three textEdited slots recompute price, margin and
 * quantity as the user types, while antesDeGravar and the exit hooks refuse repeated references
 * and unfinished package text. gravar wraps the base save and the codes in one Transaction.
 * depoisDeMover reloads the codes, the package text and the per-company grid after each move, and
 * the per-company statement is one static string shared by every instance.
 */
#include "TfrmProdutos.h"

#include "FieldBinder.h"
#include "RecordTableModel.h"
#include "TfrmPesqProd.h"
#include "app/DialogService.h"
#include "app/Session.h"
#include "app/Transaction.h"
#include "app/ui/CommandTables.h"
#include "app/ui/LookupCombo.h"
#include "app/ui/SharedLists.h"
#include "app/ui/WindowHost.h"
#include "registers/FieldFormat.h"
#include "registers/ProductCodes.h"
#include "registers/ProductRules.h"
#include "registers/RegisterDataset.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QTableView>
#include <QVBoxLayout>

#include <cmath>

namespace armavelo {

namespace {

const QString kQuantidade = QStringLiteral("Quantidade");
const QString kQtdPacote = QStringLiteral("QtdPacote");
const QString kPreco = QStringLiteral("Preco");
const QString kPercLucro = QStringLiteral("PercLucro");
const QString kPrecoVenda = QStringLiteral("PrecoVenda");

QString twoPlaces(const QVariant &v)
{
    return FieldFormat::fixed(v, 2);
}

// A function-local static, so a statement set once through setEstoquePorEmpresa is seen by every
// window, including windows already open, since depoisDeMover reads it on each move; empty means
// no per-company list.
QString &estoquePorEmpresaSql()
{
    static QString sql;
    return sql;
}

} // namespace

void TfrmProdutos::setEstoquePorEmpresa(const QString &sql)
{
    estoquePorEmpresaSql() = sql;
}

TfrmProdutos::TfrmProdutos(WindowHost &host, QWidget *parent)
    : RegisterWindow(host, QStringLiteral("TfrmProdutos"), RegisterDefinition::produtos(), CommandTables::produtos(),
                     parent)
{
    setObjectName(QStringLiteral("frmProdutos"));
    setWindowTitle(QStringLiteral("Cadastro de Produtos"));
    const auto grouped = [](const QVariant &v) { return FieldFormat::grouped(v); };

    m_referencia = addText(0, 0, "txtReferencia", QStringLiteral("Referencia"));
    QLineEdit *descricao = addText(0, 1, "txtDescricao", QStringLiteral("Descricao"), 3);
    QLineEdit *unidade = addText(1, 0, "txtUnidade", QStringLiteral("Unidade"));
    QComboBox *grupo = addLookup(1, 1, "lcbGrupo", QStringLiteral("Grupo_ID"), listas().qrPesqGrupos,
                                 QStringLiteral("Grupo_ID"), QStringLiteral("Nome"));
    QLineEdit *minima = addNumber(1, 2, "txtQuantidadeMinima", QStringLiteral("QuantidadeMinima"), grouped);
    QLineEdit *porPacote = addNumber(1, 3, "txtQtdPacote", kQtdPacote, grouped);
    // Quantidade is only shown; it changes through the package box (txtPacoteChange).
    QLineEdit *quantidade = addNumber(2, 0, "txtQuantidade", kQuantidade, twoPlaces);
    quantidade->setReadOnly(true);
    quantidade->setEnabled(false);
    // Not bound to a column: its text is derived from Quantidade and QtdPacote in depoisDeMover
    // and turned back into a quantity in txtPacoteChange.
    m_pacote = new QLineEdit(pnlCampos());
    m_pacote->setObjectName(QStringLiteral("txtPacote"));
    place(2, 1, QStringLiteral("Estoque por pacotes"), m_pacote);
    auto *preco = new QLineEdit(pnlCampos());
    preco->setObjectName(QStringLiteral("txtPreco"));
    preco->setAlignment(Qt::AlignRight);
    preco->setEnabled(false);
    place(2, 2, QStringLiteral("Custo Médio"), preco);
    const int decimals = FieldFormat::decimalsOf(listas().MascaraDecimais());
    // The cost gets a custom setter that formats with as many decimals as the shared decimal mask
    // has.
    binder().custom(preco, kPreco,
                    [preco, decimals](const QVariant &v) { preco->setText(FieldFormat::fixed(v, decimals)); });
    // The margin accepts decimals while typing; the stored margin is whole.
    m_percLucro = new QLineEdit(pnlCampos());
    m_percLucro->setObjectName(QStringLiteral("txtPercLucro"));
    m_percLucro->setAlignment(Qt::AlignRight);
    place(2, 3, dataset().definition().label(kPercLucro), m_percLucro);
    binder().custom(m_percLucro, kPercLucro,
                    [this](const QVariant &v) { m_percLucro->setText(FieldFormat::percent(v)); });
    QLineEdit *precoVenda = addNumber(3, 0, "txtPrecoVenda", kPrecoVenda, twoPlaces);
    QLineEdit *localizacao = addText(3, 1, "txtLocalizacao", QStringLiteral("Localizacao"), 3);
    // Not bound to the dataset: GTIN and NCM are loaded in depoisDeMover and saved in gravar
    // through ProductCodes, capped at 14 and 8 characters.
    m_gtin = new QLineEdit(pnlCampos());
    m_gtin->setObjectName(QStringLiteral("txtGTIN"));
    m_gtin->setMaxLength(14);
    place(4, 0, QStringLiteral("GTIN (código de barras)"), m_gtin);
    m_ncm = new QLineEdit(pnlCampos());
    m_ncm->setObjectName(QStringLiteral("txtNCM"));
    m_ncm->setMaxLength(8);
    place(4, 1, QStringLiteral("NCM"), m_ncm);
    // Out of the Enter order: Enter in the location still saves; the codes are reached with Tab.
    setTabOrder(localizacao, m_gtin);
    setTabOrder(m_gtin, m_ncm);

    // textEdited fires only for typing, not for setText, so the values these slots write back into
    // the dataset do not trigger them again.
    connect(m_percLucro, &QLineEdit::textEdited, this, &TfrmProdutos::txtPercLucroChange);
    connect(precoVenda, &QLineEdit::textEdited, this, &TfrmProdutos::txtPrecoVendaChange);
    connect(m_pacote, &QLineEdit::textEdited, this, &TfrmProdutos::txtPacoteChange);
    aoSair(m_referencia, [this] { verificaReferencia(); });
    aoSair(m_pacote, [this] { verificaPacote(); });
    setOrdemCampos(
        {m_referencia, descricao, unidade, grupo, minima, porPacote, m_pacote, m_percLucro, precoVenda, localizacao});
    setFocoInicial(m_referencia);

    m_estoque = new QGroupBox(QStringLiteral("Estoque por Empresa"), this);
    m_estoque->setObjectName(QStringLiteral("gbEstoque"));
    m_estoqueGrid = new QTableView(m_estoque);
    m_estoqueGrid->setObjectName(QStringLiteral("grdEstoque"));
    m_estoqueModel = new RecordTableModel(this);
    const auto right = Qt::AlignRight | Qt::AlignVCenter;
    m_estoqueModel->setColumns({{QStringLiteral("RazaoSocial"), QStringLiteral("Empresa")},
                                {QStringLiteral("Entrada"), QStringLiteral("Compras"), twoPlaces, right},
                                {QStringLiteral("Devolucao"), QStringLiteral("Devol."), twoPlaces, right},
                                {QStringLiteral("Saida"), QStringLiteral("Vendas"), twoPlaces, right},
                                {QStringLiteral("Estoque"), QStringLiteral("Estoque Atual"), twoPlaces, right}});
    m_estoqueGrid->setModel(m_estoqueModel);
    m_estoqueGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_estoqueGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_estoqueGrid->horizontalHeader()->setStretchLastSection(true);
    m_estoqueGrid->verticalHeader()->setDefaultSectionSize(m_estoqueGrid->fontMetrics().height() + 6);
    (new QVBoxLayout(m_estoque))->addWidget(m_estoqueGrid);
    body()->addWidget(m_estoque, 1);
    // Per-company stock only matters with more than one company.
    int empresas = 0;
    // If the count does not run, empresas stays 0 and the grid is hidden with the shorter height.
    trata([&] { empresas = dados().QuantidadeEmpresas(); });
    m_estoque->setVisible(empresas >= 2);
    setAltura(empresas >= 2 ? 300 : 188);
    abre();
}

// The query runs in every state, but only an insert with a matching reference is refused; an
// existing product always matches its own row while being edited.
bool TfrmProdutos::verificaReferencia()
{
    const bool exists =
        dados()
            .Conexao
            .exec(QStringLiteral("SELECT * FROM Produtos\nWHERE Referencia = :Ref"), {{"Ref", m_referencia->text()}})
            .next();
    if (exists && dataset().state() == DatasetState::Insert) {
        DialogService::instance().error(QStringLiteral("Erro"),
                                        QStringLiteral("Já existe um produto com esta referência"));
        m_referencia->setFocus();
        return false;
    }
    return true;
}

bool TfrmProdutos::antesDeGravar()
{
    return verificaReferencia();
}

// Nothing is saved outside edit mode. The codes are checked before anything is written; on a
// problem the focus goes to NCM when the GTIN is empty or valid, otherwise to the GTIN.
bool TfrmProdutos::gravar()
{
    if (!dataset().isEditing())
        return false;
    const ProductCodes::Values codigos{m_gtin->text().trimmed(), m_ncm->text().trimmed()};
    if (const QString problem = ProductCodes::confere(codigos); !problem.isEmpty()) {
        DialogService::instance().warning(QStringLiteral("Atenção"), problem);
        (codigos.gtin.isEmpty() || ProductCodes::gtinValido(codigos.gtin) ? m_ncm : m_gtin)->setFocus();
        return false;
    }
    // saved tells whether the row part went through, and ran whether the whole block finished.
    // saved without ran means the codes or the commit did not complete after the row was written,
    // and false is returned.
    bool saved = false;
    const bool ran = trata([&] {
        Transaction transaction(dados().Conexao);
        saved = RegisterWindow::gravar();
        if (!saved)
            return;
        ProductCodes::grava(dados().Conexao, dataset().key().toLongLong(), codigos);
        transaction.commit();
        // Marks which product the code boxes now belong to, so depoisDeMover does not take them
        // for leftovers.
        m_codigosDe = dataset().key();
    });
    if (saved && !ran) {
        // The row went back with the codes: show what is stored.
        trata([this] { dataset().refresh(); });
        return false;
    }
    return saved;
}

// In browse mode the codes of the current key are reloaded, or blanked for a null key. On entering
// insert, the previous product's codes are cleared once; m_codigosDe turning null keeps later
// moves from clearing what the user types.
void TfrmProdutos::depoisDeMover()
{
    // Read again after every move and after a cancel, which leaves typed codes behind.
    if (!dataset().isEditing()) {
        m_codigosDe = dataset().key();
        ProductCodes::Values codigos;
        if (!m_codigosDe.isNull())
            trata([&] { codigos = ProductCodes::le(dados().Conexao, m_codigosDe.toLongLong()); });
        m_gtin->setText(codigos.gtin);
        m_ncm->setText(codigos.ncm);
    } else if (dataset().state() == DatasetState::Insert && !m_codigosDe.isNull()) {
        m_codigosDe = QVariant();
        m_gtin->clear();
        m_ncm->clear();
    }
    // Package text is recomputed only while browsing, from the stock and the package size, with
    // the current text passed along.
    if (!dataset().isEditing())
        m_pacote->setText(
            ProductRules::textoDoPacote(dataset().value(kQuantidade), dataset().value(kQtdPacote), m_pacote->text()));
    // The per-company grid loads only when it is shown and a statement is installed; a new row
    // with no key asks for product 0.
    if (!m_estoque->isHidden() && !estoquePorEmpresaSql().isEmpty()) {
        const QVariant produto = dataset().key();
        trata([&] {
            m_estoqueModel->load(dados().Conexao, estoquePorEmpresaSql(),
                                 {{QStringLiteral("Prod"), produto.isNull() ? QVariant(0) : produto}});
        });
    }
}

// While editing, text that does not parse is stored as typed. A number is stored as a whole margin
// through nearbyint, which in the default rounding mode gives 12.6 -> 13 and 12.5 -> 12. The sale
// price is then recomputed from the cost and the unrounded margin.
void TfrmProdutos::txtPercLucroChange(const QString &text)
{
    if (!dataset().isEditing())
        return;
    const auto margem = DecimalText::parse(text);
    if (!margem) {
        binder().store(kPercLucro, text);
        return;
    }
    binder().store(kPercLucro, qlonglong(std::nearbyint(margem->toDouble())));
    if (const auto venda = ProductRules::precoVenda(dataset().value(kPreco).toDouble(), *margem))
        dataset().setValue(kPrecoVenda, venda->toDouble());
}

// The reverse of the margin slot: a parsed sale price sets the margin from the cost as a whole
// number. Unparsed text, or no margin from ProductRules, leaves the margin as it was.
void TfrmProdutos::txtPrecoVendaChange(const QString &text)
{
    if (!dataset().isEditing())
        return;
    const auto venda = DecimalText::parse(text);
    if (!venda)
        return;
    if (const auto margem = ProductRules::percLucro(dataset().value(kPreco).toDouble(), *venda))
        dataset().setValue(kPercLucro, qlonglong(*margem));
}

// Converts the package text into a quantity using QtdPacote; only a successful conversion replaces
// the stock.
void TfrmProdutos::txtPacoteChange(const QString &text)
{
    if (!dataset().isEditing())
        return;
    const auto entry = ProductRules::quantidadeDoPacote(text, dataset().value(kQtdPacote).toDouble());
    if (!entry.ok) {
        // The stock stays; only text that no further typing makes whole is worth a message.
        if (!entry.incomplete)
            DialogService::instance().error(QStringLiteral("Erro"), entry.error);
        return;
    }
    dataset().setValue(kQuantidade, entry.quantidade);
}

void TfrmProdutos::verificaPacote()
{
    // Typing let an unfinished text ("/", "-") pass quietly; left like that, it is refused. A text
    // that could never be whole ("3a") was already reported while typing.
    const auto entry = ProductRules::quantidadeDoPacote(m_pacote->text(), dataset().value(kQtdPacote).toDouble());
    if (!entry.ok && entry.incomplete) {
        DialogService::instance().error(QStringLiteral("Erro"), entry.error);
        m_pacote->setFocus();
    }
}

QVariant TfrmProdutos::procurar()
{
    // Unlike TfrmPessoas::procurar, pesquisa() is not called before the window is handed over.
    return escolheEm(QStringLiteral("TfrmPesqProd"), [this] { return new TfrmPesqProd(host()); });
}

} // namespace armavelo
