#pragma once

#include "RecordTableModel.h"

#include "app/ui/ChoiceDialog.h"

class QGridLayout;
class QLabel;
class QLineEdit;
class QTableView;

namespace armavelo {

class SqlStatement;
class WindowHost;

// The pattern of the search windows: filters compose a statement (typed text bound as
// parameters), the read-only grid lists its rows, and a double click or Enter on a row hands its
// key back to the host's choose call (WindowHost::escolhe) and closes. Closing without a choice
// hands back nothing, so the caller keeps what it had.
class SearchWindow : public ChoiceDialog
{
    Q_OBJECT
public:
    SearchWindow(WindowHost &host, const char *objectName, const QString &caption, QWidget *parent = nullptr);

    QTableView *grade() const { return m_grid; }
    RecordTableModel *resultado() const { return m_model; }

public Q_SLOTS:
    // Runs the search the filters compose.
    void pesquisa();
    // Hands the current row's key back and closes (nothing without a row).
    void escolhe();

protected:
    virtual SqlStatement composicao() const = 0;
    // False (after telling the user) when a filter holds something that cannot be searched for.
    virtual bool filtrosValidos() const { return true; }
    // Hands back what row `row` of the result chose: its key.
    virtual void devolve(int row);

    WindowHost &host() const { return m_host; }
    void setChave(const QString &keyField) { m_keyField = keyField; }
    void setColunas(const QList<RecordTableModel::Column> &columns);
    void setDica(const QString &hint);
    // A labelled text filter at (row, pair) of the filter grid; `live` runs the search on every change.
    QLineEdit *addFiltro(int row, int pair, const char *name, const QString &label, bool live);
    // Puts `control` at (row, pair) of the filter grid; returns its label (none for an empty text).
    QLabel *place(int row, int pair, const QString &label, QWidget *control);

private:
    WindowHost &m_host;
    QString m_keyField;
    QGridLayout *m_filters;
    QLabel *m_hint;
    QTableView *m_grid;
    RecordTableModel *m_model;
};

} // namespace armavelo
