// The accounting export: the stock position query and the fixed-width file the accounting
// program imports.

#include "FileSizeLimit.h"
#include "LedgerHistory.h"
#include "TestSupport.h"

#include "app/Database.h"
#include "exchange/LumidraxFile.h"
#include "exchange/LumidraxInventory.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace armavelo;
using namespace armavelo::test;

namespace {

// A fixed generation moment, so the header's date and time fields are known: 05022024 and 140709
// in wholeFile.
const QDateTime generated(QDate(2024, 2, 5), QTime(14, 7, 9));
// Fourteen digits, the length the header needs; shorter values are refused in refusals.
const QString cnpj = QStringLiteral("12345678000195");

QByteArray readAll(const QString &path)
{
    QFile file(path);
    // A file that cannot be opened reads as empty, which then fails the comparison instead of
    // aborting the test.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A file of the chosen name from before, which a failed or refused export must leave alone.
bool writeEarlierFile(const QString &path)
{
    QFile old(path);
    // True only when the file opened and all 8 bytes were written; the QFile closes the file when
    // it goes out of scope.
    return old.open(QIODevice::WriteOnly) && old.write("anterior") == 8;
}

QByteArray blanks(int n)
{
    return QByteArray(n, ' ');
}

} // namespace

class TestLumidrax : public QObject
{
    Q_OBJECT

    DadosFixture m_fixture;

    Database &db() { return m_fixture.db(); }
    // Company 1 ("Loja Um") with a valid CNPJ and the person the movements name.
    void seed()
    {
        LedgerHistory(db()).seedParties();
        // There is no WHERE clause, so every Empresa row gets this CNPJ.
        db().exec(QStringLiteral("UPDATE Empresa SET CNPJ = :C"), {{"C", cnpj}});
    }
    int addProduto(const QString &ref, const QString &descricao, const QString &unidade)
    {
        // A null unit is stored as SQL NULL rather than an empty string; the row "empty unit is
        // five blanks" depends on this.
        db().exec(QStringLiteral("INSERT INTO Produtos (Referencia, Descricao, Unidade) VALUES (:R, :D, :U)"),
                  {{"R", ref}, {"D", descricao}, {"U", unidade.isNull() ? QVariant() : QVariant(unidade)}});
        // The new row is taken to be the one with the highest Produto_ID.
        return db().scalar(QStringLiteral("SELECT MAX(Produto_ID) FROM Produtos")).toInt();
    }

private slots:
    void init() { QVERIFY(m_fixture.start()); }
    void cleanup() { m_fixture.stop(); }

