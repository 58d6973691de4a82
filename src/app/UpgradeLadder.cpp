/*
 * Defines the ordered table of upgrade steps and runs it. run skips each step whose threshold the
 * stored version already reaches. runStep executes a step's actions inside one Transaction, writes
 * the step's version into Versao and commits. An action is a plain statement, a table creation
 * from the schema definition, a table change through the dialect, or one of the two legacy
 * movement conversions. A DatabaseError from any action rolls its step back and stops run, which
 * reports the failed version and message along with the steps committed so far.
 */
#include "UpgradeLadder.h"

#include "Database.h"
#include "LegacyMovementConversion.h"
#include "Rotinas.h"
#include "SchemaDefinition.h"
#include "Transaction.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace armavelo {

namespace {

// These helpers fill the aggregate fields in declaration order and leave the unused ones at their
// defaults, so buildSteps reads as a table.
UpgradeAction statement(const QString &sql)
{
    return {UpgradeAction::Kind::Statement, sql, {}};
}

UpgradeAction createTable(const char *name)
{
    return {UpgradeAction::Kind::CreateTable, QString::fromLatin1(name), {}};
}

UpgradeAction alter(TableChange change)
{
    return {UpgradeAction::Kind::AlterTable, {}, std::move(change)};
}

UpgradeAction action(UpgradeAction::Kind kind)
{
    return {kind, {}, {}};
}

// TableChange fields go in this order: kind, table, column, foreign key, constraint name. Each
// helper fills only the field its kind uses.
TableChange addColumn(const char *table, ColumnDef column)
{
    return {TableChange::Kind::AddColumn, QString::fromLatin1(table), std::move(column), {}, {}};
}

TableChange changeColumn(const char *table, ColumnDef column)
{
    return {TableChange::Kind::ChangeColumn, QString::fromLatin1(table), std::move(column), {}, {}};
}

TableChange dropConstraint(const char *table, const char *name)
{
    return {TableChange::Kind::DropConstraint, QString::fromLatin1(table), {}, {}, QString::fromLatin1(name)};
}

TableChange addForeignKey(const char *table, ForeignKeyDef key)
{
    return {TableChange::Kind::AddForeignKey, QString::fromLatin1(table), {}, std::move(key), {}};
}

// A plain column: width 0 for types without one, both boolean flags false and an empty last field.
ColumnDef column(const char *name, ColumnType type, int width = 0)
{
    return ColumnDef{QString::fromLatin1(name), type, width, false, false, {}};
}

QList<UpgradeStep> buildSteps()
{
    using A = UpgradeAction::Kind;
    using T = ColumnType;
    return {
        // Old movements without a company go to the company with the smallest number.
        {4000,
         QStringLiteral("4.0.0.0"),
         false,
         {statement(QStringLiteral("UPDATE Movimentacao SET Empresa_ID = (SELECT MIN(Empresa_ID) FROM Empresa) "
                                   "WHERE Empresa_ID IS NULL"))}},
        {4210, QStringLiteral("4.2.1.0"), false, {alter(addColumn("Produtos", column("Localizacao", T::Text, 50)))}},
        {4410, QStringLiteral("4.4.1.0"), false, {}},
        {4420,
         QStringLiteral("4.4.2.0"),
         false,
         {createTable("Setores"), alter(addColumn("Movimentacao", column("Setor_ID", T::Integer))),
          alter(addForeignKey("Movimentacao", {QStringLiteral("MovimentacaoSetores"),
                                               {QStringLiteral("Setor_ID")},
                                               QStringLiteral("Setores"),
                                               {QStringLiteral("Setor_ID")},
                                               true,
                                               false}))}},
        {4440, QStringLiteral("4.4.4.0"), false, {action(A::TruncateTimes)}},
        {4490, QStringLiteral("4.4.9.0"), false, {alter(dropConstraint("Movimentacao", "PrimaryKey"))}},
        {5000,
         QStringLiteral("5.0.0.0"),
         true,
         {alter(dropConstraint("Movimentacao", "MovimentacaoEmpresa")),
          alter(changeColumn("Empresa", ColumnDef{QStringLiteral("Empresa_ID"), T::Byte, 0, true, false, {}})),
          createTable("Movimentacoes"), createTable("ItensMovimentacoes"), action(A::ConvertMovements)}},
        {5100, QStringLiteral("5.1.0.0"), false, {createTable("ChavesLancamento")}},
        {5200,
         QStringLiteral("5.2.0.0"),
         false,
         {createTable("ProdutosCodigos"), createTable("FornecedoresProdutos"), createTable("NotasImportadas")}},
        // The firm's choice of an imported note's unit cost (NULL: the cost with the additions).
        {5210,
         QStringLiteral("5.2.1.0"),
         false,
         {alter(addColumn("Configuracoes", column("CustoNotaPrecoUnitario", T::YesNo)))}},
        {5300,
         QStringLiteral("5.3.0.0"),
         false,
         {createTable("Inventarios"), createTable("InventariosGrupos"), createTable("InventariosSetores"),
          createTable("InventariosItens"), createTable("InventariosSaldos")}},
        // The audit trail starts empty: earlier history gets no invented rows.
        {5400, QStringLiteral("5.4.0.0"), false, {createTable("Alteracoes")}},
        // The ledger's running state starts empty: a product's rows are written the first time a save
        // touches it, or for every product at the next reprocessing.
        {5500, QStringLiteral("5.5.0.0"), false, {createTable("SaldosItens")}},
    };
}

void writeVersion(Database &db, const QString &version)
{
    const QVariantMap params{{QStringLiteral("Versao"), version}};
    // Every row of Versao is updated. When there is none, a row holding only Versao is inserted
    // and its other columns take their defaults.
    QSqlQuery update = db.exec(QStringLiteral("UPDATE Versao SET Versao = :Versao"), params);
    // A file without its Versao row would otherwise run every step again at the next start.
    if (update.numRowsAffected() == 0)
        db.exec(QStringLiteral("INSERT INTO Versao (Versao) VALUES (:Versao)"), params);
}

void runAction(Database &db, const UpgradeAction &action, LegacyMovementConversion::Options *conversion,
               bool rerunnable)
{
    // A handle to the connection, used to list tables and passed to the dialect's alterTable.
    QSqlDatabase connection = db.connection();
    switch (action.kind) {
    case UpgradeAction::Kind::Statement:
        db.exec(action.text);
        break;
    case UpgradeAction::Kind::CreateTable: {
        // An unknown name throws, which rolls back the whole step.
        const TableDef *table = SchemaDefinition::table(action.text);
        if (!table)
            throw DatabaseError(QStringLiteral("Tabela desconhecida: %1").arg(action.text));
        // A copy written by this program into a layout that already has the table (a server
        // restored from an older backup) keeps it.
        if (connection.tables().contains(table->name, Qt::CaseInsensitive))
            break;
        // Every statement the dialect returns for the table runs in turn inside the step's
        // transaction.
        for (const QString &sql : db.dialect().createTableStatements(*table))
            db.exec(sql);
        break;
    }
    // The probe WHERE 1 = 0 returns the table's columns without reading any rows. On layouts older
    // than firstOwnLayout the change always runs.
    case UpgradeAction::Kind::AlterTable:
        // Steps of our own layouts run again harmlessly (a version row set back, a server restored
        // from an older copy): a column such a step adds that is already there is kept.
        if (rerunnable && action.change.kind == TableChange::Kind::AddColumn &&
            db.exec(QStringLiteral("SELECT * FROM %1 WHERE 1 = 0").arg(action.change.table))
                .record()
                .contains(action.change.column.name))
            break;
        // Other changes, and any add-column not skipped above, go through the dialect, which may
        // return several statements.
        for (const QString &sql : db.dialect().alterTable(connection, action.change))
            db.exec(sql);
        break;
    case UpgradeAction::Kind::TruncateTimes:
        LegacyMovementConversion::truncateTimes(db);
        break;
    case UpgradeAction::Kind::ConvertMovements:
        // conversion is passed on as given, and it is null when the caller set none.
        LegacyMovementConversion::convert(db, conversion);
        break;
    }
}

} // namespace

