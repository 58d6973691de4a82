/*
 * Finds which of a save's findings the operator's earlier answers already cover, so that only the
 * uncovered ones are asked again; pendentes filters the findings through respondidaPor and keeps
 * their order.
 */
#include "EntryCheck.h"

namespace armavelo {

namespace {

// Stored quantities carry at most four decimals.
constexpr double kTolerance = 1e-9;

} // namespace

bool EntryCheck::respondidaPor(const QList<EntryCheck> &respostas) const
{
    for (const EntryCheck &answer : respostas) {
        if (answer.kind != kind)
            continue;
        switch (kind) {
        case Kind::Refuse:
            return false;
        case Kind::Confirm:
            if (answer.text == text)
                return true;
            break;
        case Kind::Shortage:
            // An answer given for stock 5 and exit 8 covers a new shortage with stock 6 and exit
            // 8, but not one with stock 4 or exit 9.
            if (answer.produtoId == produtoId && answer.emEstoque <= emEstoque + kTolerance &&
                answer.quantidade + kTolerance >= quantidade)
                return true;
            break;
        }
    }
    return false;
}

QList<EntryCheck> EntryCheck::pendentes(const QList<EntryCheck> &achados, const QList<EntryCheck> &respostas)
{
    QList<EntryCheck> open;
    for (const EntryCheck &check : achados) {
        if (!check.respondidaPor(respostas))
            open << check;
    }
    return open;
}

} // namespace armavelo
