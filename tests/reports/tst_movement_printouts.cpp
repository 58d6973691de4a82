/*
 * Checks the protocol report and the order sheet report, and the MovementPrintouts entry points
 * that send them to the printer, to a preview or to an error dialog. Before each test, init starts
 * the fixture and adds company 1 and person 1, a client; cleanup stops the fixture afterwards. The
 * helpers insert companies, products and movements through MovementService, and only() fetches one
 * named item from a rendered page. Tests look up items by name rather than by position: lbl for
 * captions, fld for values, sum and var for totals, lin for rules and cap for column headings.
 */
#include "TestSupport.h"

#include "app/DialogService.h"
#include "app/Session.h"
#include "movements/MovementService.h"
#include "reports/CompanyHeader.h"
#include "reports/OrderSheetReport.h"
#include "reports/ProtocolReport.h"
#include "reports/ReportPage.h"
#include "reports/ui/MovementPrintouts.h"

#include <QTest>

using namespace armavelo;
using namespace armavelo::reports;

class TstMovementPrintouts : public QObject
{
    Q_OBJECT

    test::DadosFixture m_f;
    Session &dados() { return m_f.dados(); }
    // Runs SQL on the session's connection, binding the map's keys as named parameters such as
    // :ID.
    void exec(const QString &sql, const QVariantMap &params = {}) { dados().Conexao.exec(sql, params); }

    // Fixed protocol data: quantity 2.5 times price 1.25 gives 3.125, which the tests expect to be
    // printed as "3,13". The default type "S" is an exit.
    static ProtocolReport::Dados protocolo(const QString &tipo = QStringLiteral("S"))
    {
        ProtocolReport::Dados d;
        d.tipo = tipo;
        d.data = QDate(2026, 3, 5);
        d.pessoaId = 7;
        d.pessoaNome = QStringLiteral("Ana Souza");
        d.documento = QStringLiteral("REQ-12");
        d.referencia = QStringLiteral("P-1");
        d.descricao = QStringLiteral("Parafuso sextavado");
        d.quantidade = 2.5;
        d.preco = 1.25;
        return d;
    }

    // Writes the name into both RazaoSocial and Fantasia with ImpFantasia set to 1, and the tests
    // expect that name to appear in lblFantasia.
    void addCompany(int id, const QString &name)
    {
        exec(QStringLiteral("INSERT INTO Empresa (Empresa_ID, RazaoSocial, Fantasia, ImpFantasia) "
                            "VALUES (:ID, :N, :N, 1)"),
             {{"ID", id}, {"N", name}});
    }
    // Takes the new id from MAX(Produto_ID) after the insert, so each call returns a larger id
    // than the one before. orderSheetRowsInProductOrder relies on this creation order.
    int addProduct(const QString &referencia, const QString &descricao)
    {
        exec(QStringLiteral("INSERT INTO Produtos (Referencia, Descricao) VALUES (:R, :D)"),
             {{"R", referencia}, {"D", descricao}});
        return dados().Conexao.scalar(QStringLiteral("SELECT MAX(Produto_ID) FROM Produtos")).toInt();
    }
    // Every movement is an exit dated 01/03/2026 at 14:35:20, with both numeric header fields set
    // to 1. The tests expect person 1, Bruno Lima, as its client and the time printed as 14:35.
    int addMovement(const QList<MovementLine> &lines, const QString &documento = QStringLiteral("R-77"))
    {
        MovementHeader h{0,
                         1,
                         QDate(2026, 3, 1),
                         QTime(14, 35, 20),
                         QStringLiteral("S"),
                         1,
                         documento,
                         QStringLiteral(" admin às x")};
        return MovementService(dados().Conexao).cria(h, lines);
    }
    // Returns the item found by page.find for that name. qFatal ends the test run when the item is
    // missing, so the dereference below never sees null. Tests that expect several items of one
    // name use findAll instead.
    static const PageItem &only(const ReportPage &page, const QString &name)
    {
        const PageItem *item = page.find(name);
        if (!item)
            qFatal("no item %s on the page", qPrintable(name));
        return *item;
    }

private Q_SLOTS:
    // Runs before each test function. Company 1 feeds the default company header, and person 1 is
    // the party the movements and their order sheets show.
    void init()
    {
        QVERIFY(m_f.start());
        addCompany(1, QStringLiteral("Loja Um"));
        exec(QStringLiteral("INSERT INTO Pessoas (Pessoa_ID, Nome, Cliente) VALUES (1, 'Bruno Lima', 1)"));
    }
    // Stops the fixture after each test, so the next init starts it again.
    void cleanup() { m_f.stop(); }

