/*
 * Searches clients and suppliers over many filters. None of them is live, so the search runs only
 * on Procurar or on a header click. composicao reads every filter by object name into a
 * PersonSearch and asks it for the statement in the connection's dialect. filtrosValidos stops the
 * search first on a badly typed date. The city list is read once, into the combo and into a
 * key-to-name map that the grid's Cidade column uses to show names.
 */
#include "TfrmPesqPessoas.h"

#include "app/DialogService.h"
#include "app/Session.h"
#include "app/ui/GuardedCall.h"
#include "app/ui/SharedLists.h"
#include "app/ui/WindowHost.h"
#include "registers/FieldFormat.h"
#include "registers/PersonSearch.h"
#include "registers/TaxpayerNumber.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QSqlRecord>
#include <QTableView>

namespace armavelo {

namespace {

// Whatever parseDate returns is reduced to a QDate; a null result gives an invalid one.
QDate dateOf(const QLineEdit *edit)
{
    return FieldFormat::parseDate(edit->text()).toDate();
}

} // namespace

TfrmPesqPessoas::TfrmPesqPessoas(WindowHost &host, QWidget *parent)
    : SearchWindow(host, "frmPesqPessoas", QStringLiteral("Pesquisa de Clientes e Fornecedores"), parent),
      m_ordem(PersonSearch().ordem())
{
    // At most ten digits can be typed. composicao's toLongLong therefore either reads a code or
    // fails on an empty field and leaves the code out.
    addFiltro(0, 0, "txtCodigo", QStringLiteral("Código"), false)
        ->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,10}")), this));
    addFiltro(0, 1, "txtNome", QStringLiteral("Nome"), false);
    addFiltro(0, 2, "txtCNPJCPF", QStringLiteral("CNPJ/CPF"), false);
    addFiltro(1, 0, "txtIERG", QStringLiteral("Insc. Est. /RG"), false);
    addFiltro(1, 1, "txtEndereco", QStringLiteral("Endereço"), false);
    addFiltro(1, 2, "txtBairro", QStringLiteral("Bairro"), false);
    auto *cidade = new QComboBox(this);
    cidade->setObjectName(QStringLiteral("lcbCidade"));
    cidade->setEditable(true);
    // A typed name is never added to the list; composicao matches the text against the list
    // instead.
    cidade->setInsertPolicy(QComboBox::NoInsert);
    cidade->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    cidade->setMinimumContentsLength(20);
    SharedLists &listas = host.lists();
    // The shared list is read through guarded, and the window is built whether or not that read
    // succeeds.
    guarded([&] { listas.abre(listas.qrPesqCidades); });
    cidade->setModel(listas.qrPesqCidades);
    // Column 1 holds the city's name and column 0 its key, as the map below reads them.
    cidade->setModelColumn(1);
    // Starts blank, so no city filter applies until a city is chosen or typed.
    cidade->setCurrentIndex(-1);
    // The map is filled once, here, so the Cidade column shows names as the list held them when
    // the window was built; a key not in the map shows empty.
    for (int row = 0; row < listas.qrPesqCidades->rowCount(); ++row) {
        const QSqlRecord r = listas.qrPesqCidades->record(row);
        m_cidades.insert(r.value(0).toLongLong(), r.value(1).toString());
    }
    place(2, 0, QStringLiteral("Cidade"), cidade);
    // With a space as the blank, an untouched field still yields its separator, which is why
    // composicao only filters on text that holds a digit.
    addFiltro(2, 1, "txtCEP", QStringLiteral("CEP"), false)->setInputMask(QStringLiteral("00000-000; "));
    addFiltro(2, 2, "txtEmail", QStringLiteral("e-mail"), false);
    addFiltro(3, 0, "txtDataNascto", QStringLiteral("Data Nascto"), false)
        ->setInputMask(QStringLiteral("00/00/0000;_"));
    addFiltro(3, 1, "txtDataCadastro", QStringLiteral("Data Cadastro"), false)
        ->setInputMask(QStringLiteral("00/00/0000;_"));
    addFiltro(3, 2, "txtFone", QStringLiteral("Telefone/FAX"), false);
    auto *tipo = new QGroupBox(QStringLiteral("Tipo"), this);
    auto *tipoLayout = new QHBoxLayout(tipo);
    // The boxes are bound to nothing: composicao reads them by name, and marcaTipo and travaTipo
    // set and lock them.
    for (const auto &[name, caption] : {std::pair{"chkCliente", "&Cliente"}, {"chkFornecedor", "&Fornecedor"}}) {
        auto *box = new QCheckBox(QString::fromUtf8(caption), tipo);
        box->setObjectName(QString::fromLatin1(name));
        tipoLayout->addWidget(box);
    }
    // The empty label leaves the group without a caption cell.
    place(4, 0, QString(), tipo);
    setDica(QStringLiteral("Dê um duplo clique sobre o Cliente ou Fornecedor desejado"));

