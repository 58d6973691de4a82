/*
 * Main window: builds the menu bar from MainMenuDefinition, a toolbar whose buttons trigger menu
 * entries, an MDI area and a status pane, and routes every leaf menu entry through runCommand to a
 * command bound by name. FormCreate, which Efetuarlogof1Click also calls after a new login,
 * applies the saved style, the background picture, the menu rights and the user name. Logoff,
 * repair and update first close all child windows through FechaJanelas, which asks once and stops
 * if any window refuses to close. m_ended marks that the program is quitting, so closeEvent no
 * longer asks.
 */
#include "TfrmPrincipal.h"

#include "BackgroundMdiArea.h"
#include "TformConfiguracoes.h"
#include "TfrmParametros.h"
#include "TfrmPesquisa.h"
#include "TfrmSobre.h"
#include "app/DialogService.h"
#include "app/InstallLayout.h"
#include "app/ProgramInfo.h"
#include "app/Session.h"
#include "app/ui/ChoiceDialog.h"
#include "app/ui/GuardedCall.h"
#include "app/ui/SharedLists.h"
#include "security/MainMenuDefinition.h"
#include "security/ui/TformCadUsuarios.h"
#include "security/ui/TfrmTrocaSenha.h"
#include "shell/RepairService.h"
#include "shell/StyleChoice.h"
#include "update/ui/UpdateCommand.h"

#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QScreen>
#include <QSqlRecord>
#include <QStatusBar>
#include <QStyle>
#include <QStyleFactory>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>

namespace armavelo {

namespace {

// Drops the "&" mnemonic markers and the outer blanks, so "&Grupos " becomes "Grupos" for a dialog
// title.
QString plainCaption(QString caption)
{
    return caption.remove(QLatin1Char('&')).trimmed();
}

// The plain look: the style Qt chose when the program started, before any was applied (on this
// platform the one the desktop gives, where the original platform had "Windows").
QString plainStyle(const QStringList &styles)
{
    // Static, so it is read once, at the first call, and later setStyle calls do not change what
    // counts as plain. In FormCreate, MontaMenuAparencia calls this before AplicaAparencia changes
    // the style.
    static const QString started = QApplication::style()->name();
    for (const QString &name : styles) {
        if (name.compare(started, Qt::CaseInsensitive) == 0)
            return name;
    }
    // When the starting style is not among the keys, this gives "Windows" if it is present,
    // otherwise the first key, or empty text for an empty list.
    return styles.contains(QStringLiteral("Windows")) ? QStringLiteral("Windows") : styles.value(0);
}

} // namespace

// Builds the menus and the toolbar, then binds menu names to commands; a leaf entry with no bound
// command shows a "not available" notice through runCommand.
TfrmPrincipal::TfrmPrincipal(Session &session, SharedLists &lists, LoginFunction login, QWidget *parent)
    : QMainWindow(parent), m_session(session), m_lists(lists), m_login(std::move(login)),
      m_area(new BackgroundMdiArea(this)), m_forms(m_area)
{
    setObjectName(QStringLiteral("frmPrincipal"));
    setCentralWidget(m_area);
    buildMenu();
    buildToolbar();
    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("RzStatusPane1"));
    statusBar()->addWidget(m_status, 1);

    setCommand(QStringLiteral("Sair1"), [this] { close(); });
    setCommand(QStringLiteral("Efetuarlogof1"), [this] { Efetuarlogof1Click(); });
    setCommand(QStringLiteral("ReparareCompacta1"), [this] { ReparareCompacta1Click(); });
    setCommand(QStringLiteral("AjudadoArmavelo1"), [this] { AjudadoArmavelo1Click(); });
    setCommand(QStringLiteral("SuporteOnLineviaChat1"), [this] { SuporteOnLineviaChat1Click(); });
    setCommand(QStringLiteral("Sobre2"), [this] { Sobre2Click(); });
    setCommand(QStringLiteral("rocarsenha1"), [this] { rocarsenha1Click(); });
    setCommand(QStringLiteral("Checarnovaverso1"), [this] { Checarnovaverso1Click(); });
    // Usuários opens non-modal; Configurações and Parâmetros pass true and open modal.
    setCommand(QStringLiteral("Usurios1"), [this] {
        MostraForm(QStringLiteral("TformCadUsuarios"), [this] { return new TformCadUsuarios(*this, menuBar()); });
    });
    setCommand(QStringLiteral("Configuraes1"), [this] {
        MostraForm(
            QStringLiteral("TformConfiguracoes"), [this] { return new TformConfiguracoes(*this, this); }, true);
    });
    setCommand(QStringLiteral("ParmetrosdoSistema1"), [this] {
        MostraForm(
            QStringLiteral("TfrmParametros"), [this] { return new TfrmParametros(m_session.config(), this); }, true);
    });
}

