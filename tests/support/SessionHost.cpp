/*
 * Queued choices for a class name answer its searches first, oldest first; an empty queue falls
 * back to the real choice dialog over this host's own registry.
 */
#include "SessionHost.h"

#include "app/Session.h"
#include "app/ui/ChoiceDialog.h"

namespace armavelo::test {

std::optional<SearchChoice> SessionHost::escolhe(const QString &className,
                                                 const std::function<ChoiceDialog *()> &create)
{
    QList<std::optional<SearchChoice>> &queued = m_choices[className];
    if (!queued.isEmpty())
        return queued.takeFirst();
    return ChoiceDialog::escolhe(m_forms, className, create);
}

bool SessionHost::FechaJanelas()
{
    for (QWidget *window : m_forms.openChildren()) {
        // Stops at the first window that refuses to close, leaving the later ones open.
        if (!window->close())
            return false;
    }
    return true;
}

QString SessionHost::nomeUsuario() const
{
    return m_session.Usuario;
}

} // namespace armavelo::test
