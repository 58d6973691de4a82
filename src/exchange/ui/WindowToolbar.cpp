/*
 * Builds the toolbars of small windows: create makes a bar with text under the icons, and
 * addButton puts each named button on it. Each button's icon comes from the toolbar's style.
 */
#include "WindowToolbar.h"

#include <QToolBar>
#include <QToolButton>

namespace armavelo {

QToolBar *WindowToolbar::create(QWidget *owner)
{
    auto *toolbar = new QToolBar(owner);
    toolbar->setObjectName(QStringLiteral("ToolBar1"));
    toolbar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    return toolbar;
}

QToolButton *WindowToolbar::addButton(QToolBar *toolbar, const char *name, const QString &caption,
                                      QStyle::StandardPixmap icon)
{
    auto *button = new QToolButton(toolbar);
    button->setObjectName(QString::fromLatin1(name));
    button->setText(caption);
    button->setIcon(toolbar->style()->standardIcon(icon));
    button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    // The button is added as a widget, so it keeps its own object name and style.
    toolbar->addWidget(button);
    return button;
}

} // namespace armavelo
