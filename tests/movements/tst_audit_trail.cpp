/*
 * Checks the rows the audit trail (table Alteracoes) gains when movements, products, users and
 * rights change. init builds the same world before each test: company 1, person 1, sectors 0 and
 * 3, four products with equal stored values, movement 1 of type E with lines for products 1 and 2,
 * and user beto. changeLeavesItsRows runs each entry of changes() inside an AuditOrigin. It
 * compares the rows added after the last id seen against pipe-joined expectations, and checks
 * user, origin, station and date on every row. Other tests cover looking up a deleted exit, the
 * process-wide default context, server refusal of trail edits, and cutting long values.
 */
#include "TestSupport.h"

#include "app/AuditContext.h"
#include "app/AuditOrigin.h"
#include "app/AuditTrail.h"
#include "app/Database.h"
#include "movements/CompanyDeletion.h"
#include "movements/MovementService.h"
#include "registers/RegisterDataset.h"
#include "security/UserAccounts.h"
#include "security/UserRights.h"

#include <QSqlQuery>
#include <QTest>

#include <functional>

using namespace armavelo;

namespace {

// Gives every header the values headerRows expects: company 1, person 1, 10:00, document "NF 1"
// and user text "ana 01/03". The cases expect an id of 0 to become the next movement number, 2
// after init's movement 1.
MovementHeader header(const QString &tipo, int id = 0, const QDate &data = QDate(2026, 3, 1))
{
    return MovementHeader{id, 1, data, QTime(10, 0), tipo, 1, QStringLiteral("NF 1"), QStringLiteral("ana 01/03")};
}

// The default null sector shows as an empty "Setor " in the expected item texts.
MovementLine line(int produto, double quantidade, const QVariant &preco = 2.0, const QVariant &setor = QVariant())
{
    return MovementLine{produto, quantidade, preco, setor};
}

// The rows of a header created ("Inclusão": the values after) or deleted ("Exclusão": before), one per field.
QStringList headerRows(const QString &operacao, int movimento, const QString &tipo)
{
    // The order of fields is the order in which the rows must appear.
    QStringList rows;
    const QStringList fields{"Data|01/03/2026", "Hora|10:00:00",  "Tipo|" + tipo,     "Empresa|1",
                             "Pessoa|1",        "Documento|NF 1", "Usuário|ana 01/03"};
    for (const QString &field : fields) {
        const QString campo = field.section(QLatin1Char('|'), 0, 0);
        const QString valor = field.section(QLatin1Char('|'), 1);
        // Inclusão puts the value in Depois and Exclusão in Antes, so the '|' goes after or before
        // it: "Exclusão|Movimentação|1|Data|01/03/2026|" against
        // "Inclusão|Movimentação|2|Data||01/03/2026".
        rows << QStringLiteral("%1|Movimentação|%2|%3|%4")
                    .arg(operacao, QString::number(movimento), campo,
                         operacao == QStringLiteral("Exclusão") ? valor + QLatin1Char('|') : QLatin1Char('|') + valor);
    }
    return rows;
}
// The text the trail holds for init's two lines of movement 1: decimals use a comma ("1,5"), and a
// null sector leaves "Setor " empty.
const QString line1 = QStringLiteral("Produto 1; Quantidade 10; Preço 2; Setor ");
const QString line2 = QStringLiteral("Produto 2; Quantidade 4; Preço 1,5; Setor 3");

// Edits product `id` in the register's dataset, as the product window does.
void editProduct(Database &db, int id, const QVariantMap &values)
{
    RegisterDataset products(db, RegisterDefinition::produtos());
    products.open();
    // A failing QVERIFY returns only from this helper; changeLeavesItsRows catches it through
    // currentTestFailed.
    QVERIFY(products.locateKey(id));
    products.edit();
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        products.setValue(it.key(), it.value());
    products.post();
}

// One change and the rows it must leave: "Operacao|Objeto|Chave|Campo|Antes|Depois" each, a value
// ending in '*' matching as a prefix.
struct Change
{
    const char *name;
    // Runs on the fixture database after init and the test's own setup.
    std::function<void(Database &)> run;
    QStringList rows;
};

const QList<Change> &changes()
{
    // Built once as a function-local static, so the indices handed out by changeLeavesItsRows_data
    // stay valid for every row.
    static const QList<Change> all{
        {"movement created",
         [](Database &db) {
             // Becomes movement 2 after init's movement 1. A null price shows as "Preço " and 1.25
             // as "1,25".
             MovementService(db).cria(header("S"), {line(1, 3), line(3, 1.25, QVariant())});
         },
         headerRows("Inclusão", 2, "S") +
             QStringList{"Inclusão|Item|2 / 1|||Produto 1; Quantidade 3; Preço 2; Setor ",
                         "Inclusão|Item|2 / 3|||Produto 3; Quantidade 1,25; Preço ; Setor "}},
        {"header fields changed",
         [](Database &db) {
             MovementHeader h = header("E", 1, QDate(2026, 3, 2));
             h.documento = QStringLiteral("NF 2");
             h.usuario = QStringLiteral("outro");
             // Data and Documento give rows; the changed usuario text gives none.
             MovementService(db).alteraCabecalho(h);
         },
         {"Alteração|Movimentação|1|Data|01/03/2026|02/03/2026", "Alteração|Movimentação|1|Documento|NF 1|NF 2"}},
        {"header saved unchanged", [](Database &db) { MovementService(db).alteraCabecalho(header("E", 1)); }, {}},
        {"line quantity and price changed",
         [](Database &db) { MovementService(db).gravaItem(1, line(1, 12, 2.5)); },
         {"Alteração|Item|1 / 1|Quantidade|10|12", "Alteração|Item|1 / 1|Preço|2|2,5"}},
        {"line sector changed",
         [](Database &db) { MovementService(db).gravaItem(1, line(2, 4, 1.5, 0)); },
         {"Alteração|Item|1 / 2|Setor|3|0"}},
        {"line product changed",
         [](Database &db) { MovementService(db).gravaItem(1, line(3, 10, 2.0), 1); },
         {"Alteração|Item|1 / 3|Produto|1|3"}},
        {"line added",
         [](Database &db) { MovementService(db).gravaItem(1, line(3, 7, 0.5)); },
         {"Inclusão|Item|1 / 3|||Produto 3; Quantidade 7; Preço 0,5; Setor "}},
        {"line removed",
         [](Database &db) { MovementService(db).excluiItem(1, 2, true); },
         {"Exclusão|Item|1 / 2||" + line2 + "|"}},
        {"last lines removed with the header",
         [](Database &db) {
             // Removing both lines of movement 1 also removes its header, and the header rows then
             // follow the item rows. With exclui the header rows come first.
             MovementService(db).excluiItem(1, 1, true);
             MovementService(db).excluiItem(1, 2, true);
         },
         QStringList{"Exclusão|Item|1 / 1||" + line1 + "|", "Exclusão|Item|1 / 2||" + line2 + "|"} +
             headerRows("Exclusão", 1, "E")},
        {"movement deleted with its lines", [](Database &db) { MovementService(db).exclui(1); },
         headerRows("Exclusão", 1, "E") +
             QStringList{"Exclusão|Item|1 / 1||" + line1 + "|", "Exclusão|Item|1 / 2||" + line2 + "|"}},
        {"company deleted with its movements",
         [](Database &db) {
             // The callback deletes the company row itself; the expected rows are those of
             // movement 1, the company's only movement.
             CompanyDeletion::exclui(db, 1,
                                     [&db] { db.exec(QStringLiteral("DELETE FROM Empresa WHERE Empresa_ID = 1")); });
         },
         headerRows("Exclusão", 1, "E") +
             QStringList{"Exclusão|Item|1 / 1||" + line1 + "|", "Exclusão|Item|1 / 2||" + line2 + "|"}},
        {"failed write leaves nothing",
         [](Database &db) {
             try {
                 // init makes no movement 99, and the case expects gravaItem to throw
                 // DatabaseError and leave no trail row behind.
                 MovementService(db).gravaItem(99, line(1, 1));
             } catch (const DatabaseError &) {
             }
         },
         {}},
        {"product prices and package changed by hand",
         [](Database &db) {
             // Localizacao changes here too but gives no row. The other fields move from init's
             // stored 10, 20 and 1.
             editProduct(db, 1, {{"PrecoVenda", 12.5}, {"PercLucro", 25}, {"QtdPacote", 6.0}, {"Localizacao", "B3"}});
         },
         {"Alteração|Produto|1|Preço Venda|10|12,5", "Alteração|Produto|1|Margem Lucro %|20|25",
          "Alteração|Produto|1|Qtd. por pacote|1|6"}},
        {"product minimum changed",
         [](Database &db) {
             editProduct(db, 1, {{"QuantidadeMinima", 2.5}});
         },
         {"Alteração|Produto|1|Estoque Mínimo|5|2,5"}},
        {"product field not audited",
         [](Database &db) {
             editProduct(db, 1, {{"Localizacao", "C1"}});
         },
         {}},
        {"product deleted",
         [](Database &db) {
             // Product 4 is "Prego"; the '*' in the expected row leaves the rest of its stored
             // text unchecked.
             RegisterDataset products(db, RegisterDefinition::produtos());
             products.open();
             QVERIFY(products.locateKey(4));
             products.remove();
         },
         {"Exclusão|Produto|4||Referência ; Descrição Prego;*|"}},
        {"user created",
         [](Database &db) {
             QCOMPARE(UserAccounts(db).cria("joao", "segredo1", "segredo1", {}).outcome, UserAccounts::Outcome::Done);
         },
         {"Inclusão|Usuário|joao|||"}},
        {"password reset, never the password",
         [](Database &db) {
             // Only the operation is recorded; the row loop also checks that the new password
             // appears in no row.
             QCOMPARE(UserAccounts(db).trocaSenha("beto", "novasenha9").outcome, UserAccounts::Outcome::Done);
         },
         {"Senha redefinida|Usuário|beto|||"}},
        {"user deleted",
         [](Database &db) {
             const auto beto = UserAccounts(db).procura("beto");
             QVERIFY(beto);
             QCOMPARE(UserAccounts(db).exclui(beto->id, std::nullopt).outcome, UserAccounts::Outcome::Done);
         },
         {"Exclusão|Usuário|beto|||"}},
        {"rights changed",
         [](Database &db) {
             const int beto = UserAccounts(db).procura("beto")->id;
             UserRights(db).grava(beto, "mnuTeste", true, false);
             // Saving the same rights twice must leave a single row, so a save that changes
             // nothing adds none.
             UserRights(db).grava(beto, "mnuTeste", true, false);
         },
         {"Acessos|Usuário|beto|mnuTeste|visível, ativo|visível, inativo"}},
    };
    return all;
}

} // namespace

