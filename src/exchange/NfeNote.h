#pragma once

#include "app/DecimalText.h"
#include "app/Money.h"

#include <QDateTime>
#include <QList>
#include <QString>

namespace armavelo {

// One line (`det`) of an electronic invoice, values as the note states them.
struct NfeItem
{
    int number = 0; // nItem
    QString code;   // cProd: the supplier's own code
    QString gtin;   // cEAN as written ("SEM GTIN", empty or digits)
    QString description;
    QString ncm;
    QString cfop;
    QString unit;          // uCom
    DecimalText quantity;  // qCom, > 0, at most four decimals
    DecimalText unitPrice; // vUnCom, at most ten decimals
    Money total;           // vProd
    Money freight;         // vFrete
    Money insurance;       // vSeg
    Money discount;        // vDesc
    Money other;           // vOutro
    Money ipi;             // imposto/IPI/IPITrib/vIPI
    Money icmsSt;          // imposto/ICMS/*/vICMSST

    // What the line cost: the products plus freight, insurance, other costs, IPI and ICMS-ST,
    // less the discount.
    Money cost() const { return total + freight + insurance + other - discount + ipi + icmsSt; }
};

// The issuer or the addressee of a note.
struct NfeParty
{
    QString cnpj; // digits (or the upper-case letters of an alphanumeric CNPJ)
    QString cpf;
    QString name;              // xNome
    QString tradeName;         // xFant
    QString stateRegistration; // IE
    QString street;
    QString number;
    QString district;
    QString cityCode; // cMun, IBGE
    QString city;
    QString state; // UF
    QString postalCode;
    QString phone;

    QString taxpayerNumber() const { return cnpj.isEmpty() ? cpf : cnpj; }
};

// An NF-e of layout 4.00, as NfeReader read it from one file.
struct NfeNote
{
    static constexpr int authorisedStatus = 100;

    QString fileName;
    QString key;    // the 44-digit access key
    QString number; // nNF
    QString series;
    QDateTime issued;         // dhEmi
    QDateTime entered;        // dhSaiEnt, invalid when absent
    int operation = 1;        // tpNF: 0 entrada, 1 saída
    int purpose = 1;          // finNFe: 1 normal, 2 complementar, 3 ajuste, 4 devolução
    bool hasProtocol = false; // protNFe present
    int status = 0;           // protNFe/infProt/cStat
    NfeParty issuer;
    QString addresseeNumber; // dest CNPJ or CPF
    Money total;             // total/ICMSTot/vNF
    QList<NfeItem> items;

    bool authorised() const { return hasProtocol && status == authorisedStatus; }
    // The date the goods came in: the entry/exit date when the note has one, else its issue date.
    QDate movementDate() const { return (entered.isValid() ? entered : issued).date(); }
};

} // namespace armavelo
