/*
 * Window showing the main menu as a tree, with the two rights flags of one user for each entry,
 * shown as an icon and two check boxes. The constructor builds the tree once through addNode and
 * TrataItem and skips each entry UserRights::excluida names, together with everything under it.
 * Each node keeps its action's object name, which is the key for its row in m_rights. setUsuario
 * loads one user's rows and moves the current node over every node so that TreeView1Change paints
 * each icon. A click on a box calls grava, which stores the row, reloads m_rights and repaints the
 * node.
 */
#include "TfrmCadAcessos.h"

#include "app/DialogService.h"
#include "app/Session.h"
#include "app/ui/GuardedCall.h"
#include "security/UserRights.h"

#include <QAction>
#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QStyle>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace armavelo {

namespace {

// Oculta gets the cancel icon and Ativa the apply icon; Inativa and any other value fall through
// to the warning icon.
QIcon pictureOf(const QWidget *w, UserRights::Figura figura)
{
    switch (figura) {
    case UserRights::Oculta:
        return w->style()->standardIcon(QStyle::SP_DialogCancelButton);
    case UserRights::Ativa:
        return w->style()->standardIcon(QStyle::SP_DialogApplyButton);
    case UserRights::Inativa:
        break;
    }
    return w->style()->standardIcon(QStyle::SP_MessageBoxWarning);
}

} // namespace

TfrmCadAcessos::TfrmCadAcessos(Session &dados, const QMenuBar *menuBar, QWidget *parent)
    : QWidget(parent), m_dados(dados)
{
    setObjectName(QStringLiteral("frmCadAcessos"));
    setWindowTitle(QStringLiteral("Acessos"));
    auto *layout = new QVBoxLayout(this);
    auto *toolbar = new QToolBar(this);
    toolbar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    QAction *sair =
        toolbar->addAction(style()->standardIcon(QStyle::SP_DialogCloseButton), QStringLiteral("    &Sair    "));
    sair->setObjectName(QStringLiteral("btSair"));
    sair->setToolTip(QStringLiteral("Fecha esta tela"));
    toolbar->widgetForAction(sair)->setObjectName(QStringLiteral("btSair"));
    layout->addWidget(toolbar);

    auto *panel = new QHBoxLayout;
    panel->addWidget(new QLabel(QStringLiteral("Usuário:"), this));
    m_nome = new QLabel(this);
    m_nome->setObjectName(QStringLiteral("lblUsuario"));
    panel->addWidget(m_nome, 1);
    layout->addLayout(panel);

    m_tree = new QTreeWidget(this);
    m_tree->setObjectName(QStringLiteral("TreeView1"));
    m_tree->setHeaderHidden(true);
    m_tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_tree->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_tree->setMinimumSize(320, 360);
    layout->addWidget(m_tree, 1);

    auto *group = new QGroupBox(QStringLiteral("Propriedades"), this);
    auto *flags = new QHBoxLayout(group);
    m_visivel = new QCheckBox(QStringLiteral("&Visível"), group);
    m_visivel->setObjectName(QStringLiteral("CheckBox1"));
    m_ativo = new QCheckBox(QStringLiteral("&Ativo"), group);
    m_ativo->setObjectName(QStringLiteral("CheckBox2"));
    flags->addWidget(m_visivel);
    flags->addWidget(m_ativo);
    layout->addWidget(group);

    // The tree: the main menu as it stands, without the entries everybody keeps.
    if (menuBar) {
        // Top-level entries are tested by their text alone; the separator caption "-" is used only
        // below the top level, in TrataItem.
        for (const QAction *action : menuBar->actions()) {
            if (!UserRights::excluida(action->text()))
                addNode(action, nullptr);
        }
    }
    m_tree->expandAll();
    m_tree->scrollToTop();

    // Closes the MDI frame around the window when there is one, otherwise the window itself.
    connect(sair, &QAction::triggered, this, [this] {
        if (auto *frame = parentWidget(); frame && frame->inherits("QMdiSubWindow"))
            frame->close();
        else
            close();
    });
    connect(m_tree, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem *current) { TreeView1Change(current); });
    // Only a user's click stores: showing a node's flags changes the boxes without a click.
    connect(m_visivel, &QCheckBox::clicked, this, &TfrmCadAcessos::CheckBox1Click);
    connect(m_ativo, &QCheckBox::clicked, this, &TfrmCadAcessos::CheckBox2Click);
}

