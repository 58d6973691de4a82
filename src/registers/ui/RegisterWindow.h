#pragma once

#include "CommandToolbar.h"
#include "registers/RegisterCommandRule.h"
#include "registers/RegisterDefinition.h"

#include <QHash>
#include <QWidget>

#include <functional>
#include <memory>

class QAction;
class QCheckBox;
class QComboBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QSqlQueryModel;
class QVBoxLayout;

namespace armavelo {

class FieldBinder;
class LookupCombo;
class RegisterDataset;
class ChoiceDialog;
class Session;
class SharedLists;
class WindowHost;

// The window every register is: a toolbar built from its command table, a field panel bound to a
// row-buffer dataset, navigation, the shared enabling rule, the closing guard, Enter and Up-arrow
// movement between fields, and the re-reading of the host's shared lists after a save or
// a deletion. A register adds its own fields (with the add... helpers) and its own checks through
// the virtual hooks.
class RegisterWindow : public QWidget
{
    Q_OBJECT
public:
    using PrintHandler = std::function<void(RegisterWindow &window, bool preview)>;

    RegisterWindow(WindowHost &host, const QString &windowClass, RegisterDefinition definition,
                   const QList<CommandButton> &commands, QWidget *parent = nullptr);
    ~RegisterWindow() override;

    // The printouts are attached from outside: the report code registers one per window class.
    static void setPrintHandler(const QString &windowClass, PrintHandler handler);

    QString windowClass() const { return m_windowClass; }
    RegisterDataset &dataset() const { return *m_dataset; }
    FieldBinder &binder() const { return *m_binder; }
    WindowHost &host() const { return m_host; }
    Session &dados() const;
    SharedLists &listas() const;
    QAction *command(RegisterCommand command) const { return m_commands.value(command); }
    QWidget *pnlCampos() const { return m_panel; }
    // Places a labelled control in the field panel's grid at (row, pair), each pair being two
    // grid columns (label and control).
    void place(int row, int pair, const QString &label, QWidget *control, int span = 1);

public Q_SLOTS:
    void novo();
    void alterar();
    void excluir();
    void procura();
    void imprime(bool preview);
    // Runs the register's own checks and saves; true when the row was stored.
    bool gravar();
    void cancelar();
    // Closes the window (its MDI frame too).
    void fecha();

protected:
    // Own checks before saving; false stops the save (the check has told the user).
    virtual bool antesDeGravar() { return true; }
    virtual void depoisDeIncluir() {}
    // Around a confirmed deletion of the current row (after: only when the database took it).
    virtual void antesDeExcluir() {}
    virtual void depoisDeExcluir() {}
    // After every move to another row and every change of state.
    virtual void depoisDeMover() {}
    // Opens the register's search and returns the chosen key (null for none).
    virtual QVariant procurar() { return QVariant(); }
    virtual void imprimirClick() { imprime(false); }

    // Field helpers: a label (the column's label) and a control bound to `column`, placed as
    // place() does.
    QLineEdit *addText(int row, int pair, const char *name, const QString &column, int span = 1);
    QLineEdit *addNumber(int row, int pair, const char *name, const QString &column,
                         std::function<QString(const QVariant &)> format, int span = 1);
    QLineEdit *addDate(int row, int pair, const char *name, const QString &column);
    QLineEdit *addMasked(int row, int pair, const char *name, const QString &column, const QString &mask);
    QLineEdit *addPhone(int row, int pair, const char *name, const QString &column);
    QCheckBox *addCheck(int row, int pair, const char *name, const QString &column, const QString &caption);
    // A drop-down over one of the shared lists (opened when needed).
    LookupCombo *addLookup(int row, int pair, const char *name, const QString &column, QSqlQueryModel *list,
                           const QString &keyField, const QString &displayField, int span = 1);
    QGridLayout *grid() const { return m_grid; }
    QVBoxLayout *body() const { return m_body; }

    // Enter moves to the next field (in the last one it saves), the Up arrow to the previous one.
    void setOrdemCampos(const QList<QWidget *> &fields);
    void setFocoInicial(QWidget *field) { m_firstField = field; }
    // Runs `check` when the user leaves `field` (not when another window takes the focus).
    void aoSair(QWidget *field, std::function<void()> check);
    // Opens a drop-down as soon as it receives the focus.
    void abreAoEntrar(QComboBox *combo);
    // The window's height when it opens (0: its natural height).
    void setAltura(int height) { m_height = height; }
    // Opens a search window modally (a fresh one each time) through the host and returns the key
    // it chose, null for none.
    QVariant escolheEm(const QString &windowClass, const std::function<ChoiceDialog *()> &create);
    // Reads the rows (after the register built its fields).
    void abre();
    // Runs `action`, showing a database error with the engine's message; false when one came.
    bool trata(const std::function<void()> &action);

    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void aplicaRegra();
    void atualizaListas();
    QLabel *label(const QString &text);

    WindowHost &m_host;
    QString m_windowClass;
    std::unique_ptr<RegisterDataset> m_dataset;
    FieldBinder *m_binder;
    QHash<RegisterCommand, QAction *> m_commands;
    QWidget *m_panel;
    QGridLayout *m_grid;
    QVBoxLayout *m_body;
    QWidget *m_firstField = nullptr;
    QHash<QObject *, std::function<void()>> m_leaveChecks;
    QList<QObject *> m_dropOnFocus;
    int m_height = 0;
    bool m_placed = false;
};

} // namespace armavelo
