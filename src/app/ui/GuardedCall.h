#pragma once

#include <functional>

namespace armavelo {

// Runs `action` and shows a failure the one way windows show it: a database error with the
// engine's message, any other failure with its text, both as "Erro" through DialogService.
// True when the action ran through.
bool guarded(const std::function<void()> &action);

} // namespace armavelo
