/*
 * Builds a later volume's path by replacing the first volume's extension with the number padded to
 * three digits; a name with no extension just gains one ("dados" gives "dados.002").
 */
#include "VolumeFileName.h"

#include <QFileInfo>

namespace armavelo {

QString volumeFileName(const QString &firstVolume, int number)
{
    const QString suffix = QFileInfo(firstVolume).suffix();
    QString stem = firstVolume;
    if (!suffix.isEmpty())
        stem.chop(suffix.size() + 1);
    return stem + QLatin1Char('.') + QString::number(number).rightJustified(3, QLatin1Char('0'));
}

} // namespace armavelo
