#pragma once

#include "reports/LastPrintoutMark.h"
#include "reports/ReportEntry.h"
#include "reports/ReportParameters.h"

#include <QDate>
#include <QStringList>
#include <QVariantMap>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QAbstractButton;
class QDateEdit;
class QGroupBox;
class QLineEdit;
class QRadioButton;

namespace armavelo {
class LookupCombo;
class Session;
class WindowHost;
class SharedLists;
} // namespace armavelo

namespace armavelo::reports {

class Report;
class ReportDocument;

// The window of a report of the table: the four commands, the parameter controls the row declares
// and GeraRelatorio; the report's core class gives query and layout.
class TfrmRelatorio : public QWidget
{
    Q_OBJECT
public:
    // Search windows the parameters open with F2; each returns the chosen key as text, "" for none.
    struct Searches
    {
        std::function<QString()> empresa;
        std::function<QString()> produto;
        std::function<QString()> pessoa;
    };
    static Searches &searches();

    // The window of a report of the table: its controls, objectName and report.
    TfrmRelatorio(WindowHost &host, const ReportEntry &entry, QWidget *parent = nullptr);
    ~TfrmRelatorio() override;

    // 'I' printer, 'T' screen, 'A' spreadsheet file.
    void GeraRelatorio(QChar destino);

    // Parameters as the report reads them (null: nothing chosen).
    QVariant empresa() const;
    QVariant grupo() const;
    QVariant produto() const;
    QVariant pessoa() const;
    QDate inicio() const;
    QDate fim() const;
    QString ordem() const; // caption of the chosen ordering
    // Everything the controls chose, as the report reads it.
    ReportParameters parameters(bool toFile = false) const;
    // The highest movement number of the last run (what a confirmed printout writes as the mark).
    int ultimo() const { return m_ultimo; }
    bool companyBoxShown() const { return m_companyShown; }

private:
    // After the printer reports the printout done: a report that moves the last printout mark
    // asks for the confirmation ("Relatório impresso corretamente?") and moves it to m_ultimo.
    void impressaoConcluida();
    void MarcaUltimaImpressao(LastPrintoutMark::Tipo tipo, int ultimo);
    void buildToolbar(QLayout *layout);
    void buildChoices(QLayout *layout);
    QAbstractButton *addChoiceBox(QLayout *layout, const QString &caption, const QList<ReportChoice> &choices,
                                  int initial, const QString &prefix);
    void buildParameters(QLayout *layout);
    void chooseProductByReference(const QString &reference);

    Session &m_dados;
    SharedLists &m_listas;
    bool m_companyShown = false;
    bool m_askPrinter = true;
    LookupCombo *m_lcbEmpresa = nullptr;
    LookupCombo *m_lcbGrupo = nullptr;
    LookupCombo *m_lcbProduto = nullptr;
    LookupCombo *m_lcbPessoa = nullptr;
    QLineEdit *m_txtCodBarra = nullptr;
    QLineEdit *m_txtCod = nullptr;
    QLineEdit *m_txtUsuario = nullptr;
    QLineEdit *m_txtMovimento = nullptr;
    QDateEdit *m_inicio = nullptr;
    QDateEdit *m_fim = nullptr;
    QList<QRadioButton *> m_orderings;
    ReportEntry m_entry;
    std::unique_ptr<Report> m_report;
    QList<QRadioButton *> m_choiceButtons;
    QList<std::pair<QString, QAbstractButton *>> m_flagButtons;
    ReportParameters m_lastParameters;
    int m_ultimo = 0;
};

} // namespace armavelo::reports
