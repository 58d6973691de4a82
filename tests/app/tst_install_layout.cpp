/*
 * Builds fake install trees under a temporary root and checks InstallLayout's verdict of installed
 * versus portable. It also checks where each layout puts its data, manual, settings file and
 * proposed database folder. init points the XDG variables inside the root so the user's folders
 * are predictable. cleanup clears the program folder held by ProgramInfo so it does not carry over
 * to the next test. The second test checks that ConfigFile and DatabaseCreator follow the same
 * layout once ProgramInfo is set.
 */
#include "app/ConfigFile.h"
#include "app/DatabaseCreator.h"
#include "app/InstallLayout.h"
#include "app/ProgramInfo.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

using namespace armavelo;

// The one rule that tells an installed program from a portable folder, and where each keeps its
// settings, its proposed database folder and its manual.
class TstInstallLayout : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_root;

    // cleanPath gives each expected path the same spelling as the layout's results, so plain
    // string comparison works.
    QString at(const QString &relative) const { return QDir::cleanPath(m_root->filePath(relative)); }
    QString userConfig() const { return at(QStringLiteral("home/config/Tavromelix Sistemas/Armavelo.conf")); }
    QString userData() const { return at(QStringLiteral("home/data/Armavelo/Dados")); }
    // A folder (ending in /) or an empty file.
    void make(const QString &relative)
    {
        if (relative.endsWith(QLatin1Char('/'))) {
            QVERIFY(QDir().mkpath(at(relative)));
            return;
        }
        // A file entry first needs its parent folders; opening it for writing then creates it
        // empty.
        QVERIFY(QDir().mkpath(QFileInfo(at(relative)).path()));
        QFile file(at(relative));
        QVERIFY(file.open(QIODevice::WriteOnly));
    }

private Q_SLOTS:
    void init()
    {
        m_root = std::make_unique<QTemporaryDir>();
        QVERIFY(m_root->isValid());
        // The user's standard folders, as the XDG variables give them.
        qputenv("XDG_CONFIG_HOME", at(QStringLiteral("home/config")).toUtf8());
        qputenv("XDG_DATA_HOME", at(QStringLiteral("home/data")).toUtf8());
        // The override variable is cleared so that only the test that sets it sees it.
        qunsetenv("ARMAVELO_CONF");
    }
    void cleanup()
    {
        ProgramInfo::setProgramDir(QString());
        m_root.reset();
    }

    // The rows expect an installed layout only when the program folder is named bin and
    // share/armavelo beside it is a folder. The data folder is then that share folder; otherwise
    // it is the program folder itself.
    void rule_data()
    {
        QTest::addColumn<QStringList>("made");
        QTest::addColumn<QString>("program");
        QTest::addColumn<bool>("installed");
        QTest::addColumn<QString>("data");

        QTest::newRow("the package's /usr")
            << QStringList{"usr/bin/", "usr/share/armavelo/"} << "usr/bin" << true << "usr/share/armavelo";
        QTest::newRow("another prefix") << QStringList{"opt/av/bin/", "opt/av/share/armavelo/"} << "opt/av/bin" << true
                                        << "opt/av/share/armavelo";
        QTest::newRow("portable folder") << QStringList{"Armavelo/ajuda/"} << "Armavelo" << false << "Armavelo";
        QTest::newRow("build tree's bin") << QStringList{"build/bin/ajuda/"} << "build/bin" << false << "build/bin";
        QTest::newRow("share without armavelo")
            << QStringList{"usr/bin/", "usr/share/outro/"} << "usr/bin" << false << "usr/bin";
        QTest::newRow("share/armavelo a file")
            << QStringList{"usr/bin/", "usr/share/armavelo"} << "usr/bin" << false << "usr/bin";
        QTest::newRow("armavelo beside a folder not named bin")
            << QStringList{"usr/programa/", "usr/share/armavelo/"} << "usr/programa" << false << "usr/programa";
    }
    void rule()
    {
        QFETCH(QStringList, made);
        QFETCH(QString, program);
        QFETCH(bool, installed);
        QFETCH(QString, data);
        for (const QString &path : made)
            make(path);
        // An installed program keeps settings and the proposed database under the user's XDG
        // folders and does not replace itself. A portable one keeps everything beside the program.
        const InstallLayout layout(at(program));
        QCOMPARE(layout.installed(), installed);
        QCOMPARE(layout.replacesItself(), !installed);
        QCOMPARE(layout.dataDir(), at(data));
        QCOMPARE(layout.manualPath(), at(data + QStringLiteral("/ajuda/index.html")));
        QCOMPARE(layout.configPath(), installed ? userConfig() : at(program + QStringLiteral("/armavelo.conf")));
        QCOMPARE(layout.defaultDatabaseFolder(), installed ? userData() : at(program + QStringLiteral("/Dados")));
    }

    // An installed program's first setting makes the user's folder and a file only the user reads;
    // the command-line tool and the database proposal follow the same layout.
    void installedProgramWritesTheUsersFile()
    {
        make(QStringLiteral("usr/bin/"));
        make(QStringLiteral("usr/share/armavelo/"));
        ProgramInfo::setProgramDir(at(QStringLiteral("usr/bin")));
        QCOMPARE(ConfigFile::defaultPath(), userConfig());
        QCOMPARE(ConfigFile::programConfigPath(), userConfig());
        QCOMPARE(DatabaseCreator::defaultFolder(), userData());

        ConfigFile config(ConfigFile::defaultPath());
        QVERIFY(config.setBanco(userData()));
        QCOMPARE(ConfigFile(userConfig()).banco(), userData());
        // The settings file must be readable by its owner alone, with no group or other read bit.
        QCOMPARE(QFile::permissions(userConfig()) & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());
        QVERIFY(!QFileInfo::exists(at(QStringLiteral("usr/bin/armavelo.conf"))));

        // ARMAVELO_CONF still names another file for the command-line tool.
        qputenv("ARMAVELO_CONF", at(QStringLiteral("outro.conf")).toUtf8());
        // The override wins even over the installed user's file for programConfigPath.
        QCOMPARE(ConfigFile::programConfigPath(), at(QStringLiteral("outro.conf")));
    }
};

QTEST_GUILESS_MAIN(TstInstallLayout)
#include "tst_install_layout.moc"
