#include "ConcurrentWriters.h"

#include "app/Database.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <memory>

namespace armavelo::test {

void ConcurrentWriters::seed(Database &db)
{
    db.exec(QStringLiteral("INSERT INTO Empresa (Empresa_ID, RazaoSocial) VALUES (1, 'Loja Um')"));
    db.exec(QStringLiteral("INSERT INTO Empresa (Empresa_ID, RazaoSocial) VALUES (2, 'Loja Dois')"));
    db.exec(QStringLiteral("INSERT INTO Pessoas (Pessoa_ID, Nome, Cliente, Fornecedor) VALUES (1, 'Ana', 1, 1)"));
    for (int i = 1; i <= products; ++i)
        db.exec(QStringLiteral("INSERT INTO Produtos (Produto_ID, Referencia, Descricao) VALUES (:ID, :Ref, :Desc)"),
                {{QStringLiteral("ID"), i},
                 {QStringLiteral("Ref"), QStringLiteral("R%1").arg(i)},
                 {QStringLiteral("Desc"), QStringLiteral("Produto %1").arg(i)}});
}

QStringList ConcurrentWriters::locationArguments(const DatabaseLocation &location)
{
    return location.isServer() ? QStringList{QStringLiteral("--servidor"), location.uri()}
                               : QStringList{QStringLiteral("--banco"), location.folderPath()};
}

QProcessEnvironment ConcurrentWriters::environment(const QString &workFolder)
{
    // The processes' own configuration names no database, so only the options given count.
    const QString conf = QDir(workFolder).filePath(QStringLiteral("armavelo.conf"));
    {
        QFile file(conf);
        if (file.open(QIODevice::WriteOnly))
            file.write("[Dados]\nBanco=/nonexistent/Dados\n");
    }
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("ARMAVELO_CONF"), conf);
    env.insert(QStringLiteral("ARMAVELO_SYSTEM_CONF"), QDir(workFolder).filePath(QStringLiteral("sistema.conf")));
    return env;
}

QList<ConcurrentWriters::Result> ConcurrentWriters::run(const DatabaseLocation &location, int processes, int perProcess,
                                                        quint32 seed, const QString &workFolder, const Options &options,
                                                        int timeoutMs)
{
    Running running = start(location, processes, perProcess, seed, workFolder, options);
    // The reprocessing runs one after another while the writers save: the first starts with them.
    const QProcessEnvironment env = environment(workFolder);
    const QStringList where = locationArguments(location);
    QStringList reprocessErrors;
    int reprocessCode = 0;
    for (int r = 0; r < options.reprocessamentos; ++r) {
        QProcess reprocess;
        reprocess.setProcessEnvironment(env);
        reprocess.start(QStringLiteral(ARMAVELO_CLI), QStringList{QStringLiteral("reprocessar")} + where);
        if (!reprocess.waitForFinished(timeoutMs) || reprocess.exitStatus() != QProcess::NormalExit) {
            reprocessCode = -1;
            reprocess.kill();
            reprocess.waitForFinished();
        } else if (reprocess.exitCode() != 0) {
            reprocessCode = reprocess.exitCode();
        }
        const QString errors = QString::fromUtf8(reprocess.readAllStandardError());
        for (const QString &line : errors.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
            // Waiting for the writers is expected; anything else is a fault.
            if (!line.startsWith(QLatin1String("Banco de dados ocupado")))
                reprocessErrors << line;
        }
    }
    QList<Result> results = finish(running, timeoutMs);
    if (options.reprocessamentos > 0) {
        Result r;
        r.code = reprocessCode;
        r.otherOutput = reprocessErrors.join(QLatin1Char('\n'));
        results << r;
    }
    return results;
}

ConcurrentWriters::Running ConcurrentWriters::start(const DatabaseLocation &location, int processes, int perProcess,
                                                    quint32 seed, const QString &workFolder, const Options &options)
{
    static const QStringList types{QStringLiteral("E"), QStringLiteral("D"), QStringLiteral("S"), QStringLiteral("O")};
    QRandomGenerator random(seed);
    const QProcessEnvironment env = environment(workFolder);
    const QStringList where = locationArguments(location);

    Running running;
    for (int p = 0; p < processes; ++p) {
        const QString batch = QDir(workFolder).filePath(QStringLiteral("lote%1.txt").arg(p));
        QFile file(batch);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return {};
        for (int m = 0; m < perProcess; ++m) {
            const QDate day = QDate(2026, 1, 1).addDays(random.bounded(300));
            const QString type = types.at(random.bounded(types.size()));
            QString extra = options.permitirNegativo ? QStringLiteral(" --permitir-negativo") : QString();
            if (options.requisicoes > 0 && type == QLatin1String("S"))
                extra += QStringLiteral(" --documento REQ%1").arg(random.bounded(options.requisicoes));
            const QString line =
                QStringLiteral("--tipo %1 --data %2 --hora %3:%4:%5 --empresa %6 --pessoa 1 --item R%7:%8:%9%10\n")
                    .arg(type, day.toString(QStringLiteral("dd/MM/yyyy")))
                    .arg(random.bounded(24), 2, 10, QLatin1Char('0'))
                    .arg(random.bounded(60), 2, 10, QLatin1Char('0'))
                    .arg(random.bounded(60), 2, 10, QLatin1Char('0'))
                    .arg(1 + random.bounded(2))
                    .arg(1 + random.bounded(products))
                    .arg(1 + random.bounded(50))
                    .arg(QString::number(1 + random.bounded(1000) / 100.0, 'f', 2)
                             .replace(QLatin1Char('.'), QLatin1Char(',')))
                    .arg(extra);
            file.write(line.toUtf8());
        }
        file.close();
        auto process = std::make_unique<QProcess>();
        process->setProcessEnvironment(env);
        process->setProgram(QStringLiteral(ARMAVELO_CLI));
        process->setArguments(
            QStringList{QStringLiteral("movimento"), QStringLiteral("lancar"), QStringLiteral("--arquivo"), batch} +
            where);
        running.push_back(std::move(process));
    }
    // Started together, after every batch is written.
    for (auto &process : running)
        process->start();
    return running;
}

bool ConcurrentWriters::anyRunning(const Running &running)
{
    for (const auto &process : running) {
        // With no event loop running, the state changes only while the process is waited for.
        if (process->state() != QProcess::NotRunning && !process->waitForFinished(0))
            return true;
    }
    return false;
}

QList<ConcurrentWriters::Result> ConcurrentWriters::finish(Running &running, int timeoutMs)
{
    QList<Result> results;
    for (auto &process : running) {
        Result r;
        // One that anyRunning() saw end is waited for no more.
        if (process->state() != QProcess::NotRunning)
            process->waitForFinished(timeoutMs);
        if (process->state() == QProcess::NotRunning && process->error() != QProcess::FailedToStart &&
            process->exitStatus() == QProcess::NormalExit)
            r.code = process->exitCode();
        r.numbers = QString::fromUtf8(process->readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        for (const QString &line :
             QString::fromUtf8(process->readAllStandardError()).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
            if (line.startsWith(QLatin1String("Linha ")))
                r.refusals << line;
            else
                r.otherOutput += line + QLatin1Char('\n');
        }
        results << r;
    }
    running.clear();
    return results;
}

} // namespace armavelo::test
