#pragma once

#include <QHash>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>

class QMdiArea;

namespace armavelo {

// One instance per window class: a second command for an open window restores it and brings it
// to the front instead of opening another. The reference clears itself when the window is
// destroyed, so the next command creates a fresh one.
class FormRegistry
{
public:
    explicit FormRegistry(QMdiArea *area = nullptr) : m_area(area) {}

    // Shows the window registered as `className`, creating it with `create` when needed.
    // Modal windows (QDialog) run their own loop and are destroyed when they close.
    QWidget *MostraForm(const QString &className, const std::function<QWidget *()> &create, bool modal);
    QWidget *form(const QString &className) const { return m_forms.value(className); }
    // Open child windows, last opened first.
    QList<QWidget *> openChildren() const;

private:
    QMdiArea *m_area;
    QHash<QString, QPointer<QWidget>> m_forms;
    QList<QPointer<QWidget>> m_order;
};

} // namespace armavelo
