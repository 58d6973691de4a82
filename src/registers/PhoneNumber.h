#pragma once

#include <QString>

namespace armavelo {

// A Brazilian telephone number as the registers keep it: the area code and 8 digits (a landline,
// "(00) 0000-0000") or 9 digits (a mobile, "(00) 00000-0000"), stored with its punctuation.
class PhoneNumber
{
public:
    // What is stored of a typed number: its 10 or 11 digits in their shape; nothing for a text
    // without digits; any other text as typed (trimmed), which valid() refuses.
    static QString stored(const QString &typed);
    // Empty, or 10 or 11 digits.
    static bool valid(const QString &stored);
    // The warning for a number that is not valid, naming its field.
    static QString message(const QString &label);
};

} // namespace armavelo
