/*
 * Tests the printed reports for products, people and name lists: ordering, selection, company
 * header, printing errors and the last-printout marks. Each test slot gets a fresh database from
 * the fixture in init() and drops it in cleanup(), so rows inserted by one test never reach
 * another. The helpers insert rows by SQL with named parameters and build small logo images. The
 * report classes are run straight against the database, and their ReportDocument is read back by
 * field name. The RegisterPrintouts entry points are checked through the messages that
 * DialogService records.
 */
#include "TestSupport.h"

#include "app/ConfigFile.h"
#include "app/DialogService.h"
#include "app/Session.h"
#include "reports/CompanyHeader.h"
#include "reports/LastPrintoutMark.h"
#include "reports/NameListReport.h"
#include "reports/PersonListReport.h"
#include "reports/ProductListReport.h"
#include "reports/ReportPage.h"
#include "reports/ui/PrintoutCompany.h"
#include "reports/ui/RegisterPrintouts.h"
#include "reports/ui/ReportViewer.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImage>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTest>

using namespace armavelo;
using namespace armavelo::reports;

class TstPrintouts : public QObject
{
    Q_OBJECT

    test::DadosFixture m_f;
    // Session of the fixture; only valid between init() and cleanup(), since the fixture is
    // restarted for each test.
    Session &dados() { return m_f.dados(); }
    Database &db() { return m_f.dados().Conexao; }
    void exec(const QString &sql, const QVariantMap &params = {}) { dados().Conexao.exec(sql, params); }
    // Encodes a tiny 8×4 solid image in the given Qt image format, so each logo row stores real
    // BMP, JPEG or PNG bytes.
    static QByteArray picture(const char *format)
    {
        QImage image(8, 4, QImage::Format_RGB32);
        image.fill(Qt::darkBlue);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, format);
        return bytes;
    }
    // One bool drives all four Imp* print switches together, so a company either prints logo,
    // trade name, address and e-mail or none of them. Razão social and trade name both get the
    // same name.
    void addCompany(int id, const QString &name, bool flags, const QByteArray &logo = {})
    {
        // An empty logo is bound as a typed null byte array so the column stores NULL rather than
        // an empty blob.
        exec(QStringLiteral("INSERT INTO Empresa (Empresa_ID, RazaoSocial, Fantasia, Endereco, email, Logotipo, "
                            "ImpLogotipo, ImpFantasia, ImpEndereco, ImpEmail) VALUES (:ID, :N, :N, 'Rua X', 'a@b.c', "
                            ":L, :F, :F, :F, :F)"),
             {{"ID", id},
              {"N", name},
              {"L", logo.isEmpty() ? QVariant(QMetaType(QMetaType::QByteArray)) : logo},
              {"F", flags}});
    }

