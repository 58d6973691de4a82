/*
 * Tests the AccessFile reader against sample Jet 3 and Jet 4 files in the folder named by
 * ARMAVELO_TEST_DATA, and against damaged copies written by DamagedAccess. Data-driven cases cover
 * table lookup and row counts, column types, widths and keys, and decoded values such as text,
 * money, dates and memos. Other cases check that damaged, non-Access and missing files are refused
 * with a message, and that AccessFileCheck finds nothing wrong with the sound samples.
 */
#include "DamagedAccess.h"

#include "exchange/AccessFile.h"
#include "exchange/AccessFileCheck.h"

#include <QDateTime>
#include <QTemporaryDir>
#include <QTest>

using namespace armavelo;

namespace {

QString sample(const QString &name)
{
    return qEnvironmentVariable("ARMAVELO_TEST_DATA") + QStringLiteral("/access/") + name;
}

// The first row of `table` whose column `keyColumn` holds `key`.
QVariantList findRow(const AccessFile &file, const QString &table, const QString &keyColumn, const QVariant &key)
{
    // The key column's position is looked up once and used for every row.
    const int position = file.table(table)->columnIndex(keyColumn);
    QVariantList found;
    file.readRows(table, [&](const QVariantList &values) {
        // Returning true makes readRows go on to the next row; returning false after the match
        // stops it, so only the first match is kept and an empty list means no row matched.
        if (values.at(position) != key)
            return true;
        found = values;
        return false;
    });
    return found;
}

} // namespace

