/*
 * Converts the old single-table movement log (Movimentacao, one row per product entry) into
 * headers in Movimentacoes with their lines in ItensMovimentacoes. readOldRows loads the rows.
 * withoutOrphans drops or refuses rows whose product, person or company is absent. group gathers
 * rows sharing day, second, type, company, person and document into one header and merges repeated
 * product rows into one line. writeHeaders inserts the result with consecutive ids. convert
 * handles the whole table starting at id 1; convertLaterRows handles rows without a company and
 * numbers them after the existing headers.
 */
#include "LegacyMovementConversion.h"

#include "Database.h"
#include "Money.h"

#include <QDateTime>
#include <QSet>
#include <QSqlQuery>

#include <algorithm>
#include <map>
#include <stdexcept>
#include <tuple>

namespace armavelo {

namespace {

// The date attached to time-only values, both when reading them and when truncateTimes writes
// times back.
const QDate dayZero(1899, 12, 30);

// A null or invalid variant counts as 0, so rows without a company or person group together under
// id 0.
int intOrZero(const QVariant &value)
{
    return value.isNull() || !value.isValid() ? 0 : value.toInt();
}

QString textOrEmpty(const QVariant &value)
{
    return value.isNull() || !value.isValid() ? QString() : value.toString();
}

// Drops milliseconds, so rows a fraction of a second apart fall into the same header.
QTime toSecond(const QTime &time)
{
    return time.isValid() ? QTime(time.hour(), time.minute(), time.second()) : QTime();
}

// Totals for one product in one sector within a header. precos counts only the rows that had a
// price, so rows without one do not pull the average down.
struct SectorPart
{
    int setor = 0;
    double quantidade = 0;
    double somaPrecos = 0;
    int precos = 0;
};

struct ProductPart
{
    QVariant produto;
    int setor = 0; // of the product's first row
    QList<SectorPart> sectors;
};

// A header under construction. firstId is the old id of its first row (rows arrive sorted by id)
// and breaks ties when headers are ordered.
struct Building
{
    LegacyMovementConversion::Header header;
    qint64 firstId = 0;
    QList<ProductPart> products;
};

// Quantity is the sum over all sectors. Price is each sector's mean of its own prices; with two or
// more priced sectors these are weighted by quantity. Example: sector 1 has quantity 2 and prices
// 10 and 12 (mean 11), sector 2 has quantity 6 and price 15, giving (11·2 + 15·6) / 8 = 14. If
// those quantities sum to zero, the plain mean of the sector means is used; with no priced sector,
// preco is not set.
LegacyMovementConversion::Line merge(const ProductPart &part)
{
    LegacyMovementConversion::Line line;
    line.produto = part.produto;
    line.setor = part.setor;
    double weighted = 0;
    double pricedQuantity = 0;
    double averages = 0;
    int priced = 0;
    for (const SectorPart &sector : part.sectors) {
        line.quantidade += sector.quantidade;
        if (sector.precos == 0)
            continue;
        const double average = sector.somaPrecos / sector.precos;
        weighted += average * sector.quantidade;
        pricedQuantity += sector.quantidade;
        averages += average;
        ++priced;
    }
    if (priced == 1)
        line.preco = averages;
    else if (priced > 1)
        line.preco = pricedQuantity != 0 ? weighted / pricedQuantity : averages / priced;
    return line;
}

// A null product maps to the lowest value, so all null products compare equal, merge into one line
// and sort first.
qint64 productOrder(const QVariant &produto)
{
    return produto.isNull() || !produto.isValid() ? std::numeric_limits<qint64>::min() : produto.toLongLong();
}

} // namespace

// Typed values are used as they come: a date alone becomes midnight UTC and a time alone is placed
// on dayZero. Text is tried against the listed forms, and anything unparseable gives an invalid
// QDateTime.
QDateTime LegacyMovementConversion::toDateTime(const QVariant &value)
{
    if (value.isNull() || !value.isValid())
        return {};
    switch (value.typeId()) {
    case QMetaType::QDateTime:
        return value.toDateTime();
    case QMetaType::QDate:
        return QDateTime(value.toDate(), QTime(0, 0), Qt::UTC);
    case QMetaType::QTime:
        return QDateTime(dayZero, value.toTime(), Qt::UTC);
    default:
        break;
    }
    const QString text = value.toString().trimmed();
    // The forms are tried in order and the first valid parse wins. Forms with milliseconds come
    // first, so such text is not rejected by a shorter form.
    for (const char *format : {"yyyy-MM-dd HH:mm:ss.zzz", "yyyy-MM-dd HH:mm:ss", "yyyy-MM-ddTHH:mm:ss.zzz",
                               "yyyy-MM-ddTHH:mm:ss", "yyyy-MM-dd HH:mm", "yyyy-MM-dd"}) {
        QDateTime parsed = QDateTime::fromString(text, QLatin1String(format));
        if (parsed.isValid()) {
            // Only the time spec changes; the parsed date and clock fields stay as written.
            parsed.setTimeSpec(Qt::UTC);
            return parsed;
        }
    }
    for (const char *format : {"HH:mm:ss.zzz", "HH:mm:ss", "HH:mm"}) {
        const QTime time = QTime::fromString(text, QLatin1String(format));
        if (time.isValid())
            return QDateTime(dayZero, time, Qt::UTC);
    }
    return {};
}

QList<LegacyMovementConversion::Header> LegacyMovementConversion::group(QList<OldRow> rows)
{
    // Sorting by id makes the first row of each header, product and sector the earliest one; a
    // stable sort keeps rows with equal ids in their input order.
    std::stable_sort(rows.begin(), rows.end(), [](const OldRow &a, const OldRow &b) { return a.id < b.id; });
    using HeaderKey = std::tuple<qint64, int, QString, int, int, QString>;
    using UserKey = std::tuple<qint64, int, QString, int, int>;
    std::map<HeaderKey, int> headerIndex;
    std::map<UserKey, QString> lastUser;
    QList<Building> building;
    for (const OldRow &row : rows) {
        const QTime hora = toSecond(row.hora);
        // An invalid date or time maps to the lowest value, so such rows group together and sort
        // first.
        const qint64 day = row.data.isValid() ? row.data.toJulianDay() : std::numeric_limits<qint64>::min();
        const int second = hora.isValid() ? hora.msecsSinceStartOfDay() : -1;
        const int empresa = intOrZero(row.empresa);
        const int pessoa = intOrZero(row.pessoa);
        const QString documento = textOrEmpty(row.documento);
        // Overwritten on each row in id order, so the latest row's user remains.
        lastUser[UserKey{day, second, row.tipo, pessoa, empresa}] = textOrEmpty(row.usuario);

        const HeaderKey key{day, second, row.tipo, empresa, pessoa, documento};
        auto found = headerIndex.find(key);
        if (found == headerIndex.end()) {
            Building b;
            b.firstId = row.id;
            b.header.empresa = empresa;
            b.header.data = row.data;
            b.header.hora = hora;
            b.header.tipo = row.tipo;
            b.header.pessoa = pessoa;
            b.header.documento = documento;
            building.append(b);
            // headerIndex holds positions in building, which grows only by appending, so stored
            // indexes stay valid.
            found = headerIndex.emplace(key, int(building.size() - 1)).first;
        }
        Building &target = building[found->second];
        const int setor = intOrZero(row.setor);
        auto product = std::find_if(target.products.begin(), target.products.end(), [&](const ProductPart &p) {
            return productOrder(p.produto) == productOrder(row.produto);
        });
        if (product == target.products.end()) {
            target.products.append(ProductPart{row.produto, setor, {}});
            product = target.products.end() - 1;
        }
        auto sector = std::find_if(product->sectors.begin(), product->sectors.end(),
                                   [&](const SectorPart &s) { return s.setor == setor; });
        if (sector == product->sectors.end()) {
            product->sectors.append(SectorPart{setor, 0, 0, 0});
            sector = product->sectors.end() - 1;
        }
        // A null quantity adds nothing, and a null price is neither summed nor counted.
        if (!row.quantidade.isNull() && row.quantidade.isValid())
            sector->quantidade += row.quantidade.toDouble();
        if (!row.preco.isNull() && row.preco.isValid()) {
            sector->somaPrecos += row.preco.toDouble();
            ++sector->precos;
        }
    }

    // Headers are ordered by date, then time, then first old id, and are numbered 1, 2, … in that
    // order below.
    std::stable_sort(building.begin(), building.end(), [](const Building &a, const Building &b) {
        const auto key = [](const Building &x) {
            return std::make_tuple(x.header.data.isValid() ? x.header.data.toJulianDay()
                                                           : std::numeric_limits<qint64>::min(),
                                   x.header.hora.isValid() ? x.header.hora.msecsSinceStartOfDay() : -1, x.firstId);
        };
        return key(a) < key(b);
    });
    QList<Header> headers;
    headers.reserve(building.size());
    for (const Building &b : std::as_const(building)) {
        Header header = b.header;
        header.id = int(headers.size() + 1);
        const qint64 day = header.data.isValid() ? header.data.toJulianDay() : std::numeric_limits<qint64>::min();
        // The key is rebuilt from the header's own fields; hora is already truncated to the
        // second, as it was when lastUser was filled.
        header.usuario = lastUser[UserKey{day, header.hora.isValid() ? header.hora.msecsSinceStartOfDay() : -1,
                                          header.tipo, header.pessoa, header.empresa}];
        for (const ProductPart &part : b.products)
            header.lines << merge(part);
        // Lines are ordered by product id, with a null product first.
        std::stable_sort(header.lines.begin(), header.lines.end(), [](const Line &a, const Line &b) {
            return productOrder(a.produto) < productOrder(b.produto);
        });
        headers << header;
    }
    return headers;
}

// For each distinct stored time, computes the same time truncated to the second and updates every
// row holding exactly the old value. Values that cannot be read as a time are left untouched. The
// read query finishes inside its own block before any update runs.
void LegacyMovementConversion::truncateTimes(Database &db)
{
    QList<QVariant> stored;
    {
        QSqlQuery distinct = db.exec(QStringLiteral("SELECT DISTINCT Hora FROM Movimentacao WHERE Hora IS NOT NULL"));
        while (distinct.next())
            stored << distinct.value(0);
    }
    QSqlQuery update = db.query();
    update.prepare(QStringLiteral("UPDATE Movimentacao SET Hora = :Novo WHERE Hora = :Antigo"));
    for (const QVariant &old : std::as_const(stored)) {
        const QDateTime moment = toDateTime(old);
        if (!moment.isValid())
            continue;
        const QTime time = toSecond(moment.time());
        QVariant fresh;
        if (old.typeId() == QMetaType::QString) {
            // Kept in the form the column already holds: with the date part of day zero, or a time alone.
            const QString text = time.toString(QStringLiteral("HH:mm:ss"));
            // Example: "1899-12-30 08:15:42.500" becomes "1899-12-30 08:15:42" and "08:15:42.500"
            // becomes "08:15:42". Any date part is replaced by dayZero's.
            fresh = old.toString().contains(QLatin1Char('-')) ? dayZero.toString(Qt::ISODate) + QLatin1Char(' ') + text
                                                              : text;
        } else {
            fresh = QDateTime(dayZero, time, Qt::UTC);
        }
        // Values already whole to the second compare equal, so no update is issued for them.
        if (fresh != old)
            db.execPrepared(update, {{QStringLiteral("Novo"), fresh}, {QStringLiteral("Antigo"), old}});
    }
}

namespace {

// where is appended to the SELECT as is; an empty string reads the whole table. Dates and times go
// through toDateTime, so both text and typed columns work, keeping only the date of Data and only
// the time of Hora.
QList<LegacyMovementConversion::OldRow> readOldRows(Database &db, const QString &where)
{
    QList<LegacyMovementConversion::OldRow> rows;
    QSqlQuery read = db.query();
    read.setForwardOnly(true);
    read.prepare(QStringLiteral("SELECT Movimentacao_ID, Empresa_ID, Data, Hora, Tipo, Pessoa_ID, Produto_ID, "
                                "Setor_ID, Quantidade, Preco, Documento, Usuario FROM Movimentacao") +
                 where);
    db.execPrepared(read, {});
    while (read.next()) {
        LegacyMovementConversion::OldRow row;
        row.id = read.value(0).toLongLong();
        row.empresa = read.value(1);
        row.data = LegacyMovementConversion::toDateTime(read.value(2)).date();
        row.hora = LegacyMovementConversion::toDateTime(read.value(3)).time();
        row.tipo = textOrEmpty(read.value(4));
        row.pessoa = read.value(5);
        row.produto = read.value(6);
        row.setor = read.value(7);
        row.quantidade = read.value(8);
        row.preco = read.value(9);
        row.documento = read.value(10);
        row.usuario = read.value(11);
        rows << row;
    }
    return rows;
}

QSet<qint64> keysOf(Database &db, const QString &table, const QString &column)
{
    QSet<qint64> keys;
    QSqlQuery read = db.exec(QStringLiteral("SELECT %1 FROM %2").arg(column, table));
    while (read.next())
        keys.insert(read.value(0).toLongLong());
    return keys;
}

// The rows whose product, person or company is missing, left out (or the first one refused).
QList<LegacyMovementConversion::OldRow> withoutOrphans(Database &db,
                                                       const QList<LegacyMovementConversion::OldRow> &rows,
                                                       LegacyMovementConversion::Options *options)
{
    const QSet<qint64> produtos = keysOf(db, QStringLiteral("Produtos"), QStringLiteral("Produto_ID"));
    const QSet<qint64> pessoas = keysOf(db, QStringLiteral("Pessoas"), QStringLiteral("Pessoa_ID"));
    const QSet<qint64> empresas = keysOf(db, QStringLiteral("Empresa"), QStringLiteral("Empresa_ID"));
    QList<LegacyMovementConversion::OldRow> kept;
    for (const LegacyMovementConversion::OldRow &row : rows) {
        QString motivo;
        // Checked in the order product, person, company; the first missing one becomes the reason.
        // A null person or company is checked as id 0.
        if (!produtos.contains(row.produto.toLongLong()))
            motivo = QStringLiteral("o produto %1 não existe na tabela Produtos").arg(row.produto.toString());
        else if (!pessoas.contains(intOrZero(row.pessoa)))
            motivo = QStringLiteral("a pessoa %1 não existe na tabela Pessoas").arg(intOrZero(row.pessoa));
        else if (!empresas.contains(intOrZero(row.empresa)))
            motivo = QStringLiteral("a empresa %1 não existe na tabela Empresa").arg(intOrZero(row.empresa));
        if (motivo.isEmpty()) {
            kept << row;
            continue;
        }
        // orphansFound is set before throwing, so after the exception the caller can see that a
        // missing reference was the cause.
        if (!options || !options->skipOrphans) {
            if (options)
                options->orphansFound = true;
            throw DatabaseError(QStringLiteral("A linha %1 da tabela Movimentacao (Movimentacao_ID %1, de %2) não "
                                               "pode ser convertida: %3 (apagado no banco antigo).")
                                    .arg(row.id)
                                    .arg(row.data.toString(QStringLiteral("dd/MM/yyyy")), motivo));
        }
        // With skipOrphans, each orphan is recorded with its id, date, type, product and reason,
        // and left out of the result.
        options->skipped << LegacyMovementConversion::Skipped{row.id, row.data, row.tipo, row.produto, motivo};
    }
    return kept;
}

// Header ids are shifted so that group's numbering starting at 1 begins at firstId: with firstId
// 41, header 1 is written as 41. Invalid dates and times are written as NULL, and every line
// carries its header's id.
void writeHeaders(Database &db, const QList<LegacyMovementConversion::Header> &headers, int firstId)
{
    QSqlQuery header = db.query();
    header.prepare(
        QStringLiteral("INSERT INTO Movimentacoes (Movimentacao_ID, Empresa_ID, Data, Hora, Tipo, Pessoa_ID, "
                       "Documento, Usuario) VALUES (:ID, :Emp, :Data, :Hora, :Tipo, :Pessoa, :Doc, :Usuario)"));
    QSqlQuery line = db.query();
    line.prepare(QStringLiteral("INSERT INTO ItensMovimentacoes (Movimentacao_ID, Setor_ID, Produto_ID, Quantidade, "
                                "Preco) VALUES (:ID, :Setor, :Prod, :Quant, :Preco)"));
    for (const LegacyMovementConversion::Header &h : headers) {
        const int id = h.id + firstId - 1;
        db.execPrepared(header, {{QStringLiteral("ID"), id},
                                 {QStringLiteral("Emp"), h.empresa},
                                 {QStringLiteral("Data"), h.data.isValid() ? QVariant(h.data) : QVariant()},
                                 {QStringLiteral("Hora"), h.hora.isValid() ? QVariant(h.hora) : QVariant()},
                                 {QStringLiteral("Tipo"), h.tipo},
                                 {QStringLiteral("Pessoa"), h.pessoa},
                                 {QStringLiteral("Doc"), h.documento},
                                 {QStringLiteral("Usuario"), h.usuario}});
        for (const LegacyMovementConversion::Line &l : h.lines) {
            QVariant preco;
            if (!l.preco.isNull()) {
                try {
                    // Line prices are kept as money, as the movement windows store them.
                    preco = Money::fromDouble(l.preco.toDouble(), Money::Rounding::HalfEven).toVariant();
                } catch (const std::range_error &) {
                    throw DatabaseError(
                        QStringLiteral("Preço fora da faixa dos valores monetários: %1").arg(l.preco.toDouble()));
                }
            }
            db.execPrepared(line, {{QStringLiteral("ID"), id},
                                   {QStringLiteral("Setor"), l.setor},
                                   {QStringLiteral("Prod"), l.produto},
                                   {QStringLiteral("Quant"), l.quantidade},
                                   {QStringLiteral("Preco"), preco}});
        }
    }
}

} // namespace

// Orphans throw on the first one unless options asks to skip them; new ids start at 1.
void LegacyMovementConversion::convert(Database &db, Options *options)
{
    const QList<OldRow> rows = withoutOrphans(db, readOldRows(db, QString()), options);
    writeHeaders(db, group(rows), 1);
}

void LegacyMovementConversion::convertLaterRows(Database &db, Options &options)
{
    // Only rows with no company are read here.
    QList<OldRow> rows = readOldRows(db, QStringLiteral(" WHERE Empresa_ID IS NULL"));
    if (rows.isEmpty())
        return;
    // MIN over an empty Empresa table yields NULL, which the loop reports as a skip for every row.
    const QVariant empresa = db.scalar(QStringLiteral("SELECT MIN(Empresa_ID) FROM Empresa"));
    QList<OldRow> movable;
    for (OldRow &row : rows) {
        row.empresa = empresa;
        const bool typed = row.tipo == QLatin1String("E") || row.tipo == QLatin1String("S") ||
                           row.tipo == QLatin1String("D") || row.tipo == QLatin1String("O");
        // Only types E, S, D and O with a quantity are converted; the rest are recorded as
        // skipped.
        if (!typed || row.quantidade.isNull() || !row.quantidade.isValid())
            options.skipped << Skipped{row.id, row.data, row.tipo, row.produto,
                                       QStringLiteral("sem tipo de movimento ou sem quantidade")};
        else if (empresa.isNull())
            options.skipped << Skipped{row.id, row.data, row.tipo, row.produto,
                                       QStringLiteral("o banco antigo não tem empresa cadastrada")};
        else
            movable << row;
    }
    // The orphan check runs on a copy that always skips, so these rows never abort the conversion;
    // its skips are added to the caller's list.
    Options lenient = options;
    lenient.skipOrphans = true;
    lenient.skipped.clear();
    movable = withoutOrphans(db, movable, &lenient);
    options.skipped += lenient.skipped;
    // Numbering continues after the highest existing header id; an empty table gives 0, so the
    // first new id is 1.
    const int firstId =
        db.scalar(QStringLiteral("SELECT COALESCE(MAX(Movimentacao_ID), 0) FROM Movimentacoes")).toInt() + 1;
    writeHeaders(db, group(movable), firstId);
    // The skipped list, including entries the caller already had, ends up ordered by old id.
    std::sort(options.skipped.begin(), options.skipped.end(),
              [](const Skipped &a, const Skipped &b) { return a.id < b.id; });
}

} // namespace armavelo
