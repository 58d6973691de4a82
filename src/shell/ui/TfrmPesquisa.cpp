/*
 * Lookup dialog that queries again on every keystroke. The constructor builds a label, an edit, an
 * OK button and a read-only single-row grid over a QSqlQueryModel, then loads the full list for an
 * empty text. Each textChanged calls abre, which builds the statement through LookupQuery and
 * replaces the model's query. Return in the edit or grid, the button or a double-click accepts,
 * and pergunta turns the outcome into the returned text.
 */
#include "TfrmPesquisa.h"

#include "app/Database.h"
#include "app/DialogService.h"
#include "app/ui/GuardedCall.h"
#include "app/ui/KeyHandler.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QTableView>
#include <QVBoxLayout>

namespace armavelo {

TfrmPesquisa::TfrmPesquisa(const Database &db, const LookupRequest &request, QWidget *parent)
    : QDialog(parent), m_db(db), m_request(request), m_label(new QLabel(request.titulo, this)),
      m_edit(new QLineEdit(this)), m_ok(new QPushButton(QStringLiteral("&Ok"), this)), m_grid(new QTableView(this)),
      m_model(new QSqlQueryModel(this))
{
    setObjectName(QStringLiteral("frmPesquisa"));
    setWindowTitle(request.caption);
    resize(request.largura, request.altura);
    m_label->setObjectName(QStringLiteral("Label1"));
    m_edit->setObjectName(QStringLiteral("Edit1"));
    m_ok->setObjectName(QStringLiteral("SpeedButton1"));
    m_ok->setAutoDefault(false);
    m_grid->setObjectName(QStringLiteral("DBGrid1"));
    m_grid->setModel(m_model);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setStyleSheet(QStringLiteral("QTableView { color: blue; font-weight: bold; }"
                                         "QHeaderView::section { color: navy; font-weight: bold; }"));
    m_grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    m_grid->horizontalHeader()->setStretchLastSection(true);
    m_grid->verticalHeader()->setDefaultSectionSize(m_grid->fontMetrics().height() + 6);

    auto *top = new QHBoxLayout;
    top->addWidget(m_edit, 1);
    top->addWidget(m_ok);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_label);
    layout->addLayout(top);
    layout->addWidget(m_grid, 1);

    connect(m_edit, &QLineEdit::textChanged, this, &TfrmPesquisa::Edit1Change);
    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_grid, &QTableView::doubleClicked, this, &QDialog::accept);
    KeyHandler::on(m_edit, Qt::Key_Return, [this] { accept(); });
    KeyHandler::on(m_grid, Qt::Key_Return, [this] { accept(); });
    abre(QString());
}

void TfrmPesquisa::abre(const QString &typed)
{
    const SqlStatement statement = LookupQuery::statement(m_request, typed, m_db.dialect());
    const bool read = guarded([&] {
        QSqlQuery q = m_db.query();
        // A statement that fails to prepare throws DatabaseError with the dialect's text for the
        // driver's error, ending the guarded call before the model is touched.
        if (!q.prepare(statement.sql()))
            throw DatabaseError(m_db.dialect().errorText(q.lastError()));
        m_db.execPrepared(q, statement.params());
        m_model->setQuery(std::move(q));
        // The whole list at once: the statement is done with and the grid scrolls freely.
        while (m_model->canFetchMore())
            m_model->fetchMore();
    });
    // After a failed read the grid is emptied instead of still showing the rows for the previous
    // text.
    if (!read)
        m_model->clear();
    // Column 0, the key column in the program's requests, is hidden unless the request sets
    // visivel.
    m_grid->setColumnHidden(0, !m_request.visivel);
    if (m_model->rowCount() > 0) {
        // The current cell starts on the first row, in the first visible column: column 1 when
        // column 0 is hidden, and column 0 when it is shown or when there is only one column.
        const int column = m_request.visivel || m_model->columnCount() < 2 ? 0 : 1;
        m_grid->setCurrentIndex(m_model->index(0, column));
    }
}

void TfrmPesquisa::Edit1Change()
{
    abre(m_edit->text());
}

QString TfrmPesquisa::resultado() const
{
    const QModelIndex current = m_grid->currentIndex();
    // On an empty list the result is empty text, which is what pergunta returns when the user
    // confirms on an empty list.
    if (m_model->rowCount() == 0)
        return QString();
    const int row = current.isValid() ? current.row() : 0;
    // The value is read by the column name in campoRetorno, so that name must appear in the select
    // list, e.g. "Grupo" from "Grupo_ID AS Grupo".
    return m_model->record(row).value(m_request.campoRetorno).toString();
}

void TfrmPesquisa::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    m_edit->setFocus();
}

QString TfrmPesquisa::pergunta(const Database &db, const LookupRequest &request, QWidget *parent)
{
    TfrmPesquisa dialog(db, request, parent);
    // Any close other than accept, Escape included, returns "0".
    if (dialog.exec() != QDialog::Accepted)
        return LookupQuery::cancelled();
    return dialog.resultado();
}

} // namespace armavelo