const QList<UpgradeStep> &UpgradeLadder::steps()
{
    // Built once, on the first call. Function-local statics are initialised thread-safely.
    static const QList<UpgradeStep> all = buildSteps();
    return all;
}

int UpgradeLadder::versionNumber(const QString &versao)
{
    return Rotinas::SoNumerosOuZero(versao).left(9).toInt();
}

int UpgradeLadder::storedVersion(Database &db)
{
    // An empty table yields an empty text, which versionNumber turns into 0.
    return versionNumber(db.scalar(QStringLiteral("SELECT Versao FROM Versao")).toString());
}

UpgradeLadder::Result UpgradeLadder::runMissingSteps(Database &db)
{
    const int version = storedVersion(db);
    if (version < firstOwnLayout)
        return {};
    return run(db, version);
}

void UpgradeLadder::runStep(Database &db, const UpgradeStep &step, LegacyMovementConversion::Options *conversion)
{
    // The transaction opens before any action, so each step is all or nothing. On a throw the
    // destructor rolls back, the version write included.
    Transaction transaction(db);
    for (const UpgradeAction &action : step.actions)
        runAction(db, action, conversion, step.threshold >= UpgradeLadder::firstOwnLayout);
    writeVersion(db, step.version);
    transaction.commit();
}

UpgradeLadder::Result UpgradeLadder::run(Database &db, int version, const StepStarting &starting,
                                         const QList<UpgradeStep> &ladder,
                                         LegacyMovementConversion::Options *conversion)
{
    Result result;
    for (const UpgradeStep &step : ladder) {
        if (version >= step.threshold)
            continue;
        // The callback runs before the step's transaction opens.
        if (starting)
            starting(step);
        try {
            runStep(db, step, conversion);
        } catch (const DatabaseError &e) {
            result.ok = false;
            result.failedVersion = step.version;
            result.error = e.message();
            return result;
        }
        result.stepsRun << step.version;
    }
    return result;
}

} // namespace armavelo
