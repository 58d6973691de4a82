// scripts/release.sh on a small stand-in build, signed with a throwaway minisign key: what it
// publishes is what the installed program accepts.

#include "FolderSnapshot.h"

#include "update/MinisignKey.h"
#include "update/MinisignSignature.h"
#include "update/UpdatePackage.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace armavelo;
using namespace armavelo::test;

namespace {

// A missing file reads as empty, so a comparison with the expected bytes fails.
QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Runs program in dir with stdout and stderr merged and returns its exit code, or -1 after a crash
// or after 120 s; output is filled only on a normal exit.
int runTool(const QString &program, const QStringList &args, const QString &dir, QString *output = nullptr)
{
    QProcess p;
    p.setWorkingDirectory(dir);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, args);
    // Closing stdin at once makes a tool that reads input see end of file instead of waiting.
    p.closeWriteChannel();
    if (!p.waitForFinished(120000) || p.exitStatus() != QProcess::NormalExit)
        return -1;
    if (output)
        *output = QString::fromUtf8(p.readAll());
    return p.exitCode();
}

} // namespace

// One temporary folder for the whole run holds the key pair, the test build, the cpack script and
// each publish folder.
class TestReleaseScript : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    // The script under test is run from the source tree.
    QString m_script = QStringLiteral(ARMAVELO_SOURCE_DIR "/scripts/release.sh");

    QString path(const QString &name) const { return QDir(m_dir.path()).filePath(name); }

private slots:
    void initTestCase()
    {
        // The test is skipped, not failed, when the external tools are missing.
        if (QStandardPaths::findExecutable(QStringLiteral("minisign")).isEmpty() ||
            QStandardPaths::findExecutable(QStringLiteral("zip")).isEmpty())
            QSKIP("minisign or zip is not installed (scripts/install-deps.sh installs them)");
        QVERIFY(m_dir.isValid());
        // -G makes a key pair; -W leaves the secret key without a password, so the script can sign
        // without a prompt.
        QCOMPARE(runTool(QStringLiteral("minisign"), {"-G", "-W", "-p", "fabricante.pub", "-s", "fabricante.key"},
                         m_dir.path()),
                 0);
        // A build as CMake leaves it, with a database and a configuration that must not be shipped.
        FolderSnapshot::write(path(QStringLiteral("build")),
                              {{QStringLiteral("CMakeCache.txt"), "CMAKE_PROJECT_NAME:STATIC=Armavelo\n"
                                                                  "CMAKE_PROJECT_VERSION:STATIC=7.1.0.0\n"},
                               {QStringLiteral("bin/armavelo"), "#!/bin/sh\necho programa\n"},
                               {QStringLiteral("bin/armavelo-cli"), "#!/bin/sh\necho ferramenta\n"},
                               {QStringLiteral("bin/ajuda/index.html"), "<p>manual</p>"},
                               {QStringLiteral("bin/armavelo.conf"), "[Dados]\nBanco=/home/x\n"},
                               {QStringLiteral("bin/Dados/Dados.mdb"), "database"},
                               // draws the main window's picture into the file it is given
                               {QStringLiteral("tools/tela-principal"), "#!/bin/sh\nprintf imagem > \"$1\"\n"}});
        // CPack stands in by a script that writes the package where it is told (-B).
        FolderSnapshot::write(
            path(QStringLiteral("ferramentas")),
            {{QStringLiteral("cpack"), "#!/bin/sh\n"
                                       "while [ $# -gt 0 ]; do [ \"$1\" = -B ] && out=$2; shift; done\n"
                                       "mkdir -p \"$out\"\n"
                                       "printf pacote > \"$out/armavelo_7.1.0.0_amd64.deb\"\n"}});
        // The cpack script's folder goes first on PATH, so the release script finds it before any
        // installed cpack.
        qputenv("PATH", path(QStringLiteral("ferramentas")).toLocal8Bit() + ':' + qgetenv("PATH"));
    }

    void publishesASignedRelease()
    {
        QString output;
        // The arguments are the secret key, the build folder and the publish folder.
        QCOMPARE(runTool(QStringLiteral("bash"), {m_script, path("fabricante.key"), path("build"), path("publicar")},
                         m_dir.path(), &output),
                 0);
        // The version comes from CMAKE_PROJECT_VERSION in the test build's CMakeCache.txt.
        QCOMPARE(contents(path("publicar/versao.txt")), QByteArray("7.1.0.0\n"));

        const QByteArray zip = contents(path("publicar/Armavelo.zip"));
        // The output is read with the program's own update classes and checked with the public key
        // made in initTestCase.
        const auto key = MinisignKey::parse(QString::fromLatin1(contents(path("fabricante.pub"))));
        const auto signature = MinisignSignature::parse(contents(path("publicar/Armavelo.zip.minisig")));
        QVERIFY(key && signature);
        QCOMPARE(signature->verify(zip, *key), MinisignSignature::Check::Valid);
        // The trusted comment must carry "versao", as TestRelease::signedComment writes it for the
        // update tests.
        QCOMPARE(signature->trustedField(QStringLiteral("versao")), QStringLiteral("7.1.0.0"));

        UpdatePackage package(zip);
        QString error;
        QVERIFY2(package.open(&error), qPrintable(error));
        QStringList files = package.files();
        files.sort();
        // Only the program, the tool and the help are shipped; the build's armavelo.conf and
        // Dados/Dados.mdb stay out.
        QCOMPARE(files, (QStringList{"ajuda/index.html", "armavelo", "armavelo-cli"}));
        QTemporaryDir out;
        QVERIFY2(package.extractTo(out.path(), &error), qPrintable(error));
        QCOMPARE(contents(QDir(out.path()).filePath(QStringLiteral("armavelo"))),
                 QByteArray("#!/bin/sh\necho programa\n"));
        // The tool keeps an executable mode inside the package.
        QVERIFY(QFileInfo(QDir(out.path()).filePath(QStringLiteral("armavelo-cli"))).isExecutable());

        // The software centres' screenshot, drawn by this build.
        QCOMPARE(contents(path("publicar/tela-principal.png")), QByteArray("imagem"));

        // The Debian package of the same build, signed for the same version.
        const QByteArray deb = contents(path("publicar/armavelo_7.1.0.0_amd64.deb"));
        // The cpack script's bytes, under the file name carrying the build's version.
        QCOMPARE(deb, QByteArray("pacote"));
        const auto debSignature =
            MinisignSignature::parse(contents(path("publicar/armavelo_7.1.0.0_amd64.deb.minisig")));
        QVERIFY(debSignature);
        QCOMPARE(debSignature->verify(deb, *key), MinisignSignature::Check::Valid);
        QCOMPARE(debSignature->trustedField(QStringLiteral("versao")), QStringLiteral("7.1.0.0"));
    }

    void refusesWithoutAKey()
    {
        QString output;
        // A secret key path that does not exist.
        QCOMPARE(runTool(QStringLiteral("bash"), {m_script, path("nao-existe.key"), path("build"), path("outra")},
                         m_dir.path(), &output),
                 1);
        // The script exits with 1 and names the missing secret key.
        QVERIFY2(output.contains(QStringLiteral("Chave secreta não encontrada")), qPrintable(output));
        // The script stops before it writes any package.
        QVERIFY(!QFileInfo::exists(path("outra/Armavelo.zip")));
    }
};

QTEST_GUILESS_MAIN(TestReleaseScript)
#include "tst_release_script.moc"
