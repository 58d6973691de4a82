#include "PasswordMask.h"

#include <QApplication>
#include <QLineEdit>
#include <QProxyStyle>
#include <QStyleFactory>

namespace armavelo {

namespace {

class MaskStyle : public QProxyStyle
{
public:
    MaskStyle(QStyle *base, QChar mask) : QProxyStyle(base), m_mask(mask) {}
    int styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                  QStyleHintReturn *returnData) const override
    {
        if (hint == SH_LineEdit_PasswordCharacter)
            return m_mask.unicode();
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }

private:
    QChar m_mask;
};

} // namespace

void PasswordMask::apply(QLineEdit *edit, QChar mask)
{
    // Built on the style in use now, so the field looks like the rest of the window.
    auto *style = new MaskStyle(QStyleFactory::create(QApplication::style()->name()), mask);
    style->setParent(edit);
    edit->setStyle(style);
    edit->setEchoMode(QLineEdit::Password);
}

} // namespace armavelo
