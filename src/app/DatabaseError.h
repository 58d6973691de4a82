#pragma once

#include <QString>

#include <stdexcept>

namespace armavelo {

// An engine error; `message` is the engine's own text, which windows show as it is.
class DatabaseError : public std::runtime_error
{
public:
    explicit DatabaseError(const QString &message) : std::runtime_error(message.toStdString()), m_message(message) {}
    const QString &message() const { return m_message; }

private:
    QString m_message;
};

} // namespace armavelo
