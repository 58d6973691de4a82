/*
 * Window that exports one company's stock at a chosen date as a text file. The constructor opens
 * the shared company list before building a LookupCombo on it, then wires F2 to the product
 * search, Return and Escape to navigation and exit. btnGerarClick runs a set sequence: it needs a
 * chosen company, reads the inventory rows, and stops when there are none or LumidraxFile refuses
 * them. It asks about negative stock, then proposes a file on the desktop and writes it. Each step
 * that fails shows a message and ends the run without writing.
 */
#include "TfrmExportaLumidrax.h"

#include "app/DialogService.h"
#include "app/Session.h"
#include "app/ui/GuardedCall.h"
#include "app/ui/KeyHandler.h"
#include "app/ui/LookupCombo.h"
#include "app/ui/SharedLists.h"
#include "app/ui/WindowHost.h"
#include "app/ui/WindowToolbar.h"
#include "exchange/LumidraxFile.h"
#include "exchange/LumidraxInventory.h"
#include "registers/ui/TfrmPesqEmp.h"

#include <QDateEdit>
#include <QDir>
#include <QFormLayout>
#include <QLabel>
#include <QMdiSubWindow>
#include <QStandardPaths>
#include <QStyle>
#include <QToolBar>
#include <QVBoxLayout>

namespace armavelo {

namespace {

// One caption shared by every warning and question of this window.
const QString caption = QStringLiteral("Atenção");

} // namespace

TfrmExportaLumidrax::TfrmExportaLumidrax(WindowHost &host, QWidget *parent)
    : QWidget(parent), m_host(host), m_dados(host.session()), m_listas(host.lists())
{
    setObjectName(QStringLiteral("frmExportaLumidrax"));
    setWindowTitle(QStringLiteral("Exportação - Lumidrax"));
    // qrPesqEmpresa must be open before m_lcbEmpresa is built on it a few lines below.
    guarded([this] { m_listas.abre(m_listas.qrPesqEmpresa); });
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(WindowToolbar::create(
        this, {{"btnGerar", QStringLiteral("&Gerar Arquivo"), QStyle::SP_DialogSaveButton, [this] { btnGerarClick(); }},
               {"btnSair", QStringLiteral("&Sair"), QStyle::SP_DialogCloseButton, [this] { btnSairClick(); }}}));

    auto *form = new QFormLayout;
    // The date starts at LumidraxFile::dataProposta of today, not at today itself.
    m_txtData = new QDateEdit(LumidraxFile::dataProposta(QDate::currentDate()), this);
    m_txtData->setObjectName(QStringLiteral("txtData"));
    m_txtData->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    m_txtData->setCalendarPopup(true);
    form->addRow(QStringLiteral("Estoque em"), m_txtData);
    m_lcbEmpresa =
        new LookupCombo(m_listas.qrPesqEmpresa, QStringLiteral("Empresa_ID"), QStringLiteral("RazaoSocial"), this);
    m_lcbEmpresa->setObjectName(QStringLiteral("lcbEmpresa"));
    m_lcbEmpresa->setMinimumContentsLength(30);
    form->addRow(QStringLiteral("Empresa ( F2 - Pesquisa )"), m_lcbEmpresa);
    layout->addLayout(form);
    layout->addStretch();

    KeyHandler::on(m_lcbEmpresa, Qt::Key_F2, [this] { pesquisaEmpresa(); });
    KeyHandler::on(m_lcbEmpresa, Qt::Key_Return, [this] { btnGerarClick(); });
    // Return in the date field moves on to the company rather than generating. Return in the
    // company field generates.
    KeyHandler::on(m_txtData, Qt::Key_Return, [this] { m_lcbEmpresa->setFocus(Qt::TabFocusReason); });
    for (QWidget *w : {static_cast<QWidget *>(m_txtData), static_cast<QWidget *>(m_lcbEmpresa)})
        KeyHandler::on(w, Qt::Key_Escape, [this] { btnSairClick(); });
}

void TfrmExportaLumidrax::pesquisaEmpresa()
{
    // The dropdown is closed first so it does not stay open over the search window.
    m_lcbEmpresa->hidePopup();
    const std::optional<SearchChoice> chosen =
        m_host.escolhe(QStringLiteral("TfrmPesqEmp"), [this] { return new TfrmPesqEmp(m_host); });
    // Only a returned choice replaces the key; cancelling the search keeps the current company.
    if (chosen)
        m_lcbEmpresa->setKey(chosen->key);
}

void TfrmExportaLumidrax::btnSairClick()
{
    // Inside an MDI frame, the frame is closed so no empty frame remains; otherwise the widget
    // itself closes.
    if (auto *frame = qobject_cast<QMdiSubWindow *>(parentWidget()))
        frame->close();
    else
        close();
}

void TfrmExportaLumidrax::btnGerarClick()
{
    auto &dialogs = DialogService::instance();
    if (!m_lcbEmpresa->hasChoice()) {
        dialogs.warning(caption, QStringLiteral("Selecione a empresa que deseja gerar o arquivo."));
        return;
    }
    const QDate per = m_txtData->date();
    QList<InventoryRow> rows;
    // A failed query ends the run. The company key is taken as an int for the inventory read.
    if (!guarded([&] { rows = LumidraxInventory::qrInventario(m_dados.Conexao, m_lcbEmpresa->key().toInt(), per); }))
        return;
    if (rows.isEmpty()) {
        dialogs.warning(caption,
                        QStringLiteral("Não existem lançamentos da empresa selecionada no período informado!"));
        return;
    }
    // Refused before the operator chooses a file: nothing would be written.
    if (const QString refused = LumidraxFile::recusa(rows); !refused.isEmpty()) {
        dialogs.error(caption, refused);
        return;
    }
    // Each negative product becomes one line of "reference - description: stock" in the question.
    const QList<InventoryRow> negative = LumidraxFile::negativos(rows);
    if (!negative.isEmpty()) {
        QStringList lines;
        for (const InventoryRow &row : negative)
            lines << QStringLiteral("%1 - %2: %3")
                         .arg(row.referencia, row.descricao, LumidraxFile::textoEstoque(row.estoque));
        const QString text = QStringLiteral("Os produtos abaixo estão com estoque negativo. O arquivo não tem sinal: "
                                            "eles serão exportados com o valor absoluto.\r\r") +
                             lines.join(QLatin1Char('\r')) + QStringLiteral("\r\rDeseja continuar?");
        // No is the default: Enter alone does not export absolute values.
        if (!dialogs.question(caption, text, false, MessageIcon::Warning))
            return;
    }
    // When the platform reports no desktop folder, the home folder is used instead.
    const QString desktop = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    const QString proposed =
        QDir(desktop.isEmpty() ? QDir::homePath() : desktop)
            .filePath(LumidraxFile::nomeProposto(m_lcbEmpresa->currentText(), per) + QStringLiteral(".txt"));
    QString path = dialogs.saveFile(QStringLiteral("Salvar como..."), proposed,
                                    QStringLiteral("Arquivo de Texto (*.txt)"), QStringLiteral("txt"));
    // An empty path means the save dialog was cancelled; nothing is written.
    if (path.isEmpty()) {
        dialogs.warning(caption, QStringLiteral("Geração cancelada pelo usuário!"));
        return;
    }
    // ".txt" is added only when the name has no suffix: "estoque" becomes "estoque.txt", while
    // "estoque.csv" is kept as typed.
    if (QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".txt");
    LumidraxFile file;
    // A write failure shows LumidraxFile's errorString and skips the success message.
    if (!file.grava(rows, per, path)) {
        dialogs.error(QStringLiteral("Erro"), file.errorString());
        return;
    }
    dialogs.information(caption, QStringLiteral("Geração concluída com sucesso!"));
}

} // namespace armavelo