void TfrmPrincipal::buildMenu()
{
    // An entry's parent must already have been added, because the parent is looked up in m_menus;
    // an entry with an empty parent becomes a menu on the menu bar.
    for (const MenuEntry &entry : MainMenuDefinition::entries()) {
        if (entry.parent.isEmpty()) {
            QMenu *menu = menuBar()->addMenu(entry.caption);
            menu->setObjectName(entry.name);
            menu->menuAction()->setObjectName(entry.name);
            m_menus.insert(entry.name, menu);
            m_actions.insert(entry.name, menu->menuAction());
            continue;
        }
        QMenu *parent = m_menus.value(entry.parent);
        QAction *action;
        if (entry.isSeparator()) {
            action = parent->addSeparator();
        } else if (entry.isSubmenu) {
            QMenu *sub = parent->addMenu(entry.caption);
            sub->setObjectName(entry.name);
            m_menus.insert(entry.name, sub);
            action = sub->menuAction();
        } else {
            action = parent->addAction(entry.caption);
            const QString name = entry.name;
            // Every leaf entry goes through runCommand by name, so commands bound later with
            // setCommand take effect without rebuilding the menu.
            connect(action, &QAction::triggered, this, [this, name] { runCommand(name); });
        }
        action->setObjectName(entry.name);
        if (!entry.shortcut.isEmpty())
            action->setShortcut(QKeySequence(entry.shortcut));
        // m_actions holds every entry, separators and submenus included, so AplicaAcessos applies
        // rights to all of them.
        m_actions.insert(entry.name, action);
    }
}

void TfrmPrincipal::buildToolbar()
{
    auto *toolbar = addToolBar(QStringLiteral("Ferramentas"));
    toolbar->setObjectName(QStringLiteral("ToolBar1"));
    toolbar->setMovable(false);
    toolbar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    struct Button
    {
        const char *name;
        QString caption;
        QString hint;
        const char *menu;
        QStyle::StandardPixmap icon;
    };
    // An entry with a null name stands for a separator.
    const QList<Button> buttons{
        {"btPessoas", QStringLiteral("&Cliente/For..."), QStringLiteral("Cadastro de clientes e fornecedores"),
         "ClienteseFornecedores1", QStyle::SP_DirHomeIcon},
        {"ToolButton1", QStringLiteral("&Grupos"), {}, "Grupos1", QStyle::SP_DirIcon},
        {"btProdutos", QStringLiteral("&Produtos"), QStringLiteral("Cadastro de produtos"), "Produtos2",
         QStyle::SP_FileDialogDetailedView},
        {nullptr, {}, {}, nullptr, QStyle::SP_CustomBase},
        {"btMovimento", QStringLiteral("&Movimento"), QStringLiteral("Entradas e saídas dos produtos "), "Entrada1",
         QStyle::SP_ArrowRight},
        {"ToolButton7", QStringLiteral("&Movimentações"), {}, "mnuSaidas", QStyle::SP_BrowserReload},
        {nullptr, {}, {}, nullptr, QStyle::SP_CustomBase},
        {"btnSuporte", QStringLiteral("S&uporte"), {}, "SuporteOnLineviaChat1", QStyle::SP_MessageBoxQuestion},
        {nullptr, {}, {}, nullptr, QStyle::SP_CustomBase},
        {"ToolButton4", QStringLiteral("S&air"), {}, "Sair1", QStyle::SP_DialogCloseButton},
    };
    for (const Button &b : buttons) {
        if (!b.name) {
            toolbar->addSeparator();
            continue;
        }
        auto *button = new QToolButton(toolbar);
        button->setObjectName(QString::fromLatin1(b.name));
        button->setText(b.caption);
        button->setToolTip(b.hint);
        button->setIcon(style()->standardIcon(b.icon));
        button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        const QString menuName = QString::fromLatin1(b.menu);
        // A button clicks its menu entry, so it does nothing while that entry is disabled.
        connect(button, &QToolButton::clicked, this, [this, menuName] {
            if (QAction *a = action(menuName))
                a->trigger();
        });
        // Inside a toolbar, a widget is shown or hidden through its action.
        toolbar->addWidget(button)->setObjectName(QString::fromLatin1(b.name) + QStringLiteral("Action"));
    }
}

