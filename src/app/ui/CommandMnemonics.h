#pragma once

#include <QList>
#include <QObject>
#include <QPointer>

class QAction;
class QKeyEvent;
class QToolBar;
class QToolButton;
class QWidget;

namespace armavelo {

// The Alt letters of a window's toolbar commands (the letter after "&" in "&Incluir"): the tool
// buttons show the letter underlined, and Alt with it, pressed while the focus is inside the
// window, runs the command when it is enabled. The window's own letters come before the main
// window's menu and toolbar letters, also while their command is disabled, so "&Gravar" in a
// register never opens "&Grupos" of the main toolbar. The buttons register no shortcut of their
// own, so a letter never reaches a window the focus is not in.
class CommandMnemonics : public QObject
{
public:
    // A tool button for `action` at the end of `toolbar`, showing its caption's letter underlined.
    static QToolButton *addButton(QToolBar *toolbar, QAction *action);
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