private Q_SLOTS:
    void init() { QVERIFY(m_f.start()); }
    void cleanup() { m_f.stop(); }

    // Rows with order 0 sort by reference and order 1 by description. Reference order is numeric
    // while every non-empty reference is a whole number, and text as soon as one is not. With 10A
    // present, "100" sorts before "10A" and "9" comes last as text.
    void productOrder_data()
    {
        QTest::addColumn<QStringList>("references");
        QTest::addColumn<int>("order");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("numeric") << QStringList{"10", "9", "100"} << 0 << QStringList{"9", "10", "100"};
        QTest::newRow("falls back to text")
            << QStringList{"10", "9", "10A", "100"} << 0 << QStringList{"10", "100", "10A", "9"};
        // A product without a reference ("<null>" stands for NULL) comes first and keeps the numeric
        // order; only a reference that is not a whole number switches to text.
        QTest::newRow("empty reference first, numbers still in order")
            << QStringList{"10", "9", ""} << 0 << QStringList{"", "9", "10"};
        QTest::newRow("NULL reference first, numbers still in order")
            << QStringList{"10", "<null>", "9"} << 0 << QStringList{"", "9", "10"};
        QTest::newRow("no reference sorts before negative numbers")
            << QStringList{"3", "-5", ""} << 0 << QStringList{"", "-5", "3"};
        QTest::newRow("blank reference counts as none")
            << QStringList{"10", "  ", "9"} << 0 << QStringList{"  ", "9", "10"};
        // "9A" forces text order for the others, yet the empty reference still leads.
        QTest::newRow("empty reference and a text one: text order")
            << QStringList{"10", "", "9A"} << 0 << QStringList{"", "10", "9A"};
        // Descriptions are handed out as c, b, a in insert order, so sorting by description gives
        // a(3), b(1), c(2).
        QTest::newRow("description") << QStringList{"2", "1", "3"} << 1 << QStringList{"3", "1", "2"};
    }
    void productOrder()
    {
        QFETCH(QStringList, references);
        QFETCH(int, order);
        QFETCH(QStringList, expected);
        // Products point at Grupo_ID 1, which this first group gets in the fresh database.
        exec(QStringLiteral("INSERT INTO Grupos (Nome) VALUES ('Ferragens')"));
        // Only four descriptions exist, so a data row may list at most four references.
        const QStringList descriptions{"c", "b", "a", "d"};
        for (int i = 0; i < references.size(); ++i) {
            exec(QStringLiteral("INSERT INTO Produtos (Referencia, Descricao, Quantidade, PrecoVenda, Grupo_ID) "
                                "VALUES (:R, :D, 1.5, 1234.5, 1)"),
                 {{"R", references.at(i) == QLatin1String("<null>") ? QVariant(QMetaType(QMetaType::QString))
                                                                    : QVariant(references.at(i))},
                  {"D", descriptions.at(i)}});
        }
        const ReportDocument doc = ProductListReport::run(db(), CompanyHeader::read(db()),
                                                          order == 0 ? ProductListReport::Order::Referencia
                                                                     : ProductListReport::Order::Descricao);
        QCOMPARE(doc.texts(QStringLiteral("fldReferencia")), expected);
        // Price 1234.5 prints with a comma decimal, two places and no thousands separator.
        QCOMPARE(doc.texts(QStringLiteral("fldPrecoVenda")).first(), QStringLiteral("1234,50"));
        QCOMPARE(doc.texts(QStringLiteral("fldNomeGrupo")).first(), QStringLiteral("Ferragens"));
        QCOMPARE(doc.texts(QStringLiteral("lblTitulo")).first(), QStringLiteral("Relação de Produtos"));
        // The product list puts page number and count in one field; the name list splits them.
        QCOMPARE(doc.texts(QStringLiteral("sysPagina")).first(), QStringLiteral("Página 1 de 1"));
        QCOMPARE(doc.texts(QStringLiteral("lblImpresso")).first(), QStringLiteral("Impresso em:"));
    }

    void personSelection_data()
    {
        QTest::addColumn<int>("selection");
        QTest::addColumn<QStringList>("names");
        // Ana: client; Bia: supplier; Caio: both; Davi: neither; row 0 is reserved.
        QTest::newRow("clients") << int(PersonListReport::Selection::Clientes) << QStringList{"Ana", "Caio"};
        QTest::newRow("suppliers") << int(PersonListReport::Selection::Fornecedores) << QStringList{"Bia", "Caio"};
        QTest::newRow("both") << int(PersonListReport::Selection::ClientesEFornecedores) << QStringList{"Caio"};
        QTest::newRow("all") << int(PersonListReport::Selection::Todos) << QStringList{"Ana", "Bia", "Caio", "Davi"};
    }
    void personSelection()
    {
        QFETCH(int, selection);
        QFETCH(QStringList, names);
        // Ids are inserted in reverse name order, so ordering by name (Ana, Bia, Caio, Davi) and
        // by code (1 to 4) give different lists. Row 0 must never appear in either.
        exec(QStringLiteral("INSERT INTO Pessoas (Pessoa_ID, Nome, Cliente, Fornecedor) VALUES (0, 'Reservado', 1, 1), "
                            "(4, 'Ana', 1, 0), (3, 'Bia', 0, 1), (2, 'Caio', 1, 1), (1, 'Davi', 0, 0)"));
        exec(QStringLiteral("UPDATE Pessoas SET Municipio_ID = 5583, DataCadastro = '2026-12-01' WHERE Pessoa_ID = 4"));
        const auto doc = PersonListReport::run(db(), CompanyHeader::read(db()), PersonListReport::Order::Nome,
                                               PersonListReport::Selection(selection));
        // The run result tests false when no row matches; personListEmpty relies on that.
        QVERIFY(doc);
        QCOMPARE(doc->texts(QStringLiteral("fldNome")), names);
        // Only the selections that include Ana as first row check her city fallback text and the
        // day/month/year date format.
        if (names.first() == QLatin1String("Ana")) {
            QCOMPARE(doc->texts(QStringLiteral("fldNomeCidade")).first(), QStringLiteral("Não informado"));
            QCOMPARE(doc->texts(QStringLiteral("fldDataCadastro")).first(), QStringLiteral("01/12/2026"));
        }
        // Every selection run leaves the table the same, so the code order check is repeated for
        // each data row.
        const auto byCode = PersonListReport::run(db(), CompanyHeader::read(db()), PersonListReport::Order::Codigo,
                                                  PersonListReport::Selection::Todos);
        QCOMPARE(byCode->texts(QStringLiteral("fldPessoa_ID")), (QStringList{"1", "2", "3", "4"}));
    }

    // A printout that fails says why, and the next one prints: each gets its own printer, so no
    // failure stays behind for the rest of the session.
    void failedPrintSaysWhyAndPrintingGoesOn()
    {
        // A group row is needed so the name list has data and a document to print.
        exec(QStringLiteral("INSERT INTO Grupos (Nome) VALUES ('Ferragens')"));
        const ReportDocument document = NameListReport::run(db(), NameListReport::Kind::Grupos);
        QTemporaryDir dir;
        // The subdirectory is never created, so writing the PDF there fails.
        const QString nowhere = dir.filePath(QStringLiteral("sem-pasta/grupos.pdf"));
        {
            const auto printer = ReportViewer::newPrinter();
            printer->setOutputFormat(QPrinter::PdfFormat);
            printer->setOutputFileName(nowhere);
            const QString error = ReportViewer::printOn(document, *printer);
            // The message starts with the document name in quotes and also names the output path,
            // as the next check shows.
            QVERIFY2(error.startsWith(QStringLiteral("Não foi possível imprimir \"%1\"").arg(document.documentName())),
                     qPrintable(error));
            QVERIFY2(error.contains(nowhere), qPrintable(error));
        }
        const QString file = dir.filePath(QStringLiteral("grupos.pdf"));
        const auto printer = ReportViewer::newPrinter();
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(file);
        // An empty string from printOn means success.
        QCOMPARE(ReportViewer::printOn(document, *printer), QString());
        QVERIFY(QFileInfo(file).size() > 0);
    }

    void personListEmpty()
    {
        // No people at all, so even the "all" selection yields nothing.
        QVERIFY(!PersonListReport::run(db(), CompanyHeader::read(db()), PersonListReport::Order::Nome,
                                       PersonListReport::Selection::Todos));
        // The same empty case through the window entry point must end in the warning dialog, not a
        // blank report.
        RegisterPrintouts::pessoas(dados(), true, PersonListReport::Order::Nome, PersonListReport::Selection::Clientes);
        QCOMPARE(DialogService::instance().last().text,
                 QStringLiteral("Não existem dados com os parâmetros informados!"));
        QCOMPARE(DialogService::instance().last().caption, QStringLiteral("Atenção"));
    }

    void headerFollowsTheCompanySwitches_data()
    {
        QTest::addColumn<bool>("flags");
        QTest::addColumn<QByteArray>("logo");
        QTest::newRow("all on, bitmap logo") << true << picture("BMP");
        QTest::newRow("all on, JPEG logo") << true << picture("JPG");
        QTest::newRow("all on, PNG logo") << true << picture("PNG");
        QTest::newRow("all off") << false << picture("BMP");
    }
    // When the switches are off the logo, trade name, address and e-mail items are left off the
    // page entirely, not printed blank. Title and page number stay in every case.
    void headerFollowsTheCompanySwitches()
    {
        QFETCH(bool, flags);
        QFETCH(QByteArray, logo);
        addCompany(1, QStringLiteral("Loja Um"), flags, logo);
        const ReportDocument doc =
            ProductListReport::run(db(), CompanyHeader::read(db()), ProductListReport::Order::Descricao);
        const ReportPage &page = doc.page(0);
        QCOMPARE(page.find(QStringLiteral("imgLogo")) != nullptr, flags);
        QCOMPARE(page.find(QStringLiteral("lblFantasia")) != nullptr, flags);
        QCOMPARE(page.find(QStringLiteral("lblEndereco")) != nullptr, flags);
        QCOMPARE(page.find(QStringLiteral("lblEmail")) != nullptr, flags);
        QVERIFY(page.find(QStringLiteral("lblTitulo")));
        QVERIFY(page.find(QStringLiteral("sysPagina")));
        if (flags) {
            // The image item carries the stored bytes unchanged, whatever the format.
            QCOMPARE(page.find(QStringLiteral("imgLogo"))->image, logo);
            QCOMPARE(page.find(QStringLiteral("lblEmail"))->text, QStringLiteral("e-mail: a@b.c"));
        }
    }

    // A report run prints the header it is given and keeps nothing: a run for one company and a run
    // for another leave a run that chooses none with the first company.
    void runsLeaveNothingForLaterRuns()
    {
        addCompany(1, QStringLiteral("Loja Um"), true);
        addCompany(2, QStringLiteral("Loja Dois"), true);
        // Reads the company header fresh for each run; an invalid QVariant means no company
        // chosen.
        auto fantasia = [&](const QVariant &empresa) {
            return ProductListReport::run(db(), CompanyHeader::read(db(), empresa), ProductListReport::Order::Descricao)
                .texts(QStringLiteral("lblFantasia"));
        };
        QCOMPARE(fantasia(2), QStringList{"Loja Dois"});
        QCOMPARE(fantasia(1), QStringList{"Loja Um"});
        QCOMPARE(fantasia(2), QStringList{"Loja Dois"});
        // With no choice, the header comes from company 1, not from the company of the last run.
        QCOMPARE(fantasia(QVariant()), QStringList{"Loja Um"});
        // An id with no company row gives an empty header rather than failing.
        QVERIFY(CompanyHeader::read(db(), 3).fantasia.isEmpty());
    }

    // Printouts from the windows: with more than one company, the company chosen for a printout
    // stays for later printouts that choose none.
    void chosenCompanyStaysForLaterPrintouts()
    {
        addCompany(1, QStringLiteral("Loja Um"), true);
        // Choosing company 1 while it is the only one still returns its header.
        QCOMPARE(PrintoutCompany::header(dados(), 1).fantasia, QStringLiteral("Loja Um"));
        // With one company no filter is set.
        QVERIFY(dados().filtroEmpresa.isNull());
        addCompany(2, QStringLiteral("Loja Dois"), true);
        // Two companies now exist; without a choice the header is still company 1's.
        QCOMPARE(PrintoutCompany::header(dados()).fantasia, QStringLiteral("Loja Um"));
        QCOMPARE(PrintoutCompany::header(dados(), 2).fantasia, QStringLiteral("Loja Dois"));
        // The earlier choice of 2 is kept in the session and used for this call without an id.
        QCOMPARE(PrintoutCompany::header(dados()).fantasia, QStringLiteral("Loja Dois"));
    }

    void nameLists()
    {
        // Inserted out of id order; the expected list follows Setor_ID, not the name or the insert
        // order.
        exec(QStringLiteral("INSERT INTO Setores (Setor_ID, Nome) VALUES (2, 'Depósito'), (1, 'Loja')"));
        const ReportDocument doc = NameListReport::run(db(), NameListReport::Kind::Setores);
        QCOMPARE(doc.texts(QStringLiteral("fldNome")), (QStringList{"Loja", "Depósito"}));
        QCOMPARE(doc.texts(QStringLiteral("lblTitulo")).first(), QStringLiteral("Relação de Setores"));
        QCOMPARE(doc.texts(QStringLiteral("cap0")).first(), QStringLiteral("Setores"));
        QCOMPARE(doc.texts(QStringLiteral("lblPagina")).first(), QStringLiteral("Página :"));
        QCOMPARE(doc.texts(QStringLiteral("sysPagina")).first(), QStringLiteral("1 de 1"));
        // Name lists carry no company header, so no logo item even though the product list has
        // one.
        QVERIFY(!doc.page(0).find(QStringLiteral("imgLogo")));
        // The stamp must parse with this exact day/month/year, hour and minute, and unpadded
        // seconds pattern.
        QVERIFY(
            QDateTime::fromString(doc.texts(QStringLiteral("sysData")).first(), QStringLiteral("dd/MM/yyyy hh:mm:s"))
                .isValid());
        // Preview path: the last dialog's caption names the report being previewed.
        RegisterPrintouts::grupos(dados());
        QCOMPARE(DialogService::instance().last().caption, QStringLiteral("Visualização: Relação de Grupos"));
    }

    void lastPrintoutMark_data()
    {
        QTest::addColumn<int>("tipo");
        QTest::addColumn<QString>("condition");
        QTest::addColumn<QString>("parameter");
        QTest::addColumn<int>("value");
        QTest::newRow("entries") << int(LastPrintoutMark::Tipo::Entrada) << "AND M.Movimentacao_ID > :UltEntrada"
                                 << "UltEntrada" << 7;
        QTest::newRow("exits") << int(LastPrintoutMark::Tipo::Saida) << "AND M.Movimentacao_ID > :UltSaida"
                               << "UltSaida" << 9;
        // With both marks set (7 and 9), the "all" type compares against the larger one.
        QTest::newRow("all: the larger mark") << int(LastPrintoutMark::Tipo::Todos) << "AND M.Movimentacao_ID > :Ultimo"
                                              << "Ultimo" << 9;
    }
    void lastPrintoutMark()
    {
        QFETCH(int, tipo);
        QFETCH(QString, condition);
        QFETCH(QString, parameter);
        QFETCH(int, value);
        const auto t = LastPrintoutMark::Tipo(tipo);
        // Clears the control row so the first read sees no mark.
        exec(QStringLiteral("DELETE FROM Controle"));
        // No row: every movement counts.
        QCOMPARE(LastPrintoutMark::parametros(dados().Conexao, t).value(parameter).toInt(), 0);
        // Both writes go into the same control row, as the count of one below shows, each updating
        // its own column.
        LastPrintoutMark::grava(dados().Conexao, LastPrintoutMark::Tipo::Entrada, 7);
        LastPrintoutMark::grava(dados().Conexao, LastPrintoutMark::Tipo::Saida, 9);
        QCOMPARE(dados().Conexao.scalar(QStringLiteral("SELECT COUNT(*) FROM Controle")).toInt(), 1);
        QCOMPARE(LastPrintoutMark::condicao(t), condition);
        QCOMPARE(LastPrintoutMark::parametros(dados().Conexao, t).value(parameter).toInt(), value);
        // Rows out of order, so the result has to be the maximum of the column, 11, not the last
        // row's value.
        QSqlQuery rows =
            dados().Conexao.exec(QStringLiteral("SELECT 3 AS Movimentacao_ID UNION ALL SELECT 11 UNION ALL SELECT 5"));
        QCOMPARE(LastPrintoutMark::maiorMovimento(rows), 11);
    }

    void productPrintoutAsksTheOrder()
    {
        exec(QStringLiteral("INSERT INTO Produtos (Referencia, Descricao) VALUES ('1', 'x')"));
        auto &dialogs = DialogService::instance();
        // The queued answer is used by the order question dialog; unanswered() then confirms it
        // was consumed.
        dialogs.queueAnswer(1);
        RegisterPrintouts::produtos(dados(), false);
        QCOMPARE(dialogs.shown().value(0).text,
                 QStringLiteral("Selecione a por qual campo deseja ordenar o relatório."));
        QCOMPARE(dialogs.shown().value(0).caption, QStringLiteral("Armavelo"));
        // With false the final dialog is captioned for printing, unlike the preview caption in
        // nameLists.
        QCOMPARE(dialogs.last().caption, QStringLiteral("Impressão: Relação de Produtos"));
        QCOMPARE(dialogs.unanswered(), 0);
    }
};

QTEST_MAIN(TstPrintouts)
#include "tst_printouts.moc"
