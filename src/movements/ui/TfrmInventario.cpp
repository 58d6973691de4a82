/*
 * Runs a stocktake window on top of one Stocktake object, which does every database change and is
 * built for this session's connection, user and machine name. The chosen count's id lives only in
 * the inventory combo's item data and is the key for each action. leInventarios refills that combo
 * and then calls atualiza, which rebuilds the grid and enables the entry controls only for an open
 * count. Scans, file imports, grid edits, closing and cancelling each go to Stocktake inside
 * guarded. After them the window redraws the grid or, when a call fails, re-reads the whole list.
 */
#include "TfrmInventario.h"

#include "app/Database.h"
#include "app/DialogService.h"
#include "app/DisplayFormat.h"
#include "app/Session.h"
#include "app/ui/GuardedCall.h"
#include "app/ui/WindowHost.h"
#include "movements/Stocktake.h"
#include "movements/StocktakeInput.h"
#include "movements/ui/MovementPrinting.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSqlQuery>
#include <QSysInfo>
#include <QTableWidget>
#include <QVBoxLayout>

namespace armavelo {

namespace {

const QString caption = QStringLiteral("Inventário");

// Grid column indexes in display order. Columns is their count (5), so it sizes the table and
// bounds the per-row loop in atualiza.
enum Column { Referencia, Descricao, Unidade, Localizacao, Contado, Columns };

// Counts are shown with two decimals and digit grouping; the same format is used in the grid and
// in the closing summary.
QString quantidade(double value)
{
    return DisplayFormat::groupedNumber(value, 2);
}

// Money goes through double so it can share the two-decimal grouped format of the quantities.
QString dinheiro(Money value)
{
    return DisplayFormat::groupedNumber(value.toDouble(), 2);
}

QPushButton *button(QWidget *parent, const char *name, const QString &text)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(QString::fromLatin1(name));
    return b;
}

} // namespace

