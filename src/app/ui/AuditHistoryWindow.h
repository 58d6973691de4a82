#pragma once

#include "app/AuditHistory.h"

#include <QWidget>

#include <functional>

class QAction;
class QTableWidget;
class QToolBar;

namespace armavelo {

class Database;

// "Histórico": the audit trail of what a window shows (a movement, a product), newest first, in a
// window of its own beside it. It is not modal: the window it belongs to stays usable.
class AuditHistoryWindow : public QWidget
{
    Q_OBJECT
public:
    AuditHistoryWindow(const QString &titulo, const QList<AuditHistory::Row> &rows, QWidget *owner);

    // Reads the changes of `subject` `key` on `db` and opens the window over `owner` (a read that
    // fails is shown as every failure is).
    static AuditHistoryWindow *mostra(QWidget *owner, const Database &db, AuditHistory::Subject subject, int key);
    // Adds the "Histórico" button to a window's toolbar, running `action`.
    static QAction *addButton(QToolBar *toolbar, const std::function<void()> &action);

private:
    QTableWidget *m_table;
};

} // namespace armavelo
