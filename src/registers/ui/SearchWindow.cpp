/*
 * Builds the modal search dialogs: a toolbar with Procurar and Fechar, a filter grid that
 * subclasses fill, an optional hint line, and a read-only, single-row-selection table over a
 * RecordTableModel. pesquisa asks the subclass to check its filters and compose a statement, loads
 * the model on the session's connection, and selects the first row. escolhe then hands that row's
 * key back through devolve and accepts. A subclass sets the key field (setChave) and the columns
 * (setColunas) in its constructor, before any search can run.
 */
#include "SearchWindow.h"

#include "app/Session.h"
#include "app/SqlStatement.h"
#include "app/ui/GuardedCall.h"
#include "app/ui/KeyHandler.h"
#include "app/ui/WindowHost.h"

#include <QAction>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QTableView>
#include <QToolBar>
#include <QVBoxLayout>

namespace armavelo {

SearchWindow::SearchWindow(WindowHost &host, const char *objectName, const QString &caption, QWidget *parent)
    : ChoiceDialog(parent ? parent : host.hostWidget()), m_host(host), m_filters(new QGridLayout),
      m_hint(new QLabel(this)), m_grid(new QTableView(this)), m_model(new RecordTableModel(this))
{
    setObjectName(QString::fromLatin1(objectName));
    setWindowTitle(caption);

    auto *toolbar = new QToolBar(this);
    toolbar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    toolbar->setIconSize(QSize(16, 16));
    QAction *search =
        toolbar->addAction(style()->standardIcon(QStyle::SP_FileDialogContentsView), QStringLiteral("P&rocurar"));
    search->setObjectName(QStringLiteral("btPesquisa"));
    // Both the action and the button it makes carry the name, so either one can be found by it.
    toolbar->widgetForAction(search)->setObjectName(QStringLiteral("btPesquisa"));
    QAction *closing =
        toolbar->addAction(style()->standardIcon(QStyle::SP_DialogCloseButton), QStringLiteral("&Fechar"));
    closing->setObjectName(QStringLiteral("btFechar"));
    toolbar->widgetForAction(closing)->setObjectName(QStringLiteral("btFechar"));
    connect(search, &QAction::triggered, this, &SearchWindow::pesquisa);
    connect(closing, &QAction::triggered, this, &QDialog::reject);

    m_hint->setObjectName(QStringLiteral("lblDica"));
    // Stays hidden until setDica gives it a text.
    m_hint->hide();
    m_grid->setObjectName(QStringLiteral("grdPesquisa"));
    m_grid->setModel(m_model);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->verticalHeader()->setDefaultSectionSize(m_grid->fontMetrics().height() + 6);
    m_grid->horizontalHeader()->setStretchLastSection(true);
    connect(m_grid, &QTableView::doubleClicked, this, &SearchWindow::escolhe);
    // Enter on the grid chooses, the same as a double click.
    KeyHandler::on(m_grid, Qt::Key_Return, [this] { escolhe(); });

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 0, 4, 4);
    layout->addWidget(toolbar);
    layout->addLayout(m_filters);
    layout->addWidget(m_hint);
    layout->addWidget(m_grid, 1);
    resize(720, 420);
}

void SearchWindow::setColunas(const QList<RecordTableModel::Column> &columns)
{
    m_model->setColumns(columns);
}

void SearchWindow::setDica(const QString &hint)
{
    m_hint->setText(hint);
    m_hint->show();
}

QLabel *SearchWindow::place(int row, int pair, const QString &label, QWidget *control)
{
    QLabel *caption = nullptr;
    if (!label.isEmpty()) {
        caption = new QLabel(label, this);
        m_filters->addWidget(caption, row, pair * 2, Qt::AlignRight);
    }
    m_filters->addWidget(control, row, pair * 2 + 1);
    return caption;
}

QLineEdit *SearchWindow::addFiltro(int row, int pair, const char *name, const QString &label, bool live)
{
    auto *edit = new QLineEdit(this);
    edit->setObjectName(QString::fromLatin1(name));
    place(row, pair, label, edit);
    if (live)
        connect(edit, &QLineEdit::textChanged, this, &SearchWindow::pesquisa);
    return edit;
}

void SearchWindow::pesquisa()
{
    if (!filtrosValidos())
        return;
    // When the load fails, the grid is emptied rather than left showing the previous search's
    // rows.
    if (!guarded([this] { m_model->load(m_host.session().Conexao, composicao()); }))
        m_model->clear();
    // Selecting the first row lets Enter choose straight away.
    if (m_model->rowCount() > 0)
        m_grid->setCurrentIndex(m_model->index(0, 0));
}

void SearchWindow::escolhe()
{
    const QModelIndex current = m_grid->currentIndex();
    // With no rows there is nothing to hand back, and the dialog stays open; with rows but no
    // current index, row 0 is taken.
    if (m_model->rowCount() == 0)
        return;
    devolve(current.isValid() ? current.row() : 0);
    accept();
}

void SearchWindow::devolve(int row)
{
    // The key column's value goes back as a 64-bit integer, so a null or non-numeric value becomes
    // 0.
    devolveEscolha({m_model->value(row, m_keyField).toLongLong()});
}

} // namespace armavelo
