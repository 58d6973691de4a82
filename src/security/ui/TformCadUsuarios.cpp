/*
 * Window for listing users, creating one from a name and a password typed twice, deleting one, and
 * opening the rights window for the selected user. The constructor builds a toolbar, three fields
 * and a two-column list, then calls LimpaInsere, which puts the window in browse mode and fills
 * the list from UserAccounts. editando switches between browse mode (Novo, Excluir, Sair) and edit
 * mode (the fields, Gravar, Cancelar). Creating a user and opening Acessos both pass the names
 * ItemsDoMenu derives from the live menu bar, so the rights rows follow the menu as it stands.
 * After a successful Gravar the window runs btAcessosClick on the last row of the reloaded list.
 */
#include "TformCadUsuarios.h"

#include "MainMenuWalk.h"
#include "TfrmCadAcessos.h"
#include "app/CredentialRule.h"
#include "app/DialogService.h"
#include "app/Session.h"
#include "app/ui/GuardedCall.h"
#include "app/ui/KeyHandler.h"
#include "app/ui/PasswordMask.h"
#include "app/ui/SharedLists.h"
#include "app/ui/WindowHost.h"
#include "security/UserAccounts.h"
#include "security/UserRights.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QStyle>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace armavelo {

namespace {

// Title of every dialog btExcluirClick shows.
const QString kExclusao = QStringLiteral("Exclusão de Usuários");
// Key handed to WindowHost::MostraForm for the rights window.
const QString kAcessosWindow = QStringLiteral("TfrmCadAcessos");

} // namespace

TformCadUsuarios::TformCadUsuarios(WindowHost &host, const QMenuBar *menuBar, QWidget *parent)
    : QWidget(parent), m_host(host), m_dados(host.session()), m_listas(host.lists()), m_menuBar(menuBar)
{
    setObjectName(QStringLiteral("formCadUsuarios"));
    setWindowTitle(QStringLiteral("Usuários e Senhas"));
    auto *layout = new QVBoxLayout(this);
    auto *toolbar = new QToolBar(this);
    toolbar->setObjectName(QStringLiteral("ToolBar1"));
    toolbar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    toolbar->setIconSize(QSize(16, 16));
    // Adds one toolbar command. The object name goes on both the action and its tool button, so
    // either can be found by name, and triggered is wired straight to the given member slot.
    auto command = [this, toolbar](const char *name, const QString &caption, const QString &hint,
                                   QStyle::StandardPixmap icon, void (TformCadUsuarios::*slot)()) {
        QAction *action = toolbar->addAction(style()->standardIcon(icon), caption);
        action->setObjectName(QString::fromLatin1(name));
        action->setToolTip(hint);
        toolbar->widgetForAction(action)->setObjectName(QString::fromLatin1(name));
        connect(action, &QAction::triggered, this, slot);
        return action;
    };
    m_novo = command("btNovo", QStringLiteral("&Novo"), QStringLiteral("Inclui um novo\nregistro"), QStyle::SP_FileIcon,
                     &TformCadUsuarios::btNovoClick);
    m_excluir = command("btExcluir", QStringLiteral("&Excluir"), QStringLiteral("Exclui o registro\natual"),
                        QStyle::SP_TrashIcon, &TformCadUsuarios::btExcluirClick);
    m_gravar = command("btGravar", QStringLiteral("&Gravar"), QStringLiteral("Grava o registro"),
                       QStyle::SP_DialogSaveButton, &TformCadUsuarios::btGravarClick);
    m_cancelar = command("btCancelar", QStringLiteral("&Cancelar"), QStringLiteral("Cancela o registro atual"),
                         QStyle::SP_DialogCancelButton, &TformCadUsuarios::btCancelarClick);
    m_acessos = command("btAcessos", QStringLiteral("Acessos"), QStringLiteral("Acessos"),
                        QStyle::SP_FileDialogListView, &TformCadUsuarios::btAcessosClick);
    m_sair = command("btSair", QStringLiteral("&Sair"), QStringLiteral("Fecha esta tela"), QStyle::SP_DialogCloseButton,
                     &TformCadUsuarios::btSairClick);
    layout->addWidget(toolbar);

    auto *body = new QHBoxLayout;
    auto *fields = new QGridLayout;
    // Builds one line edit. Password fields are masked and capped at CredentialRule's password
    // length; the name field is capped at its name length.
    auto edit = [this](const char *name, bool password) {
        auto *e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        if (password) {
            PasswordMask::apply(e);
            e->setMaxLength(CredentialRule::passwordFieldLength());
        } else {
            e->setMaxLength(CredentialRule::nameFieldLength());
        }
        return e;
    };
    m_txtUsuario = edit("txtUsuario", false);
    m_txtSenha = edit("txtSenha", true);
    m_txtRepete = edit("txtRepete", true);
    fields->addWidget(new QLabel(QStringLiteral("Usuário"), this), 0, 0);
    fields->addWidget(m_txtUsuario, 1, 0);
    fields->addWidget(new QLabel(QStringLiteral("Senha"), this), 2, 0);
    fields->addWidget(m_txtSenha, 3, 0);
    fields->addWidget(new QLabel(QStringLiteral("Redigite a senha"), this), 4, 0);
    fields->addWidget(m_txtRepete, 5, 0);
    fields->setRowStretch(6, 1);
    body->addLayout(fields);

    auto *list = new QVBoxLayout;
    list->addWidget(new QLabel(QStringLiteral("Usuários Cadastrados"), this));
    m_lvUsuarios = new QTreeWidget(this);
    m_lvUsuarios->setObjectName(QStringLiteral("lvUsuarios"));
    m_lvUsuarios->setColumnCount(2);
    m_lvUsuarios->setHeaderHidden(true);
    m_lvUsuarios->setRootIsDecorated(false);
    // The second column holds the Usuario_ID; nobody needs to see it.
    m_lvUsuarios->setColumnHidden(1, true);
    m_lvUsuarios->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_lvUsuarios->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_lvUsuarios->setAlternatingRowColors(true);
    list->addWidget(m_lvUsuarios);
    body->addLayout(list, 1);
    layout->addLayout(body, 1);

    // Return walks the fields top to bottom, and in the repeat field it saves as Gravar does; Up
    // walks back. Delete in the list acts as Excluir, with all of its checks.
    KeyHandler::on(m_txtUsuario, Qt::Key_Return, [this] { m_txtSenha->setFocus(); });
    KeyHandler::on(m_txtSenha, Qt::Key_Return, [this] { m_txtRepete->setFocus(); });
    KeyHandler::on(m_txtSenha, Qt::Key_Up, [this] { m_txtUsuario->setFocus(); });
    KeyHandler::on(m_txtRepete, Qt::Key_Up, [this] { m_txtSenha->setFocus(); });
    KeyHandler::on(m_txtRepete, Qt::Key_Return, [this] { btGravarClick(); });
    KeyHandler::on(m_lvUsuarios, Qt::Key_Delete, [this] { btExcluirClick(); });

    LimpaInsere();
}

