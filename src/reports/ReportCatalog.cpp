/*
 * Keeps every report entry in one list built on first use from the four area functions. It looks
 * entries up by name or by menu name, returning pointers into that list.
 */
#include "ReportCatalog.h"

namespace armavelo::reports {

const QList<ReportEntry> &ReportCatalog::all()
{
    // Built once, on the first call, and kept until the program ends, so the pointers that
    // byName() and byMenu() return stay valid.
    static const QList<ReportEntry> entries =
        registerReportEntries() + movementReportEntries() + stockReportEntries() + auditReportEntries();
    return entries;
}

const ReportEntry *ReportCatalog::byName(const QString &name)
{
    // The first match wins, in the order register, movement, stock, audit.
    for (const ReportEntry &entry : all()) {
        if (entry.name == name)
            return &entry;
    }
    return nullptr;
}

const ReportEntry *ReportCatalog::byMenu(const QString &menuName)
{
    for (const ReportEntry &entry : all()) {
        // Entries without a menu name are skipped, so an empty menuName never matches the register
        // entries that open only from windows.
        if (!entry.menuName.isEmpty() && entry.menuName == menuName)
            return &entry;
    }
    return nullptr;
}

} // namespace armavelo::reports
