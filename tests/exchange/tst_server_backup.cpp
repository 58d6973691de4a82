#include "TestSupport.h"

#include "app/AuditTrail.h"
#include "app/Database.h"
#include "app/SchemaDefinition.h"
#include "exchange/DatabaseBackup.h"
#include "movements/MovementService.h"

#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

using namespace armavelo;

// A backup container holds the program's SQLite file whatever the engine, so a backup taken from
// the server restores onto a file and one taken from a file restores onto the server, row for row.
class TstServerBackup : public QObject
{
    Q_OBJECT

    // Every row of every table of the layout, as text, sorted: what must survive the trip.
    static QStringList rows(Database &db)
    {
        QStringList all;
        for (const TableDef &table : SchemaDefinition::tables()) {
            QStringList columns;
            for (const ColumnDef &c : table.columns)
                columns << db.dialect().identifier(c.name);
            QSqlQuery q =
                db.exec(QStringLiteral("SELECT %1 FROM %2").arg(columns.join(QStringLiteral(", ")), table.name));
            while (q.next()) {
                QStringList values;
                for (int i = 0; i < columns.size(); ++i) {
                    const QVariant v = q.value(i);
                    if (v.isNull())
                        values << QStringLiteral("NULL");
                    else if (v.typeId() == QMetaType::QByteArray)
                        values << QString::fromLatin1(v.toByteArray().toHex());
                    else
                        values << v.toString();
                }
                all << table.name + QLatin1Char('|') + values.join(QLatin1Char('|'));
            }
        }
        all.sort();
        return all;
    }

    static void fill(Database &db)
    {
        db.exec(QStringLiteral("INSERT INTO Empresa (Empresa_ID, RazaoSocial, Logotipo, ImpLogotipo) "
                               "VALUES (1, 'Ótica Ágata', :Logo, 1)"),
                {{"Logo", QByteArray("\x89PNG\r\n\x00\x01\xff", 9)}});
        db.exec(QStringLiteral("INSERT INTO Pessoas (Pessoa_ID, Nome, Cliente, Fornecedor, DataCadastro) "
                               "VALUES (1, 'João d''Ávila', 1, 0, '2026-12-01')"));
        db.exec(QStringLiteral("INSERT INTO Grupos (Nome) VALUES ('Ferragens')"));
        db.exec(QStringLiteral("INSERT INTO Produtos (Referencia, Descricao, Grupo_ID, PrecoVenda) "
                               "VALUES ('10', 'Parafuso çà', 1, 12.3456)"));
        MovementService service(db);
        MovementHeader h;
        h.empresaId = 1;
        h.data = QDate(2026, 12, 2);
        h.hora = QTime(9, 15, 0);
        h.tipo = QStringLiteral("E");
        h.pessoaId = 1;
        service.cria(h, {MovementLine{1, 10, 2.5, {}}});
        h.tipo = QStringLiteral("S");
        service.cria(h, {MovementLine{1, 3, 4.0, {}}});
    }

private Q_SLOTS:
    void roundTrip_data()
    {
        QTest::addColumn<bool>("fromServer");
        QTest::newRow("server to file") << true;
        QTest::newRow("file to server") << false;
    }
    void roundTrip()
    {
        QFETCH(bool, fromServer);
        if (!test::testServer().isValid())
            QSKIP("ARMAVELO_TEST_PG is not set");
        using Engine = test::TempDatabase::Engine;
        test::TempDatabase source(fromServer ? Engine::Server : Engine::File);
        test::TempDatabase target(fromServer ? Engine::File : Engine::Server);
        QVERIFY(source.isValid() && target.isValid());
        QStringList expected;
        {
            Database db;
            QVERIFY(db.open(source.location()));
            fill(db);
            expected = rows(db);
        }
        {
            // The target's own trail goes with the rest of what it held: a server empties it
            // although it refuses to delete its rows.
            Database db;
            QVERIFY(db.open(target.location()));
            AuditEntry e;
            e.objeto = QStringLiteral("Produto");
            e.chave = QStringLiteral("antes da restauração");
            AuditTrail(db).registra(e);
        }
        QTemporaryDir containers;
        DatabaseBackup backup;
        QVERIFY2(backup.backup(source.location(), containers.path()), qPrintable(backup.errorString()));
        QVERIFY2(backup.restore(containers.path(), target.location()), qPrintable(backup.errorString()));
        Database restored;
        QVERIFY(restored.open(target.location()));
        // The restore records itself: one row more in the trail, naming the container it read.
        QStringList after = rows(restored);
        const QStringList restoreRows = after.filter(QStringLiteral("|Restauração|Banco de dados|"));
        QCOMPARE(restoreRows.size(), 1);
        QVERIFY(restoreRows.first().contains(QStringLiteral(".bkp")));
        after.removeOne(restoreRows.first());
        QCOMPARE(after, expected);
        QVERIFY(expected.filter(QStringLiteral("Alteracoes|")).size() >= 4);
        // The restored database goes on drawing keys after the restored ones.
        const QVariant key = restored.insertReturningKey(QStringLiteral("INSERT INTO Grupos (Nome) VALUES ('Novo')"),
                                                         {}, QStringLiteral("Grupo_ID"));
        QCOMPARE(key.toInt(), 2);
    }
};

QTEST_GUILESS_MAIN(TstServerBackup)
#include "tst_server_backup.moc"
