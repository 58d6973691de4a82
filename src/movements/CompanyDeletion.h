#pragma once

#include <QList>
#include <QVariant>

#include <functional>

namespace armavelo {

class Database;

// Deleting one of the user's companies takes its movements with it (the layout cascades), so the
// products it moved get their balances from the history left. The deletion and the recomputation
// are one change: a failure in either leaves the company, its movements and the stock as they were.
//
// Database failures throw DatabaseError.
class CompanyDeletion
{
public:
    // Runs `remove` (which deletes the company's row) and recomputes every product the company
    // moved, in one transaction. The company window's deletion (RegisterWindow::DeleteHandler).
    static void exclui(Database &db, const QVariant &empresaId, const std::function<void()> &remove);

    // Products with movement lines in the company.
    static QList<int> produtosMovimentados(const Database &db, const QVariant &empresaId);
};

} // namespace armavelo
