/*
 * Checks armavelo::guarded, which runs an action and returns whether it completed. When the action
 * throws, the call returns false and the scripted dialog service must have recorded one error box
 * with the exception's text. A DatabaseError and a std::runtime_error are both caught this way,
 * and a caption given to the call replaces the default "Erro".
 */
#include "TestSupport.h"

#include "app/DatabaseError.h"
#include "app/DialogService.h"
#include "app/ui/GuardedCall.h"

#include <QTest>

#include <functional>
#include <stdexcept>

using namespace armavelo;

using Action = std::function<void()>;
// Lets std::function actions be stored in test data columns.
Q_DECLARE_METATYPE(Action)

class TstGuardedCall : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs before every data row, so each row starts from the dialog state that scriptDialogs sets
    // up and sees only its own dialogs.
    void init() { test::scriptDialogs(); }

    // What the action does, whether the call reports it ran through, and the error box shown
    // (empty: none).
    void guarded_data()
    {
        QTest::addColumn<Action>("action");
        QTest::addColumn<bool>("ranThrough");
        QTest::addColumn<QString>("shown");
        QTest::newRow("runs through") << Action([] {}) << true << QString();
        QTest::newRow("database error: the engine's message")
            << Action([] { throw DatabaseError(QStringLiteral("tabela bloqueada")); }) << false
            << QStringLiteral("tabela bloqueada");
        // The non-ASCII text of what() must come back unchanged in the box, and the exception must
        // stop inside guarded.
        QTest::newRow("any other failure: its text, not out into the event loop")
            << Action([] { throw std::runtime_error("sem memória"); }) << false << QStringLiteral("sem memória");
    }
    void guarded()
    {
        QFETCH(Action, action);
        QFETCH(bool, ranThrough);
        QFETCH(QString, shown);
        QCOMPARE(armavelo::guarded(action), ranThrough);
        const QList<ShownDialog> &dialogs = DialogService::instance().shown();
        if (shown.isEmpty()) {
            QVERIFY(dialogs.isEmpty());
            return;
        }
        QCOMPARE(dialogs.size(), 1);
        QCOMPARE(dialogs.first().caption, QStringLiteral("Erro"));
        QCOMPARE(dialogs.first().text, shown);
        QCOMPARE(dialogs.first().icon, MessageIcon::Error);
    }

    // A window that names its task captions the box with it, whatever failed.
    void captionNamesTheTask_data()
    {
        QTest::addColumn<Action>("action");
        QTest::newRow("database error") << Action([] { throw DatabaseError(QStringLiteral("x")); });
        QTest::newRow("other failure") << Action([] { throw std::runtime_error("x"); });
    }
    void captionNamesTheTask()
    {
        QFETCH(Action, action);
        QVERIFY(!armavelo::guarded(action, QStringLiteral("Importação")));
        const QList<ShownDialog> &dialogs = DialogService::instance().shown();
        QCOMPARE(dialogs.size(), 1);
        QCOMPARE(dialogs.first().caption, QStringLiteral("Importação"));
        QCOMPARE(dialogs.first().text, QStringLiteral("x"));
    }
};

QTEST_MAIN(TstGuardedCall)
#include "tst_guarded_call.moc"
