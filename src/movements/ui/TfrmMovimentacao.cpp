/*
 * Edits one product line of a stock movement at a time, as a RecordWindow browsing a
 * MovementLineBrowser. mostra fills the fields from the current row and applies the command rules.
 * The fields are enabled only while m_incluir or m_alterar is set, and m_anterior keeps a copy of
 * the row being edited. The chosen type option drives the party list, the labels and the price
 * suggestion. gravar builds a SingleMovementEntry from the fields, runs its checks, asks the
 * questions they raise, and saves, repeating the questions when the save reports new ones.
 */
#include "TfrmMovimentacao.h"

#include "MovementCompany.h"
#include "MovementPrinting.h"
#include "MovementQuestions.h"
#include "TfrmPesqMovimentacao.h"
#include "app/AuditOrigin.h"
#include "app/DialogService.h"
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
#include "movements/MovementService.h"
#include "movements/OrderItems.h"
#include "registers/FieldFormat.h"
#include "registers/ui/TfrmPesqEmp.h"
#include "registers/ui/TfrmPesqPessoas.h"
#include "registers/ui/TfrmPesqProd.h"

#include <QAbstractItemView>
#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QTimeEdit>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace armavelo {

namespace {

// The audit trail's name for this window: both movement windows share a caption, so the menu's.
const QString kOrigemAuditada = QStringLiteral("Movimentação (1 Produto) (janela)");

// Caption of every refusal and confirmation raised by the save checks.
const QString kAtencao = QStringLiteral("Atenção");
// The type options in their order, with the code each one stores.
const char *const kTipos[] = {"E", "D", "S"};

// Numeric field for quantity and price: right-aligned, with an optional minus, up to 12 integer
// digits and up to 6 decimals. For example, "-12,5" and "3.25" are accepted, while "1.234,5" is
// refused.
QLineEdit *numberEdit(const char *name, QWidget *parent)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setAlignment(Qt::AlignRight);
    // One decimal separator, either the comma or the point; no grouping.
    edit->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("-?\\d{0,12}([,.]\\d{0,6})?")), edit));
    return edit;
}

} // namespace

// Whether to show the company chooser is decided before buildFields, because that flag decides
// whether the company combo exists and how tall the window is.
TfrmMovimentacao::TfrmMovimentacao(WindowHost &host, QWidget *parent)
    : RecordWindow(parent), m_host(host), m_movimentacao(std::make_unique<MovementLineBrowser>(host.session().Conexao))
{
    setObjectName(QStringLiteral("frmMovimentacao"));
    setWindowTitle(QStringLiteral("Movimentação de Produtos"));
    trata([this] {
        m_escolheEmpresa = MovementLookup(dados().Conexao).mostraEmpresa();
        listas().abre(listas().qryEmpresa);
        listas().abre(listas().qrConfig);
    });
    // The number of price decimals comes from the shared decimal mask and is used by mostraPreco
    // for every price shown.
    m_casasPreco = FieldFormat::decimalsOf(listas().MascaraDecimais());
    // One row taller with the company.
    setAltura(m_escolheEmpresa ? 260 : 224);

    auto *body = new QVBoxLayout(this);
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(0);
    body->addWidget(buildToolbar());
    body->addWidget(buildFields());
    auto *stamp = new QHBoxLayout;
    stamp->setContentsMargins(8, 2, 8, 2);
    stamp->addWidget(new QLabel(QStringLiteral("Criado por / Última Alteração"), this));
    m_usuario = new QLabel(this);
    m_usuario->setObjectName(QStringLiteral("DBText1"));
    stamp->addWidget(m_usuario, 1);
    body->addLayout(stamp);
    body->addStretch();
    setupKeys();

    // After the browser is loaded, it moves to the last line, so the window opens on the most
    // recent movement.
    recarrega();
    m_movimentacao->last();
    mostra();
}

TfrmMovimentacao::~TfrmMovimentacao() = default;

Session &TfrmMovimentacao::dados() const
{
    return m_host.session();
}

SharedLists &TfrmMovimentacao::listas() const
{
    return m_host.lists();
}

