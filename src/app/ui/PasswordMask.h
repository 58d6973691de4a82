#pragma once

class QLineEdit;

namespace armavelo {

// Password fields show each typed character as "°", as the program always has.
class PasswordMask
{
public:
    static void apply(QLineEdit *edit);
};

} // namespace armavelo
