/*
 * Imports the previous edition's database file, found in a folder the user picks, into the
 * session's connection, with a progress panel. Editing the folder path rechecks whether "Importar"
 * can be enabled. btImportarClick opens the file through m_opener and runs PreviousEditionImport.
 * The import's progress callback, progresso, gives the window a loop turn and stops the import
 * once m_cancel is set. While m_running is true, "Cancelar", Esc and the close button only set
 * that flag. A finished run refreshes the shared lists, lists the rejected records and the opening
 * balances, and accepts the dialog.
 */
#include "TfrmImportacao.h"

#include "app/DialogService.h"
#include "app/Session.h"
#include "app/ui/GuardedCall.h"
#include "app/ui/SharedLists.h"
#include "app/ui/WindowHost.h"
#include "exchange/AccessFile.h"
#include "exchange/PreviousEditionImport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace armavelo {

// The default opener returns null and leaves the message in error when AccessFile cannot open the
// file; setSourceOpener may replace it.
TfrmImportacao::TfrmImportacao(WindowHost &host, QWidget *parent)
    : QDialog(parent), m_dados(host.session()), m_listas(host.lists()),
      m_opener([](const QString &file, QString *error) {
          auto access = std::make_unique<AccessFile>();
          // The AccessFile pointer is converted to its TableSource base so both branches of the
          // conditional have one type.
          return access->open(file, error) ? std::unique_ptr<TableSource>(std::move(access)) : nullptr;
      })
{
    setObjectName(QStringLiteral("frmImportacao"));
    setWindowTitle(QStringLiteral("Importação de Dados da versão anterior"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Caminho do Banco de Dados"), this));
    auto *row = new QHBoxLayout;
    m_pasta = new QLineEdit(this);
    m_pasta->setObjectName(QStringLiteral("RzEdit1"));
    m_pasta->setMinimumWidth(360);
    auto *browse = new QToolButton(this);
    browse->setObjectName(QStringLiteral("btPasta"));
    browse->setText(QStringLiteral("..."));
    row->addWidget(m_pasta);
    row->addWidget(browse);
    layout->addLayout(row);

    auto *panel = new QGroupBox(this);
    panel->setObjectName(QStringLiteral("pnlProgresso"));
    auto *panelLayout = new QVBoxLayout(panel);
    m_barra = new QProgressBar(panel);
    m_barra->setObjectName(QStringLiteral("prgImportacao"));
    m_barra->setValue(0);
    panelLayout->addWidget(m_barra);
    auto *labels = new QHBoxLayout;
    labels->addWidget(new QLabel(QStringLiteral("Importando a tabela :"), panel));
    m_lblTabela = new QLabel(panel);
    m_lblTabela->setObjectName(QStringLiteral("lblTabela"));
    labels->addWidget(m_lblTabela, 1);
    m_lblProgresso = new QLabel(panel);
    m_lblProgresso->setObjectName(QStringLiteral("lblProgresso"));
    m_lblProgresso->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    labels->addWidget(m_lblProgresso);
    panelLayout->addLayout(labels);
    layout->addWidget(panel);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    m_btImportar = new QPushButton(QStringLiteral("Importar"), this);
    m_btImportar->setObjectName(QStringLiteral("btImportar"));
    // Stays disabled until atualizaBotao finds the previous edition's file in the typed folder.
    m_btImportar->setEnabled(false);
    m_btCancelar = new QPushButton(QStringLiteral("Cancelar"), this);
    m_btCancelar->setObjectName(QStringLiteral("btCancelar"));
    buttons->addWidget(m_btImportar);
    buttons->addWidget(m_btCancelar);
    layout->addLayout(buttons);

    connect(browse, &QToolButton::clicked, this, &TfrmImportacao::btPastaClick);
    connect(m_btImportar, &QPushButton::clicked, this, &TfrmImportacao::btImportarClick);
    connect(m_btCancelar, &QPushButton::clicked, this, &TfrmImportacao::btCancelarClick);
    // Every keystroke rechecks the button, so a typed path works the same as one chosen with
    // "...".
    connect(m_pasta, &QLineEdit::textChanged, this, &TfrmImportacao::atualizaBotao);
}

void TfrmImportacao::atualizaBotao()
{
    // An empty path would make QDir point at the current directory, so emptiness is tested apart
    // from the file check.
    const QString file = QDir(m_pasta->text()).filePath(PreviousEditionImport::fileName());
    m_btImportar->setEnabled(!m_running && !m_pasta->text().isEmpty() && QFileInfo(file).isFile());
}

void TfrmImportacao::btPastaClick()
{
    const QString chosen =
        DialogService::instance().folder(QStringLiteral("Selecione a pasta será está instalado o Armavelo Anterior"),
                                         m_pasta->text().isEmpty() ? QDir::homePath() : m_pasta->text());
    if (!chosen.isEmpty())
        m_pasta->setText(QDir::toNativeSeparators(chosen));
    // Rechecked even when the chooser was cancelled and the text did not change.
    atualizaBotao();
}

bool TfrmImportacao::progresso(const QString &tabela, qint64 registro, qint64 total)
{
    m_lblTabela->setText(tabela);
    m_lblProgresso->setText(QStringLiteral("Registro %1 de %2").arg(registro).arg(total));
    // The bar holds only int values, so counts above INT_MAX are clamped; 10 of 250 shows as value
    // 10 with maximum 250.
    m_barra->setMaximum(int(qMin<qint64>(total, INT_MAX)));
    m_barra->setValue(int(qMin<qint64>(registro, INT_MAX)));
    // The window's own loop turn, so it paints and hears "Cancelar"; the import itself asks nothing.
    QCoreApplication::processEvents();
    // False asks the import to stop; m_cancel can only change during the processEvents turn above.
    return !m_cancel;
}

void TfrmImportacao::btImportarClick()
{
    QString error;
    // The file is opened before m_running is set, so a failure leaves the dialog idle and the
    // button as it was.
    const std::unique_ptr<TableSource> old =
        m_opener(QDir(m_pasta->text()).filePath(PreviousEditionImport::fileName()), &error);
    if (!old) {
        DialogService::instance().error(QStringLiteral("Erro"), error);
        return;
    }
    // From here on, Cancelar and Esc set m_cancel instead of closing; clearing it keeps an earlier
    // cancel from stopping this run.
    m_running = true;
    m_cancel = false;
    // Disabled so a click during a processEvents turn cannot start a second run.
    m_btImportar->setEnabled(false);
    PreviousEditionImport import(m_dados.Conexao);
    import.setProgress([this](const QString &tabela, qint64 registro, qint64 total) {
        return progresso(tabela, registro, total);
});
PreviousEditionImport::Result result;
const bool ran = guarded([&] { result = import.run(*old); }, QStringLiteral("Importação"));
// Cleared before either outcome so atualizaBotao may enable the button again.
m_running = false;
// When the run does not finish, the dialog stays open for another try.
if (!ran) {
    atualizaBotao();
    return;
}
// The imported data changes the registers, so the shared lists are reloaded before anything else
// is shown.
m_listas.atualizaListas();
QStringList notes;
// Each rejected record gives one line: its row, its date as dd/MM/yyyy, its product and the
// reason.
for (const auto &r : result.rejeitados)
    notes << QStringLiteral("Registro %1 (%2, produto %3): %4")
                 .arg(r.row)
                 .arg(r.data.toString(QStringLiteral("dd/MM/yyyy")), r.produto, r.motivo);
QString text = QStringLiteral("Importação Finalizada!");
// Each section is appended only when it has entries, with \r separating the lines.
if (!notes.isEmpty())
    text += QStringLiteral("\r\rRegistros não importados: %1\r").arg(notes.size()) + notes.join(QLatin1Char('\r'));
if (!result.aberturas.isEmpty())
    text += QStringLiteral("\r\rProdutos que receberam saldo anterior (documento \"%1\"): %2\r")
                .arg(OpeningBalances::documento())
                .arg(result.aberturas.size()) +
            OpeningBalances::describe(result.aberturas).join(QLatin1Char('\r'));
DialogService::instance().information(QStringLiteral("Importação"), text);
// The dialog closes as accepted only after a completed run.
accept();
} // namespace armavelo

void TfrmImportacao::btCancelarClick()
{
    // During a run the flag is read at the next progress report; the dialog stays open until
    // btImportarClick returns.
    if (m_running)
        m_cancel = true;
    else
        QDialog::reject();
}

void TfrmImportacao::reject()
{
    // Esc or the close button during the run cancels it; the window closes once it has rolled back.
    if (m_running)
        m_cancel = true;
    else
        QDialog::reject();
}

} // namespace armavelo