// Builds the shared command toolbar and adds a preview action to the print button's drop-down,
// plus a history button for the movement shown.
QWidget *TfrmMovimentacao::buildToolbar()
{
    QToolBar *toolbar = barraDeComandos(CommandTables::movimentacao());
    // The preview sits in the print button's drop-down.
    auto *button = toolbar->findChild<QToolButton *>(QStringLiteral("btnImprimir"));
    auto *menu = new QMenu(button);
    QAction *preview = menu->addAction(QStringLiteral("Visualizar"));
    preview->setObjectName(QStringLiteral("Visualizar1"));
    connect(preview, &QAction::triggered, this, [this] { imprime(true); });
    button->setMenu(menu);
    button->setPopupMode(QToolButton::MenuButtonPopup);
    addCommand(WindowCommand::Visualizar, preview);
    AuditHistoryWindow::addButton(toolbar, [this] {
        // The movement of the line shown.
        const MovementLineBrowser::Row *row = m_movimentacao->current();
        if (!row) {
            DialogService::instance().information(QStringLiteral("Histórico"),
                                                  QStringLiteral("Escolha uma movimentação gravada."));
            return;
        }
        // The history is asked for by the movement header's id, so it covers the whole movement,
        // not only the product line shown.
        AuditHistoryWindow::mostra(this, dados().Conexao, AuditHistory::Subject::Movimento, row->header.id);
    });
    return toolbar;
}

void TfrmMovimentacao::primeiro()
{
    m_movimentacao->first();
    mostra();
}

void TfrmMovimentacao::anterior()
{
    m_movimentacao->prior();
    mostra();
}

void TfrmMovimentacao::proximo()
{
    m_movimentacao->next();
    mostra();
}

void TfrmMovimentacao::ultimo()
{
    m_movimentacao->last();
    mostra();
}

// The list is opened before the combo is built on it. Every lookup gets the same popup height and
// minimum width.
LookupCombo *TfrmMovimentacao::lookup(QWidget *parent, const char *name, QSqlQueryModel *list, const QString &keyField,
                                      const QString &displayField)
{
    trata([&] { listas().abre(list); });
    auto *combo = new LookupCombo(list, keyField, displayField, parent);
    combo->setObjectName(QString::fromLatin1(name));
    combo->setMaxVisibleItems(16);
    combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    combo->setMinimumContentsLength(12);
    return combo;
}