    void proposals_data();
    void proposals();
    void numericFields_data();
    void numericFields();
    void textFields_data();
    void textFields();
    void recordsAndLineEnds();
    void wholeFile();
    void headerCnpj_data();
    void headerCnpj();
    void refusals_data();
    void refusals();
    void countLimit();
    void otherCompanyLeftOut();
    void failedWriteKeepsTheOldFile();
};

void TestLumidrax::proposals_data()
{
    QTest::addColumn<QDate>("today");
    QTest::addColumn<QDate>("proposed");
    // The proposed date switches on 21 January: up to the 20th it is the end of the previous year,
    // from the 21st the end of the current year.
    QTest::newRow("20 January: end of last year") << QDate(2024, 1, 20) << QDate(2023, 12, 31);
    QTest::newRow("21 January: end of this year") << QDate(2024, 1, 21) << QDate(2024, 12, 31);
    QTest::newRow("1 January") << QDate(2024, 1, 1) << QDate(2023, 12, 31);
    QTest::newRow("June") << QDate(2024, 6, 15) << QDate(2024, 12, 31);
}

void TestLumidrax::proposals()
{
    QFETCH(QDate, today);
    QFETCH(QDate, proposed);
    QCOMPARE(LumidraxFile::dataProposta(today), proposed);
    // The slash in the name becomes a hyphen, and the date is written dd-MM-yyyy.
    QCOMPARE(LumidraxFile::nomeProposto(QStringLiteral("ACME/LTDA"), QDate(2019, 12, 31)),
             QStringLiteral("Lumidrax ACME-LTDA - Estoque em 31-12-2019"));
}

void TestLumidrax::numericFields_data()
{
    QTest::addColumn<QString>("history"); // from 30/12/2023, one day apart
    QTest::addColumn<QDate>("per");
    QTest::addColumn<QByteArray>("stock");
    QTest::addColumn<QByteArray>("value");
    // Each history entry is type, quantity and price, with entries joined by ";". Both fields hold
    // 12 digits with four implied decimals: 12.5 becomes 125000, padded to 000000125000.
    QTest::newRow("12.5 at 3.1416") << "E 12.5 3.1416" << QDate(2023, 12, 31) << QByteArray("000000125000")
                                    << QByteArray("000000031416");
    // 2 in and 5 out leave -3, which is written as 000000030000; the value 4 is the price of the
    // last movement counted.
    QTest::newRow("negative stock loses its sign")
        << "E 2 1; S 5 4" << QDate(2023, 12, 31) << QByteArray("000000030000") << QByteArray("000000040000");
    QTest::newRow("movement after the date ignored")
        << "E 10 2; E 5 7" << QDate(2023, 12, 30) << QByteArray("000000100000") << QByteArray("000000020000");
    QTest::newRow("movement on the date counted")
        << "E 10 2; S 4 3" << QDate(2023, 12, 31) << QByteArray("000000060000") << QByteArray("000000030000");
    // Stock stays at 10 because the D and O lines are not counted, yet the value is 9, the price
    // of the last line.
    QTest::newRow("returns and quotes not counted, their price is")
        << "E 10 2; D 3 1; O 50 9" << QDate(2024, 1, 1) << QByteArray("000000100000") << QByteArray("000000090000");
    QTest::newRow("zero stock written") << "E 4 2.5; S 4 2.5" << QDate(2024, 1, 1) << QByteArray("000000000000")
                                        << QByteArray("000000025000");
    // A "-" price leaves the value field all zeros.
    QTest::newRow("no price") << "E 7 -" << QDate(2024, 1, 1) << QByteArray("000000070000")
                              << QByteArray("000000000000");
    // 99999999.9999 fills all 12 digits; a stock of 100,000,000 is refused in refusals.
    QTest::newRow("largest that fits") << "E 99999999.9999 0.0001" << QDate(2024, 1, 1) << QByteArray("999999999999")
                                       << QByteArray("000000000001");
    // 1.23456 rounds to 1.2346 in the stock field, while 0.00005 gives a value field of zeros.
    QTest::newRow("four decimals rounded")
        << "E 1.23456 0.00005" << QDate(2024, 1, 1) << QByteArray("000000012346") << QByteArray("000000000000");
}

void TestLumidrax::numericFields()
{
    QFETCH(QString, history);
    QFETCH(QDate, per);
    QFETCH(QByteArray, stock);
    QFETCH(QByteArray, value);
    seed();
    LedgerHistory ledger(db());
    const int produto = ledger.addProduto(QStringLiteral("P1"));
    ledger.add(produto, history);
    const QList<InventoryRow> rows = LumidraxInventory::qrInventario(db(), 1, per);
    QCOMPARE(rows.size(), 1);
    const QByteArray file = LumidraxFile::conteudo(rows, per, generated);
    const QByteArray detail = file.split('\n').at(1);
    // A detail record starts with the type 60 and the stock date as ddMMyyyy, 10 characters in
    // all.
    QCOMPARE(detail.left(10), "60" + per.toString(QStringLiteral("ddMMyyyy")).toLatin1());
    // The stock sits at offsets 77 to 88 and the value at 89 to 100.
    QCOMPARE(detail.mid(77, 12), stock);
    QCOMPARE(detail.mid(89, 12), value);
}

void TestLumidrax::textFields_data()
{
    QTest::addColumn<QString>("referencia");
    QTest::addColumn<QString>("descricao");
    QTest::addColumn<QString>("unidade");
    // Offsets 10 to 76 hold the reference in 12, the description in 50 and the unit in 5, each
    // padded with blanks.
    QTest::addColumn<QByteArray>("fields"); // positions 11 to 77
    const QString longText = QStringLiteral("Parafuso sextavado de aço inox com porca e arruela 3/8");
    // The description keeps its first 50 characters, and ç is written as a single byte.
    QTest::newRow("description cut to 50")
        << "REF-1" << longText << "UN"
        << QByteArray("REF-1" + blanks(7) + QByteArray("Parafuso sextavado de a\xE7o inox com porca e arruela") + "UN" +
                      blanks(3));
    QTest::newRow("empty unit is five blanks")
        << "R"
        << "Cola" << QString() << QByteArray("R" + blanks(11) + "Cola" + blanks(46) + blanks(5));
    QTest::newRow("reference cut to 12") << "1234567890ABCDEF"
                                         << "X"
                                         << "CX"
                                         << QByteArray("1234567890AB" + QByteArray("X") + blanks(49) + "CX" +
                                                       blanks(3));
    // Characters the code page holds (á, €, ß) become single bytes, while the emoji and ≈ each
    // become ?.
    QTest::newRow("outside the code page becomes ?") << "R" << QStringLiteral("Chá 🍵 €5 ≈ ok") << "ß"
                                                     << QByteArray("R" + blanks(11) +
                                                                   QByteArray("Ch\xE1 ? \x80"
                                                                              "5 ? ok") +
                                                                   blanks(37) + "\xDF" + blanks(4));
    // The tab becomes one blank, and CR and LF become one blank each, so the CR LF pair leaves two
    // blanks between the words.
    QTest::newRow("line ends become blanks")
        << "A\tB" << QStringLiteral("linha\r\nnova") << "U"
        << QByteArray("A B" + blanks(9) + "linha  nova" + blanks(39) + "U" + blanks(4));
}

void TestLumidrax::textFields()
{
    QFETCH(QString, referencia);
    QFETCH(QString, descricao);
    QFETCH(QString, unidade);
    QFETCH(QByteArray, fields);
    seed();
    const int produto = addProduto(referencia, descricao, unidade);
    LedgerHistory(db()).add(produto, QStringLiteral("E 1 1"));
    const QList<InventoryRow> rows = LumidraxInventory::qrInventario(db(), 1, QDate(2023, 12, 31));
    QCOMPARE(rows.size(), 1);
    const QList<QByteArray> lines = LumidraxFile::conteudo(rows, QDate(2023, 12, 31), generated).split('\n');
    // Splitting at LF leaves each record's CR on its line, hence the + 1.
    QCOMPARE(lines.at(1).size(), LumidraxFile::recordLength + 1); // with its CR
    QCOMPARE(lines.at(1).mid(10, 67), fields);
}

// Every record holds 276 characters, the last "*", and ends in CR LF; three products are counted.
void TestLumidrax::recordsAndLineEnds()
{
    seed();
    LedgerHistory ledger(db());
    for (const char *ref : {"A", "B", "C"})
        ledger.add(ledger.addProduto(QString::fromLatin1(ref)), QStringLiteral("E 3 1.5; S 1"));
    const QList<InventoryRow> rows = LumidraxInventory::qrInventario(db(), 1, QDate(2024, 12, 31));
    QCOMPARE(rows.size(), 3);
    const QByteArray file = LumidraxFile::conteudo(rows, QDate(2024, 12, 31), generated);
    QVERIFY(file.endsWith("*\r\n"));
    QList<QByteArray> lines = file.split('\n');
    // The file ends in LF, so the split leaves an empty last piece.
    QCOMPARE(lines.takeLast(), QByteArray());
    // The header, three detail records and the trailer.
    QCOMPARE(lines.size(), 5);
    for (const QByteArray &line : std::as_const(lines)) {
        QCOMPARE(line.size(), LumidraxFile::recordLength + 1);
        QVERIFY(line.endsWith("*\r"));
        // Each record has its CR only at the end and never inside.
        QVERIFY(!line.chopped(1).contains('\r'));
    }
    QCOMPARE(lines.first().left(2), QByteArray("00"));
    // The trailer carries the count of detail records at offsets 32 to 37: 000003.
    QCOMPARE(lines.last().mid(32, 6), QByteArray("000003"));
    QCOMPARE(file.count("\r\n"), 5);
}

void TestLumidrax::wholeFile()
{
    seed();
    db().exec(QStringLiteral("UPDATE Empresa SET RazaoSocial = 'Comércio Ávila & Cia/ME'"));
    const int a = addProduto(QStringLiteral("001"), QStringLiteral("Prego 17x21"), QStringLiteral("KG"));
    const int b = addProduto(QStringLiteral("002"), QStringLiteral("Martelo"), QStringLiteral("UN"));
    LedgerHistory ledger(db());
    ledger.add(a, QStringLiteral("E 12.5 3.1416"));
    ledger.add(b, QStringLiteral("E 1 20; S 4 25"));
    const QDate per(2023, 12, 31);
    const QList<InventoryRow> rows = LumidraxInventory::qrInventario(db(), 1, per);
    QCOMPARE(rows.size(), 2);

    // The header is 001, the CNPJ, the company name in single bytes padded to 40, the month and
    // year of the stock date, the generation date and time, 0160, and blanks up to the final *.
    // Martelo's E 1 20; S 4 25 gives a stock of -3, written 000000030000, and a value of 25.00.
    // The trailer holds 30 zeros and the count 2.
    const QByteArray expected = "001" + cnpj.toLatin1() + QByteArray("Com\xE9rcio \xC1vila & Cia/ME") + blanks(17) +
                                "122023" + "05022024" + "140709" + "0160" + blanks(194) + "*\r\n" +
                                // products in the query's order: by product here
                                "6031122023" + "001" + blanks(9) + "Prego 17x21" + blanks(39) + "KG" + blanks(3) +
                                "000000125000" + "000000031416" + blanks(174) + "*\r\n" + "6031122023" + "002" +
                                blanks(9) + "Martelo" + blanks(43) + "UN" + blanks(3) + "000000030000" +
                                "000000250000" + blanks(174) + "*\r\n" + "90" + "000000000000000000000000000000" +
                                "000002" + blanks(237) + "*\r\n";
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Lumidrax.txt"));
    LumidraxFile file;
    QVERIFY2(file.grava(rows, per, path, generated), qPrintable(file.errorString()));
    QByteArray written = readAll(path);
    // The detail order is the engine's; compare with the rows in product order.
    if (rows.first().referencia != QLatin1String("001")) {
        QList<QByteArray> lines = written.split('\n');
        lines.swapItemsAt(1, 2);
        written = lines.join('\n');
    }
    QCOMPARE(written, expected);
    // Only the chosen file is left in the folder, with no temporary file beside it.
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{QStringLiteral("Lumidrax.txt")});
}

