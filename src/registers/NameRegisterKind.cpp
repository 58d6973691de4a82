/*
 * Builds the two name-only register descriptions, groups and sectors, from one template. make
 * fills in the names, the captions and a RegisterDefinition keyed, ordered and described by the
 * given columns. Each accessor builds its description once in a function-local static and returns
 * a reference to it. It then adds what differs: groups get an in-use query and a refusal message,
 * and both get their lookup and print column.
 */
#include "NameRegisterKind.h"

namespace armavelo {

namespace {

NameRegisterKind make(const QString &table, const QString &key, const QString &singular, const QString &plural,
                      bool autoKey)
{
    NameRegisterKind k;
    // Window names come from the plural: "Grupos" gives "TfrmGrupos", "frmGrupos" and "Cadastro de
    // Grupos".
    k.windowClass = QStringLiteral("Tfrm") + plural;
    k.objectName = QStringLiteral("frm") + plural;
    k.caption = QStringLiteral("Cadastro de ") + plural;
    k.label = singular;
    RegisterDefinition &d = k.definition;
    d.table = table;
    // For groups this gives "SELECT * \nFROM Grupos\nORDER BY Grupo_ID".
    d.selectSql = QStringLiteral("SELECT * \nFROM %1\nORDER BY %2").arg(table, key);
    d.keyColumn = key;
    // autoKey selects KeyKind::Auto, otherwise KeyKind::NextCode.
    d.keyKind = autoKey ? RegisterDefinition::KeyKind::Auto : RegisterDefinition::KeyKind::NextCode;
    d.start = RegisterDefinition::Start::Last;
    // The single field is Nome, labelled with the singular. It is also the required field and the
    // description column.
    d.fields = {{QStringLiteral("Nome"), singular}};
    d.required = {QStringLiteral("Nome")};
    d.descriptionColumn = QStringLiteral("Nome");
    d.deleteCaption = QStringLiteral("Exclusão de ") + plural;
    k.printTitle = QStringLiteral("Relação de ") + plural;
    return k;
}

} // namespace

const NameRegisterKind &NameRegisterKind::grupos()
{
    // The lambda runs once, on first call, and every later call returns the same object.
    static const NameRegisterKind kind = [] {
        NameRegisterKind k = make(QStringLiteral("Grupos"), QStringLiteral("Grupo_ID"), QStringLiteral("Grupo"),
                                  QStringLiteral("Grupos"), true);
        // Products refer to their group without a declared relationship: the program refuses.
        k.definition.inUseSql = QStringLiteral("SELECT 1 FROM Produtos WHERE Grupo_ID = :ID LIMIT 1");
        k.definition.deleteRefused = QStringLiteral("Não foi possível fazer a exclusão deste grupo! Verifique se não "
                                                    "existem produtos relacionadas a ele.");
        k.lookup = LookupQuery::grupos();
        k.printColumn = QStringLiteral("Grupo");
        return k;
    }();
    return kind;
}

const NameRegisterKind &NameRegisterKind::setores()
{
    static const NameRegisterKind kind = [] {
        NameRegisterKind k = make(QStringLiteral("Setores"), QStringLiteral("Setor_ID"), QStringLiteral("Setor"),
                                  QStringLiteral("Setores"), false);
        k.lookup = LookupQuery::setores();
        k.printColumn = QStringLiteral("Setores");
        return k;
    }();
    return kind;
}

} // namespace armavelo
