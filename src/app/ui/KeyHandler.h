#pragma once

#include <QHash>
#include <QObject>

#include <functional>

class QWidget;

namespace armavelo {

// Attaches key actions to a field (Enter to the next field, Up arrow back, Esc to cancel...).
// The key is consumed when an action is attached to it.
class KeyHandler : public QObject
{
    Q_OBJECT
public:
    static KeyHandler *on(QWidget *widget, int key, std::function<void()> action);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit KeyHandler(QWidget *widget);
    QHash<int, std::function<void()>> m_actions;
};

} // namespace armavelo
