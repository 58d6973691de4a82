#pragma once

#include "app/ui/FormRegistry.h"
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
class TDados;

// The main window: menu, toolbar, status pane with the user, child windows over a background
// picture. It applies the logged-in user's rights and carries repair, logoff and the result
// fields of the search windows.
class TfrmPrincipal : public QMainWindow
{
    Q_OBJECT
public:
    using LoginFunction = std::function<bool(TDados &)>;

    TfrmPrincipal(TDados &dados, LoginFunction login, QWidget *parent = nullptr);

    // Prepares the window for the logged-in user (also after each logoff).
    void FormCreate();
    void AplicaAcessos();
    // Asks to close every child window; false when the calling command must stop.
    bool FechaJanelas();

    // The style submenu: one entry per style Qt offers (mnuAparencia0, 1...), sorted, the plain
    // style first; built once. A click stores the style's position in Qt's own list as
    // Personalizacao/Skin and applies it; the saved one is applied at every login.
    void MontaMenuAparencia();
    void AparenciaClick(QAction *entry);
    void AplicaAparencia();

    // Lets a subsystem attach the window behind a menu entry.
    void setCommand(const QString &menuName, std::function<void()> command);
    // Opens a window once (see FormRegistry).
    QWidget *MostraForm(const QString &className, const std::function<QWidget *()> &create, bool modal = false);

    // The lookup dialog: the chosen row's CampoRetorno value, "0" when cancelled, empty when
    // confirmed on an empty list (LookupQuery::key reads both as no choice).
    QString Pesquisa(const LookupRequest &request);

    QAction *action(const QString &menuName) const;
    QMenu *menu(const QString &menuName) const;
    QToolButton *toolButton(const QString &name) const;
    QString statusText() const;
    FormRegistry &forms() { return m_forms; }
    BackgroundMdiArea *mdiArea() const { return m_area; }
    TDados &dados() { return m_dados; }
    // Set when a logoff ended without a login: the program is ending.
    bool programEnded() const { return m_ended; }

    QString RetornoPesq;
    QString RetornoPesq2;
    QString TelaPesquisa;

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

    TDados &m_dados;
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
