#include "OldLayout.h"
#include "StagedDatabase.h"
#include "TestSupport.h"

#include "app/ConfigFile.h"
#include "app/DialogService.h"
#include "app/Session.h"
#include "app/Startup.h"

#include "app/LegacyMovementConversion.h"
#include "app/UpgradeLadder.h"

#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QTest>

using namespace armavelo;
using armavelo::test::OldLayout;
using armavelo::test::StagedDatabase;
using Row = LegacyMovementConversion::OldRow;

Q_DECLARE_METATYPE(QList<armavelo::LegacyMovementConversion::OldRow>)

namespace {

// An old row: "yyyy-MM-dd HH:mm:ss.zzz", type, person, document, product, sector, quantity, price, user.
Row row(qint64 id, const QString &moment, const QString &tipo, const QVariant &pessoa, const QVariant &documento,
        int produto, const QVariant &setor, double quantidade, const QVariant &preco, const QString &usuario = "ana")
{
    const QDateTime at = QDateTime::fromString(moment, QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
    Row r;
    r.id = id;
    r.empresa = 1;
    r.data = at.date();
    r.hora = at.time();
    r.tipo = tipo;
    r.pessoa = pessoa;
    r.documento = documento;
    r.produto = produto;
    r.setor = setor;
    r.quantidade = quantidade;
    r.preco = preco;
    r.usuario = usuario;
    return r;
}

// "1 2020-01-05 10:00:00 E p1 'NF1' ana: P1 s1 q8 $17.5 | P2 s0 q3 $4" per header, one per line.
QString summary(const QList<LegacyMovementConversion::Header> &headers)
{
    QStringList lines;
    for (const auto &h : headers) {
        QStringList items;
        for (const auto &l : h.lines)
            items << QStringLiteral("P%1 s%2 q%3 $%4")
                         .arg(l.produto.toString())
                         .arg(l.setor)
                         .arg(l.quantidade)
                         .arg(l.preco.isNull() ? QStringLiteral("-") : QString::number(l.preco.toDouble()));
        lines << QStringLiteral("%1 %2 %3 %4 p%5 '%6' %7: %8")
                     .arg(h.id)
                     .arg(h.data.toString(Qt::ISODate), h.hora.toString(QStringLiteral("HH:mm:ss")), h.tipo)
                     .arg(h.pessoa)
                     .arg(h.documento, h.usuario, items.join(QStringLiteral(" | ")));
    }
    return lines.join(QLatin1Char('\n'));
}

void addHistory(MemoryTableSource &source, bool sectors, bool withoutCompany)
{
    OldLayout::Movement m;
    m.id = 1;
    m.data = QDate(2020, 1, 5);
    m.hora = QTime(10, 0, 0, 250);
    m.quantidade = 2;
    m.preco = 10.0;
    m.documento = QStringLiteral("NF1");
    if (withoutCompany)
        m.empresa = QVariant(); // a row of the oldest layouts without a company
    if (sectors)
        m.setor = 1;
    OldLayout::addMovement(source, m);
    m.id = 2;
    m.empresa = 1;
    m.hora = QTime(10, 0, 0, 750);
    m.produto = 2;
    m.quantidade = 3;
    m.preco = 4.0;
    OldLayout::addMovement(source, m);
    m.id = 3;
    m.data = QDate(2020, 1, 6);
    m.hora = QTime(9, 30, 0);
    m.tipo = QStringLiteral("S");
    m.produto = 1;
    m.quantidade = 1;
    m.preco = 15.0;
    m.documento = QVariant();
    OldLayout::addMovement(source, m);
}

} // namespace

// Start-up's interface, counting the splash text of the long step.
class UpgradeStartupUi : public test::ScriptedStartupUi
{
public:
    int upgrading = 0;
    void showUpgrading() override { ++upgrading; }
};

class TstUpgradeLadder : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init() { test::scriptDialogs(); }

