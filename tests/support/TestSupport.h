#pragma once

#include <QString>

namespace armavelo::test {

// Puts the dialog service in scripted mode and clears what earlier tests left in it.
void scriptDialogs();

} // namespace armavelo::test
