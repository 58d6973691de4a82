// Minisign keys and signatures: what is accepted and what is refused, and that files signed by
// the minisign tool itself are read.

#include "ThrowawayKey.h"

#include "update/MinisignKey.h"
#include "update/MinisignSignature.h"
#include "update/UpdateSettings.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace armavelo;
using namespace armavelo::test;

// Registering Check as a metatype lets it be used as a QTest data column.
Q_DECLARE_METATYPE(MinisignSignature::Check)

namespace {

// Takes the array by value and flips the lowest bit of the byte at the given index, so the
// caller's copy is untouched; the index must be inside the array.
QByteArray flipByte(QByteArray data, qsizetype at)
{
    data[at] = char(data.at(at) ^ 0x01);
    return data;
}

QByteArray replaceLine(const QByteArray &file, int line, const QByteArray &text)
{
    QList<QByteArray> lines = file.split('\n');
    lines[line] = text;
    return lines.join('\n');
}

} // namespace

class TestUpdateSignature : public QObject
{
    Q_OBJECT

private slots:
    // A key is accepted both as the bare base64 line and as a whole key file with its untrusted
    // comment, and both give the same 32-byte public key; empty, non-base64 and truncated text are
    // refused.
    void publicKeyForms()
    {
        const ThrowawayKey key;
        const auto line = MinisignKey::parse(key.publicKeyLine());
        QVERIFY(line);
        QCOMPARE(line->keyId(), key.keyId());
        QCOMPARE(line->publicKey().size(), 32);
        const auto file = MinisignKey::parse("untrusted comment: minisign public key\n" + key.publicKeyLine() + "\n");
        QVERIFY(file);
        QCOMPARE(file->publicKey(), line->publicKey());
        QVERIFY(!MinisignKey::parse(QString()));
        QVERIFY(!MinisignKey::parse(QStringLiteral("not base64 !")));
        QVERIFY(!MinisignKey::parse(key.publicKeyLine().left(20)));
        // A signature line is not a key.
        QVERIFY(!MinisignKey::parse(QString::fromLatin1(QByteArray("Ed" + QByteArray(72, 'x')).toBase64())));
    }

    // The public key shipped as the default must parse, and its id text is pinned so that a change
    // of the shipped key shows up here.
    void shippedKeyIsAKey()
    {
        const auto key = MinisignKey::parse(UpdateSettings::chavePublicaPadrao);
        QVERIFY(key);
        QCOMPARE(key->keyIdText(), QStringLiteral("1D24271D4D7251DF"));
    }

    // Each change is run for both signature kinds: the hashed one (algorithm "ED") and the legacy
    // one ("Ed"), used as the row name prefix.
    void verify_data()
    {
        QTest::addColumn<bool>("prehashed");
        QTest::addColumn<QString>("change");
        QTest::addColumn<MinisignSignature::Check>("expected");
        for (bool prehashed : {true, false}) {
            const char *kind = prehashed ? "ED " : "Ed ";
            QTest::addRow("%sintact", kind) << prehashed << "" << MinisignSignature::Check::Valid;
            QTest::addRow("%sone byte of the file changed", kind)
                << prehashed << "data" << MinisignSignature::Check::Invalid;
            QTest::addRow("%sfile cut short", kind) << prehashed << "truncate" << MinisignSignature::Check::Invalid;
            // A signature from another key is reported as OtherKey, but one that claims our key id
            // while made by another key must be Invalid, since the id matches and the signature
            // does not.
            QTest::addRow("%sanother key", kind) << prehashed << "otherKey" << MinisignSignature::Check::OtherKey;
            QTest::addRow("%sanother key claiming our id", kind)
                << prehashed << "forgedId" << MinisignSignature::Check::Invalid;
            QTest::addRow("%strusted comment edited", kind)
                << prehashed << "comment" << MinisignSignature::Check::Invalid;
            QTest::addRow("%sglobal signature damaged", kind)
                << prehashed << "global" << MinisignSignature::Check::Invalid;
        }
    }
    // Each row signs fresh data with a new throwaway key, applies one change to the data or to the
    // signature file, and then verifies against the original public key.
    void verify()
    {
        QFETCH(bool, prehashed);
        QFETCH(QString, change);
        QFETCH(MinisignSignature::Check, expected);
        const ThrowawayKey key;
        // data[i] = i * 7 truncated to a char gives bytes that vary, so a flipped or removed byte
        // changes the data's hash.
        QByteArray data(100000, 'a');
        for (int i = 0; i < data.size(); ++i)
            data[i] = char(i * 7);
        QByteArray signatureFile = key.sign(data, "versao:5.3.0.0 file:Armavelo.zip", prehashed);
        if (change == "data") {
            data = flipByte(data, 5000);
        } else if (change == "truncate") {
            data.chop(1);
        } else if (change == "otherKey") {
            signatureFile = ThrowawayKey().sign(data, "versao:5.3.0.0", prehashed);
        } else if (change == "forgedId") {
            // Another key's signature with our key id pasted in.
            const ThrowawayKey other;
            // The decoded signature line starts with 2 algorithm bytes followed by the 8-byte key
            // id, which replace(2, 8, ...) overwrites with ours; the rest is the other key's
            // signature.
            QByteArray line = QByteArray::fromBase64(other.sign(data, "c", prehashed).split('\n').at(1));
            line.replace(2, 8, key.keyId());
            signatureFile = replaceLine(other.sign(data, "c", prehashed), 1, line.toBase64());
        } else if (change == "comment") {
            // Only the trusted comment text changes; the global signature, which covers it, no
            // longer matches.
            signatureFile = replaceLine(signatureFile, 2, "trusted comment: versao:9.9.9.9 file:Armavelo.zip");
        } else if (change == "global") {
            const QByteArray global = QByteArray::fromBase64(signatureFile.split('\n').at(3));
            signatureFile = replaceLine(signatureFile, 3, flipByte(global, 10).toBase64());
        }
        const auto signature = MinisignSignature::parse(signatureFile);
        // Every changed file must still parse; the fault has to be found by verify, not by parse.
        QVERIFY(signature);
        const auto publicKey = MinisignKey::parse(key.publicKeyLine());
        QCOMPARE(signature->verify(data, *publicKey), expected);
    }