// Stocktake is told who is counting and from which machine: the host's user name and this
// computer's host name.
TfrmInventario::TfrmInventario(WindowHost &host, QWidget *parent)
    : QWidget(parent), m_host(host),
      m_stocktake(std::make_unique<Stocktake>(host.session().Conexao, host.nomeUsuario(), QSysInfo::machineHostName()))
{
    setObjectName(QStringLiteral("frmInventario"));
    setWindowTitle(caption);
    resize(760, 520);
    auto *layout = new QVBoxLayout(this);

    auto *abrir = new QHBoxLayout;
    abrir->addWidget(new QLabel(QStringLiteral("Empresa:"), this));
    m_cbEmpresa = new QComboBox(this);
    m_cbEmpresa->setObjectName(QStringLiteral("cbEmpresa"));
    abrir->addWidget(m_cbEmpresa, 1);
    abrir->addWidget(new QLabel(QStringLiteral("Momento da contagem:"), this));
    m_dtMomento = new QDateTimeEdit(QDateTime::currentDateTime(), this);
    m_dtMomento->setObjectName(QStringLiteral("dtMomento"));
    m_dtMomento->setDisplayFormat(QStringLiteral("dd/MM/yyyy hh:mm"));
    abrir->addWidget(m_dtMomento);
    auto *btAbrir = button(this, "btAbrir", QStringLiteral("&Abrir inventário"));
    abrir->addWidget(btAbrir);
    layout->addLayout(abrir);

    // The scope of a count about to be opened: nothing ticked counts every product.
    auto *escopo = new QHBoxLayout;
    // Builds one labelled, height-limited list for the scope row. The label becomes the list's
    // buddy, so its & shortcut moves the focus into the list.
    const auto scopeList = [this, escopo](const char *name, const QString &text) {
        auto *label = new QLabel(text, this);
        auto *list = new QListWidget(this);
        list->setObjectName(QString::fromLatin1(name));
        list->setMaximumHeight(72);
        label->setBuddy(list);
        escopo->addWidget(label, 0, Qt::AlignTop);
        escopo->addWidget(list, 1);
        return list;
    };
    m_lstGrupos = scopeList("lstGrupos", QStringLiteral("Só os &grupos:"));
    m_lstSetores = scopeList("lstSetores", QStringLiteral("Só os s&etores:"));
    layout->addLayout(escopo);

    auto *escolha = new QHBoxLayout;
    escolha->addWidget(new QLabel(QStringLiteral("Inventário:"), this));
    m_cbInventario = new QComboBox(this);
    m_cbInventario->setObjectName(QStringLiteral("cbInventario"));
    escolha->addWidget(m_cbInventario, 1);
    m_lblSituacao = new QLabel(this);
    m_lblSituacao->setObjectName(QStringLiteral("lblSituacao"));
    escolha->addWidget(m_lblSituacao);
    layout->addLayout(escolha);

    auto *scan = new QHBoxLayout;
    auto *lblLeitura = new QLabel(QStringLiteral("&Leitura (código, ou quantidade*código):"), this);
    scan->addWidget(lblLeitura);
    m_edLeitura = new QLineEdit(this);
    m_edLeitura->setObjectName(QStringLiteral("edLeitura"));
    lblLeitura->setBuddy(m_edLeitura);
    scan->addWidget(m_edLeitura, 1);
    // What a data collector exported: "CODIGO;QUANTIDADE" lines.
    m_btArquivo = button(this, "btArquivo", QStringLiteral("Ler a&rquivo de contagem..."));
    scan->addWidget(m_btArquivo);
    layout->addLayout(scan);

    auto *middle = new QHBoxLayout;
    m_grid = new QTableWidget(0, Columns, this);
    m_grid->setObjectName(QStringLiteral("grdProdutos"));
    m_grid->setHorizontalHeaderLabels({QStringLiteral("Referência"), QStringLiteral("Descrição"), QStringLiteral("Un."),
                                       QStringLiteral("Localização"), QStringLiteral("Contado")});
    m_grid->horizontalHeader()->setSectionResizeMode(Descricao, QHeaderView::Stretch);
    m_grid->verticalHeader()->setVisible(false);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    middle->addWidget(m_grid, 3);
    auto *unknown = new QVBoxLayout;
    unknown->addWidget(new QLabel(QStringLiteral("Códigos não encontrados:"), this));
    m_lstDesconhecidos = new QListWidget(this);
    m_lstDesconhecidos->setObjectName(QStringLiteral("lstDesconhecidos"));
    unknown->addWidget(m_lstDesconhecidos);
    middle->addLayout(unknown, 1);
    layout->addLayout(middle, 1);

    auto *buttons = new QHBoxLayout;
    auto *btAtualizar = button(this, "btAtualizar", QStringLiteral("A&tualizar"));
    m_btFechar = button(this, "btFechar", QStringLiteral("&Fechar inventário..."));
    m_btCancelar = button(this, "btCancelar", QStringLiteral("&Cancelar inventário"));
    auto *btFolha = button(this, "btFolha", QStringLiteral("Folha de c&ontagem"));
    auto *chkSistema = new QCheckBox(QStringLiteral("com a quantidade do sistema"), this);
    chkSistema->setObjectName(QStringLiteral("chkSistema"));
    auto *btDiferencas = button(this, "btDiferencas", QStringLiteral("&Diferenças"));
    auto *btHistorico = button(this, "btHistorico", QStringLiteral("&Histórico"));
    buttons->addWidget(btAtualizar);
    buttons->addWidget(btFolha);
    buttons->addWidget(chkSistema);
    buttons->addWidget(btDiferencas);
    buttons->addWidget(btHistorico);
    buttons->addStretch();
    buttons->addWidget(m_btCancelar);
    buttons->addWidget(m_btFechar);
    layout->addLayout(buttons);

    connect(btAbrir, &QPushButton::clicked, this, &TfrmInventario::btAbrirClick);
    connect(btAtualizar, &QPushButton::clicked, this, &TfrmInventario::atualiza);
    connect(m_btFechar, &QPushButton::clicked, this, &TfrmInventario::btFecharClick);
    connect(m_btCancelar, &QPushButton::clicked, this, &TfrmInventario::btCancelarClick);
    connect(m_btArquivo, &QPushButton::clicked, this, &TfrmInventario::btArquivoClick);
    using P = MovementPrinting::StocktakePrintout;
    // Each printout needs a chosen count (id above 0) except the history, which is printed even
    // when the combo is empty and the id is 0.
    const auto print = [this](P printout) {
        if (inventario() > 0 || printout == P::History)
            MovementPrinting::inventario(m_host.session(), inventario(), printout);
    };
    connect(btFolha, &QPushButton::clicked, this,
            [print, chkSistema] { print(chkSistema->isChecked() ? P::SheetWithSystem : P::Sheet); });
    connect(btDiferencas, &QPushButton::clicked, this, [print] { print(P::Differences); });
    connect(btHistorico, &QPushButton::clicked, this, [print] { print(P::History); });
    connect(m_edLeitura, &QLineEdit::returnPressed, this, &TfrmInventario::leitura);
    // Picking another count in the combo rebuilds the grid. leInventarios blocks this signal while
    // it refills the combo, so only a user's choice triggers it here.
    connect(m_cbInventario, &QComboBox::currentIndexChanged, this, &TfrmInventario::atualiza);
    // A cell edit is sent as a correction. atualiza blocks the grid's signals while it creates
    // items, so filling the grid does not fire this.
    connect(m_grid, &QTableWidget::itemChanged, this, &TfrmInventario::contadoEditado);

    guarded(
        [this] {
            // Each company becomes one entry showing "id - name" with the id as item data.
            // btAbrirClick treats an empty combo (invalid data) as "no company yet".
            QSqlQuery q = m_host.session().Conexao.exec(
                QStringLiteral("SELECT Empresa_ID, RazaoSocial FROM Empresa ORDER BY Empresa_ID"));
            while (q.next())
                m_cbEmpresa->addItem(QStringLiteral("%1 - %2").arg(q.value(0).toInt()).arg(q.value(1).toString()),
                                     q.value(0));
            // The group and sector lists get checkable items, all unticked, with the row's id in
            // Qt::UserRole. btAbrirClick reads that role back for the ticked ones.
            const auto fill = [this](QListWidget *list, const QString &sql) {
                QSqlQuery names = m_host.session().Conexao.exec(sql);
                while (names.next()) {
                    auto *item = new QListWidgetItem(names.value(1).toString(), list);
                    item->setData(Qt::UserRole, names.value(0));
                    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
                    item->setCheckState(Qt::Unchecked);
                }
            };
            fill(m_lstGrupos, QStringLiteral("SELECT Grupo_ID, Nome FROM Grupos ORDER BY Nome"));
            fill(m_lstSetores, QStringLiteral("SELECT Setor_ID, Nome FROM Setores ORDER BY Nome"));
        },
        caption);
    // Runs after the lists are filled. With 0, no count matches, so the first count in the list is
    // chosen, or none when there are no counts.
    leInventarios(0);
}

