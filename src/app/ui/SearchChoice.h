#pragma once

#include <QtGlobal>

namespace armavelo {

// What a search window hands back: the chosen row's key and, for windows that choose a pair
// (a movement and its product), the second key.
struct SearchChoice
{
    qint64 key = 0;
    qint64 second = 0;
};

} // namespace armavelo
