/*
 * Gives the order of the style submenu and converts between a style and the position stored in the
 * configuration file. That position always indexes the platform's unsorted list, never the sorted
 * menu.
 */
#include "StyleChoice.h"

#include <algorithm>

namespace armavelo {

QStringList StyleChoice::ordenados(const QStringList &platform, const QString &plain)
{
    QStringList names = platform;
    // stable_sort keeps names that differ only in letter case in their platform order.
    std::stable_sort(names.begin(), names.end(),
                     [](const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    for (qsizetype i = 0; i < names.size(); ++i) {
        if (names.at(i).compare(plain, Qt::CaseInsensitive) == 0) {
            names.move(i, 0);
            break;
        }
    }
    return names;
}

int StyleChoice::posicao(const QStringList &platform, const QString &name)
{
    for (qsizetype i = 0; i < platform.size(); ++i) {
        if (platform.at(i).compare(name, Qt::CaseInsensitive) == 0)
            return int(i);
    }
    return 0;
}

QString StyleChoice::estilo(const QStringList &platform, const QString &skin)
{
    bool ok = false;
    const int position = skin.trimmed().toInt(&ok);
    if (!ok || position < 0 || position >= platform.size())
        return QString();
    return platform.at(position);
}

} // namespace armavelo
