/*
 * Builds the register window for clients and suppliers: bound fields, a city drop-down, an e-mail
 * button, and the hooks that the RegisterWindow base calls around saving, moving and searching.
 * verificaCPFCNPJ and verificaCodigo run when their fields lose focus, and on an insert they look
 * up repeats in the Pessoas table. antesDeGravar runs the taxpayer check again, validates the
 * three phone columns and fills in a default municipality. m_campoValido carries the outcome of
 * the last taxpayer check from verificaCPFCNPJ to antesDeGravar.
 */
#include "TfrmPessoas.h"

#include "FieldBinder.h"
#include "TaxpayerField.h"
#include "TfrmPesqPessoas.h"
#include "app/DialogService.h"
#include "app/Rotinas.h"
#include "app/Session.h"
#include "app/ui/CommandTables.h"
#include "app/ui/KeyHandler.h"
#include "app/ui/LookupCombo.h"
#include "app/ui/SharedLists.h"
#include "app/ui/WindowHost.h"
#include "registers/FieldFormat.h"
#include "registers/PhoneNumber.h"
#include "registers/RegisterDataset.h"
#include "registers/TaxpayerNumber.h"
#include "shell/ui/TfrmPesquisa.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace armavelo {

namespace {

const QString kCnpjCpf = QStringLiteral("CNPJ/CPF");
const QString kMunicipio = QStringLiteral("Municipio_ID");
// The municipality of a person saved without a city ("Não informado").
constexpr qint64 kSemMunicipio = 5583;

} // namespace

TfrmPessoas::TfrmPessoas(WindowHost &host, QWidget *parent)
    : RegisterWindow(host, QStringLiteral("TfrmPessoas"), RegisterDefinition::pessoas(), CommandTables::pessoas(),
                     parent)
{
    setObjectName(QStringLiteral("frmPessoas"));
    setWindowTitle(QStringLiteral("Cadastro de Clientes e Fornecedores"));
    // Shows the code as a whole number, and shows an empty box for a null value rather than the 0
    // that toLongLong would give.
    const auto whole = [](const QVariant &v) { return v.isNull() ? QString() : QString::number(v.toLongLong()); };

    m_codigo = addNumber(0, 0, "txtCodigo", QStringLiteral("Pessoa_ID"), whole);
    QLineEdit *nome = addText(0, 1, "txtNome", QStringLiteral("Nome"), 2);
    QCheckBox *cliente = addCheck(0, 3, "chkCliente", QStringLiteral("Cliente"), QStringLiteral("&Cliente"));
    m_cnpjCpf = TaxpayerField::create(*this, 1, 0, "txtCNPJCPF", kCnpjCpf);
    QLineEdit *ieRg = addText(1, 1, "txtIERG", QStringLiteral("IE/RG"));
    QCheckBox *fornecedor =
        addCheck(1, 3, "chkFornecedor", QStringLiteral("Fornecedor"), QStringLiteral("&Fornecedor"));
    QLineEdit *endereco = addText(2, 0, "txtEndereco", QStringLiteral("Endereco"), 2);
    QLineEdit *bairro = addText(2, 2, "txtBairro", QStringLiteral("Bairro"));
    // The drop-down takes its rows from the shared city list, storing Municipio_ID and showing
    // Nome.
    m_cidade = addLookup(3, 0, "lcbCidade", kMunicipio, listas().qrPesqCidades, QStringLiteral("Municipio_ID"),
                         QStringLiteral("Nome"), 2);
    // Qt input mask of eight digits with a fixed hyphen, blanks shown as spaces.
    QLineEdit *cep = addMasked(3, 2, "txtCEP", QStringLiteral("CEP"), QStringLiteral("00000-000; "));
    QLineEdit *fone1 = addPhone(4, 0, "txtFone1", QStringLiteral("Fone1"));
    QLineEdit *fone2 = addPhone(4, 1, "txtFone2", QStringLiteral("Fone2"));
    QLineEdit *fax = addPhone(4, 2, "txtFax", QStringLiteral("Fax"));
    QLineEdit *nascto = addDate(5, 0, "txtDataNascto", QStringLiteral("DataNascto"));
    QLineEdit *cadastro = addDate(5, 1, "txtDataCadastro", QStringLiteral("DataCadastro"));
    QLineEdit *email = addText(5, 2, "txtEmail", QStringLiteral("email"));

    // The e-mail button works on the row shown, also while browsing.
    auto *btemail = new QPushButton(QStringLiteral("e-mail"), this);
    btemail->setObjectName(QStringLiteral("btemail"));
    btemail->setToolTip(QStringLiteral("Enviar e-mail"));
    connect(btemail, &QPushButton::clicked, this, &TfrmPessoas::btemailClick);
    auto *row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(btemail);
    body()->addLayout(row);
    body()->addStretch();

    abreAoEntrar(m_cidade);
    // F2 is bound on both the combo and its popup view, so the lookup opens whether or not the
    // list is dropped down.
    for (QWidget *w : {static_cast<QWidget *>(m_cidade), static_cast<QWidget *>(m_cidade->view())})
        KeyHandler::on(w, Qt::Key_F2, [this] { pesquisaCidade(); });
    aoSair(m_codigo, [this] { verificaCodigo(); });
    aoSair(m_cnpjCpf, [this] { verificaCPFCNPJ(); });
    // The field order differs from the grid: both check boxes follow the name, ahead of the
    // taxpayer number.
    setOrdemCampos({m_codigo, nome, cliente, fornecedor, m_cnpjCpf, ieRg, endereco, bairro, m_cidade, cep, fone1, fone2,
                    fax, nascto, cadastro, email});
    // Left in the city combo moves the focus back to Bairro.
    KeyHandler::on(m_cidade, Qt::Key_Left, [bairro] { bairro->setFocus(); });
    setFocoInicial(nome);
    abre();
}