    // Each file is malformed in one way and parse must refuse it.
    void malformedSignatureFiles_data()
    {
        QTest::addColumn<QByteArray>("file");
        const QByteArray good = ThrowawayKey().sign("x", "c");
        QTest::newRow("empty") << QByteArray();
        // Keeps only the untrusted comment and the signature line.
        QTest::newRow("no trusted comment") << good.split('\n').mid(0, 2).join('\n');
        QTest::newRow("signature line not base64") << replaceLine(good, 1, "%%%");
        // Keeps the decoded signature line but replaces its two algorithm bytes with "Xx".
        QTest::newRow("unknown algorithm") << replaceLine(
            good, 1, QByteArray("Xx" + QByteArray::fromBase64(good.split('\n').at(1)).mid(2)).toBase64());
        // 40 base64 characters decode to 30 bytes, far fewer than the 74 bytes of a signature
        // line.
        QTest::newRow("short signature") << replaceLine(good, 1, QByteArray(40, 'A'));
        // 20 base64 characters decode to 15 bytes, too few for a global signature.
        QTest::newRow("short global signature") << replaceLine(good, 3, QByteArray(20, 'A'));
        QTest::newRow("public key instead")
            << QByteArray("untrusted comment: x\nRWQf6LRCGA9i53mlYecO4IzT51TGPpvWucNSCh1CBM0QTaLn73Y7GFO3\n");
    }
    void malformedSignatureFiles()
    {
        QFETCH(QByteArray, file);
        QVERIFY(!MinisignSignature::parse(file));
    }

    // The trusted comment holds name:value pairs separated by a tab or a space; a name that is not
    // present gives an empty string.
    void trustedFields()
    {
        const auto signature =
            MinisignSignature::parse(ThrowawayKey().sign("x", "timestamp:1\tversao:5.3.0.0 file:A.zip"));
        QVERIFY(signature);
        QCOMPARE(signature->trustedField(QStringLiteral("versao")), QStringLiteral("5.3.0.0"));
        QCOMPARE(signature->trustedField(QStringLiteral("file")), QStringLiteral("A.zip"));
        QCOMPARE(signature->trustedField(QStringLiteral("hashed")), QString());
    }

    // The tool signs a prehashed file by default, and "-l" makes it write the legacy form.
    void filesFromTheMinisignTool_data()
    {
        QTest::addColumn<QStringList>("signOptions");
        QTest::newRow("default (hashed)") << QStringList();
        QTest::newRow("legacy") << QStringList{QStringLiteral("-l")};
    }
    void filesFromTheMinisignTool()
    {
        QFETCH(QStringList, signOptions);
        // The test needs the external minisign program, so it is skipped where it is not on the
        // PATH.
        const QString minisign = QStandardPaths::findExecutable(QStringLiteral("minisign"));
        if (minisign.isEmpty())
            QSKIP("the minisign tool is not installed (scripts/install-deps.sh installs it)");
        QTemporaryDir dir;
        // Runs the tool in the temporary folder with stdin closed so it cannot wait for input;
        // success means it finished within 30 s, normally, with exit code 0.
        auto run = [&](const QStringList &args) {
            QProcess p;
            p.setWorkingDirectory(dir.path());
            p.start(minisign, args);
            p.closeWriteChannel();
            return p.waitForFinished(30000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
        };
        // Generates a key pair without a password ("-W") into k.pub and k.key.
        QVERIFY(run({"-G", "-W", "-p", "k.pub", "-s", "k.key"}));
        QFile data(dir.filePath(QStringLiteral("Armavelo.zip")));
        QVERIFY(data.open(QIODevice::WriteOnly));
        data.write(QByteArray(70000, 'z'));
        data.close();
        QVERIFY(run(QStringList{"-S", "-s", "k.key", "-m", "Armavelo.zip", "-t", "versao:5.3.0.0"} + signOptions));

        // A file that cannot be opened reads as empty, so a missing output shows up as a parse
        // failure below.
        auto read = [&](const char *name) {
            QFile f(dir.filePath(QString::fromLatin1(name)));
            f.open(QIODevice::ReadOnly);
            return f.readAll();
        };
        const auto key = MinisignKey::parse(QString::fromLatin1(read("k.pub")));
        QVERIFY(key);
        const auto signature = MinisignSignature::parse(read("Armavelo.zip.minisig"));
        QVERIFY(signature);
        QCOMPARE(signature->trustedField(QStringLiteral("versao")), QStringLiteral("5.3.0.0"));
        QCOMPARE(signature->verify(read("Armavelo.zip"), *key), MinisignSignature::Check::Valid);
        // One byte appended to the signed file must make the same signature invalid.
        QCOMPARE(signature->verify(read("Armavelo.zip") + "!", *key), MinisignSignature::Check::Invalid);
    }
};

QTEST_GUILESS_MAIN(TestUpdateSignature)
#include "tst_update_signature.moc"
