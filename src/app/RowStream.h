#pragma once

#include <QString>
#include <QVariant>

#include <memory>

namespace armavelo {

// Where a RowStream's rows come from: an engine's own statement, or a query of the Qt driver.
class RowSource
{
public:
    virtual ~RowSource() = default;
    // The next row; false after the last. Throws DatabaseError.
    virtual bool next() = 0;
    virtual int columns() const = 0;
    // A column of the current row, as QSqlQuery::value gives it.
    virtual QVariant value(int column) const = 0;
    virtual bool isNull(int column) const { return value(column).isNull(); }
    virtual qint64 toLongLong(int column) const { return value(column).toLongLong(); }
    virtual double toDouble(int column) const { return value(column).toDouble(); }
    virtual QString toString(int column) const { return value(column).toString(); }
    // Stops reading (the statement no longer steps).
    virtual void finish() = 0;
};

// The rows of a read, forward only, one at a time (Database::stream): the values read straight from
// the engine's statement where the dialect can (no cached row of QVariants in between), with typed
// reads that make no QVariant at all. A long read that writes nothing meanwhile through the same
// connection, or only to tables it is not reading, as the ledger readers do.
class RowStream
{
public:
    RowStream() = default;
    explicit RowStream(std::unique_ptr<RowSource> source) : m_source(std::move(source)) {}

    bool isActive() const { return m_source != nullptr; }
    bool next() { return m_source && m_source->next(); }
    int columns() const { return m_source ? m_source->columns() : 0; }
    QVariant value(int column) const { return m_source->value(column); }
    bool isNull(int column) const { return m_source->isNull(column); }
    qint64 toLongLong(int column) const { return m_source->toLongLong(column); }
    int toInt(int column) const { return int(m_source->toLongLong(column)); }
    double toDouble(int column) const { return m_source->toDouble(column); }
    QString toString(int column) const { return m_source->toString(column); }
    void finish()
    {
        if (m_source)
            m_source->finish();
        m_source.reset();
    }

private:
    std::unique_ptr<RowSource> m_source;
};

} // namespace armavelo