    // Start-up upgrades a database below 5.0.0.0 before the login; a failed step ends it with the
    // engine's message and the next start resumes.
    void startupUpgrades()
    {
        MemoryTableSource source = OldLayout::build("4.4.1.0");
        addHistory(source, false, false);
        OldLayout::Movement bad;
        bad.id = 9;
        bad.data = QDate(2020, 2, 1);
        bad.produto = 99;
        OldLayout::addMovement(source, bad);
        QTemporaryDir dir;
        QVERIFY(QDir().mkpath(dir.filePath("Dados")));
        {
            StagedDatabase staged(source);
            QVERIFY(staged.isValid());
            staged.db().close();
            QVERIFY(QFile::copy(staged.path(), dir.filePath("Dados/Dados.mdb")));
        }
        const QString config = dir.filePath("armavelo.conf");
        ConfigFile(config).setBanco(dir.filePath("Dados"));
        {
            Session dados(config);
            UpgradeStartupUi ui;
            QCOMPARE(Startup(dados, ui).run(), StartupResult::UpgradeFailed);
            QCOMPARE(ui.upgrading, 1);
            QCOMPARE(DialogService::instance().last().caption, QStringLiteral("Erro"));
        }
        {
            Database file;
            QVERIFY(file.open(dir.filePath("Dados/Dados.mdb")));
            QCOMPARE(UpgradeLadder::storedVersion(file), 4490);
            file.exec("INSERT INTO Produtos (Produto_ID, Referencia) VALUES (99, 'P99')");
        }
        Session dados(config);
        UpgradeStartupUi ui;
        QCOMPARE(Startup(dados, ui).run(), StartupResult::Ok);
        QCOMPARE(ui.upgrading, 1);
        QCOMPARE(UpgradeLadder::storedVersion(dados.Conexao), 5500);
        QCOMPARE(dados.Conexao.scalar("SELECT COUNT(*) FROM Movimentacoes").toInt(), 3);
        // A second start finds nothing to do.
        Session again(config);
        UpgradeStartupUi quiet;
        dados.Conexao.close();
        QCOMPARE(Startup(again, quiet).run(), StartupResult::Ok);
        QCOMPARE(quiet.upgrading, 0);
    }

