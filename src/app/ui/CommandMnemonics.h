#pragma once

#include <QList>
#include <QObject>
#include <QPointer>

class QAction;
class QKeyEvent;
class QWidget;

namespace armavelo {

// The Alt letters of a window's toolbar commands (the letter after "&" in "&Incluir"): the tool
// buttons show the letter underlined, and Alt with it, pressed while the focus is inside the
// window, runs the command when it is enabled. The window's own letters come before the main
// window's menu and toolbar letters, also while their command is disabled, so "&Gravar" in a
// register never opens "&Grupos" of the main toolbar.
class CommandMnemonics : public QObject
{
public:
    static void install(QWidget *owner, const QList<QAction *> &actions);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    CommandMnemonics(QWidget *owner, const QList<QAction *> &actions);
    QAction *commandFor(const QKeyEvent &key) const;

    QWidget *m_owner;
    QList<QPointer<QAction>> m_actions;
};

} // namespace armavelo
