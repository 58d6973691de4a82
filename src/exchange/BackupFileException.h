#pragma once

#include <QString>

#include <stdexcept>

namespace armavelo {

// Raised by TBackupFile when a container cannot be read at all (code 3, unreadable header) or a
// skipped file's data mark is missing (code 5); every other failure is reported by code.
class BackupFileException : public std::runtime_error
{
public:
    BackupFileException(int code, const QString &text);

    int code() const { return m_code; }
    QString text() const { return m_text; }

private:
    int m_code;
    QString m_text;
};

} // namespace armavelo