TfrmInventario::~TfrmInventario() = default;

// The chosen count's id, or 0 when the combo is empty (invalid data converts to 0). Every action
// checks for 0 before calling Stocktake.
int TfrmInventario::inventario() const
{
    return m_cbInventario->currentData().toInt();
}

void TfrmInventario::leInventarios(int escolhido)
{
    guarded(
        [&] {
            // Without the blocker, clear and each addItem would fire currentIndexChanged and
            // rebuild the grid several times. The single atualiza call below replaces them.
            const QSignalBlocker blocker(m_cbInventario);
            m_cbInventario->clear();
            for (const Stocktake::Contagem &c : m_stocktake->lista()) {
                m_cbInventario->addItem(QStringLiteral("%1 - empresa %2 - %3 - %4")
                                            .arg(c.id)
                                            .arg(c.empresa)
                                            .arg(c.momento.toString(QStringLiteral("dd/MM/yyyy hh:mm")),
                                                 Stocktake::situacaoTexto(c.situacao)),
                                        c.id);
            }
            // Keeps the count that was being worked on selected after the refresh. When it is
            // gone, the first entry is taken. On an empty combo the index stays -1 and
            // inventario() gives 0.
            const int at = m_cbInventario->findData(escolhido);
            m_cbInventario->setCurrentIndex(at >= 0 ? at : 0);
        },
        caption);
    atualiza();
}

