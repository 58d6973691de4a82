#include "UserRights.h"

#include "app/Database.h"
#include "app/Transaction.h"

#include <QSet>

namespace armavelo {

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
        if (!excluida(entry.caption) && !names.contains(entry.name))
            names << entry.name;
    }
    return names;
}

UserRights::Figura UserRights::figura(bool visivel, bool ativo)
{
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
    QSqlQuery insert = m_db.query();
    insert.prepare(QStringLiteral("INSERT INTO Acessos (Usuario_ID, Menu, Visivel, Ativo) "
                                  "VALUES (:Usuario, :Menu, :Visivel, :Ativo)"));
    int added = 0;
    for (const QString &menu : menus) {
        if (existing.contains(menu))
            continue;
        m_db.execPrepared(insert, {{QStringLiteral("Usuario"), usuario},
                                   {QStringLiteral("Menu"), menu},
                                   {QStringLiteral("Visivel"), true},
                                   {QStringLiteral("Ativo"), true}});
        existing.insert(menu);
        ++added;
    }
    transaction.commit();
    return added;
}

void UserRights::grava(int usuario, const QString &menu, bool visivel, bool ativo)
{
    m_db.exec(QStringLiteral("UPDATE Acessos SET Visivel = :Visivel, Ativo = :Ativo\n"
                             "WHERE Usuario_ID = :Usuario AND Menu = :Menu"),
              {{QStringLiteral("Visivel"), visivel},
               {QStringLiteral("Ativo"), ativo},
               {QStringLiteral("Usuario"), usuario},
               {QStringLiteral("Menu"), menu}});
}

} // namespace armavelo
