/*
 * Shows audit rows in a read-only table, in a window of its own. mostra reads the rows for a
 * movement or product under guarded, builds the window and shows it; addButton puts the button
 * that calls it on a toolbar. The window deletes itself when closed, so the pointer mostra returns
 * is good only while the window stays open.
 */
#include "AuditHistoryWindow.h"

#include "GuardedCall.h"

#include <QAction>
#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>
#include <QToolBar>
#include <QVBoxLayout>

namespace armavelo {

AuditHistoryWindow::AuditHistoryWindow(const QString &titulo, const QList<AuditHistory::Row> &rows, QWidget *owner)
    : QWidget(owner, Qt::Window), m_table(new QTableWidget(this))
{
    setObjectName(QStringLiteral("frmHistorico"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Histórico - ") + titulo);
    auto *layout = new QVBoxLayout(this);
    // With no rows, a label says so above the table, which is still added with its headers and no
    // lines.
    if (rows.isEmpty()) {
        auto *empty = new QLabel(QStringLiteral("Nenhuma alteração registrada."), this);
        empty->setObjectName(QStringLiteral("lblVazio"));
        layout->addWidget(empty);
    }
    m_table->setObjectName(QStringLiteral("tblHistorico"));
    const QStringList captions{QStringLiteral("Data"),    QStringLiteral("Hora"),   QStringLiteral("Usuário"),
                               QStringLiteral("Estação"), QStringLiteral("Origem"), QStringLiteral("Alteração"),
                               QStringLiteral("Objeto"),  QStringLiteral("Chave"),  QStringLiteral("Campo"),
                               QStringLiteral("Antes"),   QStringLiteral("Depois")};
    m_table->setColumnCount(int(captions.size()));
    m_table->setHorizontalHeaderLabels(captions);
    m_table->setRowCount(int(rows.size()));
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->verticalHeader()->hide();
    for (int i = 0; i < rows.size(); ++i) {
        const AuditHistory::Row &r = rows.at(i);
        // Must list the fields in the same order as captions, since cell c goes under caption c.
        const QStringList cells{r.data,   r.hora,  r.usuario, r.estacao, r.origem, r.operacao,
                                r.objeto, r.chave, r.campo,   r.antes,   r.depois};
        for (int c = 0; c < cells.size(); ++c) {
            auto *item = new QTableWidgetItem(cells.at(c));
            // The tooltip holds the full text, which the width cap below may cut off.
            item->setToolTip(cells.at(c));
            m_table->setItem(i, c, item);
        }
    }
    m_table->resizeColumnsToContents();
    // Columns sized to their contents are then capped at 260 pixels, so one long Antes or Depois
    // value does not push the other columns out of sight.
    for (int c = 0; c < m_table->columnCount(); ++c)
        m_table->setColumnWidth(c, qMin(m_table->columnWidth(c), 260));
    layout->addWidget(m_table);
    resize(900, 360);
}

AuditHistoryWindow *AuditHistoryWindow::mostra(QWidget *owner, const Database &db, AuditHistory::Subject subject,
                                               int key)
{
    QList<AuditHistory::Row> rows;
    // When the read fails, guarded has already shown the error and no window is made; the caller
    // gets nullptr.
    if (!guarded([&] { rows = AuditHistory::read(db, subject, key); }))
        return nullptr;
    // Any subject other than Movimento is titled as a product.
    const QString titulo = subject == AuditHistory::Subject::Movimento ? QStringLiteral("Movimentação %1").arg(key)
                                                                       : QStringLiteral("Produto %1").arg(key);
    auto *window = new AuditHistoryWindow(titulo, rows, owner);
    window->show();
    return window;
}

QAction *AuditHistoryWindow::addButton(QToolBar *toolbar, const std::function<void()> &action)
{
    toolbar->addSeparator();
    QAction *historico = toolbar->addAction(QStringLiteral("Histórico"));
    historico->setObjectName(QStringLiteral("actHistorico"));
    historico->setToolTip(QStringLiteral("Quem alterou o que é mostrado, e quando"));
    if (QWidget *button = toolbar->widgetForAction(historico))
        button->setObjectName(QStringLiteral("btHistorico"));
    // The lambda holds its own copy of action, and with toolbar as the context the connection ends
    // when the toolbar is destroyed.
    QObject::connect(historico, &QAction::triggered, toolbar, [action] { action(); });
    return historico;
}

} // namespace armavelo
