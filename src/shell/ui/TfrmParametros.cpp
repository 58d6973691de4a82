/*
 * Dialog that edits this workstation's proxy settings in the configuration file. The constructor
 * fills four edits with the stored values, masks the password and wires OK, Cancelar and Aplicar.
 * OK and Aplicar both go through grava, which writes all four values in one call and names the
 * file's path when the write fails. OK closes the dialog only after a successful write; Aplicar
 * leaves it open either way.
 */
#include "TfrmParametros.h"

#include "app/ConfigFile.h"
#include "app/DialogService.h"
#include "app/ui/KeyHandler.h"
#include "app/ui/PasswordMask.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace armavelo {

TfrmParametros::TfrmParametros(ConfigFile &config, QWidget *parent) : QDialog(parent), m_config(config)
{
    setObjectName(QStringLiteral("frmParametros"));
    setWindowTitle(QStringLiteral("Parâmetros do sistema"));
    auto *layout = new QVBoxLayout(this);
    auto *group = new QGroupBox(QStringLiteral("Servidor Proxy"), this);
    auto *grid = new QGridLayout(group);
    // Each edit starts with the stored text, so a field left untouched is written back unchanged.
    auto edit = [group](const char *name, const QString &text) {
        auto *e = new QLineEdit(text, group);
        e->setObjectName(QString::fromLatin1(name));
        return e;
    };
    m_servidor = edit("txtServidorProxy", m_config.proxyServidor());
    m_porta = edit("txtPortaProxy", m_config.proxyPorta());
    m_porta->setMaximumWidth(80);
    m_usuario = edit("txtUsuarioProxy", m_config.proxyUsuario());
    m_senha = edit("txtSenhaProxy", m_config.proxySenha());
    PasswordMask::apply(m_senha, QLatin1Char('*'));
    grid->addWidget(new QLabel(QStringLiteral("Servidor"), group), 0, 0);
    grid->addWidget(new QLabel(QStringLiteral("Porta"), group), 0, 2);
    grid->addWidget(m_servidor, 1, 0);
    grid->addWidget(new QLabel(QStringLiteral(":"), group), 1, 1);
    grid->addWidget(m_porta, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("Nome de usuário"), group), 2, 0);
    grid->addWidget(m_usuario, 3, 0, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("Senha"), group), 4, 0);
    grid->addWidget(m_senha, 5, 0, 1, 3);
    layout->addWidget(group);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    auto button = [this, buttons](const char *name, const QString &caption) {
        auto *b = new QPushButton(caption, this);
        b->setObjectName(QString::fromLatin1(name));
        // No button is auto-default, so Return in an edit does not press OK; it only moves the
        // focus as set below.
        b->setAutoDefault(false);
        buttons->addWidget(b);
        return b;
    };
    QPushButton *ok = button("btOK", QStringLiteral("OK"));
    QPushButton *cancelar = button("btCancelar", QStringLiteral("Cancelar"));
    QPushButton *aplicar = button("btAplicar", QStringLiteral("Aplicar"));
    layout->addLayout(buttons);
    connect(ok, &QPushButton::clicked, this, &TfrmParametros::btOKClick);
    connect(cancelar, &QPushButton::clicked, this, &QDialog::reject);
    connect(aplicar, &QPushButton::clicked, this, &TfrmParametros::btAplicarClick);

    // Return moves from server to port, to user, to password; the password edit gets no Return
    // handler here.
    KeyHandler::on(m_servidor, Qt::Key_Return, [this] { m_porta->setFocus(); });
    KeyHandler::on(m_porta, Qt::Key_Return, [this] { m_usuario->setFocus(); });
    KeyHandler::on(m_usuario, Qt::Key_Return, [this] { m_senha->setFocus(); });
    m_servidor->setFocus();
}

bool TfrmParametros::grava()
{
    // The four texts go to setProxy exactly as typed, and its boolean result alone decides whether
    // the dialog may close.
    if (m_config.setProxy(m_servidor->text(), m_porta->text(), m_usuario->text(), m_senha->text()))
        return true;
    DialogService::instance().error(QStringLiteral("Erro"),
                                    QStringLiteral("Não foi possível gravar %1.").arg(m_config.path()));
    return false;
}

void TfrmParametros::btOKClick()
{
    if (grava())
        accept();
}

void TfrmParametros::btAplicarClick()
{
    // The result is not needed: on failure grava has already shown the error, and the dialog stays
    // open whether the write succeeded or not.
    grava();
}

} // namespace armavelo