class TstAuditTrail : public QObject
{
    Q_OBJECT

    test::DadosFixture m_f;

    Database &db() { return m_f.db(); }
    int lastRow()
    {
        // COALESCE gives 0 on an empty trail, so "Alteracao_ID > before" then selects every row.
        return db().scalar(QStringLiteral("SELECT COALESCE(MAX(Alteracao_ID), 0) FROM Alteracoes")).toInt();
    }

private Q_SLOTS:
    void init()
    {
        // Runs before every test function and data row; cleanup stops the fixture after each.
        QVERIFY(m_f.start());
        db().exec(QStringLiteral("INSERT INTO Empresa (Empresa_ID, RazaoSocial) VALUES (1, 'Loja Um')"));
        db().exec(QStringLiteral("INSERT INTO Pessoas (Pessoa_ID, Nome, Cliente, Fornecedor) VALUES (1, 'Ana', 1, 1)"));
        db().exec(QStringLiteral("INSERT INTO Setores (Setor_ID, Nome) VALUES (0, 'Geral'), (3, 'Loja')"));
        for (const char *name : {"Parafuso", "Porca", "Arruela", "Prego"})
            db().exec(QStringLiteral("INSERT INTO Produtos (Descricao, Quantidade, Preco, PrecoVenda, PercLucro, "
                                     "QuantidadeMinima, QtdPacote) VALUES (:D, 0, 0, 10, 20, 5, 1)"),
                      {{"D", QString::fromLatin1(name)}});
        // Movement 1 and beto are what the cases edit. Their own trail rows fall before the id
        // each test remembers.
        MovementService(db()).cria(header("E"), {line(1, 10, 2.0), line(2, 4, 1.5, 3)});
        QCOMPARE(UserAccounts(db()).cria("beto", "segredo1", "segredo1", {"mnuTeste"}).outcome,
                 UserAccounts::Outcome::Done);
    }
    void cleanup() { m_f.stop(); }

