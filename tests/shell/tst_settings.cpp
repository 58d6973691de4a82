/*
 * Tests the settings windows and the style chooser. TformConfiguracoes edits decimal places,
 * copies and the note cost choice, which SettingsStore keeps in the Configuracoes table.
 * TfrmParametros edits the proxy fields kept in the config file. The Aparência submenu is built
 * from the QStyleFactory keys through StyleChoice. A WindowFixture made anew for each test
 * supplies the database, config file, lists and main window. A window opened modally from a menu
 * action is driven by a callback given to whenModal before the trigger. Stored defaults after
 * start are two decimal places and one copy.
 */
#include "TableAway.h"
#include "WindowFixture.h"

#include "app/ConfigFile.h"
#include "app/DialogService.h"
#include "app/Rotinas.h"
#include "registers/ui/TfrmProdutos.h"
#include "shell/SettingsStore.h"
#include "shell/StyleChoice.h"
#include "shell/ui/TformConfiguracoes.h"
#include "shell/ui/TfrmParametros.h"

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStyle>
#include <QStyleFactory>
#include <QTest>
#include <QToolButton>

#include <algorithm>

using namespace armavelo;
using test::WindowFixture;

class TstSettings : public QObject
{
    Q_OBJECT

    test::PerTest<WindowFixture> m_f;
    WindowFixture &f() { return m_f.get(); }
    ConfigFile &config() { return f().dados().config(); }
    // Reads the Skin value from the Personalizacao section; the tests expect it to be empty until
    // a style is chosen.
    QString skin() { return config().value(QStringLiteral("Personalizacao"), QStringLiteral("Skin")); }
    static QString activeStyle() { return QApplication::style()->name(); }
    // Each entry reads objectName=text, with a trailing * when checked, so one compare covers
    // order, labels and checks.
    QStringList styleEntries(TfrmPrincipal &w)
    {
        QStringList entries;
        for (QAction *a : w.menu(QStringLiteral("mnuAparencia"))->actions())
            entries << a->objectName() + QLatin1Char('=') + a->text() + (a->isChecked() ? QStringLiteral("*") : "");
        return entries;
    }
    // The styles Qt offers here, the plain one (the style Qt starts with) and another one.
    QStringList m_keys;
    QString m_plain;
    QString m_other;
    QString plain() const { return m_plain; }
    // The submenu as it should read: sorted ignoring letter case, the plain style first; `checked`
    // marked with "*".
    QStringList expectedEntries(const QString &checked) const
    {
        QStringList names = m_keys;
        std::sort(names.begin(), names.end(),
                  [](const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
        names.removeOne(m_plain);
        names.prepend(m_plain);
        QStringList entries;
        // Object names follow menu position. For example, keys {Windows, Fusion} with Fusion plain
        // give mnuAparencia0=Fusion and mnuAparencia1=Windows, and with checked Windows the second
        // entry ends in *.
        for (int i = 0; i < names.size(); ++i)
            entries << QStringLiteral("mnuAparencia%1=%2").arg(i).arg(names.at(i)) +
                           (names.at(i) == checked ? QStringLiteral("*") : QString());
        return entries;
    }
    QString entryOf(const QString &style) const
    {
        // Filters the unchecked list on "=style" and keeps what comes before '='; with the example
        // above, entryOf("Windows") gives mnuAparencia1. The first match is taken.
        return expectedEntries(QString()).filter(QLatin1Char('=') + style).first().section(QLatin1Char('='), 0, 0);
    }

private Q_SLOTS:
    // The plain key is the one equal, ignoring case, to the name of the style in use, because
    // factory keys and QStyle::name may differ in case. The other key is the first one that is not
    // plain, so the suite needs at least two styles.
    void initTestCase()
    {
        m_keys = QStyleFactory::keys();
        for (const QString &key : m_keys) {
            if (key.compare(activeStyle(), Qt::CaseInsensitive) == 0)
                m_plain = key;
            else if (m_other.isEmpty())
                m_other = key;
        }
        QVERIFY(!m_plain.isEmpty() && !m_other.isEmpty());
    }
    void init() { QVERIFY(m_f.start()); }
    void cleanup()
    {
        m_f.stop();
        // The application style is global to the process, so it is set back here; otherwise a
        // style chosen in one test would still be active in the next.
        QApplication::setStyle(plain());
    }

    // --- Configurações ---

    void decimalPlacesInWindowsOpenedAfterwards()
    {
        // The price 12.34 is read back later with three decimal places and shows as 12,340.
        f().addProduto(QStringLiteral("10"), QStringLiteral("Parafuso"), {{"Preco", 12.34}});
        QSpinBox *casas = nullptr;
        // The callback is registered before the trigger because the trigger returns only after the
        // modal window has closed. casas is checked afterwards to prove the callback ran.
        WindowFixture::whenModal([&](QWidget *modal) {
            QCOMPARE(modal->windowTitle(), QStringLiteral("Configurações"));
            casas = WindowFixture::child<QSpinBox>(modal, "spnCasasDecimais");
            // Decimal places range from 2 to 5 and copies go up to 2; the stored defaults are 2
            // and 1.
            QCOMPARE(casas->value(), 2);
            QCOMPARE(casas->minimum(), 2);
            QCOMPARE(casas->maximum(), 5);
            QCOMPARE(WindowFixture::child<QSpinBox>(modal, "spnCopias")->value(), 1);
            QCOMPARE(WindowFixture::child<QSpinBox>(modal, "spnCopias")->maximum(), 2);
            casas->setValue(3);
            WindowFixture::child<QSpinBox>(modal, "spnCopias")->setValue(2);
            WindowFixture::click(modal, "btGravar");
        });
        f().principal().action(QStringLiteral("Configuraes1"))->trigger();
        QVERIFY(casas);
        // Values holds decimal places first, then copies.
        QCOMPARE(SettingsStore(f().db()).le(), (SettingsStore::Values{3, 2}));
        QCOMPARE(f().listas().MascaraDecimais(), QStringLiteral("0.000"));
        // Only a window opened after the save picks up the new mask.
        auto *w = f().open<TfrmProdutos>("Produtos2", "TfrmProdutos");
        QCOMPARE(WindowFixture::field(w, "txtPreco")->text(), QStringLiteral("12,340"));
    }

    // Enter moves from the decimal places to the copies and saves from there; Alt+C cancels.
    void keyboardOnly_data()
    {
        QTest::addColumn<bool>("save");
        QTest::newRow("Enter, Enter saves") << true;
        QTest::newRow("Alt+C cancels") << false;
    }
    // Focus starts on decimal places. Up raises 2 to 3 and Return moves focus to copies, where Up
    // raises 1 to 2. Return there saves {3, 2}; Alt+C cancels and leaves {2, 1}.
    void keyboardOnly()
    {
        QFETCH(bool, save);
        TformConfiguracoes w(f());
        w.show();
        w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        auto *casas = WindowFixture::child<QSpinBox>(&w, "spnCasasDecimais");
        auto *copias = WindowFixture::child<QSpinBox>(&w, "spnCopias");
        QCOMPARE(QApplication::focusWidget(), casas);
        QTest::keyClick(casas, Qt::Key_Up);
        QTest::keyClick(casas, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), copias);
        QTest::keyClick(copias, Qt::Key_Up);
        if (save)
            QTest::keyClick(copias, Qt::Key_Return);
        else
            QTest::keyClick(copias, Qt::Key_C, Qt::AltModifier);
        QVERIFY(!w.isVisible());
        const SettingsStore::Values expected = save ? SettingsStore::Values{3, 2} : SettingsStore::Values{2, 1};
        QCOMPARE(SettingsStore(f().db()).le(), expected);
    }

    void cancelKeepsTheSettings()
    {
        TformConfiguracoes w(f());
        w.show();
        // The value 5 is set but cancelled, so both the stored pair and the display mask stay at
        // their defaults.
        WindowFixture::child<QSpinBox>(&w, "spnCasasDecimais")->setValue(5);
        WindowFixture::click(&w, "btCancelar");
        QVERIFY(!w.isVisible());
        QCOMPARE(SettingsStore(f().db()).le(), (SettingsStore::Values{2, 1}));
        QCOMPARE(f().listas().MascaraDecimais(), QStringLiteral("0.00"));
    }

    // The unit cost of an imported NF-e: with the additions unless the firm chose the price alone.
    void noteCostChoice_data()
    {
        QTest::addColumn<QString>("stored"); // the column as an upgrade leaves it (NULL) or as saved
        QTest::addColumn<bool>("precoShown");
        QTest::addColumn<QByteArray>("clicked");
        QTest::addColumn<bool>("precoSaved");
        QTest::newRow("upgraded row: with additions, then price alone")
            << "NULL" << false << QByteArray("rbCustoPrecoDaNota") << true;
        QTest::newRow("price alone, back to the additions")
            << "1" << true << QByteArray("rbCustoComAcrescimos") << false;
    }
    void noteCostChoice()
    {
        QFETCH(QString, stored);
        QFETCH(QByteArray, clicked);
        // The stored text is put into the UPDATE as written, so "NULL" becomes a SQL null and "1"
        // a number.
        f().db().exec(QStringLiteral("UPDATE Configuracoes SET CustoNotaPrecoUnitario = %1").arg(stored));
        TformConfiguracoes w(f());
        w.show();
        QTEST(WindowFixture::child<QRadioButton>(&w, "rbCustoPrecoDaNota")->isChecked(), "precoShown");
        // The two radio buttons must always show opposite states.
        QCOMPARE(WindowFixture::child<QRadioButton>(&w, "rbCustoComAcrescimos")->isChecked(),
                 !WindowFixture::child<QRadioButton>(&w, "rbCustoPrecoDaNota")->isChecked());
        WindowFixture::child<QRadioButton>(&w, clicked.constData())->click();
        WindowFixture::click(&w, "btGravar");
        QTEST(SettingsStore(f().db()).le().custoPrecoDaNota, "precoSaved");
        // Saving the cost choice rewrites the decimal places unchanged at 2.
        QCOMPARE(SettingsStore(f().db()).le().casasDecimais, 2);
    }

    // A file whose settings row is missing gets one.
    void emptyTableGetsARow()
    {
        // With no row, the window shows the default 2, and saving must insert exactly one row
        // rather than update nothing.
        f().db().exec(QStringLiteral("DELETE FROM Configuracoes"));
        TformConfiguracoes w(f());
        w.show();
        QCOMPARE(WindowFixture::child<QSpinBox>(&w, "spnCasasDecimais")->value(), 2);
        WindowFixture::child<QSpinBox>(&w, "spnCasasDecimais")->setValue(4);
        WindowFixture::click(&w, "btGravar");
        QCOMPARE(f().count(QStringLiteral("Configuracoes")), 1);
        QCOMPARE(SettingsStore(f().db()).le(), (SettingsStore::Values{4, 1}));
    }

    void storeRefusesValuesOutOfRange_data()
    {
        QTest::addColumn<int>("casas");
        QTest::addColumn<int>("copias");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("lowest") << 2 << 1 << true;
        QTest::newRow("highest") << 5 << 2 << true;
        QTest::newRow("one place") << 1 << 1 << false;
        QTest::newRow("six places") << 6 << 1 << false;
        QTest::newRow("no copy") << 2 << 0 << false;
        QTest::newRow("three copies") << 2 << 3 << false;
    }
    void storeRefusesValuesOutOfRange()
    {
        QFETCH(int, casas);
        QFETCH(int, copias);
        QFETCH(bool, accepted);
        SettingsStore store(f().db());
        // grava returns an empty value on success. A refused pair leaves the defaults {2, 1} in
        // place. The accepted ranges are 2 to 5 places and 1 to 2 copies, as the rows mark.
        QCOMPARE(store.grava({casas, copias}).isEmpty(), accepted);
        QCOMPARE(store.le(), accepted ? (SettingsStore::Values{casas, copias}) : (SettingsStore::Values{2, 1}));
    }

    // --- Parâmetros do sistema ---

    void proxyRoundTrip()
    {
        config().setProxy(QStringLiteral("proxy.loja"), QStringLiteral("3128"), QStringLiteral("joão"),
                          QStringLiteral("s3nh@"));
        QFile file(config().path());
        QVERIFY(file.open(QIODevice::ReadOnly));
        // The raw bytes are kept so the checks below can prove that the user and password are not
        // stored as typed and that opening the window writes nothing.
        const QByteArray stored = file.readAll();
        file.close();
        // The user and the password are not in the file as typed.
        QVERIFY(!stored.contains("s3nh@"));
        // The non-ASCII user name is searched for after UTF-8 decoding, since a byte search for
        // the literal would depend on encoding.
        QVERIFY(!QString::fromUtf8(stored).contains(QStringLiteral("joão")));

        auto w = std::make_unique<TfrmParametros>(config());
        w->show();
        QCOMPARE(w->windowTitle(), QStringLiteral("Parâmetros do sistema"));
        // Opening shows what is stored, in fields that can be edited, and writes nothing.
        const QList<QPair<const char *, QString>> shown{{"txtServidorProxy", QStringLiteral("proxy.loja")},
                                                        {"txtPortaProxy", QStringLiteral("3128")},
                                                        {"txtUsuarioProxy", QStringLiteral("joão")},
                                                        {"txtSenhaProxy", QStringLiteral("s3nh@")}};
        for (const auto &[name, text] : shown) {
            QCOMPARE(WindowFixture::field(w.get(), name)->text(), text);
            QVERIFY(WindowFixture::field(w.get(), name)->isEnabled());
            QVERIFY(!WindowFixture::field(w.get(), name)->isReadOnly());
        }
        QCOMPARE(WindowFixture::field(w.get(), "txtSenhaProxy")->echoMode(), QLineEdit::Password);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), stored);
        file.close();

