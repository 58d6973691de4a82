#include "TestSupport.h"

#include "app/DialogService.h"

namespace armavelo::test {

void scriptDialogs()
{
    auto &dialogs = DialogService::instance();
    dialogs.setScripted(true);
    dialogs.reset();
}

} // namespace armavelo::test
