#pragma once

#include "app/ui/FormRegistry.h"
#include "app/ui/WindowHost.h"
#include "security/MenuRights.h"
#include "shell/LookupQuery.h"

#include <QHash>
#include <QMainWindow>

#include <functional>

class QLabel;
class QMenu;
class QToolButton;

namespace armavelo {

class BackgroundMdiArea;

// The main window: menu, toolbar, status pane with the user, child windows over a background
// picture. It applies the logged-in user's rights, carries repair and logoff, and is the host of
// every window it opens.
class TfrmPrincipal : public QMainWindow, public WindowHost
{
    Q_OBJECT
public:
    using LoginFunction = std::function<bool(Session &)>;

    TfrmPrincipal(Session &session, SharedLists &lists, LoginFunction login, QWidget *parent = nullptr);

    // Prepares the window for the logged-in user (also after each logoff).
    void FormCreate();
    void AplicaAcessos();
    // Asks to close every child window; false when the calling command must stop.
    bool FechaJanelas() override;

    // The style submenu: one entry per style Qt offers (mnuAparencia0, 1...), sorted, the plain
    // style first; built once. A click stores the style's position in Qt's own list as
    // Personalizacao/Skin and applies it; the saved one is applied at every login.
    void MontaMenuAparencia();
    void AparenciaClick(QAction *entry);
    void AplicaAparencia();

    // WindowHost
    Session &session() override { return m_session; }
    SharedLists &lists() override { return m_lists; }
    QWidget *hostWidget() override { return this; }
    void setCommand(const QString &menuName, std::function<void()> command) override;
    // Opens a window once (see FormRegistry).
    QWidget *MostraForm(const QString &className, const std::function<QWidget *()> &create,
                        bool modal = false) override;
    std::optional<SearchChoice> escolhe(const QString &className,
                                        const std::function<ChoiceDialog *()> &create) override;
    QString nomeUsuario() const override { return m_nomeUsuario; }
    void bancoSubstituido() override { FormCreate(); }

    // The lookup dialog: the chosen row's CampoRetorno value, "0" when cancelled, empty when
    // confirmed on an empty list (LookupQuery::key reads both as no choice).
    QString Pesquisa(const LookupRequest &request);

    QAction *action(const QString &menuName) const;
    QMenu *menu(const QString &menuName) const;
    QToolButton *toolButton(const QString &name) const;
    QString statusText() const;
    FormRegistry &forms() { return m_forms; }
    BackgroundMdiArea *mdiArea() const { return m_area; }
    // Set when a logoff ended without a login: the program is ending.
    bool programEnded() const { return m_ended; }

public Q_SLOTS:
    void Efetuarlogof1Click();
    void ReparareCompacta1Click();
    void AjudadoArmavelo1Click();
    void SuporteOnLineviaChat1Click();
    void Sobre2Click();
    void rocarsenha1Click();
    void Checarnovaverso1Click();

protected:
    // "Sair", the close box and Alt+A close the program the way a logoff does: each open window
    // is asked (FechaJanelas), and one with typing it keeps stops the closing.
    void closeEvent(QCloseEvent *event) override;

private:
    void buildMenu();
    void buildToolbar();
    void runCommand(const QString &menuName);
    bool companyGuard();

    Session &m_session;
    SharedLists &m_lists;
    QString m_nomeUsuario;
    LoginFunction m_login;
    BackgroundMdiArea *m_area;
    FormRegistry m_forms;
    MenuRights m_rights;
    QHash<QString, QAction *> m_actions;
    QHash<QString, QMenu *> m_menus;
    QHash<QString, std::function<void()>> m_commands;
    QLabel *m_status;
    int m_usuarioRow = 0;
    bool m_ended = false;
};

} // namespace armavelo
