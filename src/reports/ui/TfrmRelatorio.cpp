/*
 * Builds and runs one report window from a ReportEntry. The constructor lays out a toolbar, the
 * parameter controls the entry asks for and the choice boxes, and the toolbar buttons call
 * GeraRelatorio with a destination letter. GeraRelatorio reads the controls through parameters,
 * runs the report through ReportRunner and sends the result to the preview, the printer or a
 * spreadsheet file that is streamed as pages are laid out. Lookups use the shared SharedLists
 * queries, which each control opens before use, and F2 searches use the process-wide Searches.
 * After the user confirms a printout, the run's highest movement number may be saved as the last
 * printout mark.
 */
#include "TfrmRelatorio.h"

#include "PrintoutCompany.h"
#include "ReportProgressWindow.h"
#include "ReportViewer.h"
#include "app/DialogService.h"
#include "app/Session.h"
#include "app/ui/GuardedCall.h"
#include "app/ui/KeyHandler.h"
#include "app/ui/LookupCombo.h"
#include "app/ui/SharedLists.h"
#include "app/ui/WindowHost.h"
#include "app/ui/WindowToolbar.h"
#include "reports/CompanyHeader.h"
#include "reports/Report.h"
#include "reports/ReportDefinition.h"
#include "reports/ReportDocument.h"
#include "reports/ReportRunner.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QRadioButton>
#include <QSqlRecord>
#include <QStyle>
#include <QToolBar>
#include <QVBoxLayout>

#include <limits>

