// The pure rules of the update: version order, progress texts, servers and addresses.

#include "app/ConfigFile.h"
#include "app/Rotinas.h"
#include "update/DownloadProgress.h"
#include "update/ReleaseVersion.h"
#include "update/UpdateSettings.h"

#include <QTemporaryDir>
#include <QTest>

using namespace armavelo;

class TestUpdateRules : public QObject
{
    Q_OBJECT

private slots:
    // Each row gives the installed version, the text read from the server and the expected result
    // of comparing the installed one with the server's: -1 when the server is newer, 0 when equal,
    // 1 when older.
    void versionOrder_data()
    {
        QTest::addColumn<QString>("local");
        QTest::addColumn<QString>("server");
        QTest::addColumn<int>("order");
        QTest::newRow("next patch is newer") << "5.2.3.0"
                                             << "5.2.4.0" << -1;
        QTest::newRow("same release") << "5.2.3.0"
                                      << "5.2.3.0" << 0;
        QTest::newRow("older server") << "5.2.3.0"
                                      << "5.2.2.9" << 1;
        // Digits glued into one integer would say 52100 > 5300.
        QTest::newRow("minor beats a two-digit patch") << "5.2.10.0"
                                                       << "5.3.0.0" << -1;
        // The parts are compared as numbers, so 9 < 10 here, whereas comparing them as text would
        // put "10" before "9".
        QTest::newRow("two-digit patch beats one-digit") << "5.2.9.0"
                                                         << "5.2.10.0" << -1;
        QTest::newRow("missing parts count as zero") << "5.3"
                                                     << "5.3.0.0" << 0;
        QTest::newRow("longer with a non-zero tail") << "5.3"
                                                     << "5.3.0.1" << -1;
        // The version is picked out of surrounding words and a trailing carriage return, as a
        // version file served with Windows line ends would give.
        QTest::newRow("text and line end around it") << "5.2.3.0"
                                                     << "Versão 5.2.4.0\r" << -1;
        // Each part is read as a number, so "05" equals "5" and the whole line equals 5.2.3.0.
        QTest::newRow("leading zeros") << "5.2.3.0"
                                       << "05.02.03.00" << 0;
    }
    // Comparing in both directions checks that swapping the operands negates the result; for equal
    // versions -0 is still 0.
    void versionOrder()
    {
        QFETCH(QString, local);
        QFETCH(QString, server);
        QFETCH(int, order);
        const auto a = ReleaseVersion::parse(local);
        const auto b = ReleaseVersion::parse(server);
        // parse returns an empty optional-like value on failure, so both must be checked before
        // they are dereferenced.
        QVERIFY(a && b);
        QCOMPARE(a->compare(*b), order);
        QCOMPARE(b->compare(*a), -order);
    }

