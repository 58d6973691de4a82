#include "TfrmRelatorio.h"

#include "ReportViewer.h"
#include "app/DialogService.h"
#include "app/TDados.h"
#include "app/ui/KeyHandler.h"
#include "app/ui/LookupCombo.h"
#include "reports/CompanyHeader.h"
#include "reports/ReportDefinition.h"
#include "reports/ReportDocument.h"
#include "reports/SqlRowSource.h"

#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSqlRecord>
#include <QStyle>
#include <QToolBar>
#include <QVBoxLayout>

namespace armavelo::reports {

namespace {
// The date a period edit shows as empty.
const QDate kNoDate(1900, 1, 1);
} // namespace

TfrmRelatorio::Searches &TfrmRelatorio::searches()
{
    static Searches s;
    return s;
}

TfrmRelatorio::TfrmRelatorio(TDados &dados, const Options &options, QWidget *parent)
    : QWidget(parent), m_dados(dados), m_options(options)
{
    setWindowTitle(options.caption);
    auto *layout = new QVBoxLayout(this);
    buildToolbar(layout);
    buildParameters(layout);
    layout->addStretch();
    resize(520, m_companyShown ? options.heightWithCompany : options.heightWithoutCompany);
}

void TfrmRelatorio::buildToolbar(QLayout *layout)
{
    auto *toolbar = new QToolBar(this);
    toolbar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    struct Command
    {
        const char *name;
        QString caption;
        QStyle::StandardPixmap icon;
        std::function<void()> run;
    };
    const QList<Command> commands{
        {"btImprime", QStringLiteral("Im&primir"), QStyle::SP_FileDialogContentsView, [this] { GeraRelatorio(u'I'); }},
        {"ToolButton1", QStringLiteral("&Visualizar"), QStyle::SP_FileDialogInfoView, [this] { GeraRelatorio(u'T'); }},
        {"btnArquivo", QStringLiteral("&Arquivo"), QStyle::SP_DialogSaveButton, [this] { GeraRelatorio(u'A'); }},
        {"btFechar", QStringLiteral("&Fechar"), QStyle::SP_DialogCloseButton, [this] { close(); }},
    };
    for (const Command &c : commands) {
        QAction *action = toolbar->addAction(style()->standardIcon(c.icon), c.caption);
        action->setObjectName(QString::fromLatin1(c.name));
        connect(action, &QAction::triggered, this, c.run);
    }
    layout->addWidget(toolbar);
}

void TfrmRelatorio::buildParameters(QLayout *layout)
{
    auto keepRetorno = [](const std::function<QString()> &search) { return search ? search() : QString(); };

    if (m_options.company) {
        auto *box = new QGroupBox(QStringLiteral("Empresa"), this);
        box->setObjectName(QStringLiteral("gbEmpresa"));
        auto *boxLayout = new QVBoxLayout(box);
        boxLayout->addWidget(new QLabel(QStringLiteral("Empresa ( F2 - Pesquisa )"), box));
        m_companyShown = m_dados.QuantidadeEmpresas() >= 2;
        if (m_companyShown)
            m_dados.abre(m_dados.qrPesqEmpresa);
        m_lcbEmpresa =
            new LookupCombo(m_dados.qrPesqEmpresa, QStringLiteral("Empresa_ID"), QStringLiteral("RazaoSocial"), box);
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
    if (m_options.group) {
        auto *box = new QGroupBox(QStringLiteral("Filtrar por Grupo"), this);
        auto *boxLayout = new QVBoxLayout(box);
        m_dados.abre(m_dados.qrPesqGrupos);
        m_lcbGrupo = new LookupCombo(m_dados.qrPesqGrupos, QStringLiteral("Grupo_ID"), QStringLiteral("Nome"), box);
        m_lcbGrupo->setObjectName(QStringLiteral("lcbGrupo"));
        KeyHandler::on(m_lcbGrupo, Qt::Key_Delete, [this] { m_lcbGrupo->clearChoice(); });
        boxLayout->addWidget(m_lcbGrupo);
        layout->addWidget(box);
    }
    if (m_options.period) {
        auto *row = new QHBoxLayout;
        auto dateEdit = [this](const char *name, const QDate &start) {
            auto *edit = new QDateEdit(this);
            edit->setObjectName(QString::fromLatin1(name));
            edit->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
            edit->setCalendarPopup(true);
            edit->setMinimumDate(kNoDate);
            edit->setSpecialValueText(QStringLiteral(" "));
            edit->setDate(m_options.periodStartsEmpty ? kNoDate : start);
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
    if (!m_options.orderings.isEmpty()) {
        auto *box = new QGroupBox(QStringLiteral("Ordenar por"), this);
        auto *boxLayout = new QHBoxLayout(box);
        for (const QString &caption : m_options.orderings) {
            auto *radio = new QRadioButton(caption, box);
            const QString plain = QString(caption).remove(QLatin1Char('&'));
            radio->setObjectName(plain.startsWith(QLatin1String("Refer"))  ? QStringLiteral("ckReferencia")
                                 : plain.startsWith(QLatin1String("Desc")) ? QStringLiteral("ckDescricao")
                                                                           : QStringLiteral("ckData"));
            boxLayout->addWidget(radio);
            m_orderings << radio;
        }
        m_orderings.first()->setChecked(true);
        layout->addWidget(box);
    }
    if (m_options.product) {
        auto *box = new QGroupBox(QStringLiteral("Produto"), this);
        auto *grid = new QGridLayout(box);
        m_dados.abre(m_dados.qrPesqProdutos);
        m_txtCodBarra = new QLineEdit(box);
        m_txtCodBarra->setObjectName(QStringLiteral("txtCodBarra"));
        m_lcbProduto =
            new LookupCombo(m_dados.qrPesqProdutos, QStringLiteral("Produto_ID"), QStringLiteral("Descricao"), box);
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
        if (!m_options.productFollowsTyping)
            KeyHandler::on(m_lcbProduto, Qt::Key_Delete, [this] { m_lcbProduto->clearChoice(); });
        connect(m_lcbProduto, &LookupCombo::keyChanged, this, [this] {
            if (m_lcbProduto->hasChoice() && !m_txtCodBarra->hasFocus())
                m_txtCodBarra->setText(m_lcbProduto->value(QStringLiteral("Referencia")).toString());
        });
        if (m_options.productFollowsTyping) {
            connect(m_txtCodBarra, &QLineEdit::textEdited, this, &TfrmRelatorio::chooseProductByReference);
        }
        layout->addWidget(box);
    }
    if (m_options.person) {
        auto *box = new QGroupBox(QStringLiteral("Cliente/Fornecedor"), this);
        auto *grid = new QGridLayout(box);
        m_dados.abre(m_dados.qrPesqPessoas);
        m_txtCod = new QLineEdit(box);
        m_txtCod->setObjectName(QStringLiteral("txtCod"));
        m_lcbPessoa = new LookupCombo(m_dados.qrPesqPessoas, QStringLiteral("Pessoa_ID"), QStringLiteral("Nome"), box);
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
        connect(m_txtCod, &QLineEdit::textEdited, this, [this](const QString &text) {
            if (text.isEmpty())
                m_lcbPessoa->clearChoice();
            else
                m_lcbPessoa->setKey(text.toInt());
        });
        connect(m_lcbPessoa, &LookupCombo::keyChanged, this, [this](const QVariant &key) {
            if (!m_txtCod->hasFocus() && key.isValid())
                m_txtCod->setText(key.toString());
        });
        layout->addWidget(box);
    }
}

void TfrmRelatorio::chooseProductByReference(const QString &reference)
{
    if (reference.isEmpty()) {
        m_lcbProduto->clearChoice();
        return;
    }
    QSqlQueryModel *list = m_dados.qrPesqProdutos;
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
    return m_inicio && m_inicio->date() != kNoDate ? m_inicio->date() : QDate();
}

QDate TfrmRelatorio::fim() const
{
    return m_fim && m_fim->date() != kNoDate ? m_fim->date() : QDate();
}

QString TfrmRelatorio::ordem() const
{
    for (QRadioButton *radio : m_orderings) {
        if (radio->isChecked())
            return radio->text().remove(QLatin1Char('&'));
    }
    return QString();
}

QString TfrmRelatorio::periodoTexto() const
{
    return QStringLiteral("%1 a %2").arg(inicio().toString(QStringLiteral("dd/MM/yyyy")),
                                         fim().toString(QStringLiteral("dd/MM/yyyy")));
}

QVariantMap TfrmRelatorio::parametros() const
{
    QVariantMap params;
    const QString text = sql();
    auto bindIfUsed = [&](const char *name, const QVariant &value) {
        if (text.contains(QLatin1Char(':') + QLatin1String(name)))
            params.insert(QString::fromLatin1(name), value);
    };
    bindIfUsed("Ini", inicio());
    bindIfUsed("Fim", fim());
    bindIfUsed("Emp", empresa());
    bindIfUsed("Grup", grupo());
    return params;
}

void TfrmRelatorio::MarcaUltimaImpressao(LastPrintoutMark::Tipo tipo, int ultimo)
{
    auto &dialogs = DialogService::instance();
    if (!dialogs.question(QStringLiteral("Atenção"), QStringLiteral("Relatório impresso corretamente?"), true,
                          MessageIcon::Information))
        return;
    try {
        LastPrintoutMark::grava(m_dados.Conexao, tipo, ultimo);
    } catch (const DatabaseError &e) {
        dialogs.error(QStringLiteral("Erro"), e.message());
    }
}

void TfrmRelatorio::GeraRelatorio(QChar destino)
{
    auto &dialogs = DialogService::instance();
    try {
        // Steps 1 to 3: the query and its parameters.
        QSqlQuery rows = m_dados.Conexao.exec(sql(), parametros());
        aposAbrir(rows);
        // Steps 5 to 7: layout, title, group label, company header.
        ReportDefinition report;
        defineLayout(report);
        if (ReportItem *label = report.item(QStringLiteral("lblGrupo"))) {
            const bool chosen = m_lcbGrupo && m_lcbGrupo->hasChoice();
            label->setVisible(chosen);
            if (chosen)
                label->setText(QStringLiteral("Grupo ") + m_lcbGrupo->value(QStringLiteral("Nome")).toString());
        }
        if (report.item(QStringLiteral("imgLogo")))
            CompanyHeader::apply(report, CompanyHeader::prepara(m_dados, empresa()));
        const bool toFile = destino == u'A';
        if (toFile && ocultaLinhasNoArquivo())
            report.setFrameLinesVisible(false);
        // Step 8: nothing to show.
        SqlRowSource source(rows);
        if (!source.next()) {
            dialogs.information(QStringLiteral("Atenção"), m_options.emptyMessage);
            return;
        }
        const ReportDocument document = report.run(source);
        // Steps 9 and 10.
        if (toFile) {
            if (ReportViewer::exportFile(document, m_options.proposedFileName))
                m_askPrinter = false; // later printer runs from this window go without the dialog
        } else if (destino == u'T') {
            ReportViewer::preview(document);
        } else if (ReportViewer::print(document, m_askPrinter)) {
            impressaoConcluida();
        }
    } catch (const DatabaseError &e) {
        dialogs.error(QStringLiteral("Erro"), e.message());
    }
}

} // namespace armavelo::reports
