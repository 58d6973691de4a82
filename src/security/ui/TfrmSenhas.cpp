/*
 * Modal login dialog: SpeedButton1Click passes the name and password to LoginService and maps each
 * result to closing, ending the program or trying again. Two flags decide closing: m_fecha after a
 * successful login and m_ending when the program must end. closeEvent refuses every close request
 * until one of them is set. reject is overridden so that Esc and every other rejection take the
 * same path as Cancelar.
 */
#include "TfrmSenhas.h"

#include "app/CredentialRule.h"
#include "app/DialogService.h"
#include "app/ui/GuardedCall.h"
#include "app/ui/KeyHandler.h"
#include "app/ui/PasswordMask.h"
#include "security/LoginService.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace armavelo {

TfrmSenhas::TfrmSenhas(Session &dados, QWidget *parent)
    : QDialog(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint), m_dados(dados)
{
    setObjectName(QStringLiteral("frmSenhas"));
    setWindowTitle(QStringLiteral("Senhas"));
    auto *grid = new QGridLayout(this);
    m_txtUsuario = new QLineEdit(this);
    m_txtUsuario->setObjectName(QStringLiteral("txtUsuario"));
    m_txtUsuario->setMaxLength(CredentialRule::nameFieldLength());
    m_txtSenha = new QLineEdit(this);
    m_txtSenha->setObjectName(QStringLiteral("txtSenha"));
    PasswordMask::apply(m_txtSenha);
    m_txtSenha->setMaxLength(CredentialRule::passwordFieldLength());
    grid->addWidget(new QLabel(QStringLiteral("Usuário"), this), 0, 0);
    grid->addWidget(m_txtUsuario, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Senha"), this), 1, 0);
    grid->addWidget(m_txtSenha, 1, 1);
    auto *ok = new QPushButton(QStringLiteral("&Ok"), this);
    ok->setObjectName(QStringLiteral("SpeedButton1"));
    ok->setToolTip(QStringLiteral("Confirma"));
    // Neither button is auto-default, so Return in a field is left to the KeyHandler bindings
    // below and does not press a button.
    ok->setAutoDefault(false);
    auto *cancel = new QPushButton(QStringLiteral("&Cancelar"), this);
    cancel->setObjectName(QStringLiteral("SpeedButton2"));
    cancel->setAutoDefault(false);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    grid->addLayout(buttons, 2, 0, 1, 2);
    connect(ok, &QPushButton::clicked, this, &TfrmSenhas::SpeedButton1Click);
    connect(cancel, &QPushButton::clicked, this, &TfrmSenhas::SpeedButton2Click);

    KeyHandler::on(m_txtUsuario, Qt::Key_Return, [this] { m_txtSenha->setFocus(); });
    KeyHandler::on(m_txtUsuario, Qt::Key_Escape, [this] { SpeedButton2Click(); });
    KeyHandler::on(m_txtSenha, Qt::Key_Return, [this] { SpeedButton1Click(); });
    KeyHandler::on(m_txtSenha, Qt::Key_Escape, [this] { SpeedButton2Click(); });
    KeyHandler::on(m_txtSenha, Qt::Key_Up, [this] { m_txtUsuario->setFocus(); });
    m_txtUsuario->setFocus();
}

bool TfrmSenhas::executa(Session &dados, QWidget *parent)
{
    TfrmSenhas window(dados, parent);
    // The dialog lives on the stack for the modal loop only.
    return window.exec() == QDialog::Accepted;
}

void TfrmSenhas::SpeedButton1Click()
{
    auto &dialogs = DialogService::instance();
    LoginService login(m_dados);
    LoginService::Result result;
    // On a false from guarded, the dialog stays open with the fields as typed.
    if (!guarded([&] { result = login.attempt(m_txtUsuario->text(), m_txtSenha->text()); }))
        return;
    switch (result) {
    case LoginService::Result::Registered:
    case LoginService::Result::Service:
        // m_fecha is set before accept so that closeEvent lets the close through from here on.
        m_fecha = true;
        accept();
        return;
    case LoginService::Result::AccessDenied:
        dialogs.error(QStringLiteral("Erro"), QStringLiteral("Acesso negado!!"));
        endProgram();
        return;
    case LoginService::Result::UnknownUser:
        dialogs.error(QStringLiteral("Erro"), QStringLiteral("Usuário não cadastrado!"));
        m_txtUsuario->setFocus();
        return;
    case LoginService::Result::WrongPassword:
        dialogs.error(QStringLiteral("Erro"), QStringLiteral("Senha Inválida!"));
        // A wrong password breaks out of the switch: the password is cleared and refocused for
        // another try, and the name is kept.
        break;
    case LoginService::Result::TooManyFailures:
        dialogs.error(QStringLiteral("Erro"), QStringLiteral("Senha Inválida!"));
        endProgram();
        return;
    }
    m_txtSenha->clear();
    m_txtSenha->setFocus();
}

void TfrmSenhas::SpeedButton2Click()
{
    endProgram();
}

void TfrmSenhas::endProgram()
{
    m_ending = true;
    // Calls the base reject directly, because the override would lead back here.
    QDialog::reject();
}

void TfrmSenhas::reject()
{
    // Esc reaches here too: it acts as "&Cancelar".
    endProgram();
}

void TfrmSenhas::closeEvent(QCloseEvent *event)
{
    if (m_fecha || m_ending)
        event->accept();
    else
        event->ignore();
}

} // namespace armavelo
