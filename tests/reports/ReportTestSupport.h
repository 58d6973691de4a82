#pragma once

#include "reports/MemoryRowSource.h"
#include "reports/ReportDefinition.h"

#include <QByteArray>
#include <QDateTime>
#include <QSize>

namespace armavelo::reports::test {

// Sizes that make exactly 50 detail rows fill a portrait page:
// 297 - 2 × 6.35 (margins) - 20 (page header) - 10 (page footer) = 254.3 mm, room for 50 rows of 5 mm.
constexpr double headerHeight = 20.0;
constexpr double footerHeight = 10.0;
constexpr double rowHeight = 5.0;
constexpr int rowsPerPage = 50;

const QDateTime printMoment(QDate(2024, 3, 9), QTime(14, 5, 7));

// Rows "Numero" 1..count, "Grupo" (the number's group when rowsPerGroup > 0, named G1, G2, ...),
// "Qtd" equal to the number and "Tipo" cycling through E, D, S, O.
MemoryRowSource numberedRows(int count, int rowsPerGroup = 0);

// A list: page header with the title "lblTitulo" and "sysPagina" (page n of m), detail with
// "fldNumero" and "fldQtd" ("0.00"), page footer with "sysImpresso" (print date), and the print
// moment fixed to printMoment.
void defineList(ReportDefinition &report);

// A group on "Grupo" with a 5 mm header ("fldGrupo") and footer ("sumGrupo", the group's Qtd total).
ReportGroup &addNumberGroup(ReportDefinition &report, const QString &name = QStringLiteral("grpGrupo"));

// An encoded picture of one colour, as a company logo is stored.
QByteArray pictureBytes(const QSize &size, Qt::GlobalColor colour, const char *format);

// Numbers of the detail rows on a page.
QStringList numbersOn(const ReportDocument &document, int pageIndex);

} // namespace armavelo::reports::test
