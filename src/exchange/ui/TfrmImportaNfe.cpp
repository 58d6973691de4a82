/*
 * Window that loads NF-e XML files and turns each one into an entry movement. Every loaded note is
 * a Nota in m_notas, and m_cbNota has the item at the same index, so both lists are always added
 * to and removed from together. mostraNota fills the header from the current note and calls
 * mostraLinhas. mostraLinhas has NfeReview recompute the lines from the user's product choices
 * (escolhas) and the codes to create (criar), then rebuilds the table. m_preenchendo is true while
 * widgets are being filled, so the date and cell handlers do not write that filling back into the
 * note. btGravarClick imports the current note, drops it from both lists and opens the new
 * movement in TfrmPedidos.
 */
#include "TfrmImportaNfe.h"

#include "app/DecimalText.h"
#include "app/DialogService.h"
#include "app/DisplayFormat.h"
#include "app/Session.h"
#include "app/ui/DateField.h"
#include "app/ui/GuardedCall.h"
#include "app/ui/KeyHandler.h"
#include "app/ui/SharedLists.h"
#include "app/ui/WindowHost.h"
#include "app/ui/WindowToolbar.h"
#include "exchange/NfeReader.h"
#include "exchange/NfeReview.h"
#include "movements/ui/TfrmPedidos.h"
#include "registers/TaxpayerNumber.h"
#include "registers/ui/TfrmPesqProd.h"
#include "shell/SettingsStore.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTableWidget>
#include <QToolBar>
#include <QVBoxLayout>