void TfrmInventario::atualiza()
{
    // The grid and the entry controls are reset first, so an empty choice, a missing count or a
    // failed read leaves everything disabled and empty.
    const int id = inventario();
    const QSignalBlocker blocker(m_grid);
    m_grid->setRowCount(0);
    m_lblSituacao->clear();
    m_btFechar->setEnabled(false);
    m_btCancelar->setEnabled(false);
    m_edLeitura->setEnabled(false);
    m_btArquivo->setEnabled(false);
    if (id == 0)
        return;
    guarded(
        [&] {
            const std::optional<Stocktake::Contagem> c = m_stocktake->contagem(id);
            if (!c)
                return;
            // A closed or cancelled count stays viewable but read-only: buttons, scan field, file
            // import and the Contado cells all follow this one flag.
            const bool aberta = c->aberta();
            m_lblSituacao->setText(Stocktake::situacaoTexto(c->situacao));
            m_btFechar->setEnabled(aberta);
            m_btCancelar->setEnabled(aberta);
            m_edLeitura->setEnabled(aberta);
            m_btArquivo->setEnabled(aberta);
            const QList<Stocktake::Produto> produtos = m_stocktake->produtos(id);
            m_grid->setRowCount(int(produtos.size()));
            for (int row = 0; row < produtos.size(); ++row) {
                const Stocktake::Produto &p = produtos[row];
                const QStringList texts{p.referencia, p.descricao, p.unidade, p.localizacao,
                                        p.contado ? quantidade(*p.contado) : QString()};
                for (int column = 0; column < Columns; ++column) {
                    auto *item = new QTableWidgetItem(texts[column]);
                    // Only the Contado cell of an open count can be edited. Every other cell, and
                    // every cell of a count that is not open, loses Qt::ItemIsEditable.
                    if (column != Contado || !aberta)
                        item->setFlags(item->flags() & ~Qt::ItemIsEditable);
                    if (column == Contado) {
                        item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
                        // What the counter saw, so a correction keeps what others added meanwhile.
                        item->setData(Qt::UserRole, p.contado ? *p.contado : 0.0);
                    }
                    // Every cell of the row carries the product id in Qt::UserRole + 1, so
                    // contadoEditado can find the product from the edited item alone.
                    item->setData(Qt::UserRole + 1, p.produtoId);
                    m_grid->setItem(row, column, item);
                }
            }
        },
        caption);
}

// Opens a new count for the chosen company, moment and scope, then reloads the list with the new
// count selected.
void TfrmInventario::btAbrirClick()
{
    const QVariant empresa = m_cbEmpresa->currentData();
    if (!empresa.isValid()) {
        DialogService::instance().warning(caption,
                                          QStringLiteral("Cadastre uma empresa antes de abrir um inventário."));
        return;
    }
    QDateTime momento = m_dtMomento->dateTime();
    // Seconds and milliseconds are dropped so the stored moment matches the minute shown in the
    // editor. For example, 14:37:52.310 becomes 14:37:00.000.
    momento.setTime(QTime(momento.time().hour(), momento.time().minute()));
    Stocktake::Escopo escopo;
    const auto ticked = [](const QListWidget *list) {
        QList<int> ids;
        for (int row = 0; row < list->count(); ++row)
            if (list->item(row)->checkState() == Qt::Checked)
                ids << list->item(row)->data(Qt::UserRole).toInt();
        return ids;
    };
    escopo.grupos = ticked(m_lstGrupos);
    escopo.setores = ticked(m_lstSetores);
    int id = 0;
    // id stays 0 if abre throws. The list is reloaded only when guarded reports that the call went
    // through.
    if (guarded([&] { id = m_stocktake->abre(empresa.toInt(), momento, escopo); }, caption))
        leInventarios(id);
}

