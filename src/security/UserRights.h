#pragma once

#include "security/MainMenuDefinition.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace armavelo {

class Database;

// The rights rows of table Acessos: one per user and menu entry, saying whether the entry is
// shown (Visivel) and works (Ativo). The main window applies them at every login (MenuRights);
// an entry without a row is shown and works. Database failures throw DatabaseError.
class UserRights
{
public:
    // The tree pictures of an entry.
    enum Figura { Oculta = 0, Ativa = 1, Inativa = 2 };

    explicit UserRights(Database &db);

    // An entry is left out of rights when its caption (with its accelerator marker) occurs
    // anywhere within "Sa&ir;&Efetuar logof;&Trocar senha;-;Aj&uda;&Sobre ...": the separators,
    // "&Trocar senha", "Aj&uda" and "&Sobre ...", which stay available to everybody.
    static bool excluida(const QString &caption);
    // The entries that get rights rows: every entry at any depth that is not left out, the entries
    // under a left-out menu included.
    static QStringList menus(const QList<MenuEntry> &entries);
    static Figura figura(bool visivel, bool ativo);

    // Adds the user's missing rows of `menus`, shown and working, in one transaction; the rows
    // already there are kept as they are. Returns how many were added.
    int criaAcessos(int usuario, const QStringList &menus);
    // Stores both flags of one entry at once.
    void grava(int usuario, const QString &menu, bool visivel, bool ativo);

private:
    Database &m_db;
};

} // namespace armavelo
