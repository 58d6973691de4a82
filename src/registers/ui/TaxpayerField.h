#pragma once

#include <QString>

class QLineEdit;

namespace armavelo {

class RegisterDataset;
class RegisterWindow;

// The taxpayer number field of the registers: whatever is typed, the column keeps its digits and
// letters (upper case); the display mask follows the kind of the number shown (CPF or CNPJ, whose
// first 12 characters may be letters).
class TaxpayerField
{
public:
    static QLineEdit *create(RegisterWindow &window, int row, int pair, const char *name, const QString &column);
    // On a move to another row: the mask of the row's kind (kept when the kind is neither, or a
    // CPF where only CNPJs are taken); a new row starts without a mask so any kind can be typed.
    static void ajustaMascara(QLineEdit *edit, const RegisterDataset &dataset, const QString &column, bool takesCpf);
};

} // namespace armavelo
