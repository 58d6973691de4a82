/*
 * Cleans typed CPF/CNPJ numbers into their stored form, checks them by each register's rules, and
 * gives them back with punctuation for display or without it for searching. pessoa() and empresa()
 * both start from stored() and differ only in which lengths they check. kindOf() decides by length
 * alone, plus all-digits for 11 characters, and that choice drives both the check pessoa() runs
 * and the mask formatted() applies.
 */
#include "TaxpayerNumber.h"

#include "app/Rotinas.h"

namespace armavelo {

// Accepted gives an empty string, so callers show message() only when ok() is false.
QString TaxpayerNumber::Check::message() const
{
    switch (result) {
    case Result::Accepted:
        return QString();
    case Result::NotCpfNorCnpj:
        return QStringLiteral("O número digitado não é CNPJ nem CPF!");
    case Result::WrongCpf:
        return QStringLiteral("Este CPF está incorreto!");
    case Result::WrongCnpj:
        return QStringLiteral("Este CNPJ está incorreto!");
    }
    // Reached only for a Result value outside the named cases.
    return QString();
}

QString TaxpayerNumber::stored(const QString &typed)
{
    return Rotinas::SoNumerosELetras(typed);
}

TaxpayerNumber::Check TaxpayerNumber::pessoa(const QString &typed)
{
    Check check{stored(typed), Result::Accepted};
    // A blank number is accepted, so the field may be left empty.
    if (check.number.isEmpty())
        return check;
    switch (kindOf(check.number)) {
    case Kind::Cpf:
        if (!Rotinas::ValidaCPF(check.number))
            check.result = Result::WrongCpf;
        break;
    case Kind::Cnpj:
        if (!Rotinas::ValidaCNPJ(check.number))
            check.result = Result::WrongCnpj;
        break;
    case Kind::None:
        check.result = Result::NotCpfNorCnpj;
        break;
    }
    return check;
}

TaxpayerNumber::Check TaxpayerNumber::empresa(const QString &typed)
{
    Check check{stored(typed), Result::Accepted};
    // Any other length passes unchecked; an 11-character number, for example, gets no CPF check
    // for a company.
    if (check.number.size() == 14 && !Rotinas::ValidaCNPJ(check.number))
        check.result = Result::WrongCnpj;
    return check;
}

TaxpayerNumber::Kind TaxpayerNumber::kindOf(const QString &stored)
{
    switch (stored.size()) {
    case 11:
        // Eleven characters are a CPF only when SoNumeros leaves them unchanged, so "1234567890A"
        // is Kind::None and pessoa() refuses it.
        return Rotinas::SoNumeros(stored) == stored ? Kind::Cpf : Kind::None;
    case 14:
        // Fourteen characters are a CNPJ whatever they hold, since a CNPJ may contain letters.
        return Kind::Cnpj;
    default:
        return Kind::None;
    }
}

QString TaxpayerNumber::formatted(const QString &stored)
{
    switch (kindOf(stored)) {
    case Kind::Cpf:
        // Cuts the 11 characters as 3+3+3+2, so "11144477735" becomes "111.444.777-35".
        return stored.left(3) + u'.' + stored.mid(3, 3) + u'.' + stored.mid(6, 3) + u'-' + stored.right(2);
    case Kind::Cnpj:
        // Cuts the 14 characters as 2+3+3+4+2, so "12ABC34501DE35" becomes "12.ABC.345/01DE-35".
        return stored.left(2) + u'.' + stored.mid(2, 3) + u'.' + stored.mid(5, 3) + u'/' + stored.mid(8, 4) + u'-' +
               stored.right(2);
    case Kind::None:
        break;
    }
    return stored;
}

QString TaxpayerNumber::searchPattern(const QString &typed)
{
    QString pattern;
    // Drops only the mask separators and whitespace, so % and _ typed as LIKE wildcards survive.
    // For example, "12.abc%" gives "12ABC%".
    for (const QChar c : typed) {
        if (c != u'.' && c != u'/' && c != u'-' && !c.isSpace())
            pattern += c.toUpper();
    }
    return pattern;
}

} // namespace armavelo
