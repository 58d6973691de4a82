/*
 * Opens the register windows' printouts. Choices asked of the user come first, then each report is
 * built inside guarded with the session's company header, and send routes it to the preview or the
 * printer.
 */
#include "RegisterPrintouts.h"

#include "PrintoutCompany.h"
#include "ReportViewer.h"
#include "TfrmOrdemImpPessoas.h"
#include "app/DialogService.h"
#include "app/Session.h"
#include "app/ui/GuardedCall.h"
#include "reports/NameListReport.h"
#include "reports/ProductListReport.h"

namespace armavelo::reports {

namespace {

void send(const ReportDocument &document, bool preview)
{
    if (preview)
        ReportViewer::preview(document);
    else
        ReportViewer::print(document);
}

} // namespace

void RegisterPrintouts::produtos(Session &dados, bool preview)
{
    // Asked before guarded, so the dialog appears even when the report later fails; index 0 means
    // Referência and any other answer means Descrição.
    const int chosen = DialogService::instance().choice(
        QStringLiteral("Armavelo"), QStringLiteral("Selecione a por qual campo deseja ordenar o relatório."),
        {QStringLiteral("Referência"), QStringLiteral("Descrição")});
    const auto order = chosen == 0 ? ProductListReport::Order::Referencia : ProductListReport::Order::Descricao;
    guarded([&] { send(ProductListReport::run(dados.Conexao, PrintoutCompany::header(dados), order), preview); });
}

void RegisterPrintouts::pessoas(Session &dados, bool preview, QWidget *parent)
{
    // Whatever exec returns, the list runs with the order and selection the dialog then holds.
    TfrmOrdemImpPessoas ordem(parent);
    ordem.exec();
    pessoas(dados, preview, ordem.ordem(), ordem.selecao());
}

void RegisterPrintouts::pessoas(Session &dados, bool preview, PersonListReport::Order order,
                                PersonListReport::Selection selection)
{
    guarded([&] {
        // No document means no rows matched; the user gets the noRows message and nothing goes to
        // the printer or preview.
        const std::optional<ReportDocument> document =
            PersonListReport::run(dados.Conexao, PrintoutCompany::header(dados), order, selection);
        if (!document) {
            DialogService::instance().information(QStringLiteral("Atenção"), PersonListReport::noRows);
            return;
        }
        send(*document, preview);
    });
}

void RegisterPrintouts::grupos(Session &dados)
{
    guarded([&] { ReportViewer::preview(NameListReport::run(dados.Conexao, NameListReport::Kind::Grupos)); });
}

void RegisterPrintouts::setores(Session &dados)
{
    guarded([&] { ReportViewer::preview(NameListReport::run(dados.Conexao, NameListReport::Kind::Setores)); });
}

} // namespace armavelo::reports
