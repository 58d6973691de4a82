#pragma once

#include <QString>

#include <stdexcept>

namespace armavelo {

// A field whose value its column cannot hold; `message` names the field by its label.
class FieldError : public std::runtime_error
{
public:
    FieldError(const QString &column, const QString &message)
        : std::runtime_error(message.toStdString()), m_column(column), m_message(message)
    {
    }
    const QString &column() const { return m_column; }
    const QString &message() const { return m_message; }

private:
    QString m_column;
    QString m_message;
};

} // namespace armavelo
