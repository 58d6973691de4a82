/*
 * Prepares the review of one note before entry. The constructor looks up, once, the companies
 * whose stored taxpayer number matches the addressee, and the supplier that NfeImport finds with
 * its name. confere rebuilds every line from the user's current choices, naming each matched
 * product and working out its quantity, unit cost and value. The totals compare the note's own
 * line costs with the value the entry would have.
 */
#include "NfeReview.h"

#include "app/Database.h"
#include "registers/TaxpayerNumber.h"

#include <QSqlQuery>

#include <stdexcept>

namespace armavelo {

NfeReview::NfeReview(Database &db, NfeNote note) : m_db(db), m_note(std::move(note))
{
    // Both sides go through TaxpayerNumber::stored before comparing; an empty addressee matches no
    // company, even one whose number is also empty.
    const QString addressee = TaxpayerNumber::stored(m_note.addresseeNumber);
    QSqlQuery companies =
        m_db.exec(QStringLiteral("SELECT Empresa_ID, RazaoSocial, CNPJ FROM Empresa ORDER BY Empresa_ID"));
    while (companies.next())
        if (!addressee.isEmpty() && TaxpayerNumber::stored(companies.value(2).toString()) == addressee)
            m_empresas.append({companies.value(0).toInt(), companies.value(1).toString()});
    m_fornecedor = NfeImport(m_db).fornecedor(m_note);
    if (m_fornecedor)
        m_nomeFornecedor = m_db.scalar(QStringLiteral("SELECT Nome FROM Pessoas WHERE Pessoa_ID = :P"),
                                       {{QStringLiteral("P"), *m_fornecedor}})
                               .toString();
}

QString NfeReview::fornecedor() const
{
    if (m_fornecedor)
        return QStringLiteral("%1 - %2").arg(*m_fornecedor).arg(m_nomeFornecedor);
    return QStringLiteral("%1 (%2) - novo, será cadastrado")
        .arg(m_note.issuer.name, TaxpayerNumber::formatted(TaxpayerNumber::stored(m_note.issuer.taxpayerNumber())));
}

void NfeReview::confere(const QHash<QString, NfeImport::Choice> &escolhas, const QSet<QString> &criar, bool precoDaNota)
{
    const NfeImport import(m_db);
    QSet<QString> seen;
    QHash<int, QString> names;
    m_linhas.clear();
    for (const NfeItem &item : std::as_const(m_note.items)) {
        Linha linha;
        linha.item = item;
        // The first line with a given code is not marked; only later lines with that same code
        // are.
        linha.repetida = seen.contains(item.code);
        seen.insert(item.code);
        // Without a registered supplier, 0 is passed as the supplier key.
        linha.match = import.localiza(m_fornecedor.value_or(0), item, escolhas);
        // A creation request counts only when no product was found, so a found product takes
        // precedence over it.
        if (linha.match.produtoId == 0 && criar.contains(item.code))
            linha.match.origem = NfeImport::Origem::Criado;
        if (linha.match.produtoId != 0) {
            // Each product is named once per call and the text is reused by lines sharing it; a
            // product id with no row gives an empty name.
            auto name = names.constFind(linha.match.produtoId);
            if (name == names.constEnd()) {
                QSqlQuery q =
                    m_db.exec(QStringLiteral("SELECT Referencia, Descricao FROM Produtos WHERE Produto_ID = :P"),
                              {{QStringLiteral("P"), linha.match.produtoId}});
                name = names.insert(
                    linha.match.produtoId,
                    q.next() ? QStringLiteral("%1 - %2").arg(q.value(0).toString(), q.value(1).toString()) : QString());
            }
            linha.produto = *name;
        } else if (linha.match.origem == NfeImport::Origem::Criado) {
            linha.produto = NfeImport::descricaoNova(item);
        }
        // Only lines with a product or marked for creation get figures; the others keep quantity 0
        // and zero cost and value, so they add nothing to totalEntrada.
        if (linha.encontrada()) {
            try {
                NfeImport::Valor valor;
                valor.soma(item, linha.match.fator, precoDaNota);
                linha.quantidade = valor.quantidade();
                linha.custo = valor.custoUnitario();
                // The value is the product of unit cost and quantity rounded half away from zero,
                // so totalEntrada can differ by cents from totalItens.
                linha.valor = linha.custo.multiplied(linha.quantidade, Money::Rounding::HalfAwayFromZero);
            } catch (const std::range_error &) {
                // Shown without figures; the import refuses it with its message.
                linha.quantidade = 0;
            }
        }
        m_linhas << linha;
    }
}

QStringList NfeReview::naoEncontrados() const
{
    QStringList codes;
    for (const Linha &linha : m_linhas)
        if (!linha.encontrada() && !codes.contains(linha.item.code))
            codes << linha.item.code;
    return codes;
}

Money NfeReview::totalItens() const
{
    Money total;
    for (const NfeItem &item : m_note.items)
        total += item.cost();
    return total;
}

Money NfeReview::totalEntrada() const
{
    Money total;
    for (const Linha &linha : m_linhas)
        total += linha.valor;
    return total;
}

} // namespace armavelo
