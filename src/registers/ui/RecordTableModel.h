#pragma once

#include <QAbstractTableModel>
#include <QList>
#include <QSqlRecord>

#include <functional>

namespace armavelo {

class Database;
class SqlStatement;

// The read-only rows of a search or of a small grid, with the columns the window chooses (in its
// order, with its titles and display formats) out of whatever the statement selects.
class RecordTableModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    struct Column
    {
        QString field;
        QString title;
        std::function<QString(const QVariant &)> format = {};
        Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
    };

    explicit RecordTableModel(QObject *parent = nullptr);

    void setColumns(const QList<Column> &columns);
    const QList<Column> &columns() const { return m_columns; }
    // Runs the statement and keeps all its rows; throws DatabaseError.
    void load(const Database &db, const SqlStatement &statement);
    void load(const Database &db, const QString &sql, const QVariantMap &params);
    void clear();

    QSqlRecord record(int row) const { return m_rows.value(row); }
    QVariant value(int row, const QString &field) const { return m_rows.value(row).value(field); }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    QList<Column> m_columns;
    QList<QSqlRecord> m_rows;
};

} // namespace armavelo
