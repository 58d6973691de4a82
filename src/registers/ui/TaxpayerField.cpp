/*
 * Builds and maintains the taxpayer-number edit of a register window. The edit displays the
 * column's value, stores what the user types in its stored form through TaxpayerNumber::stored,
 * and switches its input mask as the dataset moves between rows and states.
 */
#include "TaxpayerField.h"

#include "FieldBinder.h"
#include "RegisterWindow.h"
#include "registers/RegisterDataset.h"
#include "registers/TaxpayerNumber.h"

#include <QLineEdit>

namespace armavelo {

namespace {

// Room for a CNPJ typed with its punctuation when no mask is in force.
constexpr int kUnmaskedLength = 18;

} // namespace

QLineEdit *TaxpayerField::create(RegisterWindow &window, int row, int pair, const char *name, const QString &column)
{
    auto *edit = new QLineEdit(window.pnlCampos());
    edit->setObjectName(QString::fromLatin1(name));
    edit->setMaxLength(kUnmaskedLength);
    window.place(row, pair, window.dataset().definition().label(column), edit);
    // The binder only displays the value. Storing happens below on textEdited, which fires for
    // typing but not for this setText, so showing a row never writes back to it.
    window.binder().custom(edit, column, [edit](const QVariant &v) { edit->setText(v.toString()); });
    QObject::connect(edit, &QLineEdit::textEdited, &window,
                     [&window, column](const QString &t) { window.binder().store(column, TaxpayerNumber::stored(t)); });
    return edit;
}

void TaxpayerField::ajustaMascara(QLineEdit *edit, const RegisterDataset &dataset, const QString &column, bool takesCpf)
{
    QString mask = edit->inputMask();
    // While an existing row is being edited, neither branch runs, so the mask in force stays.
    if (dataset.state() == DatasetState::Insert) {
        mask.clear();
    } else if (dataset.state() == DatasetState::Browse) {
        switch (TaxpayerNumber::kindOf(dataset.value(column).toString())) {
        case TaxpayerNumber::Kind::Cpf:
            if (takesCpf)
                mask = QStringLiteral("000.000.000-00;_");
            break;
        case TaxpayerNumber::Kind::Cnpj:
            mask = QStringLiteral(">NN.NNN.NNN/NNNN-00;_");
            break;
        case TaxpayerNumber::Kind::None:
            break;
        }
    }
    // An unchanged mask needs nothing. Otherwise the text is set again from the row after the mask
    // changes, and an emptied mask gets its 18-character limit back.
    if (mask == edit->inputMask())
        return;
    edit->setInputMask(mask);
    if (mask.isEmpty())
        edit->setMaxLength(kUnmaskedLength);
    edit->setText(dataset.value(column).toString());
}

} // namespace armavelo