QWidget *TfrmMovimentacao::buildFields()
{
    m_painel = new QWidget(this);
    m_painel->setObjectName(QStringLiteral("pnlCampos"));
    auto *grid = new QGridLayout(m_painel);
    grid->setContentsMargins(4, 0, 4, 0);
    grid->setVerticalSpacing(2);
    const auto label = [this](const QString &text, QWidget *parent = nullptr) {
        auto *l = new QLabel(text, parent ? parent : m_painel);
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        return l;
    };
    SharedLists &d = listas();

    m_data = new DateField(m_painel);
    m_data->setObjectName(QStringLiteral("txtData"));
    m_data->setCalendarPopup(true);
    m_hora = new QTimeEdit(m_painel);
    m_hora->setObjectName(QStringLiteral("txtHora"));
    m_hora->setDisplayFormat(QStringLiteral("HH:mm"));
    m_rgTipo = new QGroupBox(QStringLiteral("Tipo de Movimentação"), m_painel);
    m_rgTipo->setObjectName(QStringLiteral("rgTipo"));
    m_tipos = new QButtonGroup(this);
    auto *tipos = new QHBoxLayout(m_rgTipo);
    tipos->setContentsMargins(6, 0, 6, 0);
    const std::pair<const char *, const char *> options[] = {
        {"rbEntrada", "&Entrada"}, {"rbDevolucao", "&Devolução Saída"}, {"rbSaida", "&Saída"}};
    // The button ids 0..2 index kTipos, so option id 0 stores "E", id 1 stores "D" and id 2 stores
    // "S". tipo() and setTipo rely on this order.
    for (int id = 0; id < 3; ++id) {
        auto *option = new QRadioButton(QString::fromUtf8(options[id].second), m_rgTipo);
        option->setObjectName(QString::fromLatin1(options[id].first));
        // Entering any option can default the type to entry; see tipoRecebeFoco.
        aoEntrar(option, [this] { tipoRecebeFoco(); });
        m_tipos->addButton(option, id);
        tipos->addWidget(option);
    }
    // Only the option being checked reacts. The unchecked one also emits idToggled, with checked
    // false.
    connect(m_tipos, &QButtonGroup::idToggled, this, [this](int id, bool checked) {
        if (checked)
            tipoMudou(QString::fromLatin1(kTipos[id]));
    });
    grid->addWidget(label(QStringLiteral("Data")), 0, 0);
    grid->addWidget(m_data, 0, 1);
    grid->addWidget(label(QStringLiteral("Hora")), 0, 2);
    grid->addWidget(m_hora, 0, 3);
    grid->addWidget(m_rgTipo, 0, 4, 1, 4);

    m_lblDocumento = label(QStringLiteral("Nota Fiscal / Requisição"));
    m_lblDocumento->setObjectName(QStringLiteral("Label13"));
    m_documento = new QLineEdit(m_painel);
    m_documento->setObjectName(QStringLiteral("txtDocumento"));
    m_documento->setMaxLength(20);
    grid->addWidget(m_lblDocumento, 1, 0);
    grid->addWidget(m_documento, 1, 1, 1, 3);

    // The company is chosen only when there is more than one.
    m_pnlEmpresa = new QWidget(m_painel);
    m_pnlEmpresa->setObjectName(QStringLiteral("pnlEmpresa"));
    auto *empresa = new QHBoxLayout(m_pnlEmpresa);
    empresa->setContentsMargins(0, 0, 0, 0);
    // Without the chooser, m_empresa stays null and the panel is hidden. Every later use of
    // m_empresa checks for null.
    if (m_escolheEmpresa) {
        m_empresa = lookup(m_pnlEmpresa, "lcbEmpresa", d.qrPesqEmpresa, QStringLiteral("Empresa_ID"),
                           QStringLiteral("RazaoSocial"));
        empresa->addWidget(label(QStringLiteral("Empresa ( F2 - Pesquisa )"), m_pnlEmpresa));
        empresa->addWidget(m_empresa, 1);
    }
    m_pnlEmpresa->setVisible(m_escolheEmpresa);
    grid->addWidget(m_pnlEmpresa, 2, 0, 1, 8);

    m_codBarra = new QLineEdit(m_painel);
    m_codBarra->setObjectName(QStringLiteral("txtCodBarra"));
    m_produto =
        lookup(m_painel, "lcbProduto", d.qrPesqProdutos, QStringLiteral("Produto_ID"), QStringLiteral("Descricao"));
    grid->addWidget(label(QStringLiteral("Referência")), 3, 0);
    grid->addWidget(m_codBarra, 3, 1);
    grid->addWidget(label(QStringLiteral("Descrição ( F2 - Pesquisa )")), 3, 2);
    grid->addWidget(m_produto, 3, 3, 1, 5);

    m_qtde = numberEdit("txtQtde", m_painel);
    m_und = new QLineEdit(m_painel);
    m_und->setObjectName(QStringLiteral("txtUnd"));
    // The unit comes from the product and cannot be typed. It still takes focus on click and is in
    // the tab chain after the quantity.
    m_und->setReadOnly(true);
    m_und->setFocusPolicy(Qt::ClickFocus);
    m_preco = numberEdit("txtPreco", m_painel);
    m_setor = lookup(m_painel, "lcbSetor", d.qrPesqSetores, QStringLiteral("Setor_ID"), QStringLiteral("Nome"));
    grid->addWidget(label(QStringLiteral("Quant.")), 4, 0);
    grid->addWidget(m_qtde, 4, 1);
    grid->addWidget(label(QStringLiteral("Und.")), 4, 2);
    grid->addWidget(m_und, 4, 3);
    grid->addWidget(label(QStringLiteral("Preço Unit.")), 4, 4);
    grid->addWidget(m_preco, 4, 5);
    grid->addWidget(label(QStringLiteral("Setor")), 4, 6);
    grid->addWidget(m_setor, 4, 7);

    m_lblParticipante = label(QStringLiteral("Cli./Forn."));
    m_lblParticipante->setObjectName(QStringLiteral("Label2"));
    m_partic = new QLineEdit(m_painel);
    m_partic->setObjectName(QStringLiteral("txtPartic"));
    m_partic->setAlignment(Qt::AlignRight);
    m_partic->setReadOnly(true);
    // Both party lists are at hand: the type says which one the lookup shows.
    trata([&] { d.abre(d.qrPesqFornecedores); });
    m_participante =
        lookup(m_painel, "lcbPartic", d.qrPesqClientes, QStringLiteral("Pessoa_ID"), QStringLiteral("Nome"));
    grid->addWidget(m_lblParticipante, 5, 0);
    grid->addWidget(m_partic, 5, 1);
    grid->addWidget(label(QStringLiteral("Descrição ( F2 - Pesquisa )")), 5, 2);
    grid->addWidget(m_participante, 5, 3, 1, 5);
    // The descriptions take the width that is left.
    grid->setColumnStretch(7, 1);

    connect(m_codBarra, &QLineEdit::textEdited, this, &TfrmMovimentacao::referenciaDigitada);
    connect(m_produto, &LookupCombo::keyChanged, this, &TfrmMovimentacao::produtoEscolhido);
    connect(m_participante, &LookupCombo::keyChanged, this, &TfrmMovimentacao::participanteEscolhido);
    // Leaving the product or the reference suggests a price, as long as a product is chosen.
    aoSair(m_produto, [this] { saiDoProduto(); });
    aoSair(m_codBarra, [this] { saiDaReferencia(); });
    for (QComboBox *combo : {static_cast<QComboBox *>(m_produto), static_cast<QComboBox *>(m_participante),
                             static_cast<QComboBox *>(m_empresa)}) {
        if (combo)
            abreAoEntrar(combo);
    }
    return m_painel;
}