    // A return ("D") takes the entry's title and the caption "Fornecedor :", just as "E" does.
    void protocolTitleAndPartyFollowTheType_data()
    {
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("party");
        QTest::newRow("exit") << "S"
                              << "Protocolo de Saída"
                              << "Cliente :";
        QTest::newRow("entry") << "E"
                               << "Protocolo de Entrada"
                               << "Fornecedor :";
        QTest::newRow("return") << "D"
                                << "Protocolo de Entrada"
                                << "Fornecedor :";
    }
    void protocolTitleAndPartyFollowTheType()
    {
        QFETCH(QString, tipo);
        QFETCH(QString, title);
        QFETCH(QString, party);
        const ReportDocument doc = ProtocolReport::run(protocolo(tipo), 1);
        QCOMPARE(doc.texts(QStringLiteral("lblTitulo")), QStringList{title});
        QCOMPARE(doc.texts(QStringLiteral("lblPessoa")), QStringList{party});
        // The print job keeps the exit's name for entries too.
        QCOMPARE(doc.documentName(), QStringLiteral("Protocolo de Saída"));
    }

    // One copy gives one block on one A4 page of 210 by 297. Each caption is bold, right-aligned,
    // on the same top as its value and ends left of it. The Total row is 10 pt and the other rows
    // 8 pt.
    void protocolValues()
    {
        const ReportDocument doc = ProtocolReport::run(protocolo(), 1);
        QCOMPARE(doc.pageCount(), 1);
        QCOMPARE(doc.pageSize(), QSizeF(210, 297));
        const ReportPage &page = doc.page(0);
        // The person id 7 is padded to four digits ("0007"). Numbers use a decimal comma with two
        // places. The caption for Pessoa is "Cliente :" because the type is "S".
        const QList<std::pair<QString, QString>> expected{
            {"Data", "05/03/2026"},   {"Pessoa", "0007 - Ana Souza"},
            {"Requisicao", "REQ-12"}, {"Material", "P-1 - Parafuso sextavado"},
            {"Quantidade", "2,50"},   {"Valor", "1,25"},
            {"Total", "3,13"}}; // 3.125 shown rounded
        const QStringList captions{
            "Data :", "Cliente :", "Requisição :", "Material :", "Quantidade :", "Valor :", "Total :"};
        for (int i = 0; i < expected.size(); ++i) {
            const PageItem &caption = only(page, QStringLiteral("lbl") + expected[i].first);
            const PageItem &value = only(page, QStringLiteral("fld") + expected[i].first);
            QCOMPARE(caption.text, captions[i]);
            QCOMPARE(value.text, expected[i].second);
            QVERIFY(caption.font.bold);
            QVERIFY(!value.font.bold);
            QVERIFY(caption.alignment & Qt::AlignRight);
            QCOMPARE(caption.rect.top(), value.rect.top());
            QVERIFY(caption.rect.right() <= value.rect.left());
            const double size = expected[i].first == QLatin1String("Total") ? 10 : 8;
            QCOMPARE(caption.font.pointSize, size);
            QCOMPARE(value.font.pointSize, size);
            // Top to bottom in the order of the block.
            if (i > 0)
                QVERIFY(caption.rect.top() > only(page, QStringLiteral("lbl") + expected[i - 1].first).rect.top());
        }
        const PageItem &title = only(page, QStringLiteral("lblTitulo"));
        QCOMPARE(title.font.pointSize, 14.0);
        QVERIFY(title.font.bold);
        QVERIFY(title.alignment & Qt::AlignHCenter);
        // The signature is a line item with its "Assinatura" caption centred at or below it.
        const PageItem &signature = only(page, QStringLiteral("linAssinatura"));
        QCOMPARE(signature.kind, PageItem::Kind::Line);
        const PageItem &signatureCaption = only(page, QStringLiteral("lblAssinatura"));
        QCOMPARE(signatureCaption.text, QStringLiteral("Assinatura"));
        QVERIFY(signatureCaption.rect.top() >= signature.rect.top());
        QVERIFY(signatureCaption.alignment & Qt::AlignHCenter);
        // The caption must end within the first block, bounded here by 6.35 plus
        // ProtocolReport::blockHeight.
        QVERIFY(signatureCaption.rect.bottom() <= 6.35 + ProtocolReport::blockHeight);
    }

