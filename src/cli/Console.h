#pragma once

#include <QString>

namespace armavelo::cli {

// Small helpers for the command-line tool's Portuguese output.
class Console
{
public:
    // A line on standard output or error. A write or flush that fails (a full disk, /dev/full, a
    // closed pipe) is remembered: out() then returns false, and finish() turns it into exit 1.
    static bool out(const QString &text);
    static void err(const QString &text);
    // Whether every write to standard output so far succeeded.
    static bool outputOk();
    // The exit code of a command that returned `code`, after flushing both streams: 1 when
    // anything could not be written (said on standard error when it still takes it).
    static int finish(int code);
    // Rewrites the current terminal line (progress); does nothing when stdout is not a terminal.
    static void progress(const QString &text);
    static void endProgress();
    static bool stdinIsTerminal();
    static bool stdoutIsTerminal();
    // Reads one line from standard input; with echo off when it is a terminal.
    static QString readSecretLine(const QString &prompt, bool *ok = nullptr);
    // Returns the value after `name` in args (removing both), or `fallback`.
    static QString takeOption(QStringList &args, const QString &name, const QString &fallback = QString(),
                              bool *found = nullptr);
    static bool takeFlag(QStringList &args, const QString &name);
    // What to say of an option left over after a command took its own: "Opção repetida" for one it
    // took once already, "Opção desconhecida" otherwise.
    static QString unknownOption(const QString &option);
    // Whether `bytes` are valid UTF-8 (what every text argument, name and password must be).
    static bool isUtf8(const QByteArray &bytes);
    // The system user running the tool: whom its movements and the audit trail name.
    static QString systemUser();
};

} // namespace armavelo::cli
