/*
 * Lays out the company register: the report-header fields in a three-pair grid, with a logo box
 * and a box of report switches to their right. The CNPJ is checked when its field is left and
 * again before saving. The logo travels as the picture file's raw bytes: btLogotipoClick reads and
 * validates a file into the Logotipo column, and the binder's display callback turns that column
 * back into a scaled pixmap. depoisDeMover keeps the CNPJ mask in step with the row, and procurar
 * opens the company search.
 */
#include "TfrmEmpresa.h"

#include "FieldBinder.h"
#include "TaxpayerField.h"
#include "TfrmPesqEmp.h"
#include "app/DialogService.h"
#include "app/Session.h"
#include "app/ui/CommandTables.h"
#include "app/ui/LookupCombo.h"
#include "app/ui/SharedLists.h"
#include "app/ui/WindowHost.h"
#include "registers/RegisterDataset.h"
#include "registers/TaxpayerNumber.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QGridLayout>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

namespace armavelo {

namespace {

const QString kCnpj = QStringLiteral("CNPJ");
const QString kLogotipo = QStringLiteral("Logotipo");

} // namespace

TfrmEmpresa::TfrmEmpresa(WindowHost &host, QWidget *parent)
    : RegisterWindow(host, QStringLiteral("TfrmEmpresa"), RegisterDefinition::empresas(), CommandTables::empresas(),
                     parent)
{
    setObjectName(QStringLiteral("frmEmpresa"));
    setWindowTitle(QStringLiteral("Cadastro da Empresa"));
    // Shows a number column as a whole number: null stays empty, and a stored 12.0 shows as 12.
    const auto whole = [](const QVariant &v) { return v.isNull() ? QString() : QString::number(v.toLongLong()); };

    // Pairs 0 to 2 take grid columns 0 to 5. A span of 2 stretches the field over the next pair,
    // which is why Fantasia follows at pair 2.
    QLineEdit *razao = addText(0, 0, "txtRazaoSocial", QStringLiteral("RazaoSocial"), 2);
    QLineEdit *fantasia = addText(0, 2, "txtFantasia", QStringLiteral("Fantasia"));
    m_cnpj = TaxpayerField::create(*this, 1, 0, "txtCNPJ", kCnpj);
    QLineEdit *inscEst = addText(1, 1, "txtInscEst", QStringLiteral("InscEst"));
    QLineEdit *inscMun = addText(1, 2, "txtInscMun", QStringLiteral("InscMun"));
    QLineEdit *endereco = addText(2, 0, "txtEndereco", QStringLiteral("Endereco"), 2);
    QLineEdit *nro = addNumber(2, 2, "txtNro", QStringLiteral("Nro"), whole);
    QLineEdit *complemento = addText(3, 0, "txtComplemento", QStringLiteral("Complemento"));
    QLineEdit *bairro = addText(3, 1, "txtBairro", QStringLiteral("Bairro"));
    QLineEdit *municipio = addText(3, 2, "txtMunicipio", QStringLiteral("Municipio"));
    QComboBox *uf = addLookup(4, 0, "lcbUF", QStringLiteral("UF_ID"), listas().qrPesqEstados, QStringLiteral("UF_ID"),
                              QStringLiteral("Sigla"));
    QLineEdit *cep = addMasked(4, 1, "txtCEP", QStringLiteral("CEP"), QStringLiteral("00.000-000;_"));
    QLineEdit *email = addText(4, 2, "txtEmail", QStringLiteral("email"));

    auto *logoBox = new QGroupBox(QStringLiteral("Logotipo"), pnlCampos());
    auto *logoLayout = new QVBoxLayout(logoBox);
    m_logo = new QLabel(logoBox);
    m_logo->setObjectName(QStringLiteral("imgLogotipo"));
    m_logo->setFixedSize(160, 90);
    m_logo->setAlignment(Qt::AlignCenter);
    m_logo->setFrameShape(QFrame::StyledPanel);
    auto *logoButton = new QPushButton(QStringLiteral("&Logotipo"), logoBox);
    logoButton->setObjectName(QStringLiteral("btLogotipo"));
    logoLayout->addWidget(m_logo);
    logoLayout->addWidget(logoButton);
    // Column 6 lies right of the three pairs; the box spans the five field rows.
    grid()->addWidget(logoBox, 0, 6, 5, 1);
    // In this window the logo column is only displayed through the binder; it is changed only by
    // btLogotipoClick.
    binder().custom(m_logo, kLogotipo, [this](const QVariant &v) { mostraLogotipo(v.toByteArray()); });
    connect(logoButton, &QPushButton::clicked, this, &TfrmEmpresa::btLogotipoClick);

    auto *printBox = new QGroupBox(QStringLiteral("Configuração dos relatórios"), pnlCampos());
    auto *printLayout = new QVBoxLayout(printBox);
    const QList<std::pair<const char *, QString>> switches{{"chkImpLogotipo", QStringLiteral("ImpLogotipo")},
                                                           {"chkImpFantasia", QStringLiteral("ImpFantasia")},
                                                           {"chkImpEndereco", QStringLiteral("ImpEndereco")},
                                                           {"chkImpEmail", QStringLiteral("ImpEmail")}};
    for (const auto &[name, column] : switches) {
        auto *box = new QCheckBox(dataset().definition().label(column), printBox);
        box->setObjectName(QString::fromLatin1(name));
        binder().check(box, column);
        printLayout->addWidget(box);
    }
    grid()->addWidget(printBox, 0, 7, 5, 1);
    body()->addStretch();

    abreAoEntrar(uf);
    aoSair(m_cnpj, [this] { verificaCNPJ(); });
    // The order that Enter and Up-arrow follow through the fields; the logo button and the
    // switches are outside it.
    setOrdemCampos(
        {razao, fantasia, m_cnpj, inscEst, inscMun, endereco, nro, complemento, bairro, municipio, uf, cep, email});
    setFocoInicial(razao);
    // Rows are read only after every field is bound, so the first row fills all of them.
    abre();
}

bool TfrmEmpresa::verificaCNPJ()
{
    // Reset first, so an earlier failure does not linger once the check passes or is skipped.
    m_campoValido = true;
    // Outside editing there is nothing typed to check.
    if (!dataset().isEditing())
        return true;
    const TaxpayerNumber::Check check = TaxpayerNumber::empresa(m_cnpj->text());
    // The checked number is written to the column before the verdict, so it is stored even when
    // the check fails.
    dataset().setValue(kCnpj, check.number);
    if (check.ok())
        return true;
    DialogService::instance().error(QStringLiteral("Atenção"), check.message());
    m_campoValido = false;
    // Focus goes back to the field so the user can correct the number.
    m_cnpj->setFocus();
    return false;
}

bool TfrmEmpresa::antesDeGravar()
{
    // The number is always checked here, also when its field still has the focus.
    return verificaCNPJ();
}

void TfrmEmpresa::depoisDeMover()
{
    TaxpayerField::ajustaMascara(m_cnpj, dataset(), kCnpj, false);
}

void TfrmEmpresa::btLogotipoClick()
{
    // A logo can only be chosen while the dataset is editing.
    if (!dataset().isEditing())
        return;
    const QString file = DialogService::instance().openFile(
        QStringLiteral("Selecione a Foto do Dependente"), QString(),
        QStringLiteral("Imagens (*.bmp *.jpg *.jpeg *.png);;Bitmaps (*.bmp);;JPG (*.jpg *.jpeg);;PNG (*.png)"));
    // An empty file name leaves the logo as it was.
    if (file.isEmpty())
        return;
    QFile picture(file);
    QByteArray bytes;
    if (picture.open(QIODevice::ReadOnly))
        bytes = picture.readAll();
    // A file that cannot be read gives no bytes, and bytes that do not decode as an image are
    // refused too. Only decodable pictures reach the column.
    if (bytes.isEmpty() || QImage::fromData(bytes).isNull()) {
        DialogService::instance().error(QStringLiteral("Atenção"),
                                        QStringLiteral("O arquivo escolhido não é uma imagem válida."));
        return;
    }
    // The file is kept as it is; whoever reads it tells the kind by its first bytes.
    dataset().setValue(kLogotipo, bytes);
}

void TfrmEmpresa::mostraLogotipo(const QByteArray &bytes)
{
    QPixmap picture;
    // Empty or undecodable bytes clear the label instead of leaving the previous row's logo on
    // show.
    if (bytes.isEmpty() || !picture.loadFromData(bytes)) {
        m_logo->clear();
        return;
    }
    // Scaled into the label's fixed 160 by 90 while keeping the proportions: a 640 by 240 picture
    // becomes 160 by 60.
    m_logo->setPixmap(picture.scaled(m_logo->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

QVariant TfrmEmpresa::procurar()
{
    // A fresh TfrmPesqEmp is built for each search; its chosen key, or null, is the result.
    return escolheEm(QStringLiteral("TfrmPesqEmp"), [this] { return new TfrmPesqEmp(host()); });
}

} // namespace armavelo
