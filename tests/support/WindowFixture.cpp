/*
 * Drives a real main window in tests: the constructor builds TfrmPrincipal over the fixture's
 * session, installs the register menu and window wiring, and waits for activation. Searches are
 * answered from per-class queues before the main window's own dialog, and helpers find, click and
 * type into widgets, aborting when a named one is missing.
 */
#include "WindowFixture.h"

#include "gui/WindowWiring.h"
#include "registers/ui/RegisterMenu.h"
#include "registers/ui/RegisterWindow.h"
#include "registers/ui/TfrmProdutos.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QTest>
#include <QTimer>
#include <QToolButton>

namespace armavelo::test {

WindowFixture::WindowFixture()
    : m_principal(std::make_unique<TfrmPrincipal>(dados(), listas(), [](Session &) { return true; }))
{
    RegisterMenu::install(*this);
    WindowWiring::install(*this);
    m_principal->FormCreate();
    m_principal->activateWindow();
    // Only warns: construction goes on if activation times out.
    if (!QTest::qWaitForWindowActive(m_principal.get()))
        qWarning("the main window did not become active");
}

WindowFixture::~WindowFixture()
{
    m_principal.reset();
    // Runs deleteLater() calls queued by closing windows, so they are gone before the next test.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

std::optional<SearchChoice> WindowFixture::escolhe(const QString &className,
                                                   const std::function<ChoiceDialog *()> &create)
{
    // Every search is recorded, whether queued or not.
    m_searchesAsked << className;
    QList<std::optional<SearchChoice>> &queued = m_choices[className];
    if (!queued.isEmpty())
        return queued.takeFirst();
    return m_principal->escolhe(className, create);
}

void WindowFixture::queueChoice(const QString &className, std::optional<SearchChoice> choice)
{
    m_choices[className].append(choice);
}

bool WindowFixture::closeFrame(QWidget *window)
{
    // An MDI window is closed through its subwindow frame, so the area drops it too.
    auto *frame = qobject_cast<QMdiSubWindow *>(window->parentWidget());
    const bool closed = frame ? frame->close() : window->close();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return closed;
}

QLineEdit *WindowFixture::field(QWidget *window, const char *name)
{
    auto *edit = child<QLineEdit>(window, name);
    if (!edit)
        qFatal("no field %s", name);
    return edit;
}

void WindowFixture::click(QWidget *window, const char *button)
{
    auto *b = window->findChild<QToolButton *>(QString::fromLatin1(button));
    if (!b)
        qFatal("no button %s", button);
    QTest::mouseClick(b, Qt::LeftButton);
}

bool WindowFixture::enabled(QWidget *window, const char *button)
{
    auto *b = window->findChild<QToolButton *>(QString::fromLatin1(button));
    if (!b)
        qFatal("no button %s", button);
    return b->isEnabled();
}

void WindowFixture::type(QWidget *field, const QString &text)
{
    // Arriving as Tab or Enter does: a masked field starts at its first blank.
    if (!field->hasFocus())
        field->setFocus(Qt::TabFocusReason);
    for (const QChar c : text) {
        // Key_unknown with text only, so the field takes each character as typed text.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(field, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(field, &release);
    }
}

void WindowFixture::retype(QLineEdit *field, const QString &text)
{
    // Select all then Backspace empties the field through key events before typing.
    field->setFocus(Qt::TabFocusReason);
    field->selectAll();
    QTest::keyClick(field, Qt::Key_Backspace);
    type(field, text);
}

void WindowFixture::enter(QWidget *field)
{
    if (!field->hasFocus())
        field->setFocus(Qt::TabFocusReason);
    QTest::keyClick(field, Qt::Key_Return);
}

void WindowFixture::whenModal(std::function<void(QWidget *)> act)
{
    // A zero timer runs inside the loop a modal window starts, so call this before the action that
    // opens it.
    QTimer::singleShot(0, [act] {
        QWidget *modal = QApplication::activeModalWidget();
        // With nothing modal by then, act is never called.
        if (!modal) {
            qWarning("no modal window showed");
            return;
        }
        act(modal);
    });
}

} // namespace armavelo::test
