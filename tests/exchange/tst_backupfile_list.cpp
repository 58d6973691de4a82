// Which files a backup takes: wildcards, subfolders, duplicates, the container itself and the
// incremental mode.

#include "ContainerBytes.h"
#include "TestSupport.h"

#include "exchange/TBackupFile.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

using namespace armavelo;
using namespace armavelo::test;

namespace {

// Evaluated once at start-up: thirty days before the run. The incremental test both writes a file
// with this date and sets its cut-off one day later.
const QDateTime lastMonth = QDateTime::currentDateTime().addDays(-30);

// The stored names of a container, relative to `base` (lower case).
QStringList storedNames(const QString &container, const QString &base)
{
    TBackupFile reader;
    BackupContents contents;
    // An unreadable container yields a single name that no expected list contains, so the
    // comparison fails and shows why.
    if (!reader.listar(container, contents))
        return {QStringLiteral("<unreadable>")};
    QStringList names;
    for (const BackupEntry &entry : std::as_const(contents.entries))
        names << (entry.name.startsWith(base) ? entry.name.mid(base.size() + 1) : entry.name);
    return names;
}

} // namespace

class TestBackupFileList : public QObject
{
    Q_OBJECT

private slots:
    void init() { scriptDialogs(); }

    void expansion_data();
    void expansion();
    void incrementalTakesRecentFiles();
};

void TestBackupFileList::expansion_data()
{
    QTest::addColumn<QStringList>("patterns"); // relative to the folder
    QTest::addColumn<QStringList>("stored");
    QTest::newRow("one file, any case") << QStringList{"Dados/DADOS.MDB"} << QStringList{"dados/dados.mdb"};
    QTest::newRow("mask") << QStringList{"Dados/*.mdb"} << QStringList{"dados/config.mdb", "dados/dados.mdb"};
    QTest::newRow("mask regardless of case")
        << QStringList{"Dados/*.MDB"} << QStringList{"dados/config.mdb", "dados/dados.mdb"};
    QTest::newRow("question mark") << QStringList{"Dados/?ados.*"} << QStringList{"dados/dados.mdb"};
    // "*.*" also matches names without a dot, such as leiame.
    QTest::newRow("star dot star takes names without extension")
        << QStringList{"Dados/Sub/*.*"} << QStringList{"dados/sub/leiame", "dados/sub/logo.bmp"};
    // With /s the files found in subfolders come before the folder's own files, as the expected
    // order shows; the switch is read in either case.
    QTest::newRow("subfolders first") << QStringList{"Dados/*.mdb /s"}
                                      << QStringList{"dados/sub/fundo/velho.mdb", "dados/config.mdb",
                                                     "dados/dados.mdb"};
    QTest::newRow("switch in capitals") << QStringList{"Dados/Sub/* /S"}
                                        << QStringList{"dados/sub/fundo/velho.mdb", "dados/sub/leiame",
                                                       "dados/sub/logo.bmp"};
    // A file matched by two patterns is stored once, in the place of its first match.
    QTest::newRow("duplicates once") << QStringList{"Dados/dados.mdb", "Dados/*.mdb"}
                                     << QStringList{"dados/dados.mdb", "dados/config.mdb"};
    // "*" without /s takes only the root's files, and the container being written there is left
    // out.
    QTest::newRow("the container itself is left out") << QStringList{"*"} << QStringList{"solto.txt"};
    // Patterns that match nothing make no error; the backup succeeds with no files.
    QTest::newRow("missing files are no error") << QStringList{"Nada/*.mdb", "Dados/nada.mdb"} << QStringList{};
}

void TestBackupFileList::expansion()
{
    QFETCH(QStringList, patterns);
    QFETCH(QStringList, stored);
    QTemporaryDir dir;
    for (const char *name : {"Dados/Dados.mdb", "Dados/Config.mdb", "Dados/Sub/logo.bmp", "Dados/Sub/LEIAME",
                             "Dados/Sub/Fundo/velho.mdb", "solto.txt"}) {
        const QString path = dir.filePath(QLatin1String(name));
        QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
        // Each file holds its own name, so every file is non-empty and differs from the others.
        QVERIFY(writeFile(path, name));
    }
    const QString container = dir.filePath(QStringLiteral("Copia.bkp"));
    QStringList absolute;
    for (const QString &pattern : patterns)
        absolute << dir.filePath(pattern);
    TBackupFile backup;
    QVERIFY(backup.backup(absolute, container));
    QCOMPARE(storedNames(container, dir.path().toLower()), stored);
    // filesTotal counts only the files stored, so the duplicates and the container itself are not
    // in it.
    QCOMPARE(backup.filesTotal(), stored.size());
}

void TestBackupFileList::incrementalTakesRecentFiles()
{
    QTemporaryDir dir;
    QVERIFY(writeFile(dir.filePath(QStringLiteral("antigo.txt")), "a", lastMonth));
    QVERIFY(writeFile(dir.filePath(QStringLiteral("novo.txt")), "n"));
    TBackupFile backup;
    backup.setBackupMode(bmIncremental);
    // The cut-off falls between antigo.txt, dated lastMonth, and novo.txt, dated now, so only the
    // newer file passes.
    backup.setModifiedAfter(lastMonth.addDays(1));
    const QString container = dir.filePath(QStringLiteral("x.bkp"));
    QVERIFY(backup.backup({dir.filePath(QStringLiteral("*.txt"))}, container));
    QCOMPARE(storedNames(container, dir.path().toLower()), QStringList{QStringLiteral("novo.txt")});

    // Switching back to bmAll on the same object takes both files whatever their date, so the
    // cut-off set above has no effect in this mode.
    backup.setBackupMode(bmAll);
    QVERIFY(backup.backup({dir.filePath(QStringLiteral("*.txt"))}, container));
    QCOMPARE(storedNames(container, dir.path().toLower()),
             (QStringList{QStringLiteral("antigo.txt"), QStringLiteral("novo.txt")}));
}

QTEST_GUILESS_MAIN(TestBackupFileList)
#include "tst_backupfile_list.moc"
