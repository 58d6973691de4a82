/*
 * Builds the person search query over Pessoas from the filled-in fields of PersonSearch, in the
 * session's SQL dialect. ordenaPor accepts only names from orderColumns. statement turns the
 * stored name into an ORDER BY expression through orderExpression. An empty or unset filter adds
 * nothing, and the always-true first WHERE line lets every filter begin with AND.
 */
#include "PersonSearch.h"

#include "TaxpayerNumber.h"

#include "app/SqlDialect.h"

namespace armavelo {

namespace {

const QString kCidade = QStringLiteral("Cidade");

QString orderExpression(const QString &column, const SqlDialect &dialect)
{
    // The city column shows a name looked up from Municipios, so it orders by that name.
    if (column == kCidade)
        return dialect.textOrder(
            QStringLiteral("(SELECT M.Nome FROM Municipios M WHERE M.Municipio_ID = Pessoas.Municipio_ID)"));
    // Only these text columns are wrapped in the dialect's textOrder; every other column is
    // ordered by its quoted identifier alone.
    static const QStringList names{QStringLiteral("Nome"), QStringLiteral("Endereco"), QStringLiteral("Bairro"),
                                   QStringLiteral("email")};
    const QString quoted = dialect.identifier(column);
    return names.contains(column) ? dialect.textOrder(quoted) : quoted;
}

} // namespace

QStringList PersonSearch::orderColumns()
{
    return {QStringLiteral("Pessoa_ID"),  QStringLiteral("Nome"),       QStringLiteral("Cliente"),
            QStringLiteral("Fornecedor"), QStringLiteral("Fone1"),      QStringLiteral("Fone2"),
            QStringLiteral("Fax"),        QStringLiteral("CNPJ/CPF"),   QStringLiteral("IE/RG"),
            QStringLiteral("Endereco"),   QStringLiteral("Bairro"),     kCidade,
            QStringLiteral("CEP"),        QStringLiteral("DataNascto"), QStringLiteral("DataCadastro"),
            QStringLiteral("email")};
}

bool PersonSearch::ordenaPor(const QString &column)
{
    // An unknown column is refused and the earlier order is kept, so only listed names reach the
    // ORDER BY.
    if (!orderColumns().contains(column))
        return false;
    m_ordem = column;
    return true;
}

SqlStatement PersonSearch::statement(const SqlDialect &dialect) const
{
    SqlStatement s;
    s.line(QStringLiteral("SELECT *"));
    s.line(QStringLiteral("FROM Pessoas"));
    s.line(QStringLiteral("WHERE Pessoa_ID IS NOT NULL"));
    if (codigo)
        s.compare(QStringLiteral("AND Pessoa_ID = "), *codigo);
    if (cliente)
        s.line(QStringLiteral("AND Cliente = 1"));
    if (fornecedor)
        s.line(QStringLiteral("AND Fornecedor = 1"));
    // Prefix filters by column. The CNPJ/CPF text goes through TaxpayerNumber::searchPattern
    // first, and the names are quoted by the dialect because "CNPJ/CPF" and "IE/RG" contain a
    // slash.
    const QList<QPair<QString, QString>> prefixes{{QStringLiteral("Nome"), nome},
                                                  {QStringLiteral("CNPJ/CPF"), TaxpayerNumber::searchPattern(cnpjCpf)},
                                                  {QStringLiteral("IE/RG"), ieRg},
                                                  {QStringLiteral("Endereco"), endereco},
                                                  {QStringLiteral("Bairro"), bairro}};
    // A text that is empty, including an empty search pattern, adds no condition.
    for (const auto &[column, text] : prefixes) {
        if (!text.isEmpty())
            s.like(QStringLiteral("AND %1 LIKE ").arg(dialect.identifier(column)), text);
    }
    if (municipio)
        s.compare(QStringLiteral("AND Municipio_ID = "), *municipio);
    if (!cep.isEmpty())
        s.compare(QStringLiteral("AND CEP = "), cep);
    if (dataNascto.isValid())
        s.compare(QStringLiteral("AND DataNascto = "), dataNascto);
    if (dataCadastro.isValid())
        s.compare(QStringLiteral("AND DataCadastro = "), dataCadastro);
    if (!email.isEmpty())
        s.like(QStringLiteral("AND email LIKE "), email);
    if (!fone.isEmpty()) {
        // The phone text may match anywhere in any of the three columns. The parentheses keep the
        // ORs inside the AND chain, as in "AND (Fone1 LIKE … OR Fone2 LIKE … OR Fax LIKE …)".
        s.like(QStringLiteral("AND (Fone1 LIKE "), fone, SqlStatement::Match::Anywhere);
        s.like(QStringLiteral("OR Fone2 LIKE "), fone, SqlStatement::Match::Anywhere);
        s.like(QStringLiteral("OR Fax LIKE "), fone, SqlStatement::Match::Anywhere);
        s.line(QStringLiteral(")"));
    }
    // The stored column always ends the query, so the sort applies after every filter.
    s.line(QStringLiteral("ORDER BY ") + orderExpression(m_ordem, dialect));
    return s;
}

} // namespace armavelo
