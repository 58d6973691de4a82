/*
 * Implements the base that every record window shares. Toolbar buttons reach executa, which
 * dispatches each WindowCommand to a virtual hook. aplicaRegra takes one snapshot from situacao()
 * and uses it to enable every registered action and the fields. closeEvent asks fechaEmEdicao
 * before giving up a row being typed, and showEvent sizes and places the window once. Fields
 * register leave checks and enter actions, and the window's own eventFilter runs them on focus
 * changes.
 */
#include "RecordWindow.h"

#include "KeyHandler.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QFocusEvent>
#include <QMdiSubWindow>
#include <QTimer>
#include <QToolBar>

namespace armavelo {

RecordWindow::RecordWindow(QWidget *parent) : QWidget(parent) {}

bool RecordWindow::editando() const
{
    // Any state other than Browse counts as editing, so closing and the while-editing leave checks
    // both depend on this one test.
    return situacao().state != DatasetState::Browse;
}

QToolBar *RecordWindow::barraDeComandos(const QList<CommandButton> &table)
{
    // m_commands is handed to the builder, so the toolbar's actions are the ones that aplicaRegra
    // and command() look up later. The callback routes every button through executa.
    return CommandToolbar::build(
        this, table, [this](WindowCommand command) { executa(command); }, m_commands);
}

void RecordWindow::executa(WindowCommand command)
{
    // Imprimir goes through the overridable imprimirClick, which by default calls imprime(false),
    // while Visualizar always calls imprime(true) directly.
    switch (command) {
    case WindowCommand::Novo:
        novo();
        break;
    case WindowCommand::Alterar:
        alterar();
        break;
    case WindowCommand::Excluir:
        excluir();
        break;
    case WindowCommand::Procurar:
        procura();
        break;
    case WindowCommand::Imprimir:
        imprimirClick();
        break;
    case WindowCommand::Visualizar:
        imprime(true);
        break;
    case WindowCommand::Gravar:
        gravar();
        break;
    case WindowCommand::Cancelar:
        cancelar();
        break;
    case WindowCommand::Primeiro:
        primeiro();
        break;
    case WindowCommand::Anterior:
        anterior();
        break;
    case WindowCommand::Proximo:
        proximo();
        break;
    case WindowCommand::Ultimo:
        ultimo();
        break;
    case WindowCommand::Sair:
        fecha();
        break;
    }
}

void RecordWindow::aplicaRegra()
{
    // The situation is read once, so all the commands and the field panel are judged against the
    // same state.
    const CommandSituation situation = situacao();
    for (auto it = m_commands.constBegin(); it != m_commands.constEnd(); ++it)
        it.value()->setEnabled(habilitado(it.key(), situation));
    // The fields follow CommandRule::panelEnabled, passed on to the habilitaCampos hook, which
    // does nothing by default.
    habilitaCampos(CommandRule::panelEnabled(situation));
}

bool RecordWindow::habilitado(WindowCommand command, const CommandSituation &situation) const
{
    // By default this defers to the shared rule. A subclass can override it to change single
    // commands, and aplicaRegra still calls it for each one.
    return CommandRule::enabled(command, situation);
}

void RecordWindow::fecha()
{
    // Inside an MDI frame the frame is closed, and its close still reaches this widget's
    // closeEvent, so the editing guard applies either way.
    if (auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget()))
        sub->close();
    else
        close();
}

void RecordWindow::closeEvent(QCloseEvent *event)
{
    // While a row is typed, fechaEmEdicao decides. Ignoring the event keeps the window open.
    if (editando() && !fechaEmEdicao()) {
        event->ignore();
        return;
    }
    event->accept();
}

