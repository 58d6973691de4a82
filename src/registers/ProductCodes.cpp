/*
 * Checks and stores a product's GTIN and NCM in ProdutosCodigos, keyed by Produto_ID. grava runs
 * confere first and throws its message as a DatabaseError, so nothing is written for codes that
 * confere refuses. It then deletes and inserts, so the product's row ends up holding just what was
 * passed. le reads the first row found, or empty codes.
 */
#include "ProductCodes.h"

#include "app/Database.h"

#include <QRegularExpression>
#include <QSqlQuery>

namespace armavelo {

bool ProductCodes::gtinValido(const QString &gtin)
{
    static const QRegularExpression digits(QStringLiteral("^(\\d{8}|\\d{12,14})$"));
    if (!digits.match(gtin).hasMatch())
        return false;
    int sum = 0;
    // From the right, leaving out the check digit, weights 3, 1, 3, 1...
    for (qsizetype i = gtin.size() - 2, weight = 3; i >= 0; --i, weight = 4 - weight)
        sum += gtin[i].digitValue() * int(weight);
    // The outer % 10 turns a sum that is already a multiple of 10 into check digit 0: for 12345670
    // the weights give 7×3+6+5×3+4+3×3+2+1×3 = 60, so the last digit must be 0.
    return (10 - sum % 10) % 10 == gtin.back().digitValue();
}

QString ProductCodes::confere(const Values &values)
{
    if (!values.gtin.isEmpty() && !gtinValido(values.gtin)) {
        // gtinValido has failed, so this same pattern tells a wrong length or a non-digit apart
        // from a wrong check digit.
        static const QRegularExpression digits(QStringLiteral("^(\\d{8}|\\d{12,14})$"));
        if (!digits.match(values.gtin).hasMatch())
            return QStringLiteral("O GTIN (código de barras) tem 8, 12, 13 ou 14 dígitos: \"%1\" não serve.")
                .arg(values.gtin);
        return QStringLiteral("O GTIN %1 não confere: o último dígito (dígito verificador) está errado.")
            .arg(values.gtin);
    }
    static const QRegularExpression ncm(QStringLiteral("^\\d{8}$"));
    if (!values.ncm.isEmpty() && !ncm.match(values.ncm).hasMatch())
        return QStringLiteral("O NCM tem 8 dígitos: \"%1\" não serve.").arg(values.ncm);
    return QString();
}

ProductCodes::Values ProductCodes::le(Database &db, qint64 produtoId)
{
    QSqlQuery q = db.exec(QStringLiteral("SELECT GTIN, NCM FROM ProdutosCodigos WHERE Produto_ID = :P"),
                          {{QStringLiteral("P"), produtoId}});
    // No row means the product has no codes: both come back empty.
    if (!q.next())
        return {};
    return {q.value(0).toString(), q.value(1).toString()};
}

void ProductCodes::grava(Database &db, qint64 produtoId, const Values &values)
{
    if (const QString problem = confere(values); !problem.isEmpty())
        throw DatabaseError(problem);
    // Deleting first covers a first write and a change alike, and leaves no row when both codes
    // are cleared.
    db.exec(QStringLiteral("DELETE FROM ProdutosCodigos WHERE Produto_ID = :P"), {{QStringLiteral("P"), produtoId}});
    if (values.gtin.isEmpty() && values.ncm.isEmpty())
        return;
    // An empty code is written as NULL, not as empty text.
    db.exec(QStringLiteral("INSERT INTO ProdutosCodigos (Produto_ID, GTIN, NCM) VALUES (:P, :GTIN, :NCM)"),
            {{QStringLiteral("P"), produtoId},
             {QStringLiteral("GTIN"), values.gtin.isEmpty() ? QVariant() : QVariant(values.gtin)},
             {QStringLiteral("NCM"), values.ncm.isEmpty() ? QVariant() : QVariant(values.ncm)}});
}

} // namespace armavelo
