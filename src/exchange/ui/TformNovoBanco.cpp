/*
 * Dialog that creates a new database: it collects a folder, a first user name and a password typed
 * twice. Criar checks these in a fixed order and stops at the first problem. When all pass, it
 * calls DatabaseCreator::create with the password's hash and closes with accept() only if creation
 * succeeds. After that, the caller can read the chosen folder through pasta().
 */
#include "TformNovoBanco.h"

#include "app/ui/PasswordMask.h"

#include "app/CredentialRule.h"
#include "app/DatabaseCreator.h"
#include "app/DialogService.h"
#include "security/PasswordStore.h"

#include <QDir>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

namespace armavelo {

TformNovoBanco::TformNovoBanco(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("formNovoBanco"));
    setWindowTitle(QStringLiteral("Novo banco de dados"));
    auto *form = new QFormLayout(this);
    // The folder field starts with DatabaseCreator::defaultFolder(); the "..." button next to it
    // can replace that text.
    m_pasta = new QLineEdit(DatabaseCreator::defaultFolder(), this);
    m_pasta->setObjectName(QStringLiteral("txtPasta"));
    m_pasta->setMinimumWidth(360);
    auto *browse = new QToolButton(this);
    browse->setText(QStringLiteral("..."));
    auto *row = new QHBoxLayout;
    row->addWidget(m_pasta);
    row->addWidget(browse);
    form->addRow(QStringLiteral("Pasta do banco de dados"), row);
    m_usuario = new QLineEdit(this);
    m_usuario->setObjectName(QStringLiteral("txtUsuario"));
    // Both name and password lengths are capped at the field lengths CredentialRule reports, so
    // the fields cannot hold more than the rules accept.
    m_usuario->setMaxLength(CredentialRule::nameFieldLength());
    form->addRow(QStringLiteral("Primeiro usuário"), m_usuario);
    m_senha = new QLineEdit(this);
    m_senha->setObjectName(QStringLiteral("txtSenha"));
    PasswordMask::apply(m_senha);
    m_senha->setMaxLength(CredentialRule::passwordFieldLength());
    form->addRow(QStringLiteral("Senha"), m_senha);
    m_confirma = new QLineEdit(this);
    m_confirma->setObjectName(QStringLiteral("txtConfirma"));
    PasswordMask::apply(m_confirma);
    m_confirma->setMaxLength(CredentialRule::passwordFieldLength());
    form->addRow(QStringLiteral("Confirme a senha"), m_confirma);
    auto *buttons = new QHBoxLayout;
    auto *create = new QPushButton(QStringLiteral("C&riar"), this);
    create->setObjectName(QStringLiteral("btCriar"));
    // As the default button, Criar is what Enter triggers from any field.
    create->setDefault(true);
    auto *cancel = new QPushButton(QStringLiteral("&Cancelar"), this);
    buttons->addStretch();
    buttons->addWidget(create);
    buttons->addWidget(cancel);
    form->addRow(buttons);
    connect(browse, &QToolButton::clicked, this, [this] {
        const QString chosen =
            DialogService::instance().folder(QStringLiteral("Pasta do novo banco de dados"), m_pasta->text());
        // When no folder comes back (empty result), the typed path stays as it was.
        if (!chosen.isEmpty())
            m_pasta->setText(chosen);
    });
    connect(create, &QPushButton::clicked, this, &TformNovoBanco::btCriarClick);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

QString TformNovoBanco::pasta() const
{
    // Trimmed here so the creation call and the success message see the same path.
    return m_pasta->text().trimmed();
}

void TformNovoBanco::btCriarClick()
{
    auto &dialogs = DialogService::instance();
    const QString caption = QStringLiteral("Novo banco de dados");
    // Only the name is trimmed for this check. A password of spaces passes the empty test and goes
    // on to CredentialRule::checkPassword.
    if (m_usuario->text().trimmed().isEmpty()) {
        dialogs.warning(caption, QStringLiteral("Informe o nome do primeiro usuário!"));
        m_usuario->setFocus();
        return;
    }
    if (m_senha->text().isEmpty()) {
        dialogs.warning(caption, QStringLiteral("Informe a senha do primeiro usuário!"));
        m_senha->setFocus();
        return;
    }
    // Each failed check warns, moves focus to the field to fix, and returns without creating
    // anything.
    if (m_senha->text() != m_confirma->text()) {
        dialogs.warning(caption, QStringLiteral("A senha não confere com a confirmação dela!"));
        m_confirma->setFocus();
        return;
    }
    // The untrimmed name goes both to this check and to DatabaseCreator::create.
    if (const QString problem = CredentialRule::checkName(m_usuario->text()); !problem.isEmpty()) {
        dialogs.warning(caption, problem);
        m_usuario->setFocus();
        return;
    }
    if (const QString problem = CredentialRule::checkPassword(m_senha->text()); !problem.isEmpty()) {
        dialogs.warning(caption, problem);
        m_senha->setFocus();
        return;
    }
    QString error;
    // Only the hash from PasswordStore leaves this dialog. On failure, the dialog stays open, so
    // the folder or user can be changed and Criar tried again.
    if (!DatabaseCreator::create(pasta(), m_usuario->text(), PasswordStore::hash(m_senha->text()), &error)) {
        dialogs.error(QStringLiteral("Erro"), error);
        return;
    }
    dialogs.information(caption, QStringLiteral("Banco de dados criado em %1.").arg(pasta()));
    // Accepted only after creation succeeds, so a caller that sees Accepted can rely on pasta()
    // naming the created database.
    accept();
}

} // namespace armavelo
