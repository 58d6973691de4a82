/*
 * Turns a table of CommandButton into a toolbar through WindowToolbar::create. It then gives each
 * action its tooltip and records it in the caller's actions map, keyed by command.
 */
#include "CommandToolbar.h"

#include "WindowToolbar.h"

#include <QAction>
#include <QToolBar>

namespace armavelo {

QToolBar *CommandToolbar::build(QWidget *owner, const QList<CommandButton> &buttons,
                                const std::function<void(WindowCommand)> &run, QHash<WindowCommand, QAction *> &actions)
{
    QList<WindowToolbar::Command> commands;
    for (const CommandButton &c : buttons)
        commands.append({c.name, c.caption, icon(c.command), [run, command = c.command] { run(command); }});
    QList<QAction *> added;
    QToolBar *toolbar = WindowToolbar::create(owner, commands, &added);
    toolbar->setIconSize(QSize(16, 16));
    // Relies on create filling added in the order of commands, so added.at(i) belongs to
    // buttons.at(i).
    for (qsizetype i = 0; i < buttons.size(); ++i) {
        const CommandButton &c = buttons.at(i);
        added.at(i)->setToolTip(c.hint.isEmpty() ? QString(c.caption).remove(QLatin1Char('&')).trimmed() : c.hint);
        // A command listed twice keeps only its last action in the map.
        actions.insert(c.command, added.at(i));
    }
    return toolbar;
}

QStyle::StandardPixmap CommandToolbar::icon(WindowCommand command)
{
    switch (command) {
    case WindowCommand::Novo:
        return QStyle::SP_FileIcon;
    case WindowCommand::Alterar:
        return QStyle::SP_FileDialogDetailedView;
    case WindowCommand::Excluir:
        return QStyle::SP_TrashIcon;
    case WindowCommand::Procurar:
        return QStyle::SP_FileDialogContentsView;
    case WindowCommand::Imprimir:
        return QStyle::SP_DriveFDIcon;
    case WindowCommand::Visualizar:
        return QStyle::SP_FileDialogInfoView;
    case WindowCommand::Gravar:
        return QStyle::SP_DialogSaveButton;
    case WindowCommand::Cancelar:
        return QStyle::SP_DialogCancelButton;
    case WindowCommand::Primeiro:
        return QStyle::SP_MediaSkipBackward;
    case WindowCommand::Anterior:
        return QStyle::SP_MediaSeekBackward;
    case WindowCommand::Proximo:
        return QStyle::SP_MediaSeekForward;
    case WindowCommand::Ultimo:
        return QStyle::SP_MediaSkipForward;
    case WindowCommand::Sair:
        return QStyle::SP_DialogCloseButton;
    }
    // Reached only for a value outside the listed commands.
    return QStyle::SP_CustomBase;
}

} // namespace armavelo
