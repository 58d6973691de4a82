#include "CliProcess.h"
#include "TestSupport.h"

#include "app/Database.h"
#include "movements/MovementService.h"

#include <QFileInfo>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include <pwd.h>
#include <unistd.h>

using namespace armavelo;
using test::runCli;

// The audit trail from the command line: what a command changes is recorded as coming from it,
// under the system user, and `relatorio alteracoes` lists the trail with its filters.
class TstCliAlteracoes : public QObject
{
    Q_OBJECT

    std::unique_ptr<test::TempDatabase> m_temp;
    QTemporaryDir m_out;

    QStringList banco() const { return {QStringLiteral("--banco"), m_temp->folder()}; }
    static QString today() { return QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")); }

private Q_SLOTS:
    void init()
    {
        m_temp = std::make_unique<test::TempDatabase>();
        QVERIFY(m_temp->isValid());
        Database db;
        QVERIFY(db.open(m_temp->file()));
        db.exec(QStringLiteral("INSERT INTO Empresa (Empresa_ID, RazaoSocial) VALUES (1, 'Loja Um')"));
        db.exec(QStringLiteral("INSERT INTO Produtos (Produto_ID, Referencia, Descricao) VALUES "
                               "(1, 'P1', 'Parafuso'), (2, 'P2', 'Porca')"));
        MovementService(db).cria({0, 1, QDate(2026, 3, 1), QTime(8, 0), QStringLiteral("E"), {}, {}, {}},
                                 {{1, 10, 2.0, {}}});
        const test::CliRun r =
            runCli(QStringList{QStringLiteral("movimento"), QStringLiteral("excluir"), QStringLiteral("1")} + banco());
        QVERIFY2(r.code == 0, qPrintable(r.err));
    }
    void cleanup() { m_temp.reset(); }

    void commandIsTheOrigin()
    {
        Database db;
        QVERIFY(db.open(m_temp->file()));
        QSqlQuery q = db.exec(QStringLiteral("SELECT Objeto, Usuario, Origem FROM Alteracoes "
                                             "WHERE Operacao = 'Exclusão' AND (Objeto = 'Item' OR Campo = 'Data') "
                                             "ORDER BY Alteracao_ID"));
        const passwd *entry = getpwuid(geteuid());
        const QString user = QString::fromLocal8Bit(entry->pw_name);
        QStringList rows;
        while (q.next())
            rows << QStringLiteral("%1 %2 %3").arg(q.value(0).toString(), q.value(1).toString(), q.value(2).toString());
        QCOMPARE(rows, (QStringList{"Movimentação " + user + " armavelo-cli movimento excluir",
                                    "Item " + user + " armavelo-cli movimento excluir"}));
    }

    void reportFilters_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("code");
        const QStringList period{"--de", today(), "--ate", today()};
        QTest::newRow("the period") << period << 0;
        QTest::newRow("a deleted movement") << period + QStringList{"--movimento", "1"} << 0;
        QTest::newRow("a movement never changed") << period + QStringList{"--movimento", "99"} << 3;
        QTest::newRow("a product") << period + QStringList{"--produto", "P1"} << 0;
        QTest::newRow("a product never changed") << period + QStringList{"--produto", "P2"} << 3;
        QTest::newRow("deletions") << period + QStringList{"--tipo", "exclusao"} << 0;
        QTest::newRow("no restore") << period + QStringList{"--tipo", "restauracao"} << 3;
        QTest::newRow("another user") << period + QStringList{"--usuario", "ninguem"} << 3;
        QTest::newRow("a period before") << QStringList{"--de", "01/01/2020", "--ate", "31/12/2020"} << 3;
        QTest::newRow("no period") << QStringList{} << 2;
        QTest::newRow("unknown kind") << period + QStringList{"--tipo", "nada"} << 2;
        QTest::newRow("movement not a number") << period + QStringList{"--movimento", "um"} << 2;
    }
    void reportFilters()
    {
        QFETCH(QStringList, args);
        QFETCH(int, code);
        for (const char *suffix : {"pdf", "xlsx"}) {
            const QString path = m_out.filePath(QStringLiteral("alteracoes.") + QLatin1String(suffix));
            QFile::remove(path);
            const test::CliRun r = runCli(QStringList{QStringLiteral("relatorio"), QStringLiteral("alteracoes")} +
                                          args + QStringList{QStringLiteral("--saida"), path} + banco());
            QVERIFY2(r.code == code, qPrintable(r.out + r.err));
            QCOMPARE(QFileInfo(path).size() > 0, code == 0);
        }
    }
};

QTEST_GUILESS_MAIN(TstCliAlteracoes)
#include "tst_cli_alteracoes.moc"