void TestLumidrax::headerCnpj_data()
{
    QTest::addColumn<QString>("cnpjStored");
    QTest::addColumn<QString>("inHeader");
    QTest::newRow("digits") << cnpj << cnpj;
    QTest::newRow("alphanumeric, whole") << "12ABC34501DE35"
                                         << "12ABC34501DE35";
    // Letters are raised to upper case and the punctuation is dropped: 12.abc.345/01de-35 gives
    // 12ABC34501DE35.
    QTest::newRow("lower case and punctuation of an older file") << "12.abc.345/01de-35"
                                                                 << "12ABC34501DE35";
}

// The header carries the CNPJ whole, letters included, and every later field keeps its place.
void TestLumidrax::headerCnpj()
{
    QFETCH(QString, cnpjStored);
    QFETCH(QString, inHeader);
    InventoryRow company;
    company.cnpj = cnpjStored;
    company.razaoSocial = QStringLiteral("Loja Um");
    // An empty refusal means this company row is accepted.
    QCOMPARE(LumidraxFile::recusa({company}), QString());
    const QString header = LumidraxFile::header(company, QDate(2026, 11, 30), generated);
    QCOMPARE(header.size(), LumidraxFile::recordLength);
    // Offsets: the CNPJ at 3 to 16, the name at 17 to 56, the MMyyyy of the stock date at 57 to
    // 62, and 0160 from 77.
    QCOMPARE(header.mid(3, 14), inHeader);
    QCOMPARE(header.mid(17, 40), QStringLiteral("Loja Um").leftJustified(40));
    QCOMPARE(header.mid(57, 6), QStringLiteral("112026"));
    QCOMPARE(header.mid(77, 4), QStringLiteral("0160"));
}

