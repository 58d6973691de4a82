/*
 * Finds Alt-letter clashes in a window: the text of each visible, enabled button, group box and
 * buddied label is scanned for its first single ampersand, and the letters are mapped to the texts
 * claiming them. Any letter with two or more owners becomes one result line.
 */
#include "MnemonicCheck.h"

#include <QAbstractButton>
#include <QGroupBox>
#include <QLabel>
#include <QMap>
#include <QWidget>

namespace armavelo::test {

namespace {

QChar mnemonicOf(const QString &text)
{
    // Stops one short of the end, so a trailing '&' claims nothing; "Sa&ir" gives 'I', "A && B"
    // gives none.
    for (qsizetype i = 0; i + 1 < text.size(); ++i) {
        if (text.at(i) != QLatin1Char('&'))
            continue;
        if (text.at(i + 1) == QLatin1Char('&')) {
            ++i; // "&&" is a literal ampersand
            continue;
        }
        return text.at(i + 1).toUpper();
    }
    return {};
}

} // namespace

QStringList mnemonicClashes(const QWidget &window)
{
    QMap<QChar, QStringList> owners;
    const auto claim = [&](const QWidget *widget, const QString &text) {
        // isVisibleTo(&window) still counts widgets whose only hidden ancestor is the window
        // itself, so an unshown window can be checked.
        if (!widget->isVisibleTo(&window) || !widget->isEnabled())
            return;
        if (const QChar letter = mnemonicOf(text); !letter.isNull())
            owners[letter] << text;
    };
    for (const auto *button : window.findChildren<QAbstractButton *>())
        claim(button, button->text());
    for (const auto *box : window.findChildren<QGroupBox *>())
        claim(box, box->title());
    for (const auto *label : window.findChildren<QLabel *>())
        if (label->buddy())
            claim(label, label->text());
    QStringList clashes;
    for (auto it = owners.cbegin(); it != owners.cend(); ++it)
        if (it.value().size() > 1)
            clashes << QStringLiteral("%1: %2").arg(it.key(), it.value().join(QStringLiteral(", ")));
    return clashes;
}

} // namespace armavelo::test