void RecordWindow::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Only the first show sizes and places the window, so showing it again keeps whatever size and
    // position the user gave it.
    if (m_placed)
        return;
    m_placed = true;
    // Opens at the top left of the main window's client area.
    auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget());
    // The width always comes from the size hint, and the height from setAltura when it is
    // positive. For example, a 600x300 hint with setAltura(400) gives 600x400.
    const QSize wanted(sizeHint().width(), m_height > 0 ? m_height : sizeHint().height());
    if (sub) {
        // A click on a command must leave the focus in the field, as the command buttons take none.
        sub->setFocusPolicy(Qt::NoFocus);
        // The frame's extra size (frame minus widget) is added so that the content area ends up at
        // the wanted size. For example, a 620x440 frame around a 600x400 widget, with 600x300
        // wanted, gives 620x340.
        sub->resize(wanted + (sub->size() - size()));
        sub->move(0, 0);
    } else {
        resize(wanted);
    }
}

void RecordWindow::navega(QWidget *field, QWidget *previous, QWidget *next)
{
    if (next)
        KeyHandler::on(field, Qt::Key_Return, [next] { next->setFocus(Qt::TabFocusReason); });
    if (previous)
        KeyHandler::on(field, Qt::Key_Up, [previous] { previous->setFocus(Qt::BacktabFocusReason); });
}

void RecordWindow::setOrdemCampos(const QList<QWidget *> &fields)
{
    for (int i = 0; i < fields.size(); ++i) {
        // The first field gets no previous and the last no next. With three fields A, B and C, B
        // goes back to A and on to C.
        navega(fields.at(i), i > 0 ? fields.at(i - 1) : nullptr, i + 1 < fields.size() ? fields.at(i + 1) : nullptr);
        // The last field has no next field, so its only Return handler saves the row.
        if (i + 1 == fields.size())
            KeyHandler::on(fields.at(i), Qt::Key_Return, [this] { gravar(); });
    }
}

void RecordWindow::aoSair(QWidget *field, std::function<void()> check)
{
    // Single-field checks run only while editando(). Group checks are stored with false and run in
    // any state.
    m_leaveChecks.append({{field}, std::move(check), true});
    // Each field is filtered by this window, so eventFilter sees its focus changes.
    field->installEventFilter(this);
}

void RecordWindow::aoSairDoGrupo(const QList<QWidget *> &group, std::function<void()> check)
{
    m_leaveChecks.append({group, std::move(check), false});
    for (QWidget *field : group)
        field->installEventFilter(this);
}

void RecordWindow::aoEntrar(QWidget *field, std::function<void()> action)
{
    // A field keeps one enter action, and registering a second one replaces the first.
    m_enterActions.insert(field, std::move(action));
    field->installEventFilter(this);
}

void RecordWindow::abreAoEntrar(QComboBox *combo)
{
    aoEntrar(combo, [combo] {
        // The pop-up is deferred to the next loop turn, so the focus change finishes first. It
        // opens only if the combo still has the focus and is enabled by then.
        QTimer::singleShot(0, combo, [combo] {
            if (combo->hasFocus() && combo->isEnabled())
                combo->showPopup();
        });
    });
}

bool RecordWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusOut) {
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        // Only a move to another control of this window leaves the field.
        QWidget *now = QApplication::focusWidget();
        // now is the widget taking the focus. A focus move caused by a pop-up, or a move to a
        // widget outside this window, does not count as leaving the field.
        const bool inside = now && isAncestorOf(now) && reason != Qt::PopupFocusReason;
        auto *field = static_cast<QWidget *>(watched);
        // A check runs only when the focus leaves its whole group, so moving between members of
        // one group runs nothing. One field can belong to several checks, and each of them runs.
        for (const LeaveCheck &leave : std::as_const(m_leaveChecks)) {
            if (inside && leave.group.contains(field) && !leave.group.contains(now) &&
                (!leave.whileEditing || editando()))
                trata(leave.check);
        }
    } else if (event->type() == QEvent::FocusIn && m_enterActions.contains(watched)) {
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        // Entry by activating the window or by a pop-up closing does not run the action.
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
            m_enterActions.value(watched)();
    }
    // The base result is returned, so the watched field still receives every event.
    return QWidget::eventFilter(watched, event);
}

} // namespace armavelo