// Two orders are built. ordem drives Enter and Up and holds the type group as one field. chain
// drives Tab, with each option and the unit field in their places.
void TfrmMovimentacao::setupKeys()
{
    // The fields in their order; the type group stands for the option that takes the focus.
    QList<QWidget *> ordem{m_data, m_hora, m_rgTipo, m_documento};
    if (m_empresa)
        ordem << m_empresa;
    ordem << m_codBarra << m_produto << m_qtde << m_preco << m_setor << m_partic << m_participante;

    QList<QWidget *> chain{m_data, m_hora};
    for (QAbstractButton *option : m_tipos->buttons())
        chain << option;
    // Starts at index 3 because data, hora and the group's options are already in chain. m_und
    // follows the quantity only in the tab order.
    for (int i = 3; i < ordem.size(); ++i) {
        chain << ordem.at(i);
        if (ordem.at(i) == m_qtde)
            chain << m_und;
    }
    for (int i = 1; i < chain.size(); ++i)
        setTabOrder(chain.at(i - 1), chain.at(i));

    for (int i = 0; i < ordem.size(); ++i) {
        QWidget *field = ordem.at(i);
        QWidget *next = i + 1 < ordem.size() ? ordem.at(i + 1) : nullptr;
        QWidget *previous = i > 0 ? ordem.at(i - 1) : nullptr;
        QList<QWidget *> targets{field};
        // The keys of the type group go on each option, because the options and not the group box
        // take the focus.
        if (field == m_rgTipo) {
            targets.clear();
            for (QAbstractButton *option : m_tipos->buttons())
                targets << option;
        }
        for (QWidget *target : targets) {
            if (field == m_codBarra) {
                // A barcode reader types the reference and Enter: on to the quantity.
                KeyHandler::on(target, Qt::Key_Return, [this] {
                    // An empty reference sends Enter to the description lookup so the product can
                    // be picked by name.
                    vaiPara(m_codBarra->text().isEmpty() ? static_cast<QWidget *>(m_produto) : m_qtde);
                });
            } else if (field == m_participante) {
                // Enter on the last field saves the movement instead of moving on.
                KeyHandler::on(target, Qt::Key_Return, [this] { gravar(); });
            } else {
                KeyHandler::on(target, Qt::Key_Return, [this, next] { vaiPara(next); });
            }
            // The date and time edits step their values with the arrows, the options move among
            // themselves.
            if (previous && field != m_data && field != m_hora && field != m_rgTipo)
                KeyHandler::on(target, Qt::Key_Up, [this, previous] { vaiPara(previous); });
        }
    }
    // The unit field is not in ordem, so its Enter and Up are bound by hand: forward to the price,
    // back to the quantity.
    KeyHandler::on(m_und, Qt::Key_Return, [this] { vaiPara(m_preco); });
    KeyHandler::on(m_und, Qt::Key_Up, [this] { vaiPara(m_qtde); });

    // F2 is bound on the popup view as well, so the search opens even while the lookup's list is
    // showing.
    for (QWidget *w : {static_cast<QWidget *>(m_codBarra), static_cast<QWidget *>(m_produto),
                       static_cast<QWidget *>(m_produto->view())})
        KeyHandler::on(w, Qt::Key_F2, [this] { pesquisaProduto(); });
    if (m_empresa) {
        for (QWidget *w : {static_cast<QWidget *>(m_empresa), static_cast<QWidget *>(m_empresa->view())})
            KeyHandler::on(w, Qt::Key_F2, [this] { pesquisaEmpresa(); });
    }
    for (QWidget *w : {static_cast<QWidget *>(m_participante), static_cast<QWidget *>(m_participante->view())})
        KeyHandler::on(w, Qt::Key_F2, [this] { pesquisaParticipante(); });
    // Delete empties the party, which can be left blank.
    KeyHandler::on(m_participante, Qt::Key_Delete, [this] { m_participante->clearChoice(); });
}

// Moves the focus to a field of ordem. The type group is replaced by its checked option, or by the
// first option (entry) when none is checked. A null target, past the last field, does nothing.
void TfrmMovimentacao::vaiPara(QWidget *field)
{
    if (!field)
        return;
    if (field == m_rgTipo) {
        QAbstractButton *option = m_tipos->checkedButton();
        field = option ? option : m_tipos->button(0);
    }
    field->setFocus(Qt::TabFocusReason);
}

void TfrmMovimentacao::recarrega()
{
    trata([this] { m_movimentacao->reload(); });
}

void TfrmMovimentacao::mostra()
{
    preencheCampos();
    aplicaRegra();
}