// on=true enables the fields, Gravar and Cancelar and disables Novo, Excluir and Sair; on=false
// does the opposite and also empties the fields. Acessos is not touched here, so it stays enabled
// in both modes.
void TformCadUsuarios::editando(bool on)
{
    for (QLineEdit *e : {m_txtUsuario, m_txtSenha, m_txtRepete}) {
        if (!on)
            e->clear();
        e->setEnabled(on);
    }
    m_gravar->setEnabled(on);
    m_cancelar->setEnabled(on);
    m_novo->setEnabled(!on);
    m_excluir->setEnabled(!on);
    m_sair->setEnabled(!on);
}

// Returns to browse mode and rebuilds the list in the order lista() gives. Column 0 holds the name
// and hidden column 1 holds the id as text; the row count is the user count.
void TformCadUsuarios::LimpaInsere()
{
    editando(false);
    m_lvUsuarios->clear();
    guarded([this] {
        for (const UserAccounts::User &user : UserAccounts(m_dados.Conexao).lista())
            new QTreeWidgetItem(m_lvUsuarios, {user.nome, QString::number(user.id)});
    });
}

// Built fresh on every call from the menu bar as it stands, so entries added at run time are
// included.
QStringList TformCadUsuarios::ItemsDoMenu() const
{
    return UserRights::menus(MainMenuWalk::entries(m_menuBar));
}

void TformCadUsuarios::btNovoClick()
{
    editando(true);
    m_txtUsuario->setFocus();
}

void TformCadUsuarios::btCancelarClick()
{
    LimpaInsere();
}

void TformCadUsuarios::btGravarClick()
{
    auto &dialogs = DialogService::instance();
    using Outcome = UserAccounts::Outcome;
    UserAccounts::Result result;
    // The new user's rights rows come with him, all shown and working.
    if (!guarded([&] {
            result = UserAccounts(m_dados.Conexao)
                         .cria(m_txtUsuario->text(), m_txtSenha->text(), m_txtRepete->text(), ItemsDoMenu());
        }))
        return;
    // Each refusal keeps edit mode and the typed text, and focus goes to the field at fault: the
    // repeat field for Mismatch, the name for Exists and InvalidName, the password for
    // InvalidPassword. Any other outcome only shows its message.
    switch (result.outcome) {
    case Outcome::Mismatch:
        dialogs.error(QStringLiteral("Confirmação"), result.mensagem);
        m_txtRepete->setFocus();
        return;
    case Outcome::Exists:
        dialogs.information(QStringLiteral("Usuário existente"), result.mensagem);
        m_txtUsuario->setFocus();
        return;
    case Outcome::InvalidName:
        dialogs.warning(QStringLiteral("Atenção"), result.mensagem);
        m_txtUsuario->setFocus();
        return;
    case Outcome::InvalidPassword:
        dialogs.warning(QStringLiteral("Atenção"), result.mensagem);
        m_txtSenha->setFocus();
        return;
    case Outcome::Done:
        break;
    default:
        dialogs.warning(QStringLiteral("Atenção"), result.mensagem);
        return;
    }
    // Other windows name users from the shared list of users.
    try {
        // A DatabaseError here is dropped: the user is already stored, so the save carries on.
        m_listas.atualizaListas();
    } catch (const DatabaseError &) {
    }
    // Reloading clears the fields and leaves edit mode. Making the last row current also selects
    // it, so the btAcessosClick below finds a selected row. With an empty list, topLevelItem(-1)
    // gives null and btAcessosClick only warns.
    LimpaInsere();
    if (QTreeWidgetItem *last = m_lvUsuarios->topLevelItem(m_lvUsuarios->topLevelItemCount() - 1)) {
        m_lvUsuarios->setCurrentItem(last);
        m_lvUsuarios->setFocus();
    }
    btAcessosClick();
}

