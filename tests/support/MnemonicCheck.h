#pragma once

#include <QStringList>

class QWidget;

namespace armavelo::test {

// The Alt letters claimed more than once among the visible buttons, group boxes and labelled fields of
// `window`, each as "A: &Confirma, &Cancela". Qt only moves the focus between the owners of a shared
// letter, so a keyboard user cannot press either.
QStringList mnemonicClashes(const QWidget &window);

} // namespace armavelo::test
