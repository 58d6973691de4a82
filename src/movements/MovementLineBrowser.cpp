/*
 * Loads every non-quote ledger line, with its movement header, into memory and keeps a cursor over
 * the rows for the single-product window. reload runs the statement from sql(), turns each result
 * row into a Row, replaces the whole list and sets the position to -1. first, prior, next, last
 * and locate then move the cursor, and current hands out a pointer into the list. Any position
 * outside 0..count()-1 means no row is shown, so current() stays null after each reload until the
 * cursor is moved.
 */
#include "MovementLineBrowser.h"

#include "MovementType.h"
#include "app/Database.h"

#include <QSqlQuery>
#include <QStringList>

namespace armavelo {

namespace {

// Turns any null from the driver, typed or not, into an invalid QVariant, so later code can test
// nulls the same way whatever type the driver gave them.
QVariant orNull(const QVariant &value)
{
    return value.isNull() ? QVariant() : value;
}

// Dates and times come back as the text the dialect stored ("yyyy-MM-dd", "HH:mm:ss").
QDate dateOf(const QVariant &value)
{
    // A driver that already returns a QDate is used as is. Otherwise only the first ten characters
    // are parsed, so stored text with a time part after the date still gives the date, and
    // unreadable text gives an invalid date.
    if (value.typeId() == QMetaType::QDate)
        return value.toDate();
    return QDate::fromString(value.toString().left(10), Qt::ISODate);
}

QTime timeOf(const QVariant &value)
{
    if (value.typeId() == QMetaType::QTime)
        return value.toTime();
    // The stored "HH:mm:ss" form is tried first. ISO parsing comes next and also takes forms such
    // as hours and minutes only. Text neither can read gives an invalid time.
    const QString text = value.toString();
    const QTime time = QTime::fromString(text, QStringLiteral("HH:mm:ss"));
    return time.isValid() ? time : QTime::fromString(text, Qt::ISODate);
}

} // namespace

MovementLineBrowser::MovementLineBrowser(Database &db) : m_db(db) {}

const QString &MovementLineBrowser::sql()
{
    // Built once, on the first call, and shared by every browser for the life of the program, so
    // the returned reference stays valid. Lines are the driving table, so a movement without lines
    // gives no row.
    static const QString statement =
        QStringList{
            QStringLiteral("SELECT M.Movimentacao_ID, Empresa_ID, Data, Hora, Tipo, Pessoa_ID, Documento, Usuario,"),
            QStringLiteral("Produto_ID, Quantidade, Preco, Setor_ID"),
            QStringLiteral("FROM ItensMovimentacoes I"),
            QStringLiteral("LEFT JOIN Movimentacoes M ON M.Movimentacao_ID = I.Movimentacao_ID"),
            QStringLiteral("WHERE ") + MovementType::notQuoteSql(QStringLiteral("Tipo")),
            QStringLiteral("ORDER BY Data, Hora, M.Movimentacao_ID, I.Produto_ID"),
        }
            .join(QLatin1Char('\n'));
    return statement;
}

void MovementLineBrowser::reload()
{
    QList<Row> rows;
    // exec throws on failure, and m_rows is replaced only after the loop, so a failed read leaves
    // the old rows and position as they were.
    QSqlQuery q = m_db.exec(sql());
    while (q.next()) {
        Row row;
        // Columns are read by position and must follow the SELECT list in sql(): 0 to 7 are the
        // header, 8 to 11 the line.
        row.header.id = q.value(0).toInt();
        row.header.empresaId = orNull(q.value(1));
        row.header.data = dateOf(q.value(2));
        row.header.hora = timeOf(q.value(3));
        row.header.tipo = q.value(4).toString();
        row.header.pessoaId = orNull(q.value(5));
        row.header.documento = q.value(6).toString();
        row.header.usuario = q.value(7).toString();
        // A null product or quantity reads as 0, while price, sector, company and party keep null
        // as "not given".
        row.line.produtoId = q.value(8).toInt();
        row.line.quantidade = q.value(9).toDouble();
        row.line.preco = orNull(q.value(10));
        row.line.setorId = orNull(q.value(11));
        rows.append(row);
    }
    m_rows = rows;
    // Indexes from before the reload may now point at other rows, so none is kept. locate can
    // bring back a row by movement and product.
    m_position = -1;
}

const MovementLineBrowser::Row *MovementLineBrowser::current() const
{
    // Null for -1 and for any index past the end. The pointer is valid only until the next reload
    // replaces m_rows.
    return m_position >= 0 && m_position < count() ? &m_rows.at(m_position) : nullptr;
}

void MovementLineBrowser::first()
{
    // On an empty list -1 keeps current() null.
    m_position = isEmpty() ? -1 : 0;
}

void MovementLineBrowser::prior()
{
    // Stops at row 0. From -1 nothing moves.
    if (m_position > 0)
        --m_position;
}

void MovementLineBrowser::next()
{
    // From -1 on a non-empty list this goes to row 0. On an empty list count() - 1 is -1, so
    // nothing moves.
    if (m_position < count() - 1)
        ++m_position;
}

void MovementLineBrowser::last()
{
    // On an empty list this gives -1, so no row is shown.
    m_position = count() - 1;
}

bool MovementLineBrowser::locate(int movimento, std::optional<int> produto)
{
    // A linear scan in the rows' date order. With several lines of one movement and no product
    // given, the earliest line in that order wins.
    for (int i = 0; i < count(); ++i) {
        const Row &row = m_rows.at(i);
        if (row.header.id == movimento && (!produto || row.line.produtoId == *produto)) {
            m_position = i;
            return true;
        }
    }
    return false;
}

} // namespace armavelo
