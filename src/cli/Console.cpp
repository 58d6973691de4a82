/*
 * Writes the tool's text to standard output and error, and remembers the first failed write of
 * each stream so finish() can turn it into a nonzero exit code. A progress line is rewritten in
 * place on a terminal and closed with a newline before any other output, through the shared
 * g_progressShown flag. Passwords are read with echo off on a terminal. Options taken from
 * argument lists are recorded so that a leftover one can be named as repeated rather than unknown.
 */
#include "Console.h"

#include <QSet>
#include <QStringDecoder>
#include <QStringList>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <pwd.h>
#include <string>
#include <termios.h>
#include <unistd.h>

namespace armavelo::cli {

namespace {
// True while a progress line without its newline is on the terminal; out(), err() and finish() end
// it first.
bool g_progressShown = false;
// The first error of a write to standard output and error (errno); 0 while all went well.
int g_outError = 0;
int g_errError = 0;
// The options taken so far, to tell a repeated one from an unknown one.
QSet<QString> g_taken;

// Writes `line` and a newline and flushes, so a full disk shows here and not at exit.
bool writeLine(FILE *stream, const QByteArray &line, int &firstError)
{
    // errno is cleared so that a failure which sets none is reported as EIO rather than as a stale
    // code.
    errno = 0;
    const bool ok =
        std::fputs(line.constData(), stream) >= 0 && std::fputc('\n', stream) != EOF && std::fflush(stream) == 0;
    if (!ok) {
        if (firstError == 0)
            firstError = errno != 0 ? errno : EIO;
        // Clearing the stream's error lets later writes try again, while only the first errno is
        // kept.
        std::clearerr(stream);
    }
    return ok;
}

// Messages of the core break lines with carriage returns, as message boxes want them; a terminal
// would write the next line over the previous one.
QByteArray terminalLines(const QString &text)
{
    QString lines = text;
    // "\r\n" is replaced first, so a CRLF ending becomes one newline rather than two.
    lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return lines.toUtf8();
}
} // namespace

bool Console::out(const QString &text)
{
    endProgress();
    return writeLine(stdout, terminalLines(text), g_outError);
}

void Console::err(const QString &text)
{
    endProgress();
    writeLine(stderr, terminalLines(text), g_errError);
}

bool Console::outputOk()
{
    return g_outError == 0;
}

int Console::finish(int code)
{
    endProgress();
    if (std::fflush(stdout) != 0 && g_outError == 0)
        g_outError = errno != 0 ? errno : EIO;
    if (g_outError != 0) {
        writeLine(stderr,
                  QStringLiteral("Não foi possível escrever a saída do comando: %1.")
                      .arg(QString::fromLocal8Bit(std::strerror(g_outError)))
                      .toUtf8(),
                  g_errError);
    }
    if (std::fflush(stderr) != 0 && g_errError == 0)
        g_errError = errno != 0 ? errno : EIO;
    // A failed write turns success into 1 but keeps a nonzero code the command already chose: 0
    // becomes 1, while 2 stays 2.
    return g_outError != 0 || g_errError != 0 ? (code == 0 ? 1 : code) : code;
}

void Console::progress(const QString &text)
{
    if (!stdoutIsTerminal())
        return;
    // "\r" returns to the start of the line and ESC[K erases the rest, so a shorter text leaves no
    // tail of the previous one.
    std::fputs(("\r\033[K" + text).toUtf8().constData(), stdout);
    std::fflush(stdout);
    g_progressShown = true;
}

void Console::endProgress()
{
    if (g_progressShown) {
        std::fputc('\n', stdout);
        g_progressShown = false;
    }
}

bool Console::stdinIsTerminal()
{
    return isatty(STDIN_FILENO) == 1;
}

bool Console::stdoutIsTerminal()
{
    return isatty(STDOUT_FILENO) == 1;
}

QString Console::readSecretLine(const QString &prompt, bool *ok)
{
    const bool terminal = stdinIsTerminal();
    termios saved{};
    if (terminal) {
        std::fputs(prompt.toUtf8().constData(), stderr);
        std::fflush(stderr);
        // The saved settings are put back after the read, whether or not a line came.
        tcgetattr(STDIN_FILENO, &saved);
        termios silent = saved;
        silent.c_lflag &= ~tcflag_t(ECHO);
        tcsetattr(STDIN_FILENO, TCSANOW, &silent);
    }
    std::string line;
    const bool got = bool(std::getline(std::cin, line));
    if (terminal) {
        tcsetattr(STDIN_FILENO, TCSANOW, &saved);
        std::fputc('\n', stderr);
    }
    // A line that ended in CRLF still holds its carriage return here; it is dropped.
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    // A password that is no UTF-8 would be stored with replacement characters nobody can type.
    if (got && !isUtf8(QByteArray::fromStdString(line))) {
        err(QStringLiteral("A senha lida não é texto UTF-8 válido."));
        if (ok)
            *ok = false;
        return {};
    }
    if (ok)
        *ok = got;
    return QString::fromStdString(line);
}

QString Console::takeOption(QStringList &args, const QString &name, const QString &fallback, bool *found)
{
    const int i = args.indexOf(name);
    if (found)
        *found = false;
    // A name with no value after it (the last argument) is left in args and the fallback is
    // returned. Only the first occurrence is taken, so a second one stays for unknownOption to
    // call repeated.
    if (i < 0 || i + 1 >= args.size())
        return fallback;
    const QString value = args.at(i + 1);
    args.remove(i, 2);
    g_taken.insert(name);
    if (found)
        *found = true;
    return value;
}

bool Console::takeFlag(QStringList &args, const QString &name)
{
    return args.removeAll(name) > 0;
}

QString Console::unknownOption(const QString &option)
{
    return g_taken.contains(option) ? QStringLiteral("Opção repetida: %1").arg(option)
                                    : QStringLiteral("Opção desconhecida: %1").arg(option);
}

bool Console::isUtf8(const QByteArray &bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder.decode(bytes);
    return !decoder.hasError();
}

QString Console::systemUser()
{
    if (const passwd *entry = getpwuid(geteuid()); entry && entry->pw_name && *entry->pw_name)
        return QString::fromLocal8Bit(entry->pw_name);
    const QString fromEnvironment = qEnvironmentVariable("USER");
    return fromEnvironment.isEmpty() ? QStringLiteral("cli") : fromEnvironment;
}

} // namespace armavelo::cli