    void versionNumbers_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("number");
        QTest::newRow("current") << "5.5.0.0" << 5500;
        QTest::newRow("stocktakes") << "5.3.0.0" << 5300;
        QTest::newRow("note cost setting") << "5.2.1.0" << 5210;
        QTest::newRow("invoice codes") << "5.2.0.0" << 5200;
        QTest::newRow("batch keys") << "5.1.0.0" << 5100;
        QTest::newRow("first own layout") << "5.0.0.0" << 5000;
        QTest::newRow("4.4.9.0") << "4.4.9.0" << 4490;
        QTest::newRow("no digits") << "versão" << 0;
        QTest::newRow("empty") << "" << 0;
    }
    void versionNumbers()
    {
        QFETCH(QString, text);
        QFETCH(int, number);
        QCOMPARE(UpgradeLadder::versionNumber(text), number);
    }

    void ladderFromVersion_data()
    {
        QTest::addColumn<QString>("versao");
        QTest::addColumn<bool>("history");
        QTest::addColumn<QStringList>("steps");
        const QStringList all{"4.0.0.0", "4.2.1.0", "4.4.1.0", "4.4.2.0", "4.4.4.0",
                              "4.4.9.0", "5.0.0.0", "5.1.0.0", "5.2.0.0", "5.2.1.0", "5.3.0.0", "5.4.0.0", "5.5.0.0"};
        QTest::newRow("below 4000") << "3.5.0.0" << true << all;
        QTest::newRow("4.2.1.0") << "4.2.1.0" << true << all.mid(2);
        QTest::newRow("4.4.1.0 starts at 4420") << "4.4.1.0" << true << all.mid(3);
        QTest::newRow("4.4.9.0 without movements")
            << "4.4.9.0" << false << QStringList{"5.0.0.0", "5.1.0.0", "5.2.0.0", "5.2.1.0", "5.3.0.0", "5.4.0.0", "5.5.0.0"};
        QTest::newRow("5.0.0.0 gets the batch keys")
            << "5.0.0.0" << false << QStringList{"5.1.0.0", "5.2.0.0", "5.2.1.0", "5.3.0.0", "5.4.0.0", "5.5.0.0"};
    }
    void ladderFromVersion()
    {
        QFETCH(QString, versao);
        QFETCH(bool, history);
        QFETCH(QStringList, steps);
        MemoryTableSource source = OldLayout::build(versao);
        const bool sectors = UpgradeLadder::versionNumber(versao) >= 4420;
        if (history)
            addHistory(source, sectors, UpgradeLadder::versionNumber(versao) < 4000);
        StagedDatabase staged(source);
        QVERIFY(staged.isValid());
        QStringList announced;
        const auto result =
            UpgradeLadder::run(staged.db(), UpgradeLadder::storedVersion(staged.db()), [&](const UpgradeStep &step) {
                if (step.announced)
                    announced << step.version;
            });
        QVERIFY2(result.ok, qPrintable(result.error));
        QCOMPARE(result.stepsRun, steps);
        QCOMPARE(announced, steps.contains("5.0.0.0") ? QStringList{"5.0.0.0"} : QStringList{});
        QCOMPARE(UpgradeLadder::storedVersion(staged.db()), 5500);
        QVERIFY(staged.hasTable("ChavesLancamento"));
        for (const char *table : {"ProdutosCodigos", "FornecedoresProdutos", "NotasImportadas", "Inventarios",
                                  "InventariosGrupos", "InventariosSetores", "InventariosItens", "InventariosSaldos", "SaldosItens"})
            QVERIFY2(staged.hasTable(table), table);
        QVERIFY(staged.hasColumn("Produtos", "Localizacao"));
        QVERIFY(staged.hasTable("Setores"));
        QVERIFY(staged.hasColumn("Movimentacao", "Setor_ID"));
        if (steps.isEmpty())
            return;
        QCOMPARE(staged.count("Movimentacoes"), history ? 2 : 0);
        QCOMPARE(staged.count("ItensMovimentacoes"), history ? 3 : 0);
        QCOMPARE(staged.count("Movimentacao"), history ? 3 : 0);
        if (!history)
            return;
        // The first two rows differ below the second: one header, each product a line.
        const QStringList found = test::rowsOf(
            staged.db(),
            "SELECT M.Movimentacao_ID, M.Empresa_ID, M.Data, M.Hora, M.Tipo, M.Pessoa_ID, M.Documento, M.Usuario, "
            "COUNT(I.Produto_ID), SUM(I.Quantidade) FROM Movimentacoes M JOIN ItensMovimentacoes I "
            "ON I.Movimentacao_ID = M.Movimentacao_ID GROUP BY M.Movimentacao_ID, M.Empresa_ID, M.Data, M.Hora, "
            "M.Tipo, M.Pessoa_ID, M.Documento, M.Usuario ORDER BY M.Movimentacao_ID",
            10);
        const QString firstSector = sectors ? QStringLiteral("1") : QStringLiteral("0");
        QCOMPARE(found,
                 (QStringList{"1|1|2020-01-05|10:00:00|E|1|NF1|admin|2|5", "2|1|2020-01-06|09:30:00|S|1||admin|1|1"}));
        QCOMPARE(staged.db()
                     .scalar("SELECT Setor_ID FROM ItensMovimentacoes WHERE Movimentacao_ID = 1 AND Produto_ID = 1")
                     .toString(),
                 firstSector);
        // The old rows stay as they were, but for the company given to rows without one and
        // the times cut to the second.
        QCOMPARE(staged.db().scalar("SELECT COUNT(*) FROM Movimentacao WHERE Empresa_ID IS NULL").toInt(), 0);
        QCOMPARE(staged.db().scalar("SELECT Hora FROM Movimentacao WHERE Movimentacao_ID = 2").toString(),
                 UpgradeLadder::versionNumber(versao) < 4440 ? QStringLiteral("1899-12-30 10:00:00")
                                                             : QStringLiteral("1899-12-30 10:00:00.750"));
    }

    // A step that fails is rolled back whole; the steps before it stay, and the next run resumes there.
    void failedStepResumes()
    {
        MemoryTableSource source = OldLayout::build("3.0.0.0");
        OldLayout::Movement m;
        m.id = 1;
        m.data = QDate(2019, 5, 2);
        m.hora = QTime(8, 0);
        m.produto = 99; // no such product: the lines refuse it
        OldLayout::addMovement(source, m);
        StagedDatabase staged(source);
        QVERIFY(staged.isValid());
        auto result = UpgradeLadder::run(staged.db(), UpgradeLadder::storedVersion(staged.db()));
        QVERIFY(!result.ok);
        QCOMPARE(result.failedVersion, QStringLiteral("5.0.0.0"));
        QCOMPARE(result.stepsRun.size(), 6);
        QVERIFY(!result.error.isEmpty());
        QCOMPARE(UpgradeLadder::storedVersion(staged.db()), 4490);
        QVERIFY(!staged.hasTable("Movimentacoes"));
        QVERIFY(staged.hasColumn("Movimentacao", "Setor_ID"));
        QCOMPARE(staged.db().scalar("SELECT Empresa_ID FROM Movimentacao").toInt(), 1);

        staged.db().exec("INSERT INTO Produtos (Produto_ID, Referencia) VALUES (99, 'P99')");
        result = UpgradeLadder::run(staged.db(), UpgradeLadder::storedVersion(staged.db()));
        QVERIFY2(result.ok, qPrintable(result.error));
        QCOMPARE(result.stepsRun, (QStringList{"5.0.0.0", "5.1.0.0", "5.2.0.0", "5.2.1.0", "5.3.0.0", "5.4.0.0", "5.5.0.0"}));
        QCOMPARE(staged.count("ItensMovimentacoes"), 1);
    }

    // A Versao table without its row counts as version 0 and gets the row.
    void missingVersionRow()
    {
        MemoryTableSource source = OldLayout::build("4.4.9.0");
        StagedDatabase staged(source);
        QVERIFY(staged.isValid());
        staged.db().exec("DELETE FROM Versao");
        QCOMPARE(UpgradeLadder::storedVersion(staged.db()), 0);
        // The oldest steps find their changes made already: an old file whose row was lost.
        const UpgradeStep last = UpgradeLadder::steps().last();
        UpgradeLadder::runStep(staged.db(), last);
        QCOMPARE(UpgradeLadder::storedVersion(staged.db()), UpgradeLadder::versionNumber(last.version));
        QCOMPARE(staged.count("Versao"), 1);
    }

    void grouping_data()
    {
        QTest::addColumn<QList<Row>>("rows");
        QTest::addColumn<QString>("expected");
        QTest::newRow("times apart below the second")
            << QList<Row>{row(1, "2020-01-05 10:00:00.100", "E", 1, "NF1", 1, 0, 2, 10.0),
                          row(2, "2020-01-05 10:00:00.900", "E", 1, "NF1", 1, 0, 3, 20.0)}
            << "1 2020-01-05 10:00:00 E p1 'NF1' ana: P1 s0 q5 $15";
        QTest::newRow("no document, no person")
            << QList<Row>{row(1, "2020-01-05 10:00:00.000", "S", QVariant(), QVariant(), 1, QVariant(), 1, 5.0),
                          row(2, "2020-01-05 10:00:00.000", "S", QVariant(), QVariant(), 2, QVariant(), 2, QVariant())}
            << "1 2020-01-05 10:00:00 S p0 '' ana: P1 s0 q1 $5 | P2 s0 q2 $-";
        QTest::newRow("one product in two sectors")
            << QList<Row>{row(1, "2020-01-05 10:00:00.000", "E", 1, "NF1", 1, 2, 2, 10.0),
                          row(2, "2020-01-05 10:00:00.000", "E", 1, "NF1", 1, 1, 6, 20.0),
                          row(3, "2020-01-05 10:00:00.000", "E", 1, "NF1", 1, 1, 2, 30.0)}
            << "1 2020-01-05 10:00:00 E p1 'NF1' ana: P1 s2 q10 $22";
        QTest::newRow("documents and types apart, in date and time order")
            << QList<Row>{row(1, "2020-01-06 08:00:00.000", "E", 1, "NF2", 1, 0, 1, 1.0),
                          row(2, "2020-01-05 10:00:00.000", "E", 1, "NF1", 2, 0, 1, 1.0),
                          row(3, "2020-01-05 10:00:00.000", "S", 1, "NF1", 2, 0, 1, 1.0),
                          row(4, "2020-01-05 10:00:00.000", "E", 1, "NF3", 1, 0, 1, 1.0, "bia")}
            << "1 2020-01-05 10:00:00 E p1 'NF1' bia: P2 s0 q1 $1\n"
               "2 2020-01-05 10:00:00 S p1 'NF1' ana: P2 s0 q1 $1\n"
               "3 2020-01-05 10:00:00 E p1 'NF3' bia: P1 s0 q1 $1\n"
               "4 2020-01-06 08:00:00 E p1 'NF2' ana: P1 s0 q1 $1";
    }
    void grouping()
    {
        QFETCH(QList<Row>, rows);
        QFETCH(QString, expected);
        QCOMPARE(summary(LegacyMovementConversion::group(rows)), expected);
    }
};

QTEST_GUILESS_MAIN(TstUpgradeLadder)
#include "tst_upgrade_ladder.moc"