    void changeLeavesItsRows_data()
    {
        QTest::addColumn<int>("index");
        // Only the index goes into the data table; the test fetches the Change from the same
        // static list.
        for (int i = 0; i < changes().size(); ++i)
            QTest::newRow(changes().at(i).name) << i;
    }
    void changeLeavesItsRows()
    {
        QFETCH(int, index);
        const Change &change = changes().at(index);
        const int before = lastRow();
        AuditContext::of(db()).usuario = QStringLiteral("maria");
        {
            // The origin holds only inside this block; after it, origem must be empty again.
            const AuditOrigin origin(db(), QStringLiteral("Teste (janela)"));
            change.run(db());
            // A QVERIFY failing inside run returns only from the lambda, so the failure is noticed
            // here and the row checks are skipped.
            if (QTest::currentTestFailed())
                return;
        }
        QCOMPARE(AuditContext::of(db()).origem, QString());
        // The date is taken from the database's own armavelo_agora(), first ten characters, to
        // match how Data is stored.
        const QString today = db().scalar(QStringLiteral("SELECT substr(armavelo_agora(), 1, 10)")).toString();
        QSqlQuery q = db().exec(QStringLiteral("SELECT Operacao, Objeto, Chave, Campo, Antes, Depois, Usuario, Origem, "
                                               "Estacao, Data, Hora FROM Alteracoes WHERE Alteracao_ID > :Last "
                                               "ORDER BY Alteracao_ID"),
                                {{"Last", before}});
        QStringList rows;
        while (q.next()) {
            QStringList fields;
            // The first six columns make the compared string; user, origin, station, date and time
            // are checked per row below.
            for (int i = 0; i < 6; ++i)
                fields << q.value(i).toString();
            rows << fields.join(QLatin1Char('|'));
            QCOMPARE(q.value(6).toString(), QStringLiteral("maria"));
            QCOMPARE(q.value(7).toString(), QStringLiteral("Teste (janela)"));
            QCOMPARE(q.value(8).toString(), AuditTrail::estacao());
            QCOMPARE(q.value(9).toString(), today);
            QVERIFY(QTime::fromString(q.value(10).toString(), QStringLiteral("HH:mm:ss")).isValid());
            QVERIFY(!rows.last().contains(QStringLiteral("novasenha9")));
        }
        QCOMPARE(rows.size(), change.rows.size());
        for (int i = 0; i < rows.size(); ++i) {
            const QString &expected = change.rows.at(i);
            // For "Exclusão|Produto|4||Referência ; Descrição Prego;*|" a row matches when it
            // starts with the part before '*' and ends with "|".
            const int star = expected.indexOf(QLatin1Char('*'));
            if (star < 0) {
                QCOMPARE(rows.at(i), expected);
            } else {
                QVERIFY2(rows.at(i).startsWith(expected.left(star)) && rows.at(i).endsWith(expected.mid(star + 1)),
                         qPrintable(rows.at(i)));
            }
        }
    }