namespace armavelo::reports {

namespace {
// The date a period edit shows as empty.
const QDate kNoDate(1900, 1, 1);
} // namespace

TfrmRelatorio::Searches &TfrmRelatorio::searches()
{
    // One set for the whole process, shared by all report windows; an unset member makes F2 do
    // nothing.
    static Searches s;
    return s;
}

TfrmRelatorio::TfrmRelatorio(WindowHost &host, const ReportEntry &entry, QWidget *parent)
    : QWidget(parent), m_dados(host.session()), m_listas(host.lists()), m_entry(entry), m_report(entry.create())
{
    setObjectName(entry.windowName);
    setWindowTitle(entry.caption);
    auto *layout = new QVBoxLayout(this);
    // The build order is the top-to-bottom order of the controls. buildParameters must run before
    // the resize, which reads the m_companyShown value it sets.
    buildToolbar(layout);
    buildParameters(layout);
    buildChoices(layout);
    layout->addStretch();
    resize(520, m_companyShown ? entry.heightWithCompany : entry.heightWithoutCompany);
}

TfrmRelatorio::~TfrmRelatorio() = default;

// Builds one exclusive group box per list of choices. Each radio button keeps its value in the
// reportValue property, which parameters and the list and flag handlers read back, and is added to
// m_choiceButtons. Returns the initially checked button, or null when initial matches no index, in
// which case none is checked.
QAbstractButton *TfrmRelatorio::addChoiceBox(QLayout *layout, const QString &caption,
                                             const QList<ReportChoice> &choices, int initial, const QString &prefix)
{
    auto *box = new QGroupBox(caption, this);
    auto *boxLayout = new QHBoxLayout(box);
    QAbstractButton *on = nullptr;
    for (qsizetype i = 0; i < choices.size(); ++i) {
        auto *radio = new QRadioButton(choices.at(i).caption, box);
        radio->setObjectName(prefix + choices.at(i).value);
        radio->setProperty("reportValue", choices.at(i).value);
        radio->setChecked(i == initial);
        if (i == initial)
            on = radio;
        boxLayout->addWidget(radio);
        m_choiceButtons << radio;
    }
    layout->addWidget(box);
    return on;
}

void TfrmRelatorio::buildChoices(QLayout *layout)
{
    // Types and lists use the same "rb-" prefix, so object names are "rb-" followed by the value.
    if (!m_entry.types.isEmpty())
        addChoiceBox(layout, m_entry.types.caption, m_entry.types.values, m_entry.types.initial, QStringLiteral("rb-"));
    if (!m_entry.lists.isEmpty()) {
        addChoiceBox(layout, m_entry.lists.caption, m_entry.lists.values, m_entry.lists.initial, QStringLiteral("rb-"));
        // The list choice says which persons the lookup offers.
        for (QRadioButton *radio : std::as_const(m_choiceButtons)) {
            // Connected for every button in m_choiceButtons at this point. Only the newly checked
            // button acts, and nothing happens until the person lookup exists. Values other than
            // "fornecedores" and "clientes" give the full person list, which is opened before it
            // is handed to the lookup.
            connect(radio, &QRadioButton::toggled, this, [this, radio](bool on) {
                if (!on || !m_lcbPessoa)
                    return;
                const QString value = radio->property("reportValue").toString();
                QSqlQueryModel *list = value == QLatin1String("fornecedores") ? m_listas.qrPesqFornecedores
                                       : value == QLatin1String("clientes")   ? m_listas.qrPesqClientes
                                                                              : m_listas.qrPesqPessoas;
                m_listas.abre(list);
                m_lcbPessoa->setList(list);
            });
        }
    }
    // A flag without an alternative caption becomes a check box. A flag with one becomes a pair of
    // radio buttons, and the first button stands for the flag being on.
    for (const ReportFlag &flag : m_entry.flags) {
        if (flag.alternativeCaption.isEmpty()) {
            auto *check = new QCheckBox(flag.caption, this);
            check->setObjectName(QStringLiteral("ck-") + flag.flag);
            check->setChecked(flag.initiallyOn);
            layout->addWidget(check);
            m_flagButtons.append({flag.flag, check});
            // A flag bound to a type is enabled only while that type's button is checked and is
            // cleared when it is unchecked. follow runs once now so the initial state matches.
            for (QRadioButton *radio : std::as_const(m_choiceButtons)) {
                if (flag.onlyWithType.isEmpty() || radio->property("reportValue").toString() != flag.onlyWithType)
                    continue;
                const auto follow = [check](bool applies) {
                    check->setEnabled(applies);
                    if (!applies)
                        check->setChecked(false);
                };
                follow(radio->isChecked());
                connect(radio, &QRadioButton::toggled, check, follow);
            }
            continue;
        }
        auto *box = new QGroupBox(this);
        auto *boxLayout = new QHBoxLayout(box);
        auto *on = new QRadioButton(flag.caption, box);
        auto *off = new QRadioButton(flag.alternativeCaption, box);
        on->setObjectName(QStringLiteral("ck-") + flag.flag);
        off->setObjectName(QStringLiteral("ck-") + flag.flag + QStringLiteral("-nao"));
        (flag.initiallyOn ? on : off)->setChecked(true);
        boxLayout->addWidget(on);
        boxLayout->addWidget(off);
        layout->addWidget(box);
        // Only the on button is stored, so parameters adds the flag when it is checked and leaves
        // it out when the alternative is.
        m_flagButtons.append({flag.flag, on});
    }
}

void TfrmRelatorio::buildToolbar(QLayout *layout)
{
    const QList<WindowToolbar::Command> commands{
        {"btImprime", QStringLiteral("Im&primir"), QStyle::SP_FileDialogContentsView, [this] { GeraRelatorio(u'I'); }},
        {"ToolButton1", QStringLiteral("&Visualizar"), QStyle::SP_FileDialogInfoView, [this] { GeraRelatorio(u'T'); }},
        {"btnArquivo", QStringLiteral("&Arquivo"), QStyle::SP_DialogSaveButton, [this] { GeraRelatorio(u'A'); }},
        // The whole window: the main window's frame around it too, or an empty frame stays.
        {"btFechar", QStringLiteral("&Fechar"), QStyle::SP_DialogCloseButton,
         [this] {
             if (auto *frame = qobject_cast<QMdiSubWindow *>(parentWidget()))
                 frame->close();
             else
                 close();
         }},
    };
    layout->addWidget(WindowToolbar::create(this, commands));
}

void TfrmRelatorio::buildParameters(QLayout *layout)
{
    // Calls a search only when one is installed. An empty result means nothing was chosen, and the
    // combo keeps its key.
    auto keepRetorno = [](const std::function<QString()> &search) { return search ? search() : QString(); };

    if (m_entry.company) {
        auto *box = new QGroupBox(QStringLiteral("Empresa"), this);
        box->setObjectName(QStringLiteral("gbEmpresa"));
        auto *boxLayout = new QVBoxLayout(box);
        boxLayout->addWidget(new QLabel(QStringLiteral("Empresa ( F2 - Pesquisa )"), box));
        // With fewer than two companies the box is built but hidden and its list is not opened.
        // empresa() then returns null whatever the combo holds.
        m_companyShown = m_dados.QuantidadeEmpresas() >= 2;
        if (m_companyShown)
            m_listas.abre(m_listas.qrPesqEmpresa);
        m_lcbEmpresa =
            new LookupCombo(m_listas.qrPesqEmpresa, QStringLiteral("Empresa_ID"), QStringLiteral("RazaoSocial"), box);
        m_lcbEmpresa->setObjectName(QStringLiteral("lcbEmpresa"));
        boxLayout->addWidget(m_lcbEmpresa);
        KeyHandler::on(m_lcbEmpresa, Qt::Key_F2, [this, keepRetorno] {
            const QString chosen = keepRetorno(searches().empresa);
            if (!chosen.isEmpty())
                m_lcbEmpresa->setKey(chosen.toInt());
        });
        KeyHandler::on(m_lcbEmpresa, Qt::Key_Delete, [this] { m_lcbEmpresa->clearChoice(); });
        box->setVisible(m_companyShown);
        layout->addWidget(box);
    }
    if (m_entry.group) {
        auto *box = new QGroupBox(QStringLiteral("Filtrar por Grupo"), this);
        auto *boxLayout = new QVBoxLayout(box);
        m_listas.abre(m_listas.qrPesqGrupos);
        m_lcbGrupo = new LookupCombo(m_listas.qrPesqGrupos, QStringLiteral("Grupo_ID"), QStringLiteral("Nome"), box);
        m_lcbGrupo->setObjectName(QStringLiteral("lcbGrupo"));
        KeyHandler::on(m_lcbGrupo, Qt::Key_Delete, [this] { m_lcbGrupo->clearChoice(); });
        boxLayout->addWidget(m_lcbGrupo);
        layout->addWidget(box);
    }
    if (m_entry.period) {
        auto *row = new QHBoxLayout;
        auto dateEdit = [this](const char *name, const QDate &start) {
            auto *edit = new QDateEdit(this);
            edit->setObjectName(QString::fromLatin1(name));
            edit->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
            edit->setCalendarPopup(true);
            edit->setMinimumDate(kNoDate);
            edit->setSpecialValueText(QStringLiteral(" "));
            // The minimum date serves as empty: QDateEdit shows the special value text, a single
            // space, while the date equals the minimum, and inicio and fim turn it into a null
            // QDate. Otherwise the period starts as the last 30 days up to today.
            edit->setDate(m_entry.periodStartsEmpty ? kNoDate : start);
            // A period that may be left out can be emptied again.
            if (m_entry.periodStartsEmpty)
                KeyHandler::on(edit, Qt::Key_Delete, [edit] { edit->setDate(kNoDate); });
            return edit;
        };
        m_inicio = dateEdit("DateTimePicker1", QDate::currentDate().addDays(-30));
        m_fim = dateEdit("DateTimePicker2", QDate::currentDate());
        row->addWidget(new QLabel(QStringLiteral("De"), this));
        row->addWidget(m_inicio);
        row->addWidget(new QLabel(QStringLiteral("Até"), this));
        row->addWidget(m_fim);
        row->addStretch();
        layout->addItem(row);
    }
    if (!m_entry.orderings.isEmpty()) {
        auto *box = new QGroupBox(QStringLiteral("Ordenar por"), this);
        auto *boxLayout = new QHBoxLayout(box);
        for (const ReportChoice &ordering : m_entry.orderings) {
            auto *radio = new QRadioButton(ordering.caption, box);
            // Object names come from the caption with '&' removed: a caption starting with Refer
            // gives ckReferencia, one starting with Desc gives ckDescricao, and anything else
            // gives ckData.
            const QString plain = QString(ordering.caption).remove(QLatin1Char('&'));
            radio->setObjectName(plain.startsWith(QLatin1String("Refer"))  ? QStringLiteral("ckReferencia")
                                 : plain.startsWith(QLatin1String("Desc")) ? QStringLiteral("ckDescricao")
                                                                           : QStringLiteral("ckData"));
            boxLayout->addWidget(radio);
            m_orderings << radio;
        }
        // The first ordering is checked so that ordem and parameters always find a checked button.
        m_orderings.first()->setChecked(true);
        layout->addWidget(box);
    }
    if (m_entry.product) {
        auto *box = new QGroupBox(QStringLiteral("Produto"), this);
        auto *grid = new QGridLayout(box);
        m_listas.abre(m_listas.qrPesqProdutos);
        m_txtCodBarra = new QLineEdit(box);
        m_txtCodBarra->setObjectName(QStringLiteral("txtCodBarra"));
        m_lcbProduto =
            new LookupCombo(m_listas.qrPesqProdutos, QStringLiteral("Produto_ID"), QStringLiteral("Descricao"), box);
        m_lcbProduto->setObjectName(QStringLiteral("lcbProduto"));
        grid->addWidget(new QLabel(QStringLiteral("Referência"), box), 0, 0);
        grid->addWidget(new QLabel(QStringLiteral("Descrição ( F2 - Pesquisa )"), box), 0, 1);
        grid->addWidget(m_txtCodBarra, 1, 0);
        grid->addWidget(m_lcbProduto, 1, 1);
        auto pick = [this, keepRetorno] {
            const QString chosen = keepRetorno(searches().produto);
            if (!chosen.isEmpty())
                m_lcbProduto->setKey(chosen.toInt());
        };
        KeyHandler::on(m_txtCodBarra, Qt::Key_F2, pick);
        KeyHandler::on(m_lcbProduto, Qt::Key_F2, pick);
        // When typing a reference chooses the product, the Delete key is left to the line edit.
        if (!m_entry.productFollowsTyping)
            KeyHandler::on(m_lcbProduto, Qt::Key_Delete, [this] { m_lcbProduto->clearChoice(); });
        connect(m_lcbProduto, &LookupCombo::keyChanged, this, [this] {
            // The reference box is filled from the chosen product unless the user is typing in it,
            // so typed text is not overwritten.
            if (m_lcbProduto->hasChoice() && !m_txtCodBarra->hasFocus())
                m_txtCodBarra->setText(m_lcbProduto->value(QStringLiteral("Referencia")).toString());
        });
        if (m_entry.productFollowsTyping) {
            connect(m_txtCodBarra, &QLineEdit::textEdited, this, &TfrmRelatorio::chooseProductByReference);
        }
        layout->addWidget(box);
    }
    if (m_entry.person) {
        auto *box = new QGroupBox(QStringLiteral("Cliente/Fornecedor"), this);
        auto *grid = new QGridLayout(box);
        m_listas.abre(m_listas.qrPesqPessoas);
        m_txtCod = new QLineEdit(box);
        m_txtCod->setObjectName(QStringLiteral("txtCod"));
        m_lcbPessoa = new LookupCombo(m_listas.qrPesqPessoas, QStringLiteral("Pessoa_ID"), QStringLiteral("Nome"), box);
        m_lcbPessoa->setObjectName(QStringLiteral("DBLookupComboBox5"));
        grid->addWidget(new QLabel(QStringLiteral("Código"), box), 0, 0);
        grid->addWidget(new QLabel(QStringLiteral("Nome ( F2 - Pesquisa )"), box), 0, 1);
        grid->addWidget(m_txtCod, 1, 0);
        grid->addWidget(m_lcbPessoa, 1, 1);
        auto pick = [this, keepRetorno] {
            const QString chosen = keepRetorno(searches().pessoa);
            if (!chosen.isEmpty())
                m_lcbPessoa->setKey(chosen.toInt());
        };
        KeyHandler::on(m_txtCod, Qt::Key_F2, pick);
        KeyHandler::on(m_lcbPessoa, Qt::Key_F2, pick);
        // Typing a code looks the person up by number. Text that is not a number gives key 0
        // through toInt, and clearing the text clears the choice.
        connect(m_txtCod, &QLineEdit::textEdited, this, [this](const QString &text) {
            if (text.isEmpty())
                m_lcbPessoa->clearChoice();
            else
                m_lcbPessoa->setKey(text.toInt());
        });
        connect(m_lcbPessoa, &LookupCombo::keyChanged, this, [this](const QVariant &key) {
            // Copies the lookup's key back into the code box only when the user is not typing
            // there and the key is valid.
            if (!m_txtCod->hasFocus() && key.isValid())
                m_txtCod->setText(key.toString());
        });
        layout->addWidget(box);
    }
    if (m_entry.user || m_entry.movement) {
        auto *box = new QGroupBox(QStringLiteral("Seleção"), this);
        auto *grid = new QGridLayout(box);
        // column counts the fields added, so each label sits above its own edit in a separate
        // column.
        int column = 0;
        auto add = [&](QLineEdit *&edit, const char *name, const QString &caption) {
            edit = new QLineEdit(box);
            edit->setObjectName(QString::fromLatin1(name));
            grid->addWidget(new QLabel(caption, box), 0, column);
            grid->addWidget(edit, 1, column++);
        };
        if (m_entry.user)
            add(m_txtUsuario, "txtUsuario", QStringLiteral("Usuário"));
        if (m_entry.movement) {
            add(m_txtMovimento, "txtMovimento", QStringLiteral("Movimentação (número)"));
            // The validator accepts only positive integers, so non-empty movement text converts
            // with toInt; empty text leaves the parameter unset.
            m_txtMovimento->setValidator(new QIntValidator(1, std::numeric_limits<int>::max(), m_txtMovimento));
        }
        layout->addWidget(box);
    }
}

void TfrmRelatorio::chooseProductByReference(const QString &reference)
{
    // Empty text clears the product. Otherwise the first row whose Referencia matches exactly,
    // case included, is chosen; with no match the current choice stays.
    if (reference.isEmpty()) {
        m_lcbProduto->clearChoice();
        return;
    }
    QSqlQueryModel *list = m_listas.qrPesqProdutos;
    for (int row = 0; row < list->rowCount(); ++row) {
        if (list->record(row).value(QStringLiteral("Referencia")).toString() == reference) {
            m_lcbProduto->setCurrentIndex(row);
            return;
        }
    }
}

QVariant TfrmRelatorio::empresa() const
{
    return m_lcbEmpresa && m_companyShown ? m_lcbEmpresa->key() : QVariant();
}

QVariant TfrmRelatorio::grupo() const
{
    return m_lcbGrupo ? m_lcbGrupo->key() : QVariant();
}

QVariant TfrmRelatorio::produto() const
{
    return m_lcbProduto ? m_lcbProduto->key() : QVariant();
}

QVariant TfrmRelatorio::pessoa() const
{
    return m_lcbPessoa ? m_lcbPessoa->key() : QVariant();
}

QDate TfrmRelatorio::inicio() const
{
    // kNoDate maps to a null QDate, so the report sees no bound; a window without a period also
    // gives null.
    return m_inicio && m_inicio->date() != kNoDate ? m_inicio->date() : QDate();
}

QDate TfrmRelatorio::fim() const
{
    return m_fim && m_fim->date() != kNoDate ? m_fim->date() : QDate();
}

QString TfrmRelatorio::ordem() const
{
    // Returns the caption without its '&' mnemonic; parameters instead uses the entry's value at
    // the same index.
    for (QRadioButton *radio : m_orderings) {
        if (radio->isChecked())
            return radio->text().remove(QLatin1Char('&'));
    }
    return QString();
}

ReportParameters TfrmRelatorio::parameters(bool toFile) const
{
    ReportParameters p;
    p.empresa = empresa();
    p.grupo = grupo();
    p.produto = produto();
    p.pessoa = pessoa();
    if (m_txtUsuario)
        p.usuario = m_txtUsuario->text().trimmed();
    if (m_txtMovimento && !m_txtMovimento->text().isEmpty())
        p.movimento = m_txtMovimento->text().toInt();
    p.inicio = inicio();
    p.fim = fim();
    // The ordering value is taken by position from m_entry.orderings, which matches the order the
    // buttons were created in.
    for (qsizetype i = 0; i < m_orderings.size(); ++i) {
        if (m_orderings.at(i)->isChecked())
            p.ordem = m_entry.orderings.value(i).value;
    }
    // Each checked choice button overwrites tipo, so with both a types box and a lists box, the
    // lists value, created later, is the one passed on.
    for (const QRadioButton *radio : m_choiceButtons) {
        if (radio->isChecked())
            p.tipo = radio->property("reportValue").toString();
    }
    for (const auto &[flag, button] : m_flagButtons) {
        if (button->isChecked())
            p.opcoes << flag;
    }
    p.toFile = toFile;
    return p;
}

void TfrmRelatorio::MarcaUltimaImpressao(LastPrintoutMark::Tipo tipo, int ultimo)
{
    auto &dialogs = DialogService::instance();
    // Nothing is written unless the user answers yes, and the write runs inside guarded.
    if (!dialogs.question(QStringLiteral("Atenção"), QStringLiteral("Relatório impresso corretamente?"), true,
                          MessageIcon::Information))
        return;
    guarded([&] { LastPrintoutMark::grava(m_dados.Conexao, tipo, ultimo); });
}

void TfrmRelatorio::impressaoConcluida()
{
    // Only reports whose lastPrintoutMark gives a type for the last parameters ask for
    // confirmation; m_ultimo comes from the run that was just printed.
    if (const std::optional<LastPrintoutMark::Tipo> tipo = m_report->lastPrintoutMark(m_lastParameters))
        MarcaUltimaImpressao(*tipo, m_ultimo);
}

void TfrmRelatorio::GeraRelatorio(QChar destino)
{
    guarded([&] {
        // Steps 1 to 8: query, rows, layout with title, group label and company header, frame lines
        // for a file; nothing when the query is empty.
        const bool toFile = destino == u'A';
        // The parameters are kept in m_lastParameters because impressaoConcluida reads them after
        // printing.
        m_lastParameters = parameters(toFile);
        const CompanyHeader header = PrintoutCompany::header(m_dados, m_lastParameters.empresa);
        auto &dialogs = DialogService::instance();
        // The progress window lives until this lambda returns; on the printer and preview path it
        // is closed explicitly before those dialogs open.
        ReportProgressWindow progress(m_entry.caption);
        // Steps 9 and 10. A spreadsheet is written as the pages are laid out, asked for once the
        // rows are known to be there; the printer and the preview take the whole document.
        if (toFile) {
            const ReportFileRun run = ReportRunner::stream(
                *m_report, m_dados.Conexao, header, m_lastParameters,
                [this]() -> std::unique_ptr<PageSink> {
                    const QString file = ReportViewer::chooseSpreadsheet(m_entry.proposedFileName);
                    return file.isEmpty() ? nullptr : ReportRunner::fileSink(file);
                },
                progress.function());
            // With no rows the empty message is shown, and neither m_ultimo nor m_askPrinter
            // changes.
            if (!run.hasRows) {
                dialogs.information(QStringLiteral("Atenção"), m_report->emptyMessage());
                return;
            }
            m_ultimo = run.highestMovement;
            if (run.result.outcome == ReportStreamResult::Outcome::Failed)
                dialogs.error(QStringLiteral("Erro"), run.result.error); // names the file and says why
            else if (run.result.written())
                m_askPrinter = false; // later printer runs from this window go without the dialog
            return;
        }
        ReportRun run = ReportRunner::run(*m_report, m_dados.Conexao, header, m_lastParameters, progress.function());
        progress.close();
        // A cancelled run ends quietly, without the empty message.
        if (run.cancelled)
            return;
        if (!run.document) {
            dialogs.information(QStringLiteral("Atenção"), m_report->emptyMessage());
            return;
        }
        m_ultimo = run.highestMovement;
        const ReportDocument &document = *run.document;
        // A preview never asks for the printout confirmation, even when printed from the preview's
        // own button; only a successful print through ReportViewer::print does.
        if (destino == u'T') {
            ReportViewer::preview(document);
        } else if (ReportViewer::print(document, m_askPrinter)) {
            impressaoConcluida();
        }
    });
}

} // namespace armavelo::reports