// Handles one scan ended by Enter. The text is parsed by StocktakeInput, the code is resolved to a
// product, and the product must be in the count's scope before it is counted.
void TfrmInventario::leitura()
{
    const int id = inventario();
    const QString typed = m_edLeitura->text();
    // The field is cleared before any check, so the reader's next scan starts empty whatever
    // happens to this one.
    m_edLeitura->clear();
    if (id == 0 || typed.trimmed().isEmpty())
        return;
    const StocktakeInput::Leitura read = StocktakeInput::leitura(typed);
    // A parse refusal comes first. The product lookup and the scope test run only when the text
    // parsed.
    QString problem = read.recusa;
    std::optional<int> produto;
    if (problem.isEmpty()) {
        produto = m_stocktake->produtoDoCodigo(read.codigo);
        if (!produto)
            problem = QStringLiteral("código não encontrado");
        else if (!m_stocktake->noEscopo(id, *produto))
            problem = QStringLiteral("fora do escopo do inventário");
    }
    if (!problem.isEmpty()) {
        // Never dropped: the reader's operator hears it and finds it in the list.
        QApplication::beep();
        // The entry keeps the trimmed text as it was typed plus the reason, for example "XYZ
        // (código não encontrado)".
        m_lstDesconhecidos->addItem(QStringLiteral("%1 (%2)").arg(typed.trimmed(), problem));
        return;
    }
    // After a successful count only the grid is rebuilt. After a failure the whole list is
    // re-read, so the combo and the situation label show what is stored.
    if (guarded([&] { m_stocktake->conta(id, *produto, read.quantidade, read.codigo); }, caption))
        atualiza();
    else
        leInventarios(id);
}

// Imports a collector file into the chosen count. Stocktake checks the whole file first and splits
// it into known lines and refused ones; only the known lines are counted, in one batch.
void TfrmInventario::btArquivoClick()
{
    const int id = inventario();
    if (id == 0)
        return;
    DialogService &dialogs = DialogService::instance();
    const QString path = dialogs.openFile(QStringLiteral("Arquivo de contagem"), QString(),
                                          QStringLiteral("Arquivos de contagem (*.txt *.csv);;Todos os arquivos (*)"));
    if (path.isEmpty())
        return;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        dialogs.warning(caption, QStringLiteral("Não foi possível ler %1.").arg(QDir::toNativeSeparators(path)));
        return;
    }
    Stocktake::Arquivo checked;
    // A failure to check the file stops the import before anything is counted.
    if (!guarded([&] { checked = m_stocktake->confereArquivo(id, file.readAll()); }, caption))
        return;
    const QString name = QFileInfo(path).fileName();
    if (!checked.recusas.isEmpty()) {
        // Listed with the scans' unknown codes, so nothing of the file goes unseen.
        QApplication::beep();
        for (const QString &problem : checked.recusas)
            m_lstDesconhecidos->addItem(QStringLiteral("%1, %2").arg(name, problem));
        // When every line was refused there is nothing to count, so the user gets a warning and is
        // not asked anything.
        if (checked.conhecidas.isEmpty()) {
            dialogs.warning(
                caption, QStringLiteral("Nenhuma linha de %1 foi contada: veja os códigos não encontrados.").arg(name));
            return;
        }
        // With a mix, the user decides whether the accepted lines are counted. The question
        // defaults to no, and declining counts nothing. Example: 2 refused and 40 known lines ask
        // "Contar as outras 40 linha(s)?".
        if (!dialogs.question(caption,
                              QStringLiteral("%1 linha(s) de %2 foram recusadas (veja os códigos não encontrados).\r"
                                             "Contar as outras %3 linha(s)?")
                                  .arg(checked.recusas.size())
                                  .arg(name)
                                  .arg(checked.conhecidas.size()),
                              false))
            return;
    }
    if (guarded([&] { m_stocktake->contaLote(id, checked.conhecidas); }, caption)) {
        atualiza();
        dialogs.information(caption, QStringLiteral("%1 linha(s) de %2 contada(s) no inventário %3.")
                                         .arg(checked.conhecidas.size())
                                         .arg(name)
                                         .arg(id));
    } else {
        leInventarios(id);
    }
}

// Sends the new total of a Contado cell as a correction. The last value this window showed
// (Qt::UserRole) goes with it, and 0 stands for "not counted".
void TfrmInventario::contadoEditado(QTableWidgetItem *item)
{
    // Ignores null items and every column but Contado, although only Contado is editable.
    if (!item || item->column() != Contado)
        return;
    const int id = inventario();
    const int produto = item->data(Qt::UserRole + 1).toInt();
    const double visto = item->data(Qt::UserRole).toDouble();
    // Text that is not a valid non-negative quantity is refused with a warning and nothing is
    // stored.
    const std::optional<double> total = StocktakeInput::quantidade(item->text());
    if (!total) {
        DialogService::instance().warning(
            caption,
            QStringLiteral("Quantidade inválida: \"%1\" (informe um número maior ou igual a zero).").arg(item->text()));
    } else {
        guarded([&] { m_stocktake->corrige(id, produto, *total, visto); }, caption);
    }
    // Re-read after the edit: also when refused, the grid shows what is stored.
    QMetaObject::invokeMethod(
        this, [this, id] { leInventarios(id); }, Qt::QueuedConnection);
}

