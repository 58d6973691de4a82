#pragma once

#include "shell/LookupQuery.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class QSqlQueryModel;
class QTableView;

namespace armavelo {

class Database;

// The generic lookup dialog: the list narrows with every keystroke to the rows whose search
// column starts with the typed text, and the chosen row's key comes back as text.
class TfrmPesquisa : public QDialog
{
    Q_OBJECT
public:
    TfrmPesquisa(const Database &db, const LookupRequest &request, QWidget *parent = nullptr);
    // Runs the dialog: the chosen row's CampoRetorno value, "0" when cancelled, empty when
    // confirmed on an empty list (LookupQuery::key reads both as no choice).
    static QString pergunta(const Database &db, const LookupRequest &request, QWidget *parent);

    // The CampoRetorno value of the current row; empty when the list is empty.
    QString resultado() const;
    const LookupRequest &request() const { return m_request; }

    QLineEdit *Edit1() const { return m_edit; }
    QTableView *DBGrid1() const { return m_grid; }
    QLabel *Label1() const { return m_label; }
    QPushButton *SpeedButton1() const { return m_ok; }
    QSqlQueryModel *qrProcura() const { return m_model; }

public Q_SLOTS:
    void Edit1Change();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void abre(const QString &typed);

    const Database &m_db;
    LookupRequest m_request;
    QLabel *m_label;
    QLineEdit *m_edit;
    QPushButton *m_ok;
    QTableView *m_grid;
    QSqlQueryModel *m_model;
};

} // namespace armavelo
