#pragma once

#include "LegacyMovementConversion.h"
#include "SqlDialect.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace armavelo {

class Database;

// One thing a step of the upgrade does.
struct UpgradeAction
{
    enum class Kind {
        Statement,       // `text` is a portable statement
        CreateTable,     // `text` names a table of the current layout
        AlterTable,      // `change`, through the dialect
        TruncateTimes,   // Movimentacao.Hora keeps only its time of day, to the second
        ConvertMovements // Movimentacao rows become Movimentacoes headers and ItensMovimentacoes lines
    };
    Kind kind = Kind::Statement;
    QString text;
    TableChange change;
};

// One row of the ladder: it runs on a database whose version number is below `threshold`, and its
// last statement writes `version` into Versao.
struct UpgradeStep
{
    int threshold = 0;
    QString version;
    bool announced = false; // long enough to tell the user ("Atualizando...") before it starts
    QList<UpgradeAction> actions;
};

// Brings a database of an older release to the current layout. The steps
// are the table steps(); one runner takes them in order, each in one transaction that ends by
// writing its version, so a failure keeps the steps committed before it and the next run resumes
// at the failed one.
class UpgradeLadder
{
public:
    struct Result
    {
        bool ok = true;
        QStringList stepsRun; // versions reached, in order
        QString failedVersion;
        QString error; // the engine's message of the failed step
    };
    using StepStarting = std::function<void(const UpgradeStep &)>;

    // The first layout of this program (movements with their lines); later steps only add tables.
    static constexpr int firstOwnLayout = 5000;

    static const QList<UpgradeStep> &steps();
    // "4.4.2.0" → 4420: the digits of the text as one number, 0 when there are none.
    static int versionNumber(const QString &versao);
    // The number of the version stored in Versao (0 for an empty table).
    static int storedVersion(Database &db);

    // Runs every step of `ladder` whose threshold is above `version`; `starting` is told before each.
    // `conversion` says how the movement conversion treats orphan rows and gathers what it left out.
    static Result run(Database &db, int version, const StepStarting &starting = {},
                      const QList<UpgradeStep> &ladder = steps(),
                      LegacyMovementConversion::Options *conversion = nullptr);
    // The steps a database of this program's own layouts (5.0.0.0 and later) lacks, which every
    // program opening it runs (the command-line tool, a server restore) since they only add
    // tables. An older database is left as it is: its upgrade converts the ledger and asks first,
    // at start-up or on import.
    static Result runMissingSteps(Database &db);
    // One step in its own transaction; throws DatabaseError, rolled back.
    static void runStep(Database &db, const UpgradeStep &step, LegacyMovementConversion::Options *conversion = nullptr);
};

} // namespace armavelo
