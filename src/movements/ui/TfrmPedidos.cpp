/*
 * A window for movements of several products: a header (date, time, type, party, document and,
 * with more than one company, the company) over a table of its lines, with fields to type one line
 * at a time. It browses the Movimentacoes headers through a RegisterDataset; each scroll re-reads
 * the header's fields and its lines from the movement service. `m_incluir` and `m_alterar` mark a
 * header being typed: the header panel is enabled then and the item panel disabled, and the
 * reverse while browsing, so a header and a line are never typed at once. Saving a header or a
 * line runs the same path: OrderEntry checks, questions asked through `atende`, then a save loop
 * that repeats until the save reports it stored.
 */
#include "TfrmPedidos.h"

#include "MovementCompany.h"
#include "MovementPrinting.h"
#include "MovementQuestions.h"
#include "TfrmPesqPedidos.h"
#include "app/AuditOrigin.h"
#include "app/DecimalText.h"
#include "app/DialogService.h"
#include "app/DisplayFormat.h"
#include "app/Session.h"
#include "app/ui/AuditHistoryWindow.h"
#include "app/ui/CommandTables.h"
#include "app/ui/DateField.h"
#include "app/ui/KeyHandler.h"
#include "app/ui/LookupCombo.h"
#include "app/ui/SharedLists.h"
#include "app/ui/WindowHost.h"
#include "movements/MovementLookup.h"
#include "movements/MovementRules.h"
#include "movements/OrderEntry.h"
#include "movements/OrderItems.h"
#include "registers/FieldFormat.h"
#include "registers/RegisterDataset.h"
#include "registers/RegisterDefinition.h"
#include "registers/ui/TfrmPesqEmp.h"
#include "registers/ui/TfrmPesqPessoas.h"
#include "registers/ui/TfrmPesqProd.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QTableWidget>
#include <QTimeEdit>
#include <QToolBar>
#include <QVBoxLayout>

