#pragma once

#include <QString>
#include <QStringList>

namespace armavelo {

// The choice of visual style, without the widgets: the submenu's order and what the configuration
// file's Personalizacao/Skin holds, which is the position of the chosen style in the platform's
// own (unsorted) list of style names, counted from 0.
class StyleChoice
{
public:
    // The platform's names sorted without regard to letter case, with `plain` moved to the front.
    static QStringList ordenados(const QStringList &platform, const QString &plain);
    // The position of `name` in the platform's list (letter case ignored); 0 when it is not there.
    static int posicao(const QStringList &platform, const QString &name);
    // The style that `skin` names; empty when it names none (empty, not a number, or beyond the
    // list, as after a style was removed), and the plain style stays.
    static QString estilo(const QStringList &platform, const QString &skin);
};

} // namespace armavelo