        // Cancelar writes nothing.
        WindowFixture::retype(WindowFixture::field(w.get(), "txtServidorProxy"), QStringLiteral("outro"));
        WindowFixture::child<QPushButton>(w.get(), "btCancelar")->click();
        QVERIFY(!w->isVisible());
        QCOMPARE(config().proxyServidor(), QStringLiteral("proxy.loja"));

        // Aplicar writes and stays; Enter moves through the first three fields.
        w = std::make_unique<TfrmParametros>(config());
        w->show();
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        WindowFixture::retype(WindowFixture::field(w.get(), "txtServidorProxy"), QStringLiteral("10.0.0.1"));
        WindowFixture::enter(WindowFixture::field(w.get(), "txtServidorProxy"));
        QVERIFY(WindowFixture::field(w.get(), "txtPortaProxy")->hasFocus());
        WindowFixture::retype(WindowFixture::field(w.get(), "txtPortaProxy"), QStringLiteral("8080"));
        WindowFixture::enter(WindowFixture::field(w.get(), "txtPortaProxy"));
        QVERIFY(WindowFixture::field(w.get(), "txtUsuarioProxy")->hasFocus());
        WindowFixture::retype(WindowFixture::field(w.get(), "txtUsuarioProxy"), QStringLiteral("ana"));
        WindowFixture::enter(WindowFixture::field(w.get(), "txtUsuarioProxy"));
        QVERIFY(WindowFixture::field(w.get(), "txtSenhaProxy")->hasFocus());
        WindowFixture::child<QPushButton>(w.get(), "btAplicar")->click();
        QVERIFY(w->isVisible());
        // A new ConfigFile reads the file from disk, so what was written is checked rather than
        // cached values. The port text 8080 comes back as quint16 8080, and the untouched password
        // keeps its stored value.
        const QNetworkProxy proxy = Rotinas::LeProxy(ConfigFile(config().path()));
        QCOMPARE(proxy.hostName(), QStringLiteral("10.0.0.1"));
        QCOMPARE(proxy.port(), quint16(8080));
        QCOMPARE(proxy.user(), QStringLiteral("ana"));
        QCOMPARE(proxy.password(), QStringLiteral("s3nh@"));

