// Reading a supplier's electronic invoice (NF-e layout 4.00): what it gives, and every file it
// refuses, with the message naming the file and the fault.

#include "exchange/NfeReader.h"

#include <QFile>
#include <QTest>

using namespace armavelo;

namespace {

const QString samples = QStringLiteral(ARMAVELO_NFE_SAMPLES);

QString sample(const QString &name)
{
    return samples + QLatin1Char('/') + name;
}

QByteArray sampleBytes(const QString &name)
{
    QFile file(sample(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QString money(Money m)
{
    return m.toString(2);
}

// Trailing zeros of the decimals are dropped: 10.0000 is 10e-0.
QString decimal(DecimalText d)
{
    return QStringLiteral("%1e-%2").arg(d.mantissa).arg(d.scale);
}

// One line as text: code, GTIN, unit, quantity, price, product value, freight, insurance, discount,
// other, IPI, ICMS-ST, cost.
QString line(const NfeItem &it)
{
    return QStringList{QString::number(it.number),
                       it.code,
                       it.gtin,
                       it.unit,
                       decimal(it.quantity),
                       decimal(it.unitPrice),
                       money(it.total),
                       money(it.freight),
                       money(it.insurance),
                       money(it.discount),
                       money(it.other),
                       money(it.ipi),
                       money(it.icmsSt),
                       money(it.cost())}
        .join(QLatin1Char('|'));
}

} // namespace

class TestNfeReader : public QObject
{
    Q_OBJECT

private slots:
    void readsNotes_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("number");
        QTest::addColumn<bool>("authorised");
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QString>("total");
        QTest::addColumn<QStringList>("lines");

        QTest::newRow("small") << "pequena.xml"
                               << "35260312345678000195550010000010011102030400"
                               << "1001" << true << QDate(2026, 3, 10) << "37.30"
                               << QStringList{
                                      "1|A-10|7891000000014|UN|10e-0|25e-1|25.00|0.00|0.00|0.00|0.00|0.00|0.00|25.00",
                                      "2|B-20|SEM GTIN|UN|3e-0|41e-1|12.30|0.00|0.00|0.00|0.00|0.00|0.00|12.30"};
        QTest::newRow("box, entry date")
            << "caixa.xml"
            << "35260312345678000195550010000010021102030408"
            << "1002" << true << QDate(2026, 3, 12) << "60.00"
            << QStringList{"1|CX-12|17891000000028|CX|2e-0|30e-0|60.00|0.00|0.00|0.00|0.00|0.00|0.00|60.00"};
        // 100 + 10 + 2 + 1 - 5 + 5 + 3.37 = 116.37; 9.99 - 0.99 + 1.00 (ST of a Simples group) = 10.00.
        QTest::newRow("additions")
            << "acrescimos.xml"
            << "35260312345678000195550010000010031102030405"
            << "1003" << true << QDate(2026, 3, 10) << "126.37"
            << QStringList{"1|A-10|7891000000014|UN|4e-0|25e-0|100.00|10.00|2.00|5.00|1.00|5.00|3.37|116.37",
                           "2|C-30||UN|3e-0|333e-2|9.99|0.00|0.00|0.99|0.00|0.00|1.00|10.00"};
        QTest::newRow("repeated product")
            << "repetido.xml"
            << "35260312345678000195550010000010041102030402"
            << "1004" << true << QDate(2026, 3, 10) << "28.00"
            << QStringList{"1|B-20|SEM GTIN|UN|2e-0|5e-0|10.00|0.00|0.00|0.00|0.00|0.00|0.00|10.00",
                           "2|B-20|SEM GTIN|UN|3e-0|6e-0|18.00|0.00|0.00|0.00|0.00|0.00|0.00|18.00"};
        QTest::newRow("bare NFe, no protocol")
            << "sem-autorizacao.xml"
            << "35260312345678000195550010000010051102030400"
            << "1005" << false << QDate(2026, 3, 10) << "2.50"
            << QStringList{"1|A-10|7891000000014|UN|1e-0|25e-1|2.50|0.00|0.00|0.00|0.00|0.00|0.00|2.50"};
        QTest::newRow("denied") << "denegada.xml"
                                << "35260312345678000195550010000010061102030407"
                                << "1006" << false << QDate(2026, 3, 10) << "2.50"
                                << QStringList{
                                       "1|A-10|7891000000014|UN|1e-0|25e-1|2.50|0.00|0.00|0.00|0.00|0.00|0.00|2.50"};
    }

    void readsNotes()
    {
        QFETCH(QString, file);
        const NfeReader::Result result = NfeReader::readFile(sample(file));
        QVERIFY2(result.note, qPrintable(result.error));
        const NfeNote &note = *result.note;
        QTEST(note.key, "key");
        QTEST(note.number, "number");
        QCOMPARE(note.series, QStringLiteral("1"));
        QTEST(note.authorised(), "authorised");
        QTEST(note.movementDate(), "date");
        QTEST(money(note.total), "total");
        QCOMPARE(note.addresseeNumber, QStringLiteral("11222333000181"));
        QCOMPARE(note.issuer.cnpj, QStringLiteral("12345678000195"));
        QCOMPARE(note.issuer.name, QStringLiteral("Distribuidora Ficticia de Ferragens Ltda"));
        QCOMPARE(note.issuer.tradeName, QStringLiteral("Ferragens Ficticia"));
        QCOMPARE(note.issuer.stateRegistration, QStringLiteral("111222333444"));
        QCOMPARE(
            (QStringList{note.issuer.street, note.issuer.number, note.issuer.district, note.issuer.cityCode,
                         note.issuer.city, note.issuer.state, note.issuer.postalCode, note.issuer.phone}),
            (QStringList{"Rua das Amostras", "100", "Centro", "3550308", "Sao Paulo", "SP", "01001000", "1133334444"}));
        QCOMPARE(note.operation, 1);
        QCOMPARE(note.purpose, 1);
        QStringList lines;
        for (const NfeItem &it : note.items)
            lines.append(line(it));
        QTEST(lines, "lines");
    }

    void refuses_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("message");

        const QByteArray small = sampleBytes(QStringLiteral("pequena.xml"));
        QVERIFY(!small.isEmpty());
        const auto changed = [&](const char *from, const char *to) {
            QByteArray b = small;
            return b.replace(from, to);
        };
        QTest::newRow("not XML") << QByteArray("NF 1001 de 10/03/2026\n")
                                 << "nota.xml: não é um XML válido (linha 1, coluna 1).";
        QTest::newRow("empty") << QByteArray() << "nota.xml: está vazio ou não é um arquivo XML.";
        QTest::newRow("broken XML") << changed("</nNF>", "</nnf>") << "nota.xml: não é um XML válido (linha 11, coluna";
        QTest::newRow("another document")
            << QByteArray("<?xml version=\"1.0\"?><pedido><item/></pedido>")
            << "nota.xml: não é uma NF-e (o elemento principal é pedido, não nfeProc nem NFe do portal fiscal).";
        QTest::newRow("another namespace") << changed("http://www.portalfiscal.inf.br/nfe", "http://example.com/nfe")
                                           << "nota.xml: não é uma NF-e (o elemento principal é nfeProc";
        QTest::newRow("older layout") << changed("infNFe versao=\"4.00\"", "infNFe versao=\"3.10\"")
                                      << "nota.xml: é do leiaute versão 3.10; só a versão 4.00 da NF-e é lida.";
        QTest::newRow("truncated") << sampleBytes(QStringLiteral("truncada.xml"))
                                   << "nota.xml: está truncado (o XML termina antes do fim da nota).";
        QTest::newRow("no number") << changed("<nNF>1001</nNF>", "")
                                   << "nota.xml: falta o elemento obrigatório ide/nNF.";
        QTest::newRow("no issuer name") << changed("<xNome>Distribuidora Ficticia de Ferragens Ltda</xNome>", "")
                                        << "nota.xml: falta o elemento obrigatório emit/xNome.";
        QTest::newRow("no addressee") << changed("<CNPJ>11222333000181</CNPJ>", "")
                                      << "nota.xml: falta o elemento obrigatório dest/CNPJ.";
        QTest::newRow("no product value") << changed("<vProd>25.00</vProd>", "")
                                          << "nota.xml: falta o elemento obrigatório det/prod/vProd do item 1.";
        QTest::newRow("quantity not a number") << changed("<qCom>10.0000</qCom>", "<qCom>dez</qCom>")
                                               << "nota.xml: a quantidade do item 1 (\"dez\") não é um número maior "
                                                  "que zero com até 4 casas decimais.";
        QTest::newRow("quantity with comma")
            << changed("<qCom>10.0000</qCom>", "<qCom>10,5</qCom>") << "nota.xml: a quantidade do item 1 (\"10,5\")";
        QTest::newRow("quantity zero") << changed("<qCom>10.0000</qCom>", "<qCom>0.0000</qCom>")
                                       << "nota.xml: a quantidade do item 1 (\"0.0000\")";
        QTest::newRow("quantity negative") << changed("<qCom>3.0000</qCom>", "<qCom>-3.0000</qCom>")
                                           << "nota.xml: a quantidade do item 2 (\"-3.0000\")";
        QTest::newRow("five decimals") << changed("<qCom>10.0000</qCom>", "<qCom>10.00001</qCom>")
                                       << "nota.xml: a quantidade do item 1 (\"10.00001\")";
        QTest::newRow("value too large for money")
            << changed("<vProd>25.00</vProd>", "<vProd>9999999999999999.00</vProd>")
            << "nota.xml: o valor vProd do item 1 (9999999999999999.00) é grande demais para o programa.";
        QTest::newRow("value not a number") << changed("<vNF>37.30</vNF>", "<vNF>37,30</vNF>")
                                            << "nota.xml: o total da nota (vNF) (\"37,30\") não é um valor";
        QTest::newRow("wrong check digit")
            << changed("NFe35260312345678000195550010000010011102030400",
                       "NFe35260312345678000195550010000010011102030401")
            << "nota.xml: a chave de acesso 35260312345678000195550010000010011102030401 tem o dígito verificador "
               "errado.";
        QTest::newRow("short key") << changed("Id=\"NFe3526031", "Id=\"NFe526031")
                                   << "nota.xml: a chave de acesso \"NFe526031";
        QTest::newRow("protocol of another note")
            << changed("<chNFe>35260312345678000195550010000010011102030400</chNFe>",
                       "<chNFe>35260312345678000195550010000010021102030408</chNFe>")
            << "nota.xml: a chave do protocolo de autorização (35260312345678000195550010000010021102030408) não é a "
               "da nota (35260312345678000195550010000010011102030400).";
        QTest::newRow("bad date") << changed("<dhEmi>2026-03-10T09:15:00-03:00</dhEmi>", "<dhEmi>10/03/2026</dhEmi>")
                                  << "nota.xml: a data dhEmi (\"10/03/2026\") não é uma data válida.";
        QTest::newRow("billion laughs") << sampleBytes(QStringLiteral("bilhao-de-risos.xml"))
                                        << "nota.xml: declara um tipo de documento ou entidades (DOCTYPE)";
        QTest::newRow("external entity") << sampleBytes(QStringLiteral("entidade-externa.xml"))
                                         << "nota.xml: declara um tipo de documento ou entidades (DOCTYPE)";
        QTest::newRow("undeclared entity")
            << changed("<xNome>Distribuidora", "<xNome>&segredo; Distribuidora") << "nota.xml: não é um XML válido";

        // 991 lines: one more than the layout admits.
        const qsizetype start = small.indexOf("    <det nItem=\"1\">");
        const qsizetype end = small.indexOf("    <det nItem=\"2\">");
        QByteArray many = small.left(start);
        for (int i = 1; i <= 991; ++i)
            many += small.mid(start, end - start).replace("nItem=\"1\"", "nItem=\"" + QByteArray::number(i) + "\"");
        many += small.mid(end);
        QTest::newRow("991 items") << many << "nota.xml: tem ";
        QTest::newRow("too many elements")
            << changed("<xMotivo>", QByteArray("<xMotivo>") + QByteArray("<x/>").repeated(NfeReader::maxElements))
            << "nota.xml: tem mais de 200000 elementos XML";
        QTest::newRow("larger than 5 MB")
            << (small + QByteArray(NfeReader::maxFileSize, ' ')) << "nota.xml: o arquivo tem mais de 5 MB";
    }

    void refuses()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, message);
        const NfeReader::Result result = NfeReader::read(bytes, QStringLiteral("/pasta/nota.xml"));
        QVERIFY(!result.note);
        QVERIFY2(result.error.startsWith(message), qPrintable(result.error));
    }

    void oversizedFileIsNotRead()
    {
        QTemporaryDir dir;
        QFile file(dir.filePath(QStringLiteral("grande.xml")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        QVERIFY(file.resize(NfeReader::maxFileSize + 1));
        file.close();
        QCOMPARE(NfeReader::readFile(file.fileName()).error,
                 QStringLiteral("grande.xml: o arquivo tem mais de 5 MB, grande demais para uma NF-e."));
        QVERIFY(NfeReader::readFile(dir.filePath(QStringLiteral("falta.xml")))
                    .error.startsWith(QStringLiteral("falta.xml: não foi possível abrir o arquivo")));
    }

    void gtin_data()
    {
        QTest::addColumn<QString>("gtin");
        QTest::addColumn<bool>("valid");
        QTest::newRow("GTIN-13") << "7891000000014" << true;
        QTest::newRow("GTIN-13 wrong digit") << "7891000000015" << false;
        QTest::newRow("GTIN-14") << "17891000000028" << true;
        QTest::newRow("GTIN-14 wrong digit") << "17891000000020" << false;
        QTest::newRow("GTIN-8") << "78910003" << true;
        QTest::newRow("GTIN-8 wrong digit") << "78910004" << false;
        QTest::newRow("GTIN-12") << "036000291452" << true;
        QTest::newRow("GTIN-12 wrong digit") << "036000291453" << false;
        QTest::newRow("11 digits") << "78910000000" << false;
        QTest::newRow("SEM GTIN") << "SEM GTIN" << false;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("letters") << "789100000001A" << false;
    }

    void gtin()
    {
        QFETCH(QString, gtin);
        QTEST(NfeReader::isValidGtin(gtin), "valid");
    }

    void key_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("valid");
        QTest::newRow("right") << "35260312345678000195550010000010031102030405" << true;
        // Remainder 0 or 1 gives the digit 0.
        QTest::newRow("remainder below 2") << "35260312345678000195550010000010011102030400" << true;
        QTest::newRow("wrong digit") << "35260312345678000195550010000010011102030409" << false;
        QTest::newRow("43 digits") << "3526031234567800019555001000001001110203040" << false;
        QTest::newRow("letters") << "3526031234567800019555001000001001110203040X" << false;
    }

    void key()
    {
        QFETCH(QString, key);
        QTEST(NfeReader::isValidKey(key), "valid");
    }
};

QTEST_GUILESS_MAIN(TestNfeReader)
#include "tst_nfe_reader.moc"