void TestLumidrax::refusals_data()
{
    QTest::addColumn<QString>("cnpjStored");
    QTest::addColumn<QString>("history");
    QTest::addColumn<QString>("message");
    // Thirteen digits; the message names the company.
    QTest::newRow("CNPJ too short") << "1234567800019"
                                    << "E 1 1"
                                    << "CNPJ da empresa Loja Um não tem 14 dígitos";
    QTest::newRow("no CNPJ") << QString() << "E 1 1"
                             << "não tem 14 dígitos";
    QTest::newRow("13 characters with a letter") << "12ABC34501DE3"
                                                 << "E 1 1"
                                                 << "não tem 14 dígitos ou letras";
    // 100,000,000 needs a 13th digit in the stock or value field. The stock's sign is dropped, so
    // -100,000,000 is refused as well.
    QTest::newRow("stock of 100,000,000") << cnpj << "E 100000000 1"
                                          << "O estoque do produto P1 - Produto P1";
    QTest::newRow("negative stock of 100,000,000") << cnpj << "S 100000000 1"
                                                   << "O estoque do produto P1";
    QTest::newRow("value of 100,000,000") << cnpj << "E 1 100000000"
                                          << "O valor unitário do produto P1 - Produto P1";
}

// What the format cannot hold is refused with a message, and no file is written (an earlier file
// of that name stays).
void TestLumidrax::refusals()
{
    QFETCH(QString, cnpjStored);
    QFETCH(QString, history);
    QFETCH(QString, message);
    seed();
    db().exec(QStringLiteral("UPDATE Empresa SET CNPJ = :C"),
              {{"C", cnpjStored.isNull() ? QVariant() : QVariant(cnpjStored)}});
    LedgerHistory ledger(db());
    ledger.add(ledger.addProduto(QStringLiteral("P1")), history);
    const QList<InventoryRow> rows = LumidraxInventory::qrInventario(db(), 1, QDate(2024, 12, 31));
    QCOMPARE(rows.size(), 1);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("saida.txt"));
    QVERIFY(writeEarlierFile(path));
    LumidraxFile file;
    QVERIFY(!file.grava(rows, QDate(2024, 12, 31), path, generated));
    QVERIFY2(file.errorString().contains(message), qPrintable(file.errorString()));
    // grava reports exactly what recusa finds for the same rows and writes nothing in that case.
    QCOMPARE(LumidraxFile::recusa(rows), file.errorString());
    QCOMPARE(readAll(path), QByteArray("anterior"));
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{QStringLiteral("saida.txt")});
}

