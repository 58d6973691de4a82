/*
 * Runs a statement through Database, keeps each row as a QSqlRecord and shows the rows as a Qt
 * table whose columns are the window's list, each naming a record field. Rows and columns are
 * replaced only inside a model reset, so attached views redraw fully.
 */
#include "RecordTableModel.h"

#include "app/Database.h"
#include "app/SqlStatement.h"

namespace armavelo {

RecordTableModel::RecordTableModel(QObject *parent) : QAbstractTableModel(parent) {}

void RecordTableModel::setColumns(const QList<Column> &columns)
{
    beginResetModel();
    m_columns = columns;
    endResetModel();
}

void RecordTableModel::load(const Database &db, const SqlStatement &statement)
{
    load(db, statement.sql(), statement.params());
}

// All rows are read before the reset begins. If exec or reading throws, the model keeps its
// previous rows and views are never told of a change.
void RecordTableModel::load(const Database &db, const QString &sql, const QVariantMap &params)
{
    QSqlQuery q = db.exec(sql, params);
    QList<QSqlRecord> rows;
    while (q.next())
        rows << q.record();
    beginResetModel();
    m_rows = rows;
    endResetModel();
}

void RecordTableModel::clear()
{
    beginResetModel();
    m_rows.clear();
    endResetModel();
}

int RecordTableModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int RecordTableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

QVariant RecordTableModel::data(const QModelIndex &index, int role) const
{
    // An index past the rows or columns gives an empty value instead of reading out of range.
    if (!index.isValid() || index.row() >= m_rows.size() || index.column() >= m_columns.size())
        return QVariant();
    const Column &c = m_columns.at(index.column());
    // The column's alignment applies to every cell, whatever its value.
    if (role == Qt::TextAlignmentRole)
        return int(c.alignment);
    if (role != Qt::DisplayRole)
        return QVariant();
    const QVariant v = m_rows.at(index.row()).value(c.field);
    // With a format, the formatter also receives a null value and chooses its text; without one, a
    // null shows as an empty cell.
    return c.format ? QVariant(c.format(v)) : (v.isNull() ? QVariant() : v);
}

QVariant RecordTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Only the horizontal display titles come from the columns; every other section and role falls
    // back to the base class.
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section < m_columns.size())
        return m_columns.at(section).title;
    return QAbstractTableModel::headerData(section, orientation, role);
}

} // namespace armavelo