void TfrmCadAcessos::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Centred on the main window's working area the first time it shows.
    auto *frame = qobject_cast<QMdiSubWindow *>(parentWidget());
    if (m_placed || !frame || !frame->parentWidget())
        return;
    m_placed = true;
    const QRect area = frame->parentWidget()->rect();
    // Example: an area of 1000×700 and a frame of 400×300 give (300, 200). A frame larger than the
    // area on one axis is clamped to 0 on that axis.
    frame->move(qMax(0, (area.width() - frame->width()) / 2), qMax(0, (area.height() - frame->height()) / 2));
}

void TfrmCadAcessos::addNode(const QAction *action, QTreeWidgetItem *parent)
{
    auto *node = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(m_tree);
    // Mnemonic ampersands are removed for display, so "&Cadastros" shows as "Cadastros".
    node->setText(0, QString(action->text()).remove(QLatin1Char('&')));
    node->setData(0, MenuNameRole, action->objectName());
    if (const QMenu *menu = action->menu())
        TrataItem(menu, node);
}

void TfrmCadAcessos::TrataItem(const QMenu *menu, QTreeWidgetItem *parent)
{
    for (const QAction *child : menu->actions()) {
        // Separators are tested as "-", so whether they appear is up to UserRights::excluida.
        if (!UserRights::excluida(child->isSeparator() ? QStringLiteral("-") : child->text()))
            addNode(child, parent);
    }
}

QTreeWidgetItem *TfrmCadAcessos::node(const QString &menuName) const
{
    // Pre-order walk that returns the first node with that name, or null.
    for (QTreeWidgetItemIterator it(m_tree); *it; ++it) {
        if ((*it)->data(0, MenuNameRole).toString() == menuName)
            return *it;
    }
    return nullptr;
}

void TfrmCadAcessos::setUsuario(int id, const QString &nome)
{
    m_usuario = id;
    m_nome->setText(nome);
    // If loading fails, the label already shows the new name while the tree keeps its old icons.
    if (!guarded([&] { m_rights.load(m_dados.Conexao, id); }))
        return;
    QList<QTreeWidgetItem *> nodes;
    for (QTreeWidgetItemIterator it(m_tree); *it; ++it)
        nodes << *it;
    // Clearing first makes each call below a real change, so every node emits currentItemChanged,
    // even the one that was current before. The reverse walk ends on the first node: with nodes A,
    // A1 and B the order is B, A1, A, and A stays current.
    m_tree->setCurrentItem(nullptr);
    for (auto it = nodes.crbegin(); it != nodes.crend(); ++it)
        m_tree->setCurrentItem(*it);
}

void TfrmCadAcessos::TreeView1Change(QTreeWidgetItem *node)
{
    if (!node)
        return;
    const auto right = m_rights.find(node->data(0, MenuNameRole).toString());
    // A node without a row keeps its icon, and the boxes keep what the previous node showed.
    if (!right)
        return;
    m_visivel->setChecked(right->visible);
    m_ativo->setChecked(right->enabled);
    mostraFigura(node, right->visible, right->enabled);
}

void TfrmCadAcessos::mostraFigura(QTreeWidgetItem *node, bool visivel, bool ativo)
{
    const UserRights::Figura figura = UserRights::figura(visivel, ativo);
    node->setIcon(0, pictureOf(this, figura));
    // The picture is also stored as an int under FiguraRole so it can be read from the node.
    node->setData(0, FiguraRole, int(figura));
}

void TfrmCadAcessos::CheckBox1Click()
{
    grava();
}

void TfrmCadAcessos::CheckBox2Click()
{
    grava();
}

void TfrmCadAcessos::grava()
{
    QTreeWidgetItem *current = m_tree->currentItem();
    if (current) {
        const QString menu = current->data(0, MenuNameRole).toString();
        if (const auto right = m_rights.find(menu)) {
            const bool visivel = m_visivel->isChecked();
            const bool ativo = m_ativo->isChecked();
            // A row that could not be stored shows its stored flags again.
            if (!guarded([&] {
                    UserRights(m_dados.Conexao).grava(m_usuario, menu, visivel, ativo);
                    // Reloading after storing keeps m_rights in step with what was written, so the
                    // fallback TreeView1Change shows the stored flags.
                    m_rights.load(m_dados.Conexao, m_usuario);
                    mostraFigura(current, visivel, ativo);
                }))
                TreeView1Change(current);
        } else {
            // An entry without a row has nothing to store: the boxes go back.
            m_visivel->setChecked(true);
            m_ativo->setChecked(true);
        }
    }
    // Focus returns to the tree after every click, stored or not.
    m_tree->setFocus();
}

} // namespace armavelo
