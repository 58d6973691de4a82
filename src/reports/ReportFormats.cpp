#include "ReportFormats.h"

#include "app/Database.h"

namespace armavelo::reports {

const QString ReportFormats::quantity = QStringLiteral("###,###,###0.00");
const QString ReportFormats::money = QStringLiteral("###,###,###0.00");

QString ReportFormats::price(int decimals)
{
    return QStringLiteral("###,###,###0.") + QString(qMax(0, decimals), QLatin1Char('0'));
}

QString ReportFormats::price(const Database &db)
{
    return price(decimals(db));
}

int ReportFormats::decimals(const Database &db)
{
    // Read from the table, so that a run without the program's settings list open still has them.
    return db.scalar(QStringLiteral("SELECT CasasDecimais FROM Configuracoes")).toInt();
}

} // namespace armavelo::reports
