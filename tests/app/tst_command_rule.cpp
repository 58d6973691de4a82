/*
 * Table-driven check of CommandRule. Each row gives a dataset state, a row count, whether the
 * cursor stands on the first and on the last row, and a six-character mask. rule() builds a
 * CommandSituation from the row and walks five command groups, comparing every member with its
 * group's mask character. It then checks panelEnabled against the sixth character.
 */
#include "app/CommandRule.h"

#include <QTest>

using namespace armavelo;

// QTest columns and QFETCH can carry DatasetState only once it is a registered metatype.
Q_DECLARE_METATYPE(armavelo::DatasetState)

class TstCommandRule : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Columns: the situation, then the expected enabling of Novo/Sair, Alterar/Excluir/Procurar/
    // Imprimir/Visualizar, Gravar/Cancelar, Primeiro/Anterior, Proximo/Ultimo and the panel.
    void rule_data()
    {
        QTest::addColumn<DatasetState>("state");
        QTest::addColumn<int>("rows");
        QTest::addColumn<bool>("atFirst");
        QTest::addColumn<bool>("atLast");
        QTest::addColumn<QString>("expected"); // N A G P X F: 1 enabled, 0 disabled
        using S = DatasetState;
        QTest::newRow("browse, empty table") << S::Browse << 0 << true << true << "100000";
        QTest::newRow("browse, one row") << S::Browse << 1 << true << true << "110000";
        // Example: "110010" means Novo/Sair on, the Alterar group on, Gravar/Cancelar off,
        // Primeiro/Anterior off, Proximo/Ultimo on and the panel off.
        QTest::newRow("browse, on the first of many") << S::Browse << 3 << true << false << "110010";
        QTest::newRow("browse, in the middle") << S::Browse << 3 << false << false << "110110";
        QTest::newRow("browse, on the last") << S::Browse << 3 << false << true << "110100";
        // Edit and insert rows share one mask whatever the row count or position: only
        // Gravar/Cancelar and the panel are enabled.
        QTest::newRow("edit, in the middle") << S::Edit << 3 << false << false << "001001";
        QTest::newRow("insert into an empty table") << S::Insert << 0 << true << true << "001001";
        QTest::newRow("insert among rows") << S::Insert << 3 << false << false << "001001";
    }
    void rule()
    {
        QFETCH(DatasetState, state);
        QFETCH(int, rows);
        QFETCH(bool, atFirst);
        QFETCH(bool, atLast);
        QFETCH(QString, expected);
        const CommandSituation s{state, rows, atFirst, atLast};
        using C = WindowCommand;
        const QList<QList<C>> groups{{C::Novo, C::Sair},
                                     {C::Alterar, C::Excluir, C::Procurar, C::Imprimir, C::Visualizar},
                                     {C::Gravar, C::Cancelar},
                                     {C::Primeiro, C::Anterior},
                                     {C::Proximo, C::Ultimo}};
        for (int g = 0; g < groups.size(); ++g) {
            // Every command of a group is held to the same mask character, so one differing
            // command fails the whole row.
            for (C command : groups.at(g))
                QCOMPARE(CommandRule::enabled(command, s), expected.at(g) == QLatin1Char('1'));
        }
        QCOMPARE(CommandRule::panelEnabled(s), expected.at(5) == QLatin1Char('1'));
    }
};

// A core application without widgets is enough, since CommandRule is queried directly.
QTEST_GUILESS_MAIN(TstCommandRule)
#include "tst_command_rule.moc"
