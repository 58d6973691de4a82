#pragma once

#include <QChar>

class QLineEdit;

namespace armavelo {

// Password fields show each typed character as "°", as the program always has (the proxy
// password of the parameters window as "*").
class PasswordMask
{
public:
    static void apply(QLineEdit *edit, QChar mask = QChar(0x00B0));
};

} // namespace armavelo