// Insert, Edit or Browse follows the two editing flags, with inclusion taking precedence; the
// browser's count and ends complete the situation for the command rules.
CommandSituation TfrmMovimentacao::situacao() const
{
    const DatasetState state =
        m_incluir ? DatasetState::Insert : (m_alterar ? DatasetState::Edit : DatasetState::Browse);
    return {state, m_movimentacao->count(), m_movimentacao->atFirst(), m_movimentacao->atLast()};
}

bool TfrmMovimentacao::habilitado(WindowCommand command, const CommandSituation &situation) const
{
    // The movement search opens only while browsing, since localiza refuses to move while editing.
    if (command == WindowCommand::Procurar)
        return situation.state == DatasetState::Browse;
    return RecordWindow::habilitado(command, situation);
}

void TfrmMovimentacao::habilitaCampos(bool editando)
{
    m_painel->setEnabled(editando);
}

// Shows the given line of the given movement. It returns false without moving while editing or
// when the browser cannot locate that pair.
bool TfrmMovimentacao::localiza(int movimento, int produto)
{
    if (editando() || !m_movimentacao->locate(movimento, produto))
        return false;
    mostra();
    return true;
}

QString TfrmMovimentacao::tipo() const
{
    // checkedId is -1 when no option is checked, which gives an empty type.
    const int id = m_tipos->checkedId();
    return id < 0 ? QString() : QString::fromLatin1(kTipos[id]);
}

// Checks the option whose code matches. Any other value, the empty string included, unchecks all
// three.
void TfrmMovimentacao::setTipo(const QString &tipo)
{
    for (int id = 0; id < 3; ++id) {
        if (tipo == QLatin1String(kTipos[id])) {
            m_tipos->button(id)->setChecked(true);
            return;
        }
    }
    // No option chosen: an exclusive group only lets go of its choice while it is not exclusive.
    m_tipos->setExclusive(false);
    for (QAbstractButton *option : m_tipos->buttons())
        option->setChecked(false);
    m_tipos->setExclusive(true);
}

// An entry ("E") asks for a supplier and an invoice. A return ("D") and an exit ("S") ask for a
// client and a requisition.
void TfrmMovimentacao::tipoMudou(const QString &tipo)
{
    SharedLists &d = listas();
    const bool entrada = tipo == QLatin1String("E");
    m_lblParticipante->setText(entrada ? QStringLiteral("Fornecedor") : QStringLiteral("Cliente"));
    m_lblDocumento->setText(entrada ? QStringLiteral("Nota Fiscal") : QStringLiteral("Requisição"));
    m_participante->setList(entrada ? d.qrPesqFornecedores : d.qrPesqClientes);
    // The party chosen belongs to the former type.
    if (editando())
        m_participante->clearChoice();
}

void TfrmMovimentacao::tipoRecebeFoco()
{
    // A new movement starts as an entry when its type group is entered; a type already chosen
    // stays, so that passing through the group does not turn an exit into an entry.
    if (editando() && tipo().isEmpty())
        setTipo(QStringLiteral("E"));
}

// Fields are cleared first so nothing of the previous row remains. Without a current row, date and
// time are blanked.
void TfrmMovimentacao::preencheCampos()
{
    const MovementLineBrowser::Row *row = m_movimentacao->current();
    limpaCampos();
    if (!row) {
        m_data->setValue(QDate());
        m_hora->setTime(QTime(0, 0));
        m_usuario->clear();
        return;
    }
    const MovementHeader &h = row->header;
    const MovementLine &l = row->line;
    m_data->setValue(h.data);
    m_hora->setTime(h.hora.isValid() ? h.hora : QTime(0, 0));
    // The type is set before the party key, so the key is looked up in the list of that type.
    setTipo(h.tipo);
    m_documento->setText(h.documento);
    if (m_empresa)
        m_empresa->setKey(h.empresaId);
    m_produto->setKey(l.produtoId);
    // Reference and unit come from the product lookup's row for the stored product id, not from
    // the movement line.
    m_codBarra->setText(m_produto->value(QStringLiteral("Referencia")).toString());
    m_qtde->setText(FieldFormat::fixed(l.quantidade, 2));
    m_und->setText(m_produto->value(QStringLiteral("Unidade")).toString());
    mostraPreco(l.preco);
    m_setor->setKey(l.setorId);
    m_participante->setKey(h.pessoaId);
    if (!h.pessoaId.isNull() && !m_participante->hasChoice()) {
        // A party outside the type's list (a client on an entry, as the multi-product window and
        // the command-line tool allow) is shown, and kept by an edit, from the list of everyone.
        trata([this] { listas().abre(listas().qrPesqPessoas); });
        m_participante->setList(listas().qrPesqPessoas);
        m_participante->setKey(h.pessoaId);
    }
    m_usuario->setText(h.usuario);
}