namespace armavelo {

namespace {

const QString kCaption = QStringLiteral("Importar NF-e (XML)");
// Colour for the Produto cell of a line with no product found.
const QColor kMissing(Qt::red);

// Numbers in the table use digit grouping with the given decimals.
QString figure(double value, int decimals)
{
    return DisplayFormat::groupedNumber(value, decimals);
}

// Money always shows two decimals, going through double.
QString money(Money value)
{
    return DisplayFormat::groupedNumber(value.toDouble(), 2);
}

} // namespace

// A note read from its file with what the user decided about it so far.
struct TfrmImportaNfe::Nota
{
    // Owns the reading of the note and its computed lines; these are rebuilt by confere in
    // mostraLinhas.
    std::unique_ptr<NfeReview> review;
    // Keyed by the supplier's item code, so one choice applies to every line with that code. Each
    // entry holds the product id and factor.
    QHash<QString, NfeImport::Choice> escolhas;
    // Codes to be created as new products. escolheProduto and criaProduto each remove the code
    // from the other container, so a code is in at most one of them.
    QSet<QString> criar;
    // Set only when the user agreed to import a note without authorisation; it is passed to the
    // import.
    bool semAutorizacao = false;
    // Entry date shown in txtData. It starts at the note's movementDate and follows the user's
    // edits.
    QDate data;
};

TfrmImportaNfe::TfrmImportaNfe(WindowHost &host, QWidget *parent)
    : QWidget(parent), m_host(host), m_dados(host.session()), m_listas(host.lists())
{
    setObjectName(QStringLiteral("frmImportaNfe"));
    setWindowTitle(kCaption);
    // Read once when the window opens. The same flag is passed to every confere and to the import.
    guarded([this] { m_precoDaNota = SettingsStore(m_dados.Conexao).le().custoPrecoDaNota; }, kCaption);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(WindowToolbar::create(
        this, {{"btAbrir", QStringLiteral("&Abrir XML..."), QStyle::SP_DialogOpenButton, [this] { btAbrirClick(); }},
               {"btGravar", QStringLiteral("&Gravar"), QStyle::SP_DialogSaveButton, [this] { btGravarClick(); }},
               {"btFechar", QStringLiteral("&Fechar"), QStyle::SP_DialogCloseButton, [this] { btFecharClick(); }}}));

    auto *grid = new QGridLayout;
    auto label = [this](const char *name) {
        auto *l = new QLabel(this);
        l->setObjectName(QString::fromLatin1(name));
        l->setTextInteractionFlags(Qt::TextSelectableByMouse);
        return l;
    };
    m_cbNota = new QComboBox(this);
    m_cbNota->setObjectName(QStringLiteral("cbNota"));
    m_lbNumero = label("lbNumero");
    m_txtData = new DateField(this);
    m_txtData->setObjectName(QStringLiteral("txtData"));
    m_txtData->setCalendarPopup(true);
    m_lbFornecedor = label("lbFornecedor");
    m_cbEmpresa = new QComboBox(this);
    m_cbEmpresa->setObjectName(QStringLiteral("cbEmpresa"));
    m_lbAutorizacao = label("lbAutorizacao");
    m_lbChave = label("lbChave");
    grid->addWidget(new QLabel(QStringLiteral("Nota"), this), 0, 0);
    grid->addWidget(m_cbNota, 0, 1, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("Número/Série"), this), 1, 0);
    grid->addWidget(m_lbNumero, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("Data da entrada"), this), 1, 2);
    grid->addWidget(m_txtData, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("Fornecedor"), this), 2, 0);
    grid->addWidget(m_lbFornecedor, 2, 1, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("Empresa"), this), 3, 0);
    grid->addWidget(m_cbEmpresa, 3, 1, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("Autorização"), this), 4, 0);
    grid->addWidget(m_lbAutorizacao, 4, 1, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("Chave de acesso"), this), 5, 0);
    grid->addWidget(m_lbChave, 5, 1, 1, 3);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    layout->addLayout(grid);

    m_lvItens = new QTableWidget(0, Colunas, this);
    m_lvItens->setObjectName(QStringLiteral("lvItens"));
    m_lvItens->setHorizontalHeaderLabels(
        {QStringLiteral("Item"), QStringLiteral("Código"), QStringLiteral("Descrição na nota"),
         QStringLiteral("Produto"), QStringLiteral("Fator"), QStringLiteral("Qtde. nota"), QStringLiteral("Un."),
         QStringLiteral("Quantidade"), QStringLiteral("Custo unit."), QStringLiteral("Total")});
    m_lvItens->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_lvItens->setSelectionMode(QAbstractItemView::SingleSelection);
    // Editing can start from a key press, but mostraLinhas makes only factor cells of chosen
    // products editable.
    m_lvItens->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                               QAbstractItemView::AnyKeyPressed);
    m_lvItens->verticalHeader()->hide();
    m_lvItens->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    m_lvItens->horizontalHeader()->setSectionResizeMode(ColDescricao, QHeaderView::Stretch);
    m_lvItens->horizontalHeader()->setSectionResizeMode(ColProduto, QHeaderView::Stretch);
    layout->addWidget(m_lvItens, 1);

    auto *buttons = new QHBoxLayout;
    m_btProduto = new QPushButton(QStringLiteral("Escolher produto (F2)"), this);
    m_btProduto->setObjectName(QStringLiteral("btProduto"));
    m_btCriar = new QPushButton(QStringLiteral("Criar produto"), this);
    m_btCriar->setObjectName(QStringLiteral("btCriarProduto"));
    m_lbTotais = label("lbTotais");
    buttons->addWidget(m_btProduto);
    buttons->addWidget(m_btCriar);
    buttons->addStretch();
    buttons->addWidget(m_lbTotais);
    layout->addLayout(buttons);

    connect(m_btProduto, &QPushButton::clicked, this, &TfrmImportaNfe::escolheProduto);
    connect(m_btCriar, &QPushButton::clicked, this, &TfrmImportaNfe::criaProduto);
    // Changing the selected note redraws header and lines.
    connect(m_cbNota, &QComboBox::currentIndexChanged, this, [this] { mostraNota(); });
    connect(m_txtData, &QDateEdit::dateChanged, this, [this] {
        // Edits are stored in the current note. Values set by mostraNota are ignored because
        // m_preenchendo is true then.
        if (Nota *nota = atual(); nota && !m_preenchendo)
            nota->data = m_txtData->value();
    });
    // Edited factor cells go through fatorAlterado.
    connect(m_lvItens, &QTableWidget::cellChanged, this, &TfrmImportaNfe::fatorAlterado);
    KeyHandler::on(m_lvItens, Qt::Key_F2, [this] { escolheProduto(); });
    // Starts in the empty state: no note, header cleared, date and product buttons disabled.
    mostraNota();
}