    // Two blocks fit on a page, so three copies spill onto a second page. Zero copies is raised to
    // one.
    void protocolCopies_data()
    {
        QTest::addColumn<int>("copias");
        QTest::addColumn<QList<int>>("blocksPerPage");
        QTest::newRow("one") << 1 << QList<int>{1};
        QTest::newRow("two fill a page") << 2 << QList<int>{2};
        QTest::newRow("three continue on a second page") << 3 << QList<int>{2, 1};
        QTest::newRow("none asked still prints one") << 0 << QList<int>{1};
    }
    void protocolCopies()
    {
        QFETCH(int, copias);
        QFETCH(QList<int>, blocksPerPage);
        const ReportDocument doc = ProtocolReport::run(protocolo(), copias);
        QCOMPARE(doc.pageCount(), blocksPerPage.size());
        for (int p = 0; p < doc.pageCount(); ++p) {
            const QList<const PageItem *> titles = doc.page(p).findAll(QStringLiteral("lblTitulo"));
            QCOMPARE(titles.size(), blocksPerPage[p]);
            // Every block carries its own fldTotal, so a page lists as many "3,13" totals as it
            // has blocks.
            QCOMPARE(doc.page(p).texts(QStringLiteral("fldTotal")),
                     QStringList(blocksPerPage[p], QStringLiteral("3,13")));
            // The second block starts one block height below the first.
            if (titles.size() == 2)
                QCOMPARE(titles[1]->rect.top() - titles[0]->rect.top(), ProtocolReport::blockHeight);
        }
    }

    // Only a stored 1 or 2 is used as is. Zero, three, NULL or a missing settings row all give 1.
    void configuredCopies_data()
    {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<int>("copias");
        QTest::newRow("one") << QVariant(1) << 1;
        QTest::newRow("two") << QVariant(2) << 2;
        QTest::newRow("zero") << QVariant(0) << 1;
        QTest::newRow("three") << QVariant(3) << 1;
        // A null variant of type Int, so the row is inserted with no value in
        // QtdCopiasProtocoloSaida.
        QTest::newRow("empty") << QVariant(QMetaType(QMetaType::Int)) << 1;
        QTest::newRow("no settings row") << QVariant() << 1;
    }
    void configuredCopies()
    {
        QFETCH(QVariant, stored);
        QFETCH(int, copias);
        // Clears the settings first and inserts only for valid variants, so the last row reads
        // with no settings row at all.
        exec(QStringLiteral("DELETE FROM Configuracoes"));
        if (stored.isValid())
            exec(QStringLiteral("INSERT INTO Configuracoes (CasasDecimais, QtdCopiasProtocoloSaida) VALUES (2, :Q)"),
                 {{"Q", stored}});
        QCOMPARE(ProtocolReport::copiasConfiguradas(dados().Conexao), copias);
    }

    // The third argument chooses preview (true) or printing (false). The caption carries the
    // exit's document name even for the entry in the first call.
    void protocolGoesToPrinterOrPreview()
    {
        auto &dialogs = DialogService::instance();
        MovementPrintouts::protocolo(dados(), protocolo(QStringLiteral("E")), false);
        QCOMPARE(dialogs.last().caption, QStringLiteral("Impressão: Protocolo de Saída"));
        MovementPrintouts::protocolo(dados(), protocolo(), true);
        QCOMPARE(dialogs.last().caption, QStringLiteral("Visualização: Protocolo de Saída"));
        QCOMPARE(dialogs.unanswered(), 0);
    }

