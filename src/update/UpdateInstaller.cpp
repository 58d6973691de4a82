/*
 * Downloads, verifies and installs an update package, and reports through finished() and the
 * callbacks. start() checks that the folder can be written and that the key parses, then fetches
 * the signature. signatureDone() keeps the signature and fetches the package, and packageDone()
 * hands it to install(). install() verifies the signature and the signed version, unpacks into a
 * staging folder and swaps the files in. Each path ends either in fail() or in the success branch,
 * and both emit finished().
 */
#include "UpdateInstaller.h"

#include "HttpGet.h"
#include "MinisignKey.h"
#include "MinisignSignature.h"
#include "ProgramFolderSwap.h"
#include "ReleaseVersion.h"
#include "UpdatePackage.h"
#include "app/InstallLayout.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>

namespace armavelo {

namespace {

// Appended only to failures that happen before any file moves; a failed swap reports the swap's
// own message instead.
const QString kNothingChanged = QStringLiteral(" A atualização foi cancelada e nada foi alterado.");

} // namespace

UpdateInstaller::UpdateInstaller(const UpdateSettings &settings, const QString &programDir, QObject *parent)
    : QObject(parent), m_settings(settings), m_programDir(programDir),
      m_server(settings.packageServer(UpdateSettings::installationKey(programDir))),
      m_packagePath(UpdateSettings::pasta + UpdateSettings::arquivoPacote)
{
}

UpdateInstaller::~UpdateInstaller() = default;

QUrl UpdateInstaller::packageUrl() const
{
    // Trailing slashes on the server are cut, so a server given with or without them gives the
    // same URL.
    QString base = m_server;
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    return QUrl(base + m_packagePath);
}

QUrl UpdateInstaller::signatureUrl() const
{
    QUrl url = packageUrl();
    // The signature sits beside the package, with ".minisig" added to the path; the package URL's
    // host and query are kept.
    url.setPath(url.path() + QStringLiteral(".minisig"));
    return url;
}

void UpdateInstaller::start()
{
    m_running = true;
    // Every result field is reset, so one object can run several updates one after another.
    m_succeeded = m_cancelled = false;
    m_error.clear();
    m_installed.clear();
    // An installed program, or a folder this user cannot write, is left for the system's package
    // manager, before any download.
    if (!InstallLayout(m_programDir).replacesItself() || !ProgramFolderSwap::canWrite(m_programDir)) {
        fail(QStringLiteral("A pasta do programa (%1) não pode ser alterada por este usuário. Instale a nova versão "
                            "pelo gerenciador de pacotes do sistema.")
                 .arg(m_programDir));
        return;
    }
    // install() parses the key again; this check makes a bad key fail before any download.
    if (!MinisignKey::parse(m_settings.chavePublica)) {
        fail(QStringLiteral("A chave pública das atualizações ([Atualizacao] ChavePublica) não é válida.") +
             kNothingChanged);
        return;
    }
    delete m_get;
    m_get = new HttpGet(m_settings.proxy, this);
    m_get->setUserAgent("Mozilla/5.0 (compatible; Web Update)");
    m_get->setTimeout(m_settings.transferTimeoutMs);
    // The signature download is capped at 64 KiB.
    m_get->setMaxSize(64 * 1024);
    connect(m_get, &HttpGet::finished, this, &UpdateInstaller::signatureDone);
    m_get->start(signatureUrl());
}

void UpdateInstaller::cancel()
{
    // Once the package has arrived, m_get is no longer running, so a cancel during install() does
    // nothing.
    if (m_running && m_get && m_get->isRunning())
        m_get->cancel();
}

void UpdateInstaller::signatureDone()
{
    if (m_get->cancelled()) {
        m_cancelled = true;
        fail(QStringLiteral("Download cancelado.") + kNothingChanged);
        return;
    }
    if (!m_get->ok()) {
        // A 404 means the server answered without the signature file, so it gets its own message
        // apart from other download errors.
        fail(m_get->httpStatus() == 404
                 ? QStringLiteral("O pacote de atualização não tem assinatura (%1) no "
                                  "servidor.")
                           .arg(UpdateSettings::arquivoAssinatura) +
                       kNothingChanged
                 : QStringLiteral("Não foi possível baixar a assinatura da nova versão: %1.").arg(m_get->errorText()) +
                       kNothingChanged);
        return;
    }
    m_signature = m_get->data();
    // Disconnecting first keeps a late signal from the old download away from signatureDone.
    // deleteLater is used because this code runs inside that object's finished() signal.
    m_get->disconnect(this);
    m_get->deleteLater();
    m_get = new HttpGet(m_settings.proxy, this);
    m_get->setUserAgent("Mozilla/5.0 (compatible; Web Update)");
    m_get->setTimeout(m_settings.transferTimeoutMs);
    // The lambda reads onProgress at each call, so the callback can be set or changed while the
    // download runs.
    m_get->onProgress = [this](qint64 received, qint64 total) {
        if (onProgress)
            onProgress(received, total);
    };
    connect(m_get, &HttpGet::finished, this, &UpdateInstaller::packageDone);
    if (onBegin)
        onBegin(packageUrl().host());
    m_get->start(packageUrl());
}

void UpdateInstaller::packageDone()
{
    if (m_get->cancelled()) {
        m_cancelled = true;
        fail(QStringLiteral("Download cancelado.") + kNothingChanged);
        return;
    }
    if (!m_get->ok()) {
        fail(QStringLiteral("Não foi possível baixar a nova versão: %1.").arg(m_get->errorText()) + kNothingChanged);
        return;
    }
    install(m_get->data());
}

void UpdateInstaller::install(const QByteArray &package)
{
    step(QStringLiteral("Verificando a assinatura..."));
    const auto key = MinisignKey::parse(m_settings.chavePublica);
    // m_signature holds the bytes kept by signatureDone().
    const auto signature = MinisignSignature::parse(m_signature);
    if (!signature) {
        fail(QStringLiteral("A assinatura do pacote de atualização não é válida.") + kNothingChanged);
        return;
    }
    switch (signature->verify(package, *key)) {
    case MinisignSignature::Check::OtherKey:
        // Both key ids are shown so the user can tell which key signed the package.
        fail(QStringLiteral("O pacote de atualização foi assinado por outra chave (%1), não pela chave configurada "
                            "(%2).")
                 .arg(MinisignKey::keyIdText(signature->keyId()), key->keyIdText()) +
             kNothingChanged);
        return;
    case MinisignSignature::Check::Invalid:
        fail(QStringLiteral("A assinatura do pacote de atualização não confere: o arquivo está danificado ou foi "
                            "alterado.") +
             kNothingChanged);
        return;
    case MinisignSignature::Check::Valid:
        break;
    }
    // The version in the signed trusted comment must equal the one announced, so another validly
    // signed package of a different version is refused. Equality is by compare(), so 5.3 matches
    // 5.3.0.0.
    const auto signedVersion = ReleaseVersion::parse(signature->trustedField(QStringLiteral("versao")));
    const auto expected = ReleaseVersion::parse(m_expectedVersion);
    // A version that is missing or cannot be read fails the same way as a mismatch.
    if (!signedVersion || !expected || !(*signedVersion == *expected)) {
        fail(QStringLiteral("O pacote assinado (versão %1) não corresponde à versão anunciada pelo servidor (%2).")
                 .arg(signedVersion ? signedVersion->toString() : QStringLiteral("não informada"), m_expectedVersion) +
             kNothingChanged);
        return;
    }

    step(QStringLiteral("Descompactando..."));
    UpdatePackage archive(package);
    QString error;
    if (!archive.open(&error)) {
        fail(error + kNothingChanged);
        return;
    }
    // Beside the program, so the swap is a rename on the same file system.
    QTemporaryDir staging(QDir(m_programDir).filePath(QStringLiteral(".atualizacao-XXXXXX")));
    // The staging folder and whatever is left in it are removed when staging leaves scope, on
    // success or failure alike.
    if (!staging.isValid()) {
        fail(QStringLiteral("Não foi possível criar a pasta temporária da atualização em %1.").arg(m_programDir) +
             kNothingChanged);
        return;
    }
    if (!archive.extractTo(staging.path(), &error)) {
        fail(error + kNothingChanged);
        return;
    }

    step(QStringLiteral("Instalando..."));
    ProgramFolderSwap swap(m_programDir, staging.path());
    // These paths are relative to both the staging folder and the program folder, as the swap
    // needs.
    const QStringList files = archive.files();
    // Only a program that starts stays installed.
    if (!swap.run(files, &error, [&] { return checkStarts(m_programDir, files); })) {
        // The swap's message already tells whether the previous files were kept or restored, so
        // kNothingChanged is not added.
        fail(error);
        return;
    }
    // m_installed is filled only on success; start() clears it.
    m_installed = archive.files();
    m_succeeded = true;
    m_running = false;
    Q_EMIT finished();
}

void UpdateInstaller::step(const QString &text)
{
    if (onStep)
        onStep(text);
}

void UpdateInstaller::fail(const QString &text)
{
    m_error = text;
    m_running = false;
    Q_EMIT finished();
}

QString UpdateInstaller::checkStarts(const QString &programDir, const QStringList &files)
{
    // The CLI is tried before the GUI program, and only the ones the package contains; a package
    // with neither passes.
    for (const QString &name : {QStringLiteral("armavelo-cli"), QStringLiteral("armavelo")}) {
        if (!files.contains(name))
            continue;
        const QString program = QDir(programDir).filePath(name);
        QProcess process;
        process.setProgram(program);
        process.setArguments({QStringLiteral("--version")});
        process.setWorkingDirectory(programDir);
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.start();
        QString reason;
        // Ten seconds to start and thirty to finish; a program that hangs is killed and given five
        // seconds to exit.
        if (!process.waitForStarted(10000))
            reason = process.errorString();
        else if (!process.waitForFinished(30000)) {
            process.kill();
            process.waitForFinished(5000);
            reason = QStringLiteral("não respondeu em 30 segundos");
        } else if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
            reason = QStringLiteral("terminou com o código %1").arg(process.exitCode());
        if (!reason.isEmpty())
            return QStringLiteral("O programa novo %1 não pôde ser iniciado (%2).").arg(name, reason);
    }
    return {};
}

bool UpdateInstaller::startProgram(const QString &program, const QStringList &arguments, const QString &workingDir)
{
    // Detached, the new program keeps running after this process exits; false when it could not be
    // started.
    return QProcess::startDetached(program, arguments, workingDir);
}

} // namespace armavelo
