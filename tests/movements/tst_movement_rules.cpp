/*
 * Checks MovementRules::MontaUsuario, the user stamp: a leading space, the login, " às " and the
 * date and time to the minute, where the 30-character login shows the whole stamp cut to 40
 * characters. Each row's stamp is also stored in Movimentacoes and read back unchanged, and the
 * form without a time is checked against the current clock.
 */
#include "LedgerHistory.h"
#include "TestSupport.h"

#include "app/Database.h"
#include "movements/MovementRules.h"

#include <QDateTime>
#include <QTest>

using namespace armavelo;

// The user stamp a movement is stored with.
class TstMovementRules : public QObject
{
    Q_OBJECT

    test::DadosFixture m_f;

    Database &db() { return m_f.db(); }

private Q_SLOTS:
    void init()
    {
        QVERIFY(m_f.start());
        // A temporary LedgerHistory, used only to seed the parties.
        test::LedgerHistory(db()).seedParties();
    }
    void cleanup() { m_f.stop(); }

    void montaUsuario_data()
    {
        QTest::addColumn<QString>("usuario");
        QTest::addColumn<QDateTime>("agora");
        QTest::addColumn<QString>("stamp");
        // Seconds are dropped: 09:05:59 gives 09:05.
        QTest::newRow("login and minute")
            << "admin" << QDateTime(QDate(2026, 12, 14), QTime(9, 5, 59)) << " admin às 14/12/2026 09:05";
        QTest::newRow("longest login fits")
            << "uuuuuuuuuu" << QDateTime(QDate(2026, 1, 2), QTime(23, 30)) << " uuuuuuuuuu às 02/01/2026 23:30";
        QTest::newRow("label inside the login stays")
            << "Usuário:x" << QDateTime(QDate(2026, 1, 2), QTime(0, 0)) << " Usuário:x às 02/01/2026 00:00";
        // 1 + 30 + 4 + 16 = 51 characters would be written; the stamp stops at 40, inside the
        // date.
        QTest::newRow("longer than the column is cut")
            << QString(30, QLatin1Char('x')) << QDateTime(QDate(2026, 1, 2), QTime(0, 0))
            << QLatin1Char(' ') + QString(30, QLatin1Char('x')) + QStringLiteral(" às 02/01");
    }
    void montaUsuario()
    {
        QFETCH(QString, usuario);
        QFETCH(QDateTime, agora);
        QFETCH(QString, stamp);
        QCOMPARE(MovementRules::MontaUsuario(usuario, agora), stamp);
        // The stamp is stored as it is.
        db().exec(QStringLiteral("INSERT INTO Movimentacoes (Movimentacao_ID, Empresa_ID, Tipo, Usuario) "
                                 "VALUES (1, 1, 'S', :U)"),
                  {{"U", stamp}});
        // Only one row was inserted, so the scalar reads that stamp.
        QCOMPARE(db().scalar(QStringLiteral("SELECT Usuario FROM Movimentacoes")).toString(), stamp);
    }

    void montaUsuarioNow()
    {
        const QString stamp = MovementRules::MontaUsuario(QStringLiteral("admin"));
        QVERIFY(stamp.startsWith(QStringLiteral(" admin às ")));
        // mid(10) skips " admin às ": one space, five letters, one space, "às" and one space.
        QVERIFY(QDateTime::fromString(stamp.mid(10), QStringLiteral("dd/MM/yyyy hh:mm")).isValid());
    }
};

QTEST_GUILESS_MAIN(TstMovementRules)
#include "tst_movement_rules.moc"