void TfrmPrincipal::MontaMenuAparencia()
{
    QMenu *menu = m_menus.value(QStringLiteral("mnuAparencia"));
    // The menu counts as built once its first style entry exists, so calling this again after a
    // logoff adds no duplicates.
    if (!menu || menu->findChild<QAction *>(QStringLiteral("mnuAparencia0")))
        return;
    auto *group = new QActionGroup(menu);
    const QStringList styles = QStyleFactory::keys();
    const QStringList names = StyleChoice::ordenados(styles, plainStyle(styles));
    const QString active = QApplication::style()->name();
    for (qsizetype j = 0; j < names.size(); ++j) {
        QAction *entry = menu->addAction(names.at(j));
        // Entries are named by their position in the sorted menu, which is not the position
        // AparenciaClick stores.
        const QString name = QStringLiteral("mnuAparencia%1").arg(j);
        entry->setObjectName(name);
        entry->setCheckable(true);
        entry->setChecked(names.at(j).compare(active, Qt::CaseInsensitive) == 0);
        group->addAction(entry);
        // Each style entry has rights like any other entry.
        m_actions.insert(name, entry);
        connect(entry, &QAction::triggered, this, [this, entry] { AparenciaClick(entry); });
    }
}

void TfrmPrincipal::AparenciaClick(QAction *entry)
{
    // Checked at once; the action group keeps only one entry checked.
    entry->setChecked(true);
    // The stored number is the position in the unsorted QStyleFactory::keys(). For example, with
    // keys Windows and Fusion, the Fusion entry stores "1" wherever it sits in the menu.
    const int position = StyleChoice::posicao(QStyleFactory::keys(), entry->text());
    m_session.config().setValue(QStringLiteral("Personalizacao"), QStringLiteral("Skin"), QString::number(position));
    AplicaAparencia();
}

void TfrmPrincipal::AplicaAparencia()
{
    const QStringList styles = QStyleFactory::keys();
    QString name =
        StyleChoice::estilo(styles, m_session.config().value(QStringLiteral("Personalizacao"), QStringLiteral("Skin")));
    // Nothing chosen, or a position beyond the list (a style since removed): the plain style.
    if (name.isEmpty())
        name = plainStyle(styles);
    // setStyle is called only when the name differs, ignoring letter case, from the style in use.
    if (!name.isEmpty() && QApplication::style()->name().compare(name, Qt::CaseInsensitive) != 0)
        QApplication::setStyle(name);
    // The checked entry is the style in use.
    if (QMenu *menu = m_menus.value(QStringLiteral("mnuAparencia"))) {
        const QString active = QApplication::style()->name();
        // Entries are compared with the running style's name, so the check follows the style that
        // actually runs rather than the stored value.
        for (QAction *entry : menu->actions())
            entry->setChecked(entry->text().compare(active, Qt::CaseInsensitive) == 0);
    }
}

void TfrmPrincipal::setCommand(const QString &menuName, std::function<void()> command)
{
    m_commands.insert(menuName, std::move(command));
}

QWidget *TfrmPrincipal::MostraForm(const QString &className, const std::function<QWidget *()> &create, bool modal)
{
    return m_forms.MostraForm(className, create, modal);
}

std::optional<SearchChoice> TfrmPrincipal::escolhe(const QString &className,
                                                   const std::function<ChoiceDialog *()> &create)
{
    return ChoiceDialog::escolhe(m_forms, className, create);
}

QString TfrmPrincipal::Pesquisa(const LookupRequest &request)
{
    return TfrmPesquisa::pergunta(m_session.Conexao, request, this);
}

QAction *TfrmPrincipal::action(const QString &menuName) const
{
    return m_actions.value(menuName);
}

QMenu *TfrmPrincipal::menu(const QString &menuName) const
{
    return m_menus.value(menuName);
}

QToolButton *TfrmPrincipal::toolButton(const QString &name) const
{
    return findChild<QToolButton *>(name);
}

QString TfrmPrincipal::statusText() const
{
    return m_status->text();
}

