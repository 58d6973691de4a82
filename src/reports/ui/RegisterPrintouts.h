#pragma once

#include "reports/PersonListReport.h"

class QWidget;

namespace armavelo {
class TDados;
}

namespace armavelo::reports {

// The printouts the register windows offer: to the printer or to the preview.
class RegisterPrintouts
{
public:
    // Asks for the order ("Referência" or "Descrição"), then prints or previews the product list.
    static void produtos(TDados &dados, bool preview);
    // Asks for order and selection in "Ordem de Impressão", then prints or previews.
    static void pessoas(TDados &dados, bool preview, QWidget *parent = nullptr);
    static void pessoas(TDados &dados, bool preview, PersonListReport::Order order,
                        PersonListReport::Selection selection);
    // Groups and sectors only ever go to the preview.
    static void grupos(TDados &dados);
    static void setores(TDados &dados);
};

} // namespace armavelo::reports
