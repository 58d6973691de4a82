#include "CommandToolbar.h"

#include "app/ui/CommandMnemonics.h"

#include <QAction>
#include <QToolBar>
#include <QToolButton>
#include <QWidget>

namespace armavelo {

QToolBar *CommandToolbar::build(QWidget *owner, const QList<CommandButton> &buttons,
                                const std::function<void(WindowCommand)> &run, QHash<WindowCommand, QAction *> &actions)
{
    auto *toolbar = new QToolBar(owner);
    toolbar->setObjectName(QStringLiteral("ToolBar1"));
    toolbar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    toolbar->setIconSize(QSize(16, 16));
    QList<QAction *> added;
    for (const CommandButton &c : buttons) {
        auto *action = new QAction(owner->style()->standardIcon(icon(c.command)), c.caption, toolbar);
        action->setObjectName(QString::fromLatin1(c.name));
        action->setToolTip(c.hint.isEmpty() ? QString(c.caption).remove(QLatin1Char('&')).trimmed() : c.hint);
        CommandMnemonics::addButton(toolbar, action)->setObjectName(QString::fromLatin1(c.name));
        actions.insert(c.command, action);
        QObject::connect(action, &QAction::triggered, owner, [run, command = c.command] { run(command); });
        added << action;
    }
    CommandMnemonics::install(owner, added);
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
    return QStyle::SP_CustomBase;
}

} // namespace armavelo