// Starts by taking the field as valid. While editing, the number from TaxpayerNumber::pessoa is
// written back to the row even when the check fails, so antesDeGravar can tell a bad number from
// an empty one. A repeat is searched for only on insert and only for a non-null number. An invalid
// number alone still returns true; only refusing to go on with a repeat returns false.
bool TfrmPessoas::verificaCPFCNPJ()
{
    m_campoValido = true;
    if (dataset().isEditing()) {
        const TaxpayerNumber::Check check = TaxpayerNumber::pessoa(m_cnpjCpf->text());
        dataset().setValue(kCnpjCpf, check.number);
        if (!check.ok()) {
            DialogService::instance().error(QStringLiteral("Atenção"), check.message());
            m_campoValido = false;
            m_cnpjCpf->setFocus();
        }
    }
    if (dataset().state() == DatasetState::Insert) {
        const QVariant number = dataset().value(kCnpjCpf);
        const bool repeated =
            !number.isNull() &&
            dados()
                .Conexao
                .exec(QStringLiteral("SELECT \"CNPJ/CPF\" FROM Pessoas\nWHERE \"CNPJ/CPF\" = :Numero"),
                      {{QStringLiteral("Numero"), number}})
                .next();
        if (repeated && !DialogService::instance().question(
                            QStringLiteral("Atenção"),
                            QStringLiteral("Já existe alguém com o CPF/CNPJ digitado. Deseja continuar?"), false)) {
            m_cnpjCpf->setFocus();
            return false;
        }
    }
    return true;
}

// Only a new row with a typed code is checked; if Pessoa_ID is taken, the code is cleared and the
// focus goes back to it, so the user must type another code or leave it empty.
void TfrmPessoas::verificaCodigo()
{
    if (dataset().state() != DatasetState::Insert)
        return;
    const QVariant codigo = dataset().value(QStringLiteral("Pessoa_ID"));
    if (codigo.isNull())
        return;
    const bool exists = dados()
                            .Conexao
                            .exec(QStringLiteral("SELECT *\nFROM Pessoas\nWHERE Pessoa_ID = :Pessoa"),
                                  {{QStringLiteral("Pessoa"), codigo}})
                            .next();
    if (!exists)
        return;
    DialogService::instance().warning(QStringLiteral("Atenção"),
                                      QStringLiteral("Já existe um Cliente ou Fornecedor com este código"));
    dataset().setValue(QStringLiteral("Pessoa_ID"), QVariant());
    m_codigo->setFocus();
}

bool TfrmPessoas::antesDeGravar()
{
    // The number is always checked here, also when its field still has the focus.
    if (!verificaCPFCNPJ())
        return false;
    // A failed check blocks the save only when a number is left in the row; a failed check that
    // left the column null lets the row be saved without a number.
    if (!m_campoValido && !dataset().value(kCnpjCpf).isNull())
        return false;
    // Stops at the first bad phone, warning with that column's label and focusing its widget.
    for (const QString &column : {QStringLiteral("Fone1"), QStringLiteral("Fone2"), QStringLiteral("Fax")}) {
        if (!PhoneNumber::valid(dataset().value(column).toString())) {
            DialogService::instance().warning(QStringLiteral("Atenção"),
                                              PhoneNumber::message(dataset().definition().label(column)));
            binder().widgetFor(column)->setFocus();
            return false;
        }
    }
    // A row saved without a city gets kSemMunicipio instead of a null Municipio_ID.
    if (dataset().value(kMunicipio).isNull())
        dataset().setValue(kMunicipio, kSemMunicipio);
    return true;
}

void TfrmPessoas::depoisDeMover()
{
    // Fits the taxpayer mask to the number of the row now shown.
    TaxpayerField::ajustaMascara(m_cnpjCpf, dataset(), kCnpjCpf, true);
}

void TfrmPessoas::pesquisaCidade()
{
    // Does nothing outside edit mode.
    if (!dataset().isEditing())
        return;
    // The drop-down is closed before the lookup dialog opens.
    m_cidade->hidePopup();
    const qint64 codigo = LookupQuery::key(TfrmPesquisa::pergunta(dados().Conexao, LookupQuery::cidades(), this));
    // A key of 0 from the lookup leaves the city unchanged.
    if (codigo != 0)
        dataset().setValue(kMunicipio, codigo);
}

void TfrmPessoas::btemailClick()
{
    const QString to = dataset().value(QStringLiteral("email")).toString();
    // Nothing happens when the row has no e-mail; otherwise the address goes to
    // Rotinas::EnviaEmail with the mail command from the configuration.
    if (!to.isEmpty())
        Rotinas::EnviaEmail({{QStringLiteral("to"), to}}, dados().config().mailCommand());
}

QVariant TfrmPessoas::procurar()
{
    // The search runs once, with every filter empty, before the window shows.
    return escolheEm(QStringLiteral("TfrmPesqPessoas"), [this] {
        auto *search = new TfrmPesqPessoas(host());
        search->pesquisa();
        return search;
    });
}

} // namespace armavelo