void TestLumidrax::countLimit()
{
    // 999999 is the most a six-digit trailer count holds; one more is refused.
    QCOMPARE(LumidraxFile::recusaQuantidade(999999), QString());
    QVERIFY(LumidraxFile::recusaQuantidade(1000000).contains(QStringLiteral("no máximo 999999")));
    QCOMPARE(LumidraxFile::trailer(999999).mid(32, 6), QStringLiteral("999999"));
}

void TestLumidrax::otherCompanyLeftOut()
{
    seed();
    db().exec(QStringLiteral("INSERT INTO Empresa (Empresa_ID, RazaoSocial, CNPJ) VALUES (2, 'Filial', :C)"),
              {{"C", cnpj}});
    LedgerHistory ledger(db());
    const int produto = ledger.addProduto(QStringLiteral("P1"));
    ledger.add(produto, QStringLiteral("E 10 2"));
    ledger.addLine(produto, QStringLiteral("S"), 3, 2.0, QDate(2023, 12, 31));
    // The second movement, the S of 3 dated 31/12/2023, now belongs to company 2.
    db().exec(QStringLiteral("UPDATE Movimentacoes SET Empresa_ID = 2 WHERE Tipo = 'S'"));
    const QList<InventoryRow> one = LumidraxInventory::qrInventario(db(), 1, QDate(2024, 1, 1));
    QCOMPARE(one.size(), 1);
    // Money holds four decimals, so 100000 is 10 units, which is company 1's entry alone. Company
    // 2 sees only its S line, -3.
    QCOMPARE(one.first().estoque, Money::fromUnits(100000));
    const QList<InventoryRow> two = LumidraxInventory::qrInventario(db(), 2, QDate(2024, 1, 1));
    QCOMPARE(two.size(), 1);
    QCOMPARE(two.first().estoque, Money::fromUnits(-30000));
    QCOMPARE(two.first().razaoSocial, QStringLiteral("Filial"));
    // negativos returns only the rows whose stock is below zero.
    QCOMPARE(LumidraxFile::negativos(two).size(), 1);
    QCOMPARE(LumidraxFile::negativos(one).size(), 0);
    // The history starts on 30/12/2023, so by 29/12 the product has no movement and gets no row.
    QVERIFY(LumidraxInventory::qrInventario(db(), 1, QDate(2023, 12, 29)).isEmpty());
}

// A file that cannot be written (a full disk) leaves no half file under the chosen name.
void TestLumidrax::failedWriteKeepsTheOldFile()
{
    seed();
    LedgerHistory ledger(db());
    for (int i = 0; i < 5; ++i)
        ledger.add(ledger.addProduto(QStringLiteral("P%1").arg(i)), QStringLiteral("E 1 1"));
    const QList<InventoryRow> rows = LumidraxInventory::qrInventario(db(), 1, QDate(2024, 1, 1));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("saida.txt"));
    QVERIFY(writeEarlierFile(path));
    LumidraxFile file;
    bool written = true;
    {
        // Five products give a header, five details and a trailer: 7 × 278 = 1946 bytes, past the
        // 1000 allowed. The limit lasts only for this block, so the readAll below reads normally.
        FileSizeLimit limit(1000); // the file needs 7 records of 278 bytes
        QVERIFY(limit.isActive());
        written = file.grava(rows, QDate(2024, 1, 1), path, generated);
    }
    QVERIFY(!written);
    QVERIFY(!file.errorString().isEmpty());
    QCOMPARE(readAll(path), QByteArray("anterior"));
    // Neither a partial file nor a temporary one is left in the folder.
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{QStringLiteral("saida.txt")});
}

QTEST_GUILESS_MAIN(TestLumidrax)
#include "tst_lumidrax.moc"