    // Products are created as B-2, A-1 and C-3, so their Produto_ID order matches neither the
    // alphabetical order of the references nor the order of the lines.
    void orderSheetRowsInProductOrder()
    {
        const int porca = addProduct(QStringLiteral("B-2"), QStringLiteral("Porca"));
        const int parafuso = addProduct(QStringLiteral("A-1"), QStringLiteral("Parafuso"));
        const int arruela = addProduct(QStringLiteral("C-3"), QStringLiteral("Arruela"));
        // Lines given out of product order; the sheet lists them by Produto_ID.
        const int id = addMovement({MovementLine{arruela, 0.25, 0.0198, {}}, MovementLine{porca, 1000, 1234.5, {}},
                                    MovementLine{parafuso, 2.5, 1.0001, {}}});
        const ReportDocument doc = OrderSheetReport::run(dados().Conexao, CompanyHeader::read(dados().Conexao), id);
        QCOMPARE(doc.documentName(), QStringLiteral("Impressão de Pedido"));
        QCOMPARE(doc.orientation(), PageOrientation::Portrait);
        QCOMPARE(doc.pageCount(), 1);
        QCOMPARE(doc.rowCount(), 3);
        QCOMPARE(doc.texts(QStringLiteral("fldReferencia")), (QStringList{"B-2", "A-1", "C-3"}));
        QCOMPARE(doc.texts(QStringLiteral("fldDescricao")), (QStringList{"Porca", "Parafuso", "Arruela"}));
        // Quantities have no thousands separator ("1000,00"), while prices and totals are grouped
        // with "." ("1.234,50"). The first total is 1000 × 1234.5 = 1234500.
        QCOMPARE(doc.texts(QStringLiteral("fldQuantidade")), (QStringList{"1000,00", "2,50", "0,25"}));
        // Prices are cut to two places for display: 1.0001 shows as "1,00" and 0.0198 as "0,02".
        QCOMPARE(doc.texts(QStringLiteral("fldPreco")), (QStringList{"1.234,50", "1,00", "0,02"}));
        // 2.5 × 1.0001 = 2.50025 and 0.25 × 0.0198 = 0.00495 are first kept as money (four
        // decimals, halves to even: 2.5002 and 0.0050), then shown with two.
        QCOMPARE(doc.texts(QStringLiteral("fldTotal")), (QStringList{"1.234.500,00", "2,50", "0,01"}));
        QCOMPARE(doc.texts(QStringLiteral("lblTotalItens")), QStringList{"Total Itens:"});
        // 1000 + 2.5 + 0.25 = 1002.75, with no grouping, as in the quantity column.
        QCOMPARE(doc.texts(QStringLiteral("sumQuantidade")), QStringList{"1002,75"});
        QCOMPARE(doc.texts(QStringLiteral("lblTotal")), QStringList{"Total :"});
        // 1234500 + 2.5002 + 0.0050
        QCOMPARE(doc.texts(QStringLiteral("varTotal")), QStringList{"1.234.502,51"});

        const ReportPage &page = doc.page(0);
        // Quantities are centred; prices and totals are right-aligned.
        QVERIFY(only(page, QStringLiteral("fldQuantidade")).alignment & Qt::AlignHCenter);
        QVERIFY(only(page, QStringLiteral("fldPreco")).alignment & Qt::AlignRight);
        QVERIFY(only(page, QStringLiteral("fldTotal")).alignment & Qt::AlignRight);
        // Each row is framed by six vertical rules: left of each of the five columns and at the right.
        for (int i = 0; i <= 5; ++i)
            QCOMPARE(page.findAll(QStringLiteral("linColuna%1").arg(i)).size(), 3);
        // Zero width (left equals right): the column rules are vertical lines.
        const PageItem &rule = only(page, QStringLiteral("linColuna0"));
        QCOMPARE(rule.rect.left(), rule.rect.right());
        QStringList headings;
        for (int i = 0; i < 5; ++i)
            headings << only(page, QStringLiteral("cap%1").arg(i)).text;
        QCOMPARE(headings, (QStringList{"Referência", "Descrição", "Qtde", "Preço", "TOTAL"}));
    }

