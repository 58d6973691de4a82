/*
 * Shapes and checks phone numbers by counting the digits Rotinas::SoNumeros takes from the text,
 * so a value passes valid() only when stored() could shape it.
 */
#include "PhoneNumber.h"

#include "app/Rotinas.h"

namespace armavelo {

QString PhoneNumber::stored(const QString &typed)
{
    const QString digits = Rotinas::SoNumeros(typed);
    if (digits.isEmpty())
        return QString();
    if (digits.size() != 10 && digits.size() != 11)
        return typed.trimmed();
    // The middle part takes the digits left after the 2 of the area code and the last 4:
    // 11995551234 becomes (11) 99555-1234.
    const qsizetype prefix = digits.size() - 6;
    return QStringLiteral("(%1) %2-%3").arg(digits.left(2), digits.mid(2, prefix), digits.right(4));
}

bool PhoneNumber::valid(const QString &stored)
{
    const qsizetype digits = Rotinas::SoNumeros(stored).size();
    return digits == 0 || digits == 10 || digits == 11;
}

QString PhoneNumber::message(const QString &label)
{
    return QStringLiteral("O campo %1 deve ter 10 ou 11 dígitos com o DDD: (00) 0000-0000 ou (00) 00000-0000.")
        .arg(label);
}

} // namespace armavelo