TfrmImportaNfe::~TfrmImportaNfe() = default;

TfrmImportaNfe::Nota *TfrmImportaNfe::atual() const
{
    const int index = m_cbNota->currentIndex();
    // With no items, currentIndex is -1, so this returns nullptr.
    return index >= 0 && index < int(m_notas.size()) ? m_notas.at(index).get() : nullptr;
}

void TfrmImportaNfe::btAbrirClick()
{
    const QStringList files = DialogService::instance().openFiles(
        QStringLiteral("Selecione as NF-e (XML)"), QDir::homePath(), QStringLiteral("NF-e (*.xml *.XML)"));
    if (!files.isEmpty())
        abre(files);
}

// Files are handled one by one. A file that cannot be read, or a note already imported in the
// database, gets an error and is skipped. A note already loaded here is selected instead of being
// loaded twice. A failed database call ends the whole method at once.
void TfrmImportaNfe::abre(const QStringList &files)
{
    auto &dialogs = DialogService::instance();
    int first = -1;
    for (const QString &file : files) {
        const NfeReader::Result read = NfeReader::readFile(file);
        if (!read.note) {
            dialogs.error(kCaption, read.error);
            continue;
        }
        const NfeNote &note = *read.note;
        const auto loaded = std::find_if(m_notas.cbegin(), m_notas.cend(),
                                         [&](const auto &n) { return n->review->nota().key == note.key; });
        if (loaded != m_notas.cend()) {
            // An already loaded note becomes the one to show, even over a new note picked earlier
            // in this loop.
            first = int(loaded - m_notas.cbegin());
            continue;
        }
        std::optional<int> earlier;
        // earlier holds the number of the movement that imported this key before, if any.
        if (!guarded([&] { earlier = NfeImport(m_dados.Conexao).importada(note.key); }, kCaption))
            return;
        const QString name = QFileInfo(file).fileName();
        if (earlier) {
            dialogs.error(
                kCaption,
                QStringLiteral("%1: A nota %2 já foi importada na movimentação %3.").arg(name, note.key).arg(*earlier));
            continue;
        }
        auto nota = std::make_unique<Nota>();
        // The reason depends on the note: a protocol with another status, or no protocol at all.
        // No is the default, and a refusal skips the file.
        if (!note.authorised()) {
            const QString why = note.hasProtocol ? QStringLiteral("não está autorizada (situação %1)").arg(note.status)
                                                 : QStringLiteral("não traz o protocolo de autorização");
            if (!dialogs.question(kCaption,
                                  QStringLiteral("%1: a nota %2 %3.\r\rDeseja importá-la mesmo assim?")
                                      .arg(name, NfeImport::documento(note), why),
                                  false, MessageIcon::Warning))
                continue;
            nota->semAutorizacao = true;
        }
        nota->data = note.movementDate();
        if (!guarded([&] { nota->review = std::make_unique<NfeReview>(m_dados.Conexao, note); }, kCaption))
            return;
        m_notas.push_back(std::move(nota));
        if (first < 0)
            first = int(m_notas.size()) - 1;
        // Blocked because the first addItem on an empty combo changes the current index;
        // mostraNota would then run once per file instead of once at the end.
        const QSignalBlocker block(m_cbNota);
        m_cbNota->addItem(QStringLiteral("%1 - %2 - %3").arg(name, NfeImport::documento(note), note.issuer.name));
    }
    if (first >= 0) {
        // Also blocked; the single mostraNota below does the redraw.
        const QSignalBlocker block(m_cbNota);
        m_cbNota->setCurrentIndex(first);
    }
    mostraNota();
}

