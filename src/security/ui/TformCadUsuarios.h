#pragma once

#include <QPointer>
#include <QWidget>

class QAction;
class QLineEdit;
class QMenuBar;
class QTreeWidget;

namespace armavelo {

class Session;
class WindowHost;
class SharedLists;

// "Usuários e Senhas": the users list, a new user's name and password, deletion, and "Acessos",
// which gives the selected user the rights rows he lacks and opens the rights window for him.
// The checks and the writing are UserAccounts' and UserRights'; this window only shows them.
class TformCadUsuarios : public QWidget
{
    Q_OBJECT
public:
    // `menuBar` is the main window's menu, whose entries are the rights; the host opens the rights
    // window once.
    TformCadUsuarios(WindowHost &host, const QMenuBar *menuBar, QWidget *parent = nullptr);

    // The user whose rights are being edited (Usuario_ID).
    int Usuario() const { return m_usuario; }

public Q_SLOTS:
    void btNovoClick();
    void btGravarClick();
    void btCancelarClick();
    void btExcluirClick();
    void btAcessosClick();
    void btSairClick();

protected:
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void LimpaInsere();
    QStringList ItemsDoMenu() const;
    void editando(bool on);

    WindowHost &m_host;
    Session &m_dados;
    SharedLists &m_listas;
    const QMenuBar *m_menuBar;
    // The rights window this one opened; it closes with this one.
    QPointer<QWidget> m_acessosWindow;
    int m_usuario = 0;
    bool m_placed = false;
    QLineEdit *m_txtUsuario;
    QLineEdit *m_txtSenha;
    QLineEdit *m_txtRepete;
    QTreeWidget *m_lvUsuarios;
    QAction *m_novo;
    QAction *m_excluir;
    QAction *m_gravar;
    QAction *m_cancelar;
    QAction *m_acessos;
    QAction *m_sair;
};

} // namespace armavelo
