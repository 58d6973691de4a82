#pragma once

#include "SearchChoice.h"

#include <QDialog>

#include <functional>

#include <optional>

namespace armavelo {

class FormRegistry;

// A modal window that chooses a record: it writes its choice where the host's choose call asked
// for it (`WindowHost::escolhe`), and nothing when it closes without one.
class ChoiceDialog : public QDialog
{
    Q_OBJECT
public:
    using QDialog::QDialog;

    void setChoiceTarget(std::optional<SearchChoice> *target) { m_target = target; }

    // Runs the window `create` makes, registered as `className`, modally: its choice, or nothing.
    static std::optional<SearchChoice> escolhe(FormRegistry &forms, const QString &className,
                                               const std::function<ChoiceDialog *()> &create);

protected:
    void devolveEscolha(const SearchChoice &choice)
    {
        if (m_target)
            *m_target = choice;
    }

private:
    std::optional<SearchChoice> *m_target = nullptr;
};

} // namespace armavelo