// Closes the chosen count. It shows the differences and money totals, asks for confirmation, asks
// what to do with uncounted products, then calls Stocktake::fecha.
void TfrmInventario::btFecharClick()
{
    const int id = inventario();
    if (id == 0)
        return;
    QList<Stocktake::Produto> produtos;
    // The products are read again rather than taken from the grid, so the summary reflects what is
    // stored now.
    if (!guarded([&] { produtos = m_stocktake->produtos(id); }, caption))
        return;
    QStringList diferencas;
    QStringList naoContados;
    for (const Stocktake::Produto &p : produtos) {
        // Uncounted products are listed apart from the differences. Counted products whose
        // difference is 0 appear in neither list.
        if (!p.contado)
            naoContados << QStringLiteral("%1 - %2 (sistema %3)").arg(p.referencia, p.descricao, quantidade(p.sistema));
        else if (p.diferenca() != 0)
            diferencas << QStringLiteral("%1 - %2: sistema %3, contado %4, diferença %5, valor %6")
                              .arg(p.referencia, p.descricao, quantidade(p.sistema), quantidade(*p.contado),
                                   quantidade(p.diferenca()), dinheiro(p.valor()));
    }
    const Stocktake::Totais t = Stocktake::totais(produtos);
    const QString resumo =
        QStringLiteral("%1\r\rSobras: %2\rFaltas: %3\rLíquido: %4\r\rConfirma o fechamento do inventário %5? "
                       "Os ajustes serão lançados no momento da contagem.")
            .arg(diferencas.isEmpty() ? QStringLiteral("Nenhuma diferença nos produtos contados.")
                                      : diferencas.join(QLatin1Char('\r')),
                 dinheiro(t.sobras), dinheiro(t.faltas), dinheiro(t.liquido))
            .arg(id);
    // The confirmation defaults to no. Declining leaves the count open and untouched.
    if (!DialogService::instance().question(QStringLiteral("Fechamento do Inventário"), resumo, false))
        return;
    bool zerar = false;
    if (!naoContados.isEmpty()) {
        const int choice = DialogService::instance().choice(
            QStringLiteral("Produtos não contados"),
            QStringLiteral("%1 produto(s) do inventário não foram contados:\r%2\r\rO que fazer com eles?")
                .arg(naoContados.size())
                .arg(naoContados.join(QLatin1Char('\r'))),
            {QStringLiteral("Deixar como estão"), QStringLiteral("Zerar o estoque"), QStringLiteral("Cancelar")});
        // Only choice 0 (leave as they are) or 1 (zero the stock) goes on. "Cancelar", or any
        // other return, stops before closing.
        if (choice != 0 && choice != 1)
            return;
        zerar = choice == 1;
    }
    Stocktake::Fechamento posted;
    if (guarded([&] { posted = m_stocktake->fecha(id, zerar); }, caption)) {
        // A zero or negative movement number means no movement was posted on that side and is
        // shown as "nenhuma".
        const auto numero = [](int m) { return m > 0 ? QString::number(m) : QStringLiteral("nenhuma"); };
        DialogService::instance().information(caption, QStringLiteral("Inventário %1 fechado.\rEntrada: %2\rSaída: %3")
                                                           .arg(id)
                                                           .arg(numero(posted.entrada), numero(posted.saida)));
    }
    // The list is re-read whether or not the close went through, so the label and buttons show the
    // stored situation.
    leInventarios(id);
}

void TfrmInventario::btCancelarClick()
{
    const int id = inventario();
    // The id check comes first, so no question is asked when no count is chosen. The question
    // defaults to no.
    if (id == 0 || !DialogService::instance().question(
                       caption, QStringLiteral("Cancelar o inventário %1? Nada será lançado.").arg(id), false))
        return;
    guarded([&] { m_stocktake->cancela(id); }, caption);
    // The list is reloaded even when cancela failed, so the window shows what is stored.
    leInventarios(id);
}

} // namespace armavelo
