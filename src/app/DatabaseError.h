#pragma once

#include <QString>

#include <stdexcept>

namespace armavelo {

// An engine error; `message` is the engine's own text, which windows show as it is. `transient`:
// running the whole transaction again may succeed (another workstation held a lock).
class DatabaseError : public std::runtime_error
{
public:
    explicit DatabaseError(const QString &message, bool transient = false)
        : std::runtime_error(message.toStdString()), m_message(message), m_transient(transient)
    {
    }
    const QString &message() const { return m_message; }
    bool transient() const { return m_transient; }

private:
    QString m_message;
    bool m_transient = false;
};

} // namespace armavelo
