#pragma once

#include <QString>

namespace armavelo::cli {

// Small helpers for the command-line tool's Portuguese output.
class Console
{
public:
    static void out(const QString &text);
    static void err(const QString &text);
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
};

} // namespace armavelo::cli