void TfrmImportaNfe::mostraNota()
{
    Nota *nota = atual();
    // Raised so that setValue on txtData does not write back into the note.
    m_preenchendo = true;
    m_cbEmpresa->clear();
    if (!nota) {
        m_lbNumero->clear();
        m_txtData->setValue(QDate());
        m_lbFornecedor->clear();
        m_lbAutorizacao->clear();
        m_lbChave->clear();
    } else {
        const NfeNote &note = nota->review->nota();
        m_lbNumero->setText(NfeImport::documento(note));
        m_txtData->setValue(nota->data);
        m_lbFornecedor->setText(nota->review->fornecedor());
        // Companies come from NfeReview::empresas. When none match, one item without data is
        // added, so currentData is invalid and btGravarClick leaves options.empresa unset.
        for (const auto &[id, name] : nota->review->empresas())
            m_cbEmpresa->addItem(QStringLiteral("%1 - %2").arg(id).arg(name), id);
        if (m_cbEmpresa->count() == 0)
            m_cbEmpresa->addItem(QStringLiteral("Nenhuma empresa cadastrada com o CNPJ/CPF %1")
                                     .arg(TaxpayerNumber::formatted(TaxpayerNumber::stored(note.addresseeNumber))));
        // The combo is enabled only when there is a real choice between more than one item.
        m_cbEmpresa->setEnabled(m_cbEmpresa->count() > 1);
        m_lbAutorizacao->setText(note.authorised()  ? QStringLiteral("Autorizada")
                                 : note.hasProtocol ? QStringLiteral("Não autorizada (situação %1)").arg(note.status)
                                                    : QStringLiteral("Sem protocolo de autorização"));
        m_lbAutorizacao->setStyleSheet(note.authorised() ? QString() : QStringLiteral("color: red"));
        m_lbChave->setText(note.key);
    }
    m_txtData->setEnabled(nota);
    m_preenchendo = false;
    mostraLinhas();
}

void TfrmImportaNfe::mostraLinhas()
{
    Nota *nota = atual();
    m_preenchendo = true;
    // The selected row is kept across the rebuild and clamped to the new size. For example, row 7
    // with 5 lines becomes 4, and -1 becomes 0.
    const int selected = m_lvItens->currentRow();
    m_lvItens->setRowCount(0);
    if (nota)
        guarded([&] { nota->review->confere(nota->escolhas, nota->criar, m_precoDaNota); }, kCaption);
    const QList<NfeReview::Linha> linhas = nota ? nota->review->linhas() : QList<NfeReview::Linha>();
    m_lvItens->setRowCount(int(linhas.size()));
    for (int row = 0; row < linhas.size(); ++row) {
        const NfeReview::Linha &linha = linhas.at(row);
        const NfeItem &item = linha.item;
        const bool found = linha.encontrada();
        QString produto = linha.produto;
        // A line without a product shows "não encontrado" in red; one that will be created shows
        // the "novo: " prefix.
        if (!found)
            produto = QStringLiteral("não encontrado");
        else if (linha.match.origem == NfeImport::Origem::Criado)
            produto = QStringLiteral("novo: ") + produto;
        // Factor, quantity, cost and total stay blank when no product was found.
        const QStringList texts{QString::number(item.number),
                                item.code,
                                item.description,
                                produto,
                                found ? figure(linha.match.fator, 4) : QString(),
                                figure(item.quantity.toDouble(), 4),
                                item.unit,
                                found ? figure(linha.quantidade, 4) : QString(),
                                found ? figure(linha.custo.toDouble(), 4) : QString(),
                                found ? money(linha.valor) : QString()};
        for (int column = 0; column < Colunas; ++column) {
            auto *cell = new QTableWidgetItem(texts.at(column));
            Qt::ItemFlags flags = Qt::ItemIsSelectable | Qt::ItemIsEnabled;
            // The factor of a product chosen here is the user's to say; a remembered one is kept.
            if (column == ColFator && linha.match.origem == NfeImport::Origem::Escolha)
                flags |= Qt::ItemIsEditable;
            cell->setFlags(flags);
            // Right-aligned: the item number and every column from the factor on.
            if (column == ColItem || column >= ColFator)
                cell->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            if (column == ColProduto && !found)
                cell->setForeground(kMissing);
            m_lvItens->setItem(row, column, cell);
        }
    }
    if (!linhas.isEmpty())
        m_lvItens->setCurrentCell(std::clamp(selected, 0, int(linhas.size()) - 1), ColProduto);
    if (nota) {
        const NfeReview &review = *nota->review;
        // When the totals differ, the difference shown is the note's total minus the items' total,
        // and the label turns red.
        const bool confere = review.totalConfere();
        m_lbTotais->setText(
            QStringLiteral("Total dos itens: %1   Valor da nota: %2%3   Total da entrada: %4")
                .arg(money(review.totalItens()), money(review.nota().total),
                     confere
                         ? QString()
                         : QStringLiteral(" (diferença de %1)").arg(money(review.nota().total - review.totalItens())),
                     money(review.totalEntrada())));
        m_lbTotais->setStyleSheet(confere ? QString() : QStringLiteral("color: red"));
    } else {
        m_lbTotais->clear();
    }
    // Both product buttons need at least one line.
    m_btProduto->setEnabled(!linhas.isEmpty());
    m_btCriar->setEnabled(!linhas.isEmpty());
    m_preenchendo = false;
}

