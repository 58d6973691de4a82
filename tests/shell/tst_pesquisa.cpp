#include "TestSupport.h"

#include "app/ConfigFile.h"
#include "app/DialogService.h"
#include "app/TDados.h"
#include "shell/ui/TfrmPesquisa.h"
#include "shell/ui/TfrmPrincipal.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QTableView>
#include <QTest>
#include <QTimer>

using namespace armavelo;

class TstPesquisa : public QObject
{
    Q_OBJECT

    std::unique_ptr<test::TempDatabase> m_temp;
    std::unique_ptr<TDados> m_dados;

    TDados &dados() { return *m_dados; }

    static LookupRequest grupos()
    {
        LookupRequest r;
        r.caption = QStringLiteral("Pesquisa de Grupos");
        r.titulo = QStringLiteral("Grupo");
        r.campos = QStringLiteral("Grupo_ID AS Grupo, Nome");
        r.tabela = QStringLiteral(" Grupos");
        r.ordem = QStringLiteral("Nome");
        r.campoRetorno = QStringLiteral("Grupo");
        r.campoPesquisa = QStringLiteral("Nome");
        r.tipo = QStringLiteral("LIKE");
        return r;
    }
    static LookupRequest cidades()
    {
        LookupRequest r;
        r.caption = QStringLiteral("Pesquisa de Cidades");
        r.titulo = QStringLiteral("Município");
        r.campos = QStringLiteral("M.Municipio_ID, (M.Nome || COALESCE(' - ' || U.Sigla, '')) AS Nome");
        r.tabela = QStringLiteral(" Municipios M LEFT JOIN UFs U ON M.UF_ID = U.UF_ID");
        r.ordem = QStringLiteral("M.Nome, U.Sigla");
        r.campoRetorno = QStringLiteral("Municipio_ID");
        r.campoPesquisa = QStringLiteral("M.Nome");
        r.tipo = QStringLiteral("LIKE");
        return r;
    }
    QStringList names(const TfrmPesquisa &dialog)
    {
        QStringList list;
        for (int row = 0; row < dialog.qrProcura()->rowCount(); ++row)
            list << dialog.qrProcura()->record(row).value(QStringLiteral("Nome")).toString();
        return list;
    }
    void addGroups(const QStringList &groups)
    {
        for (const QString &g : groups)
            dados().Conexao.exec(QStringLiteral("INSERT INTO Grupos (Nome) VALUES (:N)"), {{"N", g}});
    }
    // Types `text` key by key, accented letters included.
    static void type(QWidget *widget, const QString &text)
    {
        for (const QChar c : text) {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
            QApplication::sendEvent(widget, &press);
            QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
            QApplication::sendEvent(widget, &release);
        }
    }
    // Runs `act` on the lookup dialog once it is showing modally.
    static void whenShown(std::function<void(TfrmPesquisa &)> act)
    {
        QTimer::singleShot(0, [act] {
            auto *dialog = qobject_cast<TfrmPesquisa *>(QApplication::activeModalWidget());
            QVERIFY(dialog);
            act(*dialog);
        });
    }

private Q_SLOTS:
    void init()
    {
        test::scriptDialogs();
        m_temp = std::make_unique<test::TempDatabase>();
        ConfigFile(m_temp->configPath()).setBanco(m_temp->folder());
        m_dados = std::make_unique<TDados>(m_temp->configPath());
        dados().CaminhoBanco = m_temp->folder();
        QVERIFY(dados().abreConexao());
        dados().abreCabecalho();
    }
    void cleanup()
    {
        m_dados.reset();
        m_temp.reset();
    }