    // Four caption and value pairs sit in the page-header band at 9 pt. The stored time 14:35:20
    // is printed without seconds, and the order sheet has no lblTitulo.
    void orderSheetHeader()
    {
        const int id = addMovement({MovementLine{addProduct("1", "Prego"), 1, 1.0, {}}});
        const ReportDocument doc = OrderSheetReport::run(dados().Conexao, CompanyHeader::read(dados().Conexao), id);
        const ReportPage &page = doc.page(0);
        const QList<std::pair<QString, QString>> expected{
            {"Data", "Data :"}, {"Hora", "Hora :"}, {"Cliente", "Cliente : "}, {"Requisicao", "Requis.:"}};
        const QStringList values{"01/03/2026", "14:35", "Bruno Lima", "R-77"};
        for (int i = 0; i < expected.size(); ++i) {
            const PageItem &caption = only(page, QStringLiteral("lbl") + expected[i].first);
            const PageItem &value = only(page, QStringLiteral("fld") + expected[i].first);
            QCOMPARE(caption.text, expected[i].second);
            QVERIFY(caption.font.bold);
            QCOMPARE(caption.font.pointSize, 9.0);
            QCOMPARE(value.text, values[i]);
            QCOMPARE(value.font.pointSize, 9.0);
            QCOMPARE(value.band, BandKind::PageHeader);
        }
        QCOMPARE(only(page, QStringLiteral("lblFantasia")).text, QStringLiteral("Loja Um"));
        QVERIFY(!page.find(QStringLiteral("lblTitulo")));
        // The movement block lies below the company block and above the column headings.
        QVERIFY(only(page, QStringLiteral("lblData")).rect.top() > only(page, QStringLiteral("linEmpresa")).rect.top());
        QVERIFY(only(page, QStringLiteral("cap0")).rect.top() > only(page, QStringLiteral("linMovimento")).rect.top());
    }

    // The party and the document are labelled by the movement's type: an entry comes from a
    // supplier with an invoice.
    void orderSheetLabelsByType_data()
    {
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<QString>("party");
        QTest::addColumn<QString>("document");
        QTest::newRow("exit") << "S"
                              << "Cliente : "
                              << "Requis.:";
        QTest::newRow("entry") << "E"
                               << "Fornecedor : "
                               << "NF:";
        // Unlike the protocol, where "D" takes the entry title, the order sheet labels a return
        // the same way as an exit.
        QTest::newRow("return") << "D"
                                << "Cliente : "
                                << "Requis.:";
    }
    void orderSheetLabelsByType()
    {
        QFETCH(QString, tipo);
        QFETCH(QString, party);
        QFETCH(QString, document);
        const int id = addMovement({MovementLine{addProduct("1", "Prego"), 1, 1.0, {}}});
        // addMovement always writes "S", so the type is changed in the table before the report
        // reads it.
        exec(QStringLiteral("UPDATE Movimentacoes SET Tipo = :T WHERE Movimentacao_ID = :M"), {{"T", tipo}, {"M", id}});
        const ReportDocument doc = OrderSheetReport::run(dados().Conexao, CompanyHeader::read(dados().Conexao), id);
        QCOMPARE(doc.texts(QStringLiteral("lblCliente")), QStringList{party});
        QCOMPARE(doc.texts(QStringLiteral("lblRequisicao")), QStringList{document});
    }

    // An invalid QVariant chooses no company, and the header then shows company 1.
    void orderSheetHeaderTakesTheChosenCompany_data()
    {
        QTest::addColumn<QVariant>("empresa");
        QTest::addColumn<QString>("fantasia");
        QTest::newRow("chosen second") << QVariant(2) << "Loja Dois";
        QTest::newRow("chosen first") << QVariant(1) << "Loja Um";
        QTest::newRow("none chosen: the first") << QVariant() << "Loja Um";
    }
    void orderSheetHeaderTakesTheChosenCompany()
    {
        QFETCH(QVariant, empresa);
        QFETCH(QString, fantasia);
        // init only adds company 1; company 2 is added here for the choice.
        addCompany(2, QStringLiteral("Loja Dois"));
        // An empty movement is enough, since only the header's company name is checked.
        const int id = addMovement({});
        const ReportDocument doc =
            OrderSheetReport::run(dados().Conexao, CompanyHeader::read(dados().Conexao, empresa), id);
        QCOMPARE(doc.texts(QStringLiteral("lblFantasia")), QStringList{fantasia});
    }