int TfrmImportaNfe::linhaAtual() const
{
    const Nota *nota = atual();
    const int row = m_lvItens->currentRow();
    // Returns -1 when there is no note or the table row lies outside the note's lines.
    return nota && row >= 0 && row < nota->review->linhas().size() ? row : -1;
}

void TfrmImportaNfe::escolheProduto()
{
    const int row = linhaAtual();
    if (row < 0)
        return;
    Nota *nota = atual();
    const NfeReview::Linha &linha = nota->review->linhas().at(row);
    // A product remembered from an earlier note is a fixed link and is not changed here.
    if (linha.match.origem == NfeImport::Origem::Vinculo) {
        DialogService::instance().information(
            kCaption, QStringLiteral("O código %1 deste fornecedor já é o produto %2, lembrado de uma nota anterior.")
                          .arg(linha.item.code, linha.produto));
        return;
    }
    const QString code = linha.item.code;
    std::optional<SearchChoice> chosen;
    guarded(
        [&] { chosen = m_host.escolhe(QStringLiteral("TfrmPesqProd"), [this] { return new TfrmPesqProd(m_host); }); },
        kCaption);
    if (!chosen)
        return;
    // One choice covers every line of the same code.
    nota->escolhas.insert(code, {int(chosen->key), nota->escolhas.value(code).fator});
    nota->criar.remove(code);
    mostraLinhas();
}

void TfrmImportaNfe::criaProduto()
{
    const int row = linhaAtual();
    if (row < 0)
        return;
    Nota *nota = atual();
    const NfeReview::Linha &linha = nota->review->linhas().at(row);
    // A line whose product was found any way other than by a choice made here is not turned into a
    // new product.
    if (linha.match.produtoId != 0 && linha.match.origem != NfeImport::Origem::Escolha) {
        DialogService::instance().information(
            kCaption, QStringLiteral("O item %1 já tem o produto %2.").arg(linha.item.number).arg(linha.produto));
        return;
    }
    bool cortada = false;
    // descricaoNova may shorten the description; the user is told the original length and the text
    // that will be saved.
    const QString descricao = NfeImport::descricaoNova(linha.item, &cortada);
    if (cortada)
        DialogService::instance().information(
            kCaption, QStringLiteral("A descrição \"%1\" tem %2 caracteres; o produto será cadastrado como \"%3\".")
                          .arg(linha.item.description)
                          .arg(linha.item.description.size())
                          .arg(descricao));
    nota->escolhas.remove(linha.item.code);
    nota->criar.insert(linha.item.code);
    mostraLinhas();
}

