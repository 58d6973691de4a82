/*
 * Builds the fixed files of a test release and publishes them on a LoopbackHttpServer.
 * installedFiles and releaseFiles give the folder before the update and the contents of the
 * update, and zipOf packs such a map. publish puts the version text, the package and its signature
 * on the three paths; the signature carries signedComment as its trusted comment.
 */
#include "TestRelease.h"

#include <QRandomGenerator>

namespace armavelo::test {

const QString TestRelease::versionPath = QStringLiteral("/pub/armavelo/versao.txt");
const QString TestRelease::packagePath = QStringLiteral("/pub/armavelo/Armavelo.zip");
const QString TestRelease::signaturePath = QStringLiteral("/pub/armavelo/Armavelo.zip.minisig");

QMap<QString, QByteArray> TestRelease::installedFiles()
{
    return {{QStringLiteral("armavelo"), "#!/bin/sh\necho velho\n"},
            {QStringLiteral("armavelo-cli"), "#!/bin/sh\necho ferramenta velha\n"},
            {QStringLiteral("ajuda/index.html"), "<p>ajuda velha</p>"},
            {QStringLiteral("armavelo.conf"), "[Dados]\nBanco=/srv/Dados\n"}};
}

QMap<QString, QByteArray> TestRelease::releaseFiles()
{
    // Big enough, and incompressible, to arrive in several blocks.
    QByteArray program = "#!/bin/sh\necho nova\nexit 0\n";
    // A fixed seed gives the same bytes on every run, so the package is identical between runs.
    QRandomGenerator random(7);
    // 300 KiB of random bytes after the script lines; random data keeps the zip entry close to
    // that size.
    for (int i = 0; i < 300 * 1024; ++i)
        program += char(random.bounded(256));
    return {{QStringLiteral("armavelo"), program},
            {QStringLiteral("ajuda/index.html"), "<p>ajuda nova</p>"},
            {QStringLiteral("ajuda/novidades.html"), "<p>novidades</p>"}};
}

QByteArray TestRelease::zipOf(const QMap<QString, QByteArray> &files)
{
    QList<TestZip::Entry> entries;
    for (auto it = files.constBegin(); it != files.constEnd(); ++it)
        entries.append({it.key(), it.value(), it.key() == QLatin1String("armavelo") ? 0100755u : 0100644u});
    return TestZip::build(entries);
}

QByteArray TestRelease::signedComment(const QString &version)
{
    return "versao:" + version.toLatin1() + " file:Armavelo.zip";
}

void TestRelease::publish(LoopbackHttpServer &server, const ThrowawayKey &key, const QString &version,
                          const QByteArray &zip)
{
    server.setBody(versionPath, version.toLatin1() + "\r\n");
    server.setBody(packagePath, zip);
    server.setBody(signaturePath, key.sign(zip, signedComment(version)));
}

} // namespace armavelo::test