    // An exit someone deleted is found by its number with its lines, who deleted it and when.
    void deletedExitFoundWithItsLines()
    {
        const QString today = db().scalar(QStringLiteral("SELECT substr(armavelo_agora(), 1, 10)")).toString();
        AuditContext::of(db()).usuario = QStringLiteral("ana");
        // Different users create and delete the exit, so each row selected must name the deleting
        // user, jose.
        const int saida = MovementService(db()).cria(header("S"), {line(1, 2), line(2, 1)});
        AuditContext::of(db()).usuario = QStringLiteral("jose");
        MovementService(db()).exclui(saida);
        // Only item rows and the Data and Tipo header rows are kept, which gives four rows in a
        // fixed order.
        QSqlQuery q = db().exec(QStringLiteral("SELECT Objeto, Antes, Usuario, Data FROM Alteracoes "
                                               "WHERE Movimentacao_ID = :M AND Operacao = 'Exclusão' "
                                               "AND (Objeto = 'Item' OR Campo IN ('Data', 'Tipo')) "
                                               "ORDER BY Alteracao_ID"),
                                {{"M", saida}});
        QStringList found;
        while (q.next()) {
            QCOMPARE(q.value(2).toString(), QStringLiteral("jose"));
            QCOMPARE(q.value(3).toString(), today);
            // section 0..2 keeps "Produto 1; Quantidade 2; Preço 2" and drops Setor. Header values
            // contain no ';' and are kept whole.
            found << q.value(0).toString() + QLatin1Char(' ') + q.value(1).toString().section(QLatin1Char(';'), 0, 2);
        }
        QCOMPARE(found,
                 (QStringList{"Movimentação 01/03/2026", "Movimentação S", "Item Produto 1; Quantidade 2; Preço 2",
                              "Item Produto 2; Quantidade 1; Preço 2"}));
    }

