#pragma once

#include <QString>

#include <functional>

namespace armavelo {

// Runs `action` and shows a failure the one way windows show it: a database error with the
// engine's message, any other failure with its text, both as an error box (captioned "Erro"
// unless the window names its task) through DialogService. True when the action ran through.
bool guarded(const std::function<void()> &action, const QString &caption = QStringLiteral("Erro"));

} // namespace armavelo
