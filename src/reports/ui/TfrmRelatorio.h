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
class QSqlQuery;

namespace armavelo {
class LookupCombo;
class Session;
class WindowHost;
class SharedLists;
} // namespace armavelo

namespace armavelo::reports {

class Report;
class ReportDefinition;
class ReportDocument;

// The frame every report window shares: the four commands, the parameter controls and
// GeraRelatorio. Built from a row of the table of reports it is the generic window of that report,
// whose core class gives query and layout; a derived window may instead give its own query and
// layout through the protected hooks.
class TfrmRelatorio : public QWidget
{
    Q_OBJECT
public:
    struct Options
    {
        QString caption;
        QString proposedFileName;
        QString emptyMessage = QStringLiteral("Não foram movimentados Produtos no período indicado!");
        int heightWithCompany = 400;
        int heightWithoutCompany = 330;
        bool company = true;
        bool group = false;
        bool period = true;
        bool periodStartsEmpty = false;
        QStringList orderings; // captions, first one on: "Descrição", "Data", "Referência"
        bool product = false;
        bool productFollowsTyping = true;
        bool person = false;
    };

    // Search windows the parameters open with F2; each returns the chosen key as text, "" for none.
    struct Searches
    {
        std::function<QString()> empresa;
        std::function<QString()> produto;
        std::function<QString()> pessoa;
    };
    static Searches &searches();

    TfrmRelatorio(WindowHost &host, const Options &options, QWidget *parent = nullptr);
    // The generic window of a report of the table: its controls, objectName and report.
    TfrmRelatorio(WindowHost &host, const ReportEntry &entry, QWidget *parent = nullptr);
    ~TfrmRelatorio() override;
    static Options optionsFor(const ReportEntry &entry);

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

protected:
    // Step 1: the query's lines, joined with line breaks (a derived window's own query).
    virtual QString sql() const { return {}; }
    // Step 2: Ini, Fim, Emp and Grup as the controls give them; a report adds its own.
    virtual QVariantMap parametros() const;
    // The layout of a derived window's report, with the title for the chosen period (step 5).
    virtual void defineLayout(ReportDefinition &) {}
    // Step 7: whether frame lines are hidden in a spreadsheet file.
    virtual bool ocultaLinhasNoArquivo() const { return false; }
    // After the printer reports the printout done; a report of the table that moves the last
    // printout mark asks for the confirmation and moves it.
    virtual void impressaoConcluida();

    // After a confirmed paper printout ("Relatório impresso corretamente?"), moves the last
    // printout mark of the type to `ultimo`. Called from impressaoConcluida() by the report
    // that offers "Última Impressão".
    void MarcaUltimaImpressao(LastPrintoutMark::Tipo tipo, int ultimo);

    Session &dados() { return m_dados; }
    const Options &options() const { return m_options; }

    QString periodoTexto() const;

private:
    class FrameReport;
    friend class FrameReport;

    void buildToolbar(QLayout *layout);
    void buildChoices(QLayout *layout);
    QAbstractButton *addChoiceBox(QLayout *layout, const QString &caption, const QList<ReportChoice> &choices,
                                  int initial, const QString &prefix);
    void buildParameters(QLayout *layout);
    void chooseProductByReference(const QString &reference);

    Session &m_dados;
    SharedLists &m_listas;
    Options m_options;
    bool m_companyShown = false;
    bool m_askPrinter = true;
    LookupCombo *m_lcbEmpresa = nullptr;
    LookupCombo *m_lcbGrupo = nullptr;
    LookupCombo *m_lcbProduto = nullptr;
    LookupCombo *m_lcbPessoa = nullptr;
    QLineEdit *m_txtCodBarra = nullptr;
    QLineEdit *m_txtCod = nullptr;
    QDateEdit *m_inicio = nullptr;
    QDateEdit *m_fim = nullptr;
    QList<QRadioButton *> m_orderings;
    std::optional<ReportEntry> m_entry;
    std::unique_ptr<Report> m_report;
    std::unique_ptr<Report> m_frameReport;
    QList<QRadioButton *> m_choiceButtons;
    QList<std::pair<QString, QAbstractButton *>> m_flagButtons;
    ReportParameters m_lastParameters;
    int m_ultimo = 0;
};

} // namespace armavelo::reports
