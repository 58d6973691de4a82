#pragma once

#include "app/ui/RecordWindow.h"
#include "registers/RegisterDefinition.h"

#include <functional>
#include <memory>

class QCheckBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QSqlQueryModel;
class QVBoxLayout;

namespace armavelo {

class Database;

class FieldBinder;
class LookupCombo;
class RegisterDataset;
class ChoiceDialog;
class Session;
class SharedLists;
class WindowHost;

// The window every register is: a record window (its command table, the shared enabling rule,
// the closing guard, Enter and Up-arrow movement) over a field panel bound to a row-buffer
// dataset, with navigation and the re-reading of the host's shared lists after a save or
// a deletion. A register adds its own fields (with the add... helpers) and its own checks through
// the virtual hooks.
class RegisterWindow : public RecordWindow
{
    Q_OBJECT
public:
    using PrintHandler = std::function<void(RegisterWindow &window, bool preview)>;
    // Deletes a record whose deletion changes more than its own row: `remove` deletes the row, the
    // handler runs it with what follows from it as one change (throwing DatabaseError).
    using DeleteHandler = std::function<void(Database &db, const QVariant &key, const std::function<void()> &remove)>;

    RegisterWindow(WindowHost &host, const QString &windowClass, RegisterDefinition definition,
                   const QList<CommandButton> &commands, QWidget *parent = nullptr);
    ~RegisterWindow() override;

    // The printouts are attached from outside: the report code registers one per window class.
    static void setPrintHandler(const QString &windowClass, PrintHandler handler);
    // Installed from above too (a company's deletion recomputes the stock of what it moved);
    // without one, the row alone is deleted.
    static void setDeleteHandler(const QString &windowClass, DeleteHandler handler);

    QString windowClass() const { return m_windowClass; }
    RegisterDataset &dataset() const { return *m_dataset; }
    FieldBinder &binder() const { return *m_binder; }
    WindowHost &host() const { return m_host; }
    Session &dados() const;
    SharedLists &listas() const;
    QWidget *pnlCampos() const { return m_panel; }
    // Places a labelled control in the field panel's grid at (row, pair), each pair being two
    // grid columns (label and control).
    void place(int row, int pair, const QString &label, QWidget *control, int span = 1);

public Q_SLOTS:
    void novo() override;
    void alterar() override;
    void excluir() override;
    void procura() override;
    void imprime(bool preview) override;
    // Runs the register's own checks and saves; true when the row was stored.
    bool gravar() override;
    void cancelar() override;
    void primeiro() override;
    void anterior() override;
    void proximo() override;
    void ultimo() override;

protected:
    // Own checks before saving; false stops the save (the check has told the user).
    virtual bool antesDeGravar() { return true; }
    virtual void depoisDeIncluir() {}
    // After every move to another row and every change of state.
    virtual void depoisDeMover() {}
    // Opens the register's search and returns the chosen key (null for none).
    virtual QVariant procurar() { return QVariant(); }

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

    // Opens a search window modally (a fresh one each time) through the host and returns the key
    // it chose, null for none.
    QVariant escolheEm(const QString &windowClass, const std::function<ChoiceDialog *()> &create);
    // Reads the rows (after the register built its fields).
    void abre();

    CommandSituation situacao() const override;
    void habilitaCampos(bool editando) override;
    // A register that must be saved before it closes refuses; the others give the row up.
    bool fechaEmEdicao() override;

private:
    void atualizaListas();
    QLabel *label(const QString &text);

    WindowHost &m_host;
    QString m_windowClass;
    std::unique_ptr<RegisterDataset> m_dataset;
    FieldBinder *m_binder;
    QWidget *m_panel;
    QGridLayout *m_grid;
    QVBoxLayout *m_body;
};

} // namespace armavelo