bool TfrmPrincipal::companyGuard()
{
    // QuantidadeEmpresas is asked again at each click, so a company added meanwhile is seen.
    if (m_session.QuantidadeEmpresas() > 0)
        return true;
    DialogService::instance().warning(QStringLiteral("Cadastro de Empresas"),
                                      QStringLiteral("É necessário cadastrar pelo menos uma empresa!"));
    return false;
}

void TfrmPrincipal::runCommand(const QString &menuName)
{
    // The company check and the command itself both run inside guarded.
    guarded([&] {
        // The check is keyed to menu names, so the toolbar buttons that trigger these entries go
        // through it too.
        if ((menuName == QLatin1String("Entrada1") || menuName == QLatin1String("mnuSaidas")) && !companyGuard())
            return;
        const auto it = m_commands.constFind(menuName);
        if (it != m_commands.constEnd()) {
            (*it)();
            return;
        }
        // An entry without a command shows a notice titled with its caption, or with "Aviso" when
        // the name has no action.
        const QAction *a = action(menuName);
        DialogService::instance().information(a ? plainCaption(a->text()) : QStringLiteral("Aviso"),
                                              QStringLiteral("Esta função ainda não está disponível nesta versão."));
    });
}

void TfrmPrincipal::FormCreate()
{
    setWindowTitle(QStringLiteral("Armavelo v. ") + ProgramInfo::fileVersion().left(5));
    // These steps also run after each logoff, so each of them must bear being repeated.
    MontaMenuAparencia();
    AplicaAparencia();
    // A picture file in the data directory replaces the built-in picture only when it loads;
    // otherwise the built-in one stays.
    const QString picture = QDir(InstallLayout::current().dataDir()).filePath(QStringLiteral("Armavelo.bmp"));
    if (QFileInfo::exists(picture)) {
        QPixmap pixmap(picture);
        if (!pixmap.isNull())
            m_area->setPicture(pixmap);
    }
    // The rights and the users list are read in one guarded call; AplicaAcessos returns at once if
    // the rights did not load.
    guarded([this] {
        m_rights.load(m_session.Conexao, m_session.UsuarioID);
        m_lists.abre(m_lists.qrUsuarios);
    });
    AplicaAcessos();

    // Each toolbar button copies its menu entry's visibility (through the button's toolbar action)
    // and its enabled state, so a right set on the menu also governs the button.
    auto mirror = [this](const char *button, const char *menuName) {
        QToolButton *b = toolButton(QString::fromLatin1(button));
        QAction *a = action(QString::fromLatin1(menuName));
        findChild<QAction *>(b->objectName() + QStringLiteral("Action"))->setVisible(a->isVisible());
        b->setEnabled(a->isEnabled());
    };
    mirror("btProdutos", "Produtos2");
    mirror("btPessoas", "ClienteseFornecedores1");
    // btMovimento mirrors Movimentao1, not Entrada1, the entry it triggers.
    mirror("btMovimento", "Movimentao1");

    // The pane names the logged-in user; after the service login the current row stays where it
    // was (the first user at start-up).
    QSqlQueryModel *users = m_lists.qrUsuarios;
    for (int row = 0; row < users->rowCount(); ++row) {
        if (users->record(row).value(QStringLiteral("Usuario_ID")).toInt() == m_session.UsuarioID) {
            m_usuarioRow = row;
            break;
        }
    }
    // An index beyond the list gives an empty name instead of an out-of-range read.
    const QString name = m_usuarioRow < users->rowCount()
                             ? users->record(m_usuarioRow).value(QStringLiteral("Usuario")).toString()
                             : QString();
    m_nomeUsuario = name;
    m_status->setText(QStringLiteral("Usuário: ") + name);
    // This holds both at start-up and after a logoff, which hides the window first, so the window
    // comes back maximised each time.
    if (!isVisible()) {
        // Without a window manager "maximised" means nothing: take the whole screen anyway.
        if (QScreen *screen = this->screen())
            setGeometry(screen->availableGeometry());
        showMaximized();
        // After the login dialog the keyboard belongs to the main window.
        raise();
        activateWindow();
    }
}

void TfrmPrincipal::AplicaAcessos()
{
    if (!m_rights.isLoaded())
        return;
    for (auto it = m_actions.constBegin(); it != m_actions.constEnd(); ++it) {
        // Every action, including menus, submenus and style entries, takes both its enabled and
        // its visible state from its right, looked up by name.
        const MenuRights::Right right = m_rights.rightFor(it.key());
        it.value()->setEnabled(right.enabled);
        it.value()->setVisible(right.visible);
    }
}

