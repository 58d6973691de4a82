#pragma once

#include "EntryCheck.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QVariant>

#include <optional>

namespace armavelo {

// The rules every shape of movement entry applies alike, as values: the windows and the
// command-line tool differ only in what they do with a finding.
class MovementRules
{
public:
    // A date outside DateRange is refused when it differs from `gravada` (none: always checked);
    // a stored one is kept as it is.
    static std::optional<EntryCheck> confereData(const QDate &data, const std::optional<QDate> &gravada);
    // A quantity, then a price, outside ValueRange.
    static std::optional<EntryCheck> confereValores(double quantidade, double preco);
    // For an exit of `quantidade` when `emEstoque` is the balance it draws on: the shortage
    // question ("Você tem ... Deseja continuar mesmo assim?") when the exit exceeds the stock.
    // `quantidadeDigitada` is the quantity as typed.
    static std::optional<QString> faltaSaldo(double emEstoque, double quantidade, const QString &quantidadeDigitada);
    // The same as a finding, carrying its figures.
    static std::optional<EntryCheck> confereSaldo(double emEstoque, double quantidade,
                                                  const QString &quantidadeDigitada);

    // The company a movement is written with: the chosen one when the chooser is shown, else the
    // first (only) company, else empty.
    static QVariant empresaMovimento(bool escolhaVisivel, const QVariant &escolhida, const QVariant &primeira);

    // " <login> às dd/MM/yyyy hh:mm", the stamp written into Movimentacoes.Usuario on every save.
    static QString MontaUsuario(const QString &usuario, const QDateTime &agora = QDateTime::currentDateTime());
};

} // namespace armavelo
