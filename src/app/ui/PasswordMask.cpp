#include "PasswordMask.h"

#include <QApplication>
#include <QLineEdit>
#include <QProxyStyle>
#include <QStyleFactory>

namespace armavelo {

namespace {

class DegreeMaskStyle : public QProxyStyle
{
public:
    using QProxyStyle::QProxyStyle;
    int styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                  QStyleHintReturn *returnData) const override
    {
        if (hint == SH_LineEdit_PasswordCharacter)
            return 0x00B0;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

} // namespace

void PasswordMask::apply(QLineEdit *edit)
{
    // Built on the style in use now, so the field looks like the rest of the window.
    auto *style = new DegreeMaskStyle(QStyleFactory::create(QApplication::style()->name()));
    style->setParent(edit);
    edit->setStyle(style);
    edit->setEchoMode(QLineEdit::Password);
}

} // namespace armavelo