class TstAccessReader : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void tablesAndCounts_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("table");
        QTest::addColumn<qint64>("rows");
        QTest::addColumn<int>("columns");
        QTest::newRow("Jet 3 orders") << "nwind.mdb"
                                      << "Orders" << qint64(830) << 14;
        QTest::newRow("Jet 3 order lines") << "nwind.mdb"
                                           << "Order Details" << qint64(2155) << 5;
        QTest::newRow("Jet 3 accented table name") << "nwind.mdb"
                                                   << "Umsätze" << qint64(830) << 14;
        // Looking up "products" must find the Products table whatever the case.
        QTest::newRow("Jet 3 name in another case") << "nwind.mdb"
                                                    << "products" << qint64(77) << 10;
        QTest::newRow("Jet 4 dates") << "DateTestDatabase.mdb"
                                     << "DateTest" << qint64(6) << 6;
    }
    void tablesAndCounts()
    {
        QFETCH(QString, file);
        QFETCH(QString, table);
        QFETCH(qint64, rows);
        QFETCH(int, columns);
        AccessFile access;
        QString error;
        QVERIFY2(access.open(sample(file), &error), qPrintable(error));
        const auto def = access.table(table);
        QVERIFY(def);
        QCOMPARE(def->rowCount, rows);
        QCOMPARE(def->columns.size(), columns);
        qint64 read = 0;
        access.readRows(table, [&](const QVariantList &values) {
            ++read;
            // A row of the wrong width returns false and stops the read, so read falls short of
            // rows and the count comparison fails.
            return values.size() == columns;
        });
        QCOMPARE(read, rows);
    }

    // A damaged file is refused before anything is read from it, the table named where one is to
    // blame; a lost page never passes for the end of a table.
    void damagedFileRefused_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("message");
        QTest::newRow("cut inside a page") << "cut"
                                           << "não é um múltiplo do tamanho da página";
        QTest::newRow("cut at a page boundary") << "cutAtPage"
                                                << "aponta para uma página fora do arquivo";
        QTest::newRow("catalog page wiped") << "catalog"
                                            << "a página da lista de tabelas não é válida";
        // A wiped data page must show up as fewer rows than the table announces, not as a table
        // that ends early.
        QTest::newRow("data page wiped") << "dataPage"
                                         << "a tabela Order Details anuncia 2155 registros, mas 2077 puderam";
    }
    void damagedFileRefused()
    {
        QFETCH(QString, kind);
        QFETCH(QString, message);
        QTemporaryDir dir;
        const QString file = dir.filePath("dados.mdb");
        QVERIFY(test::DamagedAccess::write(kind, file));
        AccessFile access;
        QString error;
        QVERIFY(!access.open(file, &error));
        QVERIFY2(error.contains(message), qPrintable(error));
        // Every refusal must name the file as well as the reason.
        QVERIFY2(error.contains("dados.mdb"), qPrintable(error));
        // A failed open leaves the reader closed rather than half open.
        QVERIFY(!access.isOpen());
    }

    void layoutOfSoundFiles()
    {
        QVERIFY(AccessFileCheck::checkLayout(sample("nwind.mdb")).isEmpty());
        QVERIFY(AccessFileCheck::checkLayout(sample("DateTestDatabase.mdb")).isEmpty());
        // A text file must be refused as not an Access database, and a folder with a message that
        // mentions a folder.
        QVERIFY(AccessFileCheck::checkLayout(sample("README.md")).contains("não é um banco de dados do Access"));
        QVERIFY(AccessFileCheck::checkLayout(qEnvironmentVariable("ARMAVELO_TEST_DATA")).contains("pasta"));
    }

    void tableList()
    {
        AccessFile access;
        QVERIFY(access.open(sample("nwind.mdb")));
        const QStringList tables = access.tableNames();
        for (const char *name : {"Orders", "Order Details", "Products", "Customers", "Employees", "Suppliers",
                                 "Categories", "Shippers", "Umsätze"})
            QVERIFY2(tables.contains(QString::fromUtf8(name)), name);
        // System tables such as MSysObjects stay out of the table list.
        QVERIFY(!tables.contains("MSysObjects"));
        // An unknown table name gives an empty result, which the test treats as false.
        QVERIFY(!access.table("NoSuchTable"));
    }

    void columnsAndKeys()
    {
        AccessFile access;
        QVERIFY(access.open(sample("nwind.mdb")));
        const auto orders = access.table("Orders");
        QVERIFY(orders);
        QCOMPARE(orders->primaryKey, QStringList{"OrderID"});
        const SourceColumn id = orders->columns.at(orders->columnIndex("OrderID"));
        QCOMPARE(id.type, SourceType::Long);
        QVERIFY(id.autoNumber);
        const SourceColumn ship = orders->columns.at(orders->columnIndex("ShipName"));
        QCOMPARE(ship.type, SourceType::Text);
        QCOMPARE(ship.width, 40);
        QCOMPARE(orders->columns.at(orders->columnIndex("Freight")).type, SourceType::Currency);
        QCOMPARE(orders->columns.at(orders->columnIndex("OrderDate")).type, SourceType::DateTime);
        const auto lines = access.table("Order Details");
        // A key over two columns comes back with its columns in key order.
        QCOMPARE(lines->primaryKey, (QStringList{"OrderID", "ProductID"}));
        AccessFile jet4;
        QVERIFY(jet4.open(sample("DateTestDatabase.mdb")));
        const auto dates = jet4.table("DateTest");
        // In the Jet 4 file a short text column is 255 wide and a long text column is read as a
        // memo.
        QCOMPARE(dates->columns.at(dates->columnIndex("ShortTextCol")).width, 255);
        QCOMPARE(dates->columns.at(dates->columnIndex("LongTextCol")).type, SourceType::Memo);
    }

    void values_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("keyColumn");
        QTest::addColumn<QVariant>("key");
        QTest::addColumn<QString>("column");
        QTest::addColumn<QVariant>("expected");
        QTest::newRow("text with accents")
            << "nwind.mdb"
            << "Customers"
            << "CustomerID" << QVariant("ANATR") << "Address" << QVariant("Avda. de la Constitución 2222");
        QTest::newRow("null text") << "nwind.mdb"
                                   << "Customers"
                                   << "CustomerID" << QVariant("ALFKI") << "Region" << QVariant();
        QTest::newRow("money") << "nwind.mdb"
                               << "Orders"
                               << "OrderID" << QVariant(10330) << "Freight" << QVariant(12.75);
        // Dates are compared as UTC date-times at midnight.
        QTest::newRow("date") << "nwind.mdb"
                              << "Orders"
                              << "OrderID" << QVariant(10330) << "OrderDate"
                              << QVariant(QDateTime(QDate(1994, 11, 16), QTime(0, 0), Qt::UTC));
        QTest::newRow("integer") << "nwind.mdb"
                                 << "Products"
                                 << "ProductID" << QVariant(1) << "UnitsInStock" << QVariant(39);
        QTest::newRow("boolean") << "nwind.mdb"
                                 << "Products"
                                 << "ProductID" << QVariant(5) << "Discontinued" << QVariant(true);
        // The two DateTest rows check the ends of the date range: 9999 and a year before 1900.
        QTest::newRow("year 9999") << "DateTestDatabase.mdb"
                                   << "DateTest"
                                   << "IDCol" << QVariant(2) << "DateCol"
                                   << QVariant(QDateTime(QDate(9999, 1, 1), QTime(0, 0), Qt::UTC));
        QTest::newRow("before 1900") << "DateTestDatabase.mdb"
                                     << "DateTest"
                                     << "IDCol" << QVariant(3) << "DateCol"
                                     << QVariant(QDateTime(QDate(1899, 1, 1), QTime(0, 0), Qt::UTC));
        QTest::newRow("memo with a line break")
            << "DateTestDatabase.mdb"
            << "DateTest"
            << "IDCol" << QVariant(6) << "LongTextCol" << QVariant("New line\r\nin field");
    }
    void values()
    {
        QFETCH(QString, file);
        QFETCH(QString, table);
        QFETCH(QString, keyColumn);
        QFETCH(QVariant, key);
        QFETCH(QString, column);
        QFETCH(QVariant, expected);
        AccessFile access;
        QVERIFY(access.open(sample(file)));
        const QVariantList row = findRow(access, table, keyColumn, key);
        QVERIFY(!row.isEmpty());
        const QVariant value = row.at(access.table(table)->columnIndex(column));
        // A null expectation is checked with isNull alone, so a null of any type passes.
        if (expected.isNull()) {
            QVERIFY(value.isNull());
            return;
        }
        QCOMPARE(value, expected);
    }

    void refusesOtherFiles()
    {
        AccessFile access;
        QString error;
        QVERIFY(!access.open(sample("README.md"), &error));
        QVERIFY(!error.isEmpty());
        // A missing file is refused with its own message, unlike a file that exists but is not a
        // database.
        QVERIFY(!access.open(sample("missing.mdb"), &error));
        QVERIFY(error.contains("não existe"));
        // After the failed opens no table names are left from any earlier attempt.
        QVERIFY(access.tableNames().isEmpty());
    }
};

QTEST_GUILESS_MAIN(TstAccessReader)
#include "tst_access_reader.moc"