    // Without a context of its own a connection records the program's.
    void programContextWhenConnectionHasNone()
    {
        AuditContext::processDefault() = AuditContext{QStringLiteral("sistema"), QStringLiteral("armavelo-cli teste")};
        const int before = lastRow();
        MovementService(db()).gravaItem(1, line(1, 11));
        // Reset right after the write so later tests do not inherit the process-wide default.
        AuditContext::processDefault() = AuditContext{};
        QSqlQuery q = db().exec(QStringLiteral("SELECT Usuario, Origem FROM Alteracoes WHERE Alteracao_ID > :L"),
                                {{"L", before}});
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toString(), QStringLiteral("sistema"));
        QCOMPARE(q.value(1).toString(), QStringLiteral("armavelo-cli teste"));
    }

    // The program has no path that changes the trail; on a server the engine refuses it too.
    void serverRefusesChangingTheTrail_data()
    {
        QTest::addColumn<QString>("statement");
        QTest::newRow("update") << "UPDATE Alteracoes SET Usuario = 'x'";
        QTest::newRow("delete") << "DELETE FROM Alteracoes";
    }
    void serverRefusesChangingTheTrail()
    {
        QFETCH(QString, statement);
        // On other engines the trail can be changed with plain SQL, so the test only applies to
        // servers.
        if (!db().dialect().isServer())
            QSKIP("Only a server enforces it.");
        const int rows = lastRow();
        // init's changes leave rows, so a DELETE that succeeded would show in the counts.
        QVERIFY(rows > 0);
        QVERIFY_THROWS_EXCEPTION(DatabaseError, db().exec(statement));
        // Neither statement may leave any effect: no row renamed and the last id unchanged.
        QCOMPARE(db().scalar(QStringLiteral("SELECT COUNT(*) FROM Alteracoes WHERE Usuario = 'x'")).toInt(), 0);
        QCOMPARE(lastRow(), rows);
    }

    // A value longer than its column is cut, never refused with the change.
    void longValuesFitTheirColumns()
    {
        AuditEntry e;
        e.objeto = QStringLiteral("Produto");
        e.chave = QStringLiteral("1");
        // 400 characters, longer than the 255 the stored value is checked against below.
        e.antes = QString(400, QLatin1Char('a'));
        AuditTrail(db()).registra(e);
        const QString stored =
            db().scalar(QStringLiteral("SELECT Antes FROM Alteracoes WHERE Alteracao_ID = :L"), {{"L", lastRow()}})
                .toString();
        // The cut keeps 255 characters, the last being the ellipsis character U+2026.
        QCOMPARE(stored.size(), 255);
        QVERIFY(stored.endsWith(QChar(0x2026)));
    }
};

// Runs the tests without a GUI application; the moc include is needed because the Q_OBJECT class
// lives in this .cpp.
QTEST_GUILESS_MAIN(TstAuditTrail)
#include "tst_audit_trail.moc"
