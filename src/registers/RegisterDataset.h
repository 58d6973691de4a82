#pragma once

#include "RegisterDefinition.h"
#include "app/DatasetState.h"

#include <QList>
#include <QObject>
#include <QVariant>
#include <QVariantMap>

class QSqlRecord;

namespace armavelo {

class Database;

// The rows of one register's table with a current row and a buffer for the row being edited or
// inserted: browse, edit and insert states, navigation, posting as INSERT or UPDATE with bound
// values, cancel, delete and locate. Before posting, every field is checked against its stored
// column (width, range, type) so the user meets a message naming the field, not an engine error.
class RegisterDataset : public QObject
{
    Q_OBJECT
public:
    RegisterDataset(const Database &db, RegisterDefinition definition, QObject *parent = nullptr);

    const RegisterDefinition &definition() const { return m_definition; }

    // Reads the rows and stands on the first or last one, as the definition says.
    void open();
    // Reads the rows again and stands on the row with `key` (or the nearest place).
    void refresh(const QVariant &key = QVariant());

    DatasetState state() const { return m_state; }
    bool isEditing() const { return m_state != DatasetState::Browse; }
    int rowCount() const { return int(m_rows.size()); }
    bool isEmpty() const { return m_rows.isEmpty(); }
    int row() const { return m_row; }
    bool atFirst() const { return m_row <= 0; }
    bool atLast() const { return m_row >= rowCount() - 1; }

    void first();
    void prior();
    void next();
    void last();
    void moveTo(int row);
    // Moves to the first row whose `column` equals `value`; false (and no move) when none does.
    bool locate(const QString &column, const QVariant &value);
    bool locateKey(const QVariant &key) { return locate(m_definition.keyColumn, key); }

    QVariant value(const QString &column) const;
    QVariant key() const { return value(m_definition.keyColumn); }
    // Changes the buffer of the row being edited or inserted; false while browsing.
    bool setValue(const QString &column, const QVariant &value);
    bool isModified() const;

    // Puts a new row in the buffer: the definition's defaults and, for program-drawn keys, the
    // next free code.
    void append();
    void edit();
    // Checks every field, then stores the row. Throws FieldError or DatabaseError and stays in
    // its state when the row cannot be stored.
    void post();
    void cancel();
    // Deletes the current row. Throws DatabaseError when it is refused.
    void remove();

    // Throws FieldError for the first field whose value its column cannot hold.
    void validate() const;

Q_SIGNALS:
    void stateChanged();
    // The current row changed (moved, reread, appended or cancelled).
    void scrolled();
    void fieldChanged(const QString &column);

private:
    QVariantMap readRow(const QSqlRecord &record) const;
    void setState(DatasetState state);
    QVariantMap currentRow() const;

    const Database &m_db;
    RegisterDefinition m_definition;
    QList<QVariantMap> m_rows;
    int m_row = -1;
    DatasetState m_state = DatasetState::Browse;
    QVariantMap m_buffer;
    QVariantMap m_original;
    // The code append() showed for a new row; drawn again when the row is saved with it.
    QVariant m_suggestedKey;
};

} // namespace armavelo