    void narrowsOnEveryKeystroke_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("listed");
        QTest::newRow("nothing typed: all, by name")
            << "" << QStringList{"50 off", "50% off", "Ação", "D'Artagnan", "Parafusos", "sabão", "SALAS", "Sapatos"};
        QTest::newRow("sa, any letter case") << "sa" << QStringList{"sabão", "SALAS", "Sapatos"};
        QTest::newRow("sal") << "sal" << QStringList{"SALAS"};
        QTest::newRow("quote, any letter case") << "d'a" << QStringList{"D'Artagnan"};
        QTest::newRow("percent matches itself") << "50%" << QStringList{"50% off"};
        QTest::newRow("underscore matches itself") << "5_" << QStringList{};
        QTest::newRow("accented capitals") << "AÇÃ" << QStringList{"Ação"};
        QTest::newRow("only the start matches") << "fusos" << QStringList{};
    }
    void narrowsOnEveryKeystroke()
    {
        QFETCH(QString, typed);
        QFETCH(QStringList, listed);
        addGroups({"Sapatos", "SALAS", "Parafusos", "sabão", "D'Artagnan", "50% off", "50 off", "Ação"});
        TfrmPesquisa dialog(dados().Conexao, grupos());
        type(dialog.Edit1(), typed);
        QCOMPARE(names(dialog), listed);
        // The current row is the first of the new list.
        if (!listed.isEmpty())
            QCOMPARE(dialog.DBGrid1()->currentIndex().row(), 0);
        // Deleting the text lists everything again.
        dialog.Edit1()->clear();
        QCOMPARE(dialog.qrProcura()->rowCount(), 8);
    }

    void keyColumnHiddenButReturned()
    {
        addGroups({"Tintas", "Ferragens"});
        TfrmPesquisa dialog(dados().Conexao, grupos());
        QVERIFY(dialog.DBGrid1()->isColumnHidden(0));
        QCOMPARE(dialog.Label1()->text(), QStringLiteral("Grupo"));
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Pesquisa de Grupos"));
        QTest::keyClicks(dialog.Edit1(), QStringLiteral("tin"));
        QCOMPARE(dialog.resultado(), QStringLiteral("1"));
        QTest::keyClicks(dialog.Edit1(), QStringLiteral("x"));
        QCOMPARE(dialog.resultado(), QString());
        LookupRequest shown = grupos();
        shown.visivel = true;
        TfrmPesquisa visible(dados().Conexao, shown);
        QVERIFY(!visible.DBGrid1()->isColumnHidden(0));
    }

    void municipalities()
    {
        TfrmPesquisa dialog(dados().Conexao, cidades());
        QCOMPARE(dialog.qrProcura()->rowCount(), 5571);
        QElapsedTimer timer;
        timer.start();
        type(dialog.Edit1(), QStringLiteral("são paulo"));
        qInfo("typing 9 letters over the municipalities: %lld ms", timer.elapsed());
        QCOMPARE(names(dialog), (QStringList{"São Paulo - SP", "São Paulo das Missões - RS",
                                             "São Paulo de Olivença - AM", "São Paulo do Potengi - RN"}));
        QTest::keyClick(dialog.Edit1(), Qt::Key_Return);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(dialog.resultado(), dados()
                                         .Conexao
                                         .scalar(QStringLiteral("SELECT Municipio_ID FROM Municipios "
                                                                "WHERE Nome = 'São Paulo'"))
                                         .toString());
    }

    void throughTheMainWindow_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("result");
        QTest::newRow("Enter in the edit confirms") << "fer" << int(Qt::Key_Return) << "2";
        QTest::newRow("Esc cancels with 0") << "fer" << int(Qt::Key_Escape) << "0";
        QTest::newRow("confirming an empty list gives an empty text") << "zzz" << int(Qt::Key_Return) << "";
        QTest::newRow("the Ok button confirms") << "" << 0 << "2";
    }
    void throughTheMainWindow()
    {
        QFETCH(QString, typed);
        QFETCH(int, key);
        QFETCH(QString, result);
        addGroups({"Tintas", "Ferragens"});
        TfrmPrincipal principal(dados(), [](TDados &) { return true; });
        whenShown([typed, key](TfrmPesquisa &dialog) {
            QVERIFY(dialog.Edit1()->hasFocus() || QApplication::focusWidget() == nullptr);
            type(dialog.Edit1(), typed);
            if (key)
                QTest::keyClick(dialog.Edit1(), Qt::Key(key));
            else
                dialog.SpeedButton1()->click();
        });
        QCOMPARE(principal.Pesquisa(grupos()), result);
    }

    void doubleClickInTheGridConfirms()
    {
        addGroups({"Tintas", "Ferragens"});
        TfrmPrincipal principal(dados(), [](TDados &) { return true; });
        whenShown([](TfrmPesquisa &dialog) {
            QTableView *grid = dialog.DBGrid1();
            grid->setCurrentIndex(dialog.qrProcura()->index(1, 1));
            QTest::keyClick(grid, Qt::Key_Return);
        });
        QCOMPARE(principal.Pesquisa(grupos()), QStringLiteral("1"));
    }
};

QTEST_MAIN(TstPesquisa)
#include "tst_pesquisa.moc"
