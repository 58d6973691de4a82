/*
 * Parses a movement typed as text and checks it against the database the way the windows do.
 * confereCampos turns the fields into a header and lines, and confereSaida applies the stock-based
 * refusals for exits. The key check runs before both. confere runs these checks without writing.
 * lanca repeats them inside one retried transaction, after locking the products, then saves
 * through MovementService and records the key. Any refusal is returned as text, and a refused
 * result has nothing else set.
 */
#include "MovementEntry.h"

#include "MovementLookup.h"
#include "MovementRules.h"
#include "MovementType.h"
#include "OrderEntry.h"
#include "app/ColumnCheck.h"
#include "app/Database.h"
#include "app/Rotinas.h"
#include "app/Transaction.h"

#include <QRegularExpression>
#include <QSqlQuery>

namespace armavelo {

const QString MovementEntry::formatoItem = QStringLiteral("REFERENCIA:QUANTIDADE:PRECO[:SETOR]");
const QString MovementEntry::requisicaoRepetida =
    QStringLiteral("Este cliente já possui uma requisição com o número informado!");
const QString MovementEntry::chaveRepetida = QStringLiteral("A chave %1 já foi lançada: movimentação %2.");

namespace {

// A positive whole number, as keys are typed.
std::optional<int> chave(const QString &text)
{
    // One to nine digits fits in an int, so toInt cannot overflow; there is no sign, and leading
    // zeros are read away ("007" gives 7).
    static const QRegularExpression digits(QStringLiteral("^[0-9]{1,9}$"));
    if (!digits.match(text).hasMatch())
        return std::nullopt;
    return text.toInt();
}

} // namespace

MovementEntry::MovementEntry(Database &db) : m_db(db) {}

std::optional<double> MovementEntry::numero(const QString &text)
{
    // Accepts "2", "-1,5", "1." and ",5"; rejects "1.000,5", "1e3" and empty text.
    static const QRegularExpression number(QStringLiteral("^[+-]?([0-9]+([.,][0-9]*)?|[.,][0-9]+)$"));
    if (!number.match(text).hasMatch())
        return std::nullopt;
    QString normalised = text;
    normalised.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double value = normalised.toDouble(&ok);
    return ok ? std::optional<double>(value) : std::nullopt;
}

MovementEntry::Verificacao MovementEntry::confere(const Campos &campos) const
{
    // The key is checked first, so a line saved before is refused as repeated even if its fields
    // are now wrong.
    if (campos.chave) {
        if (QString recusa = confereChave(*campos.chave); !recusa.isEmpty()) {
            Verificacao refused;
            refused.recusa = std::move(recusa);
            return refused;
        }
    }
    QStringList digitadas;
    Verificacao result = confereCampos(campos, digitadas);
    if (!result.ok())
        return result;
    // A stock-based refusal replaces the whole result, so a caller never sees a header or lines
    // alongside a refusal.
    if (QString recusa = confereSaida(result, campos, digitadas); !recusa.isEmpty()) {
        result = Verificacao();
        result.recusa = std::move(recusa);
    }
    return result;
}

MovementEntry::Verificacao MovementEntry::confereCampos(const Campos &campos, QStringList &typed) const
{
    typed.clear();
    Verificacao result;
    auto refuse = [&result](const QString &reason) {
        result = Verificacao();
        result.recusa = reason;
        return result;
    };
    MovementHeader &h = result.cabecalho;

    // " e " becomes "E"; a multi-letter type is refused even if it starts with a known letter.
    const QString tipo = campos.tipo.trimmed().toUpper();
    if (tipo.isEmpty())
        return refuse(QStringLiteral("Informe o tipo da movimentação: E, D, S ou O."));
    if (tipo.size() != 1 || !MovementType::isKnown(tipo))
        return refuse(QStringLiteral("Tipo de movimentação inválido: %1 (use E, D, S ou O).").arg(campos.tipo));
    h.tipo = tipo;

    if (campos.data.trimmed().isEmpty())
        return refuse(QStringLiteral("Informe a data da movimentação (dd/mm/aaaa)."));
    // The strict format rejects "1/2/2020"; the day and month need two digits.
    h.data = QDate::fromString(campos.data.trimmed(), QStringLiteral("dd/MM/yyyy"));
    if (!h.data.isValid())
        return refuse(QStringLiteral("Data inválida: %1 (use dd/mm/aaaa).").arg(campos.data));
    if (const auto refused = MovementRules::confereData(h.data, std::nullopt))
        return refuse(refused->text);

    if (campos.hora.trimmed().isEmpty()) {
        const QTime now = campos.agora.time();
        // With no time typed, the current time is used, cut to whole seconds.
        h.hora = QTime(now.hour(), now.minute(), now.second());
    } else {
        h.hora = QTime::fromString(campos.hora.trimmed(), QStringLiteral("HH:mm:ss"));
        if (!h.hora.isValid())
            h.hora = QTime::fromString(campos.hora.trimmed(), QStringLiteral("HH:mm"));
        if (!h.hora.isValid())
            return refuse(QStringLiteral("Hora inválida: %1 (use hh:mm:ss).").arg(campos.hora));
    }

    // An empty item list is refused before any company or person lookup is done.
    if (campos.itens.isEmpty())
        return refuse(QStringLiteral("Informe ao menos um item (%1).").arg(formatoItem));

    if (const QString reason = confereEmpresa(campos.empresa.trimmed(), h.empresaId); !reason.isEmpty())
        return refuse(reason);
    if (const QString reason = conferePessoa(campos.pessoa.trimmed(), h.pessoaId); !reason.isEmpty())
        return refuse(reason);
    h.documento = campos.documento;
    // The header check runs only after the company and person are resolved to ids, since it needs
    // them.
    if (const QString problem = MovementService::confereCabecalho(h); !problem.isEmpty())
        return refuse(problem);
    h.usuario = MovementRules::MontaUsuario(campos.usuario, campos.agora);

    for (const QString &item : campos.itens) {
        MovementLine line;
        QString quantidadeDigitada;
        if (const QString reason = confereItem(item, line, quantidadeDigitada); !reason.isEmpty())
            return refuse(reason);
        // "AB:1:2" and "AB:3:2" in one movement are refused; the same product cannot appear in two
        // lines.
        for (const MovementLine &earlier : std::as_const(result.itens)) {
            if (earlier.produtoId == line.produtoId)
                return refuse(
                    QStringLiteral("O produto do item %1 aparece mais de uma vez na movimentação.").arg(item));
        }
        result.itens << line;
        typed << quantidadeDigitada;
    }

    return result;
}

QString MovementEntry::confereSaida(const Verificacao &movimento, const Campos &campos, const QStringList &typed) const
{
    // What a window asks about before an exit is saved, in the window's order.
    const MovementHeader &h = movimento.cabecalho;
    if (!MovementType::isExit(h.tipo))
        return {};
    // The repeated-requisition check needs both a document and a party; without either, it is
    // skipped.
    if (!h.documento.isEmpty() && !h.pessoaId.isNull() &&
        MovementLookup(m_db).ExisteRequisicao(h.documento, h.pessoaId))
        return requisicaoRepetida;
    // Letting the balance go negative skips only the shortage check; a repeated requisition is
    // still refused.
    if (campos.permitirNegativo)
        return {};
    // A new movement: the stock each line draws on is the product's whole balance.
    const OrderEntry entry(m_db);
    for (int i = 0; i < movimento.itens.size(); ++i) {
        const MovementLine &line = movimento.itens.at(i);
        // Product 0 here means no earlier line of this movement is counted against the stock; the
        // first shortage found refuses the whole movement.
        if (const auto shortage = entry.confereSaldo(0, line.produtoId, line.quantidade, typed.at(i)))
            return shortage->text;
    }
    return {};
}

MovementEntry::Resultado MovementEntry::lanca(const Campos &campos)
{
    // The checks and the save in one transaction, run again whole when another workstation held
    // the database: the checks then see what that one saved.
    return m_db.retrying([&]() -> Resultado {
        Transaction transaction(m_db);
        MovementService service(m_db);
        if (campos.chave) {
            // The movements' lock first: two runs of one batch see each other's keys.
            service.travaProdutos({});
            // The key is looked up again here, under the lock, because another run may have saved
            // it since confere ran.
            if (QString recusa = confereChave(*campos.chave); !recusa.isEmpty())
                return {0, recusa};
        }
        QStringList typed;
        const Verificacao checked = confereCampos(campos, typed);
        if (!checked.ok())
            return {0, checked.recusa};
        QList<int> produtos;
        for (const MovementLine &line : checked.itens)
            produtos << line.produtoId;
        // The stored stock and requisitions are read only once no other save can change them.
        service.travaProdutos(produtos);
        // The typed quantities from confereCampos are passed on so that a shortage message can
        // quote them as entered.
        if (const QString recusa = confereSaida(checked, campos, typed); !recusa.isEmpty())
            return {0, recusa};
        const int movimento = service.cria(checked.cabecalho, checked.itens);
        // The key row is written in the same transaction as the movement, so both are kept or
        // neither is.
        if (campos.chave)
            m_db.exec(QStringLiteral("INSERT INTO ChavesLancamento (Chave, Movimentacao_ID) VALUES (:Chave, :Mov)"),
                      {{QStringLiteral("Chave"), *campos.chave}, {QStringLiteral("Mov"), movimento}});
        transaction.commit();
        return {movimento, QString()};
    });
}

QString MovementEntry::confereChave(const QString &chave) const
{
    // A key of only spaces counts as empty and is refused.
    if (chave.trimmed().isEmpty())
        return QStringLiteral("Chave vazia: informe o texto da chave ou omita --chave.");
    if (const QString problem = ColumnCheck::problem(QStringLiteral("ChavesLancamento"), QStringLiteral("Chave"),
                                                     QStringLiteral("Chave"), chave);
        !problem.isEmpty())
        return problem;
    const QVariant earlier =
        m_db.scalar(QStringLiteral("SELECT Movimentacao_ID FROM ChavesLancamento WHERE Chave = :Chave"),
                    {{QStringLiteral("Chave"), chave}});
    // Key "L12" saved earlier for movement 57 gives "A chave L12 já foi lançada: movimentação 57."
    return earlier.isNull() ? QString() : chaveRepetida.arg(chave).arg(earlier.toInt());
}

QString MovementEntry::confereEmpresa(const QString &texto, QVariant &empresa) const
{
    if (texto.isEmpty()) {
        // Leaving the company empty is allowed only when exactly one company exists.
        const int empresas = Rotinas::QuantidadeEmpresas(m_db);
        if (empresas == 0)
            return QStringLiteral("Nenhuma empresa cadastrada: cadastre a empresa antes de lançar movimentações.");
        if (empresas > 1)
            return QStringLiteral("Há mais de uma empresa cadastrada: informe a empresa da movimentação.");
        empresa = m_db.scalar(QStringLiteral("SELECT Empresa_ID FROM Empresa")).toInt();
        return {};
    }
    const std::optional<int> id = chave(texto);
    // Text that is not a key and an id with no row both give the same refusal, which quotes the
    // text as typed.
    if (!id || m_db.scalar(QStringLiteral("SELECT COUNT(*) FROM Empresa WHERE Empresa_ID = :Emp"),
                           {{QStringLiteral("Emp"), *id}})
                       .toInt() == 0)
        return QStringLiteral("Empresa inexistente: %1.").arg(texto);
    empresa = *id;
    return {};
}

QString MovementEntry::conferePessoa(const QString &texto, QVariant &pessoa) const
{
    if (texto.isEmpty()) {
        // No party is stored as a null QVariant, so chave in the audit records it as empty.
        pessoa = QVariant();
        return {};
    }
    // Person 0 is the reserved row that no list offers.
    const std::optional<int> id = chave(texto);
    // Id 0 is refused even when its row exists.
    if (!id || *id == 0 ||
        m_db.scalar(QStringLiteral("SELECT COUNT(*) FROM Pessoas WHERE Pessoa_ID = :Pessoa"),
                    {{QStringLiteral("Pessoa"), *id}})
                .toInt() == 0)
        return QStringLiteral("Cliente ou fornecedor inexistente: %1.").arg(texto);
    pessoa = *id;
    return {};
}

QString MovementEntry::confereItem(const QString &texto, MovementLine &line, QString &quantidadeDigitada) const
{
    // "AB-1:2,5:10" splits into three parts; "AB-1:2:10:" into four, with an empty sector treated
    // as none. A reference containing ':' cannot be typed.
    const QStringList parts = texto.split(QLatin1Char(':'));
    if (parts.size() < 3 || parts.size() > 4 || parts.at(0).isEmpty())
        return QStringLiteral("Item inválido: %1 (use %2).").arg(texto, formatoItem);
    const QString &referencia = parts.at(0);

    quantidadeDigitada = parts.at(1).trimmed();
    const std::optional<double> quantidade = numero(quantidadeDigitada);
    if (!quantidade)
        return QStringLiteral("Quantidade inválida no item %1: %2.").arg(texto, parts.at(1));
    // Zero is refused here with its own message; other values go to confereValores together with
    // the price.
    if (*quantidade == 0)
        return QStringLiteral("Quantidade zero no item %1.").arg(texto);
    const std::optional<double> preco = numero(parts.at(2).trimmed());
    if (!preco)
        return QStringLiteral("Preço inválido no item %1: %2.").arg(texto, parts.at(2));
    if (const auto refused = MovementRules::confereValores(*quantidade, *preco))
        return QStringLiteral("Item %1: %2").arg(texto, refused->text);

    QVariant setor;
    if (parts.size() == 4 && !parts.at(3).trimmed().isEmpty()) {
        const std::optional<int> id = chave(parts.at(3).trimmed());
        if (!id || m_db.scalar(QStringLiteral("SELECT COUNT(*) FROM Setores WHERE Setor_ID = :Setor"),
                               {{QStringLiteral("Setor"), *id}})
                           .toInt() == 0)
            return QStringLiteral("Setor inexistente no item %1: %2.").arg(texto, parts.at(3));
        setor = *id;
    }

    // The engine compares references ignoring letter case; the reference must match as typed.
    QSqlQuery q = m_db.exec(QStringLiteral("SELECT Produto_ID, Referencia FROM Produtos WHERE Referencia = :Ref"),
                            {{QStringLiteral("Ref"), referencia}});
    QList<int> found;
    while (q.next()) {
        // Rows that match only when letter case is ignored are dropped, so "ab" does not pick
        // product "AB".
        if (q.value(1).toString() == referencia)
            found << q.value(0).toInt();
    }
    if (found.isEmpty())
        return QStringLiteral("Produto inexistente: referência %1.").arg(referencia);
    // Two products with exactly the same reference make the line ambiguous, so it is refused
    // rather than choosing one.
    if (found.size() > 1)
        return QStringLiteral("Há mais de um produto com a referência %1.").arg(referencia);

    line = MovementLine{found.first(), *quantidade, *preco, setor};
    return {};
}

} // namespace armavelo
