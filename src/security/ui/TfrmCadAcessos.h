#pragma once

#include "security/MenuRights.h"

#include <QWidget>

class QCheckBox;
class QLabel;
class QMenu;
class QMenuBar;
class QTreeWidget;
class QTreeWidgetItem;

namespace armavelo {

class Session;

// "Acessos": the main menu as a tree, each entry with its two rights flags for one user. Switching
// "&Visível" or "&Ativo" stores the entry's row at once; the user sees the change at his next
// login. The entries everybody keeps (UserRights::excluida) and whatever lies under them are not
// in the tree.
class TfrmCadAcessos : public QWidget
{
    Q_OBJECT
public:
    // Tree node data: the entry's component name, and the picture (UserRights::Figura) shown.
    static constexpr int MenuNameRole = Qt::UserRole;
    static constexpr int FiguraRole = Qt::UserRole + 1;

    TfrmCadAcessos(Session &dados, const QMenuBar *menuBar, QWidget *parent = nullptr);

    // Shows the rights of user `id`: reads his rows, gives every node its picture and selects the
    // nodes from the last to the first, so the first ends up selected with its flags shown.
    void setUsuario(int id, const QString &nome);
    int usuario() const { return m_usuario; }

    QTreeWidget *tree() const { return m_tree; }
    QTreeWidgetItem *node(const QString &menuName) const;

public Q_SLOTS:
    void CheckBox1Click();
    void CheckBox2Click();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void TrataItem(const QMenu *menu, QTreeWidgetItem *parent);
    void addNode(const QAction *action, QTreeWidgetItem *parent);
    void TreeView1Change(QTreeWidgetItem *node);
    void mostraFigura(QTreeWidgetItem *node, bool visivel, bool ativo);
    void grava();

    Session &m_dados;
    MenuRights m_rights;
    int m_usuario = 0;
    bool m_placed = false;
    QLabel *m_nome;
    QTreeWidget *m_tree;
    QCheckBox *m_visivel;
    QCheckBox *m_ativo;
};

} // namespace armavelo
