/*
 * Modal dialog in which the logged-in user changes his own password. executa first asks
 * LoginService whether the logged-in user is registered and shows the window only then.
 * btGravaClick passes the three fields to LoginService::trocaSenha and turns the result into a
 * message and focus on the field to fix. Only Done closes the dialog with accept, and Sair rejects
 * it.
 */
#include "TfrmTrocaSenha.h"

#include "app/CredentialRule.h"
#include "app/DialogService.h"
#include "app/ui/GuardedCall.h"
#include "app/ui/KeyHandler.h"
#include "app/ui/PasswordMask.h"
#include "security/LoginService.h"

#include <QAction>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QToolBar>
#include <QVBoxLayout>

namespace armavelo {

TfrmTrocaSenha::TfrmTrocaSenha(Session &dados, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowStaysOnTopHint), m_dados(dados)
{
    setObjectName(QStringLiteral("frmTrocaSenha"));
    setWindowTitle(QStringLiteral("Trocar Senha"));
    auto *layout = new QVBoxLayout(this);
    auto *toolbar = new QToolBar(this);
    toolbar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    QAction *grava =
        toolbar->addAction(style()->standardIcon(QStyle::SP_DialogApplyButton), QStringLiteral("Confirma"));
    grava->setObjectName(QStringLiteral("btGrava"));
    QAction *sair = toolbar->addAction(style()->standardIcon(QStyle::SP_DialogCloseButton), QStringLiteral("Sair"));
    sair->setObjectName(QStringLiteral("btSair"));
    layout->addWidget(toolbar);
    auto *grid = new QGridLayout;
    // Each field is masked and capped at CredentialRule's password length.
    auto field = [this](const char *name) {
        auto *edit = new QLineEdit(this);
        edit->setObjectName(QString::fromLatin1(name));
        PasswordMask::apply(edit);
        edit->setMaxLength(CredentialRule::passwordFieldLength());
        return edit;
    };
    m_txtAtual = field("txtAtual");
    m_txtNova = field("txtNova");
    m_txtConfirma = field("txtConfirma");
    grid->addWidget(new QLabel(QStringLiteral("Senha Atual"), this), 0, 0);
    grid->addWidget(m_txtAtual, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Nova Senha"), this), 1, 0);
    grid->addWidget(m_txtNova, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("Confirma"), this), 2, 0);
    grid->addWidget(m_txtConfirma, 2, 1);
    layout->addLayout(grid);
    connect(grava, &QAction::triggered, this, &TfrmTrocaSenha::btGravaClick);
    connect(sair, &QAction::triggered, this, &QDialog::reject);

    // Return moves forward and saves from the last field; Left moves back one field.
    KeyHandler::on(m_txtAtual, Qt::Key_Return, [this] { m_txtNova->setFocus(); });
    KeyHandler::on(m_txtNova, Qt::Key_Return, [this] { m_txtConfirma->setFocus(); });
    KeyHandler::on(m_txtConfirma, Qt::Key_Return, [this] { btGravaClick(); });
    KeyHandler::on(m_txtNova, Qt::Key_Left, [this] { m_txtAtual->setFocus(); });
    KeyHandler::on(m_txtConfirma, Qt::Key_Left, [this] { m_txtNova->setFocus(); });
    m_txtAtual->setFocus();
}

void TfrmTrocaSenha::executa(Session &dados, QWidget *parent)
{
    // Without a registered logged-in user, the error is shown and no window opens.
    if (!LoginService(dados).usuarioLogadoExiste()) {
        DialogService::instance().error(QStringLiteral("Erro"), QStringLiteral("Usuário não encontrado!"));
        return;
    }
    TfrmTrocaSenha window(dados, parent);
    // The exec result is not used; executa returns nothing either way.
    window.exec();
}

void TfrmTrocaSenha::btGravaClick()
{
    auto &dialogs = DialogService::instance();
    LoginService::Change result;
    QString motivo;
    // On a false from guarded, the dialog stays open with the fields as typed.
    if (!guarded([&] {
            result =
                LoginService(m_dados).trocaSenha(m_txtAtual->text(), m_txtNova->text(), m_txtConfirma->text(), &motivo);
        }))
        return;
    // For TooLong and Invalid the text comes from the service through motivo; the other refusals
    // use fixed texts, and UserNotFound shows nothing here. On each refusal the fields keep their
    // text and the dialog stays open.
    switch (result) {
    case LoginService::Change::UserNotFound:
        return;
    case LoginService::Change::WrongCurrent:
        dialogs.warning(QStringLiteral("Aviso"), QStringLiteral("A senha atual não está correta! Tente novamente!"));
        m_txtAtual->setFocus();
        return;
    case LoginService::Change::Mismatch:
        dialogs.information(QStringLiteral("Aviso"),
                            QStringLiteral("A nova senha não confere com a confirmação dela!"));
        m_txtNova->setFocus();
        return;
    case LoginService::Change::TooLong:
    case LoginService::Change::Invalid:
        dialogs.warning(QStringLiteral("Aviso"), motivo);
        m_txtNova->setFocus();
        return;
    case LoginService::Change::Done:
        dialogs.information(QStringLiteral("Alteração de senha"), QStringLiteral("Senha alterada com sucesso!"));
        // Only a changed password accepts the dialog.
        accept();
        return;
    }
}

} // namespace armavelo
