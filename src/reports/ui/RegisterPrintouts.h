#pragma once

#include "reports/PersonListReport.h"

class QWidget;

namespace armavelo {
class Session;
}

namespace armavelo::reports {

// The printouts the register windows offer: to the printer or to the preview.
class RegisterPrintouts
{
public:
    // Asks for the order ("Referência" or "Descrição"), then prints or previews the product list.
    static void produtos(Session &dados, bool preview);
    // Asks for order and selection in "Ordem de Impressão", then prints or previews.
    static void pessoas(Session &dados, bool preview, QWidget *parent = nullptr);
    static void pessoas(Session &dados, bool preview, PersonListReport::Order order,
                        PersonListReport::Selection selection);
    // Groups and sectors only ever go to the preview.
    static void grupos(Session &dados);
    static void setores(Session &dados);
};

} // namespace armavelo::reports