    const auto date = [](const QVariant &v) { return FieldFormat::date(v); };
    const auto yesNo = [](const QVariant &v) { return FieldFormat::yesNo(v); };
    setChave(QStringLiteral("Pessoa_ID"));
    // These columns are listed in the same order as m_orderColumns, so a header's index picks its
    // order name.
    setColunas({{QStringLiteral("Pessoa_ID"), QStringLiteral("Código")},
                {QStringLiteral("Nome"), QStringLiteral("Nome")},
                {QStringLiteral("Cliente"), QStringLiteral("Cliente"), yesNo},
                {QStringLiteral("Fornecedor"), QStringLiteral("Fornecedor"), yesNo},
                {QStringLiteral("Fone1"), QStringLiteral("Fone1")},
                {QStringLiteral("Fone2"), QStringLiteral("Fone2")},
                {QStringLiteral("Fax"), QStringLiteral("Fax")},
                {QStringLiteral("CNPJ/CPF"), QStringLiteral("CNPJ/CPF"),
                 [](const QVariant &v) { return TaxpayerNumber::formatted(v.toString()); }},
                {QStringLiteral("IE/RG"), QStringLiteral("IE/RG")},
                {QStringLiteral("Endereco"), QStringLiteral("Endereço")},
                {QStringLiteral("Bairro"), QStringLiteral("Bairro")},
                {QStringLiteral("Municipio_ID"), QStringLiteral("Cidade"),
                 [this](const QVariant &v) { return this->cidade(v); }},
                {QStringLiteral("CEP"), QStringLiteral("CEP")},
                {QStringLiteral("DataNascto"), QStringLiteral("DataNascto"), date},
                {QStringLiteral("DataCadastro"), QStringLiteral("DataCadastro"), date},
                {QStringLiteral("email"), QStringLiteral("email")}});
    // The order names of the grid's columns, in the grid's order ("Cidade" orders by the city's name).
    for (const auto &c : resultado()->columns())
        m_orderColumns << (c.field == QLatin1String("Municipio_ID") ? QStringLiteral("Cidade") : c.field);
    grade()->horizontalHeader()->setSectionsClickable(true);
    connect(grade()->horizontalHeader(), &QHeaderView::sectionClicked, this, &TfrmPesqPessoas::ordenaPelaColuna);
}

void TfrmPesqPessoas::marcaTipo(bool cliente, bool fornecedor)
{
    // The boxes are found by the object names given in the constructor, and renaming one there
    // breaks these lookups.
    findChild<QCheckBox *>(QStringLiteral("chkCliente"))->setChecked(cliente);
    findChild<QCheckBox *>(QStringLiteral("chkFornecedor"))->setChecked(fornecedor);
}

void TfrmPesqPessoas::travaTipo()
{
    // Disables the Tipo group, the boxes' parent, so both keep the state marcaTipo gave them.
    findChild<QCheckBox *>(QStringLiteral("chkCliente"))->parentWidget()->setEnabled(false);
}

QString TfrmPesqPessoas::cidade(const QVariant &municipio) const
{
    return municipio.isNull() ? QString() : m_cidades.value(municipio.toLongLong());
}

void TfrmPesqPessoas::ordenaPelaColuna(int column)
{
    // For example, a click on section 11 (Municipio_ID) sets the order to Cidade; an index outside
    // the list is ignored.
    if (column < 0 || column >= m_orderColumns.size())
        return;
    m_ordem = m_orderColumns.at(column);
    // The search runs again with the new order, through the same date check as the button.
    pesquisa();
}

bool TfrmPesqPessoas::filtrosValidos() const
{
    for (const char *name : {"txtDataNascto", "txtDataCadastro"}) {
        const auto *edit = findChild<QLineEdit *>(QString::fromLatin1(name));
        const QVariant date = FieldFormat::parseDate(edit->text());
        // A null parse is an empty filter and passes; only a value that is not a valid date is
        // refused, and the first one found stops the search.
        if (!date.isNull() && !date.toDate().isValid()) {
            DialogService::instance().warning(QStringLiteral("Atenção"),
                                              QStringLiteral("A data digitada não é válida (dd/mm/aaaa)."));
            return false;
        }
    }
    return true;
}

SqlStatement TfrmPesqPessoas::composicao() const
{
    auto text = [this](const char *name) { return findChild<QLineEdit *>(QString::fromLatin1(name))->text(); };
    PersonSearch search;
    bool ok = false;
    // An empty or non-numeric code leaves codigo at PersonSearch's default.
    const qint64 codigo = text("txtCodigo").toLongLong(&ok);
    if (ok)
        search.codigo = codigo;
    search.cliente = findChild<QCheckBox *>(QStringLiteral("chkCliente"))->isChecked();
    search.fornecedor = findChild<QCheckBox *>(QStringLiteral("chkFornecedor"))->isChecked();
    search.nome = text("txtNome");
    search.cnpjCpf = text("txtCNPJCPF");
    search.ieRg = text("txtIERG");
    search.endereco = text("txtEndereco");
    search.bairro = text("txtBairro");
    const auto *cidade = findChild<QComboBox *>(QStringLiteral("lcbCidade"));
    if (!cidade->currentText().isEmpty()) {
        // A typed name that is no city of the list finds nobody.
        const int row = cidade->findText(cidade->currentText(), Qt::MatchFixedString);
        // The match ignores case. The combo's rows are the shared list's rows, so the key comes
        // from column 0 of the same record.
        search.municipio = row < 0 ? -1 : host().lists().qrPesqCidades->record(row).value(0).toLongLong();
    }
    const QString cep = text("txtCEP");
    if (cep.contains(QRegularExpression(QStringLiteral("\\d"))))
        search.cep = cep;
    // An unset date field gives an invalid QDate here.
    search.dataNascto = dateOf(findChild<QLineEdit *>(QStringLiteral("txtDataNascto")));
    search.dataCadastro = dateOf(findChild<QLineEdit *>(QStringLiteral("txtDataCadastro")));
    search.email = text("txtEmail");
    search.fone = text("txtFone");
    search.ordenaPor(m_ordem);
    return search.statement(host().session().Conexao.dialect());
}

} // namespace armavelo
