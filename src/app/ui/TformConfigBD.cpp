#include "TformConfigBD.h"

#include "TformNovoBanco.h"
#include "app/ConfigFile.h"
#include "app/DatabaseCreator.h"
#include "app/DialogService.h"

#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace armavelo {

TformConfigBD::TformConfigBD(ConfigFile &config, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      m_config(config)
{
    setObjectName(QStringLiteral("formConfigBD"));
    setWindowTitle(QStringLiteral("Configuração do banco de dados do sistema"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Informe o caminho onde está o banco de dados"), this));
    auto *row = new QHBoxLayout;
    m_edit = new QLineEdit(m_config.banco(), this);
    m_edit->setObjectName(QStringLiteral("Edit1"));
    m_edit->setMinimumWidth(380);
    auto *browse = new QToolButton(this);
    browse->setObjectName(QStringLiteral("btProcurar"));
    browse->setText(QStringLiteral("..."));
    browse->setToolTip(QStringLiteral("Clique aqui para selecionar a pasta onde está o banco de dados"));
    row->addWidget(m_edit);
    row->addWidget(browse);
    layout->addLayout(row);
    layout->addWidget(new QLabel(QStringLiteral("Exemplo: /srv/armavelo/Dados"), this));
    auto *buttons = new QHBoxLayout;
    auto *novo = new QPushButton(QStringLiteral("Criar &novo banco..."), this);
    novo->setObjectName(QStringLiteral("btNovoBanco"));
    auto *ok = new QPushButton(QStringLiteral("&Confirma"), this);
    ok->setObjectName(QStringLiteral("btConfirma"));
    ok->setDefault(true);
    auto *cancel = new QPushButton(QStringLiteral("&Cancela"), this);
    cancel->setObjectName(QStringLiteral("btCancela"));
    buttons->addWidget(novo);
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    connect(browse, &QToolButton::clicked, this, &TformConfigBD::btProcurarClick);
    connect(ok, &QPushButton::clicked, this, &TformConfigBD::btConfirmaClick);
    connect(cancel, &QPushButton::clicked, this, &TformConfigBD::btCancelaClick);
    connect(novo, &QPushButton::clicked, this, &TformConfigBD::btNovoBancoClick);
}

void TformConfigBD::btProcurarClick()
{
    const QString start = m_edit->text().isEmpty() ? QDir::homePath() : m_edit->text();
    const QString chosen =
        DialogService::instance().folder(QStringLiteral("Selecione a pasta está o banco de dados"), start);
    if (!chosen.isEmpty())
        m_edit->setText(QDir::toNativeSeparators(chosen));
}

void TformConfigBD::btConfirmaClick()
{
    const QString folder = m_edit->text();
    if (!DatabaseCreator::existsIn(folder)) {
        DialogService::instance().warning(QStringLiteral("Aviso"), QStringLiteral("O caminho informado não é válido!"));
        m_edit->setFocus();
        return;
    }
    m_config.setBanco(folder);
    accept();
}

void TformConfigBD::btCancelaClick()
{
    reject();
}

void TformConfigBD::btNovoBancoClick()
{
    TformNovoBanco novo(this);
    if (novo.exec() != QDialog::Accepted)
        return;
    m_edit->setText(novo.pasta());
    m_config.setBanco(novo.pasta());
    accept();
}

} // namespace armavelo
