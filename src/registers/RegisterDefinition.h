#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <functional>

namespace armavelo {

// What a register window edits: its table and list query, how a new row gets its key and
// defaults, the fields the user fills (with the labels its messages name), and how deletion asks
// and reports a refusal. The five registers differ only through these values and their own fields.
struct RegisterDefinition
{
    enum class KeyKind {
        Auto,    // assigned by the database on insert
        NextCode // largest stored key plus one, filled in when the row is appended
    };
    enum class Start { First, Last };

    QString table;
    QString selectSql;
    QString keyColumn;
    KeyKind keyKind = KeyKind::Auto;
    Start start = Start::First;
    // Columns the user fills, with their labels. Only these are checked against their columns
    // before saving; what the program fills itself is left to the database's own guard.
    QList<QPair<QString, QString>> fields;
    QStringList required;
    std::function<void(QVariantMap &row)> newRow;

    // Deletion: "Confirma exclusão de " + the value of `descriptionColumn` + "?" under
    // `deleteCaption`; a refusal shows `deleteRefused` (the engine's own message when empty).
    QString descriptionColumn;
    QString deleteCaption;
    QString deleteRefused;
    // A statement with :ID that returns a row while other rows still refer to the key: the
    // deletion is refused even where the database declares no relationship.
    QString inUseSql;
    // Whether the window refuses to close while a row is being edited (otherwise the pending
    // change is discarded).
    bool refusesToCloseWhileEditing = false;

    QString label(const QString &column) const;

    static RegisterDefinition produtos();
    static RegisterDefinition pessoas();
    static RegisterDefinition empresas();
};

} // namespace armavelo
