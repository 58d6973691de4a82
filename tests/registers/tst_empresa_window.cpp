/*
 * Drives the company register window through the main window's menu as a user would, then checks
 * what lands in the Empresa table and which dialogs were shown. Each test gets a fresh fixture
 * from init() and drops it in cleanup(). Picture files go into a temporary folder that lives for
 * the whole run. Dialogs are scripted through DialogService: answers and file names are queued
 * before the click that asks for them, and the shown texts and captions are read back afterwards.
 * The Brazilian Portuguese locale is set once, before any test runs.
 */
#include "WindowFixture.h"

#include "app/DialogService.h"
#include "registers/RegisterDataset.h"
#include "registers/ui/TfrmEmpresa.h"
#include "registers/ui/TfrmPesqEmp.h"

#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QSqlQueryModel>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

using namespace armavelo;
using test::WindowFixture;

class TstEmpresaWindow : public QObject
{
    Q_OBJECT

    test::PerTest<WindowFixture> m_f;
    // Holds the logo files for the whole run. Every format writes "logo.<format>", so a later test
    // overwrites an earlier test's file of the same format.
    QTemporaryDir m_pictures;
    WindowFixture &f() { return m_f.get(); }
    DialogService &dialogs() { return DialogService::instance(); }

    TfrmEmpresa *open() { return f().open<TfrmEmpresa>("Empresa1", "TfrmEmpresa"); }
    // Reads one column of company `id` (1 by default) straight from the table, without going
    // through the window.
    QVariant stored(const QString &column, int id = 1)
    {
        return f().value(QStringLiteral("SELECT %1 FROM Empresa WHERE Empresa_ID = :I").arg(column), {{"I", id}});
    }
    // A 40 × 20 picture written as `format`; returns the file's path.
    QString picture(const char *format)
    {
        // The picture is 40 × 20, so its width is twice its height; logoBytesStoredAsTheyAre
        // relies on that ratio when it checks the scaled pixmap.
        QImage image(40, 20, QImage::Format_RGB32);
        image.fill(Qt::darkBlue);
        const QString path = m_pictures.filePath(QStringLiteral("logo.") + QString::fromLatin1(format).toLower());
        // qFatal stops the whole run if the image plugins cannot write this format.
        if (!image.save(path, format))
            qFatal("cannot write a %s picture", format);
        return path;
    }

private Q_SLOTS:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil)); }
    void init() { QVERIFY(m_f.start()); }
    void cleanup() { m_f.stop(); }

    // The test reads the table without clicking btGrava, so the Enter on the e-mail field must be
    // what stores the row. The CNPJ is stored as digits only while the field keeps its
    // punctuation, and the CEP typed as digits is stored with its mask, for example "30100000"
    // becomes "30.100-000".
    void firstCompanyTypedAndSaved()
    {
        auto *w = open();
        QCOMPARE(w->windowTitle(), QStringLiteral("Cadastro da Empresa"));
        // The logo button stays disabled until a record is being inserted.
        QVERIFY(!WindowFixture::child<QWidget>(w, "btLogotipo")->isEnabled());
        WindowFixture::click(w, "btNovo");
        QVERIFY(WindowFixture::field(w, "txtRazaoSocial")->hasFocus());
        QVERIFY(WindowFixture::child<QWidget>(w, "btLogotipo")->isEnabled());
        WindowFixture::type(WindowFixture::field(w, "txtRazaoSocial"), QStringLiteral("Ferragens Três Irmãos Ltda"));
        WindowFixture::enter(WindowFixture::field(w, "txtRazaoSocial"));
        WindowFixture::type(WindowFixture::field(w, "txtFantasia"), QStringLiteral("Três Irmãos"));
        WindowFixture::enter(WindowFixture::field(w, "txtFantasia"));
        WindowFixture::type(WindowFixture::field(w, "txtCNPJ"), QStringLiteral("11.222.333/0001-81"));
        WindowFixture::enter(WindowFixture::field(w, "txtCNPJ"));
        // Enter on txtCNPJ must move the focus on to the next field, txtInscEst.
        QVERIFY(WindowFixture::field(w, "txtInscEst")->hasFocus());
        WindowFixture::type(WindowFixture::field(w, "txtNro"), QStringLiteral("120"));
        WindowFixture::type(WindowFixture::field(w, "txtMunicipio"), QStringLiteral("Belo Horizonte"));
        auto *uf = WindowFixture::child<QComboBox>(w, "lcbUF");
        const int mg = uf->findText(QStringLiteral("MG"));
        uf->setCurrentIndex(mg);
        // setCurrentIndex does not emit activated, which only a user's choice emits, so it is
        // emitted by hand to run what choosing MG would run.
        Q_EMIT uf->activated(mg);
        WindowFixture::type(WindowFixture::field(w, "txtCEP"), QStringLiteral("30100000"));
        // Space toggles the checkbox, and that is why ImpFantasia is stored as 1.
        QTest::keyClick(WindowFixture::child<QCheckBox>(w, "chkImpFantasia"), Qt::Key_Space);
        WindowFixture::type(WindowFixture::field(w, "txtEmail"), QStringLiteral("contato@tres.com.br"));
        WindowFixture::enter(WindowFixture::field(w, "txtEmail"));
        QCOMPARE(dialogs().shownTexts(), QStringList());
        QCOMPARE(stored(QStringLiteral("RazaoSocial")).toString(), QStringLiteral("Ferragens Três Irmãos Ltda"));
        QCOMPARE(stored(QStringLiteral("CNPJ")).toString(), QStringLiteral("11222333000181"));
        QCOMPARE(stored(QStringLiteral("Nro")).toInt(), 120);
        QCOMPARE(stored(QStringLiteral("CEP")).toString(), QStringLiteral("30.100-000"));
        // The UF key is looked up in UFs rather than written as a number, so the check does not
        // depend on how the UF table is keyed.
        QCOMPARE(stored(QStringLiteral("UF_ID")).toInt(),
                 f().value(QStringLiteral("SELECT UF_ID FROM UFs WHERE Sigla = 'MG'")).toInt());
        QCOMPARE(stored(QStringLiteral("ImpFantasia")).toInt(), 1);
        QCOMPARE(stored(QStringLiteral("ImpLogotipo")).toInt(), 0);
        QCOMPARE(WindowFixture::field(w, "txtCNPJ")->text(), QStringLiteral("11.222.333/0001-81"));
        // The report header sees the new company at once.
        QCOMPARE(f().listas().qryEmpresa->rowCount(), 1);
    }

    // A wrong check digit must be refused with a message. Thirteen digits, an empty field and a
    // correct alphanumeric CNPJ must all be saved silently.
    void cnpjOnGravarWhileItsFieldHasTheFocus_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("saved");
        QTest::newRow("valid") << "11.222.333/0001-81" << true;
        QTest::newRow("wrong check digit") << "11.222.333/0001-82" << false;
        QTest::newRow("13 digits, no message") << "1122233300018" << true;
        QTest::newRow("empty") << "" << true;
        QTest::newRow("alphanumeric") << "12.ABC.345/01DE-35" << true;
        QTest::newRow("wrong alphanumeric") << "12.ABC.345/01DE-53" << false;
    }
    // btGrava is clicked while the cursor is still in txtCNPJ. When the CNPJ is refused, nothing
    // is stored, one warning with caption "Atenção" is shown, the focus goes back to the field and
    // campoValido() is false.
    void cnpjOnGravarWhileItsFieldHasTheFocus()
    {
        QFETCH(QString, typed);
        QFETCH(bool, saved);
        auto *w = open();
        WindowFixture::click(w, "btNovo");
        WindowFixture::type(WindowFixture::field(w, "txtRazaoSocial"), QStringLiteral("Loja"));
        WindowFixture::type(WindowFixture::field(w, "txtCNPJ"), typed);
        WindowFixture::click(w, "btGrava");
        QCOMPARE(f().count(QStringLiteral("Empresa")), saved ? 1 : 0);
        QCOMPARE(dialogs().shownTexts(), saved ? QStringList() : QStringList{"Este CNPJ está incorreto!"});
        if (!saved) {
            QCOMPARE(dialogs().last().caption, QStringLiteral("Atenção"));
            QVERIFY(WindowFixture::field(w, "txtCNPJ")->hasFocus());
            QVERIFY(!w->campoValido());
        }
    }

    // An alphanumeric CNPJ is stored as typed (upper case), not as its digits alone, and shows with
    // its punctuation; editing it keeps letters typeable.
    void alphanumericCnpjStoredWhole()
    {
        auto *w = open();
        WindowFixture::click(w, "btNovo");
        WindowFixture::type(WindowFixture::field(w, "txtRazaoSocial"), QStringLiteral("Loja Nova"));
        WindowFixture::type(WindowFixture::field(w, "txtCNPJ"), QStringLiteral("12.abc.345/01de-35"));
        WindowFixture::enter(WindowFixture::field(w, "txtCNPJ"));
        WindowFixture::click(w, "btGrava");
        QCOMPARE(dialogs().shownTexts(), QStringList());
        // The lower-case letters typed are stored in upper case, and the punctuation is dropped.
        QCOMPARE(stored(QStringLiteral("CNPJ")).toString(), QStringLiteral("12ABC34501DE35"));
        QCOMPARE(WindowFixture::field(w, "txtCNPJ")->text(), QStringLiteral("12.ABC.345/01DE-35"));
        WindowFixture::click(w, "btAltera");
        // retype replaces the whole content. The stored value is then shown in groups of 2, 3 and
        // 3 digits, then 4 and 2: "A0000000000C90" shows as "A0.000.000/000C-90".
        WindowFixture::retype(WindowFixture::field(w, "txtCNPJ"), QStringLiteral("a0000000000c90"));
        WindowFixture::click(w, "btGrava");
        QCOMPARE(dialogs().shownTexts(), QStringList());
        QCOMPARE(stored(QStringLiteral("CNPJ")).toString(), QStringLiteral("A0000000000C90"));
        QCOMPARE(WindowFixture::field(w, "txtCNPJ")->text(), QStringLiteral("A0.000.000/000C-90"));
    }

    // Each row gives the format name passed to QImage::save and the leading bytes the saved file
    // must begin with.
    void logoBytesStoredAsTheyAre_data()
    {
        QTest::addColumn<QByteArray>("format");
        QTest::addColumn<QByteArray>("magic");
        QTest::newRow("bitmap") << QByteArray("BMP") << QByteArray("BM");
        QTest::newRow("JPEG") << QByteArray("JPG") << QByteArray("\xFF\xD8");
        QTest::newRow("PNG") << QByteArray("PNG") << QByteArray("\x89PNG");
    }
    // The file's bytes are read before the window sees them and compared byte for byte with the
    // stored Logotipo. This checks that the picture is kept as chosen and not re-encoded. The
    // window is then reopened, so that the pixmap comes from the stored bytes.
    void logoBytesStoredAsTheyAre()
    {
        QFETCH(QByteArray, format);
        QFETCH(QByteArray, magic);
        const QString path = picture(format.constData());
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        f().addEmpresa(1, QStringLiteral("Loja"));
        auto *w = open();
        QVERIFY(w->imgLogotipo()->pixmap().isNull());
        WindowFixture::click(w, "btAltera");
        // The file dialog is answered from the queue, so the path must be queued before the click
        // that opens it.
        dialogs().queueText(path);
        QTest::mouseClick(WindowFixture::child<QWidget>(w, "btLogotipo"), Qt::LeftButton);
        QCOMPARE(dialogs().last().caption, QStringLiteral("Selecione a Foto do Dependente"));
        WindowFixture::click(w, "btGrava");
        const QByteArray kept = stored(QStringLiteral("Logotipo")).toByteArray();
        QCOMPARE(kept, bytes);
        QVERIFY(kept.startsWith(magic));
        // Shown again, scaled keeping its proportions, after the window is reopened.
        QVERIFY(WindowFixture::closeFrame(w));
        w = open();
        const QPixmap shown = w->imgLogotipo()->pixmap();
        QVERIFY(!shown.isNull());
        // The 2:1 ratio of the 40 × 20 picture survives scaling to the label's width.
        QCOMPARE(shown.width(), 2 * shown.height());
        QCOMPARE(shown.width(), w->imgLogotipo()->width());
    }

    // A text file named with a .jpg extension is refused with a message, and the dataset's
    // Logotipo field stays null.
    void fileThatIsNoPictureIsRefused()
    {
        f().addEmpresa(1, QStringLiteral("Loja"));
        QFile text(m_pictures.filePath(QStringLiteral("notas.jpg")));
        QVERIFY(text.open(QIODevice::WriteOnly));
        text.write("não é uma figura");
        text.close();
        auto *w = open();
        WindowFixture::click(w, "btAltera");
        dialogs().queueText(text.fileName());
        QTest::mouseClick(WindowFixture::child<QWidget>(w, "btLogotipo"), Qt::LeftButton);
        QCOMPARE(dialogs().last().text, QStringLiteral("O arquivo escolhido não é uma imagem válida."));
        QVERIFY(w->dataset().value(QStringLiteral("Logotipo")).isNull());
    }

    // Two companies each get one movement of the same product. Answering Yes deletes company 1,
    // which the window shows first, together with its movement and item line. The product's stock
    // then equals the 7 units of the movement that is left, and the window moves on to "Loja
    // Dois".
    void deletionTakesTheMovementsAlong()
    {
        f().addEmpresa(1, QStringLiteral("Loja Um"));
        f().addEmpresa(2, QStringLiteral("Loja Dois"));
        const qint64 produto = f().addProduto(QStringLiteral("1"), QStringLiteral("Parafuso"));
        f().addMovimento(1, 1, QStringLiteral("E"), produto, 5);
        f().addMovimento(2, 2, QStringLiteral("E"), produto, 7);
        auto *w = open();
        // The Yes is queued before the click so that it answers the confirmation.
        dialogs().queueAnswer(Yes);
        WindowFixture::click(w, "btExclui");
        QCOMPARE(dialogs().last().text, QStringLiteral("Confirma exclusão de Loja Um?"));
        QCOMPARE(dialogs().last().caption, QStringLiteral("Exclusão de Empresa"));
        QCOMPARE(f().count(QStringLiteral("Empresa")), 1);
        QCOMPARE(f().count(QStringLiteral("Movimentacoes")), 1);
        QCOMPARE(f().count(QStringLiteral("ItensMovimentacoes")), 1);
        QCOMPARE(WindowFixture::field(w, "txtRazaoSocial")->text(), QStringLiteral("Loja Dois"));
        // The product's stock follows the movements that are left.
        QCOMPARE(f().db()
                     .scalar(QStringLiteral("SELECT Quantidade FROM Produtos WHERE Produto_ID = :P"), {{"P", produto}})
                     .toDouble(),
                 7.0);
    }

    // Company 255 already exists, so the next code does not fit in one byte. The database error is
    // shown with caption "Erro" and names Empresa_ID, and the dataset stays in Insert, so the
    // typed data are kept.
    void codeBeyondOneByteShowsTheDatabaseRefusal()
    {
        f().addEmpresa(255, QStringLiteral("Última"));
        auto *w = open();
        WindowFixture::click(w, "btNovo");
        WindowFixture::type(WindowFixture::field(w, "txtRazaoSocial"), QStringLiteral("Excedente"));
        WindowFixture::click(w, "btGrava");
        QCOMPARE(dialogs().last().caption, QStringLiteral("Erro"));
        QVERIFY(dialogs().last().text.contains(QStringLiteral("Empresa_ID")));
        QCOMPARE(w->dataset().state(), DatasetState::Insert);
    }

    // btFechar is disabled while a record is being edited, but closing the frame still closes the
    // window and discards the draft.
    void closingWhileEditingDiscards()
    {
        f().addEmpresa(1, QStringLiteral("Loja"));
        auto *w = open();
        WindowFixture::click(w, "btAltera");
        WindowFixture::retype(WindowFixture::field(w, "txtRazaoSocial"), QStringLiteral("Rascunho"));
        QVERIFY(!WindowFixture::enabled(w, "btFechar"));
        QVERIFY(WindowFixture::closeFrame(w));
        QCOMPARE(stored(QStringLiteral("RazaoSocial")).toString(), QStringLiteral("Loja"));
    }

    // The typed text contains an apostrophe and is in lower case, yet it must still find "Casa
    // d'Água". Closing the search, or confirming with no matching row, leaves the window showing
    // "Armazém".
    void searchWindow_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("choose");
        QTest::addColumn<QString>("shown");
        QTest::newRow("chosen") << "casa d'" << true << "Casa d'Água";
        QTest::newRow("closed without choosing") << "casa d'" << false << "Armazém";
        QTest::newRow("no row: no choice") << "zzz" << true << "Armazém";
    }
    void searchWindow()
    {
        QFETCH(QString, typed);
        QFETCH(bool, choose);
        QFETCH(QString, shown);
        f().addEmpresa(1, QStringLiteral("Armazém"));
        f().addEmpresa(2, QStringLiteral("Casa d'Água"));
        auto *w = open();
        // The search window is modal and runs its own event loop, so the action is registered
        // before the click that opens it, and whenModal runs it once the window shows.
        WindowFixture::whenModal([typed, choose](QWidget *modal) {
            auto *search = qobject_cast<TfrmPesqEmp *>(modal);
            QVERIFY(search);
            WindowFixture::type(search->txtRazaoSocial(), typed);
            if (choose) {
                // Return on the grid chooses its current row.
                QTest::keyClick(search->grade(), Qt::Key_Return);
                // Without a row Enter chooses nothing and the window stays.
                if (search->isVisible())
                    search->reject();
            } else {
                // Closing through the search window's own btFechar makes no choice.
                WindowFixture::click(search, "btFechar");
            }
        });
        WindowFixture::click(w, "btPesquisa");
        QCOMPARE(WindowFixture::field(w, "txtRazaoSocial")->text(), shown);
    }
};

// QTEST_MAIN creates the application and runs each private slot, wrapping every test in init() and
// cleanup().
QTEST_MAIN(TstEmpresaWindow)
#include "tst_empresa_window.moc"
