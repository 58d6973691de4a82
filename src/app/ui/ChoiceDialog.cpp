#include "ChoiceDialog.h"

#include "FormRegistry.h"

namespace armavelo {

std::optional<SearchChoice> ChoiceDialog::escolhe(FormRegistry &forms, const QString &className,
                                                  const std::function<ChoiceDialog *()> &create)
{
    // The window is made afresh for this call and writes its choice here before it closes.
    std::optional<SearchChoice> choice;
    forms.MostraForm(
        className,
        [&] {
            ChoiceDialog *window = create();
            window->setChoiceTarget(&choice);
            return window;
        },
        true);
    return choice;
}

} // namespace armavelo
