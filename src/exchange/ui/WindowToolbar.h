#pragma once

#include <QStyle>

class QToolBar;
class QToolButton;

namespace armavelo {

// The toolbar of a small window (text under a standard icon), whose buttons carry their control
// names so tests click them as a user does.
class WindowToolbar
{
public:
    static QToolBar *create(QWidget *owner);
    static QToolButton *addButton(QToolBar *toolbar, const char *name, const QString &caption,
                                  QStyle::StandardPixmap icon);
};

} // namespace armavelo