namespace armavelo {

namespace {

// The audit trail's name for this window: both movement windows share a caption, so the menu's.
const QString kOrigemAuditada = QStringLiteral("Movimentação (Vários Produtos) (janela)");

// Window title; the audit trail uses kOrigemAuditada instead, because the single-product window
// shows this same caption.
const QString kCaption = QStringLiteral("Movimentação de Produtos");
// Fallback price mask when the shared lists give none, and the format for a quantity put back into
// its field for editing.
const QString kQuantidade = QStringLiteral("0.00");
// The type options in their order: "Entrada", "Devol.", "Saída", "Orçam.".
const QStringList kTipos{QStringLiteral("E"), QStringLiteral("D"), QStringLiteral("S"), QStringLiteral("O")};

// Header dataset over Movimentacoes, keyed by Movimentacao_ID, so `key()` is the movement number
// that `movimento()` reads and `refresh(id)` and `locateKey(id)` look for.
RegisterDefinition cabecalhos()
{
    RegisterDefinition d;
    d.table = QStringLiteral("Movimentacoes");
    // The movement number orders headers of the same moment, so browsing is stable.
    d.selectSql = QStringLiteral("SELECT * \nFROM Movimentacoes\nORDER BY Data, Hora, Movimentacao_ID");
    d.keyColumn = QStringLiteral("Movimentacao_ID");
    d.start = RegisterDefinition::Start::Last;
    return d;
}

// A typed number, "1,5" as well as "1.5"; anything else counts as 0.
double numero(const QLineEdit *edit)
{
    // An unparsable or empty text gives an empty optional, so a blank field counts as 0.
    const std::optional<DecimalText> typed = DecimalText::parse(edit->text());
    return typed ? typed->toDouble() : 0.0;
}

// Turns the dataset key into a movement number; no row (an invalid or null key) gives 0, which is
// why callers treat `id <= 0` as "no movement shown".
int chave(const QVariant &key)
{
    return key.isValid() && !key.isNull() ? key.toInt() : 0;
}

// A single callback held in a function-local static and shared by every window of this class; it
// stays empty until setImportaNfe is called.
TfrmPedidos::ImportaNfe &importaNfe()
{
    static TfrmPedidos::ImportaNfe open;
    return open;
}

} // namespace

void TfrmPedidos::setImportaNfe(ImportaNfe open)
{
    // The import button's visibility is decided when a window is built, so a window built before
    // this call keeps the button hidden.
    importaNfe() = std::move(open);
}

// Ignored while a header is being typed, so the fields typed are not overwritten. When the
// movement is not among the rows read, the dataset is re-read and positioned on it.
void TfrmPedidos::mostraMovimento(int id)
{
    if (m_incluir || m_alterar)
        return;
    if (!m_cabecalhos->locateKey(id))
        trata([&] { m_cabecalhos->refresh(id); });
}

// The lookup lists are opened and `m_mostraEmpresa` is set before the panels are built, since the
// combos are bound to those models and buildHeaderPanel uses `m_mostraEmpresa` to show or hide the
// company field.
TfrmPedidos::TfrmPedidos(WindowHost &host, QWidget *parent)
    : RecordWindow(parent), m_host(host), m_dados(host.session()), m_listas(host.lists()), m_service(m_dados.Conexao),
      m_cabecalhos(std::make_unique<RegisterDataset>(m_dados.Conexao, cabecalhos()))
{
    setObjectName(QStringLiteral("frmPedidos"));
    setWindowTitle(kCaption);
    trata([this] {
        m_mascaraPreco = m_listas.MascaraDecimais();
        m_mostraEmpresa = m_dados.QuantidadeEmpresas() > 1;
        m_listas.abre(m_listas.qrPesqProdutos);
        m_listas.abre(m_listas.qrPesqPessoas);
        m_listas.abre(m_listas.qrPesqSetores);
        if (m_mostraEmpresa)
            m_listas.abre(m_listas.qrPesqEmpresa);
    });
    // Also covers a failed read inside `trata`, which leaves the mask empty.
    if (m_mascaraPreco.isEmpty())
        m_mascaraPreco = kQuantidade;

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    QToolBar *toolbar = barraDeComandos(CommandTables::pedidos());
    AuditHistoryWindow::addButton(toolbar, [this] {
        // The history is kept per stored movement; `movimento()` is 0 when no header is shown.
        if (movimento() <= 0) {
            DialogService::instance().information(QStringLiteral("Histórico"),
                                                  QStringLiteral("Escolha uma movimentação gravada."));
            return;
        }
        AuditHistoryWindow::mostra(this, m_dados.Conexao, AuditHistory::Subject::Movimento, movimento());
    });
    layout->addWidget(toolbar);
    layout->addWidget(buildHeaderPanel());
    layout->addWidget(buildItemPanel(), 1);
    setKeys();

    // Connected before the dataset is opened, so any scroll reported while it opens already
    // reaches the fields and the commands.
    connect(m_cabecalhos.get(), &RegisterDataset::scrolled, this, [this] {
        mostraCabecalho();
        aplicaRegra();
    });
    connect(m_cabecalhos.get(), &RegisterDataset::stateChanged, this, [this] { aplicaRegra(); });
    trata([this] { m_cabecalhos->open(); });
    // The item fields start empty instead of showing a zero quantity or price.
    m_txtQtde->clear();
    m_txtPreco->clear();
    aplicaRegra();
}

TfrmPedidos::~TfrmPedidos() = default;

void TfrmPedidos::primeiro()
{
    m_cabecalhos->first();
}

void TfrmPedidos::anterior()
{
    m_cabecalhos->prior();
}

void TfrmPedidos::proximo()
{
    m_cabecalhos->next();
}

void TfrmPedidos::ultimo()
{
    m_cabecalhos->last();
}

// Builds the header fields in a grid: labels on row 0 and controls on row 1, the type options
// spanning both, and the company on rows 2 and 3.
QWidget *TfrmPedidos::buildHeaderPanel()
{
    m_plPrinc = new QWidget(this);
    m_plPrinc->setObjectName(QStringLiteral("plPrinc"));
    auto *grid = new QGridLayout(m_plPrinc);
    grid->setContentsMargins(4, 4, 4, 4);
    grid->setVerticalSpacing(2);
    auto label = [this](const QString &text) { return new QLabel(text, m_plPrinc); };

    m_txtData = new DateField(m_plPrinc);
    m_txtData->setObjectName(QStringLiteral("txtData"));
    m_txtData->setCalendarPopup(true);
    m_txtHora = new QTimeEdit(m_plPrinc);
    m_txtHora->setObjectName(QStringLiteral("txtHora"));
    m_txtHora->setDisplayFormat(QStringLiteral("HH:mm:ss"));
    grid->addWidget(label(QStringLiteral("Data")), 0, 0);
    grid->addWidget(m_txtData, 1, 0);
    grid->addWidget(label(QStringLiteral("Hora")), 0, 1);
    grid->addWidget(m_txtHora, 1, 1);

    m_rgTipo = new QGroupBox(m_plPrinc);
    m_rgTipo->setObjectName(QStringLiteral("rgTipo"));
    auto *tipos = new QGridLayout(m_rgTipo);
    tipos->setContentsMargins(4, 2, 4, 2);
    tipos->setVerticalSpacing(0);
    m_tipos = new QButtonGroup(this);
    const QList<std::pair<const char *, QString>> options{{"rbEntrada", QStringLiteral("Entrada")},
                                                          {"rbDevolucao", QStringLiteral("Devol.")},
                                                          {"rbSaida", QStringLiteral("Saída")},
                                                          {"rbOrcamento", QStringLiteral("Orçam.")}};
    // Each button's id is its index, which matches kTipos, so `tipo()` maps `checkedId()` straight
    // to the code: id 2 is "Saída", "S".
    for (int i = 0; i < options.size(); ++i) {
        auto *option = new QRadioButton(options.at(i).second, m_rgTipo);
        option->setObjectName(QString::fromLatin1(options.at(i).first));
        m_tipos->addButton(option, i);
        // Two columns, filled top to bottom.
        tipos->addWidget(option, i % 2, i / 2);
    }
    // `idClicked` fires only on the operator's click and not on `setChecked`, so showing a stored
    // header through setTipo does not clear its party.
    connect(m_tipos, &QButtonGroup::idClicked, this, [this] { rgTipoClick(); });
    grid->addWidget(m_rgTipo, 0, 2, 2, 1);

    // The party and document labels are renamed by mostraTipo for the type chosen.
    m_label2 = label(QStringLiteral("Cliente ( F2 - Pesquisa )"));
    m_label2->setObjectName(QStringLiteral("Label2"));
    m_lcbCliente =
        new LookupCombo(m_listas.qrPesqPessoas, QStringLiteral("Pessoa_ID"), QStringLiteral("Nome"), m_plPrinc);
    m_lcbCliente->setObjectName(QStringLiteral("lcbCliente"));
    m_lcbCliente->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_lcbCliente->setMinimumContentsLength(24);
    grid->addWidget(m_label2, 0, 3);
    grid->addWidget(m_lcbCliente, 1, 3);

    m_label10 = label(QStringLiteral("Requisição"));
    m_label10->setObjectName(QStringLiteral("Label10"));
    m_txtDocumento = new QLineEdit(m_plPrinc);
    m_txtDocumento->setObjectName(QStringLiteral("txtDocumento"));
    // The document field accepts at most 20 characters.
    m_txtDocumento->setMaxLength(20);
    grid->addWidget(m_label10, 0, 4);
    grid->addWidget(m_txtDocumento, 1, 4);

    m_lbEmpresa = label(QStringLiteral("Empresa ( F2 - Pesquisa )"));
    m_lbEmpresa->setObjectName(QStringLiteral("lbEmpresa"));
    // Bound to qrPesqEmpresa, which the constructor opens only when `m_mostraEmpresa` is set.
    m_lcbEmpresa =
        new LookupCombo(m_listas.qrPesqEmpresa, QStringLiteral("Empresa_ID"), QStringLiteral("RazaoSocial"), m_plPrinc);
    m_lcbEmpresa->setObjectName(QStringLiteral("lcbEmpresa"));
    m_lcbEmpresa->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_lcbEmpresa->setMinimumContentsLength(24);
    grid->addWidget(m_lbEmpresa, 2, 3, 1, 2);
    grid->addWidget(m_lcbEmpresa, 3, 3, 1, 2);
    // With one company every movement takes it without asking.
    m_lbEmpresa->setVisible(m_mostraEmpresa);
    m_lcbEmpresa->setVisible(m_mostraEmpresa);
    grid->setColumnStretch(3, 1);
    return m_plPrinc;
}

// Builds the line table, the fields for one line below it, and a row holding the NF-e import
// button and the totals.
QWidget *TfrmPedidos::buildItemPanel()
{
    m_plItems = new QWidget(this);
    m_plItems->setObjectName(QStringLiteral("plItems"));
    auto *layout = new QVBoxLayout(m_plItems);
    layout->setContentsMargins(4, 0, 4, 4);
    layout->setSpacing(2);

    // Seven columns, matching the seven labels, the seven widths below and the seven cells
    // CarregaItens fills per line.
    m_lvItems = new QTableWidget(0, 7, m_plItems);
    m_lvItems->setObjectName(QStringLiteral("lvItems"));
    m_lvItems->setHorizontalHeaderLabels({QStringLiteral("Refer."), QStringLiteral("Descrição"),
                                          QStringLiteral("Quant."), QStringLiteral("Und."), QStringLiteral("Preço Un."),
                                          QStringLiteral("Setor"), QStringLiteral("Total")});
    const QList<int> widths{62, 230, 60, 45, 69, 82, 75};
    for (int i = 0; i < widths.size(); ++i)
        m_lvItems->setColumnWidth(i, widths.at(i));
    // The table is read only: a line is edited by a double click, which copies it into the fields
    // below.
    m_lvItems->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_lvItems->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_lvItems->setSelectionMode(QAbstractItemView::SingleSelection);
    m_lvItems->setShowGrid(true);
    m_lvItems->verticalHeader()->hide();
    // Rows as tall as one line of text plus a small margin.
    m_lvItems->verticalHeader()->setDefaultSectionSize(m_lvItems->fontMetrics().height() + 6);
    m_lvItems->setMinimumHeight(140);
    // Only the row is taken; the product of that row is in its cells' Qt::UserRole data.
    connect(m_lvItems, &QTableWidget::cellDoubleClicked, this, [this](int row) { lvItemsDblClick(row); });
    layout->addWidget(m_lvItems, 1);

    auto *fields = new QGridLayout;
    fields->setVerticalSpacing(2);
    auto add = [this, fields](int column, const QString &text, QWidget *control) {
        fields->addWidget(new QLabel(text, m_plItems), 0, column);
        fields->addWidget(control, 1, column);
    };
    auto edit = [this](const char *name) {
        auto *e = new QLineEdit(m_plItems);
        e->setObjectName(QString::fromLatin1(name));
        return e;
    };
    m_txtCodBarra = edit("txtCodBarra");
    m_lcbProduto =
        new LookupCombo(m_listas.qrPesqProdutos, QStringLiteral("Produto_ID"), QStringLiteral("Descricao"), m_plItems);
    m_lcbProduto->setObjectName(QStringLiteral("lcbProduto"));
    m_lcbProduto->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_lcbProduto->setMinimumContentsLength(24);
    m_txtQtde = edit("txtQtde");
    m_txtQtde->setAlignment(Qt::AlignRight);
    m_txtUnd = edit("txtUnd");
    // The unit comes from the product chosen and cannot be typed or focused.
    m_txtUnd->setReadOnly(true);
    m_txtUnd->setFocusPolicy(Qt::NoFocus);
    m_txtPreco = edit("txtPreco");
    m_txtPreco->setAlignment(Qt::AlignRight);
    m_lcbSetor = new LookupCombo(m_listas.qrPesqSetores, QStringLiteral("Setor_ID"), QStringLiteral("Nome"), m_plItems);
    m_lcbSetor->setObjectName(QStringLiteral("lcbSetor"));
    m_lcbSetor->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_lcbSetor->setMinimumContentsLength(10);
    add(0, QStringLiteral("Referência"), m_txtCodBarra);
    add(1, QStringLiteral("Descrição ( F2 - Pesquisa )"), m_lcbProduto);
    add(2, QStringLiteral("Quant."), m_txtQtde);
    add(3, QStringLiteral("Und."), m_txtUnd);
    add(4, QStringLiteral("Preço Unt."), m_txtPreco);
    add(5, QStringLiteral("Setor"), m_lcbSetor);
    m_txtCodBarra->setMaximumWidth(110);
    m_txtQtde->setMaximumWidth(80);
    m_txtUnd->setMaximumWidth(50);
    m_txtPreco->setMaximumWidth(90);
    fields->setColumnStretch(1, 3);
    fields->setColumnStretch(5, 1);
    layout->addLayout(fields);

    auto *totals = new QHBoxLayout;
    // Beside the lines, so it is there whenever no header is being typed.
    auto *importa = new QPushButton(QStringLiteral("Importar NF-e (XML)..."), m_plItems);
    importa->setObjectName(QStringLiteral("btImportaNfe"));
    importa->setVisible(bool(importaNfe()));
    // The callback is checked again at the click, and it receives the host so it can open what it
    // needs there.
    connect(importa, &QPushButton::clicked, this, [this] {
        if (importaNfe())
            importaNfe()(m_host);
    });
    totals->addWidget(importa);
    totals->addStretch();
    m_totalItens = new QLabel(m_plItems);
    m_totalItens->setObjectName(QStringLiteral("TOTALItens"));
    m_total = new QLabel(m_plItems);
    m_total->setObjectName(QStringLiteral("TOTAL"));
    totals->addWidget(m_totalItens);
    totals->addSpacing(24);
    totals->addWidget(m_total);
    layout->addLayout(totals);

    // `textEdited` fires only on typing and not on `setText`, so lcbProdutoChange writing the
    // reference back does not call txtCodBarraChange again.
    connect(m_lcbProduto, &LookupCombo::keyChanged, this, [this] { lcbProdutoChange(); });
    connect(m_txtCodBarra, &QLineEdit::textEdited, this, &TfrmPedidos::txtCodBarraChange);
    return m_plItems;
}

// Sets the Enter, arrow, Escape, Delete and F2 keys and the tab order for both panels.
void TfrmPedidos::setKeys()
{
    // Header: date, time, type, party, document, company; Enter in the last field shown saves.
    QWidget *primeiroTipo = m_tipos->button(0);
    // The Up arrow keeps stepping the date and the time.
    navega(m_txtData, nullptr, m_txtHora);
    // Enter in the time goes to the chosen type, or to the first option when none is chosen.
    KeyHandler::on(m_txtHora, Qt::Key_Return, [this] {
        QAbstractButton *checked = m_tipos->checkedButton();
        (checked ? checked : m_tipos->button(0))->setFocus(Qt::TabFocusReason);
    });
    // Enter on any type option goes on to the party.
    for (QAbstractButton *option : m_tipos->buttons())
        KeyHandler::on(option, Qt::Key_Return, [this] { m_lcbCliente->setFocus(Qt::TabFocusReason); });
    navega(m_lcbCliente, nullptr, m_txtDocumento);
    // Up from the party goes back to the type, in the same way as Enter from the time.
    KeyHandler::on(m_lcbCliente, Qt::Key_Up, [this] {
        QAbstractButton *checked = m_tipos->checkedButton();
        (checked ? checked : m_tipos->button(0))->setFocus(Qt::BacktabFocusReason);
    });
    navega(m_txtDocumento, m_lcbCliente, nullptr);
    // Without the company field, the document is the last header field, so Enter saves the header.
    KeyHandler::on(m_txtDocumento, Qt::Key_Return, [this] {
        if (m_mostraEmpresa)
            m_lcbEmpresa->setFocus(Qt::TabFocusReason);
        else
            gravar();
    });
    navega(m_lcbEmpresa, m_txtDocumento, nullptr);
    // Enter in the company saves the header.
    KeyHandler::on(m_lcbEmpresa, Qt::Key_Return, [this] { gravar(); });
    setTabOrder(m_txtData, m_txtHora);
    setTabOrder(m_txtHora, primeiroTipo);
    setTabOrder(primeiroTipo, m_lcbCliente);
    setTabOrder(m_lcbCliente, m_txtDocumento);
    setTabOrder(m_txtDocumento, m_lcbEmpresa);

    // Items: a barcode reader types the reference and Enter, which goes on to the quantity.
    KeyHandler::on(m_txtCodBarra, Qt::Key_Return, [this] { txtCodBarraEnter(); });
    // Up from the reference goes to the line table.
    navega(m_txtCodBarra, m_lvItems, nullptr);
    navega(m_lcbProduto, m_txtCodBarra, m_txtQtde);
    navega(m_txtQtde, m_lcbProduto, m_txtPreco);
    navega(m_txtPreco, m_txtQtde, nullptr);
    KeyHandler::on(m_txtPreco, Qt::Key_Return, [this] {
        // A quote has no sector: its price is the last field.
        if (tipo() == QLatin1String("O"))
            GravaItem();
        else
            m_lcbSetor->setFocus(Qt::TabFocusReason);
    });
    navega(m_lcbSetor, m_txtPreco, nullptr);
    KeyHandler::on(m_lcbSetor, Qt::Key_Return, [this] { GravaItem(); });
    // Escape in any line field discards what was typed for that line; a stored line stays as it
    // is.
    for (QWidget *field :
         {static_cast<QWidget *>(m_txtCodBarra), static_cast<QWidget *>(m_lcbProduto),
          static_cast<QWidget *>(m_txtQtde), static_cast<QWidget *>(m_txtPreco), static_cast<QWidget *>(m_lcbSetor)})
        KeyHandler::on(field, Qt::Key_Escape, [this] {
            limpaItem();
            m_txtCodBarra->setFocus();
        });
    // Delete in the table removes the stored line of the current row, after a question.
    KeyHandler::on(m_lvItems, Qt::Key_Delete, [this] { lvItemsDelete(); });
    setTabOrder(m_lvItems, m_txtCodBarra);
    setTabOrder(m_txtCodBarra, m_lcbProduto);
    setTabOrder(m_lcbProduto, m_txtQtde);
    setTabOrder(m_txtQtde, m_txtPreco);
    setTabOrder(m_txtPreco, m_lcbSetor);

    // Lookups: F2 opens the matching search, Delete clears the choice.
    for (QWidget *w : {static_cast<QWidget *>(m_lcbCliente), static_cast<QWidget *>(m_lcbCliente->view())})
        KeyHandler::on(w, Qt::Key_F2, [this] { pesquisaPessoa(); });
    for (QWidget *w : {static_cast<QWidget *>(m_lcbEmpresa), static_cast<QWidget *>(m_lcbEmpresa->view())})
        KeyHandler::on(w, Qt::Key_F2, [this] { pesquisaEmpresa(); });
    for (QWidget *w : {static_cast<QWidget *>(m_lcbProduto), static_cast<QWidget *>(m_lcbProduto->view()),
                       static_cast<QWidget *>(m_txtCodBarra)})
        KeyHandler::on(w, Qt::Key_F2, [this] { pesquisaProduto(); });
    KeyHandler::on(m_lcbCliente, Qt::Key_Delete, [this] { m_lcbCliente->clearChoice(); });
    KeyHandler::on(m_lcbEmpresa, Qt::Key_Delete, [this] { m_lcbEmpresa->clearChoice(); });
    // Clearing the product also clears its reference, so the reference never names another product
    // than the one chosen.
    KeyHandler::on(m_lcbProduto, Qt::Key_Delete, [this] {
        m_lcbProduto->clearChoice();
        m_txtCodBarra->clear();
    });
    KeyHandler::on(m_lcbSetor, Qt::Key_Delete, [this] { m_lcbSetor->clearChoice(); });

    abreAoEntrar(m_lcbCliente);
    abreAoEntrar(m_lcbEmpresa);
    abreAoEntrar(m_lcbProduto);
    // Leaving the product (or its reference) for another field, not for its own list.
    aoSairDoGrupo({m_lcbProduto, m_txtCodBarra}, [this] { sugerePrecoEntrada(); });
}

// Asks before closing with a header being typed; with a Yes the header typed is discarded and the
// stored one shown again.
bool TfrmPedidos::fechaEmEdicao()
{
    if (!MovementQuestions::FechaEmDigitacao())
        return false;
    cancelar();
    return true;
}

// Number of the header shown; 0 when the dataset has no row.
int TfrmPedidos::movimento() const
{
    return chave(m_cabecalhos->key());
}

// Reports Insert or Edit from the window's own flags, not from the dataset, since the header is
// typed into plain fields and stored through OrderEntry.
CommandSituation TfrmPedidos::situacao() const
{
    const DatasetState state = m_incluir ? DatasetState::Insert : m_alterar ? DatasetState::Edit : DatasetState::Browse;
    return {state, m_cabecalhos->rowCount(), m_cabecalhos->atFirst(), m_cabecalhos->atLast()};
}

// Header and lines are never editable together: the header while it is typed, the lines only while
// browsing.
void TfrmPedidos::habilitaCampos(bool editando)
{
    m_plPrinc->setEnabled(editando);
    m_plItems->setEnabled(!editando);
}

// `checkedId()` is -1 when no option is checked, which gives an empty type.
QString TfrmPedidos::tipo() const
{
    const int id = m_tipos->checkedId();
    return id >= 0 && id < kTipos.size() ? kTipos.at(id) : QString();
}

// An unknown or empty code checks the first option, "E". mostraTipo is called here because
// `setChecked` does not emit `idClicked`.
void TfrmPedidos::setTipo(const QString &codigo)
{
    const int id = kTipos.indexOf(codigo);
    if (QAbstractButton *option = m_tipos->button(id < 0 ? 0 : id))
        option->setChecked(true);
    mostraTipo();
}

// Renames the party and document labels for entries (supplier, invoice) or for returns and exits
// (client, requisition), and disables the sector for a quote.
void TfrmPedidos::mostraTipo()
{
    const QString t = tipo();
    if (t == QLatin1String("E")) {
        m_label2->setText(QStringLiteral("Fornecedor"));
        m_label10->setText(QStringLiteral("Nota Fiscal"));
    } else if (t == QLatin1String("D") || t == QLatin1String("S")) {
        m_label2->setText(QStringLiteral("Cliente"));
        m_label10->setText(QStringLiteral("Requisição"));
    }
    // A quote keeps the labels of the type before it.
    m_lcbSetor->setEnabled(t != QLatin1String("O"));
}

// Runs only on the operator's click.
void TfrmPedidos::rgTipoClick()
{
    mostraTipo();
    // Suppliers and clients differ: a new type asks for its party again.
    if (m_incluir || m_alterar)
        m_lcbCliente->clearChoice();
}

// The line fields are cleared only when another movement comes into view, so re-showing the same
// header keeps any line being typed.
void TfrmPedidos::mostraCabecalho()
{
    const int id = movimento();
    if (id != m_mostrado)
        limpaItem();
    m_mostrado = id;
    std::optional<MovementHeader> header;
    // With no movement, or when the read fails, `header` stays empty and the fields take the
    // defaults below.
    if (id > 0)
        trata([&] { header = m_service.cabecalho(id); });
    if (header) {
        m_txtData->setValue(header->data);
        // A stored time that is invalid is shown as midnight.
        m_txtHora->setTime(header->hora.isValid() ? header->hora : QTime(0, 0));
        setTipo(header->tipo);
        m_lcbCliente->setKey(header->pessoaId);
        m_lcbEmpresa->setKey(header->empresaId);
        m_txtDocumento->setText(header->documento);
    } else {
        m_txtData->setValue(QDate());
        m_txtHora->setTime(QTime(0, 0));
        setTipo(QStringLiteral("E"));
        m_lcbCliente->clearChoice();
        m_lcbEmpresa->clearChoice();
        m_txtDocumento->clear();
    }
    CarregaItens();
}

// Rebuilds the table and the totals from the stored lines. While a new header is typed,
// `movimento()` still names the row browsed, so nothing is read and the table stays empty.
void TfrmPedidos::CarregaItens()
{
    m_lvItems->clearContents();
    m_lvItems->setRowCount(0);
    QList<OrderItem> itens;
    const int id = movimento();
    if (id > 0 && !m_incluir)
        trata([&] { itens = OrderItems(m_dados.Conexao).itens(id); });
    m_lvItems->setRowCount(int(itens.size()));
    const int casasPreco = FieldFormat::decimalsOf(m_mascaraPreco);
    const auto right = Qt::AlignRight | Qt::AlignVCenter;
    for (int row = 0; row < itens.size(); ++row) {
        const OrderItem &item = itens.at(row);
        const QList<std::pair<QString, bool>> cells{
            {item.referencia, false},
            {item.descricao, false},
            {DisplayFormat::groupedNumber(item.quantidade, 2), true},
            {item.unidade, false},
            {item.preco.isNull() ? QString() : DisplayFormat::groupedNumber(item.preco.toDouble(), casasPreco), true},
            {item.setor, false},
            {DisplayFormat::groupedNumber(item.total.toDouble(), 2), true}};
        for (int column = 0; column < cells.size(); ++column) {
            auto *cell = new QTableWidgetItem(cells.at(column).first);
            if (cells.at(column).second)
                cell->setTextAlignment(right);
            // Each row knows its line's product.
            cell->setData(Qt::UserRole, item.produtoId);
            m_lvItems->setItem(row, column, cell);
        }
        // Selects the line again whose product is being edited; a `m_emEdicao` that is not set
        // matches no row.
        if (m_emEdicao == item.produtoId)
            m_lvItems->selectRow(row);
    }
    // A column widens for a figure it would cut short ("1.000,00" shown as "1...."), never narrows.
    for (int column = 0; column < m_lvItems->columnCount(); ++column) {
        // The width before fitting is kept as the minimum.
        const int width = m_lvItems->columnWidth(column);
        m_lvItems->resizeColumnToContents(column);
        m_lvItems->setColumnWidth(column, qMax(width, m_lvItems->columnWidth(column)));
    }
    // Both totals are computed by OrderItems from the lines just read.
    m_totalItens->setText(QStringLiteral("Total Itens : ") +
                          DisplayFormat::groupedNumber(OrderItems::totalItens(itens), 2));
    m_total->setText(QStringLiteral("Total : ") + DisplayFormat::groupedNumber(OrderItems::total(itens), 2));
}

// Starts a new header. The flag is set before CarregaItens so that the table empties, and the type
// defaults to entry.
void TfrmPedidos::novo()
{
    if (m_incluir || m_alterar)
        return;
    limpaItem();
    m_incluir = true;
    aplicaRegra();
    CarregaItens();
    setTipo(QStringLiteral("E"));
    m_lcbCliente->clearChoice();
    m_txtDocumento->clear();
    m_lcbEmpresa->clearChoice();
    const QDateTime agora = QDateTime::currentDateTime();
    m_txtData->setDate(agora.date());
    // The milliseconds are dropped, leaving only what the HH:mm:ss display can show.
    m_txtHora->setTime(QTime(agora.time().hour(), agora.time().minute(), agora.time().second()));
    m_txtData->setFocus();
}

// Edits the header shown; with no rows there is nothing to edit.
void TfrmPedidos::alterar()
{
    if (m_incluir || m_alterar || m_cabecalhos->isEmpty())
        return;
    limpaItem();
    m_alterar = true;
    aplicaRegra();
    m_txtData->setFocus();
}

// Clears both flags first, so mostraCabecalho shows the stored header and CarregaItens reads its
// lines again.
void TfrmPedidos::cancelar()
{
    m_incluir = false;
    m_alterar = false;
    aplicaRegra();
    mostraCabecalho();
}

// Stores the header typed: new when including, the movement shown when altering. Returns false
// when nothing is being typed, at a refusal or a No, or when a read or the save fails.
bool TfrmPedidos::gravar()
{
    if (!m_incluir && !m_alterar)
        return false;
    MovementHeader header;
    header.id = m_incluir ? 0 : movimento();
    // MovementCompany decides the company from the field shown, or from qryEmpresa when the field
    // is hidden.
    header.empresaId = MovementCompany::empresaMovimento(m_mostraEmpresa, m_lcbEmpresa->key(), m_listas.qryEmpresa);
    header.data = m_txtData->value();
    header.hora = m_txtHora->time();
    header.tipo = tipo();
    header.pessoaId = m_lcbCliente->key();
    header.documento = m_txtDocumento->text();
    header.usuario = MovementRules::MontaUsuario(nomeUsuario());
    std::optional<MovementHeader> before;
    // When altering, the stored header is read first so the checks can compare against it; a
    // failed read stops the save.
    if (m_alterar && !trata([&] { before = m_service.cabecalho(header.id); }))
        return false;
    // A stored date the field cannot show is kept while the field is left as it came.
    if (before && header.data == DateField::shown(before->data))
        header.data = before->data;
    OrderEntry entry(m_dados.Conexao);
    QList<EntryCheck> checks;
    QList<EntryCheck> respondidas;
    // Checks come before any write; the header questions do not move focus to the quantity.
    if (!trata([&] { checks = entry.verificaCabecalho(header, m_mostraEmpresa, before); }) ||
        !atende(checks, false, respondidas))
        return false;
    // The save checks the stock again under its locks and returns what changed since the
    // questions above (another workstation saved meanwhile), to be asked before it goes on.
    EntrySave save;
    // Each pass saves under its own audit origin. The answers given so far go with the save, which
    // either stores or returns new questions; they are asked and added to `respondidas`, then the
    // save is tried again until it stores or the operator stops it.
    for (;;) {
        const AuditOrigin origem(m_dados.Conexao, kOrigemAuditada);
        if (!trata([&] { save = entry.gravaCabecalho(header, respondidas); }))
            return false;
        if (save.gravado())
            break;
        if (!atende(save.perguntas, false, respondidas))
            return false;
    }
    // The dataset is re-read and positioned on the stored id, which for a new header is the number
    // the save assigned.
    const int id = save.movimento;
    const bool novo = m_incluir;
    m_incluir = false;
    m_alterar = false;
    trata([&] { m_cabecalhos->refresh(id); });
    aplicaRegra();
    // Lines are added next.
    if (novo)
        m_txtCodBarra->setFocus();
    return true;
}

// Walks `checks` in order. A refusal warns, focuses its field and stops; any other check is asked
// through ConfereSaldo, and a No stops, focusing the quantity when `focaQuantidade` is set. Each
// check accepted is appended to `respondidas`, which the caller keeps across calls.
bool TfrmPedidos::atende(const QList<EntryCheck> &checks, bool focaQuantidade, QList<EntryCheck> &respondidas)
{
    for (const EntryCheck &check : checks) {
        if (check.kind == EntryCheck::Kind::Refuse) {
            DialogService::instance().warning(QStringLiteral("Atenção"), check.text);
            if (QWidget *field = campo(check.campo))
                field->setFocus();
            return false;
        }
        if (!MovementQuestions::ConfereSaldo(check)) {
            if (focaQuantidade)
                m_txtQtde->setFocus();
            return false;
        }
        respondidas << check;
    }
    return true;
}

// Maps a check's field to its widget; Nenhum gives null, so no field takes focus.
QWidget *TfrmPedidos::campo(EntryCheck::Campo campo) const
{
    switch (campo) {
    case EntryCheck::Campo::Data:
        return m_txtData;
    case EntryCheck::Campo::Pessoa:
        return m_lcbCliente;
    case EntryCheck::Campo::Empresa:
        return m_lcbEmpresa;
    case EntryCheck::Campo::Quantidade:
        return m_txtQtde;
    case EntryCheck::Campo::Preco:
        return m_txtPreco;
    case EntryCheck::Campo::Produto:
        return m_lcbProduto;
    case EntryCheck::Campo::Nenhum:
        break;
    }
    return nullptr;
}

// Deletes the whole movement shown, and its lines, after a question, under this window's audit
// origin. The dataset is re-read only when the delete succeeded.
void TfrmPedidos::excluir()
{
    const int id = movimento();
    if (m_incluir || m_alterar || id <= 0)
        return;
    if (!DialogService::instance().question(QStringLiteral("Exclusão de Itens"),
                                            QStringLiteral("Deseja excluir todos os itens?"), false))
        return;
    const AuditOrigin origem(m_dados.Conexao, kOrigemAuditada);
    if (trata([&] { m_service.exclui(id); }))
        trata([this] { m_cabecalhos->refresh(); });
}

void TfrmPedidos::procura()
{
    if (m_incluir || m_alterar)
        return;
    // The search asks for a supplier when entries are shown, a client otherwise; a quote keeps
    // what the search was last opened for.
    const QString t = tipo();
    if (t == QLatin1String("E"))
        m_partePesquisa = TfrmPesqPedidos::Parte::Fornecedor;
    else if (t == QLatin1String("D") || t == QLatin1String("S"))
        m_partePesquisa = TfrmPesqPedidos::Parte::Cliente;
    // An invalid result means nothing was chosen.
    const QVariant chosen =
        escolheEm(QStringLiteral("TfrmPesqPedidos"), [this] { return new TfrmPesqPedidos(m_host, m_partePesquisa); });
    // A header saved since this window last read its rows is read in with it.
    if (chosen.isValid() && !m_cabecalhos->locateKey(chosen))
        trata([&] { m_cabecalhos->refresh(chosen); });
}

// The preview flag is not used. The company is passed only when its field is shown.
void TfrmPedidos::imprime(bool)
{
    const int id = movimento();
    if (id <= 0)
        return;
    const QVariant empresa = m_mostraEmpresa ? m_lcbEmpresa->key() : QVariant();
    trata([&] { MovementPrinting::pedido(m_dados, id, empresa); });
}

// Reacts to the product key changing. `m_produto` holds the last key seen, so a repeat is ignored.
// `m_precoPara` is reset so that leaving the field looks up the last entry price again.
void TfrmPedidos::lcbProdutoChange()
{
    const QVariant key = m_lcbProduto->key();
    // A re-read product list puts the same choice back: nothing was chosen.
    if (key == m_produto)
        return;
    m_produto = key;
    m_precoPara = QVariant();
    if (!m_lcbProduto->hasChoice()) {
        m_txtUnd->clear();
        return;
    }
    const QString referencia = m_lcbProduto->value(QStringLiteral("Referencia")).toString();
    if (m_txtCodBarra->text() != referencia)
        m_txtCodBarra->setText(referencia);
    m_txtUnd->setText(m_lcbProduto->value(QStringLiteral("Unidade")).toString());
    const QString t = tipo();
    // Returns, exits and quotes start with the sale price; an entry waits for sugerePrecoEntrada.
    if (t == QLatin1String("D") || t == QLatin1String("S") || t == QLatin1String("O"))
        setPreco(m_lcbProduto->value(QStringLiteral("PrecoVenda")).toDouble());
}

// Runs on leaving the product or its reference. For an entry or a return, it puts the last entry
// price of the product in the price field, once per product chosen. For a return, this replaces
// the sale price that lcbProdutoChange set; leaving the field again does not overwrite a price
// typed since.
void TfrmPedidos::sugerePrecoEntrada()
{
    const QString t = tipo();
    if (!m_lcbProduto->hasChoice() || (t != QLatin1String("E") && t != QLatin1String("D")))
        return;
    const QVariant produto = m_lcbProduto->key();
    if (produto == m_precoPara)
        return;
    std::optional<Money> preco;
    trata([&] {
        // The last price is looked up for the company of the header shown; with no header, for no
        // company.
        const std::optional<MovementHeader> header = m_service.cabecalho(movimento());
        preco = MovementLookup(m_dados.Conexao)
                    .UltimoPrecoEntrada(produto.toInt(), header ? header->empresaId : QVariant());
    });
    // When no earlier entry is found, `m_precoPara` stays unset, so the next time the field is
    // left the lookup runs again.
    if (!preco)
        return;
    m_precoPara = produto;
    setPreco(preco->toDouble());
}

// Formats the price with the decimals mask read at construction.
void TfrmPedidos::setPreco(double preco)
{
    m_txtPreco->setText(DisplayFormat::formatNumber(preco, m_mascaraPreco));
}

// Runs only on typing. An empty reference clears the product.
void TfrmPedidos::txtCodBarraChange(const QString &text)
{
    if (text.isEmpty()) {
        m_lcbProduto->clearChoice();
        return;
    }
    // The product whose reference is exactly the text, letter case included; none keeps the choice.
    const QSqlQueryModel *list = m_listas.qrPesqProdutos;
    // A linear scan, so a partial reference, for example "AB" of "ABC", matches nothing and leaves
    // the product shown.
    for (int row = 0; row < list->rowCount(); ++row) {
        if (list->record(row).value(QStringLiteral("Referencia")).toString() == text) {
            m_lcbProduto->setCurrentIndex(row);
            return;
        }
    }
}

// Enter with a product found by its reference goes to the quantity; otherwise to the description,
// to choose one.
void TfrmPedidos::txtCodBarraEnter()
{
    if (m_lcbProduto->hasChoice() && !m_txtCodBarra->text().isEmpty())
        m_txtQtde->setFocus(Qt::TabFocusReason);
    else
        m_lcbProduto->setFocus(Qt::TabFocusReason);
}

// Stores the line typed into the movement shown. It does nothing while a header is typed, since
// the lines belong to a stored header.
void TfrmPedidos::GravaItem()
{
    if (m_incluir || m_alterar)
        return;
    OrderEntry::Item item;
    // With no product chosen the id is invalid, and the checks refuse it.
    item.produtoId = m_lcbProduto->hasChoice() ? m_lcbProduto->key() : QVariant();
    item.quantidade = numero(m_txtQtde);
    item.quantidadeDigitada = m_txtQtde->text();
    item.preco = numero(m_txtPreco);
    item.setorId = m_lcbSetor->key();
    // Editing the line of product 12 and then choosing product 15 sets `substitui` to 12, so the
    // stored line is replaced and not kept beside the new one; when the product stays the same,
    // the save updates that line.
    if (m_emEdicao && *m_emEdicao != item.produtoId.toInt())
        item.substitui = m_emEdicao;
    MovementHeader header;
    // Only the number and the type are needed to check and store a line.
    header.id = movimento();
    header.tipo = tipo();
    OrderEntry entry(m_dados.Conexao);
    QList<EntryCheck> checks;
    QList<EntryCheck> respondidas;
    if (!trata([&] { checks = entry.verificaItem(header, item); }) || !atende(checks, true, respondidas))
        return;
    EntrySave save;
    for (;;) {
        const AuditOrigin origem(m_dados.Conexao, kOrigemAuditada);
        if (!trata([&] { save = entry.gravaItem(header.id, item, respondidas); }))
            return;
        if (save.gravado())
            break;
        if (!atende(save.perguntas, true, respondidas))
            return;
    }
    // After storing, the fields clear and the table is re-read, ready for the next line from its
    // reference.
    limpaItem();
    CarregaItens();
    m_txtCodBarra->setFocus();
}

// Copies a stored line into the fields for editing, finding it by the product kept in the row's
// cells. If several lines have that product, the last one read is used.
void TfrmPedidos::lvItemsDblClick(int row)
{
    QTableWidgetItem *cell = m_lvItems->item(row, 0);
    if (!cell)
        return;
    const int produto = cell->data(Qt::UserRole).toInt();
    std::optional<MovementLine> line;
    trata([&] {
        for (const MovementLine &l : m_service.itens(movimento())) {
            if (l.produtoId == produto)
                line = l;
        }
    });
    if (!line)
        return;
    // The line stays stored until it is written back: only the fields take it.
    limpaItem();
    m_emEdicao = produto;
    m_lcbProduto->setKey(produto);
    m_txtQtde->setText(DisplayFormat::formatNumber(line->quantidade, kQuantidade));
    setPreco(line->preco.toDouble());
    // Marks the price as already suggested for this product, so leaving the field does not replace
    // the stored price with the last entry price.
    m_precoPara = m_lcbProduto->key();
    m_lcbSetor->setKey(line->setorId);
    m_lvItems->selectRow(row);
    m_txtCodBarra->setFocus();
}

// A current row of -1 has no cell, so nothing is deleted.
void TfrmPedidos::lvItemsDelete()
{
    QTableWidgetItem *cell = m_lvItems->item(m_lvItems->currentRow(), 0);
    if (!cell)
        return;
    const int produto = cell->data(Qt::UserRole).toInt();
    if (!DialogService::instance().question(QStringLiteral("Exclusão de Item"),
                                            QStringLiteral("Deseja excluir este item?"), false))
        return;
    const AuditOrigin origem(m_dados.Conexao, kOrigemAuditada);
    if (!trata([&] { m_service.excluiItem(movimento(), produto, false); }))
        return;
    // A deleted line that was being edited is no longer kept in the fields.
    if (m_emEdicao == produto)
        limpaItem();
    CarregaItens();
}

// Clears the line fields and forgets the line being edited and the product whose price was
// suggested, so the next product chosen starts fresh.
void TfrmPedidos::limpaItem()
{
    m_emEdicao.reset();
    m_txtCodBarra->clear();
    m_lcbProduto->clearChoice();
    m_txtQtde->clear();
    m_txtUnd->clear();
    m_txtPreco->clear();
    m_lcbSetor->clearChoice();
    m_precoPara = QVariant();
    m_lvItems->clearSelection();
}

// Opens the search window for the host and returns the key chosen, or an invalid QVariant when the
// search is left without a choice.
QVariant TfrmPedidos::escolheEm(const QString &windowClass, const std::function<ChoiceDialog *()> &create)
{
    const std::optional<SearchChoice> chosen = m_host.escolhe(windowClass, create);
    return chosen ? QVariant(chosen->key) : QVariant();
}

void TfrmPedidos::pesquisaPessoa()
{
    // Entries look for suppliers; any other type looks for clients.
    const bool fornecedor = tipo() == QLatin1String("E");
    QVariant chosen;
    trata([&] {
        chosen = escolheEm(QStringLiteral("TfrmPesqPessoas"), [this, fornecedor] {
            auto *search = new TfrmPesqPessoas(m_host);
            // Suppliers for entries, clients otherwise; the operator cannot widen the search.
            search->marcaTipo(!fornecedor, fornecedor);
            search->travaTipo();
            search->pesquisa();
            return search;
        });
    });
    if (chosen.isValid())
        m_lcbCliente->setKey(chosen);
}

void TfrmPedidos::pesquisaEmpresa()
{
    QVariant chosen;
    trata([&] { chosen = escolheEm(QStringLiteral("TfrmPesqEmp"), [this] { return new TfrmPesqEmp(m_host); }); });
    if (chosen.isValid())
        m_lcbEmpresa->setKey(chosen);
}

void TfrmPedidos::pesquisaProduto()
{
    QVariant chosen;
    trata([&] { chosen = escolheEm(QStringLiteral("TfrmPesqProd"), [this] { return new TfrmPesqProd(m_host); }); });
    // Setting the key fires `keyChanged`, which fills the reference, the unit and, for returns,
    // exits and quotes, the sale price.
    if (chosen.isValid())
        m_lcbProduto->setKey(chosen);
}

// The host's user name, which MovementRules::MontaUsuario turns into the header's user.
QString TfrmPedidos::nomeUsuario() const
{
    return m_host.nomeUsuario();
}

} // namespace armavelo
