#pragma once

#include <QString>

namespace armavelo {

// Name of volume `number` (2..999) of a container that spans volumes: the first volume's name
// with its extension replaced by the three-digit number ("x.bkp" continues in "x.002").
QString volumeFileName(const QString &firstVolume, int number);

} // namespace armavelo
