#pragma once

#include "CommandToolbar.h"
#include "GuardedCall.h"
#include "app/CommandRule.h"

#include <QHash>
#include <QList>
#include <QWidget>

#include <functional>

class QAction;
class QComboBox;
class QToolBar;

namespace armavelo {

// What every record window shares, the registers and the movement windows alike: a toolbar built
// from the window's command table whose buttons run the command hooks, the one enabling rule
// applied to the commands and the fields, the closing guard while a row is typed, the place the
// window opens at, Enter and Up-arrow movement between fields, checks run when a field is left,
// drop-downs opened on entry, and failures shown the one way (guarded).
class RecordWindow : public QWidget
{
    Q_OBJECT
public:
    explicit RecordWindow(QWidget *parent = nullptr);

    QAction *command(WindowCommand command) const { return m_commands.value(command); }
    // A row is being entered or edited.
    bool editando() const;

public Q_SLOTS:
    // The command hooks, each run by its toolbar button.
    virtual void novo() {}
    virtual void alterar() {}
    virtual void excluir() {}
    virtual void procura() {}
    virtual void imprime(bool preview) { Q_UNUSED(preview); }
    // True when the row was stored.
    virtual bool gravar() { return false; }
    virtual void cancelar() {}
    virtual void primeiro() {}
    virtual void anterior() {}
    virtual void proximo() {}
    virtual void ultimo() {}
    // Closes the window (its MDI frame too).
    void fecha();

protected:
    // The toolbar of `table`: each button runs its command's hook (Imprimir: imprimirClick,
    // Visualizar: the preview).
    QToolBar *barraDeComandos(const QList<CommandButton> &table);
    // An action outside the toolbar (a drop-down's entry) that the rule enables as `command`.
    void addCommand(WindowCommand command, QAction *action) { m_commands.insert(command, action); }
    virtual void imprimirClick() { imprime(false); }

    // Where the window stands: the rule enables the commands and the fields from it.
    virtual CommandSituation situacao() const = 0;
    void aplicaRegra();
    virtual bool habilitado(WindowCommand command, const CommandSituation &situation) const;
    virtual void habilitaCampos(bool editando) { Q_UNUSED(editando); }
    // Asked when the window is closed while a row is typed: true lets it close (the row given up).
    virtual bool fechaEmEdicao() { return true; }

    // Enter moves on to `next`, the Up arrow back to `previous` (either may be null), as Tab and
    // Backtab do: a plain field's text is selected, a masked one starts at its first blank.
    static void navega(QWidget *field, QWidget *previous, QWidget *next);
    // The fields in their order: Enter moves on (in the last one it saves), the Up arrow goes back.
    void setOrdemCampos(const QList<QWidget *> &fields);
    void setFocoInicial(QWidget *field) { m_firstField = field; }
    QWidget *focoInicial() const { return m_firstField; }
    // Runs `check` (guarded) when the user leaves `field` for another control of this window while
    // a row is typed; another window, a message box or a pop-up taking the focus does not leave it.
    void aoSair(QWidget *field, std::function<void()> check);
    // The same for a group of fields that count as one, in any state.
    void aoSairDoGrupo(const QList<QWidget *> &group, std::function<void()> check);
    // Runs `action` when `field` is entered within the window (not when the window is activated or
    // a pop-up closes).
    void aoEntrar(QWidget *field, std::function<void()> action);
    // Opens a drop-down as soon as it receives the focus.
    void abreAoEntrar(QComboBox *combo);
    // The window's height when it opens (0: its natural height).
    void setAltura(int height) { m_height = height; }
    bool trata(const std::function<void()> &action) { return guarded(action); }

    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct LeaveCheck
    {
        QList<QWidget *> group;
        std::function<void()> check;
        bool whileEditing;
    };
    void executa(WindowCommand command);

    QHash<WindowCommand, QAction *> m_commands;
    QWidget *m_firstField = nullptr;
    QList<LeaveCheck> m_leaveChecks;
    QHash<QObject *, std::function<void()>> m_enterActions;
    int m_height = 0;
    bool m_placed = false;
};

} // namespace armavelo