    // An empty expected version means parse must refuse the line.
    void versionParsing_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("version"); // empty: no version
        QTest::newRow("plain") << "5.3.0.0"
                               << "5.3.0.0";
        QTest::newRow("dot at the end") << "5.3."
                                        << "5.3";
        // Reading stops at the first character that is neither a digit nor a dot, so "-beta" is
        // left out.
        QTest::newRow("suffix") << "5.3.0.0-beta"
                                << "5.3.0.0";
        QTest::newRow("no digits") << "versão nova"
                                   << "";
        QTest::newRow("empty") << ""
                               << "";
        // Characters that are digits in another script are not taken as version digits, so this
        // line holds no version.
        QTest::newRow("other script's digits only") << QString::fromUtf8("٥.٣") << "";
        // A part that does not fit in 32 bits refuses the whole line instead of wrapping to a
        // smaller number.
        QTest::newRow("part past 32 bits") << "5.99999999999.0"
                                           << "";
        // 4294967295 is 2^32 - 1, the largest value an unsigned 32-bit part can hold, and it must
        // still be accepted.
        QTest::newRow("largest part") << "4294967295.1"
                                      << "4294967295.1";
    }
    void versionParsing()
    {
        QFETCH(QString, line);
        QFETCH(QString, version);
        const auto parsed = ReleaseVersion::parse(line);
        // A refused line maps to an empty QString so it can be compared with the empty expected
        // column.
        QCOMPARE(parsed ? parsed->toString() : QString(), version);
    }

    // Only the first line of the version file counts: its "\r\n" is stripped and later lines are
    // ignored, and an empty first line gives no version even when the second holds one.
    void versionFileFirstLine()
    {
        const auto version = ReleaseVersion::fromVersionFile("5.4.1.0\r\n6.0.0.0\n");
        QVERIFY(version);
        QCOMPARE(version->toString(), QStringLiteral("5.4.1.0"));
        QVERIFY(!ReleaseVersion::fromVersionFile("\n5.4.1.0\n"));
    }

    // Sizes are in bytes and elapsed time in milliseconds; the kb figures are bytes divided by
    // 1024 with the fraction dropped.
    void progressTexts_data()
    {
        QTest::addColumn<qint64>("received");
        QTest::addColumn<qint64>("total");
        QTest::addColumn<qint64>("elapsed");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("remaining");
        // 512000 / 1024 = 500 kb of 1024000 / 1024 = 1000 kb; half arrived in 10 s, so the other
        // half should take another 10 s.
        QTest::newRow("half way in 10 s") << 512000LL << 1024000LL << 10000LL << "Baixando 500 kb de 1000 kb"
                                          << "Tempo Restante : 00:00:10";
        // A quarter took 60 s, so the remaining three quarters take 3 × 60 = 180 s, shown as
        // 00:03:00.
        QTest::newRow("a quarter in a minute")
            << 256LL * 1024 << 1024LL * 1024 << 60000LL << "Baixando 256 kb de 1024 kb"
            << "Tempo Restante : 00:03:00";
        QTest::newRow("done") << 2048LL << 2048LL << 5000LL << "Baixando 2 kb de 2 kb"
                              << "Tempo Restante : 00:00:00";
        // With nothing received there is no rate to extrapolate from, so the waiting text replaces
        // the estimate.
        QTest::newRow("nothing yet") << 0LL << 2048LL << 5000LL << "Baixando 0 kb de 2 kb"
                                     << "Aguarde alguns instantes";
        // A total of -1 means the size is unknown: the status drops the "de N kb" part and no
        // estimate is given.
        QTest::newRow("size unknown") << 4096LL << -1LL << 5000LL << "Baixando 4 kb"
                                      << "Aguarde alguns instantes";
        // 1 byte in 100 ms leaves 999999 bytes, about 99999900 ms or 27.8 hours; an estimate of a
        // day or more is replaced by the waiting text, and 1000000 / 1024 gives 976 kb.
        QTest::newRow("a day or more") << 1LL << 1000000LL << 100LL << "Baixando 0 kb de 976 kb"
                                       << "Aguarde alguns instantes";
        // Half took 86399000 ms, so the rest should take 86399 s, one second under a day (86400
        // s), and is still shown as 23:59:59.
        QTest::newRow("just under a day") << 1000LL << 2000LL << 86399000LL << "Baixando 0 kb de 1 kb"
                                          << "Tempo Restante : 23:59:59";
        // Remaining bytes times elapsed ms is 2999999999 × 1, beyond the 32-bit signed range, so
        // the product must be taken in 64 bits; it is about 34.7 days, hence the waiting text, and
        // 3000000000 / 1024 gives 2929687 kb.
        QTest::newRow("large package, 64-bit product") << 1LL << 3000000000LL << 1LL << "Baixando 0 kb de 2929687 kb"
                                                       << "Aguarde alguns instantes";
    }
    void progressTexts()
    {
        QFETCH(qint64, received);
        QFETCH(qint64, total);
        QFETCH(qint64, elapsed);
        QFETCH(QString, status);
        QFETCH(QString, remaining);
        QCOMPARE(DownloadProgress::baixando(received, total), status);
        QCOMPARE(DownloadProgress::tempoRestante(received, total, elapsed), remaining);
    }

    // The connecting text wraps the host name given, unchanged.
    void connectingText()
    {
        QCOMPARE(DownloadProgress::conectando(QStringLiteral("www.tavromelix.com.br")),
                 QStringLiteral("Conectando ao site www.tavromelix.com.br..."));
    }

    // The configuration file in a fresh temporary folder holds no values, so every setting takes
    // its default and the version address is the default server plus the fixed version-file path.
    void settingsDefaults()
    {
        QTemporaryDir dir;
        ConfigFile config(dir.filePath(QStringLiteral("armavelo.conf")));
        const UpdateSettings settings = UpdateSettings::fromConfig(config);
        QCOMPARE(settings.servidor, UpdateSettings::servidorPadrao);
        QCOMPARE(settings.espelho, UpdateSettings::espelhoPadrao);
        QCOMPARE(settings.chavePublica, UpdateSettings::chavePublicaPadrao);
        QCOMPARE(settings.proxy.type(), QNetworkProxy::NoProxy);
        QCOMPARE(settings.versionUrl().toString(), UpdateSettings::servidorPadrao + "/pub/armavelo/versao.txt");
    }

    // The server loses its trailing slash, the public key is trimmed of spaces, and a proxy host
    // with a port gives an HTTP proxy whose user is stored through Rotinas::Embaralha and read
    // back as the plain name.
    void settingsFromConfig()
    {
        QTemporaryDir dir;
        ConfigFile config(dir.filePath(QStringLiteral("armavelo.conf")));
        config.setValue(QStringLiteral("Atualizacao"), QStringLiteral("Servidor"), QStringLiteral("http://a.example/"));
        config.setValue(QStringLiteral("Atualizacao"), QStringLiteral("ChavePublica"), QStringLiteral(" RWQabc "));
        config.setValue(QStringLiteral("Proxy"), QStringLiteral("Servidor"), QStringLiteral("proxy.local"));
        config.setValue(QStringLiteral("Proxy"), QStringLiteral("Porta"), QStringLiteral("3128"));
        config.setValue(QStringLiteral("Proxy"), QStringLiteral("Usuario"), Rotinas::Embaralha(QStringLiteral("ana")));
        UpdateSettings settings = UpdateSettings::fromConfig(config);
        QCOMPARE(settings.servidor, QStringLiteral("http://a.example"));
        // A primary of one's own without a mirror serves everything.
        QCOMPARE(settings.espelho, QString());
        QCOMPARE(settings.chavePublica, QStringLiteral("RWQabc"));
        QCOMPARE(settings.proxy.type(), QNetworkProxy::HttpProxy);
        QCOMPARE(settings.proxy.hostName(), QStringLiteral("proxy.local"));
        QCOMPARE(settings.proxy.port(), quint16(3128));
        QCOMPARE(settings.proxy.user(), QStringLiteral("ana"));

        // Once a mirror is configured it is kept as given.
        config.setValue(QStringLiteral("Atualizacao"), QStringLiteral("Espelho"), QStringLiteral("http://b.example"));
        settings = UpdateSettings::fromConfig(config);
        QCOMPARE(settings.espelho, QStringLiteral("http://b.example"));
        // useOnlyServer replaces the server (again without its trailing slash), and packageServer
        // then returns it for any installation key, so the mirror is no longer used.
        settings.useOnlyServer(QStringLiteral("http://127.0.0.1:8080/"));
        QCOMPARE(settings.servidor, QStringLiteral("http://127.0.0.1:8080"));
        QCOMPARE(settings.packageServer("any"), QStringLiteral("http://127.0.0.1:8080"));
    }

    // The package address is built on whichever base it is given, with that base's trailing slash
    // removed; the signature address is the package name with ".minisig" appended.
    void packageAddresses()
    {
        UpdateSettings settings;
        settings.servidor = QStringLiteral("http://primario.example");
        QCOMPARE(settings.packageUrl(QStringLiteral("http://espelho.example/")).toString(),
                 QStringLiteral("http://espelho.example/pub/armavelo/Armavelo.zip"));
        QCOMPARE(settings.signatureUrl(settings.servidor).toString(),
                 QStringLiteral("http://primario.example/pub/armavelo/Armavelo.zip.minisig"));
    }

    // 200 installation paths must each map to one of the two servers, and to the same one on every
    // call.
    void installationsSpreadOverBothServers()
    {
        UpdateSettings settings;
        settings.servidor = QStringLiteral("http://primario.example");
        settings.espelho = QStringLiteral("http://espelho.example");
        int mirror = 0;
        for (int i = 0; i < 200; ++i) {
            const QByteArray key = "/home/loja" + QByteArray::number(i) + "/Armavelo";
            const QString chosen = settings.packageServer(key);
            QVERIFY(chosen == settings.servidor || chosen == settings.espelho);
            // The same installation always goes to the same server.
            QCOMPARE(settings.packageServer(key), chosen);
            mirror += chosen == settings.espelho;
        }
        // About half the installations should land on the mirror; the bounds 61 to 139 allow for
        // an uneven split while rejecting one that sends nearly all of them to the same server.
        QVERIFY2(mirror > 60 && mirror < 140, qPrintable(QString::number(mirror)));
        // installationKey is deterministic for one path and differs between two paths.
        QCOMPARE(UpdateSettings::installationKey(QStringLiteral("/opt/a")),
                 UpdateSettings::installationKey(QStringLiteral("/opt/a")));
        QVERIFY(UpdateSettings::installationKey(QStringLiteral("/opt/a")) !=
                UpdateSettings::installationKey(QStringLiteral("/opt/b")));
    }
};

// The tests create no widgets, so a main without a GUI application is enough.
QTEST_GUILESS_MAIN(TestUpdateRules)
#include "tst_update_rules.moc"
