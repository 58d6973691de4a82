#include "GuardedCall.h"

#include "app/DatabaseError.h"
#include "app/DialogService.h"

#include <exception>

namespace armavelo {

bool guarded(const std::function<void()> &action, const QString &caption)
{
    try {
        action();
        return true;
    } catch (const DatabaseError &e) {
        DialogService::instance().error(caption, e.message());
    } catch (const std::exception &e) {
        // Nothing may escape into the event loop, which cannot carry an exception.
        DialogService::instance().error(caption, QString::fromUtf8(e.what()));
    }
    return false;
}

} // namespace armavelo