// Clears every editable field. Date and time are left for the caller (preencheCampos or novo) to
// set.
void TfrmMovimentacao::limpaCampos()
{
    setTipo(QString());
    m_documento->clear();
    if (m_empresa)
        m_empresa->clearChoice();
    m_produto->clearChoice();
    m_codBarra->clear();
    m_qtde->clear();
    m_und->clear();
    m_preco->clear();
    m_setor->clearChoice();
    m_participante->clearChoice();
    m_partic->clear();
}

void TfrmMovimentacao::mostraPreco(const QVariant &preco)
{
    m_preco->setText(FieldFormat::fixed(preco, m_casasPreco));
}

// Parses a number field; anything that does not parse to a double counts as 0.
double TfrmMovimentacao::numero(const QLineEdit *edit) const
{
    const QVariant value = FieldFormat::parseNumber(edit->text(), false);
    return value.typeId() == QMetaType::Double ? value.toDouble() : 0.0;
}

// The company stored with the movement comes from MovementCompany, given the chooser flag, the
// chosen key and the company list.
QVariant TfrmMovimentacao::empresa() const
{
    return MovementCompany::empresaMovimento(m_escolheEmpresa, m_empresa ? m_empresa->key() : QVariant(),
                                             listas().qryEmpresa);
}

QString TfrmMovimentacao::nomeUsuario() const
{
    return m_host.nomeUsuario();
}

// Keeps the reference field in step with the product lookup. setText does not emit textEdited, so
// this does not re-enter referenciaDigitada.
void TfrmMovimentacao::produtoEscolhido()
{
    const QString referencia = m_produto->value(QStringLiteral("Referencia")).toString();
    if (m_codBarra->text() != referencia)
        m_codBarra->setText(referencia);
    // Only an exit ("S") gets the sale price, and only while editing with a product other than the
    // one stored.
    if (editando() && m_produto->hasChoice() && !produtoGravado() && tipo() == QLatin1String("S"))
        mostraPreco(m_produto->value(QStringLiteral("PrecoVenda")));
}

bool TfrmMovimentacao::produtoGravado() const
{
    // An edit keeps the stored price: a price is suggested only for another product (or one
    // the user types).
    return m_alterar && m_anterior && m_produto->key().toInt() == m_anterior->line.produtoId;
}

// For an entry or a return, suggests the last entry price of the product for this movement's
// company. Exits and the stored product keep their price.
void TfrmMovimentacao::saiDoProduto()
{
    const QString t = tipo();
    if (!m_produto->hasChoice() || produtoGravado() || (t != QLatin1String("E") && t != QLatin1String("D")))
        return;
    const Money preco = MovementLookup(dados().Conexao).UltimoPrecoEntrada(m_produto->key().toInt(), empresa());
    mostraPreco(preco.toDouble());
}

// Leaving the reference field runs the same sync and suggestion as choosing the product, once the
// reference has found a product.
void TfrmMovimentacao::saiDaReferencia()
{
    if (m_codBarra->text().isEmpty() || !m_produto->hasChoice())
        return;
    produtoEscolhido();
    saiDoProduto();
}

// Typed text, not text set by code, picks the product. Emptying the field also empties the
// product.
void TfrmMovimentacao::referenciaDigitada(const QString &text)
{
    if (!editando())
        return;
    if (text.isEmpty()) {
        m_produto->clearChoice();
        return;
    }
    // The exact reference, letter case included; while nothing matches the product stays.
    const QSqlQueryModel *produtos = listas().qrPesqProdutos;
    // Linear scan of the loaded product list. The first row whose reference is exactly equal wins.
    for (int row = 0; row < produtos->rowCount(); ++row) {
        const QSqlRecord r = produtos->record(row);
        if (r.value(QStringLiteral("Referencia")).toString() == text) {
            m_produto->setKey(r.value(QStringLiteral("Produto_ID")));
            return;
        }
    }
}

// The chosen party's id is shown as a number beside the lookup; no choice shows nothing.
void TfrmMovimentacao::participanteEscolhido()
{
    const QVariant key = m_participante->key();
    m_partic->setText(key.isNull() ? QString() : QString::number(key.toLongLong()));
}

// The chosen product's key is written into the lookup, which emits keyChanged and so fills the
// reference through produtoEscolhido.
void TfrmMovimentacao::pesquisaProduto()
{
    if (!editando())
        return;
    m_produto->hidePopup();
    const std::optional<SearchChoice> chosen =
        m_host.escolhe(QStringLiteral("TfrmPesqProd"), [this] { return new TfrmPesqProd(m_host); });
    if (chosen)
        m_produto->setKey(chosen->key);
}

