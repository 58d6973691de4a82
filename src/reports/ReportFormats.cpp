#include "ReportFormats.h"

#include "app/Session.h"

namespace armavelo::reports {

const QString ReportFormats::quantity = QStringLiteral("###,###,###0.00");
const QString ReportFormats::money = QStringLiteral("###,###,###0.00");

QString ReportFormats::price(int decimals)
{
    return QStringLiteral("###,###,###0.") + QString(qMax(0, decimals), QLatin1Char('0'));
}

QString ReportFormats::price(Session &dados)
{
    return price(decimals(dados));
}

int ReportFormats::decimals(Session &dados)
{
    // Read from the table, so that a run without the program's settings list open still has them.
    return dados.Conexao.scalar(QStringLiteral("SELECT CasasDecimais FROM Configuracoes")).toInt();
}

} // namespace armavelo::reports
