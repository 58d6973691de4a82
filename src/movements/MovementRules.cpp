/*
 * Movement entry checks and formatting as pure functions, each returning a finding or nothing
 * instead of acting on it. The date and value checks wrap DateRange and ValueRange results as
 * EntryCheck refusals tied to a field. confereSaldo widens faltaSaldo's question into a Shortage
 * finding. MontaUsuario builds the user stamp and trims it to the width the schema definition
 * gives Movimentacoes.Usuario.
 */
#include "MovementRules.h"

#include "app/DateRange.h"
#include "app/SchemaDefinition.h"
#include "app/ValueRange.h"

#include <QLocale>

namespace armavelo {

namespace {

int stampWidth()
{
    // Looked up once in the schema definition and then cached. It is 0 when the table or the
    // Usuario column is not found, which turns trimming off.
    static const int width = [] {
        if (const TableDef *table = SchemaDefinition::table(QStringLiteral("Movimentacoes"))) {
            for (const ColumnDef &column : table->columns) {
                if (column.name == QLatin1String("Usuario"))
                    return column.width;
            }
        }
        return 0;
    }();
    return width;
}

} // namespace

std::optional<EntryCheck> MovementRules::confereData(const QDate &data, const std::optional<QDate> &gravada)
{
    // An unchanged stored date passes even if DateRange would refuse it now, so a movement with an
    // old date can still be saved with only its other fields changed.
    if (gravada && data == *gravada)
        return std::nullopt;
    if (const QString problem = DateRange::problem(data); !problem.isEmpty())
        return EntryCheck::refusal(problem, EntryCheck::Campo::Data);
    return std::nullopt;
}

std::optional<EntryCheck> MovementRules::confereValores(double quantidade, double preco)
{
    // Quantity is checked first, so when both values are out of range only the quantity refusal is
    // returned.
    if (const auto outOfRange = ValueRange::confereQuantidade(quantidade))
        return EntryCheck::refusal(*outOfRange, EntryCheck::Campo::Quantidade);
    if (const auto outOfRange = ValueRange::conferePreco(preco))
        return EntryCheck::refusal(*outOfRange, EntryCheck::Campo::Preco);
    return std::nullopt;
}

std::optional<QString> MovementRules::faltaSaldo(double emEstoque, double quantidade, const QString &quantidadeDigitada)
{
    // Written as a negation, so a NaN in either figure gives no question. Equal amounts also pass:
    // 5 in stock with an exit of 5 returns nothing.
    if (!(quantidade > emEstoque))
        return std::nullopt;
    // The system locale formats the balance with up to 15 significant digits and no grouping, so
    // 1234.5 shows as 1234.5, or 1234,5 in a comma locale. The typed quantity is echoed unchanged.
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return QStringLiteral("Você tem ") + locale.toString(emEstoque, 'g', 15) +
           QStringLiteral(" itens em estoque e quer dar saída em ") + quantidadeDigitada +
           QStringLiteral("!\rDeseja continuar mesmo assim?");
}

std::optional<EntryCheck> MovementRules::confereSaldo(double emEstoque, double quantidade,
                                                      const QString &quantidadeDigitada)
{
    const std::optional<QString> question = faltaSaldo(emEstoque, quantidade, quantidadeDigitada);
    if (!question)
        return std::nullopt;
    // The refusal is retagged as Shortage and carries the figures, so a caller can tell it apart
    // from a plain range refusal on the same field.
    EntryCheck check = EntryCheck::refusal(*question, EntryCheck::Campo::Quantidade);
    check.kind = EntryCheck::Kind::Shortage;
    check.emEstoque = emEstoque;
    check.quantidade = quantidade;
    check.quantidadeDigitada = quantidadeDigitada;
    return check;
}

QVariant MovementRules::empresaMovimento(bool escolhaVisivel, const QVariant &escolhida, const QVariant &primeira)
{
    // When the chooser is shown its value is used even if empty. The first company is used only
    // when the chooser is hidden.
    return escolhaVisivel ? escolhida : primeira;
}

// Trimming cuts from the right, so a long login loses the end of the date and time first.
QString MovementRules::MontaUsuario(const QString &usuario, const QDateTime &agora)
{
    // The user pane's caption "Usuário: <login>" with its label taken out leaves the leading space.
    const QString stamp =
        QLatin1Char(' ') + usuario + QStringLiteral(" às ") + agora.toString(QStringLiteral("dd/MM/yyyy hh:mm"));
    // Logins fit (10 characters give 31); should a longer one come, a cut stamp beats a refused save.
    return stampWidth() > 0 ? stamp.left(stampWidth()) : stamp;
}

} // namespace armavelo