        // OK writes and closes.
        WindowFixture::retype(WindowFixture::field(w.get(), "txtSenhaProxy"), QStringLiteral("nova"));
        WindowFixture::child<QPushButton>(w.get(), "btOK")->click();
        QVERIFY(!w->isVisible());
        // OK must write the new password before closing the window.
        QCOMPARE(ConfigFile(config().path()).proxySenha(), QStringLiteral("nova"));
    }

    void parametersFromTheMenu()
    {
        config().setProxy(QStringLiteral("p"), QStringLiteral("1"), QStringLiteral("u"), QStringLiteral("s"));
        bool seen = false;
        // The window from the menu must show the stored server. Cancelling it leaves the stored
        // user as it was.
        WindowFixture::whenModal([&](QWidget *modal) {
            seen = WindowFixture::field(modal, "txtServidorProxy")->text() == QLatin1String("p");
            WindowFixture::child<QPushButton>(modal, "btCancelar")->click();
        });
        f().principal().action(QStringLiteral("ParmetrosdoSistema1"))->trigger();
        QVERIFY(seen);
        QCOMPARE(config().proxyUsuario(), QStringLiteral("u"));
    }

    // --- Aparência ---

    void styleOrder_data()
    {
        QTest::addColumn<QStringList>("platform");
        QTest::addColumn<QString>("plain");
        QTest::addColumn<QStringList>("menu");
        QTest::newRow("this platform") << QStringList{"Windows", "Fusion"} << "Fusion"
                                       << QStringList{"Fusion", "Windows"};
        QTest::newRow("the original platform")
            << QStringList{"Windows", "Aqua Light Slate", "Carbon", "Amakrits", "Windows10"} << "Windows"
            << QStringList{"Windows", "Amakrits", "Aqua Light Slate", "Carbon", "Windows10"};
        QTest::newRow("letter case ignored") << QStringList{"windows", "fusion", "Breeze", "adwaita"} << "Fusion"
                                             << QStringList{"fusion", "adwaita", "Breeze", "windows"};
        QTest::newRow("plain not offered") << QStringList{"b", "A"} << "Windows" << QStringList{"A", "b"};
    }
    // Plain comes first and the rest are sorted ignoring case, keeping the platform's spelling
    // ("fusion" stays lower case). If the plain style is not offered, nothing is put in front: {b,
    // A} gives {A, b}.
    void styleOrder()
    {
        QFETCH(QStringList, platform);
        QFETCH(QString, plain);
        QFETCH(QStringList, menu);
        QCOMPARE(StyleChoice::ordenados(platform, plain), menu);
    }

    void skinPosition_data()
    {
        QTest::addColumn<QString>("skin");
        QTest::addColumn<QString>("style");
        QTest::newRow("first") << "0"
                               << "Windows";
        QTest::newRow("last") << "4"
                              << "Windows10";
        QTest::newRow("nothing chosen") << ""
                                        << "";
        QTest::newRow("beyond the list") << "5"
                                         << "";
        QTest::newRow("negative") << "-1"
                                  << "";
        QTest::newRow("not a number") << "Carbon"
                                      << "";
    }
    void skinPosition()
    {
        QFETCH(QString, skin);
        QFETCH(QString, style);
        const QStringList platform{"Windows", "Aqua Light Slate", "Carbon", "Amakrits", "Windows10"};
        // estilo turns a stored index into a name from the platform's own list. It is empty for an
        // empty, out-of-range, negative or non-numeric value.
        QCOMPARE(StyleChoice::estilo(platform, skin), style);
        // The position stored is the one in the platform's own list, not the menu's.
        if (!style.isEmpty())
            QCOMPARE(StyleChoice::posicao(platform, style), skin.toInt());
        QCOMPARE(StyleChoice::posicao(platform, QStringLiteral("Carbon")), 2);
        // posicao gives 0 for a name not in the list, the same as for the first entry.
        QCOMPARE(StyleChoice::posicao(platform, QStringLiteral("removido")), 0);
    }

    void submenuWithoutSkin()
    {
        // With no Skin stored, the plain entry is the one checked and the plain style is the one
        // in use.
        QCOMPARE(skin(), QString());
        QCOMPARE(styleEntries(f().principal()), expectedEntries(plain()));
        QVERIFY(activeStyle().compare(plain(), Qt::CaseInsensitive) == 0);
    }

    void chosenStyleIsCheckedAndAppliedAtTheNextStart()
    {
        TfrmPrincipal &w = f().principal();
        w.action(entryOf(m_other))->trigger();
        QCOMPARE(styleEntries(w), expectedEntries(m_other));
        // Its position in Qt's own list, not in the menu.
        QCOMPARE(skin(), QString::number(m_keys.indexOf(m_other)));
        QVERIFY(activeStyle().compare(m_other, Qt::CaseInsensitive) == 0);
        // The next start: the plain look until the main window comes after the login.
        QApplication::setStyle(plain());
        // The constructor alone does not apply the stored style; only FormCreate does, as the two
        // checks around it show.
        TfrmPrincipal next(f().dados(), f().listas(), [](Session &) { return true; });
        QVERIFY(activeStyle().compare(plain(), Qt::CaseInsensitive) == 0);
        next.FormCreate();
        QVERIFY(activeStyle().compare(m_other, Qt::CaseInsensitive) == 0);
        QCOMPARE(styleEntries(next), expectedEntries(m_other));
        // Back to the plain style.
        next.action(QStringLiteral("mnuAparencia0"))->trigger();
        QCOMPARE(skin(), QString::number(m_keys.indexOf(plain())));
        QVERIFY(activeStyle().compare(plain(), Qt::CaseInsensitive) == 0);
    }

    void skinBeyondTheListKeepsThePlainStyle_data()
    {
        QTest::addColumn<QString>("skin");
        QTest::newRow("beyond") << "99";
        QTest::newRow("not a number") << "Carbon";
    }
    void skinBeyondTheListKeepsThePlainStyle()
    {
        QFETCH(QString, skin);
        config().setValue(QStringLiteral("Personalizacao"), QStringLiteral("Skin"), skin);
        // A Skin value out of range or not a number falls back to the plain style with no error,
        // and only the plain entry is checked.
        TfrmPrincipal next(f().dados(), f().listas(), [](Session &) { return true; });
        next.FormCreate();
        QVERIFY(activeStyle().compare(plain(), Qt::CaseInsensitive) == 0);
        QCOMPARE(styleEntries(next), expectedEntries(plain()));
    }

    void logoffAddsNoStyleEntries()
    {
        TfrmPrincipal &w = f().principal();
        w.action(entryOf(m_other))->trigger();
        const QStringList before = styleEntries(w);
        w.action(QStringLiteral("Efetuarlogof1"))->trigger();
        // Two logoffs in a row must rebuild the submenu instead of adding to it, so its size stays
        // equal to the number of style keys.
        w.action(QStringLiteral("Efetuarlogof1"))->trigger();
        QCOMPARE(styleEntries(w), before);
        QCOMPARE(w.menu(QStringLiteral("mnuAparencia"))->actions().size(), m_keys.size());
    }
    // A settings table that cannot be read or written: one error box; a failed save keeps the
    // window open and the stored settings.
    void failureShownOnceNothingStored_data()
    {
        QTest::addColumn<bool>("saving");
        QTest::newRow("reading") << false;
        QTest::newRow("saving") << true;
    }
    void failureShownOnceNothingStored()
    {
        QFETCH(bool, saving);
        auto &dialogs = DialogService::instance();
        const int shownBefore = int(dialogs.shown().size());
        std::unique_ptr<TformConfiguracoes> w;
        // When saving, the window is built while the table is still there, so only the save fails.
        // In the reading case it is built inside the block, so its load fails.
        if (saving)
            w = std::make_unique<TformConfiguracoes>(f());
        {
            test::TableAway away(f().db(), QStringLiteral("Configuracoes"));
            if (saving) {
                w->show();
                WindowFixture::child<QSpinBox>(w.get(), "spnCasasDecimais")->setValue(4);
                WindowFixture::click(w.get(), "btGravar");
            } else {
                w = std::make_unique<TformConfiguracoes>(f());
                w->show();
            }
        }
        QCOMPARE(dialogs.shown().size(), shownBefore + 1);
        QCOMPARE(dialogs.last().caption, QStringLiteral("Erro"));
        QCOMPARE(dialogs.last().icon, MessageIcon::Error);
        QVERIFY2(dialogs.last().text.contains(QStringLiteral("Configuracoes"), Qt::CaseInsensitive),
                 qPrintable(dialogs.last().text));
        // In both cases the window stays open, and result() stays 0, so it was not accepted.
        QVERIFY(w->isVisible());
        QCOMPARE(w->result(), 0);
        // SettingsStore reads again after the block closes, and must find the defaults untouched
        // by the failed save.
        QCOMPARE(SettingsStore(f().db()).le(), (SettingsStore::Values{2, 1}));
    }
};

// QTEST_MAIN runs initTestCase once, then each test slot between init and cleanup.
QTEST_MAIN(TstSettings)
#include "tst_settings.moc"