bool TfrmPrincipal::FechaJanelas()
{
    // The windows are closed below from newest to oldest, the reverse of creation order.
    QList<QMdiSubWindow *> children = m_area->subWindowList(QMdiArea::CreationOrder);
    if (children.isEmpty())
        return true;
    const QString text = QStringLiteral("Para efetuar esta operação, o sistema fechará todas\r"
                                        "as telas abertas, podendo ocorrer a perda de dados\r"
                                        "        caso não tenha sido gravado ainda.\r"
                                        "           Deseja continuar assim mesmo?");
    if (!DialogService::instance().question(QStringLiteral("Atenção"), text, true, MessageIcon::Warning))
        return false;
    for (auto it = children.crbegin(); it != children.crend(); ++it) {
        // A window that refuses to close (its own unsaved-changes question) stops the command.
        if (!(*it)->close())
            return false;
    }
    // Processes pending deferred deletions, so the closed windows are gone before the caller's
    // next step, such as a logoff or a repair.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return true;
}

void TfrmPrincipal::closeEvent(QCloseEvent *event)
{
    // m_ended skips the question when the program is quitting after a failed login or for a new
    // release.
    if (!m_ended && !FechaJanelas()) {
        event->ignore();
        return;
    }
    QMainWindow::closeEvent(event);
}

void TfrmPrincipal::Efetuarlogof1Click()
{
    if (!FechaJanelas())
        return;
    hide();
    // The window stays hidden while m_login runs; a failed or cancelled login quits the program.
    if (!m_login(m_session)) {
        m_ended = true;
        QApplication::quit();
        return;
    }
    // After a successful login, FormCreate reapplies the session-dependent state: style, rights,
    // users list and status pane.
    FormCreate();
}

void TfrmPrincipal::ReparareCompacta1Click()
{
    if (!FechaJanelas())
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QString error;
    // The shared lists let go of the connection first (a statement still reading would stop the
    // compaction) and the header queries are read again afterwards.
    m_lists.fechaListas();
    const bool ok = RepairService::repair(m_session, &error);
    // The header lists are read again whether or not the repair succeeded; an error from that read
    // is ignored, so the message shown is the repair's own.
    try {
        m_lists.abreCabecalho();
    } catch (const DatabaseError &) {
    }
    QApplication::restoreOverrideCursor();
    if (ok) {
        DialogService::instance().information(QStringLiteral("Reparo"), RepairService::successText(m_session.Conexao));
    } else {
        DialogService::instance().error(QStringLiteral("Reparo"),
                                        QStringLiteral("Falha na reparação dos Dados!\n%1").arg(error));
    }
}

void TfrmPrincipal::AjudadoArmavelo1Click()
{
    const QString manual = InstallLayout::current().manualPath();
    if (!QFileInfo::exists(manual)) {
        DialogService::instance().error(QStringLiteral("Ajuda"),
                                        QStringLiteral("O manual não foi encontrado em %1.").arg(manual));
        return;
    }
    QUrl url = QUrl::fromLocalFile(manual);
    // Opens the manual at its "conteudo" anchor.
    url.setFragment(QStringLiteral("conteudo"));
    DialogService::instance().openUrl(url);
}

void TfrmPrincipal::SuporteOnLineviaChat1Click()
{
    // The chat address comes from the configuration file.
    DialogService::instance().openUrl(QUrl(m_session.config().supportChatUrl()));
}

void TfrmPrincipal::Sobre2Click()
{
    TfrmSobre about(this);
    about.exec();
}

void TfrmPrincipal::rocarsenha1Click()
{
    TfrmTrocaSenha::executa(m_session, this);
}

void TfrmPrincipal::Checarnovaverso1Click()
{
    UpdateCommand update(m_session, this);
    // Before the program replaces itself, the child windows close (asking about unsaved changes).
    update.setBeforeInstall([this] { return FechaJanelas(); });
    // m_ended keeps closeEvent from asking about the child windows again while the program quits.
    if (!update.ChecaNovaVersao(true)) {
        // The new release is running: this one ends.
        m_ended = true;
        QApplication::quit();
    }
}

} // namespace armavelo