    // With no lines the page still prints its movement header. No column rules are drawn, because
    // the rules belong to the rows, and both totals read "0,00".
    void emptyMovementPrintsItsHeaderAndZeroTotals()
    {
        const int id = addMovement({}, QStringLiteral("VAZIO"));
        const ReportDocument doc = OrderSheetReport::run(dados().Conexao, CompanyHeader::read(dados().Conexao), id);
        QCOMPARE(doc.pageCount(), 1);
        QCOMPARE(doc.rowCount(), 0);
        QVERIFY(doc.texts(QStringLiteral("fldReferencia")).isEmpty());
        QVERIFY(!doc.page(0).find(QStringLiteral("linColuna0")));
        QCOMPARE(doc.texts(QStringLiteral("fldRequisicao")), QStringList{"VAZIO"});
        QCOMPARE(doc.texts(QStringLiteral("fldCliente")), QStringList{"Bruno Lima"});
        QCOMPARE(doc.texts(QStringLiteral("sumQuantidade")), QStringList{"0,00"});
        QCOMPARE(doc.texts(QStringLiteral("varTotal")), QStringList{"0,00"});
    }

    // Eighty lines, each for its own product, force more than one page. The movement header and
    // the column headings repeat on every page.
    void orderSheetOverSeveralPages()
    {
        QList<MovementLine> lines;
        for (int i = 1; i <= 80; ++i)
            lines << MovementLine{addProduct(QString::number(i), QStringLiteral("Item %1").arg(i)), 1, 2.0, {}};
        const ReportDocument doc =
            OrderSheetReport::run(dados().Conexao, CompanyHeader::read(dados().Conexao), addMovement(lines));
        QVERIFY(doc.pageCount() > 1);
        QCOMPARE(doc.texts(QStringLiteral("fldReferencia")).size(), 80);
        for (int p = 0; p < doc.pageCount(); ++p) {
            QCOMPARE(doc.page(p).texts(QStringLiteral("fldRequisicao")), QStringList{"R-77"});
            QCOMPARE(doc.page(p).texts(QStringLiteral("cap4")), QStringList{"TOTAL"});
        }
        // The totals appear once in the whole document: 80 × 1 = 80 and 80 × 2.0 = 160. varTotal
        // is on the last page.
        QCOMPARE(doc.texts(QStringLiteral("sumQuantidade")), QStringList{"80,00"});
        QCOMPARE(doc.texts(QStringLiteral("varTotal")), QStringList{"160,00"});
        QVERIFY(doc.page(doc.pageCount() - 1).find(QStringLiteral("varTotal")));
    }

    // For a missing movement, OrderSheetReport::run throws DatabaseError, while
    // MovementPrintouts::pedido shows an "Erro" dialog instead. The Ok queued before the call
    // answers that dialog, so unanswered() returns to zero.
    void unknownMovementIsReported()
    {
        QVERIFY_THROWS_EXCEPTION(DatabaseError,
                                 OrderSheetReport::run(dados().Conexao, CompanyHeader::read(dados().Conexao), 99));
        auto &dialogs = DialogService::instance();
        dialogs.queueAnswer(Ok);
        MovementPrintouts::pedido(dados(), 99, QVariant());
        QCOMPARE(dialogs.last().text, QStringLiteral("A movimentação 99 não existe."));
        QCOMPARE(dialogs.last().caption, QStringLiteral("Erro"));
        QCOMPARE(dialogs.unanswered(), 0);
        // With an existing movement and company 1, pedido ends in the preview of "Impressão de
        // Pedido".
        const int id = addMovement({});
        MovementPrintouts::pedido(dados(), id, 1);
        QCOMPARE(dialogs.last().caption, QStringLiteral("Visualização: Impressão de Pedido"));
    }
};

// QTEST_MAIN supplies main(). The .moc include is needed because this Q_OBJECT class is declared
// in a .cpp file.
QTEST_MAIN(TstMovementPrintouts)
#include "tst_movement_printouts.moc"
