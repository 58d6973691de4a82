/*
 * Only the name mnuAlteracoes starts off; every other name returns false.
 */
#include "RightsDefaults.h"

namespace armavelo {

bool RightsDefaults::startsOff(const QString &menu)
{
    return menu == QLatin1String("mnuAlteracoes");
}

} // namespace armavelo
