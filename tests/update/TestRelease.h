#pragma once

#include "LoopbackHttpServer.h"
#include "TestZip.h"
#include "ThrowawayKey.h"

#include <QMap>

namespace armavelo::test {

// A release as the maker publishes it, on a loopback server: "versao.txt", "Armavelo.zip" and
// "Armavelo.zip.minisig" under /pub/armavelo/, and the program folder it replaces.
class TestRelease
{
public:
    static const QString versionPath;
    static const QString packagePath;
    static const QString signaturePath;

    // What an installed program folder holds before the update.
    static QMap<QString, QByteArray> installedFiles();
    // What the release carries (a new program, new help, one new file).
    static QMap<QString, QByteArray> releaseFiles();
    static QByteArray zipOf(const QMap<QString, QByteArray> &files);
    static QByteArray signedComment(const QString &version);

    // Publishes `zip` as `version`, signed by `key`.
    static void publish(LoopbackHttpServer &server, const ThrowawayKey &key, const QString &version,
                        const QByteArray &zip);
};

} // namespace armavelo::test
