#pragma once

#include "PageItem.h"

#include <QList>
#include <QStringList>

namespace armavelo::reports {

// A laid-out page: its items in the order they print.
struct ReportPage
{
    int number = 0;
    QList<PageItem> items;

    // The first item laid out from the layout item of that name, or null.
    const PageItem *find(const QString &name) const;
    QList<const PageItem *> findAll(const QString &name) const;
    // Texts of the items of that name, top to bottom as laid out.
    QStringList texts(const QString &name) const;
};

} // namespace armavelo::reports
