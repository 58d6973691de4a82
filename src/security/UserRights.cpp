/*
 * Reads and writes the Acessos rows of one user at a time, and works out which menu entries get
 * rows at all. menus filters MenuEntry values through excluida and drops duplicate names.
 * criaAcessos inserts a user's missing rows, and grava updates both flags of one row while writing
 * an audit entry built from the old and new flags. figura maps a pair of flags to the picture the
 * tree shows.
 */
#include "UserRights.h"

#include "RightsDefaults.h"

#include "app/AuditTrail.h"
#include "app/Database.h"
#include "app/Transaction.h"

#include <QSet>

namespace armavelo {

namespace {

// A rights row's flags as the audit trail writes them.
QString direitos(bool visivel, bool ativo)
{
    // For example, visivel true and ativo false gives "visível, inativo".
    return QStringLiteral("%1, %2").arg(visivel ? QStringLiteral("visível") : QStringLiteral("oculto"),
                                        ativo ? QStringLiteral("ativo") : QStringLiteral("inativo"));
}

} // namespace

UserRights::UserRights(Database &db) : m_db(db) {}

bool UserRights::excluida(const QString &caption)
{
    static const QString leftOut = QStringLiteral("Sa&ir;&Efetuar logof;&Trocar senha;-;Aj&uda;&Sobre ...");
    return leftOut.contains(caption);
}

QStringList UserRights::menus(const QList<MenuEntry> &entries)
{
    QStringList names;
    for (const MenuEntry &entry : entries) {
        // The first occurrence keeps its position, so the order follows the entries given.
        if (!excluida(entry.caption) && !names.contains(entry.name))
            names << entry.name;
    }
    return names;
}

UserRights::Figura UserRights::figura(bool visivel, bool ativo)
{
    // Hidden wins over the enabled flag: visivel false gives Oculta whatever ativo is.
    if (!visivel)
        return Oculta;
    return ativo ? Ativa : Inativa;
}

int UserRights::criaAcessos(int usuario, const QStringList &menus)
{
    const QVariantMap user{{QStringLiteral("Usuario"), usuario}};
    Transaction transaction(m_db);
    QSet<QString> existing;
    {
        QSqlQuery q = m_db.exec(QStringLiteral("SELECT Menu FROM Acessos WHERE Usuario_ID = :Usuario"), user);
        while (q.next())
            existing.insert(q.value(0).toString());
    }
    // Prepared once and re-bound for each menu name in the loop.
    QSqlQuery insert = m_db.query();
    insert.prepare(QStringLiteral("INSERT INTO Acessos (Usuario_ID, Menu, Visivel, Ativo) "
                                  "VALUES (:Usuario, :Menu, :Visivel, :Ativo)"));
    int added = 0;
    for (const QString &menu : menus) {
        // Skips rows the user already has, and names repeated within menus, because each inserted
        // name is added to existing.
        if (existing.contains(menu))
            continue;
        // A name that starts off gets a row that is hidden and off; every other name gets a row
        // that is shown and working.
        const bool on = !RightsDefaults::startsOff(menu);
        m_db.execPrepared(insert, {{QStringLiteral("Usuario"), usuario},
                                   {QStringLiteral("Menu"), menu},
                                   {QStringLiteral("Visivel"), on},
                                   {QStringLiteral("Ativo"), on}});
        existing.insert(menu);
        ++added;
    }
    transaction.commit();
    return added;
}

void UserRights::grava(int usuario, const QString &menu, bool visivel, bool ativo)
{
    const QVariantMap key{{QStringLiteral("Usuario"), usuario}, {QStringLiteral("Menu"), menu}};
    Transaction transaction(m_db);
    QList<AuditEntry> entries;
    {
        QSqlQuery before = m_db.exec(QStringLiteral("SELECT A.Visivel, A.Ativo, U.Usuario FROM Acessos A\n"
                                                    "JOIN Usuarios U ON U.Usuario_ID = A.Usuario_ID\n"
                                                    "WHERE A.Usuario_ID = :Usuario AND A.Menu = :Menu"),
                                     key);
        // Without an existing row no audit entry is made, and the UPDATE below changes nothing.
        if (before.next()) {
            AuditEntry e;
            e.operacao = AuditOperation::Acessos;
            e.objeto = QStringLiteral("Usuário");
            e.chave = before.value(2).toString();
            // The old and new flags go to the trail as text, keyed by the user's name from the
            // join.
            AuditTrail::comparaCampo(entries, e, menu, direitos(before.value(0).toBool(), before.value(1).toBool()),
                                     direitos(visivel, ativo));
        }
    }
    QVariantMap params = key;
    params.insert(QStringLiteral("Visivel"), visivel);
    params.insert(QStringLiteral("Ativo"), ativo);
    m_db.exec(QStringLiteral("UPDATE Acessos SET Visivel = :Visivel, Ativo = :Ativo\n"
                             "WHERE Usuario_ID = :Usuario AND Menu = :Menu"),
              params);
    AuditTrail(m_db).registra(entries);
    transaction.commit();
}

} // namespace armavelo