void TformCadUsuarios::btExcluirClick()
{
    auto &dialogs = DialogService::instance();
    // Both checks run before any database work; a current row that is not selected counts as no
    // choice.
    if (m_lvUsuarios->topLevelItemCount() == 0) {
        dialogs.information(kExclusao, QStringLiteral("Não há usuário para ser excluído!"));
        return;
    }
    QTreeWidgetItem *item = m_lvUsuarios->currentItem();
    if (!item || !item->isSelected()) {
        dialogs.information(kExclusao, QStringLiteral("Selecione um usuário para excluir!"));
        return;
    }
    // The user is looked up again by the displayed name, so the id comes from the database and not
    // from the hidden column. A name no longer found ends quietly and the row stays.
    const QString nome = item->text(0);
    bool excluido = false;
    const bool ran = guarded([&] {
        UserAccounts accounts(m_dados.Conexao);
        const auto user = accounts.procura(nome);
        if (!user)
            return;
        // Deleting the logged-in user is refused.
        if (user->id == m_dados.UsuarioID) {
            dialogs.information(
                QStringLiteral("Atenção"),
                QStringLiteral("Você não pode excluir-se! Esta operação tem que ser feita por outro usuário!"));
            return;
        }
        if (!dialogs.question(kExclusao, QStringLiteral("Confirma exclusão de ") + nome + QLatin1Char('?'), false))
            return;
        // exclui also gets the logged-in user's id. Any outcome other than Done shows the returned
        // message and keeps the row.
        const UserAccounts::Result result = accounts.exclui(user->id, m_dados.UsuarioID);
        if (result.outcome != UserAccounts::Outcome::Done) {
            dialogs.information(kExclusao, result.mensagem);
            return;
        }
        excluido = true;
        // The refresh runs inside the guarded block, so its failure makes ran false and the row
        // stays even after exclui returned Done.
        m_listas.atualizaListas();
    });
    // Only this row is removed; the list is not reloaded.
    if (ran && excluido)
        delete item;
}

void TformCadUsuarios::btAcessosClick()
{
    QTreeWidgetItem *item = m_lvUsuarios->currentItem();
    if (!item || !item->isSelected()) {
        DialogService::instance().warning(QStringLiteral("Atenção"),
                                          QStringLiteral("Selecione o usuário para definir os acessos!"));
        return;
    }
    // The id comes from hidden column 1; text that is not a number gives 0.
    m_usuario = item->text(1).toInt();
    // The rows this user lacks for the current menu entries are created first. If that fails, the
    // window does not open.
    if (!guarded([this] { UserRights(m_dados.Conexao).criaAcessos(m_usuario, ItemsDoMenu()); }))
        return;
    // The result is held in a QPointer, which becomes null once that window is destroyed, so
    // closeEvent then skips it.
    m_acessosWindow = m_host.MostraForm(kAcessosWindow, [this] { return new TfrmCadAcessos(m_dados, m_menuBar); });
    // Only a TfrmCadAcessos gets the id and name, and that reloads its tree for this user.
    if (auto *window = qobject_cast<TfrmCadAcessos *>(m_acessosWindow.data()))
        window->setUsuario(m_usuario, item->text(0));
}

void TformCadUsuarios::btSairClick()
{
    // Inside an MDI frame the whole frame closes; otherwise the widget closes itself.
    if (auto *frame = qobject_cast<QMdiSubWindow *>(parentWidget()))
        frame->close();
    else
        close();
}

void TformCadUsuarios::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Opened at the top left of the frame.
    if (!m_placed) {
        // Later shows do not move the frame again.
        m_placed = true;
        if (auto *frame = qobject_cast<QMdiSubWindow *>(parentWidget()))
            frame->move(0, 0);
    }
}

void TformCadUsuarios::closeEvent(QCloseEvent *event)
{
    // The rights window belongs to this one and goes with it.
    if (QWidget *rights = m_acessosWindow.data()) {
        if (auto *frame = qobject_cast<QMdiSubWindow *>(rights->parentWidget()))
            frame->close();
        else
            rights->close();
    }
    QWidget::closeEvent(event);
}

} // namespace armavelo
