/*
 * Keeps one window per class name. MostraForm creates the window on the first call and adds
 * non-modal ones to the MDI area; on later calls it brings the existing one forward. openChildren
 * lists the live non-dialog windows.
 */
#include "FormRegistry.h"

#include <QDialog>
#include <QMdiArea>
#include <QMdiSubWindow>

namespace armavelo {

QWidget *FormRegistry::MostraForm(const QString &className, const std::function<QWidget *()> &create, bool modal)
{
    // operator[] adds a null entry for a new name, and a destroyed window's QPointer also reads
    // null, so both cases create a window.
    QPointer<QWidget> &ref = m_forms[className];
    if (!ref) {
        ref = create();
        ref->setAttribute(Qt::WA_DeleteOnClose);
        if (!modal && m_area) {
            QMdiSubWindow *sub = m_area->addSubWindow(ref);
            sub->setAttribute(Qt::WA_DeleteOnClose);
        }
        m_order.append(ref);
    }
    if (modal) {
        // A modal window that is not a QDialog is created but not shown.
        if (auto *dialog = qobject_cast<QDialog *>(ref.data()))
            dialog->exec();
        return ref;
    }
    QWidget *top = ref;
    if (auto *sub = qobject_cast<QMdiSubWindow *>(ref->parentWidget()))
        top = sub;
    if (top->isMinimized() || top->isMaximized())
        top->showNormal();
    top->show();
    top->raise();
    top->activateWindow();
    if (auto *sub = qobject_cast<QMdiSubWindow *>(top); sub && m_area)
        m_area->setActiveSubWindow(sub);
    return ref;
}

QList<QWidget *> FormRegistry::openChildren() const
{
    QList<QWidget *> open;
    for (auto it = m_order.crbegin(); it != m_order.crend(); ++it) {
        if (*it && !qobject_cast<QDialog *>(it->data()) && !open.contains(it->data()))
            open << it->data();
    }
    return open;
}

} // namespace armavelo