void TfrmMovimentacao::pesquisaEmpresa()
{
    if (!editando() || !m_empresa)
        return;
    m_empresa->hidePopup();
    const std::optional<SearchChoice> chosen =
        m_host.escolhe(QStringLiteral("TfrmPesqEmp"), [this] { return new TfrmPesqEmp(m_host); });
    if (chosen)
        m_empresa->setKey(chosen->key);
}

void TfrmMovimentacao::pesquisaParticipante()
{
    if (!editando())
        return;
    m_participante->hidePopup();
    const QString t = tipo();
    const std::optional<SearchChoice> chosen = m_host.escolhe(QStringLiteral("TfrmPesqPessoas"), [this, t] {
        auto *search = new TfrmPesqPessoas(m_host);
        // The type of the movement says whom to look for; a return may look for either.
        search->travaTipo();
        // travaTipo always runs. The two type flags are set from the movement type only for "E" or
        // "S", so a return leaves them unchanged.
        if (t == QLatin1String("E") || t == QLatin1String("S"))
            search->marcaTipo(t == QLatin1String("S"), t == QLatin1String("E"));
        search->pesquisa();
        return search;
    });
    if (chosen)
        m_participante->setKey(chosen->key);
}

// Starts a new movement dated now. m_anterior is cleared so the save treats it as new (id 0) and
// no stored value is kept.
void TfrmMovimentacao::novo()
{
    if (editando())
        return;
    m_incluir = true;
    m_anterior.reset();
    aplicaRegra();
    limpaCampos();
    m_data->setDate(QDate::currentDate());
    m_hora->setTime(QTime::currentTime());
    m_data->setFocus();
}

void TfrmMovimentacao::alterar()
{
    const MovementLineBrowser::Row *row = m_movimentacao->current();
    if (editando() || !row)
        return;
    m_alterar = true;
    // The row is copied so the stored header and line survive reloads. produtoGravado, campos and
    // gravar compare against this copy.
    m_anterior = *row;
    aplicaRegra();
    m_data->setFocus();
}

// Drops the edit and shows the current stored row again.
void TfrmMovimentacao::cancelar()
{
    if (!editando())
        return;
    m_incluir = false;
    m_alterar = false;
    m_anterior.reset();
    mostra();
}

// Gathers the fields into the entry that verifica checks and grava saves. The stored date and the
// stock without this line come from m_anterior and the database.
SingleMovementEntry TfrmMovimentacao::campos() const
{
    SingleMovementEntry e;
    e.tipo = tipo();
    e.data = m_data->value();
    // A stored date the field cannot show is kept while the field is left as it came.
    if (m_anterior && e.data == DateField::shown(m_anterior->header.data))
        e.data = m_anterior->header.data;
    // The date stored before the edit, or an invalid date for a new movement.
    e.dataGravada = m_anterior ? m_anterior->header.data : QDate();
    e.hora = m_hora->time();
    e.documento = m_documento->text();
    e.escolheEmpresa = m_escolheEmpresa;
    e.empresaId = empresa();
    e.produtoId = m_produto->key();
    e.quantidade = numero(m_qtde);
    // The raw text is kept alongside the parsed number, so the checks can see what was typed.
    e.quantidadeDigitada = m_qtde->text();
    // The stock as stored now (every saved movement recomputes it), without what the edited
    // movement's own line of the product already adds or takes.
    const int produto = e.produtoId.toInt();
    // With no product chosen, the stock is 0. A new movement passes 0 as the header id.
    e.estoque =
        produto > 0 ? OrderItems(dados().Conexao).saldoSemALinha(m_anterior ? m_anterior->header.id : 0, produto) : 0.0;
    e.preco = numero(m_preco);
    e.setorId = m_setor->key();
    e.pessoaId = m_participante->key();
    return e;
}

bool TfrmMovimentacao::gravar()
{
    if (!editando())
        return false;
    SingleMovementEntry entry = campos();
    QList<SingleMovementEntry::Check> checks;
    // A check that throws stops the save before any question is asked.
    if (!trata([&] { checks = entry.verifica(dados().Conexao); }))
        return false;
    QList<SingleMovementEntry::Check> respondidas;
    if (!pergunta(checks, respondidas))
        return false;

    // An edit keeps the movement's company when none is at hand.
    if (m_anterior && entry.empresaId.isNull())
        entry.empresaId = m_anterior->header.empresaId;
    const MovementHeader header =
        entry.cabecalho(m_anterior ? m_anterior->header.id : 0, MovementRules::MontaUsuario(nomeUsuario()));
    // The product the edited line had, so the save can tell whether the line changed product.
    const std::optional<int> produtoAnterior =
        m_anterior ? std::optional<int>(m_anterior->line.produtoId) : std::nullopt;
    // The save checks the stock and the requisitions again under its locks; what changed since
    // the questions above (another workstation saved meanwhile) is asked before it goes on.
    EntrySave save;
    // Each attempt is saved under its own AuditOrigin. The attempts end when the save reports
    // success, when a question is declined, or when grava fails.
    for (;;) {
        const AuditOrigin origem(dados().Conexao, kOrigemAuditada);
        if (!trata([&] { save = entry.grava(dados().Conexao, header, produtoAnterior, respondidas); }))
            return false;
        // A save that is not done hands back new questions. Their answers are added to
        // respondidas, and the next attempt is made with all of them.
        if (save.gravado())
            break;
        if (!pergunta(save.perguntas, respondidas))
            return false;
    }
    const int movimento = save.movimento;
    m_incluir = false;
    m_alterar = false;
    m_anterior.reset();
    recarrega();
    // The line just saved stays shown, also when it is not the movement's first.
    if (!m_movimentacao->locate(movimento, entry.item().produtoId))
        m_movimentacao->locate(movimento);
    mostra();
    return true;
}

