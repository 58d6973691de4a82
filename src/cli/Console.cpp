#include "Console.h"

#include <QStringList>

#include <cstdio>
#include <iostream>
#include <string>
#include <termios.h>
#include <unistd.h>

namespace armavelo::cli {

namespace {
bool g_progressShown = false;

// Messages of the core break lines with carriage returns, as message boxes want them; a terminal
// would write the next line over the previous one.
QByteArray terminalLines(const QString &text)
{
    QString lines = text;
    lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return lines.toUtf8();
}
} // namespace

void Console::out(const QString &text)
{
    endProgress();
    std::fputs(terminalLines(text).constData(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

void Console::err(const QString &text)
{
    endProgress();
    std::fputs(terminalLines(text).constData(), stderr);
    std::fputc('\n', stderr);
    std::fflush(stderr);
}

void Console::progress(const QString &text)
{
    if (!stdoutIsTerminal())
        return;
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
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    if (ok)
        *ok = got;
    return QString::fromStdString(line);
}

QString Console::takeOption(QStringList &args, const QString &name, const QString &fallback, bool *found)
{
    const int i = args.indexOf(name);
    if (found)
        *found = false;
    if (i < 0 || i + 1 >= args.size())
        return fallback;
    const QString value = args.at(i + 1);
    args.remove(i, 2);
    if (found)
        *found = true;
    return value;
}

bool Console::takeFlag(QStringList &args, const QString &name)
{
    return args.removeAll(name) > 0;
}

} // namespace armavelo::cli
