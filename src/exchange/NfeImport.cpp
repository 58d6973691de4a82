/*
 * Imports a supplier's NF-e as one entry movement. importa runs importaNaTransacao inside the
 * function given to m_db.retrying and commits only when a movement was created, so a refusal
 * leaves uncommitted any supplier or product it inserted first. importaNaTransacao checks in
 * order: key already imported, authorisation, which of our companies is the addressee, and the
 * date. It then finds or creates the supplier, resolves each line's product, and adds lines per
 * product in Valor with integer arithmetic. Only after every line is accepted does it write the
 * movement, the note's key, the audit entry and the supplier's code links.
 */
#include "NfeImport.h"

#include "NfeReader.h"
#include "app/AuditTrail.h"
#include "app/Database.h"
#include "app/Rotinas.h"
#include "app/SchemaDefinition.h"
#include "app/SqlDialect.h"
#include "app/Transaction.h"
#include "movements/MovementRules.h"
#include "movements/MovementService.h"
#include "registers/PhoneNumber.h"
#include "registers/TaxpayerNumber.h"

#include <QMap>
#include <QSqlQuery>

#include <cmath>
#include <limits>

namespace armavelo {

namespace {

// Quantities in our units are kept as whole numbers of 1e-8: four decimals of the note's quantity
// times four of the factor, so merged lines add up exactly.
constexpr qint64 quantityScale = 100000000;

// Width from the schema definition; 0 when the column is not listed, which fitted and
// descricaoNova treat as no limit.
int columnWidth(const char *table, const char *column)
{
    for (const ColumnDef &c : SchemaDefinition::table(QString::fromLatin1(table))->columns)
        if (c.name == QLatin1String(column))
            return c.width;
    return 0;
}

// `text` cut to its column, with a notice when it was longer.
QString fitted(const QString &text, const char *table, const char *column, const QString &what, QStringList &avisos)
{
    const int width = columnWidth(table, column);
    if (width <= 0 || text.size() <= width)
        return text;
    // The notice quotes the whole text before the cut, e.g. a 75-character name in a 60-character
    // column is reported, then cut to 60.
    avisos << QStringLiteral("%1 \"%2\" foi cortado em %3 caracteres.").arg(what, text).arg(width);
    return text.left(width);
}

// 10^n by repeated multiplication; n of 0 or less gives 1.
qint64 tenTo(int n)
{
    qint64 p = 1;
    while (n-- > 0)
        p *= 10;
    return p;
}

} // namespace

void NfeImport::Valor::soma(const NfeItem &item, double fator, bool precoDaNota)
{
    // The note's quantity brought to four decimals: mantissa 15 at scale 1 (1.5) gives 15 × 10^3 =
    // 15000.
    const qint64 q4 = item.quantity.mantissa * tenTo(4 - item.quantity.scale);
    // Factor rounded to four decimals: 12 gives 120000, 0.5 gives 5000.
    const qint64 f4 = std::llround(fator * 10000);
    // Quantity in our units at 1e-8, in 128 bits so the product cannot overflow before the check:
    // 15000 × 120000 = 1.8e9, that is 18 units.
    const __int128 q = __int128(q4) * f4;
    // A factor of zero or less is refused too, and the running sum must stay within qint64; the
    // throw comes before either member changes, so the totals keep earlier lines intact.
    if (f4 <= 0 || q + m_quantity8 > std::numeric_limits<qint64>::max())
        throw std::range_error("quantity");
    // The value at 1e-14: money has four decimals, a unit price up to ten and a quantity four.
    const __int128 value = precoDaNota ? __int128(item.unitPrice.mantissa) * tenTo(10 - item.unitPrice.scale) * q4
                                       : __int128(item.cost().units()) * tenTo(10);
    // The factor changes only the quantity, not the line's value: price 2.5 (mantissa 25, scale 1)
    // on 1.5 units gives 25 × 10^9 × 15000 = 3.75e14, 3.75 reais at 1e-14.
    m_quantity8 += qint64(q);
    m_value14 += value;
}

double NfeImport::Valor::quantidade() const
{
    // Converted to double only for the movement line; the exact total stays in m_quantity8, e.g.
    // 1.8e9 gives 18.0.
    return double(m_quantity8) / double(quantityScale);
}

// value ÷ quantity, to the money's four decimals, halves away from zero.
Money NfeImport::Valor::custoUnitario() const
{
    // No quantity gives a zero Money instead of a division by zero.
    if (m_quantity8 == 0)
        return {};
    // value at 1e-14 divided by quantity at 1e-8 is the cost at 1e-6; the extra factor 100 brings
    // it to four decimals. With 3.75e14 and 1.8e9 the divisor is 1.8e11, giving 2083 with a rest
    // of about a third, so 0.2083.
    const __int128 divisor = __int128(m_quantity8) * 100;
    __int128 units = m_value14 / divisor;
    // Division truncates toward zero and the rest takes the value's sign; with a positive total
    // quantity, comparing twice the rest with the divisor moves halves away from zero either way.
    const __int128 rest = m_value14 % divisor;
    if (rest * 2 >= divisor)
        ++units;
    else if (rest * 2 <= -divisor)
        --units;
    // Money is built from qint64 units; the range_error becomes a refusal in importaNaTransacao.
    if (units > std::numeric_limits<qint64>::max() || units < std::numeric_limits<qint64>::min())
        throw std::range_error("cost");
    return Money::fromUnits(qint64(units));
}

NfeImport::NfeImport(Database &db) : m_db(db) {}

QString NfeImport::documento(const NfeNote &note)
{
    // Number 123 with series 1 gives "NF 123/1".
    return QStringLiteral("NF %1/%2").arg(note.number, note.series);
}

std::optional<int> NfeImport::importada(const QString &chave) const
{
    // A null result is treated as a key never imported.
    const QVariant id = m_db.scalar(QStringLiteral("SELECT Movimentacao_ID FROM NotasImportadas WHERE Chave = :Chave"),
                                    {{QStringLiteral("Chave"), chave}});
    if (id.isNull())
        return std::nullopt;
    return id.toInt();
}

std::optional<int> NfeImport::fornecedor(const NfeNote &note) const
{
    // Each stored number is put through the same TaxpayerNumber::stored as the issuer's before
    // comparing; with ORDER BY the lowest matching Pessoa_ID wins. The column name holds a slash,
    // so the dialect quotes it.
    const QString issuer = TaxpayerNumber::stored(note.issuer.taxpayerNumber());
    QSqlQuery people =
        m_db.exec(QStringLiteral("SELECT Pessoa_ID, %1 FROM Pessoas WHERE %1 IS NOT NULL ORDER BY Pessoa_ID")
                      .arg(m_db.dialect().identifier(QStringLiteral("CNPJ/CPF"))));
    while (people.next())
        if (TaxpayerNumber::stored(people.value(1).toString()) == issuer)
            return people.value(0).toInt();
    return std::nullopt;
}

NfeImport::Match NfeImport::localiza(int fornecedor, const NfeItem &item, const QHash<QString, Choice> &escolhas) const
{
    // Fornecedor 0 skips remembered codes; a null Fator reads as 1.
    if (fornecedor != 0) {
        QSqlQuery link = m_db.exec(QStringLiteral("SELECT Produto_ID, Fator FROM FornecedoresProdutos "
                                                  "WHERE Pessoa_ID = :Pessoa AND Codigo = :Codigo"),
                                   {{QStringLiteral("Pessoa"), fornecedor}, {QStringLiteral("Codigo"), item.code}});
        if (link.next())
            return {link.value(0).toInt(), link.value(1).isNull() ? 1.0 : link.value(1).toDouble(), Origem::Vinculo};
    }
    // A choice with product 0 is passed over, so the GTIN is tried next.
    if (const auto choice = escolhas.constFind(item.code); choice != escolhas.constEnd() && choice->produtoId != 0)
        return {choice->produtoId, choice->fator, Origem::Escolha};
    // Only a valid GTIN is looked up; MIN takes the lowest product when several share it, always
    // with factor 1.
    if (NfeReader::isValidGtin(item.gtin)) {
        const QVariant id =
            m_db.scalar(QStringLiteral("SELECT MIN(Produto_ID) FROM ProdutosCodigos WHERE GTIN = :GTIN"),
                        {{QStringLiteral("GTIN"), item.gtin}});
        if (!id.isNull())
            return {id.toInt(), 1, Origem::Gtin};
    }
    // The default Match: product 0, Origem::NaoEncontrado.
    return {};
}

QString NfeImport::descricaoNova(const NfeItem &item, bool *cortada)
{
    // Width 0 (column not listed) keeps the whole description and reports no cut.
    const int width = columnWidth("Produtos", "Descricao");
    if (cortada)
        *cortada = width > 0 && item.description.size() > width;
    return width > 0 ? item.description.left(width) : item.description;
}

NfeImport::Result NfeImport::importa(const NfeNote &note, const Options &options)
{
    // The Transaction is built inside the function, so each attempt has its own.
    return m_db.retrying([&] {
        Transaction transaction(m_db);
        Result result = importaNaTransacao(note, options);
        // A refused Result returns without commit.
        if (result.ok())
            transaction.commit();
        return result;
    });
}

NfeImport::Result NfeImport::importaNaTransacao(const NfeNote &note, const Options &options)
{
    Result result;
    // A refusal clears the warnings, since what they report is not committed; naoEncontrados is
    // kept.
    const auto refuse = [&](const QString &text) {
        result.recusa = text;
        result.avisos.clear();
        return result;
    };
    const QString nota = QStringLiteral("A nota %1 (%2)").arg(documento(note), note.key);
    MovementService service(m_db);
    // The movements' lock first, so two imports of one note see each other's key.
    service.travaProdutos({});
    // jaImportada lets the caller tell a repeat from other refusals.
    if (const std::optional<int> earlier = importada(note.key)) {
        result.jaImportada = true;
        return refuse(QStringLiteral("A nota %1 já foi importada na movimentação %2.").arg(note.key).arg(*earlier));
    }
    // The message tells a note whose protocol has another status from one without protocol.
    if (!options.semAutorizacao && !note.authorised())
        return refuse(note.hasProtocol ? QStringLiteral("%1 não está autorizada (situação %2; autorizada é %3).")
                                             .arg(nota)
                                             .arg(note.status)
                                             .arg(NfeNote::authorisedStatus)
                                       : QStringLiteral("%1 não traz o protocolo de autorização (protNFe).").arg(nota));

    // Our companies by their number as stored: the note is addressed to one, and none issued it.
    const QString issuer = TaxpayerNumber::stored(note.issuer.taxpayerNumber());
    const QString addressee = TaxpayerNumber::stored(note.addresseeNumber);
    QList<int> receivers;
    // Companies without a stored number are skipped; a note issued by any of our companies is
    // refused even if another is the addressee, and every company sharing the addressee's number
    // is collected.
    QSqlQuery companies = m_db.exec(QStringLiteral("SELECT Empresa_ID, CNPJ FROM Empresa ORDER BY Empresa_ID"));
    while (companies.next()) {
        const QString number = TaxpayerNumber::stored(companies.value(1).toString());
        if (number.isEmpty())
            continue;
        if (number == issuer)
            return refuse(QStringLiteral("%1 foi emitida pela empresa %2 (%3): é uma venda nossa, não uma compra.")
                              .arg(nota)
                              .arg(companies.value(0).toInt())
                              .arg(TaxpayerNumber::formatted(number)));
        if (number == addressee)
            receivers << companies.value(0).toInt();
    }
    if (receivers.isEmpty())
        return refuse(QStringLiteral("%1 é destinada a %2, que não é nenhuma das empresas cadastradas.")
                          .arg(nota, TaxpayerNumber::formatted(addressee)));
    // Default: the receiver with the lowest Empresa_ID, used alone only when just one company has
    // the number; a company given in options must be one of them.
    int empresa = receivers.first();
    if (options.empresa) {
        if (!receivers.contains(*options.empresa))
            return refuse(QStringLiteral("%1 é destinada a %2, que não é o número da empresa %3.")
                              .arg(nota, TaxpayerNumber::formatted(addressee))
                              .arg(*options.empresa));
        empresa = *options.empresa;
    } else if (receivers.size() > 1) {
        return refuse(QStringLiteral("%1 é destinada a %2, número de mais de uma empresa: informe a empresa.")
                          .arg(nota, TaxpayerNumber::formatted(addressee)));
    }

    MovementHeader header;
    header.empresaId = empresa;
    header.tipo = QStringLiteral("E");
    header.data = options.data.value_or(note.movementDate());
    const QTime now = QTime::currentTime();
    // Milliseconds are dropped, keeping whole seconds.
    header.hora = QTime(now.hour(), now.minute(), now.second());
    header.documento = documento(note);
    header.usuario = MovementRules::MontaUsuario(options.usuario);
    // Only a Refuse result stops the import; any other kind from confereData is not acted on here.
    if (const std::optional<EntryCheck> check = MovementRules::confereData(header.data, std::nullopt);
        check && check->kind == EntryCheck::Kind::Refuse)
        return refuse(QStringLiteral("%1: %2").arg(nota, check->text));

    // The supplier: the person of the issuer's number, else a new supplier from the note.
    const QString numberColumn = m_db.dialect().identifier(QStringLiteral("CNPJ/CPF"));
    // novoFornecedor is taken before fornecedor gets the new id, so localiza below gets 0 and
    // looks up no remembered codes for a supplier just created.
    int fornecedor = this->fornecedor(note).value_or(0);
    const bool novoFornecedor = fornecedor == 0;
    if (novoFornecedor) {
        // The numbering lock is taken before ProximoCodigo computes the id.
        m_db.lockForNumbering(QStringLiteral("Pessoas"));
        fornecedor = Rotinas::ProximoCodigo(m_db, QStringLiteral("Pessoas"), QStringLiteral("Pessoa_ID"));
        const NfeParty &e = note.issuer;
        const QString nome = fitted(e.name, "Pessoas", "Nome", QStringLiteral("O nome do fornecedor"), result.avisos);
        QString endereco = e.street;
        if (!e.number.isEmpty())
            endereco += QStringLiteral(", ") + e.number;
        const QVariant municipio =
            m_db.scalar(QStringLiteral("SELECT M.Municipio_ID FROM Municipios M JOIN UFs U ON U.UF_ID = M.UF_ID "
                                       "WHERE %1 AND U.Sigla = :UF")
                            .arg(m_db.dialect().textEquals(QStringLiteral("M.Nome"), QStringLiteral(":Nome"))),
                        {{QStringLiteral("Nome"), e.city}, {QStringLiteral("UF"), e.state}});
        QString cep = e.postalCode;
        // Eight digits get the dash: "01310100" becomes "01310-100"; other lengths stay as given,
        // then are cut to the column.
        if (cep.size() == 8)
            cep.insert(5, QLatin1Char('-'));
        const QString fone = PhoneNumber::stored(e.phone);
        m_db.exec(QStringLiteral("INSERT INTO Pessoas (Pessoa_ID, Nome, Cliente, Fornecedor, %1, %2, Municipio_ID, "
                                 "Endereco, Bairro, CEP, Fone1, DataCadastro) VALUES (:Id, :Nome, :Cliente, "
                                 ":Fornecedor, :Numero, :IE, :Municipio, :Endereco, :Bairro, :CEP, :Fone, :Data)")
                      .arg(numberColumn, m_db.dialect().identifier(QStringLiteral("IE/RG"))),
                  {{QStringLiteral("Id"), fornecedor},
                   {QStringLiteral("Nome"), nome},
                   {QStringLiteral("Cliente"), false},
                   {QStringLiteral("Fornecedor"), true},
                   {QStringLiteral("Numero"), issuer},
                   {QStringLiteral("IE"), fitted(e.stateRegistration, "Pessoas", "IE/RG",
                                                 QStringLiteral("A inscrição estadual"), result.avisos)},
                   {QStringLiteral("Municipio"), municipio},
                   {QStringLiteral("Endereco"),
                    fitted(endereco, "Pessoas", "Endereco", QStringLiteral("O endereço"), result.avisos)},
                   {QStringLiteral("Bairro"),
                    fitted(e.district, "Pessoas", "Bairro", QStringLiteral("O bairro"), result.avisos)},
                   {QStringLiteral("CEP"), cep.left(columnWidth("Pessoas", "CEP"))},
                   {QStringLiteral("Fone"), PhoneNumber::valid(fone) ? fone : QString()},
                   {QStringLiteral("Data"), QDate::currentDate()}});
        // Prepended so the supplier's notice comes before warnings on cut texts.
        result.avisos.prepend(QStringLiteral("Fornecedor %1 (%2) cadastrado com o código %3.")
                                  .arg(nome, TaxpayerNumber::formatted(issuer))
                                  .arg(fornecedor));
    }
    header.pessoaId = fornecedor;

    // Each line's product: the supplier's code as remembered, the user's choice, the GTIN, or a new product.
    QHash<QString, Match> byCode;
    // QMap keyed by product; order keeps first appearance so the movement lines follow the note.
    QMap<int, Valor> lines;
    QList<int> order;
    for (const NfeItem &item : note.items) {
        // A code seen on an earlier line reuses its Match, including a product created for it, so
        // no second product is made.
        Match found = byCode.value(item.code);
        if (found.produtoId == 0)
            found = localiza(novoFornecedor ? 0 : fornecedor, item, options.escolhas);
        if (found.produtoId == 0 && (options.criarProdutos || options.criar.contains(item.code))) {
            bool cortada = false;
            const QString descricao = descricaoNova(item, &cortada);
            if (cortada)
                result.avisos << QStringLiteral("A descrição do item %1 \"%2\" foi cortada em %3 caracteres.")
                                     .arg(item.number)
                                     .arg(item.description)
                                     .arg(descricao.size());
            // A new product starts with zero stock and prices; reference and unit are cut to their
            // columns without a notice, and its factor is 1.
            const QVariant id = m_db.insertReturningKey(
                QStringLiteral("INSERT INTO Produtos (Referencia, Descricao, Quantidade, QuantidadeMinima, QtdPacote, "
                               "QtdInicial, Preco, Unidade, PercLucro, PrecoVenda) VALUES (:Referencia, :Descricao, 0, "
                               "0, 1, 0, 0, :Unidade, 0, 0)"),
                {{QStringLiteral("Referencia"), item.code.left(columnWidth("Produtos", "Referencia"))},
                 {QStringLiteral("Descricao"), descricao},
                 {QStringLiteral("Unidade"), item.unit.left(columnWidth("Produtos", "Unidade"))}},
                QStringLiteral("Produto_ID"));
            found = {id.toInt(), 1, Origem::Criado};
            m_db.exec(
                QStringLiteral("INSERT INTO ProdutosCodigos (Produto_ID, GTIN, NCM) VALUES (:Produto, :GTIN, :NCM)"),
                {{QStringLiteral("Produto"), found.produtoId},
                 {QStringLiteral("GTIN"), NfeReader::isValidGtin(item.gtin) ? QVariant(item.gtin) : QVariant()},
                 {QStringLiteral("NCM"),
                  item.ncm.isEmpty() ? QVariant() : QVariant(item.ncm.left(columnWidth("ProdutosCodigos", "NCM")))}});
            result.avisos << QStringLiteral("Produto %1 (%2) cadastrado com o código %3.")
                                 .arg(descricao, item.code)
                                 .arg(found.produtoId);
        }
        // The loop goes on, so every line without a product is listed.
        if (found.produtoId == 0) {
            result.naoEncontrados << QStringLiteral("item %1: %2 - %3%4")
                                         .arg(item.number)
                                         .arg(item.code, item.description,
                                              NfeReader::isValidGtin(item.gtin)
                                                  ? QStringLiteral(" (GTIN %1)").arg(item.gtin)
                                                  : QString());
            continue;
        }
        byCode.insert(item.code, found);
        if (!lines.contains(found.produtoId))
            order << found.produtoId;
        try {
            // operator[] creates an empty Valor on first use; lines of one product under different
            // codes add up, each with its own factor.
            lines[found.produtoId].soma(item, found.fator, options.precoDaNota);
        } catch (const std::range_error &) {
            return refuse(QStringLiteral("%1: a quantidade ou o custo do item %2 é grande demais para o programa.")
                              .arg(nota)
                              .arg(item.number));
        }
    }
    // Refusing keeps naoEncontrados, so the caller still gets the missing lines besides the
    // message.
    if (!result.naoEncontrados.isEmpty()) {
        const QStringList missing = result.naoEncontrados;
        result = refuse(QStringLiteral("%1 tem %2 produto(s) não encontrado(s): %3.")
                            .arg(nota)
                            .arg(missing.size())
                            .arg(missing.join(QStringLiteral("; "))));
        result.naoEncontrados = missing;
        return result;
    }

    QList<MovementLine> movementLines;
    for (const int produto : order) {
        // Each product in order was added to lines in the loop above, so this finds an existing
        // Valor.
        const Valor &line = lines[produto];
        MovementLine m;
        m.produtoId = produto;
        m.quantidade = line.quantidade();
        try {
            m.preco = line.custoUnitario().toVariant();
        } catch (const std::range_error &) {
            return refuse(
                QStringLiteral("%1: o custo do produto %2 é grande demais para o programa.").arg(nota).arg(produto));
        }
        m.setorId = options.setor;
        // Any result from confereValores refuses the note.
        if (const std::optional<EntryCheck> check = MovementRules::confereValores(m.quantidade, m.preco.toDouble()))
            return refuse(QStringLiteral("%1: produto %2: %3").arg(nota).arg(produto).arg(check->text));
        movementLines << m;
    }
    // The resolved products are locked before the movement is created.
    service.travaProdutos(order);
    result.movimento = service.cria(header, movementLines);
    // The key is stored in the same transaction as the movement, so a later import finds it
    // through importada.
    m_db.exec(QStringLiteral("INSERT INTO NotasImportadas (Chave, Movimentacao_ID) VALUES (:Chave, :Mov)"),
              {{QStringLiteral("Chave"), note.key}, {QStringLiteral("Mov"), result.movimento}});
    AuditEntry imported;
    imported.operacao = AuditOperation::Importacao;
    imported.objeto = QStringLiteral("NF-e");
    imported.chave = note.key;
    imported.movimento = result.movimento;
    imported.depois = QStringLiteral("Entrada %1 com %2 produto(s)").arg(result.movimento).arg(movementLines.size());
    AuditTrail(m_db).registra(imported);
    // Every code found by choice, GTIN or creation is remembered for this supplier, delete then
    // insert replacing any earlier row; codes found through a link are already stored. For a new
    // supplier every code falls here, since localiza got 0.
    for (auto it = byCode.cbegin(); it != byCode.cend(); ++it) {
        if (it->origem == Origem::Vinculo)
            continue;
        const QVariantMap link{{QStringLiteral("Pessoa"), fornecedor},
                               {QStringLiteral("Codigo"), it.key()},
                               {QStringLiteral("Produto"), it->produtoId},
                               {QStringLiteral("Fator"), it->fator}};
        m_db.exec(QStringLiteral("DELETE FROM FornecedoresProdutos WHERE Pessoa_ID = :Pessoa AND Codigo = :Codigo"),
                  {{QStringLiteral("Pessoa"), fornecedor}, {QStringLiteral("Codigo"), it.key()}});
        m_db.exec(QStringLiteral("INSERT INTO FornecedoresProdutos (Pessoa_ID, Codigo, Produto_ID, Fator) "
                                 "VALUES (:Pessoa, :Codigo, :Produto, :Fator)"),
                  link);
    }
    // On success avisos holds the supplier and product notices and any texts cut.
    return result;
}

} // namespace armavelo