void TfrmImportaNfe::fatorAlterado(int row, int column)
{
    Nota *nota = atual();
    // Ignores changes made while filling, other columns, and rows beyond the note's lines.
    if (m_preenchendo || column != ColFator || !nota || row >= nota->review->linhas().size())
        return;
    const QString code = nota->review->linhas().at(row).item.code;
    const std::optional<DecimalText> typed = DecimalText::parse(m_lvItens->item(row, column)->text());
    // Text that cannot be parsed counts as 0 and so gets the warning.
    const double fator = typed ? typed->toDouble() : 0;
    // Refused: zero, negatives, and values with more than 4 decimals. For example, a value with
    // five decimals has scale 5 and is warned about.
    if (fator <= 0 || (typed && typed->scale > 4)) {
        DialogService::instance().warning(
            kCaption, QStringLiteral("O fator é quantas unidades nossas cabem em uma unidade da nota: um número maior "
                                     "que zero, com até 4 casas decimais."));
    } else if (nota->escolhas.contains(code)) {
        // Stored only when the code has a choice; only such lines have an editable factor.
        nota->escolhas[code].fator = fator;
    }
    // Shown again from the choice, after the call that changed the cell has returned.
    QMetaObject::invokeMethod(
        this, [this] { mostraLinhas(); }, Qt::QueuedConnection);
}

void TfrmImportaNfe::btGravarClick()
{
    Nota *nota = atual();
    if (!nota)
        return;
    auto &dialogs = DialogService::instance();
    const NfeNote &note = nota->review->nota();
    NfeImport::Options options;
    // The company is sent only when the selected item carries an id.
    if (m_cbEmpresa->currentData().isValid())
        options.empresa = m_cbEmpresa->currentData().toInt();
    // The date is sent only when the user moved it away from the note's own movement date.
    if (nota->data.isValid() && nota->data != note.movementDate())
        options.data = nota->data;
    options.semAutorizacao = nota->semAutorizacao;
    options.usuario = m_host.nomeUsuario();
    options.escolhas = nota->escolhas;
    options.criar = nota->criar;
    options.precoDaNota = m_precoDaNota;
    NfeImport::Result result;
    if (!guarded([&] { result = NfeImport(m_dados.Conexao).importa(note, options); }, kCaption))
        return;
    // A refusal leaves the note loaded so it can be corrected and saved again.
    if (!result.ok()) {
        dialogs.error(kCaption, result.recusa);
        return;
    }
    // Shared lists are refreshed so other windows see the new movement.
    m_listas.atualizaListas();
    if (!result.avisos.isEmpty())
        dialogs.information(kCaption, result.avisos.join(QLatin1Char('\r')));
    const int index = m_cbNota->currentIndex();
    // The same index is removed from both m_notas and m_cbNota to keep them parallel. The blocked
    // signal lets the single mostraNota redraw afterwards.
    m_notas.erase(m_notas.begin() + index);
    {
        const QSignalBlocker block(m_cbNota);
        m_cbNota->removeItem(index);
    }
    mostraNota();
    // The cast is null if the returned form is not a TfrmPedidos; then no movement is shown.
    auto *pedidos = qobject_cast<TfrmPedidos *>(
        m_host.MostraForm(QStringLiteral("TfrmPedidos"), [this] { return new TfrmPedidos(m_host); }));
    if (pedidos)
        pedidos->mostraMovimento(result.movimento);
}

void TfrmImportaNfe::btFecharClick()
{
    // Inside an MDI frame, closing the frame removes the window with it.
    if (auto *frame = qobject_cast<QMdiSubWindow *>(parentWidget()))
        frame->close();
    else
        close();
}

} // namespace armavelo
