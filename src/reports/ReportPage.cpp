/*
 * Looks up a laid-out page's items by the name of the layout item that produced them. One layout
 * item can yield many page items, one per detail row for example.
 */
#include "ReportPage.h"

namespace armavelo::reports {

// The returned pointer points into items, so it stays valid only while that list is left
// unchanged.
const PageItem *ReportPage::find(const QString &name) const
{
    for (const PageItem &item : items) {
        if (item.name == name)
            return &item;
    }
    return nullptr;
}

QList<const PageItem *> ReportPage::findAll(const QString &name) const
{
    QList<const PageItem *> found;
    for (const PageItem &item : items) {
        if (item.name == name)
            found << &item;
    }
    return found;
}

// The order follows items, which is the order in which they print.
QStringList ReportPage::texts(const QString &name) const
{
    QStringList found;
    for (const PageItem &item : items) {
        if (item.name == name)
            found << item.text;
    }
    return found;
}

} // namespace armavelo::reports