// Asks each check in order and stops at the first refusal or declined question. The checks that
// were answered are appended to respondidas for the save.
bool TfrmMovimentacao::pergunta(const QList<SingleMovementEntry::Check> &checks,
                                QList<SingleMovementEntry::Check> &respondidas)
{
    DialogService &dialogs = DialogService::instance();
    for (const SingleMovementEntry::Check &check : checks) {
        switch (check.kind) {
        case SingleMovementEntry::Check::Kind::Refuse:
            dialogs.information(kAtencao, check.text);
            // The focus moves to the field the refusal names, when it is one of price, date or
            // quantity.
            if (check.campo == SingleMovementEntry::Campo::Preco)
                m_preco->setFocus();
            else if (check.campo == SingleMovementEntry::Campo::Data)
                m_data->setFocus();
            else if (check.campo == SingleMovementEntry::Campo::Quantidade)
                m_qtde->setFocus();
            return false;
        case SingleMovementEntry::Check::Kind::Confirm:
            if (!dialogs.question(kAtencao, check.text, true, MessageIcon::Warning))
                return false;
            break;
        case SingleMovementEntry::Check::Kind::Shortage:
            // Declining a shortage sets the quantity to 0.00 and focuses it, so the user types the
            // amount again.
            if (!MovementQuestions::ConfereSaldo(check)) {
                m_qtde->setText(FieldFormat::fixed(0.0, 2));
                m_qtde->setFocus();
                return false;
            }
            break;
        }
        respondidas << check;
    }
    return true;
}

// Deletes only the shown product line, after a confirmation that defaults to no, then shows the
// last line.
void TfrmMovimentacao::excluir()
{
    const MovementLineBrowser::Row *row = m_movimentacao->current();
    if (editando() || !row)
        return;
    if (!DialogService::instance().question(QStringLiteral("Exclusão de Movimentação"),
                                            QStringLiteral("Confirma exclusão desta Movimentação?"), false))
        return;
    const int movimento = row->header.id;
    const int produto = row->line.produtoId;
    const AuditOrigin origem(dados().Conexao, kOrigemAuditada);
    if (!trata([&] { MovementService(dados().Conexao).excluiItem(movimento, produto, true); }))
        return;
    recarrega();
    m_movimentacao->last();
    mostra();
}

void TfrmMovimentacao::procura()
{
    if (editando())
        return;
    // The search hands back the movement id as key and the product id as second, matching
    // localiza's arguments.
    const std::optional<SearchChoice> chosen =
        m_host.escolhe(QStringLiteral("TfrmPesqMovimentacao"), [this] { return new TfrmPesqMovimentacao(m_host); });
    // No choice: the window stays where it was.
    if (chosen)
        localiza(int(chosen->key), int(chosen->second));
}

// The protocol is printed from what the fields show, except the date, which comes from the stored
// header.
void TfrmMovimentacao::imprime(bool preview)
{
    if (editando() || !m_movimentacao->current())
        return;
    ProtocolValues valores;
    valores.tipo = tipo();
    valores.data = m_movimentacao->current()->header.data;
    valores.pessoaId = m_participante->key().toInt();
    valores.pessoaNome = m_participante->currentText();
    valores.documento = m_documento->text();
    valores.referencia = m_codBarra->text();
    valores.descricao = m_produto->currentText();
    valores.quantidade = numero(m_qtde);
    valores.preco = numero(m_preco);
    trata([&] { MovementPrinting::protocolo(dados(), valores, preview); });
}

// Asked when the window closes during an edit. Returns false to keep it open when the user
// declines; otherwise the edit is cancelled.
bool TfrmMovimentacao::fechaEmEdicao()
{
    if (!MovementQuestions::FechaEmDigitacao())
        return false;
    cancelar();
    return true;
}

} // namespace armavelo
